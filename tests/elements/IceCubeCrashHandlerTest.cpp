// The special-bubble handlers' shared set-up and the ice burst on the virtual clock (100
// frames a second): its sub-effect at the scene root and the handler's world position, the
// storm's scale by shape, the waits, the missing sub-effect, and a pooled handler used twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "assets/AssetIndexFixture.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePool_ObjectsPool.h"
#include "elements/IceCubeCrashHandler.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/UiSprite.h"
#include "engine/UiToolkit.h"
#include "engine/PooledRef.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "support/TestSupport.h"

namespace {

// A look that takes a sprite by name, one by child path and one that its template lacks.
class ProbeLook : public engine::Component {
public:
    engine::UiSprite* key = nullptr;
    engine::UiSprite* inner = nullptr;
    engine::UiSprite* missing = nullptr;
    int setUps = 0;

protected:
    void Awake() override {
        ++setUps;
        key = PembiesHandler::Child<engine::UiSprite>(*this, "key");
        inner = PembiesHandler::Child<engine::UiSprite>(*this, "frame/inner");
        missing = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
    }
};

class IceCubeCrashTest : public assettest::AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        engine::Application::SetTargetFrameRate(100);
        Resource("addons/pembies/IceCubeCrash.tpl", R"({"components": [{"type": "IceCubeCrashHandler"}]})");
        Resource("addons/pembies/StormExplosion.tpl", R"({"components": []})");
        IceCubeCrashHandler::Register();
        Manager::Init();
        TemplateManager::Init();
        mLayer = engine::SceneObject::Create("effects");
        mLayer->transform().SetPosition({10, 20, 0});
    }
    void TearDown() override {
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        AssetIndexFixture::TearDown();
    }
    void WithExplosion() { Resource("addons/pembies/IceCubeExplosion.tpl", R"({"components": []})"); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) mRuntime->RunFrame();
    }
    static std::size_t HandedOut() { return TemplateManager::objectsPool->handedOutCount(); }

    // A handler under the effect layer at local (5, -3); its world position is (15, 17).
    IceCubeCrashHandler* Make() {
        IceCubeCrashHandler* h = IceCubeCrashHandler::Create(mLayer);
        if (h) h->transform().SetLocalPosition({5, -3, 0});
        return h;
    }

    // The active root object named like the template's last part, or none.
    static engine::SceneObject* RootEffect(const std::string& name) { return testsupport::ActiveRoot(name); }

    engine::SceneObject* mLayer = nullptr;
};

TEST_F(IceCubeCrashTest, TheSetUpFindsNamedChildrenAndPathsOnceAndLeavesAMissingOneEmpty) {
    engine::UiToolkit::Register();
    engine::FieldTable::RegisterComponent<ProbeLook>("ProbeLook");
    Resource("addons/pembies/ProbeLook.tpl", R"({"components": [{"type": "ProbeLook"}], "children": [
        {"name": "key", "components": [{"type": "UiSprite"}]},
        {"name": "frame", "children": [{"name": "inner", "components": [{"type": "UiSprite"}]}]}]})");
    ProbeLook* look = PembiesHandler::Create<ProbeLook>(mLayer, "addons/pembies/ProbeLook");
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->key, nullptr);
    EXPECT_EQ(look->key->sceneObject().name(), "key");
    ASSERT_NE(look->inner, nullptr);
    EXPECT_EQ(look->inner->sceneObject().name(), "inner");
    EXPECT_EQ(look->missing, nullptr);
    EXPECT_EQ(look->transform().localPosition(), engine::Vector3(0, 0, 0));
    TemplatePoolExtensions::GreenRecycle(&look->sceneObject());
    EXPECT_EQ(PembiesHandler::Create<ProbeLook>(mLayer, "addons/pembies/ProbeLook"), look);
    EXPECT_EQ(look->setUps, 1) << "a pooled instance keeps what it found";
    EXPECT_EQ(PembiesHandler::Create<ProbeLook>(mLayer, "addons/pembies/NoSuchLook"), nullptr);
}

