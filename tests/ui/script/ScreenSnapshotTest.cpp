// Qvix.ScreenSnapshot of a 200x100 sprite frame on a 720x1280 screen: the files, the
// region, isolation and what is restored, and the paths it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/RenderTexture.h"
#include "engine/Template.h"
#include "support/ImageFileSupport.h"
#include "ui/script/QvixFixture.h"
#include "ui/script/ScreenSnapshot.h"

namespace qvixtest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each test shows this red 200x100 sprite, calls Qvix.ScreenSnapshot from a script and then checks
// the size the script got back and the file on disk, decoded again. Refusals come in two kinds: a
// missing object, camera or visible region gives no results, while a path that cannot be saved
// raises a script error. Several tests also check that no temporary render texture stays in use.
constexpr const char* kSprite = R"({"name": "snap",
    "components": [{"type": "UiPanel", "fields": {"depth": 1}},
                   {"type": "LuaCSFrame", "fields": {"m_addon": "panel"}}],
    "children": [{"name": "sprite", "components": [
        {"type": "UiSprite", "fields": {"width": 200, "height": 100, "color": [1, 0, 0, 1]}}]}]})";
// Blue, larger than the red sprite and on a panel of higher depth, so it hides the red one
// completely unless the snapshot isolates.
constexpr const char* kCover = R"({"name": "cover",
    "components": [{"type": "UiPanel", "fields": {"depth": 9}},
                   {"type": "LuaCSFrame", "fields": {"m_addon": "panel"}}],
    "children": [{"name": "sprite", "components": [
        {"type": "UiSprite", "fields": {"width": 400, "height": 400, "color": [0, 0, 1, 1]}}]}]})";

class Snapshot : public QvixFixture {
protected:
    void SetUp() override {
        QvixFixture::SetUp();
        MakeUiRoot();
        // Scripts get a pointer to this template through PushGlobal, so it lives in the fixture
        // and not in a local.
        mSnap.emplace(kSprite, "snap");
        PushGlobal("snaptpl", &*mSnap);
        ASSERT_EQ(Run("hud = Qvix.CreateFrame('Snap', snaptpl) hud.Component:Show()"), "");
    }

    // "w h" or the number of results when there are not two.
    std::string Take(const std::string& args) {
        // select('#') counts the results themselves, so a call that returns nothing gives "0" and
        // not an error about nil.
        return Eval("(function(...) if select('#', ...) ~= 2 then return select('#', ...) end "
                    "return select(1, ...) .. ' ' .. select(2, ...) end)(Qvix.ScreenSnapshot(" + args + "))");
    }
    std::string File(const std::string& relative) {
        // A missing file reads as empty text, so the decoder's check fails and not the read.
        return engine::Files::ReadAll(Data() / relative).value_or("");
    }

    std::optional<engine::Template> mSnap, mCover;
};

