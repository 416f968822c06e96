/*
 * Plays a popup's opening scale and fade as one tween sequence and passes trigger names to its
 * animators. The script functions read their arguments from the Lua stack, find the component and
 * hand over to ShowPopup or PopupAnimatorState. Awake has to run before ShowPopup, because it
 * records the position and scale each pop starts from and returns to, and the id by which a
 * running pop is found and killed.
 */
#include "ui/widgets/WimbPopupAnimation.h"

#include <memory>
#include <utility>

#include "assets/AudioSourceMgr.h"
#include "engine/Animator.h"
#include "engine/FieldTable.h"
#include "engine/Tweens.h"
#include "engine/UiPanel.h"
#include "foundation/GCOptimize.h"
#include "script/ConvertionDelegate.h"
#include "script/LuaRgsHelper.h"
#include "ui/tools/TweenExtension.h"
#include "ui/widgets/AnimatorTriggers.h"

using engine::Ease;
using engine::Tweens;

namespace {

WimbPopupAnimation* PopupAt(int position) {
    engine::SceneObject* object = LuaRgsHelper::GetSceneObject(position);
    return object ? GCOptimize::X_GetComponent<WimbPopupAnimation>(object) : nullptr;
}

}  // namespace

void WimbPopupAnimation::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM(libName);
    LuaRgsHelper::FunctionX("ShowPopup", &LuaShowPopup);
    LuaRgsHelper::FunctionX("PopupState", &LuaPopupState);
}

void WimbPopupAnimation::RegisterType() { engine::FieldTable::RegisterComponent<WimbPopupAnimation>(kTypeName); }

void WimbPopupAnimation::RegisterFields(engine::FieldTable& table) {
    table.Add("mTarget", &WimbPopupAnimation::mTarget);
}

int WimbPopupAnimation::LuaShowPopup(lua_State* L) {
    WimbPopupAnimation* popup = PopupAt(1);
    if (!popup) return 0;
    std::function<void()> callback;
    if (lua_type(L, 2) == LUA_TFUNCTION) {
        // std::function needs a callable it can copy, so the lambda shares ownership of the
        // delegate, which lives as long as a copy of the callback does.
        std::shared_ptr<ConvertionDelegateV<>> delegate = LuaRgsHelper::MakeDelegateV<>(vorn::LuaFunction::FromStack(L, 2));
        callback = [delegate] { delegate->Invoke(); };
    }
    // The type test is strict: a numeric string such as "12" gives the default sound, not 12.
    std::int32_t sound = lua_type(L, 3) == LUA_TNUMBER ? LuaRgsHelper::ToInt32(lua_tonumber(L, 3)) : kDefaultSound;
    popup->ShowPopup(std::move(callback), sound);
    return 0;
}

int WimbPopupAnimation::LuaPopupState(lua_State* L) {
    WimbPopupAnimation* popup = PopupAt(1);
    if (!popup || lua_type(L, 2) != LUA_TSTRING) return 0;
    popup->PopupAnimatorState(lua_tostring(L, 2));
    return 0;
}

void WimbPopupAnimation::Awake() {
    if (engine::SceneObject* target = mTarget.Get()) {
        originalPos = target->transform().localPosition();
        originalScale = target->transform().localScale();
        originalCanvasGroup = engine::Ref<engine::UiPanel>(GCOptimize::X_GetComponent<engine::UiPanel>(target));
    }
    for (engine::Animator* animator : sceneObject().GetComponentsInChildren<engine::Animator>())
        animatorsList.emplace_back(animator);
    SceneObjectUniqueIDStr = TweenExtension::IdText(sceneObject());
}

void WimbPopupAnimation::ShowPopup(std::function<void()> callback, std::int32_t soundId) {
    engine::SceneObject* target = mTarget.Get();
    // Old tweens are stopped before the transform is reset, otherwise they would go on writing to
    // the scale. Killing by target as well catches tweens on this transform that carry another id.
    Tweens::Kill(SceneObjectUniqueIDStr);
    if (target) Tweens::KillTarget(target->transform());
    AudioSourceMgr::PlaySoundOnce(soundId);
    // By now the sound has been requested, but without a target no sequence is made and the
    // callback is not called.
    if (!target) return;
    target->SetActive(true);
    engine::Transform& t = target->transform();
    t.SetLocalPosition(originalPos);
    // For an original scale of 1 the scale starts at 0.92, reaches 1.08 at 0.2 s, 0.96 at 0.3 s
    // and 1 at 0.4 s.
    t.SetLocalScale(originalScale * 0.92f);
    engine::Sequence* sequence = Tweens::CreateSequence()->SetId(SceneObjectUniqueIDStr);
    sequence->Append(Tweens::Scale(t, originalScale * 1.08f, 0.2f)->SetTarget(t)->SetEase(Ease::InSine));
    if (engine::UiPanel* panel = originalCanvasGroup.Get()) {
        panel->SetAlpha(0);
        // Insert at 0 runs the fade beside the first scale step instead of after it. Both last 0.2
        // s, so the next appended step still begins at 0.2 s.
        if (engine::Tween* fade = TweenExtension::DOFade(panel, 1, 0.2f)) sequence->Insert(0, fade->SetEase(Ease::InSine));
    }
    sequence->Append(Tweens::Scale(t, originalScale * 0.96f, 0.1f)->SetTarget(t)->SetEase(Ease::InSine));
    sequence->Append(Tweens::Scale(t, originalScale, 0.1f)->SetTarget(t)->SetEase(Ease::InSine));
    if (callback) sequence->AppendCallback(std::move(callback));
}

void WimbPopupAnimation::PopupAnimatorState(const std::string& name) {
    AnimatorTriggers::PopupAnimatorState(animatorsList, name);
}
