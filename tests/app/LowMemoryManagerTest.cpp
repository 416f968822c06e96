/*
 * Checks how the manager paces its reports and how it answers a memory warning. OnUnsafeUpdate is
 * called by hand while the engine clock moves only through Advance, so each return value can be
 * predicted: 0 while calls are being counted, the count when a report is due. The two steps of the
 * warning are replaced by hooks that record their names, which makes their order visible.
 */
#include "app/LowMemoryManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameAppFixture.h"

namespace {

class LowMemoryManagerTest : public testsupport::GameAppFixture {};

TEST_F(LowMemoryManagerTest, OnUnsafeUpdateReportsOncePerSecond) {
    engine::SceneObject* object = engine::SceneObject::Create("root");
    LowMemoryManager::Load(object);
    LowMemoryManager::Load(object);  // one instance only
    ASSERT_EQ(object->componentCount(), 1);
    LowMemoryManager* manager = LowMemoryManager::instance.Get();
    ASSERT_NE(manager, nullptr);

    EXPECT_EQ(manager->OnUnsafeUpdate(), 1);  // the last report is at tick 0: at once
    for (int i = 0; i < 60; ++i) EXPECT_EQ(manager->OnUnsafeUpdate(), 0);
    engine::Clock::Advance(1000000000);        // exactly one second
    EXPECT_EQ(manager->OnUnsafeUpdate(), 0);  // does not report yet
    engine::Clock::Advance(100);
    // The count covers the 60 calls in the loop, the one at exactly one second and this one: 62.
    // It then starts again from 0.
    EXPECT_EQ(manager->OnUnsafeUpdate(), 62);
    EXPECT_EQ(LowMemoryManager::fpsFixedCount, 0);
    // No debug link: nothing was built or sent.
    EXPECT_TRUE(manager->statData.empty());
}

TEST_F(LowMemoryManagerTest, AMemoryWarningUnloadsAssetsThenCollectsGarbage) {
    std::vector<std::string> calls;
    for (GameAppStep step : {GameAppStep::UnloadUnusedAssets, GameAppStep::CollectGarbage})
        GameAppHooks::Set(step, [&calls, step] {
            calls.emplace_back(GameAppStepName(step));
            return true;
        });
    testsupport::LogCapture log;
    auto* manager = engine::SceneObject::Create("root")->AddComponent<LowMemoryManager>();
    manager->ReceivedMemoryWarning("ignored");
    EXPECT_EQ(calls, (std::vector<std::string>{"UnloadUnusedAssets", "CollectGarbage"}));
    ASSERT_EQ(log.Texts(engine::LogType::Log).size(), 1u);
    EXPECT_EQ(log.Texts(engine::LogType::Log)[0], "Low Memory Manager RECEIVED LOW MEMORY WARNING!");
}

}  // namespace
