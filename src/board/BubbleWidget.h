// The pooled scene object that shows one bubble (template "addons/pembies/BubbleWidget",
// with the sprite layers "BBL", "BBL02" and "InSprite"): a board bubble, a cover, a
// creator, a placeholder cell of a multi-cell piece, a shooter, a bubble on the level map
// or in the level editor.
//
// The widget holds its caller's record (`mBubbleInfo`, shared), never a copy: a later change
// of the record's `t` or `c` shows at the next DoDataExchange. A new widget owns a zero
// record. SetData binds a record after every spawn and at any later time; DoDataExchange
// rebuilds the look: it first resets the three layers (white, the unified size, hidden, at
// rest) and gives back the attached handler and animator, then runs the per-type set-up
// (the set-up hook, which the bubble looks install: the type switch, then the stacking of
// leaves by cell; while none is installed the layers stay reset and hidden), then reads the
// points and the match colour.
//
// The set-ups that dress only the widget's own layers are members here (BubbleWidgetSetups.cpp);
// those that attach a look or a creature live with the looks. In the layer set-ups P is
// PixelSizeF, F PixelF, R the row pitch, and d, d2, di the main, second and inner layer's
// template depth plus the depth offset. A colour, shape or two-colour value outside its name
// table shows nothing and logs "bubble color is not match - <c>".
//
// Handles kept beyond one call (mHitBubble, mBossAIObj, mBubbleEtc, animator, and the
// routines' own hold on the widget) are pooled handles: they read none once their object
// went back to its pool. A routine whose widget was recycled during a wait ends without
// calling its completion.
//
// Lifecycle: created: the transform and the three layers with their template depths are
// cached (a missing child leaves its layer unset, and every layer operation skips it) and
// the id text made; enabled: every routine on it stops; disabled: its tagged tweens and
// those of its layers and transform are completed without callbacks and the tagged ones
// killed, the layers reset, the creature link cleared and the trail destroyed.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/BlockPoint.h"
#include "board/BrokenState.h"
#include "board/Bubble.h"
#include "board/BubbleState.h"
#include "board/EntityAIHandler.h"
#include "board/IBubbleEffects.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PooledRef.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiSprite.h"


class MatchAnimationHandler;

// Aligned to a cache line: the engine's call of the per-frame step and the step's first
// test of an idle widget then read one line.
class alignas(64) BubbleWidget : public engine::Component {
public:
    static constexpr const char* kTypeName = "BubbleWidget";
    static constexpr const char* kTemplate = "addons/pembies/BubbleWidget";

    // The completion of a pop or drop routine: (widget, points).
    using Completion = std::function<void(BubbleWidget*, std::int32_t)>;
    using Callback = std::function<void()>;
    // The per-type set-up that DoDataExchange runs after the reset (steps 2 and 3).
    using SetupHook = std::function<void(BubbleWidget&)>;

    // The parabola runs (below); first among the fields, so that the per-frame step of an
    // idle widget reads the line its call already touched.
    bool mParabolaAppear = false;

    // ---- Record and codes ------------------------------------------------------------
    std::shared_ptr<BubbleData::Bubble> mBubbleInfo = std::make_shared<BubbleData::Bubble>();
    std::int32_t mBubbleState = BubbleState::Stay;
    std::int32_t mBrokenState = BrokenState::Full;
    std::int32_t matchedColor = -1;
    std::int32_t mMatchScore = 0;
    std::int32_t mDropScore = 0;
    BlockPoint mBoxingPoint = BlockPoint::Empty;
    engine::PooledRef<BubbleWidget> mHitBubble;
    engine::PooledRef<EntityAIHandler> mBossAIObj;

    // ---- Scene parts -----------------------------------------------------------------
    engine::Transform* mTrans = nullptr;
    engine::Ref<engine::UiSprite> mBubbleSprite;
    std::int32_t mDepthSprite = 0;
    engine::Ref<engine::UiSprite> mBubbleSprite2;
    std::int32_t mDepthSprite2 = 0;
    engine::Ref<engine::UiSprite> mBubbleInSpr;
    std::int32_t mDepthInSpr = 0;
    std::int32_t mDepthOffset = 0;
    engine::PooledRef<engine::SceneObject> mBubbleEtc;
    engine::PooledRef<engine::Animator> animator;
    engine::Ref<engine::SceneObject> mEffectBoard;
    engine::Ref<engine::SceneObject> mGoodJobEtc;
    engine::Ref<engine::SceneObject> tailParticle;
    float effectTime = 0;

