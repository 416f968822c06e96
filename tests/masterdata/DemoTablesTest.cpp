// The demo content's master data: its tables load from the package mb.jux3 without an
// error, the creatures have their rows, every sound row names a sound the demo holds, and
// the farm market rows give the farm's largest rate levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/PkgFunctions.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/AudioClip.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "farm/GameDefine.h"
#include "masterdata/MBData.h"
#include "masterdata/MBInfoMgr.h"
#include "masterdata/MBLoader.h"
#include "support/DemoContent.h"
#include "support/TestSupport.h"

namespace {

using namespace Plumo;

class DemoTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDemo.Open(mData.path());
        AssetBundleManager::Init();
        MBLoader::Reset();
    }
    void TearDown() override {
        // The loader, the game values and the tables are static state that outlives the fixture.
        // They are cleared here so that one test cannot pass on rows loaded by another.
        MBLoader::Reset();
        GameDefine::Reset();
        for (const MBInfo* info : MBInfoMgr::All()) info->mTable->Reset(0);
        mDemo.Close();
    }
    // Declared before mDemo and therefore destroyed after it, so the directory outlives the
    // content opened on its path.
    testsupport::TempDir mData{"mb-demo"};
    testsupport::DemoContent mDemo;
};

TEST_F(DemoTablesTest, TheDemoTablesLoadAndNameTheirSounds) {
    testsupport::LogCapture log;
    // The hook is set before Init and PostLoad, so it is in place whenever loading calls it; the
    // GameDefine values checked below depend on it.
    MBLoader::SetGameStartHook(&GameDefine::OnGameStart);
    MBLoader::Init();
    MBLoader::PostLoad();
    // The streamed message is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    for (std::int32_t id = 2000; id <= 2008; ++id) {
        const mb_data_monster_list* row = mb_data_monster_list::Find(id);
        // ASSERT rather than EXPECT, because the next lines dereference the row.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_GT(row->health, 0) << id;
        EXPECT_EQ(row->CastRound, 3) << id;
    }
    EXPECT_EQ(mb_data_monster_list::Find(2002)->JumpRound, 2);
    EXPECT_EQ(mb_data_monster_list::Find(2002)->CoverCount, 4);
    for (const std::int32_t id : {502, 503, 504, 506, 521, 522, 528, 529, 530, 550})
        EXPECT_NE(mb_data_define::Find(id), nullptr) << id;
    EXPECT_GT(GameDefine::attackSpin, 0);
    // Without this check an empty sound table would pass, since the loop below would run zero
    // times.
    ASSERT_GT(mb_data_sound_list::Count(), 0);
    for (std::int32_t i = 0; i < mb_data_sound_list::Count(); ++i) {
        const std::string path = "Sounds/" + mb_data_sound_list::Get(i)->path;
        EXPECT_NE(engine::Resources::Load<engine::AudioClip>(path), nullptr) << path;
    }
}

TEST_F(DemoTablesTest, TheFarmMarketGivesRateLevelsFiveAndThree) {
    testsupport::LogCapture log;
    MBLoader::SetGameStartHook(&GameDefine::OnGameStart);
    MBLoader::Init();
    MBLoader::PostLoad();
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    // The expected levels equal the number of rows read below: five ids from 710001 and three from
    // 810001.
    EXPECT_EQ(GameDefine::FruitsMaxAdLevel, 5);
    EXPECT_EQ(GameDefine::JuicesMaxAdLevel, 3);
    EXPECT_FLOAT_EQ(GameDefine::BuffBoosterSpin, 2.5f);
    std::vector<std::int32_t> nums;
    for (const std::int32_t id : {710001, 710002, 710003, 710004, 710005, 810001, 810002, 810003}) {
        const mb_data_farm_market* row = mb_data_farm_market::Find(id);
        // A missing row is recorded as -1, so the final comparison shows which id is absent
        // instead of dereferencing null.
        nums.push_back(row ? row->num : -1);
    }
    EXPECT_EQ(nums, (std::vector<std::int32_t>{2, 1, 1, 1, 1, 2, 1, 1}));
}

}  // namespace
