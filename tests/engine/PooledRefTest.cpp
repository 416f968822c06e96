// Handles to pooled objects read none once the object went back to its pool or was
// destroyed, and a later hand-out of the same object does not revive them.
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/PooledRef.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

using namespace engine;

namespace {

class Marker : public Component {};

TEST(PooledRefTest, AHandleTakenBeforeARecycleStaysNoneAfterTheNextSpawn) {
    Runtime runtime;
    SceneObject* object = SceneObject::Create("pooled");
    Marker* marker = object->AddComponent<Marker>();

    object->BumpUseCount();  // handed out
    PooledRef<SceneObject> objectHandle(object);
    PooledRef<Marker> markerHandle(marker);
    EXPECT_EQ(objectHandle.Get(), object);
    EXPECT_EQ(markerHandle.Get(), marker);

    object->BumpUseCount();  // taken back
    EXPECT_EQ(objectHandle.Get(), nullptr);
    EXPECT_EQ(markerHandle.Get(), nullptr);
    object->BumpUseCount();  // handed out again: the old handles stay none
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(markerHandle);

    PooledRef<Marker> fresh(marker);
    EXPECT_EQ(fresh.Get(), marker);
    Object::DestroyImmediate(object);
    EXPECT_EQ(fresh.Get(), nullptr);
    EXPECT_EQ(PooledRef<Marker>().Get(), nullptr);
}

TEST(PooledRefTest, AnObjectNoPoolTouchesBehavesAsAPlainHandle) {
    Runtime runtime;
    SceneObject* object = SceneObject::Create("plain");
    PooledRef<SceneObject> handle(object);
    EXPECT_EQ(object->useCount(), 0u);
    EXPECT_EQ(handle.Get(), object);
    Object::DestroyImmediate(object);
    EXPECT_EQ(handle.Get(), nullptr);
}

}  // namespace