TEST_F(IceCubeCrashTest, TheStormScalesByShapeAtTheRootAndBothGoBackOnTime) {
    const struct {
        std::int32_t shape;
        float scale;
    } cases[] = {{0, 1.0f}, {1, 1.4f}, {2, 1.4f}, {3, 1.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        IceCubeCrashHandler* h = Make();
        ASSERT_NE(h, nullptr);
        const engine::PooledRef<IceCubeCrashHandler> held(h);
        h->PlayStormEffect(c.shape);
        engine::SceneObject* storm = RootEffect("StormExplosion");
        ASSERT_NE(storm, nullptr) << "spawned at the scene root in the first step";
        EXPECT_EQ(storm->transform().parent(), nullptr);
        EXPECT_EQ(storm->transform().position(), engine::Vector3(15, 17, 0));
        EXPECT_EQ(storm->transform().localScale(), engine::Vector3(c.scale, c.scale, c.scale));
        const engine::PooledRef<engine::SceneObject> effect(storm);
        Frames(55);
        EXPECT_TRUE(effect);
        Frames(10);  // 0.65 s
        EXPECT_FALSE(effect) << "the storm stands 0.6 s";
        EXPECT_TRUE(held);
        Frames(70);  // 1.35 s
        EXPECT_TRUE(held);
        Frames(10);  // 1.45 s
        EXPECT_FALSE(held) << "the handler goes back 0.8 s after its sub-effect";
        EXPECT_EQ(HandedOut(), 0u);
    }
}

TEST_F(IceCubeCrashTest, WithoutTheExplosionTemplateTheHandlerReturnsAfterEightTenths) {
    IceCubeCrashHandler* h = Make();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(IceCubeCrashHandler::CreateExplosion(nullptr), nullptr);
    const engine::PooledRef<IceCubeCrashHandler> held(h);
    h->Play();
    EXPECT_EQ(HandedOut(), 1u);
    Frames(75);
    EXPECT_TRUE(held);
    Frames(10);
    EXPECT_FALSE(held);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_F(IceCubeCrashTest, ASecondUseOfThePooledHandlerPlaysLikeTheFirst) {
    WithExplosion();
    // Each use: the explosion at the handler's place with scale one for 0.6 s, the handler
    // back at 1.4 s. The second use gets the same instance from the pool.
    IceCubeCrashHandler* first = nullptr;
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        IceCubeCrashHandler* h = Make();
        ASSERT_NE(h, nullptr);
        if (use == 0) first = h;
        EXPECT_EQ(h, first);
        EXPECT_EQ(h->mTrans, &h->transform());
        const engine::PooledRef<IceCubeCrashHandler> held(h);
        h->Play();
        engine::SceneObject* boom = RootEffect("IceCubeExplosion");
        ASSERT_NE(boom, nullptr);
        EXPECT_EQ(boom->transform().position(), engine::Vector3(15, 17, 0));
        EXPECT_EQ(boom->transform().localScale(), engine::Vector3(1, 1, 1));
        EXPECT_EQ(HandedOut(), 2u);
        Frames(65);
        EXPECT_EQ(HandedOut(), 1u);
        Frames(70);
        EXPECT_TRUE(held);
        Frames(10);
        EXPECT_FALSE(held);
        EXPECT_EQ(HandedOut(), 0u);
    }
}

TEST_F(IceCubeCrashTest, ASecondPlayRunsBesideTheFirstAndTheFirstEndReturnsTheHandler) {
    WithExplosion();
    IceCubeCrashHandler* h = Make();
    ASSERT_NE(h, nullptr);
    const engine::PooledRef<IceCubeCrashHandler> held(h);
    h->Play();
    Frames(30);
    h->Play();
    EXPECT_EQ(HandedOut(), 3u) << "the first explosion still stands beside the second";
    Frames(110);  // 1.4 s after the first play
    EXPECT_TRUE(held);
    Frames(10);
    EXPECT_FALSE(held);
    // The second routine ended with its host: its explosion went back, nothing is left out.
    Frames(100);
    EXPECT_EQ(HandedOut(), 0u);
}

}  // namespace
