// The sorting component (render queues following a widget's draw call, the collection
// modes, the widget it binds, SetWidget) and the packed sprite sheet (look-ups through its
// rebuilt index, random and matching names, sorting, the template).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Texture2D.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "engine/UiTexture.h"
#include "engine/UiToolkit.h"
#include "ui/widgets/SortedBehavior.h"
#include "ui/widgets/TexturePackerSprite.h"
#include "ui/widgets/WimbLazyTexture.h"

using namespace engine;

namespace {

// Follows a render queue from a widget to the materials of an effect, then checks name look-ups in
// a sprite sheet. A SortedBehavior binds a widget above it, takes the queue of that widget's draw
// call, adds its adjustment and writes the result to the materials it collected. The draw call is
// filled late in a frame, so a queue can only arrive in the second Frame(). The sheet tests need
// no widgets or frames: they change the sprite list and ask for names, which go through an index
// that may lag behind the list.
class SortedTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiToolkit::Register();
        runtime = std::make_unique<Runtime>();
        panelObject = SceneObject::Create("panel");
        panel = panelObject->AddComponent<UiPanel>();
        widget = SceneObject::Create("pic", panelObject)->AddComponent<UiTexture>();
        widget->SetMainTexture(Assets::Create<Texture2D>(4, 4, TextureFormat::RGBA32, false, false));
    }
    void TearDown() override {
        // The runtime goes first, so that scene objects are gone before the textures and materials
        // they refer to are destroyed.
        runtime.reset();
        Assets::DestroyAll();
    }
    // A renderer with one material of its own.
    SpriteRenderer* Renderer(SceneObject* object) {
        auto* r = object->AddComponent<SpriteRenderer>();
        // With a material of its own, a queue written through one renderer can't show up on
        // another.
        r->SetSharedMaterial(Assets::Create<Material>());
        return r;
    }
    void Frame() { runtime->RunFrame(); }

    std::unique_ptr<Runtime> runtime;
    SceneObject* panelObject = nullptr;
    UiPanel* panel = nullptr;
    UiTexture* widget = nullptr;
};

TEST_F(SortedTest, TheQueueFollowsTheWidgetsDrawCallOneBelowAndOnlyOnAChange) {
    // The effect is placed under the widget's object because the behavior looks for its widget
    // upwards.
    SceneObject* effect = SceneObject::Create("effect", &widget->sceneObject());
    SpriteRenderer* renderer = Renderer(effect);
    auto* sorted = effect->AddComponent<SortedBehavior>();
    // This default gives the "one below": 3000 + -1 = 2999.
    EXPECT_EQ(sorted->adjust, -1);
    EXPECT_EQ(sorted->particleLayer, 1);
    EXPECT_TRUE(sorted->includeInactive);
    EXPECT_FALSE(sorted->includedChildren);
    // Already set before any frame has run, which is why the renderer is added to the object
    // before the behavior.
    EXPECT_EQ(sorted->mRenderer.Get(), renderer);
    Frame();  // binds the texture above it; the panel fills its draw call in the late frame
    EXPECT_EQ(sorted->widgetInFrontOrder.Get(), widget);
    Frame();
    ASSERT_NE(widget->drawCall(), nullptr);
    EXPECT_EQ(widget->drawCall()->renderQueue, 3000);
    EXPECT_EQ(sorted->m_rq, 2999);
    // The own renderer's materials are taken shared.
    EXPECT_EQ(renderer->sharedMaterial()->renderQueue(), 2999);

    // The draw call moved: the effect follows in the same step; unchanged, nothing is set.
    widget->drawCall()->renderQueue = 3005;
    Frame();
    EXPECT_EQ(renderer->sharedMaterial()->renderQueue(), 3004);
    // Changed behind the behavior's back. The queue it works out is still 3004, the same as last
    // time, so it writes nothing and the 1 stays.
    renderer->sharedMaterial()->SetRenderQueue(1);
    Frame();
    EXPECT_EQ(renderer->sharedMaterial()->renderQueue(), 1) << "a queue is applied only when it changes";

    // In the late frame instead, when asked.
    sorted->adjustWhenLateUpdate = true;
    // Expects 3010 - 1 = 3009 within the same single frame, now from the late step.
    widget->drawCall()->renderQueue = 3010;
    Frame();
    EXPECT_EQ(sorted->m_rq, 3009);
}