    // ---- Drop motion -----------------------------------------------------------------
    float mDropFall = 1;
    engine::Vector3 mVelocity{0, 0, 0};
    float mDropPostion2 = -1;
    static inline float DropSpeed0 = 0.64f;
    static inline float DropGravity = 3.2f;

    // ---- Creation and binding --------------------------------------------------------

    // An instance of the template from the pools under `parent` at local position zero,
    // with its creature link cleared; none when the pool yields nothing.
    static BubbleWidget* Create(engine::SceneObject* parent);

    // Binds the record (none binds a new zero record): play state Stay, damage state Full,
    // match colour -1, the depth offset, the effect and label parents (the puzzle's boards,
    // else this object's parent), DoDataExchange; initState 10 (a copy bubble that took a
    // colour) then plays the copy sound and the copy burst (IBubbleEffects::CopyBurst) at
    // this bubble's place.
    void SetData(std::shared_ptr<BubbleData::Bubble> info, std::int32_t initState, std::int32_t depth);
    void DoDataExchange();

    // Installs the per-type set-up; an empty function removes it.
    static void SetSetupHook(SetupHook hook);

    // ---- Sprite and size operations ---------------------------------------------------
    void InitSprite();
    void InitBubble() { InitSprite(); }
    void InitBubbleEtc();
    void InitAnimator();
    void InitBossAIObj() { mBossAIObj = nullptr; }
    void SetDepthOffset(std::int32_t value);
    void SetUnifiedBubbleSize(std::int32_t size);
    void SetColorBubbleSize(std::int32_t size);
    void SetBubbleTypeSprite();
    void SetReStayPosition();
    // The smallest integer not below PixelSizeF.
    static std::int32_t UnifiedSize();
    // Tells the UI toolkit that this object's parent changed, so its layers find their
    // panel again.
    void ParentHasChanged();
    // Completes the tweens under this bubble's id and kills those running on its object.
    void StopTweens();

    // ---- Layer set-ups (by type; each starts from the reset of DoDataExchange) ----------
    // c below 10: mBubbleName[c]; 99: "BBL-RANDOM"; a two-colour value (tens 1 to 7, units
    // 0 to 6): the units' colour with the tens' overlay on the second layer, all layers
    // P x P and matchedColor -1; the main layer shown at P x P.
    void SetNormal();
    // "BBL-GHOST", opaque for GhostEnable and at alpha 120/255 for GhostDisable; fit P - 4.
    void SetGhost();
    // "BBL-MORPH" with the colour (red for 99) on the inner layer.
    void SetMorph();
    void SetItemRainbow();
    // The shape's wood block: 0 and 1 one cell wide; 2 two columns, half a column right;
    // 3 two columns, half a row pitch up; 4 three row pitches wide.
    void SetWood();
    // "BBL-ROTARY" at d + 8, two cells wide, raised by twice its scale.
    void SetRotaryWheel();
    // The colour's balloon three row pitches wide, lowered by four times its scale.
    void SetLargeBalloon();
    void SetLeaves();
    // Leaves stack by cell: d + 3 on even rows, d + 2 at even columns of odd rows, d at odd.
    void SetArrangePosition();
    void SetRope();
    void SetColorBottle();
    // Types without a look of their own.
    void SetFusion() {}
    void SetPinata() {}
    void SetCreateBee() {}
    void SetCreateLadybird() {}
    void SetBoxingBalloon() {}

    // d, d2 and di of the set-ups.
    std::int32_t MainDepth() const { return mDepthSprite + mDepthOffset; }
    std::int32_t SecondDepth() const { return mDepthSprite2 + mDepthOffset; }
    std::int32_t InnerDepth() const { return mDepthInSpr + mDepthOffset; }

    // ---- Properties ------------------------------------------------------------------
    bool GetIsNormal() const;
    bool GetIsRocketBubble() const;
    bool GetIsGhostDisable() const;
    bool GetIsLargeBalloonBoxing() const;
    bool GetIsWoodBoxing() const;
    bool GetIsIceBoxing() const;
    bool GetIsBossAIBoxing() const;
    bool GetIsLink() const { return mBubbleState == BubbleState::Link; }
    bool GetIsUnlink() const { return mBubbleState == BubbleState::Unlink; }
    bool GetIsFly() const { return mBubbleState == BubbleState::Fly; }
    bool GetIsStay() const { return mBubbleState == BubbleState::Stay; }
    bool GetIsMatch() const { return mBubbleState == BubbleState::Match; }
    bool GetIsColorBottle() const;
    bool GetIsColorMine() const;
    bool GetIsItemSpecial() const;
    BlockPoint GetIsPoint() const;
    static float GetIsShootScale();
    std::int32_t GetPopScore() const { return mMatchScore; }
    std::int32_t GetDropScore() const { return mDropScore; }
    std::string SceneObjectUniqueIDStr;

