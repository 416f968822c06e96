// The demo's farm templates load without a fault and hold what the farm scene reads: the
// scene's scroll view, list, drag collider, zones and nine tiles; the two path sets with
// their point counts; the fill bar, the money label and the four bursts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "board/FlowParticleHandler.h"
#include "engine/Animator.h"
#include "engine/AwakeNote.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/UiToolkit.h"
#include "farm/agents/CustrlGenerator.h"
#include "farm/agents/CustrlScript.h"
#include "farm/agents/WaitProgress.h"
#include "farm/animation/SpriteAnim.h"
#include "farm/paths/PathWayManager.h"
#include "farm/save/MoneyChanger.h"
#include "farm/scene/TrafficScene.h"
#include "support/DemoContent.h"
#include "support/TestSupport.h"
#include "ui/scroll/M3UIDragScrollView.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

using engine::SceneObject;

// Loads the demo's farm templates through AssetBundleManager, makes a copy of each and checks that
// the components, references and named children the farm code reads are there. SetUp opens the
// demo content and registers the component types before the first template is made, since
// templates name their components by type. Make() is the single way in: it loads, keeps the
// template and returns the copy. One log capture spans the whole test, so an error logged while a
// copy is made fails it even when the objects look complete.
class DemoFarmContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDemo.Open(mData.path());
        engine::UiToolkit::Register();
        engine::ParticleSystem::Register();
        engine::SpriteRenderer::Register();
        engine::AwakeNote::Register();
        FlowParticleHandler::Register();
        M3UIScrollView::Register();
        M3UIScrollObjects::Register();
        M3UIDragScrollView::Register();
        Trellin::PathWayManager::RegisterTypes();
        WimbLazyTexture::Register();
        TrafficScene::RegisterComponent();
        MoneyChanger::Register();
        WaitProgress::Register();
        engine::Animator::Register();
        Kestrel::SpriteAnim::Register();
        CustrlScript::Register();
        Plumo::AssetBundleManager::Init();
    }
    void TearDown() override { mDemo.Close(); }

    // Returns null when the template does not load, so callers assert on the result before they
    // use it. The strong reference in mTemplates keeps the template for as long as the fixture
    // lives, beyond the call that made the copy.
    SceneObject* Make(const std::string& name) {
        mTemplates.emplace_back(Plumo::AssetBundleManager::Load<engine::Template>(name));
        return mTemplates.back() ? mTemplates.back()->Instantiate() : nullptr;
    }

    // Declared before mDemo and so destroyed after it: the directory outlasts the content opened
    // from it.
    testsupport::TempDir mData{"farm-demo"};
    testsupport::DemoContent mDemo;
    std::vector<engine::StrongRef<engine::Template>> mTemplates;
};

TEST_F(DemoFarmContentTest, TheFarmTemplatesHoldWhatTheSceneReads) {
    // Opened after SetUp, so it covers the templates made below and not the registration of the
    // types.
    testsupport::LogCapture log;
    SceneObject* scene = Make("addons/pembies/TrafficScene");
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->activeSelf()) << "it wakes where the spawn places it";
    const TrafficScene* farm = scene->GetComponent<TrafficScene>();
    ASSERT_NE(farm, nullptr);
    EXPECT_NE(scene->GetComponent<engine::AwakeNote>(), nullptr);
    SceneObject* view = scene->Find("ScrollView");
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetComponent<M3UIScrollView>(), nullptr);
    EXPECT_NE(view->Find("ScrollObject")->GetComponent<M3UIScrollObjects>(), nullptr);
    EXPECT_NE(view->Find("DragControl")->GetComponent<engine::BoxCollider>(), nullptr);
    // These three only mark areas, so it is enough that the references resolve. The next four must
    // also carry a collider; they are the zones that raise click events in TrafficSceneTest.
    for (const auto* zone : {farm->m_CustrlWaitingZone.Get(), farm->m_CustrlWaveZone.Get(), farm->m_CarsWaveZone.Get()})
        EXPECT_NE(zone, nullptr);
    for (const auto* zone : {farm->m_FruitBoxingZone.Get(), farm->m_FruitJuicerZone.Get(), farm->m_FarmParkingZone.Get(),
                             farm->m_ParkingSpaceZone.Get()}) {
        ASSERT_NE(zone, nullptr);
        EXPECT_NE(zone->GetComponent<engine::BoxCollider>(), nullptr) << zone->name();
    }
    EXPECT_NE(farm->m_ParkingView.Get(), nullptr);
    ASSERT_NE(farm->m_SceneRenderer.Get(), nullptr);
    // Tiles are found by name, farm-0 to farm-8; the index is added to the message to tell which
    // one is absent.
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(farm->m_SceneRenderer->Find("farm-" + std::to_string(i))->GetComponent<WimbLazyTexture>(), nullptr) << i;

    // Each entry is a template, then its paths with their exact number of way points. A route that
    // gains or loses a point in the content has to change here too.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> sets = {
        {"addons/pembies/TrafficCustomer", {{"waiting-zone-1", 5}, {"customer-path-angry", 3}}},
        {"addons/pembies/TrafficParking",
         {{"cars-path-1", 16}, {"cars-path-3", 6}, {"angry-path-1", 4}, {"parking-path-1", 8}}}};
    for (const auto& [name, paths] : sets) {
        SceneObject* copy = Make(name);
        ASSERT_NE(copy, nullptr) << name;
        auto* manager = copy->GetComponent<Trellin::PathWayManager>();
        ASSERT_NE(manager, nullptr) << name;
        manager->Init();
        for (const auto& [path, count] : paths) {
            // Stops the test on a path that is not found, because the next line calls through the
            // pointer.
            ASSERT_NE(manager->FindPathWay(path), nullptr) << path;
            EXPECT_EQ(manager->FindPathWay(path)->GetWaypointCount(), count) << path;
        }
    }

    SceneObject* bar = Make("addons/pembies/WaitCooldown");
    ASSERT_NE(bar, nullptr);
    // A component being present is not enough: the reference it holds must also have resolved to
    // an object of the template.
    EXPECT_NE(bar->GetComponent<WaitProgress>()->mProgressCtrl.Get(), nullptr);
    SceneObject* label = Make("addons/pembies/MoneyChanger");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetComponent<MoneyChanger>(), nullptr);
    EXPECT_NE(label->Find("TEXT")->GetComponent<engine::UiLabel>(), nullptr);
    // Uses the generator's own constant, so the test loads the same template as the generator even
    // if the name changes.
    SceneObject* customer = Make(CustrlGenerator::Uri);
    ASSERT_NE(customer, nullptr);
    auto* script = customer->GetComponent<CustrlScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_NE(script->mBodySprite.Get(), nullptr);
    EXPECT_NE(script->mHeadSprite.Get(), nullptr);
    EXPECT_NE(script->mSpriteAnim.Get(), nullptr);
    EXPECT_NE(script->mPointer.Get(), nullptr);
    // The handler has to sit on the root of each burst, since GetComponent is asked on the copy
    // itself and not on a child.
    for (const char* burst : {"PS_SpawnSlash", "PS_TrailCash", "PS_GetMoney", "PS_GetCoins", "PS_StarABTrail",
                              "PS_ExpoCash", "PS_AngryEmoji"}) {
        SceneObject* copy = Make(std::string("addons/pembies/") + burst);
        ASSERT_NE(copy, nullptr) << burst;
        EXPECT_NE(copy->GetComponent<FlowParticleHandler>(), nullptr) << burst;
    }
    // front() is evaluated only when the check fails, and then there is at least one error, so it
    // is not called on an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
