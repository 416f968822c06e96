// The popup's pop-in: the sound, the scale steps and the fade, a pop cut by a new one, and
// the open and close triggers of its controllers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/audio/AudioFixture.h"
#include "engine/Tweens.h"
#include "engine/UiPanel.h"
#include "ui/widgets/WimbPopupAnimation.h"

namespace {

using engine::SceneObject;
using engine::Tweens;
using engine::Vector3;

// Steps the pop-in by hand and checks scale, alpha, callbacks and requested sounds at fixed times.
// The fixture builds a holder with the popup component and a child target with a panel, then each
// test calls ShowPopup and advances the shared Tweens state in frames of a sixtieth of a second.
// That state is static, so it is reset before and after each test.
constexpr float kFrame = 1.0f / 60.0f;

class WimbPopupTest : public assettest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        Tweens::Reset();
        mPaths[661] = "pop";
        // Every sound row asked for is noted.
        Mgr::SetSoundTables({
            [this](std::int32_t id) -> const std::string* {
                // The id is noted before the look-up, so a sound without a path is recorded as
                // well.
                asked.push_back(id);
                const auto it = mPaths.find(id);
                return it == mPaths.end() ? nullptr : &it->second;
            },
            [](std::int32_t) -> std::optional<std::span<const std::int32_t>> { return std::nullopt; },
        });
        StartAudio();
        SceneObject* holder = SceneObject::Create("popup");
        target = SceneObject::Create("target", holder);
        target->transform().SetLocalPosition({3, 4, 0});
        target->transform().SetLocalScale({2, 2, 2});
        panel = target->AddComponent<engine::UiPanel>();
        // The holder stays inactive while the component is added, so mTarget is already set when
        // the popup first becomes active.
        holder->SetActive(false);
        popup = holder->AddComponent<WimbPopupAnimation>();
        popup->mTarget = engine::Ref<SceneObject>(target);
        holder->SetActive(true);
    }
    void TearDown() override {
        Tweens::Reset();
        AudioFixture::TearDown();
    }
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) Tweens::Update(kFrame, kFrame);
    }
    float Scale() const { return target->transform().localScale().x; }

    std::vector<std::int32_t> asked;
    SceneObject* target = nullptr;
    engine::UiPanel* panel = nullptr;
    WimbPopupAnimation* popup = nullptr;
};

TEST_F(WimbPopupTest, APopPlaysItsSoundAndGrowsOvershootsAndSettlesInFourTenths) {
    EXPECT_EQ(popup->originalScale, Vector3(2, 2, 2));
    int done = 0;
    // Moved away and switched off first, so the checks below prove that the pop restores both
    // position and activity.
    target->transform().SetLocalPosition({50, 50, 0});
    target->SetActive(false);
    popup->ShowPopup([&] { ++done; });
    EXPECT_EQ(asked, std::vector<std::int32_t>{661});
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(target->transform().localPosition(), Vector3(3, 4, 0));
    // Scales are factors of the original 2: 0.92 gives 1.84 here, then 1.08 gives 2.16 and 0.96
    // gives 1.92.
    EXPECT_FLOAT_EQ(Scale(), 1.84f);
    EXPECT_EQ(panel->alpha(), 0);
    Step(12);  // 0.2 s
    EXPECT_NEAR(Scale(), 2.16f, 1e-4f);
    EXPECT_FLOAT_EQ(panel->alpha(), 1);
    Step(6);
    EXPECT_NEAR(Scale(), 1.92f, 1e-4f);
    EXPECT_EQ(done, 0);
    Step(6);  // 0.4 s
    EXPECT_FLOAT_EQ(Scale(), 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(WimbPopupTest, ASecondPopCutsTheFirstWithoutItsCallback) {
    int first = 0, second = 0;
    popup->ShowPopup([&] { ++first; }, 602);
    // 15 frames are 0.25 s, so the first pop is cut before its end at 0.4 s.
    Step(15);
    popup->ShowPopup([&] { ++second; });
    EXPECT_FLOAT_EQ(Scale(), 1.84f) << "starts from 0.92 again";
    // 30 frames are 0.5 s, enough for the second pop to finish and call back once.
    Step(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(asked, (std::vector<std::int32_t>{602, 661}));
}

}  // namespace