    // ---- Routines (run by the caller on a host of its choosing) ----------------------
    // Each pop completes the widget's tweens, waits offsetTime (at least 0.05 s), plays its
    // effect and sound, and reports (widget, points) once, as its last step, one frame end
    // after the points: points are mMatchScore when isScore is set and they are above 0
    // (then shown as the label "BubbleCombo" under mGoodJobEtc), else 0. efxSoundIndex
    // above 0 only switches a pop's own sound on. Sounds are BubbleSound numbers.
    //
    // CoAnimationMatch: at once, a two-colour bubble hit plainly (no hit bubble, Normal,
    // Rainbow or ColorMine) keeps the colour not matched and stays, and one in
    // ColorBottleMatch takes matchedColor and stays; a bubble that does not stay tells its
    // creature once and drops it. After the wait the effect by match kind: BombMatch the
    // wood (10, 41), the juice (colour types), the pang (13, 24, 32, 43) or burning small;
    // ColorMineMatch the mine's beam and 0.42 s; any other a "MatchAnimation" by the hit
    // kind (none when the hit is a ColorBottle), in the colour after the split. A bubble that
    // stays is bound again (Stay, its new look).
    engine::Routine CoAnimationMatch(float offsetTime, bool isScore, std::int32_t matchColor, Completion onComplete);
    // By the widget's type: Lightning 634 and its crash, then 0.42 s; Bomb 683 and burning
    // big; Rainbow 601 and its burst; ColorBottle 621 and its crash when the hit bubble is a
    // Normal one, else the pang; ColorMine 636; WaterBomb 682 and the pang.
    engine::Routine CoAnimationSpecialMatch(float offsetTime, bool isScore, Completion onComplete);
    // The body hidden, the cloud burst, 601.
    engine::Routine CoAnimationCloud(float offsetTime, std::int32_t efxSoundIndex, bool isScore, Completion onComplete);
    // The body hidden, the leaves' burst, 633, then 0.42 s.
    engine::Routine CoAnimationLeaves(float offsetTime, std::int32_t efxSoundIndex, bool isScore,
                                      Completion onComplete);
    // The ice burst, 629.
    engine::Routine CoAnimationIceCube(float offsetTime, std::int32_t efxSoundIndex, bool isScore,
                                       Completion onComplete);
    // A frame end instead of the wait; the body hidden; the sound by type (628, 637, 632,
    // 635, a balloon item's hit, else 601); the cloud burst for a Cloud, the pang and the
    // item's flight for a collected item, the fruit box for a FruitPackItem, else the pang.
    engine::Routine CoAnimationOvergo(std::int32_t efxSoundIndex, bool isScore, Completion onComplete);
    // The body hidden for a Rope or a RotaryWheel.
    engine::Routine CoAnimationCoverMatch(float offsetTime, bool isScore, Completion onComplete);
    engine::Routine CoAnimationEtc(float offsetTime, bool isScore, Completion onComplete);
    // A jump to a random point above (x within PixWideRatio x 0.78, y in [0.2, 0.6]) while
    // scaling to the shooter scale, 0.6 s; the body and overlay fade in 0.1 s, a
    // "MatchAnimation" of c and the sound efxSoundIndex when above 0, 0.15 s; the label
    // "2500" (Bomb, Rainbow, Rocket) or "500", 0.42 s; then the same points are reported.
    engine::Routine CoClearAnimation(std::int32_t efxSoundIndex, std::int32_t clearIndex, Completion onComplete);
    // The inner layer shrinks to 0 in 0.12 s, takes the colour (the record's c) and its
    // sprite, and grows back in 0.12 s. A colour without a sprite keeps the one shown.
    engine::Routine CoChangeMorphBubble(float offsetTime, std::int32_t color);
    // The animator's bool "fly" for exactly `delay` seconds; nothing without an animator.
    engine::Routine CoAnimationMoveCreator(float delay);
    // From scale 0.1 to FloatShooterScale in 0.3 s (out-back), then the callback.
    engine::Routine CoAppearBubble(Callback callback, float FloatShooterScale);
    // To scale 0.1 in 0.3 s, then the callback.
    engine::Routine CoDisappearBubble(Callback callback);
    // position1 and position2 are local positions under the widget's current parent. The
    // fall: the parabola from position1 down to position2's y, after offsetTime (at least
    // 0.05 s); after animationTime the fall sound (not for Normal and LargeBalloon), the
    // creature unlinked, the look released and the landing burst; 0.2 s later the label of
    // the drop points (only during play; a two-colour Normal scores as a Fusion), a frame
    // end, then (widget, drop points).
    engine::Routine CoAnimationDrop(float offsetTime, float animationTime, engine::Vector3 position1,
                                    engine::Vector3 position2, Completion onComplete);
    // The flight of a Wing balloon or a jumping creature's bubble along `path` (local
    // positions, straight segments over 0.6 s after 0.12 s), then Stay on its cell. Only a
    // Wing balloon's animator is told ("fly" on, then off and "wingIdle").
    engine::Routine CoFly(std::vector<engine::Vector3> path);

