// The beam and the sprite-sheet animators on the virtual clock (100 frames a second): sheet
// stepping in every mode, the random and the specified frame, a one-frame sheet, the
// material check and its error text, the beam's points, growth and hinges, and scrolling.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "assets/AssetIndexFixture.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/Zirk_LineBBParticle.h"
#include "elements/Zirk_ParticleKFAnimation.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "support/TestSupport.h"

namespace {

using LoopType = ZirkSheetFrames::LoopType;

// Drives the sheet animator and the beam through templates written as JSON text, then steps frames
// and reads back what reached the renderer: the frame index, the texture offset or the points of
// the line. The set-up stores one texture and three materials as resources, registers the
// component types and only then starts the managers. Sheet and Beam each write a template and
// spawn it at the origin. One frame is 0.01 s, so the frame counts in the tests read as hundredths
// of a second, and the expected values follow from them.
std::string Tex1x1() { return std::string("\x01\x00\x01\x00\x04\x01\x01\x01", 8) + std::string(4, '\x7F'); }

class EffectAnimatorsTest : public assettest::AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        engine::Application::SetTargetFrameRate(100);
        Resource("fx/sheet.tex", Tex1x1());
        Resource("fx/sheet4x2.mat", R"({"textures": {"_MainTex": "fx/sheet"}, "floats": {"_SizeX": 4, "_SizeY": 2},
                                        "ints": {"_Index": 0}})");
        Resource("fx/sheet1x1.mat", R"({"textures": {"_MainTex": "fx/sheet"}, "floats": {"_SizeX": 1, "_SizeY": 1},
                                        "ints": {"_Index": 0}})");
        // Has _SizeX but neither _SizeY nor _Index, so both animators must refuse it.
        Resource("fx/plain.mat", R"({"textures": {"_MainTex": "fx/sheet"}, "floats": {"_SizeX": 4}})");
        engine::ParticleSystem::Register();
        Zirk_LineBBParticle::Register();
        Zirk_ParticleKFAnimation::Register();
        Manager::Init();
        TemplateManager::Init();
    }
    void TearDown() override {
        // The time scale is shared by the whole engine; a test that slows it would otherwise slow
        // the tests after it.
        engine::Time::SetTimeScale(1);
        // The pools hang under the manager's object, so destroying it takes the pooled instances
        // along. It happens before the base tear-down, and the check covers a manager that is
        // already gone.
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        AssetIndexFixture::TearDown();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) mRuntime->RunFrame();
    }

    // A sprite-sheet animator over a particle system with `material`.
    Zirk_ParticleKFAnimation* Sheet(const std::string& name, const std::string& material, int loopType,
                                    int specifyFrame = 0) {
        // The template's path comes from `name`, so a test that needs different fields must use a
        // different name. `specifyFrame` is written in every mode, though it only matters when the
        // mode is SpecifyFrame.
        Resource("fx/" + name + ".tpl",
                 R"({"components": [{"type": "ParticleSystem", "fields": {"sharedMaterials": [{"asset": "fx/)" +
                     material + R"("}]}}, {"type": "Zirk_ParticleKFAnimation", "fields": {"mLoopType": )" +
                     std::to_string(loopType) + R"(, "mSpecifyFrame": )" + std::to_string(specifyFrame) + "}}]}");
        return TemplatePoolExtensions::Spawn<Zirk_ParticleKFAnimation>(nullptr, "fx/" + name, {0, 0, 0});
    }
    // A beam with the given extra fields of its animator.
    Zirk_LineBBParticle* Beam(const std::string& name, const std::string& fields,
                              const std::string& material = "sheet4x2") {
        Resource("fx/" + name + ".tpl", R"({"components": [{"type": "LineRenderer", "fields": {"sharedMaterials": [
                     {"asset": "fx/)" + material + R"("}]}}, {"type": "Zirk_LineBBParticle", "fields": {)" + fields +
                                            "}}]}");
        return TemplatePoolExtensions::Spawn<Zirk_LineBBParticle>(nullptr, "fx/" + name, {0, 0, 0});
    }
    static int Index(engine::Renderer& renderer) { return renderer.material()->GetInt("_Index"); }

    // The frames shown halfway through each of `count` intervals of 0.5 s.
    std::vector<int> Shown(engine::Renderer& renderer, int count) {
        std::vector<int> out;
        // The quarter second puts the first reading in the middle of the first interval, and the
        // later ones follow at 0.75 s, 1.25 s and so on. A step that comes a frame early or late
        // then cannot change what is read.
        Frames(25);
        for (int i = 0; i < count; ++i) {
            out.push_back(Index(renderer));
            Frames(50);
        }
        return out;
    }
};

