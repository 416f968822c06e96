// The widget's routines: the pops of a matched, blasted or passed-through bubble, the
// level-clear pop of a shooter, the in-place changes of morph, spike, ghost and flowing
// bubbles, the creator's flight and the shooter's grow-in and shrink-out.
//
// A pop completes the widget's tweens, waits, plays its effect and sound, shows its points
// and reports once, as its last step. Every routine holds the widget through a pooled
// handle and ends without a completion when the widget went back to its pool during a wait.
#include <algorithm>
#include <string>
#include <utility>

#include "assets/RoutineTool.h"
#include "board/BubbleColor.h"
#include "board/BubbleComboHandler.h"
#include "board/BubbleScore.h"
#include "board/BubbleSound.h"
#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/EntityAIHandler.h"
#include "board/FlowParticleHandler.h"
#include "board/MatchAnimationHandler.h"
#include "engine/Random.h"
#include "engine/TweenPresets.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"

namespace {

// The same alpha that SetGhost gives a GhostDisable bubble, about 0.47. If the two differed, a
// ghost would look different after a fade than after a fresh set-up.
constexpr float kGhostDimAlpha = 120.0f / 255.0f;
constexpr float kGhostFade = 0.3f;
constexpr float kClearSpread = 0.78f;
constexpr float kClearFade = 0.1f;
constexpr float kShooterSmall = 0.1f;

// These types get two effects in CoAnimationOvergo, the water burst and the item crash.
bool IsPassedItem(std::int32_t t) {
    return t == BubbleType::GoldCoin || t == BubbleType::JuiceCupItem || t == BubbleType::BalloonBomb ||
           t == BubbleType::BalloonRocket || t == BubbleType::BalloonRainbow;
}

bool IsWoodBlock(std::int32_t t) { return t == BubbleType::Wood || t == BubbleType::BoxingWood; }

}  // namespace

const engine::WaitForSeconds& BubbleWidget::Wait(float seconds) { return RoutineTool::GetWaitForSeconds(seconds); }

// Reaches tweens by the widget's id, so a tween that should be finished here has to be given that
// id, as CoClearAnimation and CoShooterScale do.
void BubbleWidget::CompleteTweens() const { engine::Tweens::Complete(engine::TweenId(SceneObjectUniqueIDStr)); }

void BubbleWidget::HideBody() {
    if (engine::UiSprite* body = mBubbleSprite.Get()) body->sceneObject().SetActive(false);
}

void BubbleWidget::ShowLabel(std::int32_t points) {
    BubbleComboHandler* label = BubbleComboHandler::Create(mGoodJobEtc.Get());
    if (!label) return;
    label->sceneObject().SetName("BubbleCombo");
    label->transform().SetPosition(WidgetPosition());
    label->SetData(std::to_string(points));
}

// Reads mMatchScore at the moment of showing. The result is 0 when scoring is off or the score is
// not positive, and then no label appears. A label that cannot be created does not change the
// points returned.
std::int32_t BubbleWidget::ScorePoints(bool isScore) {
    const std::int32_t points = isScore && mMatchScore > 0 ? mMatchScore : 0;
    if (points > 0) ShowLabel(points);
    return points;
}

// May return null, so callers test the handler before playing anything on it.
MatchAnimationHandler* BubbleWidget::SpawnMatchAnimation() const {
    MatchAnimationHandler* h = MatchAnimationHandler::Create(mEffectBoard.Get());
    if (h) BurstAt("MatchAnimation", WidgetPosition()).Apply(h->sceneObject());
    return h;
}