TEST_F(SortedTest, AFixedQueuePinsItWithoutAWidget) {
    SceneObject* alone = SceneObject::Create("alone");
    SpriteRenderer* renderer = Renderer(alone);
    auto* sorted = alone->AddComponent<SortedBehavior>();
    // A fixed queue is used as it stands: the material gets 4000, without the adjustment of -1.
    sorted->fixedRQ = 4000;
    Frame();
    EXPECT_EQ(sorted->widgetInFrontOrder.Get(), nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->renderQueue(), 4000);
    // Without a fixed queue and a widget the queue is left alone.
    sorted->fixedRQ = 0;
    renderer->sharedMaterial()->SetRenderQueue(7);
    Frame();
    EXPECT_EQ(renderer->sharedMaterial()->renderQueue(), 7);
}

TEST_F(SortedTest, TheCollectionModesAndTheChildrensOwnCopies) {
    // effect -> a (renderer) -> a1 (renderer), b (no renderer), c (inactive, renderer)
    auto build = [&](int layer) {
        SceneObject* effect = SceneObject::Create("effect", &widget->sceneObject());
        SceneObject* a = SceneObject::Create("a", effect);
        Renderer(a);
        Renderer(SceneObject::Create("a1", a));
        SceneObject::Create("b", effect);
        SceneObject* c = SceneObject::Create("c", effect);
        Renderer(c);
        c->SetActive(false);
        auto* sorted = effect->AddComponent<SortedBehavior>();
        // Set after the component was added and still in time, as the children are collected
        // during the next frame.
        sorted->includedChildren = true;
        sorted->particleLayer = layer;
        return sorted;
    };
    struct Case {
        int layer;
        bool includeInactive;
        std::vector<std::string> collected;  // object names, "-" for a null entry
    };
    // Layer 1 takes every renderer below the effect, with c only if inactive ones count. Layer 2
    // gives a and a1 but not c, even with inactive ones included. Layer -1 gives one entry for
    // each direct child: a1 stands for a, b has no renderer and leaves a null, and c is itself.
    // Layers 0 and 3 collect nothing.
    const std::vector<Case> cases = {
        {1, true, {"a", "a1", "c"}}, {1, false, {"a", "a1"}}, {2, true, {"a", "a1"}},
        {-1, true, {"a1", "-", "c"}}, {0, true, {}}, {3, true, {}},
    };
    for (const Case& c : cases) {
        SortedBehavior* sorted = build(c.layer);
        sorted->includeInactive = c.includeInactive;
        Frame();
        std::vector<std::string> names;
        int live = 0;
        for (const Ref<engine::Renderer>& r : sorted->mChildRenders) {
            names.push_back(r ? r->sceneObject().name() : "-");
            // Null entries stay in the list but bring no material: layer -1 has three entries and
            // two materials.
            live += r ? 1 : 0;
        }
        EXPECT_EQ(names, c.collected) << "layer " << c.layer;
        // No own renderer: every material is a child's own copy.
        EXPECT_EQ(sorted->mRenderMaterials.size(), static_cast<std::size_t>(live)) << "layer " << c.layer;
        // The engine adds "(Instance)" to the name of a renderer's private copy, so this shows
        // that the children's shared materials are not the ones collected.
        for (const Ref<Material>& m : sorted->mRenderMaterials)
            EXPECT_NE(m->name().find("(Instance)"), std::string::npos);
        // Removes this case's tree from under the shared widget before the next one is built.
        Object::DestroyImmediate(&sorted->sceneObject());
    }
}

TEST_F(SortedTest, ARendererDestroyedAfterCollectionIsSkipped) {
    SceneObject* effect = SceneObject::Create("effect", &widget->sceneObject());
    // The order of creation fixes the order in the list: "gone" is entry 0 and "kept" is entry 1.
    SpriteRenderer* gone = Renderer(SceneObject::Create("gone", effect));
    SpriteRenderer* kept = Renderer(SceneObject::Create("kept", effect));
    auto* sorted = effect->AddComponent<SortedBehavior>();
    sorted->includedChildren = true;
    sorted->particleLayer = -1;
    // The first frame binds and collects; the second finds the draw call filled and applies 2999.
    Frame();
    Frame();
    ASSERT_EQ(sorted->mChildRenders.size(), 2u);
    ASSERT_EQ(sorted->mRenderMaterials.size(), 2u);
    EXPECT_EQ(kept->material()->renderQueue(), 2999);

    // Gone after collection: its copies went with it; the queue still reaches the rest, and a
    // new build of the materials passes over it.
    Object::DestroyImmediate(gone);
    // The entry keeps its place and reads as null, so code that walks the list has to test each
    // one.
    EXPECT_FALSE(sorted->mChildRenders[0]);
    widget->drawCall()->renderQueue = 3005;
    Frame();
    EXPECT_EQ(kept->material()->renderQueue(), 3004);
    // Emptied by hand so that the count below comes from this build alone.
    sorted->mRenderMaterials.clear();
    sorted->BuildMaterails();
    EXPECT_EQ(sorted->mRenderMaterials.size(), 1u);
    // The rebuild gets the very copy the renderer already holds and does not make another.
    EXPECT_EQ(sorted->mRenderMaterials[0].Get(), kept->material());
}

