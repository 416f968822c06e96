// The look and creature set-ups of BubbleSetup: each spawns its handler under the bubble
// and dresses it.
#include <string>
#include <string_view>

#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/EntityAIHandler.h"
#include "board/SpriteFit.h"
#include "elements/BossAICreators.h"
#include "elements/BubbleSetup.h"
#include "elements/CloudBubbleHandler.h"
#include "elements/ColorMineHandler.h"
#include "elements/CopyBubbleHandler.h"
#include "elements/GoldBubbleHandler.h"
#include "elements/IceCubeBubbleHandler.h"
#include "elements/ItemBubbleHandler.h"
#include "elements/LightningBubbleHandler.h"
#include "elements/SpikePinkHandler.h"
#include "elements/SpikeSleepyHandler.h"
#include "elements/WaterBalloonHandler.h"
#include "elements/WingBalloonHandler.h"
#include "engine/Animator.h"

namespace {

using SpriteFit::Round;

constexpr const char* kWingIdle = "wingIdle";
constexpr float kRocketTurn = -22.0f;

// The base of the sizes below. With a value of 48, for example, a target of P() - 8 is 40 and one
// of P() + 8 is 56.
float P() { return BubblesFooter::PixelSizeF; }

// Names the handler's object and keeps it on the bubble.
template <class H>
void Keep(BubbleWidget& w, H& handler, std::string_view name) {
    handler.sceneObject().SetName(std::string(name));
    // Overwrites the previous pointer, so a bubble keeps one look at a time this way.
    w.mBubbleEtc = &handler.sceneObject();
}

// The handler's local scale becomes target / dimension on all axes (nothing for a zero
// dimension); its local position zero.
void ScaleTo(engine::Component& handler, float target, int dimension) {
    engine::Transform& t = handler.transform();
    if (dimension > 0) {
        // A target of 48 over a dimension of 64 gives 0.75. The scale sits on the handler's
        // transform, so its child parts shrink or grow along with the measured sprite, whose own
        // dimensions stay unchanged.
        const float k = target / static_cast<float>(dimension);
        t.SetLocalScale({k, k, k});
    }
    t.SetLocalPosition({0, 0, 0});
}

// The handler at unit scale and at `position`.
void PlaceUnit(engine::Component& handler, engine::Vector3 position = {0, 0, 0}) {
    // Meant for looks whose size is already in the widget's dimensions. A further scale on the
    // handler would be applied on top of that fit.
    engine::Transform& t = handler.transform();
    t.SetLocalScale({1, 1, 1});
    t.SetLocalPosition(position);
}

void SetDepth(engine::UiWidget* widget, std::int32_t depth) {
    // Accepts null so that a handler whose template lacks the sprite can still be set up.
    if (widget) widget->SetDepth(depth);
}

// The gold handler's balloon look: coin or key at di, the balloon `balloon` at d, P - 8 wide.
void SetGoldBalloon(BubbleWidget& w, GoldBubbleHandler* h, std::string_view name, std::string_view balloon) {
    if (!h) return;
    SetDepth(h->mGoldkey.Get(), w.InnerDepth());
    SetDepth(h->mBalloon.Get(), w.MainDepth());
    Keep(w, *h, name);
    h->SetSprite(balloon);
    // The fit reads the balloon's current width and height, so it follows SetSprite. With P() at
    // 48 the target is 40: a balloon of 60 x 70 becomes 40 x 47, the height 46.67 being rounded
    // up.
    if (engine::UiSprite* b = h->mBalloon.Get()) SpriteFit::FitWidth(*b, P() - 8, Round::Up);
    PlaceUnit(*h);
    // Starts after depth, sprite, size and place are set, so the animation begins on the finished
    // look.
    h->Play();
}

// The gold handler's template balloon at d + 4, fitted by width or height to P + 8.
void SetGoldBox(BubbleWidget& w, GoldBubbleHandler* h, std::string_view name, bool byHeight) {
    if (!h) return;
    engine::UiSprite* b = h->mBalloon.Get();
    SetDepth(b, w.MainDepth() + 4);
    Keep(w, *h, name);
    if (b) {
        // The chosen side becomes P() + 8 and the other follows: at 48, a balloon of 70 x 80
        // becomes 56 x 64 by width, or 49 x 56 by height. No sprite is set here, so the
        // proportions are those the handler came with.
        if (byHeight) SpriteFit::FitHeight(*b, P() + 8, Round::Up);
        else SpriteFit::FitWidth(*b, P() + 8, Round::Up);
    }
    PlaceUnit(*h);
}

// A water look: balloon `balloon` at d, fitted, placed.
void SetWater(BubbleWidget& w, WaterBalloonHandler* h, std::string_view name, std::string_view balloon,
              bool byHeight, float target, engine::Vector3 position = {0, 0, 0}) {
    if (!h) return;
    SetDepth(h->mBalloon.Get(), w.MainDepth());
    Keep(w, *h, name);
    h->SetSprite(balloon);
    if (engine::UiSprite* b = h->mBalloon.Get()) {
        // `target` applies to the height or to the width, depending on `byHeight`; the other side
        // is rounded up. As in the gold looks, this has to follow SetSprite because it works from
        // the current size.
        if (byHeight) SpriteFit::FitHeight(*b, target, Round::Up);
        else SpriteFit::FitWidth(*b, target, Round::Up);
    }
    PlaceUnit(*h, position);
}

// A burning item: balloon at d2 + 2, the handler scaled to (P + extra) / balloon height,
// the balloon turned `turn` degrees, and put back at its own place zero when `atZero`
// (else it keeps the place its template gives it).
void SetFireItem(BubbleWidget& w, ItemBubbleHandler* h, std::string_view name, float extra, float turn,
                 bool atZero) {
    if (!h) return;
    engine::UiSprite* b = h->mBalloon.Get();
    SetDepth(b, w.SecondDepth() + 2);
    Keep(w, *h, name);
    if (b) {
        // Moves the balloon inside the handler; the handler itself is centred on the bubble by
        // ScaleTo in either case.
        if (atZero) b->transform().SetLocalPosition({0, 0, 0});
        b->transform().SetLocalRotation(engine::Quaternion::AngleZ(turn));
    }
    // With P() at 48 and an `extra` of 8, a balloon 70 high gives a scale of 56 / 70 = 0.8.
    // Without a balloon the height passed is 0, so the handler keeps its scale and is still
    // centred.
    ScaleTo(*h, P() + extra, b ? b->height() : 0);
}

// The creature of `type` under the bubble, named `name`, with its body `width` wide.
void SetCreature(BubbleWidget& w, std::int32_t type, std::string_view name, float width) {
    const BossAICreators::Creator create = BossAICreators::Find(type);
    // A type that no kind has registered leaves the bubble without a creature, and nothing is
    // logged here.
    if (!create) return;
    EntityAIHandler* creature = create(&w.sceneObject());
    if (!creature) return;
    creature->SetSpriteDepth(w.MainDepth() + 6);
    Keep(w, *creature, name);
    // The link back to the bubble is set before Reset, so Reset can already rely on it.
    creature->mBubbleParent = &w.sceneObject();
    engine::UiSprite* body = creature->mSprite.Get();
    // The scale comes from the body's width and applies to the whole creature. For a width of 86.4
    // and a body 108 wide it is 0.8.
    ScaleTo(*creature, width, body ? body->width() : 0);
    // Runs last, when depth, parent link, scale and position are all in place.
    creature->Reset();
}

}  // namespace

