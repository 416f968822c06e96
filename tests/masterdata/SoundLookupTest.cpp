// The sound tables as the audio manager sees them once master data has installed its
// lookups: rows by id, none for a missing row.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/AudioSourceMgr.h"
#include "masterdata/MBData.h"
#include "masterdata/MBSoundLookup.h"

namespace {

using namespace Plumo;

// Puts rows straight into the static views of the two sound tables, has MBSoundLookup::Install
// hand its lookups to AudioSourceMgr, and reads the rows back through soundTables. Views and
// lookups are global, so TearDown empties both views and sets empty lookups; otherwise they would
// reach later tests.
class SoundLookupTest : public ::testing::Test {
protected:
    void TearDown() override {
        mb_data_sound_list::GetView().Reset(0);
        mb_data_sound_random::GetView().Reset(0);
        AudioSourceMgr::SetSoundTables({});
    }
};

TEST_F(SoundLookupTest, TheAudioManagerReadsTheRowsOfBothTables) {
    auto sound = std::make_unique<mb_data_sound_list>();
    sound->id = 601;
    sound->path = "bubble_pop";
    // Reset comes before Add and is given the number of rows that follow, 1 here and 2 for the
    // other table.
    mb_data_sound_list::GetView().Reset(1);
    mb_data_sound_list::GetView().Add(std::move(sound));
    auto weighted = std::make_unique<mb_data_sound_random>();
    weighted->id = 7;
    weighted->sounds = std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{100, 601});
    auto empty = std::make_unique<mb_data_sound_random>();  // a row without a list
    empty->id = 8;
    mb_data_sound_random::GetView().Reset(2);
    mb_data_sound_random::GetView().Add(std::move(weighted));
    mb_data_sound_random::GetView().Add(std::move(empty));

    MBSoundLookup::Install();
    const AudioSourceMgr::SoundTables& tables = AudioSourceMgr::soundTables();
    ASSERT_NE(tables.soundPath(601), nullptr);
    EXPECT_EQ(*tables.soundPath(601), "bubble_pop");
    EXPECT_EQ(tables.soundPath(602), nullptr);
    const auto pairs = tables.randomSounds(7);
    ASSERT_TRUE(pairs.has_value());
    EXPECT_EQ(std::vector<std::int32_t>(pairs->begin(), pairs->end()), (std::vector<std::int32_t>{100, 601}));
    // A row without a list gives an empty list, a missing row gives nullopt, so a caller can tell
    // the two apart.
    ASSERT_TRUE(tables.randomSounds(8).has_value());
    EXPECT_TRUE(tables.randomSounds(8)->empty());
    EXPECT_FALSE(tables.randomSounds(9).has_value());
}

}  // namespace
