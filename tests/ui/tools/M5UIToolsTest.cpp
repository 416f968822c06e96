// Showing objects (waking up children that are all inactive), destroying in and out of
// play, the component search upward, and whole files below the persistent data path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "engine/UiSprite.h"
#include "ui/tools/M5UIFixture.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/tools/M5UITools.h"

namespace {

namespace fs = std::filesystem;
using engine::Ref;
using engine::SceneObject;

// Runs M5UITools on small scene trees and on files in the fixture's scratch directory. The scene
// tests switch objects on and off, or destroy them and watch weak references to see in which frame
// they go, so the calls to RunFrame and the play mode matter. The file tests go through Save and
// Load with names relative to the data path, and look at the disk directly to confirm the outcome.
// Nearly all of them also check the log, which stays empty for accepted input and gains an error
// when a save fails.
class M5UIToolsTest : public m5uitest::M5UIFixture {
protected:
    // Opens in binary mode so that the bytes arrive unconverted, and does not use Load, so a check
    // of Save does not lean on it. A file that cannot be opened reads as an empty string.
    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(M5UIToolsTest, ShowingAPanelWakesChainsOfInactiveChildren) {
    // panel (inactive) / a (inactive) / a1 (inactive), a2 (inactive)
    //                  / b (inactive) / b1 (active)
    SceneObject* panel = Make("panel", nullptr, false);
    SceneObject* a = Make("a", panel, false);
    SceneObject* a1 = Make("a1", a, false);
    SceneObject* a2 = Make("a2", a, false);
    SceneObject* b = Make("b", panel, false);
    SceneObject* b1 = Make("b1", b);
    // Both children of panel are inactive, so both are switched on, and the same rule is applied
    // below them: a1 and a2 are both inactive and wake up, while b1 was active already.
    M5UITools::SetActive(panel, true);
    // The hierarchy state is true only if the object and all its ancestors are active, so one link
    // left off would fail the objects below it.
    for (SceneObject* o : {panel, a, a1, a2, b, b1}) EXPECT_TRUE(o->activeInHierarchy()) << o->name();

    // One child already active: only the panel itself changes.
    SceneObject* other = Make("other", nullptr, false);
    SceneObject* on = Make("on", other);
    SceneObject* off = Make("off", other, false);
    SceneObject* offChild = Make("offChild", off, false);
    M5UITools::SetActive(other, true);
    EXPECT_TRUE(other->activeSelf());
    EXPECT_TRUE(on->activeSelf());
    // With "on" active, "off" counts as hidden on purpose and is left alone, so its child is not
    // reached either.
    EXPECT_FALSE(off->activeSelf());
    EXPECT_FALSE(offChild->activeSelf());

    // Without compatibility mode, and hiding, only the object itself changes.
    M5UITools::SetActive(panel, false);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(a->activeSelf());
    a->SetActive(false);
    M5UITools::SetActive(panel, true, false);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(a->activeSelf());
    M5UITools::SetActiveSelf(a, true);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(a1->activeSelf()) << "left as it was";

    // Null is accepted and leaves no line in the log.
    M5UITools::SetActive(nullptr, true);
    M5UITools::SetActiveSelf(nullptr, true);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(M5UIToolsTest, GetActiveIsTheHierarchyState) {
    SceneObject* parent = Make("parent", nullptr, false);
    SceneObject* child = Make("child", parent);
    EXPECT_FALSE(M5UITools::GetActive(nullptr));
    // The child's own flag is on, but its parent is inactive, and that decides.
    EXPECT_FALSE(M5UITools::GetActive(child));
    parent->SetActive(true);
    EXPECT_TRUE(M5UITools::GetActive(child));
}

TEST_F(M5UIToolsTest, WhilePlayingASceneObjectIsDetachedAtOnceAndGoesAtTheEndOfTheFrame) {
    SceneObject* root = Make("root");
    SceneObject* item = Make("item", root);
    SceneObject* inner = Make("inner", item);
    // The references turn false once their objects are destroyed, which lets the test ask about an
    // object that may be gone.
    Ref<SceneObject> itemRef(item), innerRef(inner);
    // By its transform: the whole scene object goes.
    M5UITools::DestroySceneObject(&item->transform());
    // The item leaves its parent at once, so a child count taken in the same frame is already
    // right although the object still exists.
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(item->parent(), nullptr);
    EXPECT_TRUE(itemRef);
    runtime->RunFrame();
    EXPECT_FALSE(itemRef);
    // The inner object was not named in the call; it goes with its parent.
    EXPECT_FALSE(innerRef);

    // A component goes at the end of the frame; its object stays where it is.
    SceneObject* holder = Make("holder", root);
    Ref<engine::UiLabel> label(holder->AddComponent<engine::UiLabel>());
    M5UITools::DestroySceneObject(label.Get());
    EXPECT_TRUE(label);
    runtime->RunFrame();
    EXPECT_FALSE(label);
    EXPECT_EQ(holder->parent(), root);

    // The UI root's destroy is the same rule.
    SceneObject* frame = Make("frame", root);
    Ref<SceneObject> frameRef(frame);
    M5UI2DParent::DestroySceneObject(frame);
    EXPECT_EQ(frame->parent(), nullptr);
    runtime->RunFrame();
    EXPECT_FALSE(frameRef);
}

TEST_F(M5UIToolsTest, OutOfPlayObjectsGoAtOnceAndNullOrPendingOnesAreLeft) {
    SceneObject* root = Make("root");
    SceneObject* pending = Make("pending", root);
    // Destroy only marks the object and leaves it under root until the frame ends. If the next
    // call acted on it again, it would be detached and its parent would be null.
    engine::Object::Destroy(pending);
    M5UITools::DestroySceneObject(pending);
    EXPECT_EQ(pending->parent(), root) << "already being destroyed: not touched again";
    // The casts give null a type, once as an object and once as a transform.
    M5UITools::DestroySceneObject(static_cast<engine::Object*>(nullptr));
    M5UITools::DestroySceneObject(static_cast<engine::Transform*>(nullptr));

    // Out of play there is no end of frame to wait for, so the checks below follow without a
    // RunFrame.
    engine::Application::SetIsPlaying(false);
    SceneObject* item = Make("item", root);
    Ref<SceneObject> itemRef(item);
    M5UITools::DestroySceneObject(item);
    EXPECT_FALSE(itemRef);
    Ref<engine::UiSprite> sprite(root->AddComponent<engine::UiSprite>());
    M5UITools::DestroySceneObject(sprite.Get());
    EXPECT_FALSE(sprite);
    // Play mode is switched back on before TearDown destroys the runtime.
    engine::Application::SetIsPlaying(true);
}

TEST_F(M5UIToolsTest, FindInParentsLooksUpToTheRoot) {
    SceneObject* top = Make("top");
    auto* label = top->AddComponent<engine::UiLabel>();
    SceneObject* middle = Make("middle", top, false);
    SceneObject* leaf = Make("leaf", middle);
    auto* sprite = middle->AddComponent<engine::UiSprite>();
    EXPECT_EQ(M5UITools::FindInParents<engine::UiLabel>(leaf), label);
    EXPECT_EQ(M5UITools::FindInParents<engine::UiSprite>(leaf), sprite) << "inactive objects count";
    // The search begins with the object itself, not with its parent.
    EXPECT_EQ(M5UITools::FindInParents<engine::UiLabel>(top), label);
    EXPECT_EQ(M5UITools::FindInParents<engine::UiSprite>(top), nullptr);
    EXPECT_EQ(M5UITools::FindInParents<engine::UiLabel>(nullptr), nullptr);
}

TEST_F(M5UIToolsTest, SaveWritesDeletesAndLoadsWholeFiles) {
    EXPECT_TRUE(M5UITools::fileAccess());
    // The length is given because the text has a zero byte in the middle; without it only "a"
    // would be saved.
    EXPECT_TRUE(M5UITools::Save("state.bin", std::string_view("a\0b", 3)));
    EXPECT_EQ(ReadFile(mTemp / "state.bin"), std::string("a\0b", 3));
    EXPECT_EQ(M5UITools::Load("state.bin"), std::string("a\0b", 3));

    // Save does not make directories, so this one has to exist first.
    fs::create_directories(mTemp / "sub");
    // An empty view writes a file of zero bytes, while nullopt deletes the file. Load keeps the
    // same distinction: an empty string for an empty file, nullopt for none.
    EXPECT_TRUE(M5UITools::Save("sub/empty.bin", std::string_view()));
    ASSERT_TRUE(fs::exists(mTemp / "sub/empty.bin"));
    EXPECT_EQ(fs::file_size(mTemp / "sub/empty.bin"), 0u);
    EXPECT_EQ(M5UITools::Load("sub/empty.bin"), std::string());

    // Null bytes delete; a file that is not there is no failure.
    EXPECT_TRUE(M5UITools::Save("state.bin", std::nullopt));
    EXPECT_FALSE(fs::exists(mTemp / "state.bin"));
    EXPECT_TRUE(M5UITools::Save("state.bin", std::nullopt));
    EXPECT_EQ(M5UITools::Load("state.bin"), std::nullopt);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(M5UIToolsTest, AMissingDirectoryIsNotMadeAndFails) {
    EXPECT_FALSE(M5UITools::Save("missing/state.bin", std::string_view("x")));
    EXPECT_FALSE(fs::exists(mTemp / "missing"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("its directory does not exist"), std::string::npos);
    EXPECT_EQ(M5UITools::Load("missing/state.bin"), std::nullopt);
}

TEST_F(M5UIToolsTest, NamesOutsideTheDataPathAreRefused) {
    fs::create_directories(mTemp / "in");
    std::ofstream(mTemp / "in" / "keep.bin") << "keep";
    // The target is a sibling of the scratch directory and takes its name from it, so the final
    // check looks at a path that belongs to this run.
    const fs::path outside = mTemp.path().parent_path() / ("escape-" + mTemp.path().filename().string());
    // The names are a step up, a step in followed by two up, an absolute path, an empty name and
    // one with a zero byte inside. The last has 13 characters: 11 for in/keep.bin, the zero and
    // the x.
    const std::string names[] = {"../" + outside.filename().string(), "in/../../" + outside.filename().string(),
                                 outside.string(), "", std::string("in/keep.bin\0x", 13)};
    for (const std::string& name : names) {
        log.Clear();
        EXPECT_FALSE(M5UITools::Save(name, std::string_view("y"))) << name;
        EXPECT_FALSE(M5UITools::Save(name, std::nullopt)) << name;
        EXPECT_EQ(M5UITools::Load(name), std::nullopt) << name;
        // Each of the three calls logs its own refusal; the log is cleared for each name so that
        // the count starts from zero.
        EXPECT_EQ(log.Errors().size(), 3u) << name;
    }
    // The log now holds only the lines for the last name, which the message shows cut off at its
    // zero byte.
    EXPECT_TRUE(log.Contains("refused the file name \"in/keep.bin\""));
    // Cut at the zero byte, the last name would mean this existing file, so its content shows that
    // it was neither overwritten nor deleted.
    EXPECT_EQ(ReadFile(mTemp / "in" / "keep.bin"), "keep");
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(M5UIToolsTest, AFailedSaveLeavesTheOldFileWhole) {
    ASSERT_TRUE(M5UITools::Save("save.db", std::string_view("old")));
    // Save writes a temp file first and then renames it over the old one. The hook returns false
    // to stop it between the two steps.
    engine::Files::SetBeforeRenameHook([] { return false; });
    EXPECT_FALSE(M5UITools::Save("save.db", std::string_view("new content")));
    // An empty hook restores normal saving; the hook is set for the whole process and would make
    // later saves fail.
    engine::Files::SetBeforeRenameHook({});
    EXPECT_EQ(ReadFile(mTemp / "save.db"), "old");
    int files = 0;
    // Each entry adds 1 if it is a regular file and 0 if not, so a leftover temp file would make
    // the count 2.
    for (const auto& entry : fs::directory_iterator(mTemp.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "no temp file left behind";
    EXPECT_FALSE(log.Errors().empty());
}

}  // namespace