// The common frame of the pops: each caller supplies only its effect. The effect runs after the
// first wait and returns true to hold the points back another 0.42 s. With an offset of 0.1 s, a
// leaves pop shows its points at about 0.52 s, while a cloud pop shows them at 0.1 s. The
// parameters are taken by value so that they outlive the caller, which returns this routine
// without waiting for it.
engine::Routine BubbleWidget::CoPop(float offsetTime, bool frameEndFirst, PopEffect effect, bool isScore,
                                    Completion onComplete) {
    const engine::PooledRef<BubbleWidget> self(this);
    CompleteTweens();
    // With frameEndFirst set, offsetTime is not used.
    if (frameEndFirst)
        co_await RoutineTool::waitForEndOfFrame;
    else
        co_await Wait(offsetTime);
    if (!self) co_return;
    // An empty effect is allowed and is treated like one that returns false.
    if (effect && effect(*this)) {
        co_await RoutineTool::waitForSeconds_0_42;
        if (!self) co_return;
    }
    const std::int32_t points = ScorePoints(isScore);
    co_await RoutineTool::waitForEndOfFrame;
    if (!self) co_return;
    if (onComplete) onComplete(this, points);
}

// Chooses by how the bubble was matched first, then by what hit it, and last by its own type. A
// bomb or colour mine match therefore ends here whatever hitKind is. The two kinds are passed in
// because CoAnimationMatch reads them before its wait.
void BubbleWidget::MatchEffect(std::int32_t matchKind, std::int32_t hitKind) {
    const std::int32_t t = mBubbleInfo->t;
    const std::int32_t c = mBubbleInfo->c;
    const bool colour = CrossBoard::IsColorType(t);
    if (matchKind == BubbleState::BombMatch) {
        if (IsWoodBlock(t))
            AnimationWood();
        else if (colour)
            AnimationJuiceSmall();
        else if (t == BubbleType::GoldCoin || t == BubbleType::JuiceCupItem || t == BubbleType::Waterballoon ||
                 t == BubbleType::BoxingAI)
            AnimationWaterBombPang();
        else
            AnimationBurningSmall();
        return;
    }
    if (matchKind == BubbleState::ColorMineMatch) {
        AnimationColorMineTrail();
        return;
    }
    if (hitKind == BubbleType::ColorBottle) return;
    // The handler is made once for all the branches below. It may be null, and the last two
    // branches still play their sound then.
    MatchAnimationHandler* h = SpawnMatchAnimation();
    if (hitKind == BubbleType::Lightning || hitKind == BubbleType::WaterBomb) {
        if (!h) return;
        // The last digit picks the burst: 3 stays 3, and a two-digit value such as 23 also gives
        // 3.
        if (colour)
            h->Play(c % 10);
        else if (t == BubbleType::Cloud)
            h->PlayCloudEffect();
        else
            h->Play(7);
    } else if (hitKind == BubbleType::Rocket) {
        if (!h) return;
        // For a wood block c is its shape, as in SetWood: shape 0 breaks as stone, the others as
        // wood. Everything else hit by a rocket, coloured bubbles included, gets the cloud effect.
        if (IsWoodBlock(t) && c != 0)
            h->PlayWoodEffect();
        else if (IsWoodBlock(t))
            h->PlayStoneEffect();
        else
            h->PlayCloudEffect();
    } else if (colour) {
        if (h) h->Play(c % 10);
    } else if (t == BubbleType::Cloud) {
        BubbleSound::Play(BubbleSound::BUBBLE_POP);
        if (h) h->PlayCloudEffect();
    } else {
        BubbleSound::Play(BubbleSound::WATER_POP);
        if (h) h->Play(7);
    }
}