void BubbleSetup::SetIceCube(BubbleWidget& w) {
    // Tested before Create, so a colour without an ice picture spawns no handler and leaves the
    // bubble's current look alone.
    if (BubbleSprite::mIceCubeName[w.mBubbleInfo->c].empty()) return;
    IceCubeBubbleHandler* h = IceCubeBubbleHandler::Create(&w.sceneObject());
    if (!h) return;
    SetDepth(h->mIceCube.Get(), w.MainDepth());
    Keep(w, *h, "icecube");
    // The handler receives the whole bubble info rather than a sprite name. No fit follows, so the
    // size is whatever the handler and its template give.
    h->SetSprite(*w.mBubbleInfo);
    PlaceUnit(*h);
}

void BubbleSetup::SetCopy(BubbleWidget& w) {
    CopyBubbleHandler* h = CopyBubbleHandler::Create(&w.sceneObject());
    if (!h) return;
    engine::UiSprite* b = h->mBalloon.Get();
    SetDepth(b, w.MainDepth());
    // Two steps above the balloon, so the shine draws over it.
    SetDepth(h->mShine.Get(), w.MainDepth() + 2);
    Keep(w, *h, "copybubble");
    ScaleTo(*h, P(), b ? b->height() : 0);
    h->Play();
}

void BubbleSetup::SetItemBubble(BubbleWidget& w) {
    const std::int32_t t = w.mBubbleInfo->t;
    engine::SceneObject* parent = &w.sceneObject();
    // Any type other than BalloonBomb and BalloonRocket ends up as a rainbow, so the caller must
    // send item types alone.
    ItemBubbleHandler* h = t == BubbleType::BalloonBomb     ? ItemBubbleHandler::CreateBomb(parent)
                           : t == BubbleType::BalloonRocket ? ItemBubbleHandler::CreateRocket(parent)
                                                            : ItemBubbleHandler::CreateRainbow(parent);
    if (!h) return;
    SetDepth(h->mItem.Get(), w.InnerDepth());
    SetDepth(h->mBalloon.Get(), w.MainDepth());
    Keep(w, *h, "BombItem");
    // All three kinds get the sprite that SetGoldCoin uses for its balloon, and the same object
    // name; what tells them apart is the creator chosen above.
    h->SetSprite(BubbleSprite::GetUri(BubbleType::GoldCoin));
    if (engine::UiSprite* b = h->mBalloon.Get()) SpriteFit::FitWidth(*b, P() - 8, Round::Up);
    PlaceUnit(*h);
}

