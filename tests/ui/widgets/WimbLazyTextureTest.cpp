// The lazy texture widget records its texture name: a new name marks it for loading, the
// same name does nothing, and a template sets it like any field.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/UiToolkit.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

// Drives a lazy texture widget by its setter and by a template, and reads back only the recorded
// name, the pending flag and the change count, so no image is needed; each test creates its own
// Runtime before any object.
TEST(WimbLazyTexture, ANewNameMarksTheTextureForLoading) {
    engine::Runtime runtime;
    auto* widget = engine::SceneObject::Create("pic")->AddComponent<WimbLazyTexture>();
    EXPECT_EQ(widget->fileUri(), "");
    EXPECT_FALSE(widget->loadPending());
    const auto changes = widget->changeCount();

    widget->SetFileUri("ui/star");
    EXPECT_EQ(widget->fileUri(), "ui/star");
    EXPECT_TRUE(widget->loadPending());
    EXPECT_EQ(widget->changeCount(), changes + 1);

    // With the flag cleared by hand, a second identical name would show up as pending again if the
    // setter did not compare.
    widget->ClearLoadPending();
    widget->SetFileUri("ui/star");
    EXPECT_FALSE(widget->loadPending()) << "the same name does nothing";
    EXPECT_EQ(widget->changeCount(), changes + 1);

    // Going from "ui/star" to the empty name is a change too, so it also marks loading.
    widget->SetFileUri("");
    EXPECT_TRUE(widget->loadPending());
}

TEST(WimbLazyTexture, ATemplateSetsTheName) {
    engine::Runtime runtime;
    engine::UiToolkit::Register();
    WimbLazyTexture::Register();
    engine::Template tpl(R"({"name": "pic", "components": [{"type": "WimbLazyTexture",
        "fields": {"fileUri": "ui/moon", "color": [1, 0, 0, 0.5]}}]})",
                         "pic");
    engine::SceneObject* copy = tpl.Instantiate(nullptr);
    ASSERT_NE(copy, nullptr);
    auto* widget = copy->GetComponent<WimbLazyTexture>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->fileUri(), "ui/moon");
    EXPECT_TRUE(widget->loadPending());
    // The fourth colour number, 0.5, comes back as the widget's alpha.
    EXPECT_EQ(widget->alpha(), 0.5f);
}

}  // namespace