// A matched bubble either leaves or stays with a new colour. The choice and the change of data are
// made before the wait; the effect, the redraw and the points come after it. A bubble that stays
// still scores and reports like one that leaves.
engine::Routine BubbleWidget::CoAnimationMatch(float offsetTime, bool isScore, std::int32_t matchColor,
                                               Completion onComplete) {
    const engine::PooledRef<BubbleWidget> self(this);
    CompleteTweens();
    // What hit the bubble is read now, because the hit bubble may be gone after the wait. With
    // none, the hit counts as Normal and so as plain.
    const BubbleWidget* hit = mHitBubble.Get();
    const std::int32_t hitKind = hit ? hit->mBubbleInfo->t : BubbleType::Normal;
    const bool plain =
        hitKind == BubbleType::Normal || hitKind == BubbleType::Rainbow || hitKind == BubbleType::ColorMine;
    const std::int32_t matchKind = mBubbleState;
    const std::int32_t c = mBubbleInfo->c;
    bool stays = false;
    if (BubbleColorValue::IsTwoColor(c) && plain) {
        // The colour that was not matched remains.
        stays = true;
        const std::int32_t first = BubbleColorValue::FirstColor(c);
        // With colours 1 and 2, matchColor 1 leaves 2 and matchColor 2 leaves 1. A matchColor that
        // is neither leaves the first.
        mBubbleInfo->c = first == matchColor ? BubbleColorValue::SecondColor(c) : first;
    } else if (matchKind == BubbleState::ColorBottleMatch) {
        stays = true;
        mBubbleInfo->c = matchedColor;
    }
    // A bubble that stays keeps its creature. One that leaves gives it up before the call, so the
    // creature is told of the match once.
    if (!stays) {
        if (EntityAIHandler* creature = mBossAIObj.Get()) {
            mBossAIObj = nullptr;
            creature->OnMatchHitted(this);
        }
    }
    co_await Wait(offsetTime);
    if (!self) co_return;
    MatchEffect(matchKind, hitKind);
    // The colour mine's trail gets a further 0.42 s before the points appear.
    if (matchKind == BubbleState::ColorMineMatch) {
        co_await RoutineTool::waitForSeconds_0_42;
        if (!self) co_return;
    }
    // The colour in the data changed before the wait; this call brings the picture in line with
    // it.
    if (stays) SetData(mBubbleInfo, 0, 0);
    const std::int32_t points = ScorePoints(isScore);
    co_await RoutineTool::waitForEndOfFrame;
    if (!self) co_return;
    if (onComplete) onComplete(this, points);
}

// Only Lightning returns true and so delays its points by 0.42 s; the other types show them right
// after their effect. A type without a case has neither sound nor effect, but is still scored and
// reported.
engine::Routine BubbleWidget::CoAnimationSpecialMatch(float offsetTime, bool isScore, Completion onComplete) {
    return CoPop(offsetTime, false, [](BubbleWidget& w) {
        switch (w.mBubbleInfo->t) {
            case BubbleType::Lightning:
                BubbleSound::Play(BubbleSound::LIGHTNING);
                w.AnimationLightningCrash();
                return true;
            case BubbleType::Bomb:
                BubbleSound::Play(BubbleSound::BOMB);
                w.AnimationBurningBig();
                break;
            case BubbleType::Rainbow:
                BubbleSound::Play(BubbleSound::BUBBLE_POP);
                w.AnimationRainbow();
                break;
            case BubbleType::ColorBottle: {
                BubbleSound::Play(BubbleSound::BOTTLE_POP);
                // Read after the wait, unlike in CoAnimationMatch. A hit bubble that has gone by
                // then leads to the water burst.
                const BubbleWidget* hit = w.mHitBubble.Get();
                if (hit && hit->mBubbleInfo->t == BubbleType::Normal)
                    w.AnimationColorBottleCrash();
                else
                    w.AnimationWaterBombPang();
                break;
            }
            case BubbleType::ColorMine: BubbleSound::Play(BubbleSound::MINEBOMB); break;
            case BubbleType::WaterBomb:
                BubbleSound::Play(BubbleSound::WATERBOMB);
                w.AnimationWaterBombPang();
                break;
            default: break;
        }
        return false;
    }, isScore, std::move(onComplete));
}

