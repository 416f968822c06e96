// The match effect holder and the score label on the virtual clock (100 frames a second):
// which explosion a play spawns, where it stands, when it and the holder go back to their
// pools, a replay under the same name, and the label's pop and return.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EffectsRecorder.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleComboHandler.h"
#include "board/MatchAnimationHandler.h"
#include "engine/PooledRef.h"
#include "engine/UiLabel.h"
#include "support/TestSupport.h"

namespace board_test {
namespace {

// Takes holders and labels from Create under one offset layer, starts them, and steps the virtual
// clock frame by frame until their pooled references go empty, which counts as the return to the
// pool. The fixture first registers the templates, then the two handlers and the effects recorder.
// Because each object is followed to its return, a test can also check that nothing stays handed
// out and that a reused object starts afresh. Times are compared to within about one or two frames
// of 0.01 s.
class MatchEffectTest : public BoardFixture {
protected:
    // The holder and label templates are added in either case; only the explosions depend on
    // mWithEffects.
    void MoreResources() override {
        Resource("addons/pembies/MatchAnimation.tpl", R"({"components": [{"type": "MatchAnimationHandler"}]})");
        Resource("addons/pembies/BubbleCombo.tpl", R"({"components": [{"type": "BubbleComboHandler"}],
            "children": [{"name": "TEXT", "components": [{"type": "UiLabel", "fields": {"text": "0"}}]}]})");
        // No TEXT child here, so a label spawned from this template has no text to bind.
        Resource("test/BubbleComboBare.tpl", R"({"components": [{"type": "BubbleComboHandler"}]})");
        if (!mWithEffects) return;
        for (const char* name : {"JuiceExplosion", "BubbleExplosion", "WoodExplosion", "StoneExplosion"})
            Resource(std::string("addons/pembies/") + name + ".tpl", R"({"components": []})");
        // The one explosion with particle components; the other four are empty objects.
        Resource("addons/pembies/CloudExplosion.tpl",
                 R"({"components": [{"type": "FlowParticleHandler"}, {"type": "ParticleSystem"}]})");
    }
    void SetUp() override {
        BoardFixture::SetUp();
        MatchAnimationHandler::Register();
        BubbleComboHandler::Register();
        CrossBoard::RegisterBubbleEffects(&mEffects);
        mLayer = engine::SceneObject::Create("effects");
        // Off the origin, so a world position can't be confused with a local one: (10, 20) plus
        // the holder's (2, 1) gives (12, 21).
        mLayer->transform().SetPosition({10, 20, 0});
    }

    // A holder under the effect layer at world (12, 21, 0).
    MatchAnimationHandler* Holder() {
        MatchAnimationHandler* h = MatchAnimationHandler::Create(mLayer);
        if (h) h->transform().SetLocalPosition({2, 1, 0});
        return h;
    }

    // The active scene-root object whose name holds `name`, or none.
    static engine::SceneObject* RootEffect(const std::string& name) { return testsupport::ActiveRoot(name); }

    // Runs up to `limit` seconds and gives, for each object, the seconds until it first
    // read none (-1 when it outlived the run).
    std::vector<double> ReturnTimes(const std::vector<engine::SceneObject*>& objects, double limit) {
        // The references are taken while the objects are still handed out; a raw pointer would not
        // show that its object had gone back.
        std::vector<engine::PooledRef<engine::SceneObject>> held(objects.begin(), objects.end());
        std::vector<double> times(objects.size(), -1);
        const double start = engine::Time::timeAsDouble();
        // Runs the full limit even when everything has returned early, so checks after the call
        // see the state at that time.
        while (engine::Time::timeAsDouble() - start < limit) {
            Frames(1);
            for (std::size_t i = 0; i < held.size(); ++i)
                if (times[i] < 0 && !held[i]) times[i] = engine::Time::timeAsDouble() - start;
        }
        return times;
    }

