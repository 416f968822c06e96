// The demo's creature templates: each spawns its kind with the parts the kind reads (body
// sprite and animator, life bar; the firefly's eye and glow).
#include <gtest/gtest.h>

#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "assets/AssetPoolSprite.h"
#include "assets/TemplateManager.h"
#include "elements/CatAIHandler.h"
#include "elements/CreatureKinds.h"
#include "elements/DogAIHandler.h"
#include "elements/FireflyAIHandler.h"
#include "elements/SparrowAIHandler.h"
#include "elements/SpiderAIHandler.h"
#include "elements/WormAIHandler.h"
#include "engine/AssetBundle.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "engine/UiSpriteAnimation.h"
#include "engine/UiToolkit.h"
#include "platform/Jux3BundleArchive.h"
#include "support/DemoContent.h"
#include "support/DemoPools.h"
#include "support/TestSupport.h"
#include "ui/widgets/WimbLazyTexture.h"
#include "ui/widgets/WimbWidgets.h"

namespace {

// Spawns each creature kind from the demo content's own templates and checks that the references
// its code reads are filled in. The set-up opens the content, registers the component types and
// opens the pools, and the test then calls each kind's Create with no parent. A log capture stays
// open over all the spawns, so an error logged by one of them fails the test even when its parts
// are found.
class CreatureTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDemo.Open(mData.path());
        jux::Jux3BundleArchive::Install();
        engine::UiToolkit::Register();
        engine::UiSpriteAnimation::Register();
        WimbWidgets::Register();
        CreatureKinds::Register();
        testsupport::OpenDemoPools();
    }
    // The reverse of the set-up: the pools close while the content they were opened over is still
    // open.
    void TearDown() override {
        testsupport::CloseDemoPools();
        mDemo.Close();
    }

    static void ExpectBodyAndBar(const EntityAIHandler* creature) {
        ASSERT_NE(creature, nullptr);
        EXPECT_TRUE(creature->mSprite);
        EXPECT_TRUE(creature->mAnimCtrl);
        EXPECT_TRUE(creature->mLifeBar);
    }

    // Declared before mDemo, so the directory is destroyed after the content that was opened on
    // its path.
    testsupport::TempDir mData{"creature-templates"};
    testsupport::DemoContent mDemo;
};

TEST_F(CreatureTemplatesTest, EveryKindSpawnsWithThePartsItReads) {
    testsupport::LogCapture log;
    ExpectBodyAndBar(CatAIHandler::Create(nullptr));
    ExpectBodyAndBar(DogAIHandler::Create(nullptr));
    ExpectBodyAndBar(SpiderAIHandler::Create(nullptr));
    ExpectBodyAndBar(SparrowAIHandler::Create(nullptr));
    ExpectBodyAndBar(WormAIHandler::Create(nullptr));
    FireflyAIHandler* firefly = FireflyAIHandler::Create(nullptr);
    ExpectBodyAndBar(firefly);
    // An ASSERT in the helper leaves only the helper, so the pointer is checked again here before
    // the test reads through it.
    ASSERT_NE(firefly, nullptr);
    EXPECT_TRUE(firefly->mEyeSprite);
    EXPECT_TRUE(firefly->mEyeCtrl);
    // The glow is layered over the body, so it must be the lazy texture the firefly looks up.
    ASSERT_TRUE(firefly->mGlowSpr);
    firefly->SetSpriteDepth(10);
    // With the body at depth 10 the glow lands two above it, at 12.
    EXPECT_EQ(firefly->mGlowSpr.Get()->depth(), 12);
    EXPECT_NE(DogAIHandler::CreateDrool(nullptr), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

}  // namespace
