// The basic sprite's fill (simple, sliced, flips, draw region, post-fill), the widgets'
// late-frame updates and destruction order, and the panels' draw-call runs, render queues
// and renders.
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"
#include "engine/UiAtlas.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "engine/UiTexture.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

using UiBasicSpriteTest = uitest::UiTest;

// A texture widget that counts its updates and reports its destruction steps.
class CountingTexture : public UiTexture {
public:
    int updates = 0;
    int inits = 0;
    std::vector<std::string>* steps = nullptr;

protected:
    void OnInit() override { ++inits; }
    void OnUpdate() override { ++updates; }
    void ClearPkgTexture() override {
        if (steps)
            steps->push_back(std::string("clear:") + (drawCall() ? "in draw call" : "out") +
                             (geometry().empty() ? ",no geometry" : ",geometry"));
    }
};

Texture2D* MakeTexture(int w, int h) { return Assets::Create<Texture2D>(w, h, TextureFormat::RGBA32, false, false); }

TEST_F(UiBasicSpriteTest, SimpleFillFollowsThePivotTheDrawRegionAndTheFlip) {
    auto* w = SceneObject::Create("t", rootObject)->AddComponent<UiTexture>();
    w->SetMainTexture(MakeTexture(64, 32));
    w->SetDimensions(100, 50);
    w->SetPivot(UiPivot::BottomLeft);
    w->UpdateGeometry();
    const UiGeometry& g = w->geometry();
    ASSERT_EQ(g.verts.size(), 4u);
    EXPECT_EQ(g.verts[0], Vector3(0, 0));
    EXPECT_EQ(g.verts[2], Vector3(100, 50));
    EXPECT_EQ(g.uvs[0], Vector2(0, 0));
    EXPECT_EQ(g.uvs[2], Vector2(1, 1));
    EXPECT_EQ(g.cols.size(), 4u);

    // The draw region takes a part of the rectangle; a flip swaps the coordinates' edges.
    w->SetDrawRegion({0, 0.25f, 1, 0.75f});
    w->SetFlip(UiFlip::Both);
    w->UpdateGeometry();
    EXPECT_EQ(g.verts[0], Vector3(0, 12.5f));
    EXPECT_EQ(g.verts[2], Vector3(100, 37.5f));
    EXPECT_EQ(g.uvs[0], Vector2(1, 1));
    EXPECT_EQ(g.uvs[2], Vector2(0, 0));

    // Tiled, filled and advanced fill as simple; without a texture nothing is filled.
    for (UiSpriteType type : {UiSpriteType::Tiled, UiSpriteType::Filled, UiSpriteType::Advanced}) {
        w->SetType(type);
        w->UpdateGeometry();
        EXPECT_EQ(g.verts.size(), 4u);
    }
    w->SetMainTexture(nullptr);
    w->UpdateGeometry();
    EXPECT_TRUE(g.empty());
}

TEST_F(UiBasicSpriteTest, SlicedFillCutsNineQuadsAtTheSpriteBorder) {
    Texture2D* tex = MakeTexture(100, 100);
    UiAtlas* atlas = UiAtlas::Load(
        R"({"texture": "t", "sprites": {"box": {"x": 10, "y": 20, "width": 40, "height": 30, "border": [4, 5, 6, 7]}}})",
        "atlas", [&](std::string_view) -> Asset* { return tex; });
    auto* s = SceneObject::Create("s", rootObject)->AddComponent<UiSprite>();
    s->SetAtlas(atlas);
    s->SetSpriteName("box");
    s->SetPivot(UiPivot::BottomLeft);
    s->SetDimensions(200, 100);
    s->SetType(UiSpriteType::Sliced);
    std::vector<int> offsets;
    s->onPostFill = [&](UiWidget& widget, int offset, std::vector<Vector3>& verts, std::vector<Vector2>&,
                        std::vector<Color>&) {
        EXPECT_EQ(&widget, s);
        offsets.push_back(offset);
        EXPECT_EQ(verts.size(), 36u);
    };
    s->UpdateGeometry();
    const UiGeometry& g = s->geometry();
    ASSERT_EQ(g.verts.size(), 36u);
    EXPECT_EQ(offsets, std::vector<int>{0});
    // The whole region gives the rectangle; the cuts lie at the border inside it.
    EXPECT_EQ(g.verts[0], Vector3(0, 0));
    EXPECT_EQ(g.verts[2], Vector3(4, 5));         // bottom-left corner quad
    EXPECT_EQ(g.verts[4 * 4 + 0], Vector3(4, 5));  // the centre quad
    EXPECT_EQ(g.verts[4 * 4 + 2], Vector3(194, 93));
    EXPECT_EQ(g.verts[35], Vector3(200, 93));
    EXPECT_FLOAT_EQ(g.uvs[0].x, 0.10f);
    EXPECT_FLOAT_EQ(g.uvs[0].y, 0.20f);
    EXPECT_FLOAT_EQ(g.uvs[4 * 4 + 0].x, 0.14f);
    EXPECT_FLOAT_EQ(g.uvs[4 * 4 + 0].y, 0.25f);
    EXPECT_FLOAT_EQ(g.uvs[4 * 4 + 2].x, 0.44f);
    EXPECT_FLOAT_EQ(g.uvs[4 * 4 + 2].y, 0.43f);
    // A simple sprite of the same sheet is one quad over its rectangle.
    s->onPostFill = {};
    s->SetType(UiSpriteType::Simple);
    s->UpdateGeometry();
    ASSERT_EQ(g.verts.size(), 4u);
    EXPECT_FLOAT_EQ(g.uvs[2].x, 0.5f);
    EXPECT_FLOAT_EQ(g.uvs[2].y, 0.5f);
}

