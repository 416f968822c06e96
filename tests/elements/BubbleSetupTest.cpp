// The bubble widget's per-type set-up on the demo widget (P 64, F 60, depths 10, 11, 12):
// every type code's layers or attached look (template, object name, depths, size, place,
// start), the two-colour, random, ghost, leaves and wood figures, colours outside their name
// lists, the creatures through their registered factories, and rebinding.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BubbleSetupFixture.h"
#include "board/BubbleType.h"
#include "elements/BossAICreators.h"
#include "elements/BubbleEffects.h"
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
#include "support/TestSupport.h"

namespace elements_test {
namespace {

using T = BubbleType;
using engine::Vector3;

// Single bits, so one integer states the exact set of active layers: a two-colour bubble is kMain
// | kSecond = 6, a morph kMain | kInner = 3, and 0 means all three are off.
constexpr int kInner = 1, kMain = 2, kSecond = 4;

// The active layers as a mask.
int ActiveLayers(const BubbleWidget& w) {
    // Each layer's own active flag is read, so the mask tells what the set-up switched on or off.
    int mask = 0;
    if (w.mBubbleInSpr->sceneObject().activeSelf()) mask |= kInner;
    if (w.mBubbleSprite->sceneObject().activeSelf()) mask |= kMain;
    if (w.mBubbleSprite2->sceneObject().activeSelf()) mask |= kSecond;
    return mask;
}

// The defaulted comparison lets EXPECT_EQ check width and height in one step.
struct Size {
    int w;
    int h;
    bool operator==(const Size&) const = default;
};
// A null widget gives -1 by -1, a size no row expects, so the check fails with a readable value
// instead of a crash. DepthOf follows the same rule.
Size SizeOf(const engine::UiWidget* s) { return s ? Size{s->width(), s->height()} : Size{-1, -1}; }
int DepthOf(const engine::UiWidget* s) { return s ? s->depth() : -1; }
std::string NameOf(const engine::UiSprite* s) { return s ? s->spriteName() : "<none>"; }
// Only x is read. A test that needs all three axes compares the whole vector, as the `scaled`
// helper below does.
float UniformScale(const engine::Component& c) { return c.transform().localScale().x; }

// Adds nothing to the fixture; it gives the tests their suite name and is the base that the
// creature tests extend.
class BubbleSetupTest : public BubbleSetupFixture {};

// ---- Layer set-ups and the types without a look ----------------------------------------

struct LayerRow {
    // The type code and the colour or variant code, in the order Bind takes them. For wood, c
    // picks the block shape and not a colour.
    std::int32_t t;
    std::int32_t c;
    // Expected ActiveLayers mask. With 0 the loop stops after the sprite name, so the size,
    // position and depth of such a row are only fillers.
    int active;
    std::string main;
    Size size;
    Vector3 position;
    // Absolute depth of the main layer. With Bind's offset of 0 the usual value is 11; the wheel
    // and the rope stand 8 higher at 19, the leaves 3 higher at 14.
    int depth;
};

// Table test for types that use only the widget's own layers. Each row binds a new widget under
// the same board, so rows don't depend on each other's order and a new type needs just one more
// row.
TEST_F(BubbleSetupTest, LayerLooksByType) {
    const Vector3 zero{0, 0, 0};
    // Sizes are whole pixels with the fraction cut: the large balloon is 3 x 51.96 = 155.88, so
    // 155. Its offset is -4 x 155.88 / 32 = -19.485, and ceil moves that towards zero to -19,
    // where floor would give -20. Colour 3 alone is yellow while 35 shows orange with a second
    // layer, so the names of a colour pair can't be read off the single-colour rows.
    const std::vector<LayerRow> rows = {
        {T::Normal, 3, kMain, "BBL-YELLOW", {64, 64}, zero, 11},
        {T::Normal, 99, kMain, "BBL-RANDOM", {64, 64}, zero, 11},
        {T::Normal, 35, kMain | kSecond, "BBL-ORANGE", {64, 64}, zero, 11},
        {T::GhostEnable, 0, kMain, "BBL-GHOST", {60, 60}, zero, 11},
        {T::GhostDisable, 0, kMain, "BBL-GHOST", {60, 60}, zero, 11},
        {T::Morph, 2, kMain | kInner, "BBL-MORPH", {64, 64}, zero, 11},
        {T::Rainbow, 0, kMain, "BBL-ITEM-RAINBOW", {64, 64}, zero, 11},
        {T::Wood, 0, kMain, "WOOD-BLOCK", {64, 64}, zero, 11},
        {T::Wood, 1, kMain, "WOOD-BLOCK-BRICK", {64, 48}, zero, 11},
        {T::Wood, 2, kMain, "WOOD-BLOCK-LARGE-1", {120, 60}, {30, 0, 0}, 11},
        {T::Wood, 3, kMain, "WOOD-BLOCK-LARGE-2", {120, 56}, {0, 25, 0}, 11},
        {T::Wood, 4, kMain, "WOOD-BLOCK-LARGE-3", {155, 155}, zero, 11},
        // a = 128 / 32: raised by ceil(2a) = 8.
        {T::RotaryWheel, 0, kMain, "BBL-ROTARY", {128, 128}, {0, 8, 0}, 19},
        // a = 3 x 51.96 / 32: lowered by ceil(-4a) = -19.
        {T::LargeBalloon, 1, kMain, "BBL-GREEN", {155, 155}, {0, -19, 0}, 11},
        {T::Leaves, 0, kMain, "BBL-LEAVES", {72, 64}, zero, 14},
        // 1.866 x 60 = 111.96 wide, cut down.
        {T::Rope, 0, kMain, "BBL-ROPE", {111, 167}, zero, 19},
        {T::ColorBottle, 1, kMain, "BBL-COLORBOTTLE", {68, 64}, zero, 12},
        // Every other code: the type's sprite (none but for paint) on the main layer.
        {T::Paint, 0, kMain, "BBL-PAINT", {64, 64}, zero, 11},
        {T::BoxingAI, 0, kMain, "", {64, 64}, zero, 11},
        {T::Event, 0, kMain, "", {64, 64}, zero, 11},
        {T::Yeti, 0, kMain, "", {64, 64}, zero, 11},
        {T::Eagle, 0, kMain, "", {64, 64}, zero, 11},
        {28, 0, kMain, "", {64, 64}, zero, 11},
        {1500, 0, kMain, "", {64, 64}, zero, 11},
        {T::None, 0, kMain, "", {64, 64}, zero, 11},
        // No look at all.
        {T::Fusion, 3, 0, "", {64, 64}, zero, 11},
        {T::Pinata, 0, 0, "", {64, 64}, zero, 11},
        {T::Bee, 0, 0, "", {64, 64}, zero, 11},
        {T::Ladybird, 0, 0, "", {64, 64}, zero, 11},
        {T::BoxingLargeBalloon, 1, 0, "", {64, 64}, zero, 11},
        {T::BoxingWood, 2, 0, "", {64, 64}, zero, 11},
        {T::BoxingIceCube, 1, 0, "", {64, 64}, zero, 11},
    };
    // Opened before the first bind and read after the last, so one unexpected error or warning in
    // any row fails the test. Those final checks stand outside the row trace and don't say which
    // row logged.
    testsupport::LogCapture log;
    for (const LayerRow& row : rows) {
        // The rows share the same check lines, so the trace is what names the failing row.
        SCOPED_TRACE("t " + std::to_string(row.t) + " c " + std::to_string(row.c));
        BubbleWidget* w = Bind(row.t, row.c);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(ActiveLayers(*w), row.active);
        // An attached look is held either in mBubbleEtc or, for the wing, through animator. Both
        // must be empty here.
        EXPECT_FALSE(w->mBubbleEtc);
        EXPECT_FALSE(w->animator);
        // The three children are the widget's layers; a fourth would be a look left hanging under
        // it.
        EXPECT_EQ(w->sceneObject().childCount(), 3);
        // A type with no look must also leave the main sprite's name empty, so that no old picture
        // appears if the layer is switched on later.
        if (row.active == 0) {
            EXPECT_EQ(NameOf(w->mBubbleSprite.Get()), "");
            continue;
        }
        engine::UiSprite* main = w->mBubbleSprite.Get();
        EXPECT_EQ(NameOf(main), row.main);
        EXPECT_EQ(SizeOf(main), row.size);
        EXPECT_EQ(main->transform().localPosition(), row.position);
        EXPECT_EQ(main->depth(), row.depth);
    }
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
    EXPECT_TRUE(log.Texts(engine::LogType::Warning).empty());
}

// Covers what the layer table has no column for: the second and inner sprites, the colour used for
// matching, and the ghost's transparency.
TEST_F(BubbleSetupTest, TwoColourRandomGhostAndMorphDetails) {
    BubbleWidget* two = Bind(T::Normal, 35);
    EXPECT_EQ(NameOf(two->mBubbleSprite.Get()), "BBL-ORANGE");
    EXPECT_EQ(NameOf(two->mBubbleSprite2.Get()), "FUSION-BLUE");
    // The inner layer is off for a two-colour bubble, yet it is sized with the other two.
    for (engine::UiSprite* s : {two->mBubbleSprite.Get(), two->mBubbleSprite2.Get(), two->mBubbleInSpr.Get()})
        EXPECT_EQ(SizeOf(s), (Size{64, 64}));
    // A two-colour or random bubble has no single colour to match and stores -1; a plain one
    // stores its own code, here 4.
    EXPECT_EQ(two->matchedColor, -1);
    EXPECT_EQ(Bind(T::Normal, 99)->matchedColor, -1);
    EXPECT_EQ(Bind(T::Normal, 4)->matchedColor, 4);

    EXPECT_FLOAT_EQ(Bind(T::GhostEnable, 0)->mBubbleSprite->alpha(), 1.0f);
    // Both ghost types share sprite, size and depth, so this alpha of about 0.47 is the difference
    // the tests pin down.
    EXPECT_FLOAT_EQ(Bind(T::GhostDisable, 0)->mBubbleSprite->alpha(), 120.0f / 255.0f);

    EXPECT_EQ(NameOf(Bind(T::Morph, 2)->mBubbleInSpr.Get()), "BBL-BLUE");
    // Morph accepts 99 and shows red inside, whereas 9 is refused in the test of values outside
    // the lists.
    EXPECT_EQ(NameOf(Bind(T::Morph, 99)->mBubbleInSpr.Get()), "BBL-RED");
}

// Neighbouring leaves overlap, so the depth depends on the cell. An even y gives 11 + 3 = 14
// whatever x is; an odd y gives 11 + 2 = 13 for an even x and 11 + 0 = 11 for an odd one.
TEST_F(BubbleSetupTest, LeavesStackByCellParity) {
    struct Cell {
        std::int32_t x, y;
        int depth;
    };
    // The cells cover both kinds of x on even and on odd rows; (3, 2) and (2, 3) repeat the
    // pattern away from the origin, so a set-up that only looked at 0 and 1 would fail.
    for (const Cell& cell : {Cell{0, 0, 14}, Cell{0, 1, 13}, Cell{1, 1, 11}, Cell{3, 2, 14}, Cell{2, 3, 13}}) {
        BubbleWidget* w = Bind(T::Leaves, 0, cell.x, cell.y);
        EXPECT_EQ(w->mBubbleSprite->depth(), cell.depth) << cell.x << "," << cell.y;
    }
    // With a depth offset of 4 the stack moves along.
    BubbleWidget* w = BubbleWidget::Create(&mBoard->sceneObject());
    // Built by hand because Bind fixes the depth offset at 0. The data takes x, y, c, t, the
    // reverse grouping of Bind's t, c, x, y. Cell (0, 1) has depth 13 without an offset, so 13 + 4
    // = 17.
    w->SetData(std::make_shared<BubbleData::Bubble>(0, 1, 0, T::Leaves), 0, 4);
    EXPECT_EQ(w->mBubbleSprite->depth(), 17);
}

// A refused value must leave the widget blank and log once, for layer types and for types with an
// attached look alike.
TEST_F(BubbleSetupTest, ValuesOutsideTheirNameListsShowNothingAndLog) {
    struct Case {
        std::int32_t t;
        std::int32_t c;
    };
    // Several values sit right at an edge: wood 5 follows the last shape, 4, and normal 98 and 100
    // stand on either side of the random code 99. Ice, wing and mine would attach a look, so they
    // also show that none is left behind.
    const std::vector<Case> cases = {
        {T::Normal, 100}, {T::Normal, 17}, {T::Normal, 80}, {T::Normal, 98}, {T::Normal, -2},
        {T::Wood, 5},     {T::IceCube, 4}, {T::Wing, 7},    {T::LargeBalloon, 7},
        {T::ColorMine, 7}, {T::Morph, 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("t " + std::to_string(k.t) + " c " + std::to_string(k.c));
        // A new capture for each case, so that the messages of earlier cases don't add to the list
        // compared below.
        testsupport::LogCapture log;
        BubbleWidget* w = Bind(k.t, k.c);
        EXPECT_EQ(ActiveLayers(*w), 0);
        EXPECT_FALSE(w->mBubbleEtc);
        EXPECT_FALSE(w->animator);
        EXPECT_EQ(w->sceneObject().childCount(), 3);
        // Comparing the whole list demands exactly one error. The text is the same for all these
        // types, so wood 5 is also reported as a colour.
        EXPECT_EQ(log.Texts(engine::LogType::Error),
                  std::vector<std::string>{"bubble color is not match - " + std::to_string(k.c)});
    }
}

// ---- Looks ---------------------------------------------------------------------------

struct LookRow {
    std::int32_t t;
    std::int32_t c;
    // The expected name of the attached scene object, which need not hint at the type: three
    // different balloon items are all called "BombItem".
    std::string name;
    // Receives the widget and the root of its look. It runs inside the row's trace, after the
    // common checks have shown that the look exists.
    std::function<void(BubbleWidget&, engine::SceneObject&)> check;
};

// Fetches the handler from the look's root object and hands it out as a reference into that look.
// After a rebind the reference speaks for the widget only if the same pooled instance came back.
template <class H>
H& Handler(engine::SceneObject& object) {
    H* h = object.GetComponent<H>();
    EXPECT_NE(h, nullptr);
    return *h;
}

// Table test for types shown by an attached look. The loop checks what they share (layers off,
// name, parent) and each row's lambda checks its own handler's sprites, depths and sizes.
TEST_F(BubbleSetupTest, LookLooksByType) {
    const Vector3 zero{0, 0, 0};
    // For looks that size their sprites directly and leave the root at scale 1. Pooled looks are
    // used again, so the root's scale and place are checked and not taken for granted.
    const auto unit = [zero](const engine::Component& h) {
        EXPECT_EQ(h.transform().localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(h.transform().localPosition(), zero);
    };
    // For looks enlarged as a whole: k is the wanted width over a drawn width of 32, such as 72 /
    // 32 = 2.25. The factors used are exact in binary, so the vector can be compared without a
    // tolerance.
    const auto scaled = [zero](const engine::Component& h, float k) {
        EXPECT_FLOAT_EQ(UniformScale(h), k);
        EXPECT_EQ(h.transform().localScale(), Vector3(k, k, k));
        EXPECT_EQ(h.transform().localPosition(), zero);
    };
    // Builds the check for a balloon with an item inside; the icon at depth 10 lies behind the
    // balloon at 11. The returned lambda runs after `item` has returned, so it copies icon and
    // unit. A reference to the parameter would dangle.
    const auto item = [unit](const char* icon) {
        return [unit, icon](BubbleWidget&, engine::SceneObject& o) {
            auto& h = Handler<ItemBubbleHandler>(o);
            EXPECT_EQ(NameOf(h.mItem.Get()), icon);
            EXPECT_EQ(DepthOf(h.mItem.Get()), 10);
            EXPECT_EQ(DepthOf(h.mBalloon.Get()), 11);
            EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-WATERBALLOON");
            EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{56, 56}));
            unit(h);
        };
    };
    // The row lambdas capture the helpers by reference, which holds because they run before this
    // test's locals go out of scope.
    const std::vector<LookRow> rows = {
        {T::IceCube, 0, "icecube",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<IceCubeBubbleHandler>(o);
             // The ice picture is a texture loaded by path and not an atlas sprite, so its file
             // URI is compared in place of a sprite name.
             EXPECT_EQ(h.mIceCube->fileUri(), "png/ICE-BIG-LARGE-1");
             EXPECT_EQ(DepthOf(h.mIceCube.Get()), 11);
             EXPECT_EQ(h.mIceCube->width(), 60);
             unit(h);
         }},
        {T::Copy, 0, "copybubble",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<CopyBubbleHandler>(o);
             EXPECT_EQ(DepthOf(h.mBalloon.Get()), 11);
             EXPECT_EQ(DepthOf(h.mShine.Get()), 13);
             scaled(h, 2.0f);  // 64 / 32
         }},
        {T::BalloonBomb, 0, "BombItem", item("ITEM-BOMB")},
        {T::BalloonRocket, 0, "BombItem", item("ITEM-ROCKET")},
        {T::BalloonRainbow, 0, "BombItem", item("ITEM-RAINBOW")},
        {T::Bomb, 0, "bomb",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<ItemBubbleHandler>(o);
             EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-ITEM-BOMB");
             EXPECT_EQ(DepthOf(h.mBalloon.Get()), 14);
             // Place and rotation are checked because the bomb shares its handler class with the
             // rocket, which turns its balloon.
             EXPECT_EQ(h.mBalloon->transform().localPosition(), zero);
             EXPECT_EQ(h.mBalloon->transform().localRotation(), engine::Quaternion());
             scaled(h, 72.0f / 32);
         }},
        {T::Rocket, 0, "rocket",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<ItemBubbleHandler>(o);
             EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-ITEM-ROCKET");
             EXPECT_EQ(DepthOf(h.mBalloon.Get()), 14);
             // 338 degrees is a turn of -22. The angle is worked back from a rotation, hence the
             // tolerance.
             EXPECT_NEAR(h.mBalloon->transform().localEulerZ(), 338.0f, 1e-3);
             scaled(h, 68.0f / 32);
         }},
        {T::Lightning, 0, "lightning",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<LightningBubbleHandler>(o);
             EXPECT_EQ(DepthOf(h.mLightning.Get()), 14);
             EXPECT_EQ(DepthOf(h.mBalloon.Get()), 11);
             // The animation must be running and at its first frame right after the set-up, so
             // that a reused look doesn't go on from where it last stopped.
             EXPECT_TRUE(h.mAnimSprite->isPlaying());
             EXPECT_EQ(h.mAnimSprite->frameIndex(), 0);
             scaled(h, 76.0f / 32);
         }},
        {T::FruitPackItem, 0, "packbox",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<GoldBubbleHandler>(o);
             EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-FRUITBOX");
             // The fruit box, juice cup, coin and keys share one handler class, so the inner
             // picture is in mGoldkey even when it is no key.
             EXPECT_EQ(NameOf(h.mGoldkey.Get()), "FRUITBOX-0");
             EXPECT_EQ(DepthOf(h.mBalloon.Get()), 15);
             EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{72, 72}));
             unit(h);
         }},
        {T::JuiceCupItem, 0, "juicecup",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<GoldBubbleHandler>(o);
             EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-JUICECUP");
             EXPECT_EQ(DepthOf(h.mBalloon.Get()), 15);
             // The height is set to 72 and the width follows the picture's shape: 72 x 28 / 32 =
             // 63.
             EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{63, 72}));  // 28 x 32 by height
             unit(h);
         }},
        {T::GoldCoin, 0, "goldcoin",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<GoldBubbleHandler>(o);
             EXPECT_EQ(NameOf(h.mGoldkey.Get()), "COIN-GOLD-0");
             EXPECT_EQ(DepthOf(h.mGoldkey.Get()), 10);
             EXPECT_EQ(DepthOf(h.mBalloon.Get()), 11);
             EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-WATERBALLOON");
             EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{56, 56}));
             EXPECT_TRUE(h.mAnimSprite->isPlaying());
             EXPECT_EQ(h.mAnimSprite->frameIndex(), 0);
             unit(h);
         }},
        {T::WaterFog, 0, "waterfog",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<WaterBalloonHandler>(o);
             EXPECT_EQ(NameOf(h.mBalloon.Get()), "FOG");
             EXPECT_EQ(DepthOf(h.mBalloon.Get()), 11);
             EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{74, 74}));
             // The fog is larger than its cell and is the one look in this table whose root is
             // moved off the centre.
             EXPECT_EQ(h.transform().localPosition(), Vector3(2, 2, 0));
             EXPECT_EQ(h.transform().localScale(), Vector3(1, 1, 1));
         }},
        {T::Cloud, 0, "cloudbubble",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<CloudBubbleHandler>(o);
             EXPECT_EQ(NameOf(h.mCloudSprite.Get()), "BBL-CLOUD");
             EXPECT_TRUE(h.mCloudSprite->sceneObject().activeSelf());
             EXPECT_EQ(DepthOf(h.mCloudSprite.Get()), 11);
             // The height follows the width: 56 x 30 / 36 = 46.67, rounded up to 47, unlike the
             // rope's width, which is cut down.
             EXPECT_EQ(SizeOf(h.mCloudSprite.Get()), (Size{56, 47}));  // 36 x 30, up
             unit(h);
         }},
        {T::Spike, 0, "spikepink",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<SpikePinkHandler>(o);
             EXPECT_EQ(NameOf(h.mSpike.Get()), "BBL-SPIKE-PINK");
             EXPECT_EQ(DepthOf(h.mSpike.Get()), 11);
             scaled(h, 2.0f);
         }},
        {T::SpikeEnable, 0, "spikesleepy",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<SpikeSleepyHandler>(o);
             EXPECT_EQ(NameOf(h.mSpike.Get()), "BBL-SPIKE-AWAKE");
             EXPECT_EQ(DepthOf(h.mSpike.Get()), 11);
             EXPECT_EQ(DepthOf(h.mBlinkSprite.Get()), 13);
             // The eye animation belongs to the awake state only. Both states share one template,
             // so the set-up has to switch it on here and off in the next row.
             EXPECT_TRUE(h.mSpikeAnim->sceneObject().activeSelf());
             scaled(h, 2.0f);
         }},
        {T::SpikeDisable, 0, "spikesleepy",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<SpikeSleepyHandler>(o);
             EXPECT_EQ(NameOf(h.mSpike.Get()), "BBL-SPIKE-SLEEPY");
             EXPECT_FALSE(h.mSpikeAnim->sceneObject().activeSelf());
             scaled(h, 2.0f);
         }},
        {T::WaterBomb, 0, "waterbomb",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<WaterBalloonHandler>(o);
             EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-WATERBOMB");
             EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{64, 64}));
             unit(h);
         }},
        {T::Waterballoon, 0, "waterballoon",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<WaterBalloonHandler>(o);
             EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-WATERBALLOON");
             EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{56, 56}));
             unit(h);
         }},
        {T::ColorMine, 2, "colormine",
         [&](BubbleWidget&, engine::SceneObject& o) {
             auto& h = Handler<ColorMineHandler>(o);
             EXPECT_EQ(NameOf(h.mColorMine.Get()), "COLOR-MINE-BLUE");
             EXPECT_EQ(DepthOf(h.mColorMine.Get()), 11);
             // The glow stands 3 above the mine's own depth, so it is drawn over it.
             EXPECT_EQ(DepthOf(h.mGlow.Get()), 14);
             EXPECT_EQ(SizeOf(h.mColorMine.Get()), (Size{64, 64}));
             unit(h);
         }},
    };
    testsupport::LogCapture log;
    for (const LookRow& row : rows) {
        SCOPED_TRACE("t " + std::to_string(row.t));
        BubbleWidget* w = Bind(row.t, row.c);
        ASSERT_NE(w, nullptr);
        // An attached look replaces the layers; one left on would show through or around it.
        EXPECT_EQ(ActiveLayers(*w), 0);
        EXPECT_FALSE(w->animator);
        engine::SceneObject* look = w->mBubbleEtc.Get();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->name(), row.name);
        // The look hangs directly under the widget, so it moves with it and the root position
        // checked by the rows is relative to the bubble.
        EXPECT_EQ(look->transform().parent(), &w->transform());
        row.check(*w, *look);
    }
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
    EXPECT_TRUE(log.Texts(engine::LogType::Warning).empty());
}