TEST_F(SortedTest, BindParentPrefersASpriteThenAPlainTextureThenALazyTexture) {
    SceneObject* top = SceneObject::Create("top");
    auto* lazy = top->AddComponent<WimbLazyTexture>();
    // An object without any widget in between, so the search has to go on past the direct parent.
    SceneObject* mid = SceneObject::Create("mid", top);
    SceneObject* low = SceneObject::Create("low", mid);
    auto* sorted = low->AddComponent<SortedBehavior>();
    sorted->BindParent();
    EXPECT_EQ(sorted->widgetInFrontOrder.Get(), lazy);
    // Reset before each try, because a widget that is already set makes BindParent() keep it.
    sorted->widgetInFrontOrder = nullptr;
    auto* plain = top->AddComponent<UiTexture>();
    sorted->BindParent();
    EXPECT_EQ(sorted->widgetInFrontOrder.Get(), plain) << "a plain texture before a lazy one";
    sorted->widgetInFrontOrder = nullptr;
    // The three widgets sit on one object and were added in the reverse order of preference, so
    // the order of adding can't explain the choice.
    auto* sprite = top->AddComponent<UiSprite>();
    sorted->BindParent();
    EXPECT_EQ(sorted->widgetInFrontOrder.Get(), sprite);
    // A widget already set stays.
    sorted->widgetInFrontOrder = Ref<UiWidget>(plain);
    sorted->BindParent();
    EXPECT_EQ(sorted->widgetInFrontOrder.Get(), plain);

    // SetWidget reaches every SortedBehavior at and below the object.
    auto* upper = mid->AddComponent<SortedBehavior>();
    // Unlike BindParent(), this replaces a widget that is already set: the lower behavior still
    // held the plain texture. The starting object has no SortedBehavior of its own.
    SortedBehavior::SetWidget(top, sprite);
    EXPECT_EQ(upper->widgetInFrontOrder.Get(), sprite);
    EXPECT_EQ(sorted->widgetInFrontOrder.Get(), sprite);
}

// ---- The packed sprite sheet --------------------------------------------------------

TexturePackerSprite::SpritePtr MakeSprite(const std::string& name, float x = 0) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    // The x value serves as a mark to tell apart sprites that share a name.
    s->x = x;
    return s;
}

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override { runtime = std::make_unique<Runtime>(); }
    void TearDown() override {
        runtime.reset();
        Assets::DestroyAll();
    }
    TexturePackerSprite* Sheet(std::vector<TexturePackerSprite::SpritePtr> sprites) {
        auto* sheet = SceneObject::Create("sheet")->AddComponent<TexturePackerSprite>();
        sheet->SetSpriteList(std::move(sprites));
        return sheet;
    }
    std::unique_ptr<Runtime> runtime;
};

TEST_F(SheetTest, LookUpsRebuildTheIndexWhenItNoLongerMatchesTheList) {
    TexturePackerSprite* sheet = Sheet({MakeSprite("star"), MakeSprite("moon"), MakeSprite("sun")});
    // An empty name is turned away before the index is built, which the size of 0 below confirms.
    EXPECT_EQ(sheet->GetSprite(""), nullptr);
    EXPECT_EQ(sheet->indexSize(), 0u);
    // The first look-up by a real name builds the index for all three sprites.
    ASSERT_NE(sheet->GetSprite("moon"), nullptr);
    EXPECT_EQ(sheet->indexSize(), 3u);
    EXPECT_EQ(sheet->GetSprite("comet"), nullptr);
    EXPECT_EQ(sheet->Upgrade(), false);

    // A sprite added at the end (count mismatch), then a sort (stale positions).
    auto list = sheet->spriteList();
    list.push_back(MakeSprite("comet"));
    sheet->SetSpriteList(list);
    EXPECT_EQ(sheet->GetSprite("comet")->name, "comet");
    // The count is still four after sorting, so it can't reveal the change, but positions are
    // wrong: "star" moves from 0 to 2 and "comet" from 3 to 0.
    sheet->SortAlphabetically();
    EXPECT_EQ(sheet->GetListOfSprites(), (std::vector<std::string>{"comet", "moon", "star", "sun"}));
    for (const char* name : {"star", "moon", "sun", "comet"}) EXPECT_EQ(sheet->GetSprite(name)->name, name);

    // A shorter list: the names it lost are gone, the others still found.
    list = sheet->spriteList();
    // Keeps "comet" and "moon", the first two after the sort.
    list.resize(2);
    sheet->SetSpriteList(list);
    sheet->MarkSpriteListAsChanged();
    EXPECT_EQ(sheet->GetSprite("sun"), nullptr);
    EXPECT_EQ(sheet->GetSprite("moon")->name, "moon");
}

