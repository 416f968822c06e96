// The small own widgets: the rolling number, the shader resolver's map and fallbacks, and
// the photo fill and tack after their container's stretch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AssetIndexFixture.h"
#include "engine/Shader.h"
#include "engine/Tweens.h"
#include "engine/UiLabel.h"
#include "engine/UiSprite.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/scroll/UiScrollParts.h"
#include "ui/widgets/StretchedSticker.h"
#include "ui/widgets/WimbDigitalRoll.h"
#include "ui/widgets/WimbPhotoFill.h"
#include "ui/widgets/WimbPhotoTack.h"
#include "ui/widgets/WimbShaderMgr.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Checks small widgets frame by frame, then a shader look-up by direct calls. Container() makes a
// sticker that has not stretched yet; fills and tacks that wake before its first stretch wait for
// it, and the next Frame() stretches it and lets them act. Their objects are built inactive and
// switched on once their fields are set, because waking is when they attach to the container. The
// shader tests use a fixture of their own and tell by name or pointer whether an asset or an
// engine shader came back.
class SmallWidgetsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UiScrollParts::Register();
    }
    // A container with a sticker under the root, not started yet.
    StretchedSticker* Container() {
        mContainer = SceneObject::Create("container", rootObject);
        return mContainer->AddComponent<StretchedSticker>();
    }
    // The texts a label showed, one per frame, over `frames` frames.
    std::vector<std::string> Texts(engine::UiLabel* label, int frames) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            // The text is read after the frame, so entry 0 is what the label shows at the end of
            // the first frame.
            Frame();
            shown.push_back(label->text());
        }
        return shown;
    }
    SceneObject* mContainer = nullptr;
};

TEST_F(SmallWidgetsTest, TheRollCountsUpAndANewRollReplacesTheRunningOne) {
    SceneObject* o = SceneObject::Create("score", rootObject);
    auto* label = o->AddComponent<engine::UiLabel>();
    label->SetText("start");
    auto* roll = o->AddComponent<WimbDigitalRoll>();
    // The object's instance id as text is also the key under which the roll's tween is looked up
    // below.
    EXPECT_EQ(roll->SceneObjectUniqueIDStr, std::to_string(o->GetInstanceID()));

    roll->ResetToBeginning(0, 0.5f);
    // A roll to 0 must replace "start" by the end of the first frame and show nothing but "0" from
    // then on.
    for (const std::string& text : Texts(label, 40)) EXPECT_EQ(text, "0");

    roll->ResetToBeginning(1234567, 0.8f);
    std::vector<std::string> texts = Texts(label, 60);
    EXPECT_EQ(texts.back(), "1,234,567");
    // Entry 10 is the eleventh frame, well inside the 0.8 second roll, so the final number must
    // not be there yet.
    EXPECT_NE(texts[10], "1,234,567");
    EXPECT_EQ(engine::Tweens::IsTweening(roll->SceneObjectUniqueIDStr), false) << "removed when done";

    // A second roll stops the first where it is, without completing it.
    roll->ResetToBeginning(1000000, 10);
    Texts(label, 5);
    roll->ResetToBeginning(5, 0.1f);
    // One tween and not two: the ten second roll was removed when the short one began.
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 1);
    texts = Texts(label, 30);
    EXPECT_EQ(texts.back(), "5");
    // Numbers up to 5 have no thousands comma, so one here would mean that the roll to 1,000,000
    // still writes to the label.
    for (const std::string& text : texts) EXPECT_EQ(text.find(','), std::string::npos) << text;

    // The fraction is cut off, not rounded: 0.99 gives 0, where rounding would give 1.
    EXPECT_EQ(WimbDigitalRoll::RollText(0.99f), "0");
    EXPECT_EQ(WimbDigitalRoll::RollText(999.4f), "999");
}