// Pins a difference between two set-ups of the same handler: the bomb writes its balloon's
// position, the rocket only its rotation. A balloon moved by hand shows which values are written
// again.
TEST_F(BubbleSetupTest, TheBombPutsItsBalloonBackInPlaceAndTheRocketOnlyTurnsIt) {
    for (const auto& [t, kept] : {std::pair{T::Bomb, false}, std::pair{T::Rocket, true}}) {
        SCOPED_TRACE("t " + std::to_string(t));
        BubbleWidget* w = Bind(t, 0);
        auto& h = Handler<ItemBubbleHandler>(*w->mBubbleEtc.Get());
        h.mBalloon->transform().SetLocalPosition({3, 4, 0});
        // The next set-up gives the look back and takes the same pooled instance again.
        w->DoDataExchange();
        // The position check means something only if this very instance returns; a different one
        // would stand at its template's place.
        ASSERT_EQ(w->mBubbleEtc.Get(), &h.sceneObject());
        EXPECT_EQ(h.mBalloon->transform().localPosition(), kept ? Vector3(3, 4, 0) : Vector3(0, 0, 0));
    }
}

// The wing is the exception among the looks: the widget holds it through animator and leaves
// mBubbleEtc empty, so code that gives looks back must handle both.
TEST_F(BubbleSetupTest, TheWingIsKeptThroughItsAnimatorAndIdles) {
    BubbleWidget* w = Bind(T::Wing, 1);
    EXPECT_FALSE(w->mBubbleEtc);
    ASSERT_TRUE(w->animator);
    engine::SceneObject& o = w->animator->sceneObject();
    EXPECT_EQ(o.name(), "wingballoon");
    EXPECT_EQ(w->animator->lastPlayed().name, "wingIdle");
    auto& h = Handler<WingBalloonHandler>(o);
    EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-GREEN");
    // The sprite stays 32 wide and the root's scale of 2 brings it to 64.
    EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{32, 32}));  // the name only
    EXPECT_EQ(DepthOf(h.mBalloon.Get()), 15);
    // One wing lies in front of the balloon at 15 and the other behind it, which needs three
    // neighbouring depths.
    EXPECT_EQ(DepthOf(h.wing0.Get()), 16);
    EXPECT_EQ(DepthOf(h.wing1.Get()), 14);
    EXPECT_FLOAT_EQ(UniformScale(h), 2.0f);
    // The next set-up gives it back.
    const std::size_t out = HandedOut();
    w->SetData(std::make_shared<BubbleData::Bubble>(0, 0, 1, T::Normal), 0, 0);
    EXPECT_FALSE(w->animator);
    EXPECT_EQ(HandedOut(), out - 1);
}

