// The creatures' monster-row read, the creature table and the base-only kind.
#include <gtest/gtest.h>

#include <memory>

#include "board/BubbleType.h"
#include "elements/BossAICreators.h"
#include "elements/YetiAIHandler.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/UiProgressBar.h"
#include "engine/UiSprite.h"
#include "fixtures/board/TestCreature.h"
#include "masterdata/MBData.h"
#include "support/TestSupport.h"

namespace {

using Plumo::mb_data_monster_list;

// Tests of how a creature takes its life and round counters from the monster table on Reset, which
// types the creature table accepts, and how the yeti finds its parts. The monster table is shared
// between tests, so a test that needs rows fills it through Rows before it calls Reset, and
// TearDown empties it again. Creatures are built by hand under a runtime that lives for one test.
class BossAICreatorsTest : public ::testing::Test {
protected:
    void TearDown() override { mb_data_monster_list::GetView().Reset(0); }

    // The monster table holding rows {id, health, cast, jump, cover}, in id order.
    static void Rows(std::initializer_list<std::array<std::int32_t, 5>> rows) {
        auto& view = mb_data_monster_list::GetView();
        // Reset gets the row count before the first Add, and each row is then moved into the view,
        // so the row pointer is empty after the call.
        view.Reset(static_cast<std::int32_t>(rows.size()));
        for (const auto& r : rows) {
            auto row = std::make_unique<mb_data_monster_list>();
            row->id = r[0];
            row->name = "ignored";
            row->health = r[1];
            row->CastRound = r[2];
            row->JumpRound = r[3];
            row->CoverCount = r[4];
            view.Add(std::move(row));
        }
    }
    TestCreature* Creature(std::int32_t type) {
        auto* creature = engine::SceneObject::Create("creature")->AddComponent<TestCreature>();
        // The type is set after AddComponent has returned, so the row's values can only arrive
        // with the explicit Reset in the test.
        creature->rowType = type;
        return creature;
    }

    // A member, so it exists before the test body creates objects and is still there during
    // TearDown.
    engine::Runtime mRuntime;
};

TEST_F(BossAICreatorsTest, TheRowSetsLifeAndCountersAndNoRowGivesTheDefaults) {
    Rows({{2001, 250, 2, 4, 6}, {2003, 0, 1, 0, 0}});
    struct Case {
        const char* name;
        std::int32_t type;
        float health;
        std::int32_t cast, castCount, jump, jumpCount, cover;
    };
    // Both counters start one below their round: cast 2 gives 1 and jump 4 gives 3. A jump round
    // of 0 gives -1, with no clamp at zero. A row whose health is 0 keeps that 0; the default of
    // 100 is for a missing row only.
    const Case cases[] = {
        {"a row", 2001, 250, 2, 1, 4, 3, 6},
        {"no row", 2002, 100, 3, 2, 5, 4, 0},
        {"a row without health", 2003, 0, 1, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        TestCreature* creature = Creature(c.type);
        // Set before Reset and read back afterwards: the same 2 is expected with and without a
        // row, so Reset must not replace it.
        creature->hitRound = 2;
        creature->Reset();
        EXPECT_FLOAT_EQ(creature->HEALTH, c.health) << c.name;
        EXPECT_EQ(creature->mLifeValue, static_cast<std::int32_t>(c.health)) << c.name;
        EXPECT_EQ(creature->FOG_ROUND, c.cast) << c.name;
        EXPECT_EQ(creature->mCastRoundCount, c.castCount) << c.name;
        EXPECT_EQ(creature->mJumpRound, c.jump) << c.name;
        EXPECT_EQ(creature->mJumpRoundCount, c.jumpCount) << c.name;
        EXPECT_EQ(creature->mCoverCount, c.cover) << c.name;
        EXPECT_EQ(creature->HitRound(), 2) << c.name;
    }
}

TEST_F(BossAICreatorsTest, AResetFromARowWithoutHealthShowsAnEmptyBar) {
    Rows({{2003, 0, 1, 0, 0}});
    TestCreature* creature = Creature(2003);
    auto* bar = engine::SceneObject::Create("LifeBar", &creature->sceneObject())->AddComponent<engine::UiProgressBar>();
    creature->mLifeBar = bar;
    // The bar starts full, so the 0 below has to come from Reset. Life divided by health would be
    // 0 / 0 here, and a NaN would fail the comparison.
    bar->SetValue(1);
    creature->Reset();
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    // An empty bar stays visible; Reset must not hide it.
    EXPECT_TRUE(bar->sceneObject().activeSelf());
}

TEST_F(BossAICreatorsTest, TheTableTakesOnlyCreatureTypesAndStartsEmpty) {
    EXPECT_TRUE(BossAICreators::Table().empty());
    // The loop takes the creature types as one unbroken range, BlackCat to Spider with both ends
    // included.
    for (std::int32_t type = BubbleType::BlackCat; type <= BubbleType::Spider; ++type)
        EXPECT_EQ(BossAICreators::Find(type), nullptr);
    testsupport::LogCapture log;
    // The refusal is reported in the log and leaves the table as it was, so the capture has to be
    // in place before the call.
    BossAICreators::Register(BubbleType::Yeti, [](engine::SceneObject*) -> EntityAIHandler* { return nullptr; });
    EXPECT_TRUE(log.Contains("type 2009 is no creature type"));
    EXPECT_TRUE(BossAICreators::Table().empty());
}

TEST_F(BossAICreatorsTest, TheYetiFindsItsBodyAndBar) {
    YetiAIHandler::Register();
    engine::SceneObject* root = engine::SceneObject::Create("yeti");
    engine::SceneObject* body = engine::SceneObject::Create("YETI", root);
    // An offset other than zero, so that mRelOffset below can be told from a default vector.
    body->transform().SetLocalPosition({0, 7, 0});
    auto* sprite = body->AddComponent<engine::UiSprite>();
    auto* bar = engine::SceneObject::Create("LifeBar", root)->AddComponent<engine::UiProgressBar>();
    // The body and the bar are in place before the component is added, since no later call gives
    // the handler a chance to look for them. Adding it by name relies on the Register call above.
    auto* yeti = static_cast<YetiAIHandler*>(root->AddComponent(YetiAIHandler::kTypeName));
    ASSERT_NE(yeti, nullptr);
    EXPECT_EQ(yeti->mSprite.Get(), sprite);
    // The body carries no animator, so this reference stays empty while the others are found.
    EXPECT_EQ(yeti->mAnimCtrl.Get(), nullptr);
    EXPECT_EQ(yeti->mLifeBar.Get(), bar);
    EXPECT_EQ(yeti->mRelOffset, (engine::Vector3{0, 7, 0}));
    EXPECT_EQ(yeti->mTrans, &yeti->transform());
}

}  // namespace
