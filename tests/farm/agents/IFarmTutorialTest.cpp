// The farm agents' tutorial seam: the answers without a tutorial, a registered one while its
// owner lives, and the booster bar's buff query without a bar.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "farm/agents/IFarmTutorial.h"
#include "farm/boosters/BoosterControl.h"

namespace {

using Storyteller::EndCondition;

class Recorder : public IFarmTutorial {
public:
    std::int32_t bits = 0;
    std::vector<EndCondition> reports;
    std::vector<engine::Vector3> spots;
    std::int32_t StopProduce() const override { return bits; }
    void EndToNextDialogue(EndCondition endCondition) override { reports.push_back(endCondition); }
    void GotoSpotMaskTutorial(engine::Vector3 position) override { spots.push_back(position); }
};

TEST(IFarmTutorialTest, WithoutATutorialNothingIsHeldAndReportsAreDropped) {
    engine::Runtime runtime;
    // Registration is static state that does not belong to this test's runtime, so it is cleared
    // before the answers without a tutorial are checked.
    IFarmTutorial::Set(nullptr, nullptr);
    EXPECT_EQ(IFarmTutorial::Get(), nullptr);
    EXPECT_EQ(IFarmTutorial::StopProduceBits(), 0);
    EXPECT_FALSE(IFarmTutorial::IsCustrlStopProduce());
    EXPECT_FALSE(IFarmTutorial::IsCarStopProduce());
    // Neither this call nor the next has an expectation: they only have to return with nobody
    // there to receive them.
    IFarmTutorial::ReportEnd(EndCondition::CUSTRL_DRINKING);
    IFarmTutorial::SpotMask({1, 2, 0});
    EXPECT_FALSE(BoosterControl::GetIsBuffOpen(BoosterControl::kBuffDrink)) << "no booster bar";

    Recorder tutorial;
    IFarmTutorial::Set(&tutorial, nullptr);
    EXPECT_EQ(IFarmTutorial::Get(), nullptr) << "no owner, no registration";
}

TEST(IFarmTutorialTest, ARegisteredTutorialAnswersWhileItsOwnerLives) {
    engine::Runtime runtime;
    Recorder tutorial;
    // Only the car bit is set, so the two queries below must differ, which shows that each one
    // tests its own bit.
    tutorial.bits = IFarmTutorial::kStopCars;
    engine::SceneObject* owner = engine::SceneObject::Create("runner");
    IFarmTutorial::Set(&tutorial, owner);
    EXPECT_EQ(IFarmTutorial::Get(), &tutorial);
    EXPECT_FALSE(IFarmTutorial::IsCustrlStopProduce());
    EXPECT_TRUE(IFarmTutorial::IsCarStopProduce());
    IFarmTutorial::ReportEnd(EndCondition::CUSTRL_WAY_TO_PAUSE);
    IFarmTutorial::SpotMask({1, 2, 0});
    EXPECT_EQ(tutorial.reports, std::vector<EndCondition>{EndCondition::CUSTRL_WAY_TO_PAUSE});
    EXPECT_EQ(tutorial.spots.size(), 1u);
    // Pins the number and the one-byte size of the enumeration: inserting an enumerator ahead of
    // this one without explicit values would fail here.
    EXPECT_EQ(static_cast<int>(EndCondition::GUI_JUICER_TO_EXIT), 13);
    EXPECT_EQ(sizeof(EndCondition), 1u);

    // The recorder itself is still alive on the stack, so the null answer below can only come from
    // the owner's end.
    engine::Object::DestroyImmediate(owner);
    EXPECT_EQ(IFarmTutorial::Get(), nullptr);
    EXPECT_EQ(IFarmTutorial::StopProduceBits(), 0);
    IFarmTutorial::Set(nullptr, nullptr);
}

}  // namespace
