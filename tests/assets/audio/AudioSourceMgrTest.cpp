// The audio manager: handles, node reuse, the end of a clip, stops and fades, parked music,
// the preference switches, the seams it fills, Clear and Release.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "AudioFixture.h"
#include "app/GameApp.h"
#include "board/BubbleSound.h"
#include "board/BubbleSoundAudio.h"
#include "engine/Time.h"

namespace assettest {
namespace {

class AudioSourceMgrTest : public AudioFixture {};

TEST_F(AudioSourceMgrTest, NothingPlaysBeforeTheSoundPoolExists) {
    // Start() stands in for StartAudio(), whose StartPools() call would already have brought up
    // the sound pool.
    Start();
    GameGlobal::OnBeginScene();
    Mgr::Init();
    EXPECT_EQ(mgr().PlaySound("pop", false, -1, -1, 0), 0u);
    EXPECT_EQ(mgr().PlayMusic("theme", true), 0u);
    GameGlobal::SetMusicEnable(false);
    // With music off a request is normally parked, but without the pool it is refused outright and
    // leaves nothing to start later.
    EXPECT_EQ(mgr().PlayMusic("theme", true), 0u);
    EXPECT_TRUE(mgr().mYetPlayMusic.empty());
    // Refused plays use up no handle.
    EXPECT_EQ(Mgr::mAudioIdMake, 0u);
}

TEST_F(AudioSourceMgrTest, TwoPlaysInAFrameGiveOneHandleAndOneSource) {
    StartAudio();
    ASSERT_EQ(mgr().sceneObject().name(), "AudioSourceMgr");
    const std::uint32_t first = mgr().PlaySound("pop", false, -1, -1, 0);
    EXPECT_EQ(first, 1u);
    // The first request has not put its clip on a source yet, so an equal request joins it instead
    // of starting a second copy.
    EXPECT_EQ(mgr().PlaySound("pop", false, -1, -1, 0), first);
    EXPECT_EQ(mgr().PlaySound(601, false, -1, -1, 0), first);  // the same file by its row
    ASSERT_EQ(mgr().mCurAudio.size(), 1u);
    EXPECT_EQ(mgr().sceneObject().childCount(), 1);

    ASSERT_TRUE(UntilStarted(first));
    engine::AudioSource* source = mgr().GetSound(first);
    EXPECT_EQ(source->sceneObject().name(), "sound");
    EXPECT_EQ(source->sceneObject().parent(), &mgr().sceneObject());
    EXPECT_EQ(source->spread(), 180.0f);
    EXPECT_EQ(source->spatialBlend(), 0.0f);
    EXPECT_EQ(source->clip()->name(), "pop");

    // Once the clip is on its source, the same sound plays again on a second one.
    const std::uint32_t second = mgr().PlaySound("pop", false, -1, -1, 0);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(mgr().mCurAudio.size(), 2u);
    EXPECT_NE(mgr().GetSound(second), source);
}

TEST_F(AudioSourceMgrTest, UnknownRowsAndClipsGiveNothing) {
    StartAudio();
    EXPECT_EQ(mgr().PlaySound(999, false, -1, -1, 0), 0u);
    // A clip that is not there: pending at first, then gone; from then on the failed
    // pool entry gives 0 at once.
    const std::uint32_t missing = mgr().PlaySound("nothing", false, -1, -1, 0);
    EXPECT_EQ(missing, 1u);
    ASSERT_TRUE(FramesUntil([&] { return mgr().mCurAudio.empty(); }));
    EXPECT_EQ(mgr().GetSound(missing), nullptr);
    // The node goes back to the pool even though its clip never arrived, so a failed load does not
    // leak a source.
    EXPECT_EQ(mgr().mAudioPool.size(), 1u);
    EXPECT_EQ(mgr().PlaySound("nothing", false, -1, -1, 0), 0u);
    // Music meets the same failed pool entry that the sound left behind.
    EXPECT_EQ(mgr().PlayMusic("nothing", true), 0u);
    const std::uint32_t gone = mgr().PlayMusic("missing too", true);
    // The handle is 2, because the two refused plays in between did not advance the counter.
    EXPECT_EQ(gone, 2u);
    ASSERT_TRUE(FramesUntil([&] { return mgr().mCurMusic.empty(); }));
    // BGMHandle keeps the handle of music that is already gone. Whether it still plays has to be
    // asked through GetMusic.
    EXPECT_EQ(GameGlobal::BGMHandle, gone);
}

TEST_F(AudioSourceMgrTest, ASoundWhosePoolWentBeforeItsClipWasSetIsDropped) {
    StartAudio();
    const std::uint32_t sound = mgr().PlaySound("long", false, -1, -1, 0);
    const std::uint32_t music = mgr().PlayMusic("theme", true);
    // The sound must already hold a pool entry here, or destroying the pools would not test a node
    // whose entry vanishes under it.
    ASSERT_NE(mgr().mCurAudio[0]->cache, nullptr);
    engine::Object::DestroyImmediate(&pools().sceneObject());  // its entries go with it
    Frame();
    // One frame is enough for the manager to notice the lost entries and drop both waiting nodes,
    // which return to the shared pool.
    EXPECT_EQ(mgr().GetSound(sound), nullptr);
    EXPECT_EQ(mgr().GetMusic(music), nullptr);
    EXPECT_EQ(mgr().mAudioPool.size(), 2u);
    EXPECT_EQ(mgr().PlaySound("long", false, -1, -1, 0), 0u);
}

TEST_F(AudioSourceMgrTest, TheHandleCounterSkipsZeroWhenItWraps) {
    StartAudio();
    Mgr::mAudioIdMake = std::numeric_limits<std::uint32_t>::max() - 1;
    // The counter is raised before it is handed out, so this play gets max(). The next step would
    // give 0, which means that nothing was played, so it goes on to 1.
    EXPECT_EQ(mgr().PlaySound("pop", false, -1, -1, 0), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(mgr().PlaySound("long", false, -1, -1, 0), 1u);
}

TEST_F(AudioSourceMgrTest, AClipThatEndsIsRemovedInTheNextLateFrameAndItsSourceReused) {
    StartAudio();
    const std::uint32_t handle = mgr().PlaySound("pop", false, -1, -1, 0);  // 0.3 s
    ASSERT_TRUE(UntilStarted(handle));
    engine::AudioSource* source = mgr().GetSound(handle);
    // UntilStarted returns in the frame the clip starts, so the played time counts from there at
    // 0.1 s a frame.
    Frames(2);  // 0.2 s played
    ASSERT_EQ(mgr().GetSound(handle), source);
    Frame();  // 0.3 s: it ends, and this late frame removes it
    EXPECT_EQ(mgr().GetSound(handle), nullptr);
    EXPECT_TRUE(mgr().mCurAudio.empty());
    ASSERT_EQ(mgr().mAudioPool.size(), 1u);
    // A pooled node is switched off and lets go of its clip, so that a later play starts from an
    // empty source.
    EXPECT_FALSE(source->sceneObject().activeSelf());
    EXPECT_EQ(source->clip(), nullptr);

    const std::uint32_t next = mgr().PlaySound("long", false, -1, -1, 0);
    // The pooled source is taken before a new one is made, which is why the manager still has a
    // single child.
    EXPECT_EQ(mgr().GetSound(next), source);
    EXPECT_TRUE(source->sceneObject().activeSelf());
    EXPECT_TRUE(mgr().mAudioPool.empty());
    EXPECT_EQ(mgr().sceneObject().childCount(), 1);

    const auto& records = engine::AudioRecorder::Records();
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records.front().kind, engine::AudioRecord::Kind::Start);
    EXPECT_EQ(records.front().clip, "pop");
    EXPECT_EQ(records.front().handle, handle);
}

TEST_F(AudioSourceMgrTest, StopsWithoutBothFadesAreAtOnce) {
    StartAudio();
    const std::uint32_t plain = mgr().PlaySound("long", true, -1, -1, 0);
    const std::uint32_t faded = mgr().PlaySound("pop", true, -1, -1, 0.2f);
    ASSERT_TRUE(UntilStarted(plain));
    ASSERT_TRUE(UntilStarted(faded));
    // A stop fades only if the sound was started with a fade and the stop asks for one as well.
    // Here the first half is missing, and in the next stop the second.
    mgr().StopSound(plain, 0.5f);  // started without a fade: at once
    EXPECT_EQ(mgr().GetSound(plain), nullptr);
    mgr().StopSound(faded, 0.0f);
    EXPECT_EQ(mgr().GetSound(faded), nullptr);
    mgr().StopSound(12345, 0.0f);  // names nothing
    EXPECT_EQ(mgr().mAudioPool.size(), 2u);

    const auto& records = engine::AudioRecorder::Records();
    // Two starts and two stops. The stop of an unknown handle leaves no record.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].kind, engine::AudioRecord::Kind::Stop);
    EXPECT_EQ(records[2].handle, plain);
    EXPECT_EQ(records[3].handle, faded);
    // The record carries the fade the sound was started with, not the 0 given to StopSound.
    EXPECT_EQ(records[3].fade, 0.2f);
}

TEST_F(AudioSourceMgrTest, AFadeRisesFromSilenceByFrameAndAStopWithARampFallsToSilence) {
    StartAudio();
    GameGlobal::SetSoundVolume(0.5f);
    const std::uint32_t handle = mgr().PlaySound("long", true, -1, -1, 0.5f);
    ASSERT_TRUE(UntilStarted(handle));
    engine::AudioSource* source = mgr().GetSound(handle);
    // The frame it starts in, then one 0.1 s step a frame: 0.5 * t / 0.5.
    std::vector<float> volumes{source->volume()};
    // The volume reaches 0.5 in the fifth step. The sixth shows that it stays there and does not
    // run past the target.
    for (int i = 0; i < 6; ++i) {
        Frame();
        volumes.push_back(source->volume());
    }
    const std::vector<float> rising{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f};
    for (std::size_t i = 0; i < rising.size(); ++i) EXPECT_NEAR(volumes[i], rising[i], 1e-5) << "frame " << i;

    // The fall uses the length given here, not the 0.5 s of the rise: each frame takes off 0.5 *
    // 0.1 / 0.4 = 0.125.
    mgr().StopSound(handle, 0.4f);
    std::vector<float> falling;
    // The count bounds the loop, so a sound that never goes away fails the test instead of hanging
    // it.
    while (mgr().GetSound(handle) && falling.size() < 10) {
        Frame();
        // The sound may be removed during the frame just run, so it is looked up again before its
        // volume is read.
        if (mgr().GetSound(handle)) falling.push_back(source->volume());
    }
    // The fourth step would reach silence, and the sound is removed in that frame, so only three
    // volumes are seen.
    ASSERT_EQ(falling.size(), 3u);
    EXPECT_NEAR(falling[0], 0.375f, 1e-5);
    EXPECT_NEAR(falling[1], 0.25f, 1e-5);
    EXPECT_NEAR(falling[2], 0.125f, 1e-5);
    EXPECT_EQ(mgr().GetSound(handle), nullptr);
}

TEST_F(AudioSourceMgrTest, AFadeIsCutToTheClipsLength) {
    StartAudio();
    const std::uint32_t handle = mgr().PlaySound("pop", false, -1, -1, 5.0f);
    ASSERT_TRUE(UntilStarted(handle));
    // The 5 s asked for shrink to the clip's 0.3 s. Without the cut the sound would end long
    // before reaching its full volume.
    EXPECT_FLOAT_EQ(mgr().mCurAudio[0]->fadeLength, 0.3f);
    EXPECT_EQ(mgr().GetSound(handle)->volume(), 0.0f);
}

TEST_F(AudioSourceMgrTest, ParkedMusicStartsUnderANewHandleWhenMusicGoesOn) {
    StartAudio();
    GameGlobal::SetMusicEnable(false);
    const std::uint32_t parked = mgr().PlayMusic("theme", true);
    // A parked request still gets a handle, so the caller can cancel it, but BGMHandle is left
    // alone until music really starts.
    EXPECT_EQ(parked, 1u);
    EXPECT_TRUE(mgr().mCurMusic.empty());
    ASSERT_EQ(mgr().mYetPlayMusic.size(), 1u);
    EXPECT_EQ(GameGlobal::BGMHandle, 0u);

    // The switch itself starts the parked music, with no frame in between.
    GameGlobal::SetMusicEnable(true);
    EXPECT_TRUE(mgr().mYetPlayMusic.empty());
    ASSERT_EQ(mgr().mCurMusic.size(), 1u);
    const std::uint32_t playing = mgr().mCurMusic[0]->index;
    EXPECT_EQ(playing, 2u);
    EXPECT_EQ(GameGlobal::BGMHandle, playing);
    ASSERT_TRUE(UntilStarted(playing, true));
    // The handle returned at parking names nothing once the music plays. Code that needs the
    // running music must take the new one from BGMHandle.
    EXPECT_EQ(mgr().GetMusic(parked), nullptr);
    EXPECT_TRUE(mgr().GetMusic(playing)->loop());
    Seconds(3);  // longer than the clip: a looping music goes on
    EXPECT_NE(mgr().GetMusic(playing), nullptr);

    // Stopped while parked: the request goes, and nothing starts when music goes on.
    GameGlobal::SetMusicEnable(false);
    // Switching music off only mutes what is already playing. The node stays current and keeps its
    // handle, so switching on again just unmutes it.
    EXPECT_TRUE(mgr().GetMusic(playing)->mute());
    const std::uint32_t dropped = mgr().PlayMusic("theme", false);
    mgr().StopMusic(dropped);
    EXPECT_TRUE(mgr().mYetPlayMusic.empty());
    GameGlobal::SetMusicEnable(true);
    // The one entry is the music from before, not the cancelled request.
    EXPECT_EQ(mgr().mCurMusic.size(), 1u);
    EXPECT_FALSE(mgr().GetMusic(playing)->mute());
    EXPECT_EQ(GameGlobal::BGMHandle, playing);
}

TEST_F(AudioSourceMgrTest, MusicThatIsNotLoopedEndsAndMusicIsStoppedByHandle) {
    StartAudio();
    const std::uint32_t once = mgr().PlayMusic("pop", false);
    // Starting a second music does not stop the first. Both run side by side, and BGMHandle names
    // the latest.
    const std::uint32_t theme = mgr().PlayMusic("theme", true);
    EXPECT_EQ(GameGlobal::BGMHandle, theme);
    ASSERT_TRUE(UntilStarted(once, true));
    // Longer than the 0.3 s clip, so the music that is not looped has ended while the looped one
    // goes on.
    Seconds(0.5);
    EXPECT_EQ(mgr().GetMusic(once), nullptr);
    EXPECT_NE(mgr().GetMusic(theme), nullptr);
    mgr().StopMusic(theme);
    EXPECT_EQ(mgr().GetMusic(theme), nullptr);
    EXPECT_TRUE(mgr().mCurMusic.empty());
}

TEST_F(AudioSourceMgrTest, SoundOffMutesEveryCurrentSoundAtOnce) {
    StartAudio();
    const std::uint32_t a = mgr().PlaySound("long", true, -1, -1, 0);
    const std::uint32_t b = mgr().PlaySound("pop", true, -1, -1, 0);
    const std::uint32_t music = mgr().PlayMusic("theme", true);
    ASSERT_TRUE(UntilStarted(a));
    const std::uint32_t pending = mgr().PlaySound("pop", true, -1, -1, 0);  // its clip is already loaded
    (void)pending;

    GameGlobal::SetSoundEnable(false);
    // The nodes are walked directly so that the pending sound is checked too. It must be muted
    // before its clip starts, or it would be heard with sound off.
    for (const auto& node : mgr().mCurAudio) EXPECT_TRUE(node->audio->mute()) << node->index;
    EXPECT_FALSE(mgr().GetMusic(music)->mute());
    // Sounds are not parked as music is: a play while sound is off is refused with 0.
    EXPECT_EQ(mgr().PlaySound("long", false, -1, -1, 0), 0u);

    // The volume changes while sound is off, and the sounds must have it as soon as they are
    // unmuted.
    GameGlobal::SetSoundVolume(0.3f);
    GameGlobal::SetSoundEnable(true);
    for (std::uint32_t h : {a, b}) {
        EXPECT_FALSE(mgr().GetSound(h)->mute()) << h;
        EXPECT_FLOAT_EQ(mgr().GetSound(h)->volume(), 0.3f) << h;
    }
    EXPECT_EQ(mgr().GetMusic(music)->volume(), GameGlobal::GetMusicVolume());
}

TEST_F(AudioSourceMgrTest, ClearStopsEverythingAndReleaseAlsoDropsParkedMusic) {
    StartAudio();
    mgr().PlaySound("long", true, -1, -1, 0);
    mgr().PlayMusic("theme", true);
    Frames(2);
    GameGlobal::SetMusicEnable(false);
    // With music off this request is parked beside the music already playing, so Clear meets both
    // kinds.
    mgr().PlayMusic("theme", true);

    Mgr::Clear();
    EXPECT_TRUE(mgr().mCurAudio.empty());
    EXPECT_TRUE(mgr().mCurMusic.empty());
    // The sound and the music node end up in the same pool.
    EXPECT_EQ(mgr().mAudioPool.size(), 2u);
    for (const auto& node : mgr().mAudioPool) {
        EXPECT_FALSE(node->go->activeSelf());
        EXPECT_FALSE(node->audio->isPlaying());
    }
    // Clear stops what is current but keeps the parked request, which would still start when music
    // is switched on. Only Release drops it.
    EXPECT_EQ(mgr().mYetPlayMusic.size(), 1u);

    Mgr::Release();
    EXPECT_TRUE(mgr().mYetPlayMusic.empty());
    GameGlobal::SetMusicEnable(true);
    EXPECT_TRUE(mgr().mCurMusic.empty());
}

TEST_F(AudioSourceMgrTest, InitSitsUnderTheRootAndFillsTheSeamsWhileTheManagerLives) {
    StartPools();
    GameGlobal::OnBeginScene();
    GameApp* app = engine::SceneObject::Create("root")->AddComponent<GameApp>(GameChoose::Browse);
    BubbleSoundAudio::Install();
    BubbleSound::Play(601);  // no manager yet: dropped
    Mgr::Init();
    // A second Init keeps the existing manager, so the root still has one child.
    Mgr::Init();
    EXPECT_EQ(mgr().sceneObject().parent(), &app->sceneObject());
    EXPECT_EQ(app->sceneObject().childCount(), 1);
    EXPECT_EQ(Mgr::mAudioNodeRoot.Get(), &mgr().sceneObject());
    // The play that was dropped before Init took no handle.
    EXPECT_EQ(Mgr::mAudioIdMake, 0u);

    BubbleSound::Play(601);
    ASSERT_EQ(mgr().mCurAudio.size(), 1u);
    const Mgr::AudioNode& node = *mgr().mCurAudio[0];
    // A sound that comes through the seam plays once and without a fade.
    EXPECT_FALSE(node.audio->loop());
    EXPECT_EQ(node.fadeLength, 0.0f);
    ASSERT_TRUE(UntilStarted(node.index));
    EXPECT_EQ(mgr().GetSound(node.index)->clip()->name(), "pop");

    // Destroying the scene object must also clear the static instance and node root, since the
    // static calls below rely on them to see that no manager is left.
    engine::Object::DestroyImmediate(&mgr().sceneObject());
    EXPECT_FALSE(Mgr::mInstance);
    EXPECT_FALSE(Mgr::mAudioNodeRoot);
    BubbleSound::Play(601);           // dropped again
    // The preference itself still changes, and the next manager finds sound switched off.
    GameGlobal::SetSoundEnable(false);  // tells nobody
    Mgr::Clear();
    Mgr::UpdateSoundVolume();

    Mgr::Init();  // a new manager fills them again
    BubbleSound::Play(602);
    EXPECT_EQ(mgr().mCurAudio.size(), 0u);  // sound is off now
    GameGlobal::SetSoundEnable(true);
    BubbleSound::Play(602);
    EXPECT_EQ(mgr().mCurAudio.size(), 1u);
}

}  // namespace
}  // namespace assettest
