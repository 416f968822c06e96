// Child lookups by name and path, among inactive children too, and the widget of a child
// in one call: null for a missing parent, child or widget.
#include <gtest/gtest.h>

#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "engine/UiSprite.h"
#include "ui/tools/M5UIFixture.h"
#include "ui/tools/M5UIPrefs.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

// Looks up children and their widgets in a small tree and compares the results with pointers kept
// while the tree was built. The fixture's board has a child, POP, that is inactive and holds GLOW,
// so one path covers both nesting and inactive objects. A name or path starts below the object
// passed in and is not searched for deeper down. The log is part of what is checked: a child that
// is not found is silent, while a null widget or a null transform is logged as an error.
class M5UIPrefsTest : public m5uitest::M5UIFixture {
protected:
    // board
    //   TEXT (label)   POP (inactive)  / GLOW (sprite)   eye (lazy texture)   plain
    void SetUp() override {
        // The base registers the widget types and makes the runtime, so it has to run before any
        // object is made.
        M5UIFixture::SetUp();
        board = Make("board");
        text = Make("TEXT", board)->AddComponent<engine::UiLabel>();
        engine::SceneObject* pop = Make("POP", board, false);
        glow = Make("GLOW", pop)->AddComponent<engine::UiSprite>();
        eye = Make("eye", board)->AddComponent<WimbLazyTexture>();
        plain = Make("plain", board);
        log.Clear();  // the label's own note on its missing font
    }

    engine::SceneObject* board = nullptr;
    engine::SceneObject* plain = nullptr;
    engine::UiLabel* text = nullptr;
    engine::UiSprite* glow = nullptr;
    WimbLazyTexture* eye = nullptr;
};

TEST_F(M5UIPrefsTest, ChildrenAreFoundByNameAndPathAmongInactiveOnes) {
    // A null scene object is accepted silently here, as the log check at the end of this test
    // shows; the lookups that take a transform log an error for null.
    EXPECT_EQ(M5UIPrefs::GO_FindCall_X(nullptr, "GLOW"), nullptr);
    EXPECT_EQ(M5UIPrefs::GO_FindCall_X(board, "GLOW"), nullptr) << "not a direct child";
    EXPECT_EQ(M5UIPrefs::GO_FindCall_X(board, "POP/GLOW"), &glow->sceneObject());
    EXPECT_EQ(M5UIPrefs::GO_FindCall_X(board, "POP/NONE"), nullptr);
    EXPECT_EQ(M5UIPrefs::GO_FindCall(&board->transform(), "TEXT"), &text->sceneObject());
    EXPECT_EQ(M5UIPrefs::FindCall(&board->transform(), "POP/GLOW"), &glow->transform());
    EXPECT_EQ(M5UIPrefs::FindCall(&board->transform(), "GLOW"), nullptr);
    // Adds one failure for each logged line, so a failing run shows every message and not just a
    // count.
    for (const auto& line : log.Lines()) ADD_FAILURE() << "missing parts are expected, not logged: " << line.text;
}

TEST_F(M5UIPrefsTest, WidgetsComeFromTheChildItselfOrNull) {
    EXPECT_EQ(M5UIPrefs::FindCallText(board, "TEXT"), text);
    EXPECT_EQ(M5UIPrefs::FindCallText(board, "plain"), nullptr) << "a child without a label";
    EXPECT_EQ(M5UIPrefs::FindCallText(board, "POP"), nullptr) << "the label is not looked for below";
    EXPECT_EQ(M5UIPrefs::FindCallText(nullptr, "TEXT"), nullptr);
    EXPECT_EQ(M5UIPrefs::FindCallSprite(board, "POP/GLOW"), glow);
    EXPECT_EQ(M5UIPrefs::FindCallSprite(board, "TEXT"), nullptr);
    EXPECT_EQ(M5UIPrefs::FindCallLazySprite(board, "eye"), eye);
    EXPECT_EQ(M5UIPrefs::FindCallLazySprite(board, "missing"), nullptr);
    // The child exists but holds another widget type, so null here means no such widget rather
    // than no such child.
    EXPECT_EQ(M5UIPrefs::FindCallLazySprite(board, "POP/GLOW"), nullptr) << "a sprite is no lazy texture";
}

TEST_F(M5UIPrefsTest, ALazyTextureFromATemplateIsFound) {
    // The type name in the template can be resolved because the base fixture registered
    // WimbLazyTexture.
    engine::Template tpl(R"({"name": "tree", "children": [{"name": "TREE", "children": [
        {"name": "eye", "active": false, "components": [{"type": "WimbLazyTexture",
            "fields": {"fileUri": "ui/eye", "depth": 4}}]}]}]})",
                         "tree");
    engine::SceneObject* tree = tpl.Instantiate(nullptr);
    ASSERT_NE(tree, nullptr);
    // The path leaves out the root's own name, "tree", and reaches "eye" although the template
    // makes it inactive.
    WimbLazyTexture* found = M5UIPrefs::FindCallLazySprite(tree, "TREE/eye");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->fileUri(), "ui/eye");
    EXPECT_EQ(found->depth(), 4);
}

TEST_F(M5UIPrefsTest, ObviousSwitchesTheWidgetsObjectAndLogsANullWidget) {
    M5UIPrefs::SetLabelObvious(text, false);
    EXPECT_FALSE(text->sceneObject().activeSelf());
    M5UIPrefs::SetLabelObvious(text, true);
    EXPECT_TRUE(text->sceneObject().activeSelf());
    M5UIPrefs::SetSpriteObvious(glow, true);
    // Only the object's own flag is checked; its parent POP is still inactive, so GLOW is not
    // active in the hierarchy.
    EXPECT_TRUE(glow->sceneObject().activeSelf());
    // This has to stand before the null calls below, which do write to the log.
    EXPECT_TRUE(log.Lines().empty());

    M5UIPrefs::SetLabelObvious(nullptr, true);
    M5UIPrefs::SetSpriteObvious(nullptr, false);
    EXPECT_EQ(M5UIPrefs::FindCall(nullptr, "TEXT"), nullptr);
    EXPECT_EQ(M5UIPrefs::GO_FindCall(nullptr, "TEXT"), nullptr);
    // One error for each of the four null calls above: two widgets and two transforms.
    EXPECT_EQ(log.Errors().size(), 4u);
    EXPECT_TRUE(log.Contains("M5UIPrefs.SetLabelObvious : no widget"));
}

}  // namespace