    // Immediate changes.
    // SpikeEnable and SpikeDisable swap; the sleepy look on mBubbleEtc, when there, shows
    // the new type and blinks (awake) or hides its eyes (IBubbleEffects::ChangeSpikeLook).
    void CoChangeSpikeBubble();
    // GhostEnable and GhostDisable swap; the body starts white at 1 (or 120/255) and fades
    // to 120/255 (or 1) in 0.3 s.
    void CoChangeGhostBubble();
    // The flowing particle set on mBubbleEtc (with a puzzle running): false stops it
    // without looping; true loops it while the cell-sized square at its place in the top
    // anchor's space overlaps the visible board area (kept as it is when already looping),
    // else plays it once without looping.
    void CoChangeFlowParticle(bool isActive);
    void AnimationShake() {}
    void AnimationCreateCover(std::int32_t /*type*/, Callback /*OnComplete*/) {}

    // The time from launch until a fall of S (local units of the drop anchor) below the
    // start: 2 v0 / g + (sqrt(v0^2 + 2 g h) - v0) / g with h = S / max(1, Pix2ScrHeight),
    // h held at 0 for a negative S.
    static float GetDropTime(float S);

    // ---- Drop and flight motion (BubbleWidgetMotion.cpp) --------------------------------
    // The per-frame step of the parabola: while it runs and a puzzle runs, one explicit
    // Euler step with the frame's unscaled time (z held at 0), then gravity; it stops once
    // the local y is at or below mDropPostion2. An idle widget returns at once.
    void Update() override;
    // Starts the parabola at `Speed`: straight up for a large bubble, else at a random angle
    // within 24 degrees of up, thrown towards the middle near either wall.
    void InitParabola(float Speed);
    // The boxing placeholders (40 to 42) and the multi-cell pieces.
    bool ParabolaIsLargeBubble() const;

    // The trail of a flying shot, from the registered burst effects' trail factory; when
    // it gives none the widget has no trail. StartTail clears a new or kept trail;
    // StartShooterComboTail makes one only when there is none and grows it to scale 2 in
    // 0.5 s. StopTail destroys the trail (it is not pooled).
    bool HasTail() const { return static_cast<bool>(tailParticle); }
    void StartTail();
    void StopTail();
    void StartShooterComboTail();

    // A score label ("BubbleCombo", BubbleComboHandler) under mGoodJobEtc at the widget's
    // world position, showing `text`; nothing when the pool yields none.
    void ShowComboLabel(std::string text);