// The key set-ups are called directly on a widget bound as a plain bubble.
TEST_F(BubbleSetupTest, TheKeysLookLikeTheCoinWithTheirOwnBalloon) {
    BubbleWidget* w = Bind(T::Normal, 0);
    for (const auto& [setup, name, key] :
         {std::tuple{&BubbleSetup::SetGoldenKey, "goldkey", "KEY-GOLD-0"},
          std::tuple{&BubbleSetup::SetSilverKey, "silverkey", "KEY-SILVER-0"}}) {
        // Runs the plain set-up again, which gives back the look from the previous pass, so the
        // silver key doesn't start with the golden one still attached.
        w->DoDataExchange();
        setup(*w);
        ASSERT_TRUE(w->mBubbleEtc);
        EXPECT_EQ(w->mBubbleEtc->name(), name);
        auto& h = Handler<GoldBubbleHandler>(*w->mBubbleEtc.Get());
        EXPECT_EQ(NameOf(h.mGoldkey.Get()), key);
        EXPECT_EQ(NameOf(h.mBalloon.Get()), "BBL-WATERBALLOON");
        EXPECT_EQ(SizeOf(h.mBalloon.Get()), (Size{56, 56}));
        EXPECT_EQ(DepthOf(h.mGoldkey.Get()), 10);
        EXPECT_TRUE(h.mAnimSprite->isPlaying());
    }
}

