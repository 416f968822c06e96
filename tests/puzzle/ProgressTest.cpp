// The star bar: marker placement, the bar value, the stars reported at every change, the
// star animation's first-time rule and its timing.
#include <gtest/gtest.h>

#include "puzzle/DropFixture.h"

namespace puzzle_test {
namespace {

// Feeds scores to a star bar and checks what it shows, reports and plays. Score puts the value
// into mRecord and hands it to SetProgress, which moves the bar, writes the reached star count
// back into the record, raises the star events and starts the star animations. mRecord lives
// through the whole test, as do the collected events and sounds, so a test clears mEvents where it
// wants only the later ones. The animations need the clock to run, which Seconds does.
class ProgressTest : public DropFixture {
protected:
    float Bar(BubbleProgress* p) const { return p->kPROGRESS->value(); }
    void Score(BubbleProgress* p, std::int32_t score) {
        mRecord.score = score;
        p->SetProgress(mRecord);
    }
    engine::Vector3 Marker(BubbleProgress* p, int i) const {
        return p->kGAINSTAR->Find("STAR-" + std::to_string(i))->transform().localPosition();
    }
    ComboPopScore mRecord;
};

TEST_F(ProgressTest, MarkersSitOnTheRimByTheirShareOfTheLastThreshold) {
    // The angle grows from 72 by 201.6 times the share: 72 + 201.6 / 3 = 139.2. The full share
    // would give 273.6 but stops at 270.
    EXPECT_NEAR(BubbleProgress::MarkerAngle(1000, 3000), 139.2f, 1e-3f);
    EXPECT_NEAR(BubbleProgress::MarkerAngle(2000, 3000), 206.4f, 1e-3f);
    EXPECT_NEAR(BubbleProgress::MarkerAngle(3000, 3000), 270.0f, 1e-3f);
    EXPECT_NEAR(BubbleProgress::MarkerAngle(0, 3000), 72.0f, 1e-3f);
    BubbleProgress* p = AddProgress({1000, 2000, 3000});
    // On a rim of radius 60, x is -ceil(60 sin a) and y is ceil(60 cos a). For 139.2 degrees these
    // are -ceil(39.2) = -40 and ceil(-45.4) = -45.
    EXPECT_EQ(Marker(p, 1).x, -40);
    EXPECT_EQ(Marker(p, 1).y, -45);
    EXPECT_EQ(Marker(p, 2).x, 26);
    EXPECT_EQ(Marker(p, 2).y, -53);
    EXPECT_EQ(Marker(p, 3).x, 60);
    // 60 cos 270 deg is a hair off zero in floats, and its ceiling is what the rim takes.
    EXPECT_GE(Marker(p, 3).y, 0);
    EXPECT_LE(Marker(p, 3).y, 1);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(p->kStarBoard->Find("STAR-" + std::to_string(i))->activeSelf());
}

TEST_F(ProgressTest, TheBarAndTheFirstStar) {
    BubbleProgress* p = AddProgress({1000, 2000, 3000});
    Score(p, 1500);
    // The bar runs from 0.2 at score 0 to 0.8 at the last threshold: 0.2 + 0.6 * 1500 / 3000 =
    // 0.5. Higher scores stay at 0.8.
    EXPECT_FLOAT_EQ(Bar(p), 0.5f);
    EXPECT_EQ(mRecord.star, 1);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ZANDOR_GAINSTAR 1"}));
    EXPECT_EQ(Count(685), 1);
    EXPECT_TRUE(p->kStarBoard->Find("STAR-1")->activeSelf());
    Score(p, 0);
    EXPECT_FLOAT_EQ(Bar(p), 0.2f);
    Score(p, 3000);
    EXPECT_FLOAT_EQ(Bar(p), 0.8f);
    Score(p, 9000);
    EXPECT_FLOAT_EQ(Bar(p), 0.8f);
}

TEST_F(ProgressTest, ReachedStarsAreReportedAtEveryChangeButAnimateOnce) {
    BubbleProgress* p = AddProgress({1000, 2000, 3000});
    Score(p, 2100);
    mEvents.clear();
    Score(p, 2200);
    Score(p, 2300);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ZANDOR_GAINSTAR 1", "ZANDOR_GAINSTAR 2", "ZANDOR_GAINSTAR 1",
                                                 "ZANDOR_GAINSTAR 2"}));
    // Only mEvents was cleared, so this count covers the test from its start: both sounds belong
    // to the first score of 2100.
    EXPECT_EQ(Count(685), 2) << "stars 1 and 2, once each";
    EXPECT_EQ(mRecord.star, 2);
}

TEST_F(ProgressTest, TheStarFliesBurstsAndItsEffectsGoBack) {
    BubbleProgress* p = AddProgress({1000, 2000, 3000});
    const std::size_t before = HandedOut();
    // 2000 reaches stars 1 and 2 in one change, so two animations run together and the effects
    // come in pairs.
    Score(p, 2000);
    engine::SceneObject* star = p->kStarBoard->Find("STAR-2");
    Seconds(0.55f);
    EXPECT_EQ(HandedOut(), before + 2) << "two trails";
    Seconds(0.7f);
    EXPECT_EQ(Count(616), 1);
    EXPECT_EQ(Count(617), 1);
    EXPECT_EQ(HandedOut(), before + 4) << "and two bursts";
    const engine::Vector3 at = star->transform().position();
    // Star and marker hang under different parents, so their world positions are compared.
    const engine::Vector3 marker = p->kGAINSTAR->Find("STAR-2")->transform().position();
    EXPECT_NEAR(at.x, marker.x, 1e-3f);
    EXPECT_NEAR(at.y, marker.y, 1e-3f);
    EXPECT_NEAR(star->transform().localScale().x, 0.38f, 1e-4f);
    // Now 3.25 s after the score: the bursts have had their 2 s, while the trails, out before 0.55
    // s, still have time left.
    Seconds(2.0f);
    EXPECT_EQ(HandedOut(), before + 2) << "the bursts go back after 2 s";
    Seconds(2.0f);
    EXPECT_EQ(HandedOut(), before) << "the trails after 4 s";
}

TEST_F(ProgressTest, FourThresholdsUseTheFirstThreeAndAZeroThresholdIsReachedAtOnce) {
    BubbleProgress* p = AddProgress({0, 100, 200, 300});
    EXPECT_EQ(p->mScores.size(), 3u);
    // A threshold counts as reached when the score equals it, so score 0 already earns the first
    // star.
    Score(p, 0);
    EXPECT_FLOAT_EQ(Bar(p), 0.2f);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ZANDOR_GAINSTAR 1"}));
    Score(p, 200);
    EXPECT_FLOAT_EQ(Bar(p), 0.8f) << "the third threshold is the full scale";
    EXPECT_EQ(mRecord.star, 3);

    // All thresholds 0: no division by zero, every star at once.
    BubbleProgress* zero = AddProgress({0});
    mEvents.clear();
    Score(zero, 0);
    EXPECT_FLOAT_EQ(Bar(zero), 0.2f);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"ZANDOR_GAINSTAR 1"}));
}

TEST_F(ProgressTest, ALevelWithoutThresholdsForgetsTheOldOnesAndKeepsTheBar) {
    BubbleProgress* p = AddProgress({10, 20, 30});
    Score(p, 15);
    const float bar = Bar(p);
    p->Init({});
    mEvents.clear();
    // With the old thresholds still in place, 100 would report three stars and move the bar from
    // 0.5 to 0.8.
    Score(p, 100);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_FLOAT_EQ(Bar(p), bar);
}

}  // namespace
}  // namespace puzzle_test