TEST_F(Snapshot, PngOfTheRegionWithAndWithoutAlpha) {
    EXPECT_EQ(Take("hud.sceneObject, 'snap/a.png'"), "200 100");
    auto png = testsupport::ReadPng(File("snap/a.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 200u);
    EXPECT_EQ(png->height, 100u);
    // PNG colour type 2 is RGB without alpha; 6, expected below, is RGB with alpha.
    EXPECT_EQ(png->colourType, 2);
    // The pixel value is red, green, blue, alpha from the high byte down, with full alpha also for
    // a file that stores none.
    EXPECT_EQ(testsupport::PngPixel(*png, 100, 50), 0xFF0000FFu);

    EXPECT_EQ(Take("hud.Component, 'snap/b.PNG', true"), "200 100") << "a component names its object";
    png = testsupport::ReadPng(File("snap/b.PNG"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->colourType, 6);
    // The corner is already red, so the region starts exactly at the sprite's edge.
    EXPECT_EQ(testsupport::PngPixel(*png, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Take("hud.sceneObject, 'snap/c.jpeg'"), "200 100");
    EXPECT_TRUE(testsupport::ReadPng(File("snap/c.jpeg"))) << "only \"jpg\" gives JPEG";
    EXPECT_EQ(engine::RenderTexture::temporariesInUse(), 0u);
}

TEST_F(Snapshot, JpegAtQualityHundred) {
    EXPECT_EQ(Take("hud.sceneObject, 'shot.JPG', true"), "200 100");
    const testsupport::JpegInfo jpeg = testsupport::ReadJpegMarkers(File("shot.JPG"));
    EXPECT_TRUE(jpeg.soi);
    EXPECT_EQ(jpeg.width, 200);
    EXPECT_EQ(jpeg.height, 100);
    // Without this the loop below would pass on a file with no tables.
    ASSERT_FALSE(jpeg.quantisation.empty());
    // A step of 1 in each entry is the finest quantisation, which is what quality 100 gives.
    for (int q : jpeg.quantisation) EXPECT_EQ(q, 1);
}

TEST_F(Snapshot, TheRegionIsClampedToTheScreen) {
    // Half off the left edge (the screen's left edge is x = -360 in root units).
    ASSERT_EQ(Run("hud.sceneObject:GO_Find('sprite'):GO_SetPosition(-360, 0, 0)"), "");
    // The 200 wide sprite centred on -360 reaches from -460 to -260; only the 100 from -360 on are
    // on the screen.
    EXPECT_EQ(Take("hud.sceneObject, 'half.png'"), "100 100");
    auto png = testsupport::ReadPng(File("half.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(testsupport::PngPixel(*png, 50, 50), 0xFF0000FFu);
    // Wholly off screen: nothing, and no file.
    ASSERT_EQ(Run("hud.sceneObject:GO_Find('sprite'):GO_SetPosition(-1000, 0, 0)"), "");
    EXPECT_EQ(Take("hud.sceneObject, 'off.png'"), "0");
    EXPECT_FALSE(std::filesystem::exists(Data() / "off.png"));
}

TEST_F(Snapshot, IsolateDrawsOnlyThePanelTreeAndRestoresOnFailureToo) {
    mCover.emplace(kCover, "cover");
    PushGlobal("covertpl", &*mCover);
    ASSERT_EQ(Run("cover = Qvix.CreateFrame('Cover', covertpl) cover.Component:Show()"), "");
    EXPECT_EQ(Take("hud.sceneObject, 'all.png'"), "200 100");
    EXPECT_EQ(testsupport::PngPixel(*testsupport::ReadPng(File("all.png")), 100, 50), 0x0000FFFFu)
        << "the other panel's widget lies on top";
    // The third argument asks for alpha, the fourth for isolation.
    EXPECT_EQ(Take("hud.sceneObject, 'alone.png', false, true"), "200 100");
    EXPECT_EQ(testsupport::PngPixel(*testsupport::ReadPng(File("alone.png")), 100, 50), 0xFF0000FFu);

    engine::SceneObject* frame = &M5UI2DParent::GetLuaCSFrame("Snap")->sceneObject();
    engine::SceneObject* sprite = frame->Find("sprite");
    // Two different layers, so that giving one common layer back to the whole tree would be
    // noticed.
    frame->SetLayer(4);
    sprite->SetLayer(6);
    // A mask that no default would produce, so the check after the call proves that this very
    // value came back.
    mCamera->cullingMask = (1 << 4) | (1 << 6) | 1;
    // A plain file in the place where a directory is needed makes the save fail.
    ASSERT_TRUE(engine::Files::WriteAllAtomic(Data() / "blocker", "x"));
    EXPECT_THAT(Run("Qvix.ScreenSnapshot(hud.sceneObject, 'blocker/x.png', false, true)"),
                HasSubstr("fail save file blocker/x.png : "));
    EXPECT_EQ(mCamera->cullingMask, (1 << 4) | (1 << 6) | 1);
    EXPECT_EQ(frame->layer(), 4);
    EXPECT_EQ(sprite->layer(), 6) << "each object gets its own layer back";
    EXPECT_EQ(mCamera->targetTexture, nullptr);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
    EXPECT_EQ(engine::RenderTexture::temporariesInUse(), 0u);
}

TEST_F(Snapshot, PathsOutsideTheDataDirectoryAreRefused) {
    const std::string outside = (Data().parent_path() / "outside.png").string();
    // The second path goes into a directory and then up two levels, so it ends beside the data
    // directory just like the first.
    for (const std::string& path : {std::string("../x.png"), std::string("a/../../x.png"), outside, std::string("")}) {
        // Lua's long brackets take the path as it is; in quotes a backslash would start an escape.
        EXPECT_THAT(Run("Qvix.ScreenSnapshot(hud.sceneObject, [[" + path + "]])"),
                    HasSubstr("fail save file " + path + " : "))
            << path;
    }
    EXPECT_FALSE(std::filesystem::exists(Data().parent_path() / "outside.png"));
    EXPECT_FALSE(std::filesystem::exists(Data().parent_path() / "x.png"));
    // An absolute path is accepted as long as it lies inside the data directory, and the missing
    // directory abs is made on the way.
    const std::string inside = (Data() / "abs" / "in.png").string();
    EXPECT_EQ(Take("hud.sceneObject, [[" + inside + "]]"), "200 100");
    EXPECT_TRUE(std::filesystem::exists(inside));
}

TEST_F(Snapshot, MissingObjectsAndCamerasGiveNothing) {
    EXPECT_EQ(Take("nil, 'a.png'"), "0");
    EXPECT_EQ(Take("hud.sceneObject, 'a.png', false, false, 5"), "0") << "a bad camera argument";
    EXPECT_EQ(Take("hud.sceneObject, 'n.png', false, false, nil"), "200 100") << "nil is no camera argument";
    EXPECT_EQ(Take("hud.sceneObject, 'e.png', false, false, Qvix.GetWimbParent():GO_Find('camera')"), "200 100")
        << "an object holding a UI camera";
    EXPECT_EQ(Take("hud.sceneObject, 'a.png', false, false, hud.sceneObject"), "0") << "no camera on it";
    // The camera is on a child of this object, and children are not searched.
    EXPECT_EQ(Take("hud.sceneObject, 'a.png', false, false, Qvix.GetWimbParent()"), "0");
    EXPECT_EQ(Take("hud.sceneObject:GO_Find('sprite'), 'b.png', false, true"), "200 100")
        << "the widget's panel is isolated";
    M5UI2DParent::WimbCamera = nullptr;
    EXPECT_EQ(Take("hud.sceneObject, 'c.png'"), "0");
    // The refused calls above share this name, so one check covers them.
    EXPECT_FALSE(std::filesystem::exists(Data() / "a.png"));
    EXPECT_FALSE(std::filesystem::exists(Data() / "c.png"));
    EXPECT_EQ(engine::RenderTexture::temporariesInUse(), 0u);
}

TEST(ScreenSnapshotPaths, JpegIsChosenByTheLastThreeCharacters) {
    EXPECT_TRUE(ScreenSnapshot::IsJpegPath("a.jpg"));
    EXPECT_TRUE(ScreenSnapshot::IsJpegPath("a.JpG"));
    // Only the last three characters count, so not even a dot is needed. By the same rule "a.jpeg"
    // ends in "peg" and is no JPEG path.
    EXPECT_TRUE(ScreenSnapshot::IsJpegPath("jpg"));
    EXPECT_FALSE(ScreenSnapshot::IsJpegPath("a.jpeg"));
    EXPECT_FALSE(ScreenSnapshot::IsJpegPath("a.png"));
}

}  // namespace
}  // namespace qvixtest