TEST_F(BubbleSetupTest, TheCloudStartsBobbingAfterItsDelay) {
    BubbleWidget* w = Bind(T::Cloud, 0);
    auto& h = Handler<CloudBubbleHandler>(*w->mBubbleEtc.Get());
    // Enough frames to outlast the start delay. The check below asks only that the cloud has left
    // its upright position, leaving the angle and speed open.
    Frames(120);
    EXPECT_NE(h.mCloudSprite->transform().localRotation(), engine::Quaternion());
}

// Follows one pooled look through a change of type: out with the lightning, back on the rebind,
// and the layers shown again.
TEST_F(BubbleSetupTest, RebindingGivesTheLookBack) {
    BubbleWidget* w = Bind(T::Lightning, 0);
    // Taken before the rebind because this reference turns empty once the object goes back to its
    // pool. It proves the return separately from the widget's own field.
    const engine::PooledRef<engine::SceneObject> look(w->mBubbleEtc.Get());
    ASSERT_TRUE(look);
    const std::size_t out = HandedOut();
    w->SetData(std::make_shared<BubbleData::Bubble>(0, 0, 2, T::Normal), 0, 0);
    EXPECT_FALSE(w->mBubbleEtc);
    EXPECT_FALSE(look);
    // One fewer, since the blue bubble is drawn on the main layer and borrows nothing.
    EXPECT_EQ(HandedOut(), out - 1);
    EXPECT_EQ(w->sceneObject().childCount(), 3);
    EXPECT_EQ(ActiveLayers(*w), kMain);
    EXPECT_EQ(NameOf(w->mBubbleSprite.Get()), "BBL-BLUE");
}