void BubbleSetup::SetItemBomb(BubbleWidget& w) {
    // The bomb is centred and not turned, and ends up P() + 8 high.
    SetFireItem(w, ItemBubbleHandler::CreateFireBomb(&w.sceneObject()), "bomb", 8, 0, true);
}

void BubbleSetup::SetItemRocket(BubbleWidget& w) {
    // The rocket is 4 smaller than the bomb and tilted, and its balloon keeps the offset from its
    // template.
    SetFireItem(w, ItemBubbleHandler::CreateFireRocket(&w.sceneObject()), "rocket", 4, kRocketTurn, false);
}

void BubbleSetup::SetLightning(BubbleWidget& w) {
    LightningBubbleHandler* h = LightningBubbleHandler::Create(&w.sceneObject());
    if (!h) return;
    engine::UiWidget* b = h->mBalloon.Get();
    SetDepth(h->mLightning.Get(), w.SecondDepth() + 2);
    SetDepth(b, w.MainDepth());
    Keep(w, *h, "lightning");
    // Measured by the balloon's height: at a P() of 48, a balloon 80 high gives 60 / 80 = 0.75,
    // and the lightning inside scales with it.
    ScaleTo(*h, P() + 12, b ? b->height() : 0);
    h->Play();
}

void BubbleSetup::SetFruitBoxBubble(BubbleWidget& w) {
    // Fitted by width, so a tall box may rise above P() + 8.
    SetGoldBox(w, GoldBubbleHandler::CreateFruitPackbox(&w.sceneObject()), "packbox", false);
}

void BubbleSetup::SetJuiceCupBubble(BubbleWidget& w) {
    // Fitted by height, so the cup's width follows from its proportions.
    SetGoldBox(w, GoldBubbleHandler::CreateJuiceCup(&w.sceneObject()), "juicecup", true);
}

