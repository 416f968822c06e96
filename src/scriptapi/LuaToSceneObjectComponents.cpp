// The component, widget and animation-state-machine functions of Engine.SceneObject.
#include "scriptapi/LuaToSceneObject.h"

#include "engine/Animator.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/SceneObjectArgs.h"

using SceneObjectArgs::RequireObject;

// ---- components ----

int LuaToSceneObject::GO_GetComponent(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_GetComponent");
    const vorn::Type* type = LuaRgsHelper::GetTypeArg(2, false);
    // Position 3 can direct the search to another object. When SelectTarget yields none, the
    // search is skipped and the script still gets one result, the null object.
    std::optional<engine::SceneObject*> target = SceneObjectArgs::SelectTarget(L, object, 3, "GO_GetComponent");
    engine::Component* found = target ? SceneObjectArgs::FindComponent(**target, type) : nullptr;
    LuaToAddonMgr::PushObject(vorn::Var::FromEngine(found));
    return 1;
}

int LuaToSceneObject::GO_EnableComponent(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_EnableComponent");
    const vorn::Type* type = LuaRgsHelper::GetTypeArg(2, false);
    bool enabled = LuaRgsHelper::Get<bool>(3);
    // Searches the object itself, with no child path, and does nothing when the component is
    // absent.
    if (engine::Component* found = SceneObjectArgs::FindComponent(object, type)) found->SetEnabled(enabled);
    return 0;
}

int LuaToSceneObject::GO_DeleteComponent(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_DeleteComponent");
    const vorn::Type* type = LuaRgsHelper::GetTypeArg(2, false);
    bool immediately = LuaRgsHelper::Get<bool>(3);
    // Only the component is destroyed, never the scene object. When none is found the call ends
    // quietly.
    engine::Component* found = SceneObjectArgs::FindComponent(object, type);
    if (!found) return 0;
    if (immediately)
        engine::Object::DestroyImmediate(found);
    else
        engine::Object::Destroy(found);
    return 0;
}

int LuaToSceneObject::GO_GetWimbLazyTexture(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_GetWimbLazyTexture");
    // The target argument stands at position 2 here, one earlier than in GO_GetComponent, because
    // no type is passed.
    std::optional<engine::SceneObject*> target = SceneObjectArgs::SelectTarget(L, object, 2, "GO_GetWimbLazyTexture");
    engine::Component* found = target ? SceneObjectArgs::FindLazyTexture(**target) : nullptr;
    LuaToAddonMgr::PushObject(vorn::Var::FromEngine(found));
    return 1;
}

// ---- animation state machines ----

namespace {

// Lets callers work on a reference and puts the calling function's name into the failure. Fail
// must not return, since the next line dereferences the pointer.
engine::Animator& RequireAnimator(engine::Animator* animator, std::string_view function) {
    if (!animator) SceneObjectArgs::Fail(function, "no Animator");
    return *animator;
}

}  // namespace

// More lenient than Animator_Play: a missing object returns silently and a missing Animator is
// only logged, so the script runs on. The speed is 1 unless position 3 holds a number.
int LuaToSceneObject::GO_PlayAnimation(lua_State* /*L*/) {
    engine::SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    if (!object) return 0;
    std::string state = LuaRgsHelper::Get<std::string>(2);
    float speed = LuaRgsHelper::IsType<float>(3) ? LuaRgsHelper::Get<float>(3) : 1.0f;
    auto* animator = GCOptimize::X_GetComponent<engine::Animator>(object);
    if (!animator) {
        FWDebugUtil::LogError("GO_PlayAnimation err.not find Animator");
        return 0;
    }
    // Rebind runs first so that it cannot undo the settings that follow, and Play runs last so
    // that the state starts on an enabled animator with the new speed.
    animator->Rebind();
    animator->SetEnabled(true);
    animator->speed = speed;
    animator->Play(state);
    return 0;
}

int LuaToSceneObject::Animator_Play(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "Animator_Play");
    // Position 3 may hold a child path; GetComponent throws when the path matches nothing. The
    // speed is not touched, so one set earlier by GO_PlayAnimation still applies.
    engine::Animator& animator = RequireAnimator(GetComponent<engine::Animator>(&object, 3), "Animator_Play");
    animator.SetEnabled(true);
    animator.Play(LuaRgsHelper::Get<std::string>(2));
    return 0;
}

int LuaToSceneObject::Animator_Stop(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "Animator_Stop");
    // Stopping means disabling the component; Animator_Play and GO_PlayAnimation enable it again.
    // The optional child path is at position 2.
    RequireAnimator(GetComponent<engine::Animator>(&object, 2), "Animator_Stop").SetEnabled(false);
    return 0;
}

int LuaToSceneObject::Animator_PlayByParam(lua_State* /*L*/) {
    engine::Animator& animator =
        RequireAnimator(LuaRgsHelper::Get<engine::Animator*>(1), "Animator_PlayByParam");
    // The parameter is set before Play so that the state starts with the new value. Unlike
    // Animator_Play, this does not enable the animator.
    animator.SetFloat(LuaRgsHelper::Get<std::string>(2), LuaRgsHelper::Get<float>(3));
    animator.Play(LuaRgsHelper::Get<std::string>(4), 0, LuaRgsHelper::Get<float>(5));
    return 0;
}

int LuaToSceneObject::Animator_GetCurrentStateLength(lua_State* /*L*/) {
    engine::Animator& animator =
        RequireAnimator(LuaRgsHelper::Get<engine::Animator*>(1), "Animator_GetCurrentStateLength");
    // Asks for index 0, the same one Animator_PlayByParam passes to Play.
    return LuaRgsHelper::Put(animator.GetCurrentStateLength(0));
}
