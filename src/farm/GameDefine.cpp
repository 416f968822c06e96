#include "farm/GameDefine.h"

#include <charconv>
#include <string>
#include <string_view>

#include "masterdata/MBData.h"

namespace {

const std::string* Value(std::int32_t id) {
    const Plumo::mb_data_define* row = Plumo::mb_data_define::Find(id);
    return row ? &row->value : nullptr;
}

// An optional "+" is accepted like "-"; the whole text must be the number.
std::string_view Unsigned(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

template <class T>
T Whole(const std::string* value) {
    if (!value) return T{};
    const std::string_view text = Unsigned(*value);
    T result{};
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size()) return T{};
    return result;
}

}  // namespace

void GameDefine::OnGameStart() {
    CoinsInit = GetInt(502);
    CoinsDaily = GetInt(503);
    CoinsAds = GetInt(504);
    dragForce = GetInt(506);
    LuckySpin = GetInt(528);
    radishSpin = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetInt(529)) * 1000u);  // wraps like int32
    attackSpin = GetInt(530);
    BuffBoosterSpin = GetFloat(550);
}

std::int32_t GameDefine::GetInt(std::int32_t nId) { return Whole<std::int32_t>(Value(nId)); }

float GameDefine::GetFloat(std::int32_t nId) { return Whole<float>(Value(nId)); }

void GameDefine::Reset() {
    dragForce = CoinsInit = CoinsDaily = CoinsAds = LuckySpin = radishSpin = attackSpin = 0;
    BuffBoosterSpin = 0.0f;
}
