// The sprite-frame animator on the demo content: the shared controller "SpriteAnimController"
// and the clip "SpritesList/windmill" of the farm bundle (four frames of the demo atlas, 8
// fps, looping), the play steps, speed and time, its node list, the facing of a move, and
// the demo's farm scene template through the real template loader.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleWorker.h"
#include "assets/AssetPoolManager.h"
#include "engine/AnimationClip.h"
#include "engine/AssetBundle.h"
#include "engine/AwakeNote.h"
#include "engine/OrthographicCamera.h"
#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UiAtlas.h"
#include "farm/animation/SpriteAnim.h"
#include "farm/animation/SpriteAnimNodesList.h"
#include "farm/animation/SpriteArgsTool.h"
#include "farm/camera/Gestures.h"
#include "platform/Jux3BundleArchive.h"
#include "support/DemoContent.h"
#include "support/TestSupport.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Kestrel::SpriteAnim;
using Kestrel::SpriteAnimNodesList;

// Each test starts from demo content opened afresh in its own temporary directory. Make builds the
// object under test, Frames moves the engine on, and the checks read the result back from the
// renderer, the animator and the node list as well as from SpriteAnim itself.
class SpriteAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content is opened and the archive installed before Init, so the bundle manager
        // starts with both in place.
        mDemo.Open(mData.path());
        jux::Jux3BundleArchive::Install();
        Plumo::AssetBundleManager::Init();
    }
    void TearDown() override {
        // The shared controller is static and would outlive the test. Dropping it here makes the
        // next SpriteAnim to wake build its own.
        SpriteAnim::mSharedAnimatorController.Reset();
        // Only a test that called AssetPoolManager::Init has pools, so a null instance is the
        // usual case.
        if (AssetPoolManager* pools = AssetPoolManager::mInstance())
            engine::Object::DestroyImmediate(&pools->sceneObject());
        // The bundles go before mDemo.Close, because they were loaded from that content.
        engine::AssetBundle::UnloadAllAssetBundles(true);
        mDemo.Close();
    }

    // One object and its four components, gathered so that a test can compare what SpriteAnim
    // reports with what the renderer shows.
    struct Animated {
        engine::SceneObject* object;
        engine::SpriteRenderer* renderer;
        engine::Animator* animator;
        SpriteAnimNodesList* nodes;
        SpriteAnim* anim;
    };
    // An animator object as a template makes it: the components added inactive, the
    // default clip set, then woken.
    static Animated Make(engine::AnimationClip* defaultClip = nullptr) {
        Animated a{};
        a.object = engine::SceneObject::Create("animated");
        // Held inactive until line-up is complete: SpriteAnim acts on its default clip when it
        // wakes, so waking it earlier would find none.
        a.object->SetActive(false);
        a.renderer = a.object->AddComponent<engine::SpriteRenderer>();
        a.renderer->SetAtlas(engine::Resources::Load<engine::UiAtlas>("ui/demo"));
        // This picture is what must remain when no clip ever plays.
        a.renderer->SetSpriteName("dot");
        a.animator = a.object->AddComponent<engine::Animator>();
        a.nodes = a.object->AddComponent<SpriteAnimNodesList>();
        a.anim = a.object->AddComponent<SpriteAnim>();
        // A null clip leaves the reference empty, which is the case of an animator without a
        // default.
        a.anim->m_DefaultAnim = engine::StrongRef<engine::AnimationClip>(defaultClip);
        a.object->SetActive(true);
        return a;
    }
    // May be called again within a test: IsPlaying accepts the clip of a second call as the one
    // already playing.
    static engine::AnimationClip* Windmill() {
        // The demo's farm bundle holds it.
        return Plumo::AssetBundleManager::Load<engine::AnimationClip>("SpritesList/windmill");
    }
    // Two frames at 2 a second fill its one second, and it is not set to loop. It starts on
    // windmill-3, so its first picture cannot be confused with windmill-0, where the demo clip
    // starts.
    static engine::AnimationClip* Once() {
        auto* clip = engine::Assets::Create<engine::AnimationClip>();
        clip->SetName("a-once");
        clip->SetLength(1);
        clip->SetFrameRate(2);
        clip->SetFrames({"windmill-3", "windmill-2"});
        return clip;
    }
    // A frame here is 1/60 s of engine time, so Frames(20) is a third of a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Runtime::Current()->RunFrame();
    }

    // Declared before mDemo and therefore destroyed after it, so the directory outlasts the
    // content opened in it.
    testsupport::TempDir mData{"farm-anim"};
    testsupport::DemoContent mDemo;
};