void BubbleSetup::SetGoldCoin(BubbleWidget& w) {
    SetGoldBalloon(w, GoldBubbleHandler::CreateCoin(&w.sceneObject()), "goldcoin",
                   BubbleSprite::GetUri(BubbleType::GoldCoin));
}

void BubbleSetup::SetGoldenKey(BubbleWidget& w) {
    // The balloon's sprite is looked up under FruitPackItem; the key itself comes from the
    // handler's creator. SetSilverKey does the same with JuiceCupItem.
    SetGoldBalloon(w, GoldBubbleHandler::Create(&w.sceneObject()), "goldkey",
                   BubbleSprite::GetUri(BubbleType::FruitPackItem));
}

void BubbleSetup::SetSilverKey(BubbleWidget& w) {
    SetGoldBalloon(w, GoldBubbleHandler::CreateSilverKey(&w.sceneObject()), "silverkey",
                   BubbleSprite::GetUri(BubbleType::JuiceCupItem));
}

void BubbleSetup::SetWaterFog(BubbleWidget& w) {
    // The fog is fitted by height to P() + 10 and moved by 2 on both axes; the other two water
    // looks are fitted by width and stay centred.
    SetWater(w, WaterBalloonHandler::CreateWaterFog(&w.sceneObject()), "waterfog",
             BubbleSprite::GetUri(BubbleType::WaterFog), true, P() + 10, {2, 2, 0});
}

void BubbleSetup::SetWaterBomb(BubbleWidget& w) {
    SetWater(w, WaterBalloonHandler::CreateWaterBomb(&w.sceneObject()), "waterbomb",
             BubbleSprite::GetUri(BubbleType::WaterBomb), false, P());
}

void BubbleSetup::SetWaterballoon(BubbleWidget& w) {
    SetWater(w, WaterBalloonHandler::Create(&w.sceneObject()), "waterballoon",
             BubbleSprite::GetUri(BubbleType::Waterballoon), false, P() - 8);
}

void BubbleSetup::SetCloud(BubbleWidget& w) {
    CloudBubbleHandler* h = CloudBubbleHandler::Create(&w.sceneObject());
    if (!h) return;
    engine::UiSprite* cloud = h->mCloudSprite.Get();
    SetDepth(cloud, w.MainDepth());
    Keep(w, *h, "cloudbubble");
    // The cloud's picture is chosen from the bubble info first, since the fit below reads the
    // resulting size.
    h->SetSprite(*w.mBubbleInfo);
    if (cloud) SpriteFit::FitWidth(*cloud, P() - 8, Round::Up);
    PlaceUnit(*h);
    h->Play();
}

void BubbleSetup::SetSpike(BubbleWidget& w) {
    SpikePinkHandler* h = SpikePinkHandler::Create(&w.sceneObject());
    if (!h) return;
    h->SetSpriteDepth(w.MainDepth());
    Keep(w, *h, "spikepink");
    h->SetSprite(BubbleSprite::GetUri(w.mBubbleInfo->t));
    engine::UiSprite* spike = h->mSpike.Get();
    // Measured by the spike's width, whereas the sleepy spike is measured by its height; sprites
    // of unequal sides therefore scale differently in the two set-ups.
    ScaleTo(*h, P(), spike ? spike->width() : 0);
}

void BubbleSetup::SetSleepySpike(BubbleWidget& w) {
    SpikeSleepyHandler* h = SpikeSleepyHandler::Create(&w.sceneObject());
    if (!h) return;
    h->SetSleepyDepth(w.MainDepth());
    Keep(w, *h, "spikesleepy");
    h->SetSprite(BubbleSprite::GetUri(w.mBubbleInfo->t));
    engine::UiSprite* spike = h->mSpike.Get();
    ScaleTo(*h, P(), spike ? spike->height() : 0);
    // The same type test as in BubbleEffects::ChangeSpikeLook, but here a spike of another type
    // stands still from the start instead of blinking away.
    if (w.mBubbleInfo->t == BubbleType::SpikeEnable) h->Play();
    else h->StopAnimation();
}

