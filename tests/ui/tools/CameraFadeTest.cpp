// The fade overlay: made from the root's fade template on first use, its alpha curve on the
// virtual clock at 60 frames a second, the fade without an overlay, and the script function.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/RawImage.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "scriptapi/TarvelFixture.h"
#include "TweenFixture.h"
#include "ui/tools/CameraFade.h"

namespace {

// Steps a camera fade frame by frame and reads the alpha of its overlay image after each step. A
// root must be in GameApp's static instance before the first fade, because the overlay is made
// from that root's template and placed under it. CameraFade then keeps the overlay in a static of
// its own, so the fixtures reset it before and after each test. The second fixture builds the same
// root but starts the fade from a script. The template is white with zero alpha, which lets a test
// tell the colour a fade sets from the one it began with.
constexpr const char* kOverlay = R"({"name": "overlay",
    "components": [{"type": "RawImage", "fields": {"color": [1, 1, 1, 0]}}]})";

class CameraFadeTest : public tweentest::TweenFixture {
protected:
    void SetUp() override {
        TweenFixture::SetUp();
        engine::RawImage::Register();
        // The overlay is kept in a static, so one left by an earlier test would be handed back
        // here in place of a new one.
        CameraFade::Reset();
    }
    void TearDown() override {
        CameraFade::Reset();
        // This static would otherwise go on naming this test's root while later tests run.
        GameApp::mInstance = nullptr;
        TweenFixture::TearDown();
    }

    // A root component on an inactive object (none of its start-up runs), with the overlay
    // template set unless `withTemplate` is false.
    GameApp* MakeRoot(const char* overlay = kOverlay) {
        engine::SceneObject* object = engine::SceneObject::Create("approot");
        // This has to come before AddComponent, since on an active object the component's start-up
        // would run as it is added.
        object->SetActive(false);
        GameApp* app = object->AddComponent<GameApp>(GameChoose::Browse);
        GameApp::mInstance = app;
        if (overlay) {
            // The root gets the address of the fixture's own template, so mTemplate has to stay in
            // place until the overlay is made. A second call with an overlay destroys the first
            // template.
            mTemplate.emplace(overlay, "overlay");
            app->kFadeTemplate = engine::StrongRef<engine::Template>(&*mTemplate);
        }
        return app;
    }

    // As a member it is destroyed after TearDown, so it outlives the reset of the overlay.
    std::optional<engine::Template> mTemplate;
};

TEST_F(CameraFadeTest, TheOverlayIsMadeOnceUnderTheRootFromItsTemplate) {
    GameApp* app = MakeRoot();
    CameraFade* fade = CameraFade::instance();
    ASSERT_NE(fade, nullptr);
    // The second call must return the same overlay; the child count of 1 below confirms that no
    // second object was made.
    EXPECT_EQ(CameraFade::instance(), fade);
    // The object does not keep the name "overlay" that its template gives it.
    EXPECT_EQ(fade->sceneObject().name(), "CameraFade");
    EXPECT_EQ(fade->transform().parent(), &app->transform());
    EXPECT_EQ(app->sceneObject().childCount(), 1);
    engine::RawImage* image = fade->m_FadeRawImage.Get();
    ASSERT_NE(image, nullptr);
    engine::Texture2D* texture = fade->m_FadeTexture.Get();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(image->texture(), texture);
    EXPECT_EQ(texture->width(), 1);
    EXPECT_EQ(texture->height(), 1);
    // The length is passed because the bytes begin with zeros, and a plain C string would end at
    // the first one. The four bytes are the single pixel's red, green, blue and alpha: opaque
    // black.
    EXPECT_EQ(texture->GetRawTextureData(), std::string("\0\0\0\xff", 4));
    fade->SetScreenOverlayColor(engine::Color{1, 0.5f, 0, 1});
    // Half intensity is 0.5 * 255 = 127.5, which is rounded up to 128 (0x80); truncation would
    // give 0x7f.
    EXPECT_EQ(texture->GetRawTextureData(), std::string("\xff\x80\0\xff", 4));
}

// StartAlphaFade(1, 0, 0.2, 0.5): black at once, 1 until 0.5 s, 0.5 at 0.6 s, 0 from 0.7 s,
// and one callback.
TEST_F(CameraFadeTest, TheAlphaCurveIsFlatThroughTheDelayThenLinear) {
    MakeRoot();
    int finished = 0;
    CameraFade::StartAlphaFade(1, 0, 0.2f, 0.5f, [&] { ++finished; });
    engine::RawImage* image = CameraFade::instance()->m_FadeRawImage.Get();
    ASSERT_NE(image, nullptr);
    // No frame has run yet, so the start call itself turned the template's transparent white into
    // opaque black.
    EXPECT_EQ(image->color(), (engine::Color{0, 0, 0, 1}));
    for (int frame = 1; frame <= 60; ++frame) {
        mRuntime->RunFrame();
        double t = frame / 60.0;
        float alpha = image->color().a;
        // Frame 30 is 0.5 s, the last frame of the delay, and frame 42 is 0.7 s, the first at the
        // end value. In between, frame 33 is 0.55 s and gives 1 - 0.05 / 0.2 = 0.75.
        if (frame <= 30) {
            EXPECT_FLOAT_EQ(alpha, 1.0f) << "at " << t;
        } else if (frame < 42) {
            EXPECT_NEAR(alpha, 1 - (t - 0.5) / 0.2, 1e-3) << "at " << t;
        } else {
            EXPECT_FLOAT_EQ(alpha, 0.0f) << "at " << t;
        }
        if (frame == 36) {
            EXPECT_NEAR(alpha, 0.5f, 1e-3f);
        }
        // The callback comes in the same frame that reaches the end value, and the remaining 18
        // frames check that it does not come again.
        EXPECT_EQ(finished, frame >= 42 ? 1 : 0) << "at " << t;
        EXPECT_FLOAT_EQ(image->color().r, 0.0f);
    }
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
}

