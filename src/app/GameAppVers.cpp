/*
 * Reads the update configuration, picks the section for this build and serves the start-up steps
 * that depend on it. Install connects LoadConfig, PreloadUpdateBundle and StartUpdate to
 * GameAppHooks. LoadConfig fills mAllCfg and mRouteCfg, and PingByUDPAddr later works on both, so
 * it needs a successful LoadConfig to rewrite routes. The remaining methods compare versions, look
 * up texts and track the base download.
 */
#include "app/GameAppVers.h"

#include <charconv>
#include <cctype>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/shell/GameAppHooks.h"
#include "foundation/shell/GameGlobal.h"
#include "app/GameUpdater.h"
#include "engine/Application.h"
#include "engine/JsonReader.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "foundation/kv_gameware_net.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/Jux3Format.h"

namespace {

// An empty ping or remove means the built-in default; roots has no default, so GetRoots fails
// without it.
struct Seams {
    GameAppVers::RootsSource roots;
    GameAppVers::PingFn ping;
    GameAppVers::RemoveFn remove;
};

Seams& S() {
    static Seams seams;
    return seams;
}

// The updater's language groups: Chinese in any form, Japanese, everything else.
std::string VersLanguage() {
    switch (GameUpdater::IsCN()) {
        case 1: return "zh_cn";
        case 3: return "ja_jp";
        default: return "en_us";
    }
}

// Empty parts are kept: "1." gives "1" and "", and an empty text gives one empty part. The views
// point into the caller's text, which must outlive them.
std::vector<std::string_view> SplitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// A decimal integer with optional surrounding white space and sign; 0 for anything else.
std::int32_t PartValue(std::string_view part) {
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be consumed, so "12" gives 12 but "12b" gives 0, as does a number too
    // large for 32 bits.
    if (error != std::errc() || end != part.data() + part.size() || part.empty()) return 0;
    return value;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && jux::Jux3Format::NamesEqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

void GameAppVers::SetRootsSource(RootsSource source) { S().roots = std::move(source); }

std::optional<GameAppVers::Roots> GameAppVers::GetRoots() {
    if (!S().roots) {
        FWDebugUtil::LogError("[GameAppVers] no storage roots installed");
        return std::nullopt;
    }
    // The source is asked on each call and nothing is cached, so changed roots take effect at
    // once.
    return S().roots();
}

void GameAppVers::Install(RootsSource source) {
    SetRootsSource(std::move(source));
    GameAppHooks::Set(GameAppStep::LoadConfig, [] { return LoadConfig(); });
    // This hook reports true even when LoadConfig fails inside it; only the LoadConfig hook passes
    // the real result on.
    GameAppHooks::Set(GameAppStep::PreloadUpdateBundle, [] {
        PreloadUpdateBundle();
        return true;
    });
    GameAppHooks::Set(GameAppStep::StartUpdate, [] {
        StartUpdate();
        return true;
    });
}

bool GameAppVers::LoadConfig() {
    // Cleared first, so a failed read cannot leave the configuration of an earlier one in use.
    mAllCfg.reset();
    mRouteCfg.reset();
    mVersl10nName = VersLanguage();
    const std::optional<std::string> text = LoadConfigPkg();
    if (!text) {
        FWDebugUtil::LogError("load update config failed.");
        return false;
    }
    nlohmann::ordered_json all = engine::JsonReader::TryParse<nlohmann::ordered_json>(*text);
    if (all.is_discarded()) {
        FWDebugUtil::LogError("包内clicfg.txt解析json失败 !!!");
        return false;
    }
    mAllCfg = std::move(all);
    const std::optional<Roots> roots = GetRoots();
    const std::string sign = roots ? roots->appSign : std::string();
    const std::string section = sign == kDevSign ? std::string("Dev") : sign;
    if (mAllCfg->is_object()) {
        const auto found = mAllCfg->find(section);
        // Only an object can answer member lookups; anything else counts as missing.
        if (found != mAllCfg->end() && found->is_object()) mRouteCfg = *found;
    }
    // On this failure mAllCfg stays filled; only the route section is none.
    if (!mRouteCfg) {
        FWDebugUtil::LogError("RouteCfg == null   SignName:{0}", sign);
        return false;
    }
    return true;
}

void GameAppVers::PreloadUpdateBundle() {
    if (LoadConfig()) GameUpdater::PreloadUpdateBundle();
}

void GameAppVers::StartUpdate() {
    // The clean-up comes before the updater starts, so that files of an older application version
    // are removed first.
    CheckFirstRun();
    GameUpdater::Init();
}

std::string GameAppVers::GetLocaleText(std::string_view l10nId) {
    const std::size_t dot = l10nId.find('.');
    // An id such as "abc." has nothing after its dot and comes back unchanged, as does every id
    // while no texts are loaded.
    if (!mVersTexts || dot == std::string_view::npos || dot + 1 >= l10nId.size()) return std::string(l10nId);
    std::optional<std::string> text = Plumo::TextArray::Find(&*mVersTexts, l10nId);
    return text ? std::move(*text) : std::string(l10nId);
}

bool GameAppVers::CheckNeedDownloadBase() {
    if (!engine::PlayerPrefs::GetString(mPrefsBaseRes).empty()) return false;
    FWDebugUtil::LogNote("[GameUpdater]CheckNeedDownloadBase");
    const auto* list = engine::Resources::Load<engine::TextAsset>("jux3_idx");
    if (!list) return false;
    // Counts newlines plus one: two newlines give 3 and ask for the download, three give 4 and do
    // not.
    std::size_t parts = 1;
    for (char c : list->text())
        if (c == '\n') ++parts;
    return parts < 4;
}

void GameAppVers::SetFinishedDownloadBase() { engine::PlayerPrefs::SetString(mPrefsBaseRes, kBaseResOkay); }

// The number of parts decides before any value does, so "1.0.0" against "2.0" gives 2. With equal
// counts the first differing part decides, as a number: "1.2" against "1.10" gives -1, because 2
// is less than 10.
std::int32_t GameAppVers::checkVersionCompare(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> pa = SplitDots(a);
    const std::vector<std::string_view> pb = SplitDots(b);
    if (pa.size() != pb.size()) return pa.size() > pb.size() ? 2 : -1;
    for (std::size_t i = 0; i < pa.size(); ++i) {
        const std::int32_t x = PartValue(pa[i]);
        const std::int32_t y = PartValue(pb[i]);
        if (x != y) return x > y ? 2 : -1;
    }
    return 0;
}

bool GameAppVers::PingByUDPAddr() {
    if (!mAllCfg || !mAllCfg->is_object()) return false;
    const auto ping = mAllCfg->find("Ping");
    if (ping == mAllCfg->end()) return false;
    mPingCfg = *ping;
    std::string best;
    std::int32_t bestTime = std::numeric_limits<std::int32_t>::max();
    bool found = false;
    if (ping->is_object()) {
        for (const auto& item : ping->items()) {
            const auto& value = item.value();
            const std::string host = value.is_string() ? value.get<std::string>() : value.dump();
            // Hosts are pinged one after another, and the caller waits for all of them.
            const std::int32_t time =
                S().ping ? S().ping(host, 3000) : kv_gameware_net::MyPingByUDP(host, 3000);
            // Zero and negative times count as no answer. Times of 80, 0 and 45 pick the third
            // host; on a tie the earlier one stays.
            if (time > 0 && time < bestTime) {
                bestTime = time;
                best = host;
                found = true;
            }
        }
    }
    if (!found) return false;
    // Cuts a port off: "host:7000" becomes "host", and a name without a colon stays whole.
    const std::string address = best.substr(0, best.find(':'));
    GameGlobal::OptIP = address;
    if (mRouteCfg) {
        for (auto& item : mRouteCfg->items()) {
            auto& value = item.value();
            if (!value.is_string()) continue;
            const std::string text = value.get<std::string>();
            // A value rewritten once has a scheme, so a later call leaves it alone until
            // LoadConfig reads the section again. mAllCfg keeps the unprefixed values, as
            // mRouteCfg is a copy.
            if (StartsWithIgnoringCase(text, "http://") || StartsWithIgnoringCase(text, "https://")) continue;
            value = "http://" + address + text;
        }
    }
    return true;
}

void GameAppVers::SetPing(PingFn ping) { S().ping = std::move(ping); }
void GameAppVers::SetRemove(RemoveFn remove) { S().remove = std::move(remove); }

// Failures must surface as exceptions, as std::filesystem::remove does without an error code:
// deleteUpdateFiles relies on them to log and to report a failed clean-up.
void GameAppVers::RemoveEntry(const std::filesystem::path& entry) {
    if (S().remove)
        S().remove(entry);
    else
        std::filesystem::remove(entry);
}

// The hooks placed by Install stay in GameAppHooks, and GameGlobal::OptIP keeps its value.
void GameAppVers::Reset() {
    S() = Seams{};
    mAllCfg.reset();
    mRouteCfg.reset();
    mPingCfg.reset();
    mVersTexts.reset();
    mVersl10nName = "en_us";
}
