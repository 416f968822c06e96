// The farm money counter under the UI canvas: one counter, its total and income labels from
// the farm save document (with the en_us "numunit.CM_PER_MIN"), its "DrawControl" panel and
// the icon position, and the skipped steps of a template without its parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/GameApp.h"
#include "assets/AssetIndexFixture.h"
#include "assets/TemplateManager.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "engine/UiPanel.h"
#include "engine/UiToolkit.h"
#include "farm/save/RiroriMoney.h"
#include "farm/save/RiroriSave.h"
#include "foundation/shell/GameAppHooks.h"
#include "masterdata/MBLocalization.h"
#include "ui/root/M5UI2DParent.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Checks the money counter from the numbers in the save document to the texts on its labels. Start
// mounts a template and a small text package, then makes the app root, the localization and a
// canvas, and CreateInstance puts the counter under that canvas. From then on the static calls
// reach it through mInstance and read RiroriSave. The refs in this template are paths from its
// root and the tests look up the same names, so renaming a child here affects both.
constexpr const char* kCounterTpl = R"({"components": [{"type": "RiroriMoney", "fields": {
    "m_MoneySecond": {"ref": "DrawControl/MoneySecond"}, "m_MoneyAll": {"ref": "DrawControl/MoneyAll"}}}],
  "children": [{"name": "DrawControl", "components": [{"type": "UiPanel"}], "children": [
    {"name": "MoneyAll", "position": [10, 20], "children": [
      {"name": "ICON", "position": [-5, 0]},
      {"name": "TEXT", "components": [{"type": "UiLabel"}]}]},
    {"name": "MoneySecond", "children": [{"name": "TEXT", "components": [{"type": "UiLabel"}]}]}]}]})";

// The counter, the canvas and the save document are held in statics that outlast a test, so they
// are cleared both before and after each one.
class RiroriMoneyTest : public assettest::AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        GameAppHooks::Reset();
        engine::UiToolkit::Register();
        RiroriMoney::Register();
        RiroriMoney::mInstance = nullptr;
        RiroriSave::ResetInstance();
    }
    void TearDown() override {
        MBLocalization::Free();
        // The root and the template manager exist only once Start has made them; the checks cover
        // a test that ends earlier.
        if (GameAppBase* root = GameApp::mInstance.Get()) engine::Object::DestroyImmediate(&root->sceneObject());
        GameAppHooks::Reset();
        M5UI2DParent::ParentCanvas = nullptr;
        RiroriMoney::mInstance = nullptr;
        RiroriSave::ResetInstance();
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        // The base class goes last, in reverse of SetUp, so the objects made on top of it are gone
        // by then.
        AssetIndexFixture::TearDown();
    }
    // The counter template, the en_us texts and a canvas.
    void Start(const std::string& counter = kCounterTpl) {
        // The template and the package are put in place before the Init calls that rely on them.
        Resource("addons/pembies/RiroriMoney.tpl", counter);
        // The config names the single language, and the text table has one line of key, tab and
        // text. {0} is where the amount goes: 24 becomes "24/min".
        Package(Content() / "l10n.jux3", {{"l10n-stable/l10n-config.txt", "en_us\n"},
                                          {"l10n-stable/en_us/text/numunit.txt", "CM_PER_MIN\t{0}/min\n"}});
        Jux3Idx("l10n.jux3\n");
        Manager::Init();
        TemplateManager::Init();
        SceneObject::Create("root")->AddComponent<GameApp>(GameChoose::Browse);
        MBLocalization::Init();
        mCanvas = SceneObject::Create("Canvas");
        M5UI2DParent::ParentCanvas = mCanvas;
    }
    // Finds the TEXT child of one of the two boxes without checking for null, so it suits only a
    // counter made from the full template.
    static engine::UiLabel* Label(RiroriMoney& money, const char* box) {
        return money.sceneObject().Find(std::string("DrawControl/") + box + "/TEXT")->GetComponent<engine::UiLabel>();
    }
    SceneObject* mCanvas = nullptr;
};