TEST_F(SpriteAnimTest, WithoutADefaultClipTheTemplatePictureStaysAndNothingIsPaused) {
    const Animated a = Make();
    ASSERT_NE(SpriteAnim::mSharedAnimatorController.Get(), nullptr);
    // The controller has a single state. Clips are changed by replacing that state's motion and
    // not by moving between states.
    EXPECT_EQ(SpriteAnim::mSharedAnimatorController->stateNames(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(a.animator->runtimeAnimatorController(), a.anim->mController.Get());
    ASSERT_EQ(a.anim->mClipPairList.size(), 1u);
    EXPECT_EQ(a.anim->mClipPairList[0].first->name(), "placeholder");
    Frames(3);
    EXPECT_EQ(a.renderer->spriteName(), "dot");
    EXPECT_EQ(a.anim->GetCurrentAnimation(), nullptr);
    EXPECT_FALSE(a.anim->IsPaused());
    EXPECT_EQ(a.anim->ClipName(), "");
    EXPECT_EQ(a.anim->GetTime(), 0.0f);
    // With no clip there is no time to set, so 0.5 is dropped and 0 is read back.
    a.anim->SetNormalizedTime(0.5f);
    EXPECT_EQ(a.anim->GetNormalisedTime(), 0.0f);
    // A null clip makes the whole call do nothing: the speed stays 1 and does not become 3.
    a.anim->Play(nullptr, 3);
    EXPECT_EQ(a.anim->GetSpeed(), 1.0f);
}

TEST_F(SpriteAnimTest, TheDefaultWindmillAtSpeed2ShowsFrame1After20FramesAndWraps) {
    const Animated a = Make(Windmill());
    // The default clip plays at once from its first frame.
    EXPECT_EQ(a.renderer->spriteName(), "windmill-0");
    // No frame has run yet; waking alone put the picture and the name in place.
    EXPECT_EQ(a.anim->ClipName(), "windmill");
    a.anim->SetSpeed(2);
    // 20 frames of 1/60 s at speed 2: 2/3 s of the 0.5 s clip, frame 5 of 4.
    Frames(20);
    // 2/3 s at 8 pictures a second is 5.33, so picture 5, and 5 modulo 4 is 1.
    EXPECT_EQ(a.renderer->spriteName(), "windmill-1");
    // Running time is not wrapped. It counts loops, (2/3) / 0.5 = 4/3, while only the choice of
    // picture wraps.
    EXPECT_NEAR(a.anim->GetNormalisedTime(), 4.0f / 3, 1e-4);
    EXPECT_NEAR(a.anim->GetTime(), 2.0f / 3, 1e-4);
    // Past 1 a looping clip no longer counts as playing.
    EXPECT_FALSE(a.anim->IsPlaying("windmill"));
    // SetNormalizedTime wraps a looping clip.
    a.anim->SetNormalizedTime(1.25f);
    // Setting a time drops the whole loops, 1.25 to 0.25, which also makes the clip count as
    // playing again.
    EXPECT_FLOAT_EQ(a.anim->GetNormalisedTime(), 0.25f);
    EXPECT_TRUE(a.anim->IsPlaying("windmill"));
    EXPECT_FALSE(a.anim->IsPlaying("a-walk"));
    EXPECT_TRUE(a.anim->IsPlaying(Windmill()));
    EXPECT_FALSE(a.anim->IsPlaying(Once()));
    // Seconds are divided by the clip's length: 0.375 / 0.5 = 0.75.
    a.anim->SetTime(0.375f);
    EXPECT_FLOAT_EQ(a.anim->GetNormalisedTime(), 0.75f);
}

TEST_F(SpriteAnimTest, SpeedPauseStopAndPlayFollowTheirSteps) {
    const Animated a = Make(Windmill());
    // A negative speed is raised to 0, and a speed of 0 reads as paused although Pause was not
    // called.
    a.anim->SetSpeed(-2);
    EXPECT_EQ(a.anim->GetSpeed(), 0.0f);
    EXPECT_EQ(a.animator->speed, 0.0f);
    EXPECT_TRUE(a.anim->IsPaused());
    // Resume puts back the stored speed. That is 0 here, so the animator stays still.
    a.anim->Resume();
    EXPECT_EQ(a.animator->speed, 0.0f);
    a.anim->SetSpeed(1.5f);
    // Pause keeps the stored 1.5 apart from the animator's own speed, which gives Resume a value
    // to return to.
    a.anim->Pause();
    EXPECT_TRUE(a.anim->IsPaused());
    EXPECT_EQ(a.anim->GetSpeed(), 1.5f);
    a.anim->Resume();
    EXPECT_EQ(a.animator->speed, 1.5f);

    // Stopped, then played: enabled again, the first frame at once, the nodes reset.
    a.anim->Stop();
    // Stop disables the Animator component, so Play has to enable it again.
    EXPECT_FALSE(a.animator->enabled());
    Frames(2);
    // Values left over from the stopped clip. Play must clear them, or the new clip would start
    // with the old one's nodes.
    a.nodes->m_node3 = Vector2(5, 6);
    a.nodes->m_ang9 = 45;
    engine::AnimationClip* once = Once();
    a.anim->Play(once, -4);
    EXPECT_TRUE(a.animator->enabled());
    // The speed was raised from -4 to 0 and no frame has run, so Play must have applied the first
    // picture itself.
    EXPECT_EQ(a.renderer->spriteName(), "windmill-3");
    EXPECT_EQ(a.nodes->GetPositionRaw(3), Vector2());
    EXPECT_EQ(a.nodes->GetAngleRaw(9), 0.0f);
    EXPECT_EQ(a.anim->GetSpeed(), 0.0f);
    // The clip sits in the replacement slot, and the controller resolves its state to the same
    // clip.
    EXPECT_EQ(a.anim->mClipPairList[0].second, once);
    EXPECT_EQ(a.anim->mController->Motion(SpriteAnim::STATE_NAME), once);
    // A clip that does not loop is clamped, and holds its last frame.
    a.anim->SetNormalizedTime(1.25f);
    // Without looping, 1.25 is cut to the end at 1 and does not wrap to 0.25.
    EXPECT_EQ(a.anim->GetNormalisedTime(), 1.0f);
    a.anim->SetSpeed(1);
    Frames(1);
    EXPECT_EQ(a.renderer->spriteName(), "windmill-2");
    EXPECT_FALSE(a.anim->IsPlaying());
    // Returns to m_DefaultAnim, although Play has put another clip in the slot since.
    a.anim->ReplayDefault();
    EXPECT_EQ(a.renderer->spriteName(), "windmill-0");
    EXPECT_EQ(a.anim->GetSpeed(), 1.0f);
}

TEST_F(SpriteAnimTest, RequestsAreFoundNewestFirstAndPlayAnimationAsksTheClipPool) {
    const Animated a = Make();
    a.anim->Init(7);
    EXPECT_EQ(a.anim->mCharID, 7);
    EXPECT_FALSE(a.anim->HaveAnimationRequest());
    EXPECT_EQ(a.anim->FindRequest_Clipname("walk"), nullptr);
    // Without the pools nothing can be found.
    EXPECT_FALSE(a.anim->PlayAnimation("windmill", 1));

    // The name walk stands at index 0 and at index 2, so only a search from the back returns index
    // 2.
    for (const char* name : {"walk", "idle", "walk"}) {
        auto request = std::make_unique<AssetPool_SpriteAnim::Request>();
        request->Source = name;
        // The list owns its requests; FindRequest_Clipname hands out plain pointers into it, valid
        // until the clear below.
        a.anim->mAniRequestsList.push_back(std::move(request));
    }
    EXPECT_TRUE(a.anim->HaveAnimationRequest());
    EXPECT_EQ(a.anim->FindRequest_Clipname("walk"), a.anim->mAniRequestsList[2].get());
    EXPECT_EQ(a.anim->FindRequest_Clipname("idle"), a.anim->mAniRequestsList[1].get());
    EXPECT_EQ(a.anim->FindRequest_Clipname("run"), nullptr);
    a.anim->mAniRequestsList.clear();

    // Through the real pools: the clip loads, then plays at the speed asked for.
    testsupport::LogCapture log;
    Plumo::AssetBundleWorker::Init();
    AssetPoolManager::Init();
    // True does not mean that the clip already plays. The loop below runs frames until it does.
    EXPECT_TRUE(a.anim->PlayAnimation("windmill", 2));
    // The limit is real time and not a frame count, and the yield gives other threads a turn. If
    // the clip never arrives, the loop ends and the name check fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (a.anim->ClipName() != "windmill" && std::chrono::steady_clock::now() < end) {
        Frames(1);
        std::this_thread::yield();
    }
    EXPECT_EQ(a.anim->ClipName(), "windmill");
    // The speed travels with the request and is applied once the clip has arrived; the finished
    // request then leaves the list.
    EXPECT_EQ(a.anim->GetSpeed(), 2.0f);
    EXPECT_FALSE(a.anim->HaveAnimationRequest());
    // A missing clip is false, and the windmill plays on.
    EXPECT_FALSE(a.anim->PlayAnimation("no-such-clip", 1));
    EXPECT_EQ(a.anim->ClipName(), "windmill");
    // The caller gives a bare name, and the lookup puts the SpritesList folder in front of it.
    EXPECT_TRUE(log.Contains("SpritesList/no-such-clip"));
}

TEST_F(SpriteAnimTest, NodesTurnIntoTheWorldThroughTheSpriteTheFlipsAndTheTransform) {
    const Animated a = Make(Windmill());
    a.object->transform().SetLocalPosition(Vector3(1, 1, 0));
    a.object->transform().SetLocalScale(Vector3(2, 2, 1));
    // Nodes are in pixels with y counted downwards. At scale 2 and 100 pixels a unit, x is 1 + 2 *
    // 0.04 = 1.08 and y is 1 - 2 * 0.02 = 0.96.
    a.nodes->m_node0 = Vector2(4, 2);
    // windmill-0: 8 x 8 pixels, centred pivot, 100 pixels a unit.
    Vector3 p = a.nodes->GetPosition(0, false);
    EXPECT_NEAR(p.x, 1.08f, 1e-5);
    EXPECT_NEAR(p.y, 0.96f, 1e-5);
    a.renderer->flipX = true;
    // The flip mirrors the offset and not the object's place: 1 - 0.08 = 0.92.
    p = a.nodes->GetPosition(0, true);
    EXPECT_NEAR(p.x, 0.92f, 1e-5);
    EXPECT_NEAR(p.y, 0.96f, 1e-5);
    // Ids run from 0 to 9. Outside them the result is the zero vector, not the object's own
    // position (1, 1).
    EXPECT_EQ(a.nodes->GetPosition(10, false), Vector3());
    EXPECT_EQ(a.nodes->GetPositionRaw(-1), Vector2());

    // A node at 30 degrees on an object turned 20 degrees.
    a.object->transform().SetLocalEulerZ(20);
    a.nodes->m_ang4 = 30;
    EXPECT_NEAR(a.nodes->GetAngle(4), 170.0f, 1e-3);  // x flipped: 150 + 20
    // The x flip turned 30 into 180 - 30 = 150. The y flip then negates that to -150, and the
    // object's 20 degrees are added last.
    a.renderer->flipY = true;
    EXPECT_NEAR(a.nodes->GetAngle(4), -130.0f, 1e-3);  // both: -150 + 20
    // A negative x scale undoes the x flip.
    a.object->transform().SetLocalScale(Vector3(-2, 2, 1));
    // With the x flip cancelled only the y flip is left: -30 + 20 = -10.
    EXPECT_NEAR(a.nodes->GetAngle(4), -10.0f, 1e-3);
    // An id outside 0..9 reads angle 0.
    EXPECT_NEAR(a.nodes->GetAngle(12), 20.0f, 1e-3);
}

TEST_F(SpriteAnimTest, NoSpriteOrZeroPixelsPerUnitGivesTheOrigin) {
    const Animated a = Make();
    a.nodes->m_node1 = Vector2(3, 3);
    a.nodes->m_ang1 = 30;
    a.renderer->SetSpriteName("");
    EXPECT_EQ(a.nodes->GetPosition(1, false), Vector3());
    // Without a sprite the stored 30 degrees are not read at all.
    EXPECT_EQ(a.nodes->GetAngle(1), 0.0f);
    // An atlas made by hand, since a pixelsPerUnit of 0 is needed: it is the divisor that turns
    // node pixels into units. The callback finds the texture by name.
    auto* flat = engine::UiAtlas::Load(
        R"({"texture": "ui/demo-sheet", "sprites": {"f": {"width": 4, "height": 4, "pixelsPerUnit": 0}}})", "flat",
        [](std::string_view n) { return engine::Resources::Load(n); });
    ASSERT_NE(flat, nullptr);
    a.renderer->SetAtlas(flat);
    a.renderer->SetSpriteName("f");
    EXPECT_EQ(a.nodes->GetPosition(1, true), Vector3());
    // The angle needs no pixel size, so it still works where the position falls back to the
    // origin.
    EXPECT_EQ(a.nodes->GetAngle(1), 30.0f);
}

TEST_F(SpriteAnimTest, TheDemoFarmTemplateWakesItsMapCameraMapParentAndWindmill) {
    // Capturing starts before the load, so that messages from loading, building and waking are all
    // checked.
    testsupport::LogCapture log;
    // The template names its components by type, so the types are registered before Instantiate
    // builds them.
    engine::AwakeNote::Register();
    engine::SpriteRenderer::Register();
    engine::Animator::Register();
    SpriteAnim::Register();
    SpriteAnimNodesList::Register();
    engine::OrthographicCamera::Register();
    Gestures::Register();
    // These statics are filled by the waking template. Cleared first, they can only come from this
    // copy; cleared again at the end, they keep nothing of its objects.
    Gestures::ResetStatics();
    auto* tpl = Plumo::AssetBundleManager::Load<engine::Template>("ScenesList/demo_farm/independent/CameraTarget");
    ASSERT_NE(tpl, nullptr);
    // The parent's name is part of the path expected in the AwakeNote log line.
    engine::SceneObject* node = engine::SceneObject::Create("GameNode");
    engine::SceneObject* copy = tpl->Instantiate(node);
    ASSERT_NE(copy, nullptr);
    // The streamed message is evaluated only on failure, when there is a first error to read.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_EQ(log.LinesWith("SetResolution w 720 h 1280").size(), 1u);
    EXPECT_EQ(log.LinesWith("[AwakeNote] farm map parent at GameNode/CameraTarget/MapParent").size(), 1u);
    EXPECT_EQ(Gestures::MapParent(), copy->Find("MapParent"));
    ASSERT_NE(Gestures::Provider(), nullptr);
    EXPECT_EQ(Gestures::Provider()->m_Camera.Get(), copy->Find("MapCamera")->GetComponent<engine::OrthographicCamera>());
    EXPECT_FLOAT_EQ(Gestures::Provider()->m_Camera->orthographicSize, 1.0f);

    engine::SceneObject* windmill = copy->Find("Windmill");
    ASSERT_NE(windmill, nullptr);
    auto* renderer = windmill->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(windmill->GetComponent<SpriteAnim>()->ClipName(), "windmill");
    ASSERT_NE(renderer->sprite(), nullptr);
    EXPECT_EQ(renderer->sprite()->name, "windmill-0");
    // 8 frames a second: a new picture after 7.5 frames of 1/60 s.
    Frames(7);
    EXPECT_EQ(renderer->spriteName(), "windmill-0");
    Frames(1);
    EXPECT_EQ(renderer->spriteName(), "windmill-1");
    // That makes 31 frames: 31 / 60 * 8 = 4.13, so picture 4, which wraps to 0.
    Frames(23);
    EXPECT_EQ(renderer->spriteName(), "windmill-0");
    Gestures::ResetStatics();
}

// A plain function of two points, so it runs without the fixture, the engine or the demo content.
TEST(SpriteArgsToolTest, AMoveFacesOneOfFourDiagonalsWithStrictBounds) {
    struct Case {
        Vector3 to;
        SpriteArgsConst facing;
    };
    // The last six rows are the edges. Straight up is the only move without a facing; right, down
    // and left each fall to one diagonal. No move at all gives Sprite45, and a difference in z
    // alone counts as no move.
    const Case cases[] = {
        {{1, 1, 0}, SpriteArgsConst::Sprite45},   {{1, -1, 0}, SpriteArgsConst::Sprite135},
        {{-1, -1, 0}, SpriteArgsConst::Sprite225}, {{-1, 1, 0}, SpriteArgsConst::Sprite315},
        {{0, 1, 0}, SpriteArgsConst::None},        {{1, 0, 0}, SpriteArgsConst::Sprite45},
        {{0, -1, 0}, SpriteArgsConst::Sprite135},  {{-1, 0, 0}, SpriteArgsConst::Sprite225},
        {{0, 0, 0}, SpriteArgsConst::Sprite45},    {{0, 0, 5}, SpriteArgsConst::Sprite45},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpriteArgsTool::GetArgs(Vector3(), c.to), c.facing) << c.to.x << "," << c.to.y;
    // Only the difference counts.
    EXPECT_EQ(SpriteArgsTool::GetArgs(Vector3(5, 5, 0), Vector3(4, 6, 0)), SpriteArgsConst::Sprite315);
}

}  // namespace
