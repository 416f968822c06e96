// The lazy and HTTP texture widgets: when the lazy one looks its image up (synchronously,
// asynchronously, not at all for an empty or unchanged name), its pool entry that never
// dangles, the release check on destruction, the shared geometry rules (pixel-perfect
// sizes, the aspect fit, the drawing dimensions, the sampling inset), the HTTP one's
// addresses, queue, loader and failures, and the flow light over a lazy texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/AssetPoolFixture.h"
#include "engine/Assets.h"
#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiPanel.h"
#include "engine/UiToolkit.h"
#include "support/TestSupport.h"
#include "ui/script/SnapshotEncoder.h"
#include "ui/widgets/WimbFlowTexture.h"
#include "ui/widgets/WimbHttpTexture.h"
#include "ui/widgets/WimbLazyTexture.h"
#include "ui/widgets/WimbWidgets.h"

using engine::SceneObject;
using engine::Vector4;
using State = WimbLazyTexture::State;
using HttpState = WimbHttpTexture::State;

namespace {

class WimbTexturesTest : public assettest::AssetPoolFixture {
protected:
    void SetUp() override {
        AssetPoolFixture::SetUp();
        engine::UiToolkit::Register();
        WimbWidgets::Register();
        Resource("tex/a.tex", RawTexture(200, 100));
        Resource("tex/odd.tex", RawTexture(101, 51));
        WritePackage("p.jux3", {{"pkg/tex", RawTexture(8, 4), Kind(jux::Jux3FileType::Texture2D)}});
    }
    template <class W>
    W* Widget(const char* name = "pic", SceneObject* parent = nullptr) {
        return SceneObject::Create(name, parent)->AddComponent<W>();
    }
    WimbLazyTexture* Lazy(const std::string& uri, bool async = false) {
        auto* w = Widget<WimbLazyTexture>();
        w->mAsync = async;
        w->SetFileUri(uri);
        return w;
    }
    // A PNG of w x h below the data directory; its path.
    std::filesystem::path Png(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 0x40);
        std::string why;
        auto bytes = SnapshotEncoder::EncodePng(pixels.data(), w, h, 4, why);
        EXPECT_TRUE(bytes) << why;
        Write(Data() / name, *bytes);
        return Data() / name;
    }
};

TEST_F(WimbTexturesTest, ALazyTextureLooksUpOnlyWhenUpdatedAndOnlyForANewName) {
    StartPools();
    AssetPool_Texture& pool = *Pools::mTexturesPool;
    WimbLazyTexture* w = Lazy("tex/a");
    EXPECT_EQ(w->state(), State::Dirty);
    EXPECT_EQ(pool.Find("tex/a"), nullptr) << "nothing loads before an update or a draw";

    const auto before = w->changeCount();
    w->UpdateWidget();
    EXPECT_EQ(w->state(), State::Done);
    ASSERT_NE(w->cache(), nullptr);
    EXPECT_EQ(w->cache(), pool.Find("tex/a"));
    ASSERT_NE(w->mainTexture(), nullptr);
    EXPECT_EQ(w->mainTexture()->width(), 200);
    EXPECT_GT(w->changeCount(), before) << "one repaint once the image came";
    EXPECT_FALSE(w->lazyMarkRepaint());

    // The same name: no new look-up, no repaint.
    w->SetFileUri("tex/a");
    const auto settled = w->changeCount();
    w->UpdateWidget();
    EXPECT_EQ(w->state(), State::Done);
    EXPECT_EQ(w->changeCount(), settled);

    // A new name: Dirty until the next update, which looks it up.
    w->SetFileUri("tex/odd");
    EXPECT_EQ(w->state(), State::Dirty);
    EXPECT_EQ(w->cache(), pool.Find("tex/a")) << "the old entry stays until the next look-up";
    EXPECT_EQ(pool.Find("tex/odd"), nullptr);
    w->UpdateWidget();
    EXPECT_EQ(w->cache(), pool.Find("tex/odd"));
    EXPECT_GT(w->changeCount(), settled);

    // An empty name is Done at once without an image; a missing asset is Done without one.
    WimbLazyTexture* empty = Lazy("");
    empty->UpdateWidget();
    EXPECT_EQ(empty->state(), State::Done);
    EXPECT_EQ(empty->cache(), nullptr);
    EXPECT_EQ(empty->mainTexture(), nullptr);
    EXPECT_FALSE(empty->hasContent());
    testsupport::LogCapture log;
    WimbLazyTexture* missing = Lazy("tex/none");
    missing->UpdateWidget();
    EXPECT_EQ(missing->state(), State::Done);
    EXPECT_EQ(missing->mainTexture(), nullptr);
    EXPECT_EQ(log.LinesWith("[AssetPool]"), (std::vector<std::string>{"[AssetPool] failed load asset tex/none"}));

    // Destroyed: the name goes to the pool's release check.
    engine::Object::DestroyImmediate(&w->sceneObject());
    EXPECT_EQ(pool.mAllAssets, (std::vector<std::string>{"tex/odd"}));
}

