// Strata slots: the pool, and the layering of a frame's panels by strata and level.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrameFixture.h"
#include "engine/UiPanel.h"

namespace uiroottest {
namespace {

// Tests of the slot pool and of the depth rule: a panel's depth is strata plus level plus the
// depth it had when it was bound. The template's panels start at 3, 7 and 11, so each expected
// list shows the added sum directly.
class FrameStrata : public FrameFixture {
protected:
    // The depths of the frame's panels: its own, the active child's, the inactive child's.
    static std::vector<int> Depths(LuaCSFrame& frame) {
        std::vector<int> depths;
        // The argument true includes inactive objects; without it the third panel would be missing
        // from the lists.
        for (engine::UiPanel* panel : frame.sceneObject().GetComponentsInChildren<engine::UiPanel>(true))
            depths.push_back(panel->depth());
        return depths;
    }
};

TEST_F(FrameStrata, ThePoolHandsOutTheSlotReturnedLastAndClearsReturnedSlots) {
    EXPECT_GE(FrameStrataInt::cachedItems().capacity(), FrameStrataInt::kPoolCapacity);
    auto a = std::make_unique<FrameStrataInt>();
    auto b = std::make_unique<FrameStrataInt>();
    FrameStrataInt* pa = a.get();
    FrameStrataInt* pb = b.get();
    // The fields are written directly, on the slot that will be handed out first, so the zeros
    // read back from it can only come from clearing.
    b->mFrameStrata = 400;
    b->mFrameLevel = 3;
    b->SavedFrameLevel = {1, 2};
    FrameStrataInt::PutStrata(std::move(a));
    FrameStrataInt::PutStrata(std::move(b));
    // A null slot is ignored: the pool still holds two.
    FrameStrataInt::PutStrata(nullptr);
    ASSERT_EQ(FrameStrataInt::cachedItems().size(), 2u);

    std::unique_ptr<FrameStrataInt> got = FrameStrataInt::GetStrata();
    EXPECT_EQ(got.get(), pb);
    EXPECT_EQ(got->frameStrata(), 0);
    EXPECT_EQ(got->frameLevel(), 0);
    EXPECT_TRUE(got->SavedFrameLevel.empty());
    // The temporary owner deletes this slot at the end of the statement and does not return it, so
    // the pool is empty for the next call.
    EXPECT_EQ(FrameStrataInt::GetStrata().get(), pa);
    std::unique_ptr<FrameStrataInt> fresh = FrameStrataInt::GetStrata();
    ASSERT_NE(fresh, nullptr) << "an empty pool makes a new slot";
    EXPECT_EQ(fresh->frameStrata(), 0);
}

TEST_F(FrameStrata, OnlyANewValueReDepthsThePanelsInactiveOnesIncluded) {
    LuaCSFrame* frame = MakeFrame("main");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameStrata(), 0) << "a fresh slot";
    EXPECT_EQ(Depths(*frame), (std::vector<int>{3, 7, 11})) << "binding moves nothing";

    // A depth changed by hand shows whether the panels were touched.
    frame->sceneObject().GetComponent<engine::UiPanel>()->SetDepth(99);
    frame->SetFrameStrata(0);
    frame->SetFrameLevel(0);
    EXPECT_EQ(Depths(*frame), (std::vector<int>{99, 7, 11}));

    frame->SetFrameStrata(static_cast<int>(WimbFrameStrata::DIALOG));
    EXPECT_EQ(frame->GetFrameStrata(), 500);
    // The hand-set 99 is gone: depths are computed from the saved 3, 7 and 11, not from the
    // current ones, so repeated changes do not add up.
    EXPECT_EQ(Depths(*frame), (std::vector<int>{503, 507, 511}));
    frame->SetFrameLevel(2);
    EXPECT_EQ(frame->GetFrameLevel(), 2);
    EXPECT_EQ(Depths(*frame), (std::vector<int>{505, 509, 513}));

    // A panel destroyed since the binding is passed over.
    engine::Object::DestroyImmediate(frame->sceneObject().Find("body"));
    frame->SetFrameStrata(static_cast<int>(WimbFrameStrata::HIGH));
    // 400 + level 2 + 3 = 405 and 400 + 2 + 11 = 413. The last panel keeps its own saved depth
    // although the one before it is gone.
    EXPECT_EQ(Depths(*frame), (std::vector<int>{405, 413}));
}

TEST_F(FrameStrata, WithoutASlotReadsGiveStrataOneAndLevelZeroAndSetsDoNothing) {
    LuaCSFrame* frame = MakeFrame("main");
    ASSERT_NE(frame, nullptr);
    frame->SetFrameStrata(300);
    frame->DOFadeInDestroy();
    // The second call finds no slot to give back. Pooling the same slot twice would let two frames
    // share it.
    frame->DOFadeInDestroy();
    EXPECT_EQ(FrameStrataInt::cachedItems().size(), 1u) << "the slot went back once";
    EXPECT_EQ(frame->GetFrameStrata(), 1);
    EXPECT_EQ(frame->GetFrameLevel(), 0);
    frame->SetFrameStrata(600);
    frame->SetFrameLevel(5);
    // The panels keep the depths of the last set made with a slot, 300 plus their own; 600 and 5
    // had nowhere to go.
    EXPECT_EQ(Depths(*frame), (std::vector<int>{303, 307, 311}));
}

}  // namespace
}  // namespace uiroottest