// Here, and in the leaves, ice cube and passed-through pops, efxSoundIndex only switches the sound
// on when above 0. Its value does not choose the sound, whereas CoClearAnimation plays the index
// itself.
engine::Routine BubbleWidget::CoAnimationCloud(float offsetTime, std::int32_t efxSoundIndex, bool isScore,
                                               Completion onComplete) {
    return CoPop(offsetTime, false, [efxSoundIndex](BubbleWidget& w) {
        w.HideBody();
        w.AnimationCloudSmall();
        if (efxSoundIndex > 0) BubbleSound::Play(BubbleSound::BUBBLE_POP);
        return false;
    }, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationLeaves(float offsetTime, std::int32_t efxSoundIndex, bool isScore,
                                                Completion onComplete) {
    return CoPop(offsetTime, false, [efxSoundIndex](BubbleWidget& w) {
        w.HideBody();
        w.AnimationLeavesCrash();
        if (efxSoundIndex > 0) BubbleSound::Play(BubbleSound::LEAVES);
        // True holds the points back for 0.42 s after the crash has started.
        return true;
    }, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationIceCube(float offsetTime, std::int32_t efxSoundIndex, bool isScore,
                                                 Completion onComplete) {
    return CoPop(offsetTime, false, [efxSoundIndex](BubbleWidget& w) {
        w.AnimationIceCube();
        if (efxSoundIndex > 0) BubbleSound::Play(BubbleSound::ICE_CUBE);
        return false;
    }, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationOvergo(std::int32_t efxSoundIndex, bool isScore, Completion onComplete) {
    // Reacts at the end of the current frame; the offset of 0 has no part in it.
    return CoPop(0, true, [efxSoundIndex](BubbleWidget& w) {
        // The type is read before any effect runs, so the sound and the effect are chosen from the
        // same value.
        const std::int32_t t = w.mBubbleInfo->t;
        w.HideBody();
        // Without a sound index the effects below still play.
        if (efxSoundIndex > 0) {
            switch (t) {
                case BubbleType::GoldCoin: BubbleSound::Play(BubbleSound::GOLD_COIN); break;
                case BubbleType::FruitPackItem: BubbleSound::Play(BubbleSound::BOX); break;
                case BubbleType::JuiceCupItem: BubbleSound::Play(BubbleSound::JUICE); break;
                case BubbleType::Waterballoon: BubbleSound::Play(BubbleSound::WATER_POP); break;
                case BubbleType::BalloonBomb:
                case BubbleType::BalloonRocket:
                case BubbleType::BalloonRainbow: BubbleSound::HitBalloonItem(); break;
                default: BubbleSound::Play(BubbleSound::BUBBLE_POP); break;
            }
        }
        if (t == BubbleType::Cloud) {
            w.AnimationCloudSmall();
        } else if (IsPassedItem(t)) {
            w.AnimationWaterBombPang();
            w.AnimationItemCrash();
        } else if (t == BubbleType::FruitPackItem) {
            w.AnimationFruitBoxEffect();
        } else {
            w.AnimationWaterBombPang();
        }
        return false;
    }, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationCoverMatch(float offsetTime, bool isScore, Completion onComplete) {
    return CoPop(offsetTime, false, [](BubbleWidget& w) {
        const std::int32_t t = w.mBubbleInfo->t;
        // Only these two covers lose their main layer here; any other type keeps it through the
        // points and the report.
        if (t == BubbleType::Rope || t == BubbleType::RotaryWheel) w.HideBody();
        return false;
    }, isScore, std::move(onComplete));
}

engine::Routine BubbleWidget::CoAnimationEtc(float offsetTime, bool isScore, Completion onComplete) {
    // No effect at all: the wait, the points and the report are the whole pop.
    return CoPop(offsetTime, false, {}, isScore, std::move(onComplete));
}

// Flies the shooter to a random place, bursts it there and reports its clear score. Counted from
// the start, the burst comes at 0.6 s, the label at 0.75 s and the report at about 1.17 s.
engine::Routine BubbleWidget::CoClearAnimation(std::int32_t efxSoundIndex, std::int32_t /*clearIndex*/,
                                               Completion onComplete) {
    const engine::PooledRef<BubbleWidget> self(this);
    const engine::TweenId id(SceneObjectUniqueIDStr);
    engine::Tweens::Complete(id);
    engine::Transform& t = transform();
    // Completing by id misses tweens that carry another id or none. Those are killed through their
    // target, or they would compete with the new move for the same transform.
    engine::Tweens::KillTarget(t);
    const float spread = BubblesFooter::PixWideRatio * kClearSpread;
    // x is drawn before y.
    const float x = engine::Random::Range(-spread, spread);
    // The height is drawn from a fixed world range, while the width follows PixWideRatio. The
    // depth stays as it was.
    const float y = engine::Random::Range(0.2f, 0.6f);
    const engine::Vector3 target{x, y, t.position().z};
    const float endScale = GetIsShootScale();
    // Insert at 0 runs the scaling beside the move, so it is done halfway through the flight;
    // appended, it would start only after the move. The id lets CompleteTweens reach the sequence.
    engine::Tweens::CreateSequence()
        ->SetId(id)
        ->Append(engine::Tweens::Move(t, target, 0.6f))
        ->Insert(0, engine::Tweens::Scale(t, endScale, 0.3f));
    co_await RoutineTool::waitForSeconds_0_6;
    if (!self) co_return;
    for (const engine::Ref<engine::UiSprite>* layer : {&mBubbleSprite, &mBubbleSprite2})
        if (engine::UiSprite* sprite = layer->Get()) FadeOut(*sprite, kClearFade);
    if (MatchAnimationHandler* h = SpawnMatchAnimation()) h->Play(mBubbleInfo->c);
    // The index is the sound to play; 0 or less means silence.
    if (efxSoundIndex > 0) BubbleSound::Play(efxSoundIndex);
    co_await RoutineTool::waitForSeconds_0_15;
    if (!self) co_return;
    // The clear score comes from the type and not from mMatchScore, and its label is shown without
    // a test for a positive value.
    const std::int32_t points = BubbleScore::GetClearScore(mBubbleInfo->t);
    ShowLabel(points);
    co_await RoutineTool::waitForSeconds_0_42;
    if (!self) co_return;
    if (onComplete) onComplete(this, points);
}

// The inner layer shrinks away in 0.12 s, changes its sprite while it has no size, and grows back
// in another 0.12 s. Apart from offsetTime the change takes 0.24 s.
engine::Routine BubbleWidget::CoChangeMorphBubble(float offsetTime, std::int32_t color) {
    const engine::PooledRef<BubbleWidget> self(this);
    // An earlier change that is still running is finished first, so that two scalings do not work
    // on the layer together.
    if (engine::UiSprite* inner = mBubbleInSpr.Get()) engine::Tweens::CompleteTarget(inner->transform());
    co_await Wait(offsetTime);
    if (!self) co_return;
    if (engine::UiSprite* inner = mBubbleInSpr.Get()) engine::Tweens::Scale(inner->transform(), 0.0f, 0.12f);
    co_await RoutineTool::waitForSeconds_0_12;
    if (!self) co_return;
    // The data changes at the midpoint: until then the bubble still counts as its old colour. This
    // happens even when there is no inner layer to redraw.
    mBubbleInfo->c = color;
    if (engine::UiSprite* inner = mBubbleInSpr.Get()) {
        // A colour without a sprite keeps the one shown (the lookup logs it).
        const std::string_view name = BubbleSprite::GetColorName(color);
        if (!name.empty()) inner->SetSpriteName(std::string(name));
        engine::Tweens::Scale(inner->transform(), 1.0f, 0.12f);
    }
    // Keeps the routine alive until the layer has grown back, so whoever waits for it resumes with
    // the change finished.
    co_await RoutineTool::waitForSeconds_0_12;
}

// Only holds the animator's flag up for delay seconds; nothing here moves the widget, so delay has
// to cover the length of the move.
engine::Routine BubbleWidget::CoAnimationMoveCreator(float delay) {
    const engine::PooledRef<BubbleWidget> self(this);
    if (engine::Animator* a = animator.Get()) a->SetBool("fly", true);
    co_await engine::WaitForSeconds{delay};
    if (!self) co_return;
    if (engine::Animator* a = animator.Get()) a->SetBool("fly", false);
}

// A negative from starts at the present scale and leaves the rotation alone; otherwise both are
// reset first. The callback runs after the 0.3 s wait, which must stay as long as the tween.
engine::Routine BubbleWidget::CoShooterScale(Callback callback, float from, float to, bool outBack) {
    const engine::PooledRef<BubbleWidget> self(this);
    CompleteTweens();
    engine::Transform& t = transform();
    if (from >= 0) {
        t.SetLocalScale({from, from, from});
        t.SetLocalRotation(engine::Quaternion::Identity());
    }
    engine::Tween* grow = engine::Tweens::Scale(t, to, 0.3f)->SetId(engine::TweenId(SceneObjectUniqueIDStr));
    // OutBack grows past the target scale and then settles on it.
    if (outBack) grow->SetEase(engine::Ease::OutBack);
    co_await RoutineTool::waitForSeconds_0_3;
    if (!self) co_return;
    if (callback) callback();
}

engine::Routine BubbleWidget::CoAppearBubble(Callback callback, float FloatShooterScale) {
    return CoShooterScale(std::move(callback), kShooterSmall, FloatShooterScale, true);
}

engine::Routine BubbleWidget::CoDisappearBubble(Callback callback) {
    // The -1 makes the shrink start from whatever scale the shooter has. It ends at 0.1, not 0, so
    // hiding or releasing the widget is not done here.
    return CoShooterScale(std::move(callback), -1, kShooterSmall, false);
}

// Runs at once, without a wait. The reference writes the new type straight into the bubble's data,
// so the switch holds even when there is no layer or effects object to redraw.
void BubbleWidget::CoChangeSpikeBubble() {
    std::int32_t& t = mBubbleInfo->t;
    if (t == BubbleType::SpikeEnable)
        t = BubbleType::SpikeDisable;
    else if (t == BubbleType::SpikeDisable)
        t = BubbleType::SpikeEnable;
    else
        return;
    engine::SceneObject* etc = mBubbleEtc.Get();
    IBubbleEffects* effects = CrossBoard::BE();
    if (etc && effects) effects->ChangeSpikeLook(*etc, t);
}

// Switches the type at once and lets the look follow over 0.3 s. GhostEnable becomes GhostDisable,
// fading from 1 to about 0.47; the other way round the fade runs back to 1.
void BubbleWidget::CoChangeGhostBubble() {
    std::int32_t& t = mBubbleInfo->t;
    float from = 0;
    float to = 0;
    if (t == BubbleType::GhostEnable) {
        t = BubbleType::GhostDisable;
        from = 1;
        to = kGhostDimAlpha;
    } else if (t == BubbleType::GhostDisable) {
        t = BubbleType::GhostEnable;
        from = kGhostDimAlpha;
        to = 1;
    } else {
        return;
    }
    if (engine::UiSprite* body = mBubbleSprite.Get()) {
        // The start alpha is set outright, so the fade begins at the same value even if an earlier
        // one was cut off midway.
        body->SetColor({1, 1, 1, from});
        engine::TweenPresets::DOFade(*body, to, kGhostFade);
    }
}

void BubbleWidget::CoChangeFlowParticle(bool isActive) {
    IPuzzleContext* pc = CrossBoard::PC();
    engine::SceneObject* etc = mBubbleEtc.Get();
    if (!pc || !etc) return;
    FlowParticleHandler* set = GCOptimize::X_GetComponent<FlowParticleHandler>(etc);
    if (!set) return;
    if (!isActive) {
        set->SetLoop(false);
        set->Stop();
        return;
    }
    // The visible area is kept in the board's top anchor's space; without the anchor the
    // place cannot be judged and the set is left as it is.
    const CrossBoard* board = pc->grid();
    const engine::SceneObject* top = board ? board->TopSticker.Get() : nullptr;
    if (!top) return;
    // The position goes from world space into the anchor's space, so that it can be compared with
    // the touch board's rectangle.
    const engine::Vector3 local = top->transform().InverseTransformPoint(etc->transform().position());
    const float side = BubblesFooter::PixelSizeF;
    if (PuzzleRect{local.x, local.y, side, side}.Overlaps(pc->mTouchBoard())) {
        // A set that already loops is left running; calling Play again could restart it.
        if (set->mIsLoop) return;
        set->SetLoop(true);
    } else {
        set->SetLoop(false);
    }
    set->Play();
}
