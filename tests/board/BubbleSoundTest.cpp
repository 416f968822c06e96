/*
 * Checks which sound ids the bubble code asks for, by installing a player callback that records
 * them instead of playing anything. The fixture installs the recorder before each test and removes
 * it afterwards. Tests trigger sounds, then take the recorded list, which also empties it for the
 * next step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "board/BubbleSound.h"
#include "engine/Random.h"

namespace {

// Records every sound played and removes the player again after the test.
class BubbleSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        BubbleSound::SetPlayer([this](std::int32_t id) { mPlayed.push_back(id); });
    }
    // The callback holds a pointer to this fixture, so it must be gone before the fixture is.
    void TearDown() override { BubbleSound::SetPlayer({}); }

    // The exchange hands over the list and leaves an empty one, so each check sees only the sounds
    // since the last one.
    std::vector<std::int32_t> TakePlayed() { return std::exchange(mPlayed, {}); }

    std::vector<std::int32_t> mPlayed;
};

TEST_F(BubbleSoundTest, IndexedPoolsPlayTheirEntryAndClampOutsideIndexes) {
    struct Case {
        std::int32_t index;
        std::int32_t clear;  // PlayClearBubbles
        std::int32_t bonus;  // BonusMatching
    };
    // The clear list runs from 609 to 614 and the bonus list from 603 to 607, so index 5 is the
    // last of the first but already clamped in the second. Negative indexes give the first entry.
    const Case cases[] = {
        {0, 609, 603}, {3, 612, 606}, {4, 613, 607}, {5, 614, 607}, {6, 614, 607},
        {7, 614, 607}, {-1, 609, 603}, {2147483647, 614, 607}, {-2147483647 - 1, 609, 603},
    };
    for (const Case& k : cases) {
        BubbleSound::PlayClearBubbles(k.index);
        BubbleSound::BonusMatching(k.index);
        EXPECT_EQ(TakePlayed(), (std::vector<std::int32_t>{k.clear, k.bonus})) << k.index;
    }
}

TEST_F(BubbleSoundTest, RandomPoolsDrawOnlyTheirFirstEntries) {
    engine::Random::InitState(12345);
    std::set<std::int32_t> items, parkings;
    // With 400 draws, missing one of at most four ids is practically impossible, and the fixed
    // seed keeps the outcome repeatable.
    for (int i = 0; i < 400; ++i) {
        BubbleSound::HitBalloonItem();
        BubbleSound::RandomParking();
        const auto played = TakePlayed();
        // Stops the test before the two reads below if a call played nothing or more than one
        // sound.
        ASSERT_EQ(played.size(), 2u);
        items.insert(played[0]);
        parkings.insert(played[1]);
    }
    EXPECT_EQ(items, (std::set<std::int32_t>{630, 631}));
    EXPECT_EQ(parkings, (std::set<std::int32_t>{622, 623, 624, 625}));

    // The draws come from the global generator: the same seed plays the same sounds.
    auto run = [this] {
        engine::Random::InitState(77);
        for (int i = 0; i < 20; ++i) BubbleSound::RandomParking();
        return TakePlayed();
    };
    EXPECT_EQ(run(), run());
}

TEST_F(BubbleSoundTest, WithoutAPlayerSoundsAreDropped) {
    BubbleSound::SetPlayer({});
    BubbleSound::Play(BubbleSound::BUBBLE_POP);
    BubbleSound::RandomParking();
    EXPECT_TRUE(mPlayed.empty());
    BubbleSound::SetPlayer([this](std::int32_t id) { mPlayed.push_back(id); });
    // Only the new sound arrives: those requested without a player were dropped, not queued.
    BubbleSound::Play(BubbleSound::SPIKE_POP);
    EXPECT_EQ(TakePlayed(), std::vector<std::int32_t>{691});
}

}  // namespace
