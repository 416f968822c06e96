// The one-shot bursts of a bubble widget: each spawns a pooled handler on the widget's effect
// board and places and starts it. The match effect holder lives with the board; the other
// handlers are reached through the registered burst effects (IBubbleEffects).
#include <string_view>

#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/CrossBoard.h"
#include "board/MatchAnimationHandler.h"
#include "board/TaskReport.h"
#include "engine/Random.h"
#include "engine/TweenPresets.h"

// Puts a spawned burst in place. The move to the scene root comes before the position and scale
// are written, so both end up as the placement asks, whatever the reparenting does to the local
// transform.
void EffectPlacement::Apply(engine::SceneObject& object) const {
    // An empty name leaves the object with the name it already has.
    if (!name.empty()) object.SetName(std::string(name));
    engine::Transform& t = object.transform();
    if (sceneRoot) t.SetParent(nullptr, true);
    t.SetPosition(position);
    if (unitScale) t.SetLocalScale({1, 1, 1});
}

namespace {

// The fade of a landing burst, and of a landing without one.
constexpr float kBurstFade = 0.01f;
constexpr float kPlainFade = 0.3f;

// The event a collected item raises on arrival, and its flight; none for other types.
struct ItemFlight {
    // The lookup key, compared with the record's t.
    std::int32_t type;
    std::int32_t shape;
    IPuzzleContext::ItemAnchor anchor;
    const char* event;
};

// Launch and arrival both read this table, so one row serves both ends of a flight. The search
// takes the first match, so a second row for the same type would never be used. For example,
// BalloonRocket flies as shape 1 to the RocketItem anchor and raises "ZANDOR_ADDITEM_ROCKET".
constexpr ItemFlight kItemFlights[] = {
    {BubbleType::GoldCoin, 0, IPuzzleContext::ItemAnchor::Coins, "ZANDOR_ADD_COINS"},
    {BubbleType::JuiceCupItem, 4, IPuzzleContext::ItemAnchor::SilverItem, "ZANDOR_ADD_SILVERKEY"},
    {BubbleType::BalloonBomb, 2, IPuzzleContext::ItemAnchor::BombItem, "ZANDOR_ADDITEM_BOMB"},
    {BubbleType::BalloonRocket, 1, IPuzzleContext::ItemAnchor::RocketItem, "ZANDOR_ADDITEM_ROCKET"},
    {BubbleType::BalloonRainbow, 3, IPuzzleContext::ItemAnchor::RainbowItem, "ZANDOR_ADDITEM_RAINBOW"},
};

// The result points into the constant table, so it stays valid for the whole run. Callers must
// handle null, which marks a type that is not a collected item.
const ItemFlight* FindItemFlight(std::int32_t type) {
    for (const ItemFlight& flight : kItemFlights)
        if (flight.type == type) return &flight;
    return nullptr;
}

// A null object gives the world origin, so callers need no test of their own.
engine::Vector3 WorldOf(const engine::SceneObject* object) {
    return object ? object->transform().position() : engine::Vector3{};
}

}  // namespace

engine::Vector3 BubbleWidget::WidgetPosition() const { return mTrans ? mTrans->position() : transform().position(); }

// A set-up may shift the body layer off the widget's centre, as wood of shape 2 sits half a column
// to the right. Bursts that must cover the picture therefore start here and not at WidgetPosition.
engine::Vector3 BubbleWidget::BodyPosition() const {
    const engine::UiSprite* body = mBubbleSprite.Get();
    return body ? body->sceneObject().transform().position() : WidgetPosition();
}

engine::Vector3 BubbleWidget::IcePiecePosition() const {
    engine::SceneObject* etc = mBubbleEtc.Get();
    IBubbleEffects* effects = CrossBoard::BE();
    if (etc && effects)
        if (const std::optional<engine::Vector3> ice = effects->IceTexturePosition(*etc)) return *ice;
    return WidgetPosition();
}

// The name is only viewed, not copied, so its text must outlive the placement; the callers here
// pass literals or an empty name.
EffectPlacement BubbleWidget::BurstAt(std::string_view name, engine::Vector3 position) const {
    return EffectPlacement{mEffectBoard.Get(), name, position};
}