    // ---- Bursts (BubbleWidgetBursts.cpp) ----------------------------------------------
    // Each spawns its handler under mEffectBoard and starts it; nothing when none comes
    // (the handlers other than the match effect holder come through the registered burst
    // effects, CrossBoard::BE). The widget position is its world position at the call; a
    // burst "at the root" moves to the scene root first and takes the widget position at
    // unit scale; the ice piece's position is the ice texture's world position when
    // mBubbleEtc carries an ice-cube look, else the widget's; the body's that of mBubbleSprite.
    //
    // At the widget: "LightningCrash" (unit scale), "WaterBombPang", "BloodFillPang",
    // "ColorBottleCrash" (matchedColor), "LadybugCrash" (the leaves), "CloudExplosion" and
    // "JuiceExplosion" (Play(c mod 10)).
    void AnimationLightningCrash();
    void AnimationWaterBombPang();
    void AnimationBloodFillPang();
    void AnimationColorBottleCrash();
    void AnimationLeavesCrash();
    void AnimationCloudSmall();
    void AnimationJuiceSmall();
    // At the root: "BurningBig", "BurningSmall", and the colour mine's beam (its name kept),
    // which starts from the hit bubble's world position (the widget's without one) at speed 2.
    void AnimationBurningBig();
    void AnimationBurningSmall();
    // The copy sound (681) and the copy burst at the root, at the widget.
    void AnimationCopy();
    void AnimationColorMineTrail();
    // At the ice piece: "IceCubeCrash"; "IceStorm" with the shape c, only with mBubbleEtc.
    void AnimationIceCube();
    void AnimationStorm();
    // At the body: "WoodExplosion" (the stone effect for c 0), "RainbowExplosion" (Play(0)).
    void AnimationWood();
    void AnimationRainbow();
    // The fruit box's flight at the widget, then one step of the fruit-basket task, also
    // when no flight could be made.
    void AnimationFruitBoxEffect();
    // A collected item (GoldCoin, JuiceCupItem, BalloonBomb, BalloonRocket, BalloonRainbow)
    // flies from the widget position, jittered by up to 0.05 in x and y, to its counter's
    // anchor in kItemFlightTime seconds, and raises its UI event on arrival; any other type
    // flies (shape -1) to the effect board and raises nothing. Nothing without a running
    // puzzle.
    void AnimationItemCrash();
    static constexpr float kItemFlightTime = 0.8f;
    // The arrival of every item flight: the type's event through the puzzle, when one runs.
    static void CoAnimationItemCrashCompleteFunc(std::int32_t type);
    // The landing burst of a falling bubble by type (juice for colour types, the ice for 1
    // and 42, the wood for 10 and 41, the water bomb for 32, 22, 9, 70, 20 and 21), then the
    // body, inner and overlay layers fade out in 0.01 s; another type has no burst and fades
    // in 0.3 s.
    void AnimationDropSmall();
    // The sprite's alpha to 0 over `duration`, replacing a fade running on it.
    static void FadeOut(engine::UiSprite& sprite, float duration);
    // The ice look shows the picture of the damage state (GetIceStateName); nothing without
    // an ice-cube look or for a state or shape outside the table.
    void SetIceLongstop();
    // The water shell under `parent`; none when the pool yields none.
    static constexpr const char* kShellTemplate = "addons/pembies/WaterShell";
    static engine::SceneObject* CreateShell(engine::SceneObject* parent);

    static void Register();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Each layer that exists, in the order inner, main, second.
    template <class F>
    void ForEachLayer(F&& f) const;
    // Waits for `seconds` through the cached waits.
    static const engine::WaitForSeconds& Wait(float seconds);
    // Step 2 of a pop: its effect and sound; true when a 0.42 s wait follows.
    using PopEffect = std::function<bool(BubbleWidget&)>;
    // Completes the tweens under this bubble's id.
    void CompleteTweens() const;
    // The body layer's object inactive.
    void HideBody();
    // The points a pop reports (mMatchScore when isScore and above 0, else 0), shown as a
    // label when above 0.
    std::int32_t ScorePoints(bool isScore);
    // A match effect holder "MatchAnimation" under mEffectBoard at the widget; none when
    // the pool yields none.
    MatchAnimationHandler* SpawnMatchAnimation() const;
    // Step 2 of CoAnimationMatch, by the match kind and the hit bubble's type.
    void MatchEffect(std::int32_t matchKind, std::int32_t hitKind);
    // A step 2 of one burst (the body hidden first when `hideBody`), with `sound` when
    // efxSoundIndex is above 0; `wait` for the 0.42 s wait after it.
    static PopEffect BurstEffect(void (BubbleWidget::*burst)(), bool hideBody, std::int32_t sound,
                                 std::int32_t efxSoundIndex, bool wait);
    // The common pop: complete the tweens, wait offsetTime (or a frame end), the effect and
    // its wait, the points, a frame end, then the completion.
    engine::Routine CoPop(float offsetTime, bool frameEndFirst, PopEffect effect, bool isScore, Completion onComplete);
    // The shooter's grow-in and shrink-out: from scale `from` (none when negative, rotation
    // cleared with it) to `to` in 0.3 s, then the callback.
    engine::Routine CoShooterScale(Callback callback, float from, float to, bool outBack);
    // Clears the creature link; a Glowworm's creature is told of the fall.
    void InitDropObjAI();

    // The main layer showing `name` (at its native size when `native`), shown; none (and
    // nothing shown) without a layer or a name.
    engine::UiSprite* ShowMain(std::string_view name, bool native = true);

    static SetupHook& Setup();

    engine::Vector3 WidgetPosition() const;
    engine::Vector3 BodyPosition() const;
    engine::Vector3 IcePiecePosition() const;
    // A placement under the effect board at `position`; at the root at the widget position.
    EffectPlacement BurstAt(std::string_view name, engine::Vector3 position) const;
    EffectPlacement BurstAtRoot(std::string_view name) const;
};