TEST_F(SmallWidgetsTest, ThePhotoFillWidensToTheMarkersSpanRaisedToEven) {
    StretchedSticker* sticker = Container();
    struct Case {
        WimbPhotoFill::ScalingUI scaling;
        float span;  // between the markers, on the scaling's axis
        int width, height;
        int wantW, wantH;
    };
    // The span is rounded up, made positive, raised to even, and used only if it exceeds the
    // widget's own size on that axis. The order matters: -100.5 rounds up to -100 and gives 100,
    // while making it positive first would give 101 and then 102. In the portrait case 60.3
    // becomes 61, then 62, and replaces the height of 40.
    const Case cases[] = {
        {WimbPhotoFill::ScalingUI::Landscape, 101.2f, 50, 40, 102, 40},   // ceil 102: even already
        {WimbPhotoFill::ScalingUI::Landscape, 100.5f, 50, 40, 102, 40},   // ceil 101, odd: + 1
        {WimbPhotoFill::ScalingUI::Landscape, -100.5f, 50, 40, 100, 40},  // |ceil(-100.5)| = 100
        {WimbPhotoFill::ScalingUI::Landscape, 101.2f, 300, 40, 300, 40},  // wider keeps its width
        {WimbPhotoFill::ScalingUI::Portrait, 60.3f, 50, 40, 50, 62},
        {WimbPhotoFill::ScalingUI::None, 500, 50, 40, 50, 40},
    };
    std::vector<SceneObject*> markers;
    std::vector<engine::UiSprite*> widgets;
    for (const Case& c : cases) {
        SceneObject* o = SceneObject::Create("photo", rootObject);
        o->SetActive(false);
        auto* widget = o->AddComponent<engine::UiSprite>();
        widget->SetDimensions(c.width, c.height);
        // With the aspect tied to the width, a wider sprite would change its height too; the
        // landscape cases expect the height to stay at 40.
        widget->SetAspect(engine::UiAspect::BasedOnWidth);  // set free by the fill
        SceneObject* top = SceneObject::Create("top", o);
        SceneObject* bottom = SceneObject::Create("bottom", o);
        const bool landscape = c.scaling != WimbPhotoFill::ScalingUI::Portrait;
        // The bottom marker stays at the origin, so the top one's coordinate is the span itself.
        // The 5 on the other axis must have no effect, and the None case takes the landscape
        // branch with a span of 500 that must be ignored.
        top->transform().SetLocalPosition(landscape ? Vector3{c.span, 5, 0} : Vector3{5, c.span, 0});
        auto* fill = o->AddComponent<WimbPhotoFill>();
        fill->topPosition = top;
        fill->bottomPosition = bottom;
        fill->Container = mContainer;
        fill->scalingInt = c.scaling;
        o->SetActive(true);
        markers.push_back(top);
        markers.push_back(bottom);
        widgets.push_back(widget);
    }
    // Each fill has added one listener, the None case included, as the sticker has not stretched
    // yet.
    EXPECT_EQ(sticker->onAfterStretched.size(), std::size(cases)) << "waiting for the first stretch";
    Frame();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // In the None case the size stays, but the aspect is still set free and the markers are
        // still hidden.
        EXPECT_EQ(widgets[i]->width(), cases[i].wantW) << i;
        EXPECT_EQ(widgets[i]->height(), cases[i].wantH) << i;
        EXPECT_EQ(widgets[i]->aspect(), engine::UiAspect::Free) << i;
    }
    for (SceneObject* m : markers) EXPECT_FALSE(m->activeSelf());

    // Made after the stretch: it fills at once.
    SceneObject* late = SceneObject::Create("late", rootObject);
    late->SetActive(false);
    auto* widget = late->AddComponent<engine::UiSprite>();
    widget->SetDimensions(10, 10);
    SceneObject* top = SceneObject::Create("top", late);
    top->transform().SetLocalPosition({33, 0, 0});
    auto* fill = late->AddComponent<WimbPhotoFill>();
    fill->topPosition = top;
    // The object serves as its own lower marker: the upper one is 33 away, which is odd and
    // becomes 34, more than the width of 10. No frame runs between waking and the check.
    fill->bottomPosition = late;
    fill->Container = mContainer;
    fill->scalingInt = WimbPhotoFill::ScalingUI::Landscape;
    late->SetActive(true);
    EXPECT_EQ(widget->width(), 34);
}

TEST_F(SmallWidgetsTest, ThePhotoTackMovesOntoItsMarkerAndNoneOnlyHides) {
    Container();
    SceneObject* parent = SceneObject::Create("parent", rootObject);
    // The tacks sit under this offset parent and the marker under the root, so the marker's place
    // has to be converted: 130 - 100 = 30 across, and 70 - 0 = 70 up.
    parent->transform().SetLocalPosition({100, 0, 0});
    SceneObject* marker = SceneObject::Create("marker", rootObject);
    marker->transform().SetLocalPosition({130, 70, 9});
    struct Case {
        WimbPhotoTack::Tacking tacking;
        Vector3 want;
    };
    // Each mode takes over only its own axes from the marker and leaves the rest of {1, 2, 3}; z
    // stays 3 in all four, never the marker's 9.
    const Case cases[] = {
        {WimbPhotoTack::Tacking::None, {1, 2, 3}},
        {WimbPhotoTack::Tacking::Horizontal, {30, 2, 3}},
        {WimbPhotoTack::Tacking::Vertical, {1, 70, 3}},
        {WimbPhotoTack::Tacking::Nail, {30, 70, 3}},
    };
    std::vector<SceneObject*> objects;
    for (const Case& c : cases) {
        SceneObject* o = SceneObject::Create("tack", parent);
        o->SetActive(false);
        o->transform().SetLocalPosition({1, 2, 3});
        auto* tack = o->AddComponent<WimbPhotoTack>();
        tack->tackPosition = marker;
        tack->tackingInt = c.tacking;
        tack->widgetContainer = mContainer;
        o->SetActive(true);
        objects.push_back(o);
    }
    Frame();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(objects[i]->transform().localPosition(), cases[i].want) << i;
    // The four tacks share this marker, so one that runs after it has been hidden must still be
    // able to read its position.
    EXPECT_FALSE(marker->activeSelf());
}