TEST_F(RiroriMoneyTest, OneCounterUnderTheCanvasShowsTheMoneyAndTheIncome) {
    Start();
    RiroriSave& save = RiroriSave::GetInstance();
    save.mDollars = 2500000;
    save.mDollarsPerSecond = 24;
    RiroriMoney::CreateInstance();
    // The second call must find the counter already there, so the canvas still has one child.
    RiroriMoney::CreateInstance();
    ASSERT_EQ(mCanvas->childCount(), 1);
    RiroriMoney* money = RiroriMoney::mInstance.Get();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(&money->sceneObject(), mCanvas->GetChild(0));
    EXPECT_EQ(money->sceneObject().name(), "RiroriMoney");
    // From a million on the text is shortened to two decimals, so 2500000 reads "2.50M"; 1234
    // below is written out with a thousands separator.
    EXPECT_EQ(Label(*money, "MoneyAll")->text(), "2.50M");
    EXPECT_EQ(Label(*money, "MoneySecond")->text(), "24/min");

    // Changing the document does not touch the labels by itself. UpdateMoneyAll and
    // UpdateMoneyInCome each refresh one of them.
    save.mDollars = 1234;
    save.mDollarsPerSecond = 1500000;
    RiroriMoney::UpdateMoneyAll();
    RiroriMoney::UpdateMoneyInCome();
    EXPECT_EQ(Label(*money, "MoneyAll")->text(), "1,234");
    EXPECT_EQ(Label(*money, "MoneySecond")->text(), "1.50M/min");

    engine::UiPanel* panel = money->sceneObject().Find("DrawControl")->GetComponent<engine::UiPanel>();
    RiroriMoney::ShowDrawControl(false);
    // Hiding disables the panel component; the counter object itself stays, so its labels and
    // position can still be used.
    EXPECT_FALSE(panel->enabled());
    RiroriMoney::ShowDrawControl(true);
    EXPECT_TRUE(panel->enabled());

    // The position of MoneyAll plus that of its ICON child: (10, 20) + (-5, 0) = (5, 20).
    EXPECT_EQ(RiroriMoney::GetMoneyPosition(), Vector3(5, 20, 0));
}

TEST_F(RiroriMoneyTest, MissingPartsAreSkippedAndTheMoneyPointFallsBack) {
    // Asked before Start, so there is no counter yet and the fixed point (0, 1, 0) comes back.
    EXPECT_EQ(RiroriMoney::GetMoneyPosition(), Vector3(0, 1, 0)) << "no counter";
    RiroriMoney::UpdateMoneyAll();  // no counter: nothing
    RiroriMoney::ShowDrawControl(false);

    // A counter without refs and children: CreateInstance still works, and the missing labels and
    // panel stay null.
    Start(R"({"components": [{"type": "RiroriMoney"}]})");
    RiroriMoney::CreateInstance();
    RiroriMoney* money = RiroriMoney::mInstance.Get();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->mMoneyAll.Get(), nullptr);
    EXPECT_EQ(money->mCanvasGroup.Get(), nullptr);
    // With no label and no panel to work on, these calls have to return without doing anything.
    RiroriMoney::UpdateMoneyAll();
    RiroriMoney::ShowDrawControl(false);
    EXPECT_EQ(RiroriMoney::GetMoneyPosition(), Vector3(0, 1, 0)) << "no icon";

    // Once the scene has destroyed the counter a new one is made.
    engine::Object::DestroyImmediate(&money->sceneObject());
    // Nobody cleared mInstance here: the reference itself reads as null once its object is
    // destroyed, and CreateInstance relies on that to make a new counter.
    EXPECT_EQ(RiroriMoney::mInstance.Get(), nullptr);
    RiroriMoney::CreateInstance();
    EXPECT_NE(RiroriMoney::mInstance.Get(), nullptr);
}

}  // namespace
