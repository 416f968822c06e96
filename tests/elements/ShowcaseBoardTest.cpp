// The showcase level of the demo ("elements" level 2) built on a board over the demo's
// widget and looks: every record gets the look of its type, the multi-cell pieces' further
// cells stay hidden, the level holds every special kind, and nothing is missing on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BubbleSetupFixture.h"
#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "support/TestSupport.h"

namespace elements_test {
namespace {

using T = BubbleType;

// What a record of (t, c) shows: the attached look's object name, else the main layer's
// sprite (two-colour: "bubble+overlay"); empty for a hidden cell.
std::string Expected(std::int32_t t, std::int32_t c) {
    switch (t) {
        case T::IceCube: return "icecube";
        case T::Copy: return "copybubble";
        case T::Spike: return "spikepink";
        case T::Lightning: return "lightning";
        case T::FruitPackItem: return "packbox";
        case T::Bomb: return "bomb";
        case T::Cloud: return "cloudbubble";
        case T::Rocket: return "rocket";
        case T::GoldCoin: return "goldcoin";
        case T::ColorMine: return "colormine";
        case T::WaterBomb: return "waterbomb";
        case T::Wing: return "wingballoon";
        case T::JuiceCupItem: return "juicecup";
        case T::SpikeEnable:
        case T::SpikeDisable: return "spikesleepy";
        case T::Waterballoon: return "waterballoon";
        case T::BalloonBomb:
        case T::BalloonRocket:
        case T::BalloonRainbow: return "BombItem";
        case T::WaterFog: return "waterfog";
        case T::Normal:
            if (c == 99) return "BBL-RANDOM";
            if (c >= 10) {
                const BubbleSprite::TwoColorNames names = BubbleSprite::GetTwoColorNames(c);
                return std::string(names.bubble) + "+" + std::string(names.overlay);
            }
            return std::string(BubbleSprite::mBubbleName[c]);
        case T::Wood: return std::string(BubbleSprite::mWoodName[c]);
        case T::LargeBalloon: return std::string(BubbleSprite::mBubbleName[c]);
        case T::Morph: return "BBL-MORPH";
        case T::BoxingLargeBalloon:
        case T::BoxingWood:
        case T::BoxingIceCube: return "";
        default: return std::string(BubbleSprite::GetUri(t));
    }
}

std::string Shown(const BubbleWidget& w) {
    if (const engine::SceneObject* look = w.mBubbleEtc.Get()) return look->name();
    if (const engine::Animator* anim = w.animator.Get()) return anim->sceneObject().name();
    const engine::UiSprite* main = w.mBubbleSprite.Get();
    if (!main->sceneObject().activeSelf()) return "";
    const engine::UiSprite* second = w.mBubbleSprite2.Get();
    if (second->sceneObject().activeSelf()) return main->spriteName() + "+" + second->spriteName();
    return main->spriteName();
}

class ShowcaseBoardTest : public BubbleSetupFixture {};

TEST_F(ShowcaseBoardTest, EveryRecordOfTheShowcaseShowsTheLookOfItsType) {
    const std::filesystem::path file =
        std::filesystem::path(TARVEL_DEMO_CONTENT) / "Resources" / "bubble-package" / "elements_package.json";
    const nlohmann::json level = nlohmann::json::parse(board_test::ReadFile(file))["target"][1];
    ASSERT_EQ(level["key"], "elements-2");
    std::vector<std::int32_t> colors = level["boardCondition"]["color"].get<std::vector<std::int32_t>>();
    std::int32_t highest = 0;
    for (const auto& list : {level["bubbles"], level["covers"]})
        for (const auto& b : list) highest = std::max(highest, b["y"].get<std::int32_t>());

    testsupport::LogCapture log;
    mBoard->Init();
    std::set<std::pair<std::int32_t, std::int32_t>> kinds;  // (t, c) shown
    for (const auto& [list, depth] : {std::pair{level["bubbles"], 0}, std::pair{level["covers"], 4}})
        for (const auto& b : list) {
            const BubbleData::Bubble record(b["x"], b["y"], b["c"], b["t"]);
            BubbleWidget* w = mBoard->Create(record, colors, false, depth, highest - record.y);
            ASSERT_NE(w, nullptr);
            SCOPED_TRACE("t " + std::to_string(record.t) + " c " + std::to_string(record.c));
            EXPECT_EQ(Shown(*w), Expected(w->mBubbleInfo->t, w->mBubbleInfo->c));
            kinds.insert({record.t, record.t == T::IceCube || record.t == T::Wood || record.c >= 10 ? record.c : 0});
        }
    // Every cell the grids hold, the pieces' further cells included, shows what its type shows.
    int placeholders = 0;
    for (const auto* cells : {&mBoard->grid, &mBoard->gridCover})
        for (const auto& cell : *cells)
            if (BubbleWidget* w = cell.Get()) {
                EXPECT_EQ(Shown(*w), Expected(w->mBubbleInfo->t, w->mBubbleInfo->c));
                if (w->mBubbleInfo->t >= T::BoxingLargeBalloon && w->mBubbleInfo->t <= T::BoxingIceCube) ++placeholders;
            }
    // The three seven-cell pieces hang from the ceiling row (four further cells each), then
    // triangle and diamond ice, two- and three-cell wood.
    EXPECT_EQ(placeholders, 4 + 4 + 4 + 2 + 3 + 1 + 2);
    const std::set<std::pair<std::int32_t, std::int32_t>> showcase = {
        {T::IceCube, 0}, {T::IceCube, 1}, {T::IceCube, 2}, {T::IceCube, 3}, {T::Copy, 0}, {T::Spike, 0},
        {T::Morph, 0}, {T::Lightning, 0}, {T::FruitPackItem, 0}, {T::Bomb, 0}, {T::Rainbow, 0}, {T::Cloud, 0},
        {T::Wood, 0}, {T::Wood, 1}, {T::Wood, 2}, {T::Wood, 3}, {T::Wood, 4}, {T::Rocket, 0}, {T::GoldCoin, 0},
        {T::LargeBalloon, 0}, {T::Rope, 0}, {T::ColorBottle, 0}, {T::ColorMine, 0}, {T::Leaves, 0},
        {T::GhostEnable, 0}, {T::GhostDisable, 0}, {T::WaterBomb, 0}, {T::Wing, 0}, {T::JuiceCupItem, 0},
        {T::RotaryWheel, 0}, {T::SpikeEnable, 0}, {T::SpikeDisable, 0}, {T::Waterballoon, 0},
        {T::BalloonBomb, 0}, {T::BalloonRocket, 0}, {T::BalloonRainbow, 0}, {T::Paint, 0}, {T::WaterFog, 0},
        {T::Normal, 35}, {T::Normal, 99},
    };
    for (const auto& kind : showcase) EXPECT_TRUE(kinds.count(kind)) << kind.first << " " << kind.second;
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
    EXPECT_TRUE(log.Texts(engine::LogType::Warning).empty());
}

}  // namespace
}  // namespace elements_test