class ShaderMgrTest : public assettest::AssetIndexFixture {};

TEST_F(ShaderMgrTest, TheMapHasItsThirtyTwoEntries) {
    const auto& map = WimbShaderMgr::mShader2Path();
    EXPECT_EQ(map.size(), 32u);
    // The path can't be derived from the name by one rule: some files have the "Unlit - " prefix
    // and others, such as GrayShader, do not, and both "Hidden/Unlit/" and "Unlit/" names occur.
    // Hence a table with sample checks.
    const std::pair<const char*, const char*> samples[] = {
        {"Hidden/Unlit/BrightShader 1", "gl-shader/Wimb/BrightShader 1"},
        {"Unlit/GrayShader", "gl-shader/Wimb/GrayShader"},
        {"Hidden/Unlit/Premultiplied Colored 3", "gl-shader/Wimb/Unlit - Premultiplied Colored 3"},
        {"Hidden/Unlit/Text (TextureClip)", "gl-shader/Wimb/Unlit - Text (TextureClip)"},
        {"Unlit/Transparent Colored", "gl-shader/Wimb/Unlit - Transparent Colored"},
        {"Hidden/Unlit/Transparent Colored (TextureClip)", "gl-shader/Wimb/Unlit - Transparent Colored (TextureClip)"},
        {"Hidden/Unlit/Transparent Masked 2", "gl-shader/Wimb/Unlit - Transparent Masked 2"},
        {"Unlit/Transparent Packed", "gl-shader/Wimb/Unlit - Transparent Packed"},
        {"Unlit/Transparent Colored (Packed) (TextureClip)",
         "gl-shader/Wimb/Unlit - Transparent Colored (Packed) (TextureClip)"},
    };
    for (const auto& [name, path] : samples) {
        auto it = map.find(name);
        // Stops the test on a missing name, because reading through the end iterator on the next
        // line would be undefined.
        ASSERT_NE(it, map.end()) << name;
        EXPECT_EQ(it->second, path);
    }
    // These names resemble mapped ones but have no entry, so each counts 0.
    for (const char* absent : {"Hidden/Unlit/GrayShader (TextureClip)", "Hidden/Unlit/Transparent Packed (TextureClip)",
                               "Unlit/EffectFlowLight"})
        EXPECT_EQ(map.count(absent), 0u) << absent;
}

TEST_F(ShaderMgrTest, MappedNamesLoadTheirAssetAndOthersGoToTheEngine) {
    // The name declared inside the asset differs from both the mapped name and the path, so name()
    // shows which source a result came from.
    Resource("gl-shader/Wimb/Unlit - Text.shader", "Shader \"Wimb/Text\" {}");
    Manager::Init();
    // Engine shaders exist under both the short name and the path, so each look-up below has a
    // wrong answer it could return.
    auto* engineText = engine::Assets::Create<engine::Shader>("Unlit/Text");
    auto* engineGl = engine::Assets::Create<engine::Shader>("gl-shader/Wimb/Unlit - Text");

    engine::Shader* mapped = WimbShaderMgr::Load("Unlit/Text", false);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->name(), "Wimb/Text");
    // A package path skips the map and is looked up by name.
    EXPECT_EQ(WimbShaderMgr::Load("gl-shader/Wimb/Unlit - Text", false), engineGl);
    // The same pointer as before: the map and the full path lead to one loaded shader, not to two
    // copies.
    EXPECT_EQ(WimbShaderMgr::Load("gl-shader/Wimb/Unlit - Text", true), mapped) << "a full path loads the asset";
    EXPECT_EQ(WimbShaderMgr::Load("Unlit/Nothing", false), nullptr);
    EXPECT_EQ(WimbShaderMgr::Load("gl-shader/none", true), nullptr);
    EXPECT_NE(engineText, nullptr);
}

TEST_F(ShaderMgrTest, AMappedNameWithoutItsAssetFallsBackToTheEngine) {
    Manager::Init();
    // Neither an asset nor an engine shader exists yet, so the result is null. It is not
    // remembered: once the engine shader is created, the same call finds it.
    EXPECT_EQ(WimbShaderMgr::Load("Unlit/Text", false), nullptr);
    auto* engineText = engine::Assets::Create<engine::Shader>("Unlit/Text");
    EXPECT_EQ(WimbShaderMgr::Load("Unlit/Text", false), engineText);
}

}  // namespace