// ---- Creatures -------------------------------------------------------------------------

class CreatureSetupTest : public BubbleSetupTest {
protected:
    // The factories are registered statically and outlive the fixture, so they are cleared here;
    // otherwise the test that needs an unregistered owl could depend on the order of tests. The
    // loop relies on the creature codes lying between BlackCat and Spider.
    void TearDown() override {
        for (std::int32_t type = T::BlackCat; type <= T::Spider; ++type) BossAICreators::Register(type, nullptr);
        BubbleSetupTest::TearDown();
    }
    // Static so that its address can be registered as a plain function. The same factory serves
    // all the types, so the differing names and scales must come from the set-up.
    static EntityAIHandler* Make(engine::SceneObject* parent) { return TestCreature::Create(parent); }
};

// Checks what the set-up does to a creature once the factory has made it: depth, name, link to the
// bubble, scale and the two calls.
TEST_F(CreatureSetupTest, EachCreatureIsStackedNamedLinkedScaledAndReset) {
    struct Row {
        std::int32_t t;
        std::string name;
        // The width the creature should cover. The cat's is 1.8 x 64 = 115.2, and the root's scale
        // is this width over the sprite's own.
        float width;
    };
    // The glowworm's object is also named "Worm" but is 144 wide where the worm is 192, so the
    // name alone doesn't tell the type.
    const std::vector<Row> rows = {
        {T::BlackCat, "Cat", 1.8f * 64}, {T::Dog, "Dog", 128},         {T::Worm, "Worm", 192},
        {T::Sparrow, "Sparrow", 128},    {T::Tree, "TreeDemon", 182},  {T::Owl, "Owl", 192},
        {T::Glowworm, "Worm", 144},      {T::Snake, "Snake", 192},     {T::Spider, "Spider", 144},
    };
    for (const Row& row : rows) BossAICreators::Register(row.t, &CreatureSetupTest::Make);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BubbleWidget* w = Bind(row.t, 0);
        ASSERT_TRUE(w->mBubbleEtc);
        auto& creature = Handler<TestCreature>(*w->mBubbleEtc.Get());
        EXPECT_EQ(creature.sceneObject().name(), row.name);
        EXPECT_EQ(creature.mBubbleParent.Get(), &w->sceneObject());
        EXPECT_EQ(creature.mSprite->depth(), 17);
        EXPECT_FLOAT_EQ(UniformScale(creature), row.width / static_cast<float>(creature.mSprite->width()));
        EXPECT_EQ(creature.transform().localPosition(), Vector3(0, 0, 0));
        // The list fixes number and order: the depth is given once, then the data exchange runs
        // once. 17 is the main layer's 11 plus 6.
        EXPECT_EQ(creature.calls, (std::vector<std::string>{"OnSetSpriteDepth 17", "OnDataExchange"}));
        EXPECT_EQ(ActiveLayers(*w), 0);
    }
}