TEST_F(WimbTexturesTest, WithoutThePoolALazyTextureIsDoneWithoutAnImageAndAGonePoolEntryReadsAsNone) {
    Start();
    WimbLazyTexture* early = Lazy("tex/a");
    early->UpdateWidget();
    EXPECT_EQ(early->state(), State::Done);
    EXPECT_EQ(early->mainTexture(), nullptr);

    Pools::Init();
    WimbLazyTexture* w = Lazy("tex/a");
    w->UpdateWidget();
    ASSERT_NE(w->mainTexture(), nullptr);
    // The pools go: the widget's entry reads as none, and nothing is touched.
    engine::Object::DestroyImmediate(&Pools::mInstance()->sceneObject());
    EXPECT_EQ(Pools::mTexturesPool, nullptr);
    EXPECT_EQ(w->cache(), nullptr);
    EXPECT_EQ(w->mainTexture(), nullptr);
    w->UpdateWidget();
    engine::Object::DestroyImmediate(&w->sceneObject());  // no pool: no release check
}

TEST_F(WimbTexturesTest, AnAsynchronousLazyTextureWaitsForItsEntryAndGoesBackToAsyncWhenEnabledAgain) {
    StartPools();
    assettest::ReadStandIn::Get().CloseGate();
    WimbLazyTexture* w = Lazy("pkg/tex", true);
    w->UpdateWidget();
    EXPECT_EQ(w->state(), State::Async);
    ASSERT_NE(w->cache(), nullptr);
    EXPECT_EQ(w->cache()->mIsState, CacheState::Async);
    const auto waiting = w->changeCount();
    for (int i = 0; i < 5; ++i) {
        Frame();
        w->UpdateWidget();
        EXPECT_EQ(w->state(), State::Async) << "still loading";
    }
    EXPECT_EQ(w->changeCount(), waiting) << "no repaint while it loads";
    assettest::ReadStandIn::Get().OpenGate();
    ASSERT_TRUE(FramesUntil([&] { return w->cache()->IsDone(); }));
    w->UpdateWidget();
    EXPECT_EQ(w->state(), State::Done);
    EXPECT_GT(w->changeCount(), waiting) << "redrawn in the update after the entry is done";
    ASSERT_NE(w->mainTexture(), nullptr);
    EXPECT_EQ(w->mainTexture()->width(), 8);

    // Enabled again: the next update looks at the entry again.
    w->SetEnabled(false);
    w->SetEnabled(true);
    EXPECT_EQ(w->state(), State::Async);
    w->UpdateWidget();
    EXPECT_EQ(w->state(), State::Done);

    // A released entry (None) is asked to load again and waits.
    w->cache()->Clear();
    w->SetEnabled(false);
    w->SetEnabled(true);
    w->UpdateWidget();
    EXPECT_EQ(w->state(), State::Async);
    ASSERT_TRUE(FramesUntil([&] { return w->cache()->IsDone(); }));
    w->UpdateWidget();
    EXPECT_EQ(w->state(), State::Done);
}