EffectPlacement BubbleWidget::BurstAtRoot(std::string_view name) const {
    return EffectPlacement{mEffectBoard.Get(), name, WidgetPosition(), true, true};
}

void BubbleWidget::AnimationLightningCrash() {
    EffectPlacement at = BurstAt("LightningCrash", WidgetPosition());
    // This burst stays under the effect board and needs only the unit scale, so the flag is set
    // here and BurstAtRoot is not used.
    at.unitScale = true;
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->LightningCrash(at);
}

void BubbleWidget::AnimationWaterBombPang() {
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->WaterBombPang(BurstAt("WaterBombPang", WidgetPosition()));
}

void BubbleWidget::AnimationBloodFillPang() {
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->BloodFillPang(BurstAt("BloodFillPang", WidgetPosition()));
}

// Passes matchedColor and not the record's c. SetData resets it to -1, so the matching colour has
// to be stored before this runs.
void BubbleWidget::AnimationColorBottleCrash() {
    if (IBubbleEffects* effects = CrossBoard::BE())
        effects->ColorBottleCrash(BurstAt("ColorBottleCrash", WidgetPosition()), matchedColor);
}

void BubbleWidget::AnimationBurningBig() {
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->BurningBig(BurstAtRoot("BurningBig"));
}

void BubbleWidget::AnimationBurningSmall() {
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->BurningSmall(BurstAtRoot("BurningSmall"));
}

void BubbleWidget::AnimationCopy() {
    // Played before the effects are looked up, so the sound is heard even when none are
    // registered.
    BubbleSound::Play(BubbleSound::COPY);
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->CopyBurst(BurstAtRoot({}));
}

void BubbleWidget::AnimationColorMineTrail() {
    const BubbleWidget* hit = mHitBubble.Get();
    // If the hit bubble is unset or already back in its pool, the beam starts and ends at this
    // widget.
    const engine::Vector3 from = hit ? hit->WidgetPosition() : WidgetPosition();
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->ColorMineTrail(BurstAtRoot({}), from, 2);
}

void BubbleWidget::AnimationLeavesCrash() {
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->LeavesCrash(BurstAt("LadybugCrash", WidgetPosition()));
}

void BubbleWidget::AnimationIceCube() {
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->IceCubeCrash(BurstAt("IceCubeCrash", IcePiecePosition()));
}

void BubbleWidget::AnimationStorm() {
    // AnimationIceCube falls back to the widget position without an attached look, but the storm
    // is skipped altogether.
    if (!mBubbleEtc) return;
    if (IBubbleEffects* effects = CrossBoard::BE())
        effects->IceStorm(BurstAt("IceStorm", IcePiecePosition()), mBubbleInfo->c);
}

void BubbleWidget::AnimationCloudSmall() {
    if (MatchAnimationHandler* h = MatchAnimationHandler::Create(mEffectBoard.Get())) {
        BurstAt("CloudExplosion", WidgetPosition()).Apply(h->sceneObject());
        h->PlayCloudEffect();
    }
}

void BubbleWidget::AnimationJuiceSmall() {
    if (MatchAnimationHandler* h = MatchAnimationHandler::Create(mEffectBoard.Get())) {
        BurstAt("JuiceExplosion", WidgetPosition()).Apply(h->sceneObject());
        // The remainder reduces a two-colour value to its units colour: 23 plays 3, while a plain
        // colour such as 4 stays 4.
        h->Play(mBubbleInfo->c % 10);
    }
}

void BubbleWidget::AnimationWood() {
    if (MatchAnimationHandler* h = MatchAnimationHandler::Create(mEffectBoard.Get())) {
        BurstAt("WoodExplosion", BodyPosition()).Apply(h->sceneObject());
        if (mBubbleInfo->c != 0)
            h->PlayWoodEffect();
        else
            h->PlayStoneEffect();
    }
}

void BubbleWidget::AnimationRainbow() {
    if (MatchAnimationHandler* h = MatchAnimationHandler::Create(mEffectBoard.Get())) {
        BurstAt("RainbowExplosion", BodyPosition()).Apply(h->sceneObject());
        h->Play(0);
    }
}

void BubbleWidget::AnimationFruitBoxEffect() {
    if (IBubbleEffects* effects = CrossBoard::BE()) effects->FruitBoxEffect(BurstAt({}, WidgetPosition()));
    TaskReport::AddTaskStepValue(TaskReport::TASK_FRUIT_BASKET, 1);
}

