/*
 * Fills the game's tuning values: OnGameStart reads some from define rows by id, sets the others
 * to fixed numbers, then derives the highest ad levels from the farm market ids. The getters share
 * one path, Value for the row and Whole or Pieces for its text. A missing row gives zero, an empty
 * string or an empty list, and unreadable numbers give zero, so the tables must be filled before
 * OnGameStart runs.
 */
#include "farm/GameDefine.h"

#include <charconv>
#include <string>
#include <string_view>

#include "foundation/GCOptimize.h"
#include "masterdata/MBData.h"

namespace {

// Points at the text inside the row, not at a copy; null tells a missing row from an empty value.
const std::string* Value(std::int32_t id) {
    const Plumo::mb_data_define* row = Plumo::mb_data_define::Find(id);
    return row ? &row->value : nullptr;
}

// An optional "+" is accepted like "-"; the whole text must be the number.
std::string_view Unsigned(std::string_view text) {
    // from_chars takes no leading plus. "+5" becomes "5", while "+-5" keeps its plus and so fails
    // to parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

template <class T>
T Whole(std::string_view value) {
    const std::string_view text = Unsigned(value);
    T result{};
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    // Text left over, an empty text and a number out of range all give zero: "12a" is 0, and so is
    // "3.5" read as an integer. Callers can't tell these from a real 0.
    if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size()) return T{};
    return result;
}

template <class T>
T Whole(const std::string* value) {
    return value ? Whole<T>(std::string_view(*value)) : T{};
}

// The pieces of the row's value between "*" separators, each read by `read`; none when the
// row is missing.
template <class T, class Read>
std::vector<T> Pieces(std::int32_t id, Read read) {
    std::vector<T> pieces;
    const std::string* value = Value(id);
    if (!value) return pieces;
    std::string_view rest = *value;
    for (;;) {
        const std::size_t star = rest.find('*');
        // Without a star, substr takes all that is left. Empty pieces count too: "1*2*" read as
        // integers gives 1, 2 and 0, and an empty value gives one piece.
        pieces.push_back(read(rest.substr(0, star)));
        if (star == std::string_view::npos) break;
        rest.remove_prefix(star + 1);
    }
    return pieces;
}

}  // namespace

void GameDefine::OnGameStart() {
    CoinsInit = GetInt(502);
    CoinsDaily = GetInt(503);
    CoinsAds = GetInt(504);
    dragForce = GetInt(506);
    LuckySpin = GetInt(528);
    // Signed overflow would be undefined, so the product is made unsigned: 3000000 ends up as
    // -1294967296.
    radishSpin = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetInt(529)) * 1000u);  // wraps like int32
    attackSpin = GetInt(530);
    BuffBoosterSpin = GetFloat(550);

    FruitBoxingSpin = 10.0f;
    JuiceBoxingSpin = 10.0f;
    CarMoveSpeed = 80.0f;
    CustrlMoveSpeed = 60.0f;
    CarsBillSpin = 6.0f;
    DrinkSpin = 6.0f;
    CustrlAngrySpin = 20.0f;
    CarAngrySpin = 1.0f;
    ParkingExitSpin = 40;
    DollarsInit = 1000;
    DollarsSaveSpin = 60000;
    CustrlWaveNum = 12;
    CustrlWaveToAngrySpin = 30.0f;
    CarsWaveNum = 12;
    CarsWaveToAngrySpin = 1.0f;
    BoostAdWaitSpin = 10.0f;
    OfflineMinSpin = 60;
    OfflineMaxSpin = 604800;

    OnGameMarketAdLevel();
}

void GameDefine::OnGameMarketAdLevel() {
    // Level 1 is the floor even with no matching row, so the ranges below start at the ids for
    // level 2.
    FruitsMaxAdLevel = 1;
    JuicesMaxAdLevel = 1;
    const std::int32_t count = Plumo::mb_data_farm_market::Count();
    for (std::int32_t i = 0; i < count; ++i) {
        const Plumo::mb_data_farm_market* row = Plumo::mb_data_farm_market::Get(i);
        if (!row) continue;
        const std::int32_t d = row->id;
        // The level is the id's offset from its base, 710005 giving 5. The largest one wins, so
        // row order and gaps don't matter.
        if (d >= 710002 && d <= 719999 && d - 710000 > FruitsMaxAdLevel) FruitsMaxAdLevel = d - 710000;
        if (d >= 810002 && d <= 819999 && d - 810000 > JuicesMaxAdLevel) JuicesMaxAdLevel = d - 810000;
    }
}

std::int32_t GameDefine::GetInt(std::int32_t nId) { return Whole<std::int32_t>(Value(nId)); }

float GameDefine::GetFloat(std::int32_t nId) { return Whole<float>(Value(nId)); }

std::string GameDefine::GetString(std::int32_t nId) {
    const std::string* value = Value(nId);
    return value ? *value : std::string();
}

std::vector<std::int32_t> GameDefine::GetIntArray(std::int32_t nId) {
    return Pieces<std::int32_t>(nId, [](std::string_view piece) { return Whole<std::int32_t>(piece); });
}

std::vector<float> GameDefine::GetFloatArray(std::int32_t nId) {
    return Pieces<float>(nId, [](std::string_view piece) { return Whole<float>(piece); });
}

std::vector<std::string> GameDefine::GetStringArray(std::int32_t nId) {
    return Pieces<std::string>(nId, [](std::string_view piece) { return std::string(piece); });
}

bool GameDefine::StringCompare(std::string_view a, std::string_view b) {
    return GCOptimize::StringCompare(a, b, static_cast<std::int32_t>(b.size()), {}, 0);
}

// Zeroes every value OnGameStart sets, the ad levels too, which go below their usual floor of 1
// until OnGameMarketAdLevel runs again.
void GameDefine::Reset() {
    dragForce = CoinsInit = CoinsDaily = CoinsAds = LuckySpin = radishSpin = attackSpin = 0;
    ParkingExitSpin = JuicesMaxAdLevel = FruitsMaxAdLevel = DollarsInit = DollarsSaveSpin = 0;
    CustrlWaveNum = CarsWaveNum = OfflineMinSpin = OfflineMaxSpin = 0;
    FruitBoxingSpin = JuiceBoxingSpin = CarMoveSpeed = CustrlMoveSpeed = CarsBillSpin = DrinkSpin = 0.0f;
    CustrlAngrySpin = CarAngrySpin = CustrlWaveToAngrySpin = CarsWaveToAngrySpin = BoostAdWaitSpin = 0.0f;
    BuffBoosterSpin = 0.0f;
}
