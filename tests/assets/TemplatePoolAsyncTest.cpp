// The asynchronous form of the template pools against the real asset worker: a template
// loads through one request, the manager's routine makes the waiting instances, and the
// request is released once the cache holds the template.
#include <gtest/gtest.h>

#include "AsyncFixture.h"
#include "assets/TemplateManager.h"
#include "engine/SceneObject.h"

namespace assettest {
namespace {

class AsyncPool : public TemplatePool {
public:
    AsyncPool() : TemplatePool("AsyncPool") { mIsAsync = true; }
};

class TemplatePoolAsyncTest : public AsyncFixture {
protected:
    void TearDown() override {
        if (TemplateManager::mInstance) engine::Object::DestroyImmediate(&TemplateManager::mInstance->sceneObject());
        AsyncFixture::TearDown();
    }
};

TEST_F(TemplatePoolAsyncTest, OneRequestLoadsTheTemplateForEveryWaitingInstanceAndIsReleased) {
    Resource("tpl/spark.tpl", R"({"name": "spark", "children": [{"name": "glow"}]})");
    Start();
    TemplateManager::Init();
    auto* pool = TemplateManager::MakePool<AsyncPool>();
    engine::SceneObject* parent = engine::SceneObject::Create("parent");
    TemplateItem* first = pool->Spawn("tpl/spark", parent);
    TemplateItem* second = pool->Spawn("tpl/spark", parent);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->mRoot->parent(), parent);
    EXPECT_FALSE(first->mGo);
    ASSERT_EQ(TemplateManager::mInstance->requests.size(), 1u);
    EXPECT_EQ(pool->FindCache("tpl/spark")->state, TemplatePool::CacheState::Async);

    ASSERT_TRUE(FramesUntil([&] { return first->mGo && second->mGo; }));
    EXPECT_EQ(first->mGo->name(), "spark");
    EXPECT_EQ(first->mGo->parent(), first->mRoot.Get());
    Frame();  // the entry whose last instance used up the frame's budget ends next frame
    TemplatePool::Cache* cache = pool->FindCache("tpl/spark");
    EXPECT_EQ(cache->state, TemplatePool::CacheState::Done);
    EXPECT_TRUE(cache->asset);
    EXPECT_TRUE(TemplateManager::mInstance->requests.empty());
    EXPECT_EQ(TemplateManager::mInstance->freeRequests.size(), 1u);
    EXPECT_EQ(Manager::RequestCount(), 0);
    EXPECT_EQ(cache->asset->useCount(), 1) << "only the cache holds the template";
}

TEST_F(TemplatePoolAsyncTest, AnUnknownTemplateFailsItsCache) {
    Start();
    TemplateManager::Init();
    auto* pool = TemplateManager::MakePool<AsyncPool>();
    TemplateItem* item = pool->Spawn("tpl/none", nullptr);
    ASSERT_TRUE(FramesUntil([&] { return pool->FindCache("tpl/none")->IsFail(); }));
    EXPECT_FALSE(item->mGo);
    EXPECT_TRUE(TemplateManager::mInstance->requests.empty());
    EXPECT_EQ(pool->Spawn("tpl/none", nullptr), nullptr);
}

}  // namespace
}  // namespace assettest