void BubbleWidget::AnimationItemCrash() {
    IPuzzleContext* pc = CrossBoard::PC();
    if (!pc) return;
    // Each axis draws separately, so the start lies in a square around the widget, at most about
    // 0.07 away at a corner.
    const float dx = engine::Random::Range(-0.05f, 0.05f);
    const float dy = engine::Random::Range(-0.05f, 0.05f);
    const engine::Vector3 start = WidgetPosition() + engine::Vector3{dx, dy, 0};
    // The arrival callback is static and receives only this type, so a widget recycled or bound
    // again during the flight cannot change which event is raised.
    const std::int32_t type = mBubbleInfo->t;
    const ItemFlight* flight = FindItemFlight(type);
    // A scene without the item's anchor sends it to the effect board like any other type.
    engine::SceneObject* anchor = flight ? pc->GetItemAnchor(flight->anchor) : nullptr;
    // Without an anchor or an effect board the target is the world origin.
    const engine::Vector3 target = WorldOf(anchor ? anchor : mEffectBoard.Get());
    // Depends on the table row and not on the anchor, so an item whose anchor is missing keeps its
    // shape and still raises its event.
    const std::int32_t shape = flight ? flight->shape : -1;
    if (IBubbleEffects* effects = CrossBoard::BE())
        effects->AnimationCoin(mEffectBoard.Get(), shape, start, target, kItemFlightTime, type,
                               &CoAnimationItemCrashCompleteFunc);
    else
        CoAnimationItemCrashCompleteFunc(type);
}

void BubbleWidget::CoAnimationItemCrashCompleteFunc(std::int32_t type) {
    const ItemFlight* flight = FindItemFlight(type);
    if (!flight) return;
    // The puzzle is looked up on arrival and not kept from the launch, because it may have ended
    // during the flight.
    if (IPuzzleContext* pc = CrossBoard::PC()) pc->CallOnEvent(flight->event);
}

// Picks the burst by the first matching branch, then fades the layers. The short fade is the
// default, and only the branch without a burst lengthens it, so a new burst type needs just its
// own branch.
void BubbleWidget::AnimationDropSmall() {
    const std::int32_t t = mBubbleInfo->t;
    float fade = kBurstFade;
    if (CrossBoard::IsColorType(t)) {
        AnimationJuiceSmall();
    } else if (t == BubbleType::IceCube || t == BubbleType::BoxingIceCube) {
        AnimationIceCube();
    } else if (t == BubbleType::Wood || t == BubbleType::BoxingWood) {
        AnimationWood();
    } else if (t == BubbleType::Waterballoon || t == BubbleType::WaterBomb || t == BubbleType::Cloud ||
               t == BubbleType::WaterFog || t == BubbleType::GhostEnable || t == BubbleType::GhostDisable) {
        AnimationWaterBombPang();
    } else {
        fade = kPlainFade;
    }
    // Walks pointers to the layer handles and skips a layer that is not there. The fades only
    // start here and run on after the return.
    for (const engine::Ref<engine::UiSprite>* layer : {&mBubbleSprite, &mBubbleInSpr, &mBubbleSprite2})
        if (engine::UiSprite* sprite = layer->Get()) FadeOut(*sprite, fade);
}

void BubbleWidget::FadeOut(engine::UiSprite& sprite, float duration) { engine::TweenPresets::DOFade(sprite, 0, duration); }

// Reads the damage state as it is now, so mBrokenState must be updated before the call. An empty
// name leaves the current picture in place.
void BubbleWidget::SetIceLongstop() {
    engine::SceneObject* etc = mBubbleEtc.Get();
    IBubbleEffects* effects = CrossBoard::BE();
    if (!etc || !effects) return;
    const std::string_view name = BubbleSprite::GetIceStateName(mBrokenState, mBubbleInfo->c);
    if (!name.empty()) effects->ShowIceTexture(*etc, name);
}

// Static, so no widget records the shell; the caller must keep the returned object.
engine::SceneObject* BubbleWidget::CreateShell(engine::SceneObject* parent) {
    return TemplatePoolExtensions::SpawnSceneObject(parent, kShellTemplate);
}
