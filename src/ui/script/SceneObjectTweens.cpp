/*
 * Supplies the bodies of the scene-object rows that animate objects: moves, paths, scaling,
 * fading, rotation, sprite effects and pooled coin flights. Install hands them to
 * LuaToSceneObject; afterwards each call takes its object from position 1 and its settings from
 * the positions after it, mostly with defaults for missing values. Tweens made here on a transform
 * carry it as their target, and a coin flight carries a text id, which is how a later call finds
 * and stops them. The two path functions share PathBuffer, so each has to fill it before building
 * its path.
 */
#include "ui/script/SceneObjectTweens.h"

#include <cstdint>
#include <string>
#include <vector>

#include "assets/TemplatePoolExtensions.h"
#include "engine/Ease.h"
#include "engine/PooledRef.h"
#include "engine/SaturatingInt.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "engine/UiControls.h"
#include "engine/UiPanel.h"
#include "engine/UiSpriteAnimation.h"
#include "platform/ScriptVector.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToSceneObject.h"
#include "scriptapi/Rotate2DComponent.h"
#include "scriptapi/SceneObjectArgs.h"
#include "ui/tools/LoopAnimators.h"
#include "ui/tools/TweenExtension.h"
#include "ui/tools/Zirk_CoinRouteeHandler.h"
#include "ui/widgets/WimbFlowTexture.h"

using engine::Ease;
using engine::SceneObject;
using engine::Transform;
using engine::Tweens;
using engine::Vector3;