    // Read while SetUp adds the resources, so a change after that has no effect.
    bool mWithEffects = true;
    EffectsRecorder mEffects;
    engine::SceneObject* mLayer = nullptr;
};

class MatchEffectWithoutExplosionsTest : public MatchEffectTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which adds the templates according to this flag.
        mWithEffects = false;
        MatchEffectTest::SetUp();
    }
};

TEST_F(MatchEffectTest, PlayPicksTheExplosionByColourAndOnlyAJuiceSplashIsColoured) {
    struct Case {
        std::int32_t color;
        const char* explosion;
        std::vector<std::int32_t> juice;
    };
    for (const Case& c : {Case{7, "BubbleExplosion", {}}, Case{3, "JuiceExplosion", {3}}, Case{6, "JuiceExplosion", {6}}}) {
        // The recorder keeps adding to this list, so the last case's colours would otherwise show
        // up here.
        mEffects.juiceColors.clear();
        MatchAnimationHandler* h = Holder();
        ASSERT_NE(h, nullptr);
        h->Play(c.color);
        engine::SceneObject* e = RootEffect(c.explosion);
        ASSERT_NE(e, nullptr) << c.color;
        // The explosion stands at the scene root, not under the holder, so its position must equal
        // the holder's world position.
        EXPECT_EQ(e->transform().parent(), nullptr);
        EXPECT_EQ(e->transform().position(), (engine::Vector3{12, 21, 0}));
        EXPECT_EQ(e->transform().localScale(), (engine::Vector3{1, 1, 1}));
        EXPECT_EQ(mEffects.juiceColors, c.juice) << c.color;
        // Longer than the holder's 3.0 s, so the splash of colour 3 is gone before RootEffect
        // looks for the one of colour 6.
        const std::vector<double> times = ReturnTimes({e, &h->sceneObject()}, 3.2);
        EXPECT_NEAR(times[0], 1.0, 0.015) << c.color;
        EXPECT_NEAR(times[1], 3.0, 0.015) << c.color;
    }
}

