// The audio manager's choices without frames: the weighted random sound and the limiter of
// overlapping sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "AudioFixture.h"
#include "engine/Random.h"

namespace assettest {
namespace {

using Mgr = AudioSourceMgr;
using Mutex = AudioSourceMgr::MutexSound;

// Each row holds pairs of weight and sound id. The draw is cut to a whole number, and the first
// pair whose running sum is at least that number wins.
TEST(AudioPickTest, AWeightedDrawTruncatesAndTakesTheFirstPairWhoseSumReachesIt) {
    const std::vector<std::int32_t> pairs{30, 11, 70, 22};
    struct Case {
        float draw;
        std::int32_t id;
    };
    // The running sums are 30 and 100. A draw of 30.99 becomes 30 and still belongs to the first
    // pair, while 31 is above 30 and falls to the second. The comparison includes equality, so a
    // draw of exactly 100 still finds a sound.
    for (const Case& c : {Case{0.0f, 11}, Case{30.0f, 11}, Case{30.99f, 11}, Case{31.0f, 22}, Case{100.0f, 22}})
        EXPECT_EQ(Mgr::PickRandomSound(pairs, c.draw), c.id) << c.draw;
    // The sums here are 30 and 50, so 51 passes both and the result is 0, the same as for an empty
    // row.
    EXPECT_EQ(Mgr::PickRandomSound(std::vector<std::int32_t>{30, 11, 20, 22}, 51.0f), 0);  // weights short of 100
    EXPECT_EQ(Mgr::PickRandomSound({}, 0.0f), 0);
}

class RandomSoundTest : public AudioFixture {};

TEST_F(RandomSoundTest, RandomSoundDrawsFromTheGlobalGeneratorAndRejectsOddRows) {
    StartAudio();
    mRandom = {{1, {30, 11, 70, 22}}, {2, {30, 11, 70}}};
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        engine::Random::InitState(seed);
        const float draw = engine::Random::Range(0.0f, 100.0f);
        // Seeding again replays the number just drawn. The test therefore holds only while
        // RandomSound takes its draw from the same range and makes it the first one after the
        // seed.
        engine::Random::InitState(seed);
        EXPECT_EQ(mgr().RandomSound(1), static_cast<std::int32_t>(draw) <= 30 ? 11 : 22) << seed;
    }
    testsupport::LogCapture log;
    // Row 2 has three numbers, so its last weight has no id. The whole row is refused with an
    // error, even though its first pair is complete.
    EXPECT_EQ(mgr().RandomSound(2), 0);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"随机声音表的数据数量为奇数，ID：2"});
    EXPECT_EQ(mgr().RandomSound(3), 0);  // no such row
}

TEST(AudioPickTest, MutexCheckFindsASlotOrRefusesTheSound) {
    // Base life 1000 ms, same-sound life 200 ms, two sounds of other ids, one of them
    // marked isSelf: three slots.
    using N = Mutex::Node;
    // A node with excelId 0 is a free slot.
    const N free{};
    struct Case {
        const char* what;
        std::vector<N> slots;
        std::int32_t excelId;
        std::int32_t tick;
        bool isSelf;
        std::int32_t expected;
    };
    // Counting on from max() - 100, it takes 101 ms to reach min() and 199 more to reach the tick
    // asked about. The age is 300 ms, past the 200 ms life, so the slot is taken again.
    const std::int32_t wrapped = std::numeric_limits<std::int32_t>::max() - 100;  // 300 ms before min() + 199
    const std::vector<Case> cases{
        {"all free: the last free slot", {free, free, free}, 5, 0, false, 2},
        {"same id, young", {N{5, 1, 0, false}, free, free}, 5, 100, false, -1},
        {"same id, older than its life", {free, N{5, 1, 0, false}, free}, 5, 201, false, 1},
        {"same id, young, not self but asked as self", {N{5, 1, 0, false}, free, free}, 5, 100, true, 0},
        {"same id, young, both self", {N{5, 1, 0, true}, free, free}, 5, 100, true, -1},
        {"same id past the base life counts as free", {N{5, 1, 0, false}, N{6, 2, 900, false}, free}, 5, 1001, false, 2},
        {"an expired slot is reused", {N{7, 1, 0, false}, N{8, 2, 900, false}, N{9, 3, 900, false}}, 5, 1001, true, 0},
        {"the base limit is reached", {N{7, 1, 0, false}, N{8, 2, 0, false}, free}, 5, 10, false, -1},
        {"the self limit is reached", {N{7, 1, 0, true}, free, free}, 5, 10, true, -1},
        {"others are not self", {N{7, 1, 0, false}, free, free}, 5, 10, true, 2},
        {"under the limit, but no free slot", {N{7, 1, 0, false}, N{8, 2, 0, false}, N{9, 3, 0, false}}, 5, 10, true, -1},
        {"ages wrap with the tick", {N{5, 1, wrapped, false}, free, free}, 5, std::numeric_limits<std::int32_t>::min() + 199, false, 0},
    };
    for (const Case& c : cases) {
        // The two limits, 2 for ordinary sounds and 1 for self sounds, add up to the three slots.
        Mutex mutex(1000, 200, 2, 1);
        ASSERT_EQ(mutex.nodes.size(), 3u);
        mutex.nodes = c.slots;
        EXPECT_EQ(mutex.Check(c.excelId, c.tick, c.isSelf), c.expected) << c.what;
    }

    Mutex mutex(1000, 200, 2, 1);
    mutex.nodes = {N{7, 1, 0, false}, N{8, 2, 900, false}, free};
    // Check also writes. At tick 1001 slot 0 is 1001 ms old, past the base life of 1000, and is
    // freed, while slot 1 is only 101 ms old and stays.
    mutex.Check(5, 1001, false);
    EXPECT_EQ(mutex.nodes[0].excelId, 0);  // freed on the way
    EXPECT_EQ(mutex.nodes[1].excelId, 8);
}

TEST(AudioPickTest, MutexSlotsAreFilledInRangeAndFreedByHandle) {
    Mutex mutex(1000, 200, 1, 1);
    mutex.ResetCache(1, 5, 42, 100, true);
    // An index outside the slots is ignored, so the -1 that Check returns for a refused sound does
    // no harm here.
    mutex.ResetCache(2, 6, 43, 100, false);  // out of range: nothing
    mutex.ResetCache(-1, 6, 43, 100, false);
    EXPECT_EQ(mutex.nodes[0].excelId, 0);
    EXPECT_EQ(mutex.nodes[1].excelId, 5);
    EXPECT_EQ(mutex.nodes[1].instId, 42);
    EXPECT_TRUE(mutex.nodes[1].isSelf);
    EXPECT_EQ(mutex.Check(5, 150, true), -1);
    mutex.Stop(42);
    EXPECT_EQ(mutex.nodes[1].excelId, 0);
    // The sound was refused at the same tick just before. Stop found its slot by the instance
    // handle 42, and with both slots free the last one is chosen.
    EXPECT_EQ(mutex.Check(5, 150, true), 1);
    // A negative sum of limits gives no slots at all.
    EXPECT_TRUE(Mutex(1000, 200, 0, -3).nodes.empty());
}

}  // namespace
}  // namespace assettest