namespace {

// These tests look at the stored type, so a numeric text such as "2" is not a number, and 1 or nil
// is not a boolean; the readers below then use their fallback.
bool IsNumber(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
bool IsBoolean(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }

float Number(lua_State* L, int i, float fallback = 0) {
    return IsNumber(L, i) ? static_cast<float>(lua_tonumber(L, i)) : fallback;
}
bool Boolean(lua_State* L, int i, bool fallback = false) {
    return IsBoolean(L, i) ? lua_toboolean(L, i) != 0 : fallback;
}
std::int32_t Integer(lua_State* L, int i, std::int32_t fallback) {
    return IsNumber(L, i) ? engine::SaturatingInt32(lua_tonumber(L, i)) : fallback;
}
Vector3 VectorAt(lua_State* L, int i) { return vorn::ScriptVector::Get(L, i); }

// The ease named at `i` (case-insensitive), or `fallback` when no text stands there.
Ease EaseAt(lua_State* L, int i, Ease fallback, const char* function) {
    if (lua_type(L, i) != LUA_TSTRING) return fallback;
    std::string name = lua_tostring(L, i);
    // A text that names no ease is an error, not a reason to use the fallback. Fail has to leave
    // the function, since no value is returned after it.
    if (auto ease = engine::ParseEase(name)) return *ease;
    SceneObjectArgs::Fail(function, "unknown ease '" + name + "'");
}

// The transform at position 1 with the tweens whose target it is killed where they are;
// none when position 1 gives no object.
Transform* KilledTransform() {
    Transform* t = LuaRgsHelper::GetTransform(1);
    // Without this, an earlier tween would go on writing the same transform as the new one.
    if (t) Tweens::KillTarget(*t);
    return t;
}

// A tween of the transform found by it, auto-killed when `autoKill`, with the ease.
engine::Tween* OnTransform(engine::Tween* tween, Transform& t, Ease ease, bool autoKill = true) {
    // The target set here is what KilledTransform and GO_TweenWimbKill search by. With autoKill
    // false the tween is kept after it has finished, until something kills it.
    return tween->SetTarget(t)->SetAutoKill(autoKill)->SetEase(ease);
}

std::vector<Vector3> PathAfterStart() {
    // Element 0 is the starting point, left out because the transform already stands there when
    // the path begins.
    return {SceneObjectTweens::PathBuffer[1], SceneObjectTweens::PathBuffer[2]};
}

// Holds a coin flight's object so the flight's last step can give it back to its pool,
// unless it went back (or out again) some other way meanwhile.
struct CoinFlightRecord {
    engine::PooledRef<SceneObject> flight;
    void Recycle() const {
        if (SceneObject* object = flight.Get()) TemplatePoolExtensions::GreenRecycle(object);
    }
};

}  // namespace

// Has to run before the widget classes register, because they copy the body a row has at that
// moment.
void SceneObjectTweens::Install() {
    const std::pair<const char*, lua_CFunction> rows[] = {
        {"GO_TweenPosition", &GO_TweenPosition},
        {"GO_TweenCoinPosition", &GO_TweenCoinPosition},
        {"GO_TweenWimbUpDown", &GO_TweenWimbUpDown},
        {"GO_TweenWimbScale", &GO_TweenWimbScale},
        {"GO_TweenWimbSwing", &GO_TweenWimbSwing},
        {"GO_TweenWimbFade", &GO_TweenWimbFade},
        {"GO_TweenWimbKill", &GO_TweenWimbKill},
        {"GO_TweenWimbRotate", &GO_TweenWimbRotate},
        {"GO_TweenWimbFlowLight", &GO_TweenWimbFlowLight},
        {"GO_TweenWimbPunch", &GO_TweenWimbPunch},
        {"GO_TweenWimbAnimSprite", &GO_TweenWimbAnimSprite},
        {"GO_TweenWimbPopScale", &GO_TweenWimbPopScale},
        {"GO_TweenWimbShakePunch", &GO_TweenWimbShakePunch},
        {"GO_TweenWimbPudding", &GO_TweenWimbPudding},
        {"GO_TweenWimbCoinRoutee", &GO_TweenWimbCoinRoutee},
    };
    for (const auto& [name, body] : rows) LuaToSceneObject::SetBody(name, body);
}

int SceneObjectTweens::GO_TweenPosition(lua_State* L) {
    Transform* t = KilledTransform();
    if (!t) return 0;
    // The earlier tween is already dead at this point, so an unknown ease leaves the object halted
    // where it was.
    Ease ease = EaseAt(L, 4, Ease::Linear, "GO_TweenPosition");
    // The number at 3 is a duration, or a speed when position 5 is true.
    OnTransform(Tweens::LocalMove(*t, VectorAt(L, 2), Number(L, 3))->SetSnapping(), *t, ease)
        ->SetSpeedBased(Boolean(L, 5));
    return 0;
}

int SceneObjectTweens::GO_TweenCoinPosition(lua_State* L) {
    Transform* t = KilledTransform();
    if (!t) return 0;
    Ease ease = EaseAt(L, 4, Ease::InSine, "GO_TweenCoinPosition");
    // Read after the kill, so a call during a flight starts the new path from the point reached.
    Vector3 from = t->localPosition();
    Vector3 to = VectorAt(L, 2);
    // The middle point is the midpoint shifted 70 to the left in local units: from (0, 0, 0) to
    // (200, 100, 0) it is (30, 50, 0), which bends the curve.
    PathBuffer = {from, (from + to) * 0.5f + Vector3{-70, 0, 0}, to};
    OnTransform(Tweens::LocalPath(*t, PathAfterStart(), Number(L, 3), engine::PathType::CatmullRom, 10), *t, ease)
        ->SetSpeedBased(Boolean(L, 5));
    return 0;
}

int SceneObjectTweens::GO_TweenWimbSwing(lua_State* L) {
    Transform* t = KilledTransform();
    if (!t) return 0;
    Ease ease = EaseAt(L, 4, Ease::Linear, "GO_TweenWimbSwing");
    // Without a number at 5 the swing gets -1 loops, which repeats without end.
    std::int32_t loops = Integer(L, 5, -1);
    Vector3 p = t->localPosition();
    Vector3 offset = VectorAt(L, 2);
    // The vector at 2 is an offset from the present position: from (10, 0) an offset of (0, 20)
    // swings to (10, 20). The z target is 0 whatever the offset says. Only a positive loop count
    // lets the tween remove itself; otherwise it stays until killed.
    OnTransform(Tweens::LocalMove(*t, Vector3{p.x + offset.x, p.y + offset.y, 0}, Number(L, 3))->SetSnapping(), *t,
                ease, loops > 0)
        ->SetLoops(loops, engine::LoopType::Yoyo);
    return 0;
}

int SceneObjectTweens::GO_TweenWimbScale(lua_State* L) {
    Transform* t = KilledTransform();
    if (!t) return 0;
    Ease ease = EaseAt(L, 5, Ease::InOutBack, "GO_TweenWimbScale");
    // The press effect also writes the scale and would fight the tween. It is not switched on
    // again here.
    if (auto* press = t->sceneObject().GetComponent<engine::UiTweenScale>()) press->SetEnabled(false);
    // The tween runs from the scale the transform has, so the starting scale is set first.
    t->SetLocalScale(VectorAt(L, 2));
    OnTransform(Tweens::Scale(*t, VectorAt(L, 3), Number(L, 4)), *t, ease);
    return 0;
}

int SceneObjectTweens::GO_TweenWimbFade(lua_State* L) {
    SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    if (!object) return 0;
    // Fades are targeted at the object, not its transform, so a new fade leaves a running move
    // alone. The kill comes before the panel test and so takes effect without a panel too.
    Tweens::KillTarget(object);
    auto* panel = object->GetComponent<engine::UiPanel>();
    if (!panel) return 0;
    Ease ease = EaseAt(L, 5, Ease::InOutBack, "GO_TweenWimbFade");
    // Sets the alpha the fade starts from; a missing number starts it at 0.
    panel->SetAlpha(Number(L, 2));
    TweenExtension::DOFade(panel, Number(L, 3), Number(L, 4))->SetTarget(object)->SetAutoKill(true)->SetEase(ease);
    return 0;
}

int SceneObjectTweens::GO_TweenWimbKill(lua_State* L) {
    Transform* t = LuaRgsHelper::GetTransform(1);
    if (!t) return 0;
    bool complete = Boolean(L, 2);
    // Two searches are needed: the id finds sequences such as a coin flight, the target finds the
    // moves, swings, scalings and paths. When position 2 is true both bring their tweens to the
    // end instead of stopping them midway.
    Tweens::Kill(TweenExtension::IdText(t->sceneObject()), complete);
    Tweens::KillTarget(*t, complete);
    return 0;
}

int SceneObjectTweens::GO_TweenWimbRotate(lua_State* L) {
    SceneObject& object = SceneObjectArgs::RequireObject(L, "GO_TweenWimbRotate");
    std::int32_t mode = Integer(L, 2, 0);
    // Fetched before the mode is looked at, so even a mode that does nothing reaches CheckArg.
    DovaZur::Rotate2DComponent* rotate = DovaZur::Rotate2DComponent::CheckArg(&object);
    // Modes 1 and 4 take a speed at 3, 20 when it is missing; mode 2 takes a waiting time there, 0
    // when missing; mode 3 reads nothing more. Any other number, or no number at all, changes
    // nothing.
    switch (mode) {
        case 1:
            rotate->YO_angleSpeed = Number(L, 3, 20);
            rotate->Play();
            break;
        case 2:
            rotate->Wait(Number(L, 3));
            break;
        case 3:
            rotate->YO_angleUpdate = false;
            rotate->Stop();
            break;
        case 4:
            rotate->YO_angleSpeed = Number(L, 3, 20);
            rotate->PlayUpdate();
            break;
        default:
            break;
    }
    return 0;
}

int SceneObjectTweens::GO_TweenWimbFlowLight(lua_State* L) {
    SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    auto* flow = object ? object->GetComponent<WimbFlowTexture>() : nullptr;
    if (!flow) return 0;
    // Interval and speed are written only when given, so a call without them replays with the
    // values already set.
    if (IsNumber(L, 2)) flow->mTimeInteval = Number(L, 2);
    if (IsNumber(L, 3)) flow->mUvSpeed = Number(L, 3);
    flow->RetryTexture();
    flow->PlayOnceAgain();
    return 0;
}

int SceneObjectTweens::GO_TweenWimbPunch(lua_State* L) {
    SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    if (!object) return 0;
    TweenExtension::DOSpritePunch(object, VectorAt(L, 2), Number(L, 3))
        ->SetAutoKill(true)
        ->SetLoops(Integer(L, 4, 1), engine::LoopType::Yoyo);
    return 0;
}

int SceneObjectTweens::GO_TweenWimbAnimSprite(lua_State*) {
    SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    auto* animation = object ? object->GetComponent<engine::UiSpriteAnimation>() : nullptr;
    if (!animation) return 0;
    // Rewinding first makes an animation that was stopped or is half played start from its
    // beginning.
    animation->ResetToBeginning();
    animation->Play();
    return 0;
}

int SceneObjectTweens::GO_TweenWimbPopScale(lua_State* L) {
    if (SceneObject* object = LuaRgsHelper::GetSceneObject(1)) TweenExtension::DOPopScale(object, Number(L, 2, 1.2f));
    return 0;
}

int SceneObjectTweens::GO_TweenWimbShakePunch(lua_State* /*L*/) {
    if (SceneObject* object = LuaRgsHelper::GetSceneObject(1)) TweenExtension::DOShakePunch(object);
    return 0;
}

int SceneObjectTweens::GO_TweenWimbUpDown(lua_State* L) {
    SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    auto* bob = object ? object->GetComponent<IAnimateUpDown>() : nullptr;
    if (!bob) return 0;
    // Only a true boolean starts the movement; nil, a missing argument or the number 1 stops it.
    if (Boolean(L, 2)) {
        // The timing goes in before the start, with 1 and 0.5 for missing numbers.
        bob->SetTiming(Number(L, 3, 1), Number(L, 4, 0.5f));
        bob->StartAnimation();
    } else {
        bob->StopAnimation();
    }
    return 0;
}

int SceneObjectTweens::GO_TweenWimbPudding(lua_State* L) {
    SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    auto* squash = object ? object->GetComponent<IAnimatePudding>() : nullptr;
    // When there is no object squash is null as well, so the test order keeps the object from
    // being used as null. On an inactive object even a request to stop is ignored.
    if (!squash || !object->activeInHierarchy()) return 0;
    if (Boolean(L, 2)) {
        squash->SetPlayNotRandom(Boolean(L, 3));
        squash->StartAnimation();
    } else {
        squash->StopAnimation();
    }
    return 0;
}

int SceneObjectTweens::GO_TweenWimbCoinRoutee(lua_State* L) {
    SceneObject* parent = LuaRgsHelper::GetSceneObject(1);
    if (!parent) return 0;
    SceneObject* flight = Zirk_CoinRouteeHandler::CreateShape(parent, Integer(L, 2, 0));
    if (!flight) return 0;
    // The id is derived from the flight object, so the same pooled object finds its own earlier
    // sequence by it.
    std::string id = TweenExtension::IdText(*flight);
    // An object reused for a new flight ends its old one first, without its recycling step.
    Tweens::Complete(id, false);
    Vector3 start = VectorAt(L, 3);
    Vector3 end = VectorAt(L, 4);
    Transform& t = flight->transform();
    // The last step of a flight shrinks the object to 0.02, so a reused one has to be brought back
    // to full size.
    t.SetLocalScale(Vector3{1, 1, 1});
    // This flight uses world positions, unlike GO_TweenCoinPosition, and the path starts from
    // where the object stands, so it is placed first.
    t.SetPosition(start);
    // From (0, 0, 0) to (1, 2, 0) the middle point is (0.55, 0.95, 0), slightly off the straight
    // line.
    PathBuffer = {start, (start + end) * 0.5f + Vector3{0.05f, -0.05f, 0}, end};
    float duration = 0.8f;
    int flagAt = 5;
    // The duration may be left out, and the flag then moves up to 5: a, b, true gives 0.8 and
    // true, while a, b, 3, true gives 3 and true. With nil at 5 the flag at 6 is not read.
    if (IsNumber(L, 5)) {
        duration = Number(L, 5);
        flagAt = 6;
    }
    bool speedBased = Boolean(L, flagAt);
    CoinFlightRecord record{engine::PooledRef<SceneObject>(flight)};
    // The id lets the next flight of the same object end this sequence.
    engine::Sequence* sequence = Tweens::CreateSequence()->SetId(id)->SetAutoKill(true);
    sequence->Insert(0, Tweens::Path(t, PathAfterStart(), duration, engine::PathType::Linear, 10)
                            ->SetEase(Ease::InSine)
                            ->SetSpeedBased(speedBased));
    // Appended steps wait for the path: the object arrives, shrinks for 0.2 seconds, and only then
    // goes back to its pool.
    sequence->Append(Tweens::Scale(t, 0.02f, 0.2f)->SetEase(Ease::InSine));
    // The record is captured by value because the callback runs long after this function has
    // returned.
    sequence->AppendCallback([record] { record.Recycle(); });
    // Gets all three points, start included, so PathBuffer must still hold this flight's path
    // here.
    Zirk_CoinRouteeHandler::AnimationStarFlow(PathBuffer, duration, speedBased);
    return 0;
}
