// Atlases as assets, and the sprites, textures and labels that show them or miss them.
#include <memory>
#include <string>

#include "engine/AssetTestSupport.h"
#include "engine/Font.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/BoxCollider.h"
#include "engine/EventCamera.h"
#include "engine/UiAtlas.h"
#include "engine/UiPanel.h"
#include "engine/UiProgressBar.h"
#include "engine/UiRoot.h"
#include "engine/UiLabel.h"
#include "engine/UiSprite.h"
#include "engine/UiToolkit.h"

using namespace engine;

namespace {

// Fixture shared by the tests below. Each one starts with a fresh runtime and a single 64 x 32
// texture under the resource name "ui/sheet", then writes its own atlas text with Put and loads it
// by name.
class UiAtlasTest : public assettest::AssetTest {
protected:
    // The base set-up comes first, because Put and the log counters belong to it; TearDown unwinds
    // in the opposite order.
    void SetUp() override {
        AssetTest::SetUp();
        UiToolkit::Register();
        runtime = std::make_unique<Runtime>();
        // A 64 x 32 single-channel texture.
        Put("Resources/ui/sheet.tex", assettest::RawTexture(64, 32, 1, 1, 64 * 32));
    }
    void TearDown() override {
        // The runtime goes while the base fixture is still up, so whatever its destruction touches
        // there still exists.
        runtime.reset();
        // The resolver is static state, so one set by a test would outlive it and be used by the
        // next. Clearing it here covers tests that stop early on a failed ASSERT.
        Template::SetAssetResolver({});
        AssetTest::TearDown();
    }
    // The sprites argument is the inside of the JSON object, without its outer braces: "a": {...},
    // "b": {...}. Both arguments are pasted in unescaped, so a quote in the texture name would
    // break the text.
    static std::string AtlasJson(const std::string& sprites, const std::string& texture = "ui/sheet") {
        return R"({"texture": ")" + texture + R"(", "sprites": {)" + sprites + "}}";
    }
    std::unique_ptr<Runtime> runtime;
};

TEST_F(UiAtlasTest, AnAtlasLoadsWithItsTextureAndSprites) {
    Put("Resources/ui/main.atlas",
        AtlasJson(R"("button": {"x": 8, "y": 4, "width": 48, "height": 24, "border": [4, 3, 2, 1]},
                     "dot": {"width": 8, "height": 8, "pivot": [1, -2.5], "pixelsPerUnit": 0})"));
    auto* atlas = Resources::Load<UiAtlas>("ui/main");
    ASSERT_NE(atlas, nullptr);
    // The asset's name is the last part of its path: "ui/main" becomes "main". The log lines
    // checked in later tests use this short name.
    EXPECT_EQ(atlas->name(), "main");
    ASSERT_NE(atlas->texture(), nullptr);
    EXPECT_EQ(atlas->texture()->width(), 64);
    // "button" before "dot" is both the order in the file and the alphabetical order, so this
    // check does not tell the two apart.
    EXPECT_EQ(atlas->spriteNames(), (std::vector<std::string>{"button", "dot"}));
    const UiSpriteData* button = atlas->GetSprite("button");
    ASSERT_NE(button, nullptr);
    // The last three values are defaults, since the file gives "button" no pivot or scale: the
    // pivot is the centre in pixels, 48 / 2 = 24 and 24 / 2 = 12, and there are 100 pixels per
    // unit.
    EXPECT_EQ(*button, (UiSpriteData{"button", 8, 4, 48, 24, 4, 3, 2, 1, 24, 12, 100}));
    EXPECT_FALSE(atlas->GetSprite("dot")->hasBorder());
    // A pivot may lie outside the sprite; 0 pixels per unit is kept as written.
    EXPECT_EQ(atlas->GetSprite("dot")->pivotX, 1.0f);
    EXPECT_EQ(atlas->GetSprite("dot")->pivotY, -2.5f);
    EXPECT_EQ(atlas->GetSprite("dot")->pixelsPerUnit, 0.0f);
    // Asking the atlas for an unknown name is a quiet null; the zero error count at the end of the
    // test includes this call. The complaint about a missing sprite comes from the widget that
    // wanted it.
    EXPECT_EQ(atlas->GetSprite("none"), nullptr);
    // The atlas holds its texture through an unload of unreferenced assets.
    const StrongRef<UiAtlas> held(atlas);
    // Only the atlas is held by the test, not the texture, so the texture can survive this call
    // only through the atlas's own reference.
    Assets::UnloadUnused();
    EXPECT_NE(held->texture(), nullptr);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UiAtlasTest, AnAtlasWithAMissingTextureOrAMalformedSpriteIsRefusedNamingTheAsset) {
    // One broken atlas: file is both the file stem and the resource name, and reason is a fragment
    // that the logged error must contain.
    struct Case {
        const char* file;
        std::string text;
        const char* reason;
    };
    // Each text breaks one rule. "outside" starts at 60 and is 8 wide, ending at 68 on a 64-wide
    // texture; "bigborder" has side borders of 5 + 5 = 10 in a sprite 8 wide. A missing height, as
    // in "nosize", is reported by the same message as a missing width.
    const Case cases[] = {
        {"notex", AtlasJson(R"("a": {"width": 1, "height": 1})", "ui/none"), "texture 'ui/none' not found"},
        {"notexname", R"({"sprites": {}})", "\"texture\""},
        {"nosprites", R"({"texture": "ui/sheet"})", "\"sprites\""},
        {"notobject", AtlasJson(R"("a": [1, 2])"), "sprite 'a' is not an object"},
        {"nosize", AtlasJson(R"("a": {"width": 4})"), "sprite 'a' needs a width"},
        {"negative", AtlasJson(R"("a": {"x": -1, "width": 4, "height": 4})"), "sprite 'a': \"x\""},
        {"fraction", AtlasJson(R"("a": {"width": 4.5, "height": 4})"), "sprite 'a': \"width\""},
        {"outside", AtlasJson(R"("a": {"x": 60, "width": 8, "height": 4})"), "sprite 'a' lies outside"},
        {"border3", AtlasJson(R"("a": {"width": 8, "height": 4, "border": [1, 1, 1]})"), "\"border\""},
        {"bigborder", AtlasJson(R"("a": {"width": 8, "height": 4, "border": [5, 0, 5, 0]})"), "borders are larger"},
        {"pivot1", AtlasJson(R"("a": {"width": 8, "height": 4, "pivot": [1]})"), "\"pivot\""},
        {"ppu", AtlasJson(R"("a": {"width": 8, "height": 4, "pixelsPerUnit": -1})"), "\"pixelsPerUnit\""},
        {"notjson", "{", "not JSON"},
    };
    for (const Case& c : cases) {
        Put(std::string("Resources/bad/") + c.file + ".atlas", c.text);
        EXPECT_EQ(Resources::Load(std::string("bad/") + c.file), nullptr) << c.file;
        // The count is exact: a refusal that logged twice would fail as surely as a silent one.
        EXPECT_EQ(Logged(LogType::Error, std::string(c.file) + ".atlas"), 1) << c.file;
        EXPECT_EQ(Logged(LogType::Error, c.reason), 1) << c.file;
        // Counting restarts for each case, so a line left by an earlier one can neither satisfy
        // nor spoil the next.
        mLogged.clear();
    }
    // The direct form names the asset itself.
    EXPECT_EQ(UiAtlas::Load(AtlasJson("", "ui/none"), "hud", [](std::string_view n) { return Resources::Load(n); }),
              nullptr);
    EXPECT_EQ(Logged(LogType::Error, "Atlas 'hud': texture 'ui/none' not found"), 1);
}

TEST_F(UiAtlasTest, MissingAtlasSpriteOrFontShowsNothingAndIsLoggedOncePerName) {
    Put("Resources/ui/main.atlas", AtlasJson(R"("button": {"width": 48, "height": 24})"));
    auto* atlas = Resources::Load<UiAtlas>("ui/main");
    ASSERT_NE(atlas, nullptr);

    auto* shown = SceneObject::Create("shown")->AddComponent<UiSprite>();
    shown->SetAtlas(atlas);
    shown->SetSpriteName("button");
    EXPECT_TRUE(shown->isVisible());
    // The size is taken from the sprite's rectangle in the atlas, 48 x 24.
    shown->MakePixelPerfect();
    EXPECT_EQ(shown->width(), 48);
    EXPECT_EQ(shown->height(), 24);

    // Two sprites asking for the same missing sprite: one line.
    for (const char* name : {"a", "b"}) {
        auto* s = SceneObject::Create(name)->AddComponent<UiSprite>();
        s->SetAtlas(atlas);
        s->SetSpriteName("gone");
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(s->GetAtlasSprite(), nullptr);
        // With no sprite to measure, the call leaves the widget at the width of 100 it was created
        // with.
        s->MakePixelPerfect();
        EXPECT_EQ(s->width(), 100);
    }
    EXPECT_EQ(Logged(LogType::Error, "atlas 'main' has no sprite 'gone'"), 1);

    // No atlas at all: nothing is read, one line per sprite name.
    for (const char* name : {"c", "d"}) {
        auto* s = SceneObject::Create(name)->AddComponent<UiSprite>();
        s->SetSpriteName("button");
        EXPECT_FALSE(s->hasContent());
    }
    // Counted before the atlas is destroyed below, because "shown" also names "button" and is left
    // without an atlas from then on.
    EXPECT_EQ(Logged(LogType::Error, "no atlas for sprite 'button'"), 1);

    // The atlas destroyed outright: the sprite reads none and shows nothing.
    Assets::Destroy(atlas);
    // The widget's reference turns null instead of dangling. The raw atlas pointer in this test
    // must not be used after the destroy.
    EXPECT_EQ(shown->atlas(), nullptr);
    EXPECT_FALSE(shown->isVisible());
    shown->MakePixelPerfect();
    // The width is still the 48 set earlier; losing the atlas does not reset it.
    EXPECT_EQ(shown->width(), 48);

    // A label without a font: one line per label name, however often it wakes.
    auto* label = SceneObject::Create("title")->AddComponent<UiLabel>();
    // Text is set so that the font is the one thing the label lacks.
    label->SetText("Hello");
    // Switching the object off and on wakes the label again, which must not add a second line.
    label->sceneObject().SetActive(false);
    label->sceneObject().SetActive(true);
    EXPECT_FALSE(label->hasContent());
    EXPECT_EQ(Logged(LogType::Error, "UiLabel 'title': no font"), 1);
    label->SetFont(Assets::Create<Font>("f"));
    EXPECT_TRUE(label->isVisible());
}

TEST_F(UiAtlasTest, ATemplateSetsTheToolkitFields) {
    Put("Resources/ui/main.atlas", AtlasJson(R"("button": {"width": 48, "height": 24})"));
    // Turns the "asset" names inside the template, here "ui/main", into loaded assets. It has to
    // be in place before the template is loaded and instantiated.
    Template::SetAssetResolver([](std::string_view name) { return Resources::Load(name); });
    Template* t = Template::Load(R"({
      "name": "hud",
      "components": [{"type": "UiRoot", "fields": {"activeHeight": 960}},
                     {"type": "UiPanel", "fields": {"depth": 3, "alpha": 0.5, "clipping": 1,
                                                     "baseClipRegion": [1, 2, 300, 400], "clipSoftness": [4, 5]}}],
      "children": [
        {"name": "button", "components": [
          {"type": "UiSprite", "fields": {"atlas": {"asset": "ui/main"}, "spriteName": "button", "depth": 7,
                                          "width": 40, "height": 20, "pivot": 6, "color": [1, 0, 0, 0.5],
                                          "aspect": 1, "aspectRatio": 2}},
          {"type": "BoxCollider", "fields": {"size": [40, 20, 0], "center": [20, 10]}},
          {"type": "UiProgressBar", "fields": {"value": 3}}]},
        {"name": "bad", "components": [
          {"type": "UiLabel", "fields": {"fontSize": 0, "pivot": 9, "text": "x"}},
          {"type": "UiPanel", "fields": {"clipping": 2}}]},
        {"name": "camera", "components": [{"type": "EventCamera", "fields": {"farClipPlane": 50, "cullingMask": 2048,
                                                                             "dragThreshold": 25}}]}
      ]})",
                                 "hud");
    ASSERT_NE(t, nullptr);
    SceneObject* hud = t->Instantiate();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetComponent<UiRoot>()->activeHeight(), 960);
    const auto* panel = hud->GetComponent<UiPanel>();
    EXPECT_EQ(panel->depth(), 3);
    EXPECT_FLOAT_EQ(panel->alpha(), 0.5f);
    EXPECT_TRUE(panel->clips());
    EXPECT_EQ(panel->baseClipRegion(), Vector4(1, 2, 300, 400));
    EXPECT_EQ(panel->clipSoftness(), Vector2(4, 5));
    const auto* sprite = hud->Find("button")->GetComponent<UiSprite>();
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->depth(), 7);
    EXPECT_EQ(sprite->width(), 40);
    // Enums are written as numbers in a template: pivot 6 is BottomLeft, and aspect 1 below is
    // BasedOnWidth. The aspect ratio of 2 agrees with 40 x 20, so it does not disturb the size.
    EXPECT_EQ(sprite->pivot(), UiPivot::BottomLeft);
    EXPECT_EQ(sprite->color(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(sprite->aspect(), UiAspect::BasedOnWidth);
    // The sprite's own alpha is multiplied by that of the panel above it: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(sprite->finalAlpha(), 0.25f);
    // The template gives two numbers for the centre; the third component becomes 0.
    EXPECT_EQ(hud->Find("button")->GetComponent<BoxCollider>()->center, Vector3(20, 10, 0));
    // A value of 3 is clamped to 1 and not refused, so it adds nothing to the errors counted
    // below.
    EXPECT_FLOAT_EQ(hud->Find("button")->GetComponent<UiProgressBar>()->value(), 1.0f);
    const auto* camera = hud->Find("camera")->GetComponent<EventCamera>();
    EXPECT_FLOAT_EQ(camera->farClipPlane, 50);
    EXPECT_EQ(camera->cullingMask, 2048);
    EXPECT_FLOAT_EQ(camera->dragThreshold, 25);
    // Out-of-range values are refused with the template's error and leave the defaults.
    EXPECT_EQ(hud->Find("bad")->GetComponent<UiLabel>()->fontSize(), UiLabel::kDefaultFontSize);
    EXPECT_EQ(hud->Find("bad")->GetComponent<UiLabel>()->pivot(), UiPivot::Center);
    EXPECT_FALSE(hud->Find("bad")->GetComponent<UiPanel>()->clips());
    // One line for each refused field: font size 0, pivot 9 and clipping 2. The quote after "bad"
    // is left open so that the match does not depend on what follows the object's name.
    EXPECT_EQ(Logged(LogType::Error, "Template 'hud' at 'bad"), 3);
}

}  // namespace