TEST_F(SheetTest, WithTwoSpritesOfOneNameTheLaterWinsAndEveryLookUpRebuilds) {
    // The index has one place for each name, so the "dot" with x = 2 overwrites the one with x =
    // 1, leaving two entries for three sprites.
    TexturePackerSprite* sheet = Sheet({MakeSprite("dot", 1), MakeSprite("ring"), MakeSprite("dot", 2)});
    for (int i = 0; i < 3; ++i) {
        const Sprite* s = sheet->GetSprite("dot");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->x, 2);
        EXPECT_EQ(sheet->indexSize(), 2u);  // never the list's 3, so the next look-up rebuilds
    }
}

TEST_F(SheetTest, MatchingAndRandomNames) {
    TexturePackerSprite* sheet = Sheet({MakeSprite("Red Star"), MakeSprite("star_red_big"), MakeSprite("blue star"),
                                        MakeSprite("red"), nullptr, MakeSprite("redstar"), MakeSprite("")});
    // The null entry and the sprite with an empty name are left out, so seven entries give five
    // names.
    EXPECT_EQ(sheet->GetListOfSprites(),
              (std::vector<std::string>{"Red Star", "star_red_big", "blue star", "red", "redstar"}));
    // The text is split at spaces, the double one adding no empty word. Each word must occur
    // somewhere in the name, in any order and whatever the case: "redstar" has both, while "blue
    // star" lacks "red".
    EXPECT_EQ(sheet->GetListOfSprites("STAR  red"), (std::vector<std::string>{"Red Star", "star_red_big", "redstar"}));
    // Equal to "Red Star" apart from case, so it ends the search, although "star_red_big" and
    // "redstar" contain both words too.
    EXPECT_EQ(sheet->GetListOfSprites("red star"), (std::vector<std::string>{"Red Star"})) << "the exact name alone";
    EXPECT_EQ(sheet->GetListOfSprites(""), sheet->GetListOfSprites());

    // An exact name comes back as it is, even though other names begin with it.
    EXPECT_EQ(sheet->GetRandomSprite("red"), std::optional<std::string>("red"));
    EXPECT_EQ(sheet->GetRandomSprite("green"), std::nullopt);
    // A fixed seed makes the draws repeatable; 40 of them are meant to hit both names that begin
    // with "re".
    Random::InitState(5);
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        const auto name = sheet->GetRandomSprite("re");
        ASSERT_TRUE(name);
        if (std::find(seen.begin(), seen.end(), *name) == seen.end()) seen.push_back(*name);
    }
    // The order in which the names first turn up depends on the draws, so it is removed before
    // comparing.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"red", "redstar"})) << "case matters: not \"Red Star\"";
}

TEST_F(SheetTest, ATemplateMakesTheSheetOverItsTexture) {
    // The template names its component by type, so the type is registered before the template is
    // made.
    TexturePackerSprite::Register();
    auto* texture = Assets::Create<Texture2D>(64, 64, TextureFormat::RGBA32, false, false);
    Template::SetAssetResolver([&](std::string_view name) -> Asset* { return name == "ui/sheet-tex" ? texture : nullptr; });
    Template tpl(R"({"name": "DEMO", "components": [{"type": "TexturePackerSprite", "fields": {
        "spriteTexture": {"asset": "ui/sheet-tex"},
        "spriteList": [{"name": "a", "x": 1, "y": 2, "width": 3, "height": 4}, {"name": "b"}]}}]})",
                 "DEMO");
    SceneObject* copy = tpl.Instantiate(nullptr);
    ASSERT_NE(copy, nullptr);
    // Fetched as the base type, which has to find the derived component that the template created.
    auto* sheet = copy->GetComponent<SpriteSheet>();
    ASSERT_NE(sheet, nullptr);
    const Sprite* a = sheet->GetSprite("a");
    ASSERT_NE(a, nullptr);
    // The sprite entries name no texture; each look-up result gets the one set on the sheet.
    EXPECT_EQ(a->texture.Get(), texture);
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(a->height, 4);
    EXPECT_EQ(static_cast<TexturePackerSprite*>(sheet)->mPMA, -1);
    // The resolver is shared state and captures a local by reference, so it must not outlive this
    // test.
    Template::SetAssetResolver({});
}

}  // namespace