TEST_F(WimbTexturesTest, PixelPerfectAspectFitAndDrawingDimensions) {
    StartPools();
    // 101 x 51 made pixel-perfect: 102 x 52, unless tiled, or sliced with a border.
    WimbLazyTexture* odd = Lazy("tex/odd");
    odd->UpdateWidget();
    odd->MakePixelPerfect();
    EXPECT_EQ(odd->width(), 102);
    EXPECT_EQ(odd->height(), 52);
    for (auto [type, border] : {std::pair{engine::UiSpriteType::Tiled, Vector4{}},
                                std::pair{engine::UiSpriteType::Sliced, Vector4{2, 2, 2, 2}}}) {
        WimbLazyTexture* w = Lazy("tex/odd");
        w->UpdateWidget();
        w->SetType(type);
        w->SetBorder(border);
        w->SetDimensions(30, 30);
        w->MakePixelPerfect();
        EXPECT_EQ(w->width(), 30);
    }

    // 200 x 100 in a fixed 100 x 100: bands at top and bottom; in 300 x 100, left and right.
    WimbLazyTexture* fit = Lazy("tex/a");
    fit->SetFixedAspect(true);
    fit->UpdateWidget();
    EXPECT_EQ(fit->drawRegion(), (Vector4{0, 0.25f, 1, 0.75f}));
    fit->SetDimensions(300, 100);
    fit->UpdateWidget();
    const Vector4 wide = fit->drawRegion();
    EXPECT_FLOAT_EQ(wide.x, 1.0f / 6);
    EXPECT_FLOAT_EQ(wide.z, 5.0f / 6);
    EXPECT_EQ(wide.y, 0);
    fit->SetFixedAspect(false);
    EXPECT_EQ(fit->drawRegion(), (Vector4{0, 0, 1, 1})) << "switching resets the region";

    // 101 wide at 202: 2 units trimmed at the right, at the left when flipped; the odd
    // height trims 2 at the top (102 / 51).
    odd->SetDimensions(202, 102);
    EXPECT_EQ(odd->drawingDimensions(), (Vector4{-101, -51, 99, 49}));
    odd->SetFlip(engine::UiFlip::Both);
    EXPECT_EQ(odd->drawingDimensions(), (Vector4{-99, -49, 101, 51}));
    odd->SetFlip(engine::UiFlip::Nothing);
    odd->SetType(engine::UiSpriteType::Tiled);
    EXPECT_EQ(odd->drawingDimensions(), (Vector4{-101, -51, 101, 51}));
    // Borders count only without the fixed aspect.
    WimbLazyTexture* framed = Lazy("tex/a");
    framed->UpdateWidget();
    framed->SetDimensions(200, 100);
    framed->SetBorder({10, 0, 10, 0});
    framed->SetDrawRegion({0.5f, 0, 1, 1});
    EXPECT_EQ(framed->drawingDimensions().x, -10);  // lerp(-100, 100 - 20, 0.5)
    framed->SetFixedAspect(true);
    framed->SetDrawRegion({0.5f, 0, 1, 1});
    EXPECT_EQ(framed->drawingDimensions().x, 0);
}

TEST_F(WimbTexturesTest, GeometryTakesTheUvRectAndTheSamplingInsetTurnsYOver) {
    StartPools();
    WimbLazyTexture* w = Lazy("tex/a");
    w->UpdateWidget();
    w->SetUvRect({0.5f, 0, 0.5f, 1});
    std::vector<engine::Vector3> verts;
    std::vector<engine::Vector2> uvs;
    std::vector<engine::Color> cols;
    int posted = -1;
    w->onPostFill = [&](engine::UiWidget&, int offset, auto&, auto&, auto&) { posted = offset; };
    w->OnFill(verts, uvs, cols);
    ASSERT_EQ(uvs.size(), 4u);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(uvs[0], (engine::Vector2{0.5f, 0}));
    EXPECT_EQ(uvs[2], (engine::Vector2{1, 1}));
    w->mSamplingOffset = true;
    w->OnFill(verts, uvs, cols);
    EXPECT_EQ(posted, 4);
    // x from (100 + 1) / 200 to (200 - 1) / 200; y from 1 - (100 - 1) / 100 to 1 - 1 / 100.
    EXPECT_FLOAT_EQ(uvs[4].x, 101.0f / 200);
    EXPECT_NEAR(uvs[4].y, 0.01f, 1e-6);
    EXPECT_FLOAT_EQ(uvs[6].x, 199.0f / 200);
    EXPECT_NEAR(uvs[6].y, 0.99f, 1e-6);
    EXPECT_EQ(WimbTextureBase::ToTexCoords({1, 2, 3, 4}, 0, 10, true), (Vector4{1, 2, 3, 4}));

    WimbLazyTexture* none = Lazy("");
    none->UpdateWidget();
    verts.clear();
    none->OnFill(verts, uvs, cols);
    EXPECT_TRUE(verts.empty());
}