TEST_F(MatchEffectTest, CloudWoodAndStoneReturnByTheirParticleSetOrAfterASecond) {
    struct Case {
        const char* effect;
        std::function<void(MatchAnimationHandler&)> play;
        // Seconds from the play until the effect and the holder return. The cloud's holder leaves
        // at 0.8, before its effect at 1.0; wood waits 1.0 + 0.8 and stone 1.0 + 2.0.
        double effectBack, holderBack;
    };
    const Case cases[] = {
        {"CloudExplosion", [](MatchAnimationHandler& h) { h.PlayCloudEffect(); }, 1.0, 0.8},  // with a particle set
        {"WoodExplosion", [](MatchAnimationHandler& h) { h.PlayWoodEffect(); }, 1.0, 1.8},
        {"StoneExplosion", [](MatchAnimationHandler& h) { h.PlayStoneEffect(); }, 1.0, 3.0},
    };
    for (const Case& c : cases) {
        MatchAnimationHandler* h = Holder();
        c.play(*h);
        engine::SceneObject* e = RootEffect(c.effect);
        ASSERT_NE(e, nullptr) << c.effect;
        EXPECT_EQ(e->transform().position(), (engine::Vector3{12, 21, 0}));
        const std::vector<double> times = ReturnTimes({e, &h->sceneObject()}, 3.2);
        EXPECT_NEAR(times[0], c.effectBack, 0.02) << c.effect;
        EXPECT_NEAR(times[1], c.holderBack, 0.015) << c.effect;
    }
    // Covers all three cases at once: an object left over from an earlier one would still be
    // counted here.
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_F(MatchEffectWithoutExplosionsTest, AMissingTemplateSkipsToTheFinalWait) {
    const std::function<void(MatchAnimationHandler&)> plays[] = {
        [](MatchAnimationHandler& h) { h.Play(3); }, [](MatchAnimationHandler& h) { h.PlayCloudEffect(); },
        [](MatchAnimationHandler& h) { h.PlayWoodEffect(); }, [](MatchAnimationHandler& h) { h.PlayStoneEffect(); }};
    // In the order of plays. The second spent on the explosion drops out: Play and stone go from
    // 3.0 to 2.0 and wood from 1.8 to 0.8, while the cloud keeps its 0.8.
    const double expected[] = {2.0, 0.8, 0.8, 2.0};
    for (std::size_t i = 0; i < 4; ++i) {
        MatchAnimationHandler* h = Holder();
        plays[i](*h);
        EXPECT_NEAR(ReturnTimes({&h->sceneObject()}, 2.2)[0], expected[i], 0.015) << i;
    }
    // Play(3) would record a juice colour if its explosion existed.
    EXPECT_TRUE(mEffects.juiceColors.empty());
}

TEST_F(MatchEffectTest, ASecondPlayUnderTheSameNameReplacesTheFirst) {
    MatchAnimationHandler* h = Holder();
    h->PlayWoodEffect();
    EXPECT_EQ(HandedOut(), 2u);
    // Half a second, inside the wood's one-second life, so the first run is still under way at the
    // second play.
    Frames(50);
    h->PlayWoodEffect();
    // The first run's wood went back before the second one's came: one holder, one wood.
    EXPECT_EQ(HandedOut(), 2u);
    const std::vector<double> times = ReturnTimes({&h->sceneObject()}, 2.0);
    // Counted from the second play. Had the first run gone on, the holder would have left after
    // 1.8 - 0.5 = 1.3 s.
    EXPECT_NEAR(times[0], 1.8, 0.015);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_F(MatchEffectTest, ALabelPopsWhiteEveryTimeAndReturnsAfterPointNineSeconds) {
    for (int use = 0; use < 2; ++use) {
        // The second use is the pooled label of the first, faded out at its end.
        BubbleComboHandler* label = BubbleComboHandler::Create(mLayer);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->mComboText.Get(), nullptr);
        engine::UiLabel& text = *label->mComboText.Get();
        if (use == 1) {
            EXPECT_FLOAT_EQ(text.alpha(), 0.0f);
        }
        label->transform().SetPosition({1, 2, 0});
        // Red and nearly clear, so SetData must reset both colour and alpha; on the second use the
        // faded alpha of 0 does the same job.
        if (use == 0) text.SetColor(engine::Color{1, 0, 0, 0.2f});
        label->SetData("120");
        EXPECT_EQ(text.text(), "120");
        EXPECT_EQ(text.color(), (engine::Color{1, 1, 1, 1})) << use;
        // The pop peaks at 0.2 s and is back to normal size at 0.4 s.
        Frames(20);
        EXPECT_NEAR(label->transform().localScale().x, 1.2f, 0.01f);
        Frames(20);
        EXPECT_NEAR(label->transform().localScale().x, 1.0f, 0.01f);
        Frames(30);
        // At 0.7 s the label has risen 0.05 from its starting height of 2.
        EXPECT_NEAR(label->transform().position().y, 2.05f, 0.001f);
        const std::vector<double> back = ReturnTimes({&label->sceneObject()}, 0.4);
        // The 70 frames above already used 0.7 s, so about 0.2 s should remain.
        EXPECT_NEAR(0.7 + back[0], 0.9, 0.015) << use;
        EXPECT_FLOAT_EQ(text.alpha(), 0.0f);
    }
}

TEST_F(MatchEffectTest, ALabelWithoutTextStillRunsItsPopAndReturns) {
    // Spawned by template name, since Create gives a label that has its text.
    auto* label = TemplatePoolExtensions::Spawn<BubbleComboHandler>(mLayer, "test/BubbleComboBare", {0, 0, 0});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->mComboText.Get(), nullptr);
    label->SetData("50");
    EXPECT_NEAR(ReturnTimes({&label->sceneObject()}, 1.0)[0], 0.9, 0.015);
}

}  // namespace
}  // namespace board_test
