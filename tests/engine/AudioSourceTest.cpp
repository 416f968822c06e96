// The audio source: how long it plays on the unscaled clock, and what the recorder keeps.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/AudioClip.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioSource.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetTargetFrameRate(10);
        mRuntime = std::make_unique<Runtime>();
        mRuntime->RunFrame();
        AudioRecorder::Clear();
        mSource = SceneObject::Create("src")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        mRuntime.reset();
        Assets::DestroyAll();
        AudioRecorder::Clear();
        AudioRecorder::SetCapacity(AudioRecorder::kDefaultCapacity);
        Application::Reset();
    }
    // A clip of `seconds` at 1000 samples a second; 0 gives a clip of unknown length.
    static AudioClip* Clip(const char* name, double seconds) {
        auto* clip = Assets::Create<AudioClip>(name, static_cast<int>(seconds * 1000 + 0.5), 1, 1000);
        return clip;
    }
    // Frames run until the source stops, at most 100.
    int FramesPlaying() {
        int frames = 0;
        while (mSource->isPlaying() && frames < 100) {
            mRuntime->RunFrame();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<Runtime> mRuntime;
    AudioSource* mSource = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOnTheUnscaledClock) {
    struct Case {
        double seconds;
        float timeScale;
        int frames;  // frames after the one of Play until isPlaying is false
    };
    // A clip of unknown length ends at the next frame; the time scale does not matter.
    for (const Case& c : {Case{0.3, 1.0f, 3}, Case{0.3, 0.0f, 3}, Case{0.25, 2.0f, 3}, Case{0.0, 1.0f, 1}}) {
        Time::SetTimeScale(c.timeScale);
        mSource->SetClip(Clip("c", c.seconds));
        mSource->Play();
        EXPECT_TRUE(mSource->isPlaying());
        EXPECT_EQ(FramesPlaying(), c.frames) << c.seconds << " s at scale " << c.timeScale;
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, LoopsUntilPausedAndNeedsAClipAndAnActiveObject) {
    mSource->SetClip(Clip("loop", 0.1));
    mSource->SetLoop(true);
    mSource->Play();
    for (int i = 0; i < 5; ++i) mRuntime->RunFrame();
    EXPECT_TRUE(mSource->isPlaying());
    mSource->Pause();
    EXPECT_FALSE(mSource->isPlaying());

    mSource->SetClip(nullptr);
    mSource->Play();
    EXPECT_FALSE(mSource->isPlaying());

    mSource->SetClip(Clip("c", 1.0));
    mSource->sceneObject().SetActive(false);
    mSource->Play();
    EXPECT_FALSE(mSource->isPlaying());
    mSource->sceneObject().SetActive(true);
    mSource->Play();
    mSource->sceneObject().SetActive(false);  // disabling stops it
    mSource->sceneObject().SetActive(true);
    EXPECT_FALSE(mSource->isPlaying());
}

TEST_F(AudioSourceTest, TheRecorderKeepsEachStartAndStopWithTheSettingsAndLabel) {
    mSource->SetClip(Clip("pop", 1.0));
    mSource->SetVolume(0.25f);
    mSource->SetMute(true);
    mSource->SetLoop(true);
    mSource->SetRecordLabel(7, 0.5f);
    const int frame = Time::frameCount();
    mSource->Play();
    mRuntime->RunFrame();
    mSource->SetClip(Clip("next", 1.0));  // a new clip stops the old one
    mSource->Pause();                      // not playing: nothing more recorded

    const auto& records = AudioRecorder::Records();
    ASSERT_EQ(records.size(), 2u);
    const AudioRecord& start = records[0];
    EXPECT_EQ(start.kind, AudioRecord::Kind::Start);
    EXPECT_EQ(start.frame, frame);
    EXPECT_EQ(start.clip, "pop");
    EXPECT_EQ(start.volume, 0.25f);
    EXPECT_TRUE(start.mute);
    EXPECT_TRUE(start.loop);
    EXPECT_EQ(start.handle, 7u);
    EXPECT_EQ(start.fade, 0.5f);
    EXPECT_EQ(records[1].kind, AudioRecord::Kind::Stop);
    EXPECT_EQ(records[1].frame, frame + 1);
    EXPECT_EQ(records[1].clip, "pop");

    AudioRecorder::SetCapacity(1);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, AudioRecord::Kind::Stop);  // the oldest went first
}

}  // namespace