TEST_F(UiBasicSpriteTest, PanelsUpdateTheirWidgetsEachLateFrameAndDestructionLeavesThePanelFirst) {
    SceneObject* panelObject = SceneObject::Create("panel", rootObject);
    panelObject->AddComponent<UiPanel>();
    auto* w = SceneObject::Create("w", panelObject)->AddComponent<CountingTexture>();
    w->SetMainTexture(MakeTexture(8, 8));
    SceneObject* hidden = SceneObject::Create("hidden", panelObject);
    auto* off = hidden->AddComponent<CountingTexture>();
    hidden->SetActive(false);
    EXPECT_EQ(w->inits, 1);
    Frame();
    Frame();
    EXPECT_EQ(w->updates, 2);
    EXPECT_EQ(off->updates, 0);  // inactive widgets are not updated
    ASSERT_NE(w->drawCall(), nullptr);
    EXPECT_FALSE(w->geometry().empty());

    std::vector<std::string> steps;
    w->steps = &steps;
    Object::DestroyImmediate(w);
    EXPECT_EQ(steps, std::vector<std::string>{"clear:out,no geometry"});
}

TEST_F(UiBasicSpriteTest, DrawCallsAreRunsOfTheSameMaterialTextureAndShaderNumberedFrom3000) {
    SceneObject* panelObject = SceneObject::Create("panel", rootObject);
    auto* panel = panelObject->AddComponent<UiPanel>();
    Texture2D* a = MakeTexture(8, 8);
    Texture2D* b = MakeTexture(8, 8);
    auto* shader = Assets::Create<Shader>("Unlit/Test");
    // Depths 0..4: a, a, b, a (with a shader), a (with the same shader).
    std::vector<UiTexture*> widgets;
    for (int i = 0; i < 5; ++i) {
        auto* w = SceneObject::Create("w" + std::to_string(i), panelObject)->AddComponent<UiTexture>();
        w->SetDepth(i);
        w->SetMainTexture(i == 2 ? b : a);
        if (i >= 3) w->SetShader(shader);
        widgets.push_back(w);
    }
    Frame();
    const auto& calls = panel->drawCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]->widgets.size(), 2u);
    EXPECT_EQ(calls[1]->drawTexture.Get(), b);
    EXPECT_TRUE(calls[1]->isSingleWidget());
    EXPECT_EQ(calls[2]->shader.Get(), shader);
    EXPECT_EQ(calls[2]->widgets.size(), 2u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[static_cast<std::size_t>(i)]->renderQueue, 3000 + i);
    EXPECT_EQ(widgets[4]->drawCall(), calls[2].get());

    // Every late frame each draw call renders once, running its widgets' callbacks in order.
    std::vector<int> rendered;
    auto* material = Assets::Create<Material>(shader);
    widgets[1]->onRender.push_back([&](Material* m) {
        EXPECT_EQ(m, nullptr);
        rendered.push_back(1);
    });
    widgets[0]->onRender.push_back([&](Material*) { rendered.push_back(0); });
    const std::uint64_t before = calls[0]->renderCount();
    Frame();
    EXPECT_EQ(calls[0]->renderCount(), before + 1);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1}));

    // A queue set by hand holds until the next refill; a widget that leaves refills.
    calls[1]->renderQueue = 3005;
    Frame();
    EXPECT_EQ(panel->drawCalls()[1]->renderQueue, 3005);
    widgets[2]->SetMaterial(material);  // leaves the panel
    EXPECT_EQ(widgets[2]->drawCall(), nullptr);
    Frame();
    EXPECT_EQ(panel->drawCalls()[1]->renderQueue, 3001);
    EXPECT_EQ(panel->drawCalls()[1]->baseMaterial.Get(), material);
    EXPECT_EQ(widgets[2]->drawCall(), panel->drawCalls()[1].get());
}

}  // namespace
