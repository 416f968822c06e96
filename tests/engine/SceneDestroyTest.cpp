// Destroying what is already being destroyed does nothing: an OnDestroy that destroys its
// own component or object, at once or at the end of the frame, gets no second OnDestroy,
// and each object is freed once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> gEvents;

// On OnDestroy, notes it and destroys what it is told to, at once or deferred.
class SelfDestroyer : public Component {
public:
    enum class Target { None, Self, Object, Other };
    std::string tag = "c";
    Target target = Target::None;
    bool deferred = false;
    Ref<Component> other;
    ~SelfDestroyer() override { gEvents.push_back(tag + ":freed"); }

protected:
    void OnDestroy() override {
        gEvents.push_back(tag + ":OnDestroy");
        Object* victim = target == Target::Self     ? static_cast<Object*>(this)
                         : target == Target::Object ? static_cast<Object*>(&sceneObject())
                         : target == Target::Other  ? static_cast<Object*>(other.Get())
                                                    : nullptr;
        if (!victim) return;
        // Destroying the object frees this component on the way: nothing of it is read after.
        const std::string me = tag;
        if (deferred)
            Object::Destroy(victim);
        else
            Object::DestroyImmediate(victim);
        gEvents.push_back(me + ":after");
    }
};

class SceneDestroyTest : public ::testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    SelfDestroyer* Make(SceneObject* object, std::string tag, SelfDestroyer::Target target, bool deferred = false) {
        auto* c = object->AddComponent<SelfDestroyer>();
        c->tag = std::move(tag);
        c->target = target;
        c->deferred = deferred;
        return c;
    }
    Runtime runtime;
};

TEST_F(SceneDestroyTest, AnOnDestroyThatDestroysItsOwnComponentRunsOnce) {
    using T = SelfDestroyer::Target;
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        gEvents.clear();
        SceneObject* o = SceneObject::Create("o");
        SelfDestroyer* c = Make(o, "c", T::Self, deferred);
        Object::DestroyImmediate(c);
        runtime.RunFrame();  // a deferred destroy would be flushed here
        EXPECT_EQ(gEvents, (std::vector<std::string>{"c:OnDestroy", "c:after", "c:freed"}));
        EXPECT_EQ(o->componentCount(), 0);
        Object::DestroyImmediate(o);
    }
}

TEST_F(SceneDestroyTest, AnObjectBeingDestroyedIsNotDestroyedAgainFromItsComponents) {
    using T = SelfDestroyer::Target;
    SceneObject* o = SceneObject::Create("o");
    SceneObject* child = SceneObject::Create("child", o);
    SelfDestroyer* first = Make(o, "first", T::Object);
    SelfDestroyer* second = Make(child, "second", T::Other);
    second->other = first;  // already being destroyed with the tree
    Make(child, "third", T::Self);
    Ref<SceneObject> alive(o);
    Object::DestroyImmediate(o);
    EXPECT_FALSE(alive);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"first:OnDestroy", "first:after", "second:OnDestroy", "second:after",
                                                 "third:OnDestroy", "third:after", "second:freed", "third:freed",
                                                 "first:freed"}));
    EXPECT_EQ(runtime.scene().componentCount(), 0u);
}

TEST_F(SceneDestroyTest, AComponentWhoseOnDestroyDestroysItsObjectGoesWithIt) {
    using T = SelfDestroyer::Target;
    SceneObject* o = SceneObject::Create("o");
    SelfDestroyer* c = Make(o, "c", T::Object);
    Make(o, "d", T::None);
    Ref<SceneObject> alive(o);
    Object::DestroyImmediate(c);
    EXPECT_FALSE(alive);
    // c is not told twice; its object's other component is told once.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"c:OnDestroy", "d:OnDestroy", "c:freed", "d:freed", "c:after"}));
}

TEST_F(SceneDestroyTest, AnObjectMarkedForTheEndOfTheFrameCanStillBeDestroyedAtOnce) {
    SceneObject* o = SceneObject::Create("o");
    Make(o, "c", SelfDestroyer::Target::None);
    Ref<SceneObject> alive(o);
    Object::Destroy(o);
    EXPECT_TRUE(alive);
    Object::DestroyImmediate(o);
    EXPECT_FALSE(alive);
    runtime.RunFrame();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"c:OnDestroy", "c:freed"}));
}

}  // namespace