// Covers both ways to have no overlay, first no root and then a root without a template. Callers
// may wait on the callback, so it has to run even when nothing can be faded.
TEST_F(CameraFadeTest, WithoutAnOverlayTheCallbackRunsAtOnceAndOneLineIsLogged) {
    testsupport::LogCapture log;
    int finished = 0;
    CameraFade::StartAlphaFade(0, 1, 0.3f, 0, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    MakeRoot(nullptr);  // a root without a template
    CameraFade::StartAlphaFade(0, 1, 0.3f, 0, [&] { ++finished; });
    CameraFade::StartAlphaFade(0, 1, 0.3f, 0);  // no callback: nothing to run
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(CameraFade::instance(), nullptr);
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
    std::vector<std::string> errors = log.Errors();
    // Three starts failed but only one line was logged, so the message is not repeated for each
    // call.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "CameraFade.StartAlphaFade : no fade overlay (no root, fade template or raw image)");
}

TEST_F(CameraFadeTest, AnOverlayWithoutARawImageCountsAsNone) {
    testsupport::LogCapture log;
    MakeRoot(R"({"name": "overlay"})");
    int finished = 0;
    CameraFade::StartAlphaFade(0, 1, 0.3f, 0, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 2u);
    // The message calls the object CameraFade although the template names it overlay.
    EXPECT_EQ(errors[0], "CameraFade : the overlay 'CameraFade' has no raw image");
}

TEST_F(CameraFadeTest, TheDemoOverlayTemplateMakesAWorkingOverlay) {
    std::ifstream in(std::string(TARVEL_DEMO_CONTENT) + "/Resources/templates/camerafade.tpl");
    ASSERT_TRUE(in) << "no demo overlay template";
    std::stringstream text;
    text << in.rdbuf();
    // The capture starts before the root is made, so errors from reading the template or making
    // the overlay are caught too.
    testsupport::LogCapture log;
    MakeRoot(text.str().c_str());
    int finished = 0;
    CameraFade::StartAlphaFade(0, 1, 0.2f, 0, [&] { ++finished; });
    ASSERT_NE(CameraFade::instance(), nullptr);
    ASSERT_NE(CameraFade::instance()->m_FadeRawImage.Get(), nullptr);
    // 0.25 s is 15 frames, three more than the 0.2 s fade needs.
    RunFor(0.25);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(CameraFade::instance()->m_FadeRawImage->color().a, 1.0f);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(CameraFadeTest, QuittingForgetsTheOverlay) {
    MakeRoot();
    ASSERT_NE(CameraFade::instance(), nullptr);
    mRuntime->Quit();
    // Reset has not been called in between, so Quit alone has to clear the static.
    EXPECT_FALSE(CameraFade::mInstance);
}

// The script function fades in 0.2 s after the delay and calls its function back.
class CameraFadeScriptTest : public scriptapitest::TarvelFixture {
protected:
    void SetUp() override {
        TarvelFixture::SetUp();
        engine::RawImage::Register();
        CameraFade::Reset();
        engine::SceneObject* object = engine::SceneObject::Create("approot");
        object->SetActive(false);
        GameApp* app = object->AddComponent<GameApp>(GameChoose::Browse);
        GameApp::mInstance = app;
        mTemplate.emplace(kOverlay, "overlay");
        app->kFadeTemplate = engine::StrongRef<engine::Template>(&*mTemplate);
    }
    void TearDown() override {
        CameraFade::Reset();
        TarvelFixture::TearDown();
    }
    std::optional<engine::Template> mTemplate;
};

TEST_F(CameraFadeScriptTest, TheScriptFunctionFadesInATenthOfTwoSecondsAfterTheDelay) {
    // The counter is a script global, so Eval can read it back later, as text.
    ASSERT_EQ(Run("done = 0; Tarvel.CameraFade_StartAlphaFade(0, 1, 0.1, function() done = done + 1 end)"), "");
    engine::RawImage* image = CameraFade::instance()->m_FadeRawImage.Get();
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    // Six frames at 1/60 s make up the 0.1 s delay.
    for (int i = 0; i < 6; ++i) mRuntime->RunFrame();  // the delay
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    for (int i = 0; i < 6; ++i) mRuntime->RunFrame();
    // Frame 12 is 0.2 s, which is 0.1 s into the 0.2 s fade, hence half way.
    EXPECT_NEAR(image->color().a, 0.5f, 1e-3f);
    EXPECT_EQ(Eval("done"), "0");
    // The fade ends at 0.3 s, frame 18; the seventh frame is one to spare.
    for (int i = 0; i < 7; ++i) mRuntime->RunFrame();
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    EXPECT_EQ(Eval("done"), "1");
    // Without a function there is nothing to call.
    ASSERT_EQ(Run("Tarvel.CameraFade_StartAlphaFade(1, 0, 0)"), "");
    // 0.2 s without a delay is 12 frames, plus one to spare. The counter must stay at 1, which
    // shows that the first fade's function is not called again.
    for (int i = 0; i < 13; ++i) mRuntime->RunFrame();
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    EXPECT_EQ(Eval("done"), "1");
}

}  // namespace