TEST_F(WimbTexturesTest, MaterialShaderAndPremultipliedAlpha) {
    StartPools();
    WimbLazyTexture* w = Lazy("tex/a");
    EXPECT_EQ(w->shader(), nullptr) << "no default shader loaded yet";
    auto* colored = engine::Assets::Create<engine::Shader>("Unlit/Transparent Colored");
    EXPECT_EQ(w->shader(), colored);
    EXPECT_FALSE(w->premultipliedAlpha());

    auto* pma = engine::Assets::Create<engine::Shader>("Unlit/Premultiplied Colored");
    auto* material = engine::Assets::Create<engine::Material>(pma);
    w->SetMaterial(material);
    EXPECT_EQ(w->shader(), pma);
    EXPECT_TRUE(w->premultipliedAlpha());
    w->SetMainTexture(nullptr);  // ignored
    w->UpdateWidget();
    EXPECT_NE(w->mainTexture(), nullptr) << "its own image before the material's";

    // A shader set on a widget with a material clears the material.
    auto* gray = engine::Assets::Create<engine::Shader>("Unlit/GrayShader");
    w->SetShader(gray);
    EXPECT_EQ(w->material(), nullptr);
    EXPECT_EQ(w->shader(), gray);
    EXPECT_FALSE(w->premultipliedAlpha());

    // Alone in its draw call without a material: the draw call takes the shader directly.
    SceneObject* panelObject = SceneObject::Create("panel");
    panelObject->AddComponent<engine::UiPanel>();
    auto* drawn = Widget<WimbLazyTexture>("drawn", panelObject);
    drawn->SetFileUri("tex/a");
    Frame();
    ASSERT_NE(drawn->drawCall(), nullptr);
    ASSERT_TRUE(drawn->drawCall()->isSingleWidget());
    const auto changes = drawn->changeCount();
    drawn->SetShader(gray);
    EXPECT_EQ(drawn->drawCall()->shader.Get(), gray);
    EXPECT_EQ(drawn->changeCount(), changes);
}

TEST_F(WimbTexturesTest, HttpAddressesQueueAndLoad) {
    StartPools();
    testsupport::LogCapture log;
    auto* remote = Widget<WimbHttpTexture>();
    remote->mRetryCount = 0;
    remote->SetHttpUri("HTTP://tarvel.example/a.png");
    EXPECT_TRUE(remote->isHTTP());
    EXPECT_EQ(remote->mRetryCount, 3);
    auto* missing = Widget<WimbHttpTexture>();
    missing->SetHttpUri("img/none.png");
    EXPECT_EQ(WimbHttpTexture::mCachedQueueList().size(), 2u);
    missing->SetHttpUri("img/none2.png");
    ASSERT_EQ(WimbHttpTexture::mCachedQueueList().size(), 2u) << "one record per widget";
    EXPECT_EQ(WimbHttpTexture::mCachedQueueList()[1].fileUrl, "img/none2.png");

    Png("img/a.png", 200, 100);
    auto* local = Widget<WimbHttpTexture>();
    local->SetHttpUri("img/a.png");
    auto* absolute = Widget<WimbHttpTexture>();
    absolute->SetHttpUri((Data() / "img/a.png").string());
    auto* gone = Widget<WimbHttpTexture>();
    gone->SetHttpUri("img/a.png");
    engine::Object::DestroyImmediate(&gone->sceneObject());

    // One update serves the whole queue.
    EXPECT_EQ(local->GetTexture(), nullptr);
    local->UpdateWidget();
    EXPECT_TRUE(WimbHttpTexture::mCachedQueueList().empty());
    EXPECT_EQ(local->state(), HttpState::Done);
    ASSERT_NE(local->mainTexture(), nullptr);
    EXPECT_EQ(local->mainTexture()->width(), 200);
    EXPECT_EQ(local->mainTexture()->height(), 100);
    EXPECT_EQ(absolute->state(), HttpState::Done);
    // Remote and missing files wait without an image, silently, and are never tried again.
    for (int i = 0; i < 3; ++i) {
        remote->UpdateWidget();
        missing->UpdateWidget();
    }
    EXPECT_EQ(remote->state(), HttpState::Async);
    EXPECT_EQ(missing->state(), HttpState::Async);
    Png("img/none2.png", 4, 4);
    missing->UpdateWidget();
    EXPECT_EQ(missing->state(), HttpState::Async);
    EXPECT_EQ(missing->mainTexture(), nullptr) << "never retried";
    EXPECT_EQ(remote->mainTexture(), nullptr);
    missing->Retry();
    EXPECT_TRUE(WimbHttpTexture::mCachedQueueList().empty()) << "Retry works only from Faild";

    // A relative name that leaves the data directory counts as missing.
    std::filesystem::create_directories(Data().parent_path() / "img");
    std::filesystem::copy_file(Data() / "img/a.png", Data().parent_path() / "img/a.png");
    auto* escaping = Widget<WimbHttpTexture>();
    escaping->SetHttpUri("../img/a.png");
    escaping->UpdateWidget();
    EXPECT_EQ(escaping->state(), HttpState::Async);
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());

    // The empty text lets the image go without a repaint.
    const auto changes = local->changeCount();
    local->SetHttpUri("");
    EXPECT_EQ(local->state(), HttpState::Done);
    EXPECT_EQ(local->HttpUri(), "");
    EXPECT_EQ(local->mainTexture(), nullptr);
    EXPECT_EQ(local->changeCount(), changes);
}