void BubbleSetup::SetWing(BubbleWidget& w) {
    const std::string_view balloon = BubbleSprite::GetColorName(w.mBubbleInfo->c);
    // Leaves before anything is spawned when the colour has no balloon name, so neither the
    // animator nor the attached look changes.
    if (balloon.empty()) return;
    WingBalloonHandler* h = WingBalloonHandler::CreateWing(&w.sceneObject());
    if (!h) return;
    h->SetWingDepth(w.MainDepth() + 4);
    // Named directly instead of through Keep, because Keep would also fill mBubbleEtc, and which
    // field holds the wing is decided further down.
    h->sceneObject().SetName("wingballoon");
    h->SetSprite(balloon);
    engine::UiSprite* b = h->mBalloon.Get();
    ScaleTo(*h, P(), b ? b->width() : 0);
    // The wing is kept through its animation controller; a template without one would never
    // go back to its pool, so the bubble keeps it as its attached look instead.
    if (engine::Animator* anim = h->sceneObject().GetComponent<engine::Animator>()) {
        // In this branch mBubbleEtc is not touched, so code that puts the wing away has to reach
        // it through `animator`.
        w.animator = anim;
        anim->Play(kWingIdle);
    } else {
        w.mBubbleEtc = &h->sceneObject();
    }
}

void BubbleSetup::SetColorMine(BubbleWidget& w) {
    const std::string_view mine = BubbleSprite::mColorMineName[w.mBubbleInfo->c];
    if (mine.empty()) return;
    ColorMineHandler* h = ColorMineHandler::Create(&w.sceneObject());
    if (!h) return;
    SetDepth(h->mColorMine.Get(), w.MainDepth());
    SetDepth(h->mGlow.Get(), w.SecondDepth() + 2);
    Keep(w, *h, "colormine");
    h->SetSprite(mine);
    // The width becomes P() and the height is rounded down: at 48, a mine of 50 x 53 becomes 48 x
    // 50, where rounding up would give 51.
    if (engine::UiSprite* m = h->mColorMine.Get()) SpriteFit::FitWidth(*m, P(), Round::Down);
    PlaceUnit(*h);
}

// The last argument is the body's width as a multiple of the bubble size: 1.8 bubbles here, or
// 86.4 when P() is 48.
void BubbleSetup::SetCreateCatAI(BubbleWidget& w) { SetCreature(w, BubbleType::BlackCat, "Cat", 1.8f * P()); }
void BubbleSetup::SetCreateDogAI(BubbleWidget& w) { SetCreature(w, BubbleType::Dog, "Dog", 2 * P()); }
void BubbleSetup::SetCreateWormAI(BubbleWidget& w) { SetCreature(w, BubbleType::Worm, "Worm", 3 * P()); }
void BubbleSetup::SetCreateSparrowAI(BubbleWidget& w) { SetCreature(w, BubbleType::Sparrow, "Sparrow", 2 * P()); }
// Slightly under three bubbles: 134 when P() is 48.
void BubbleSetup::SetCreateTreeAI(BubbleWidget& w) { SetCreature(w, BubbleType::Tree, "TreeDemon", 3 * P() - 10); }
void BubbleSetup::SetCreateOwlAI(BubbleWidget& w) { SetCreature(w, BubbleType::Owl, "Owl", 3 * P()); }
// Shares the object name "Worm" with SetCreateWormAI, so the name does not tell the two creatures
// apart. The width is 112 when P() is 48.
void BubbleSetup::SetCreateFireflyAI(BubbleWidget& w) { SetCreature(w, BubbleType::Glowworm, "Worm", 2 * P() + 16); }
void BubbleSetup::SetCreateSnakeAI(BubbleWidget& w) { SetCreature(w, BubbleType::Snake, "Snake", 3 * P()); }
void BubbleSetup::SetCreateSpiderAI(BubbleWidget& w) { SetCreature(w, BubbleType::Spider, "Spider", 2 * P() + 16); }