// Two ways to end without a creature: no factory for the type, then a factory that returns null.
// In both the widget stays empty.
TEST_F(CreatureSetupTest, NoFactoryOrNoInstanceStopsTheSetUp) {
    BubbleWidget* w = Bind(T::Owl, 0);
    EXPECT_FALSE(w->mBubbleEtc);
    EXPECT_EQ(w->sceneObject().childCount(), 3);
    // The return type is spelled out because a bare nullptr would make the lambda return
    // std::nullptr_t, which doesn't fit the factory's signature.
    BossAICreators::Register(T::Owl, [](engine::SceneObject*) -> EntityAIHandler* { return nullptr; });
    w->DoDataExchange();
    EXPECT_FALSE(w->mBubbleEtc);
    // The main layer isn't used as a fallback, unlike for codes such as Yeti, which show it with
    // an empty sprite.
    EXPECT_EQ(ActiveLayers(*w), 0);
}

// The switch works on the attached look instead of rebinding, so the handler and eyes fetched at
// the start are read again after each change.
TEST_F(BubbleSetupTest, ASpikeSwitchedInPlaceShowsItsNewTypeOnItsSleepyLook) {
    // The fixture doesn't register these effects, and this is the one test here that does.
    BubbleEffects::Register();
    BubbleWidget* w = Bind(T::SpikeEnable, 0);
    ASSERT_TRUE(w->mBubbleEtc);
    auto& h = Handler<SpikeSleepyHandler>(*w->mBubbleEtc.Get());
    engine::SceneObject& eyes = h.mSpikeAnim->sceneObject();
    ASSERT_TRUE(eyes.activeSelf());
    w->CoChangeSpikeBubble();
    // The type is changed in the bound bubble data itself, and the picture follows within the
    // call, with no frame run in between.
    EXPECT_EQ(w->mBubbleInfo->t, T::SpikeDisable);
    EXPECT_EQ(NameOf(h.mSpike.Get()), "BBL-SPIKE-SLEEPY");
    EXPECT_FALSE(eyes.activeSelf());
    // The second switch must undo the first completely, bringing the eyes back as well as the
    // sprite.
    w->CoChangeSpikeBubble();
    EXPECT_EQ(w->mBubbleInfo->t, T::SpikeEnable);
    EXPECT_EQ(NameOf(h.mSpike.Get()), "BBL-SPIKE-AWAKE");
    EXPECT_TRUE(eyes.activeSelf());
}

}  // namespace
}  // namespace elements_test