TEST_F(WimbTexturesTest, AnUnreadableImageIsLoggedOnceAndLeavesTheWidgetFaildUntilRetried) {
    StartPools();
    Write(Data() / "img/bad.png", std::string("\x89PNG\r\n\x1a\nnot really"));
    testsupport::LogCapture log;
    auto* w = Widget<WimbHttpTexture>();
    w->SetHttpUri("img/bad.png");
    for (int i = 0; i < 3; ++i) w->UpdateWidget();
    EXPECT_EQ(w->state(), HttpState::Faild);
    EXPECT_EQ(w->mainTexture(), nullptr);
    const std::vector<std::string> errors = log.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[WimbHttpTexture] failed load image img/bad.png : ", 0), 0u) << errors[0];

    Png("img/bad.png", 6, 4);
    w->Retry();
    EXPECT_EQ(w->state(), HttpState::Dirty);
    w->UpdateWidget();
    EXPECT_EQ(w->state(), HttpState::Done);
    ASSERT_NE(w->mainTexture(), nullptr);
    EXPECT_EQ(w->mainTexture()->width(), 6);
}

TEST_F(WimbTexturesTest, TheFlowLightRunsAPassOf63RendersThenWaitsThreeSeconds) {
    StartPools();
    EXPECT_EQ(WimbFlowTexture::CreateMaterial(), nullptr) << "no flow shader";
    auto* flowShader = engine::Assets::Create<engine::Shader>(WimbFlowTexture::kShaderName);
    SceneObject* panelObject = SceneObject::Create("panel");
    panelObject->AddComponent<engine::UiPanel>();
    SceneObject* o = SceneObject::Create("flow", panelObject);
    auto* lazy = o->AddComponent<WimbLazyTexture>();
    lazy->SetFileUri("tex/a");
    auto* flow = o->AddComponent<WimbFlowTexture>();
    ASSERT_NE(flow->mCurMaterial(), nullptr);
    EXPECT_EQ(flow->mCurMaterial()->shader(), flowShader);
    EXPECT_EQ(lazy->material(), flow->mCurMaterial());
    EXPECT_EQ(lazy->onRender.size(), 1u);

    // Each late frame the draw call renders once.
    Frame();
    EXPECT_FLOAT_EQ(flow->mUvAdd(), 0.008f);
    engine::Material& m = *flow->mCurMaterial();
    EXPECT_EQ(m.GetFloat("_IsOpenFlowLight"), 1);
    int renders = 1;
    while (flow->mIsPlaying() && renders < 100) {
        Frame();
        ++renders;
    }
    EXPECT_EQ(renders, 63);
    EXPECT_EQ(m.GetFloat("_IsOpenFlowLight"), 0);
    EXPECT_FLOAT_EQ(m.GetFloat("_FlowLightOffset"), flow->mUvAdd());
    // The next pass 3 s after (10 frames a second).
    Frames(29);
    EXPECT_FALSE(flow->mIsPlaying());
    Frames(2);
    EXPECT_TRUE(flow->mIsPlaying());

    flow->RetryTexture();
    EXPECT_EQ(m.mainTexture(), lazy->mainTexture());
    EXPECT_NE(m.mainTexture(), nullptr);
    // The waiting routine ends with the component.
    while (flow->mIsPlaying()) Frame();
    engine::Object::DestroyImmediate(flow);
    Frames(40);
}

}  // namespace