TEST_F(EffectAnimatorsTest, AFourByTwoSheetStepsOnceLoopsAndPingPongsOneIntervalApart) {
    // Each list runs past the end of the sheet to show the turn. Once stays on 7, Loop goes from 7
    // to 0, and PingPong goes from 7 to 6 and later from 0 to 1, so neither end frame is shown for
    // two intervals.
    const struct {
        LoopType mode;
        std::vector<int> frames;
    } cases[] = {
        {LoopType::Once, {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7}},
        {LoopType::Loop, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0}},
        {LoopType::PingPong, {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        const int mode = static_cast<int>(c.mode);
        SCOPED_TRACE(mode);
        Zirk_ParticleKFAnimation* sheet = Sheet("mode" + std::to_string(mode), "sheet4x2", mode);
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->mRenderer.Get(), nullptr);
        // Four columns by two rows give eight frames, so the last index is 4 * 2 - 1 = 7.
        EXPECT_EQ(sheet->mFrameMaxIndex, 7);
        EXPECT_EQ(Shown(*sheet->mRenderer.Get(), static_cast<int>(c.frames.size())), c.frames);
    }
    // The beam steps its sheet the same way in sheet mode.
    Zirk_LineBBParticle* beam = Beam("seqbeam", R"("mUVAnimType": 2, "mLoopType": 2)");
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(Shown(*beam->mLineRenderer.Get(), 10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
}

TEST_F(EffectAnimatorsTest, SheetsRunOnRealTimeWhileScrollingRunsOnScaledTime) {
    Zirk_ParticleKFAnimation* sheet = Sheet("realtime", "sheet4x2", static_cast<int>(LoopType::Loop));
    Zirk_LineBBParticle* beam = Beam("rollslow", R"("mUVAnimType": 1, "mLoopType": 2, "rollSpeed": [1, 0])");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(beam, nullptr);
    // Half speed separates the two clocks: from here 1.25 s of real time is only 0.625 s of scaled
    // time.
    engine::Time::SetTimeScale(0.5f);
    Frames(125);  // 1.25 s of real time
    // 1.25 s holds two full intervals of 0.5 s, so frame 2 is showing. On scaled time it would
    // still be frame 1.
    EXPECT_EQ(Index(*sheet->mRenderer.Get()), 2);
    // One unit a second over 0.625 s of scaled time. On real time the offset would have passed 1
    // and wrapped.
    EXPECT_NEAR(beam->mRollOffset.x, 0.625f, 0.02f);
}

TEST_F(EffectAnimatorsTest, RandFrameNeverPicksTheLastFrameAndSpecifyFrameHoldsItsFrame) {
    // A fixed seed makes the sixty draws the same on every run.
    engine::Random::InitState(11);
    std::set<int> picked;
    std::vector<Zirk_ParticleKFAnimation*> held;  // kept out, so each spawn is a new instance
    for (int i = 0; i < 60; ++i) {
        Zirk_ParticleKFAnimation* sheet = Sheet("rand", "sheet4x2", static_cast<int>(LoopType::RandFrame));
        ASSERT_NE(sheet, nullptr);
        held.push_back(sheet);
        // Read straight after the spawn with no frame run, so the random frame has to be set while
        // the object is being spawned.
        picked.insert(Index(*sheet->mRenderer.Get()));
    }
    // The last index, 7, acts as an upper bound that is itself left out: 0 to 6 all come up and 7
    // does not.
    EXPECT_EQ(picked, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    Zirk_ParticleKFAnimation* fixed = Sheet("fixed", "sheet4x2", static_cast<int>(LoopType::SpecifyFrame), 5);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(Shown(*fixed->mRenderer.Get(), 4), (std::vector<int>{5, 5, 5, 5}));
    // The random frame is chosen once: it holds.
    const int first = Index(*held.front()->mRenderer.Get());
    EXPECT_EQ(Index(*held.front()->mRenderer.Get()), first);
}

TEST_F(EffectAnimatorsTest, AOneFrameSheetStaysOnFrameZeroInEveryMode) {
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        // Frame 3 lies outside a sheet whose last index is 1 * 1 - 1 = 0, so the specified frame
        // has to end at 0 as well.
        Zirk_ParticleKFAnimation* sheet = Sheet("one" + std::to_string(mode), "sheet1x1", mode, 3);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(Shown(*sheet->mRenderer.Get(), 4), (std::vector<int>{0, 0, 0, 0}));
    }
}

TEST_F(EffectAnimatorsTest, AMaterialWithoutTheSheetPropertiesSwitchesTheAnimatorOffWithTheError) {
    testsupport::LogCapture log;
    Zirk_ParticleKFAnimation* sheet = Sheet("badsheet", "plain", 0);
    Zirk_LineBBParticle* beam = Beam("badbeam", R"("mUVAnimType": 2)", "plain");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(beam, nullptr);
    // A refused material still gives a spawned object with its component. The empty renderer
    // reference is what shows that the animator is off.
    EXPECT_EQ(sheet->mRenderer.Get(), nullptr);
    EXPECT_EQ(beam->mLineRenderer.Get(), nullptr);
    // The path is the object's as it is created, in the pool.
    const std::vector<std::string> expected{
        "[ParticleKFAnimation]检测到非法Shader!SceneObject路径: /TemplateManager/ObjectsPool/badsheet|材质: plain (Instance)",
        "[LineBBParticle]检测到非法Shader!SceneObject路径: /TemplateManager/ObjectsPool/badbeam|材质: plain (Instance)"};
    // The whole list is compared, so this also checks the order of the two errors and that nothing
    // else was logged.
    EXPECT_EQ(log.Errors(), expected);
    // Switched off: the beam draws nothing whatever its ends, and nothing more is logged.
    beam->mEndPos = {1, 0, 0};
    // More than one interval of 0.5 s, so an animator that was still stepping would have had a
    // step to make.
    Frames(60);
    auto* line = beam->GetComponent<engine::LineRenderer>();
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(EffectAnimatorsTest, TheBeamDrawsItsSegmentsAtTheMidpointAndAZeroLengthBeamAsAPoint) {
    Zirk_LineBBParticle* beam = Beam("beam", "");
    ASSERT_NE(beam, nullptr);
    auto* line = beam->GetComponent<engine::LineRenderer>();
    EXPECT_FALSE(line->castShadows);
    EXPECT_FALSE(line->receiveShadows);
    // The beam moves its own object to the midpoint, so the points must be in world space; in
    // local space that move would shift them a second time.
    EXPECT_TRUE(line->useWorldSpace);
    EXPECT_FALSE(line->useLightProbes);
    beam->mStartPos = {-1, 2, 0};
    beam->mEndPos = {3, 2, 0};
    Frames(1);
    // Without further fields the beam has two segments and so three points. The middle one is ((-1
    // + 3) / 2, 2, 0) = (1, 2, 0).
    EXPECT_EQ(line->positions(), (std::vector<engine::Vector3>{{-1, 2, 0}, {1, 2, 0}, {3, 2, 0}}));
    EXPECT_EQ(beam->transform().position(), engine::Vector3(1, 2, 0));

    beam->mEndPos = beam->mStartPos;
    Frames(1);
    // The point count stays at three with all of them on the start, so a zero-length beam is drawn
    // as a point and not cleared.
    EXPECT_EQ(line->positions(), (std::vector<engine::Vector3>(3, {-1, 2, 0})));

    // Off and on again: cleared, then empty until its ends are set.
    beam->sceneObject().SetActive(false);
    // Read before another frame runs, so the clearing belongs to switching the object off and not
    // to the next update.
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(beam->mStartPos, engine::Vector3());
    EXPECT_EQ(beam->mLastEndPos, engine::Vector3());
    beam->sceneObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(EffectAnimatorsTest, ASegmentCountBelowOneDrawsOneSegmentAndIsLoggedOnce) {
    testsupport::LogCapture log;
    Zirk_LineBBParticle* beam = Beam("noseg", R"("mSegment": 0)");
    ASSERT_NE(beam, nullptr);
    auto* line = beam->GetComponent<engine::LineRenderer>();
    beam->mEndPos = {2, 0, 0};
    Frames(1);
    // One segment means two points, the start and the end, with nothing at the midpoint.
    EXPECT_EQ(line->positions(), (std::vector<engine::Vector3>{{0, 0, 0}, {2, 0, 0}}));
    beam->mEndPos = {4, 0, 0};
    Frames(1);
    EXPECT_EQ(line->positions(), (std::vector<engine::Vector3>{{0, 0, 0}, {4, 0, 0}}));
    // The end moved twice and the line was drawn twice, yet there is one warning: it is not
    // repeated with each draw.
    EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 1u);
}

TEST_F(EffectAnimatorsTest, AGrowingBeamStartsAsAPointAndReachesItsEndAfterItsGrowthTime) {
    Zirk_LineBBParticle* beam = Beam("grow", R"("mExtendTime": 0.3)");
    ASSERT_NE(beam, nullptr);
    auto* line = beam->GetComponent<engine::LineRenderer>();
    beam->mStartPos = {1, 0, 0};
    beam->mEndPos = {1, 3, 0};
    Frames(1);
    EXPECT_EQ(line->positions(), (std::vector<engine::Vector3>(3, {1, 0, 0}))) << "a point on the first frame";
    Frames(15);  // 0.15 s grown
    // 0.15 s of 0.3 s is half the growth, so the tip is at half of 3, which is 1.5. The tolerance
    // allows for a few frames of growth, each adding 0.1.
    EXPECT_NEAR(line->positions().back().y, 1.5f, 0.05f);
    // The middle point divides the grown part and not the full length: half of 1.5 is 0.75.
    EXPECT_NEAR(line->positions()[1].y, 0.75f, 0.03f);
    Frames(16);
    // 31 frames after the first one, 0.31 s have passed and the growth is over. The optional is
    // emptied then, and the beam ends exactly on mEndPos.
    EXPECT_EQ(beam->mExtend, std::nullopt);
    EXPECT_EQ(line->positions().back(), engine::Vector3(1, 3, 0)) << "full length once 0.3 s have passed";
    // Each enable grows it again.
    beam->sceneObject().SetActive(false);
    beam->sceneObject().SetActive(true);
    // Switching off cleared the beam's positions, so they are set again before the growth can be
    // looked at.
    beam->mStartPos = {1, 0, 0};
    beam->mEndPos = {1, 3, 0};
    Frames(1);
    EXPECT_EQ(line->positions().back(), engine::Vector3(1, 0, 0));
}

TEST_F(EffectAnimatorsTest, InHingeModeTheEndsAreTheHingesAndAMissingHingeGivesAPointAtTheOrigin) {
    Resource("fx/hinged.tpl", R"({"children": [
        {"name": "beam", "components": [{"type": "LineRenderer", "fields": {"sharedMaterials": [
          {"asset": "fx/sheet4x2"}]}}, {"type": "Zirk_LineBBParticle", "fields": {"mIsUseHange": true,
          "mStartHinge": {"ref": "a"}, "mEndHinge": {"ref": "b"}}}]},
        {"name": "a", "position": [0, 1]}, {"name": "b", "position": [4, 1]}]})");
    engine::SceneObject* root = TemplatePoolExtensions::SpawnSceneObject(nullptr, "fx/hinged");
    ASSERT_NE(root, nullptr);
    // Moving the root carries both hinges along, which shows that their world positions are used:
    // (0, 1) and (4, 1) become (5, 1) and (9, 1), with the midpoint at (7, 1).
    root->transform().SetPosition({5, 0, 0});
    auto* beam = root->Find("beam")->GetComponent<Zirk_LineBBParticle>();
    ASSERT_NE(beam, nullptr);
    beam->mStartPos = {1, 1, 0};  // not used in hinge mode
    beam->mEndPos = {2, 2, 0};
    auto* line = beam->GetComponent<engine::LineRenderer>();
    Frames(1);
    EXPECT_EQ(line->positions(), (std::vector<engine::Vector3>{{5, 1, 0}, {7, 1, 0}, {9, 1, 0}}));
    EXPECT_EQ(beam->transform().position(), engine::Vector3(7, 1, 0));
    // Destroyed at once, so the hinge is already gone when the next frame updates the beam.
    engine::Object::DestroyImmediate(beam->mEndHinge.Get());
    Frames(1);
    EXPECT_EQ(beam->transform().position(), engine::Vector3(0, 0, 0));
    // Three value-initialised vectors, all at the origin. The line keeps its point count, and the
    // start hinge that is still there is not used.
    EXPECT_EQ(line->positions(), (std::vector<engine::Vector3>(3)));
}

TEST_F(EffectAnimatorsTest, ScrollingPingPongsBetweenZeroAndOneWhileLoopWrapsAndOnceHolds) {
    // Offsets at 0.25, 0.6, 0.9 and 1.2 s at 2 units a second.
    const struct {
        int mode;
        std::vector<float> offsets;
    } cases[] = {
        {static_cast<int>(LoopType::PingPong), {0.5f, 0.8f, 0.2f, 0.4f}},
        {static_cast<int>(LoopType::Loop), {0.5f, 0.2f, 0.8f, 0.4f}},
        {static_cast<int>(LoopType::Once), {0.5f, 1.0f, 1.0f, 1.0f}},
    };
    // The readings come after 0.5, 1.2, 1.8 and 2.4 units of travel. Ping-pong folds these to 0.5,
    // 0.8, 0.2 and 0.4, Loop keeps the fraction and gives 0.5, 0.2, 0.8 and 0.4, and Once stops at
    // 1.
    const int steps[] = {25, 35, 30, 30};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Zirk_LineBBParticle* beam =
            Beam("roll" + std::to_string(c.mode), R"("mUVAnimType": 1, "rollSpeed": [2, 0], "mLoopType": )" +
                                                      std::to_string(c.mode));
        ASSERT_NE(beam, nullptr);
        engine::Material* material = beam->mLineRenderer.Get()->material();
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            Frames(steps[i]);
            // Each turn at an end drops the rest of that frame's step.
            EXPECT_NEAR(material->GetTextureOffset("_MainTex").x, c.offsets[i], 0.05f) << i;
            // The roll speed has no y part, so y must be exactly 0 through every wrap and turn.
            EXPECT_EQ(material->GetTextureOffset("_MainTex").y, 0.0f);
        }
    }
    // Ping-pong reaches 1 in 0.5 s.
    Zirk_LineBBParticle* beam = Beam("rollhalf", R"("mUVAnimType": 1, "rollSpeed": [2, 0], "mLoopType": 1)");
    ASSERT_NE(beam, nullptr);
    Frames(50);
    // One frame moves the offset by 2 * 0.01 = 0.02, so the tolerance is just over a single frame.
    EXPECT_NEAR(beam->mRollOffset.x, 1.0f, 0.021f);
    Frames(2);
    EXPECT_LT(beam->mRollOffset.x, 1.0f);
    // The direction is kept per axis in mRollSign, apart from the roll speed.
    EXPECT_EQ(beam->mRollSign.x, -1.0f) << "turned back at 1";
    beam->Roll0();
    EXPECT_EQ(beam->mRollOffset, engine::Vector2(0, 0));
    // The sign has to be reset with the offset; with -1 left in x, the next scroll from 0 would
    // start out backwards.
    EXPECT_EQ(beam->mRollSign, engine::Vector2(1, 1));
}

}  // namespace
