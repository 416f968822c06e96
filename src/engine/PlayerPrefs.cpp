/*
 * Stores small named values in a JSON object held in memory and backed by one file. The first
 * access loads the default file unless Open has chosen another. Setters and deletions change only
 * the memory copy and mark it dirty; Save or Close writes it out. Getters return the caller's
 * default when the key is missing or holds another type.
 */
#include "engine/PlayerPrefs.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct PrefsState {
    fs::path file;
    Json values = Json::object();
    bool loaded = false;
    // Set when memory differs from the file; Save writes nothing without it.
    bool dirty = false;
};

PrefsState gPrefs;

void Load(const fs::path& file) {
    // The state is reset before the file is looked at, so each early return below leaves a loaded,
    // empty store.
    gPrefs.file = file;
    gPrefs.values = Json::object();
    gPrefs.loaded = true;
    gPrefs.dirty = false;
    if (!Files::Exists(file)) return;
    std::optional<std::string> text = Files::ReadAll(file);
    if (!text) {
        Log::Error("Preferences '" + file.string() + "' cannot be read; starting empty");
        return;
    }
    Json parsed = JsonReader::TryParse<Json>(*text);
    if (!parsed.is_discarded() && parsed.is_object()) {
        gPrefs.values = std::move(parsed);
        return;
    }
    // The damaged file is renamed so that the next save doesn't overwrite its contents.
    fs::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    fs::rename(file, aside, ec);
    std::string why = parsed.is_discarded() ? "not JSON" : "not a JSON object";
    if (ec) {
        Log::Error("Preferences '" + file.string() + "' are corrupt (" + why + ") and could not be moved aside (" +
                   ec.message() + "); starting empty");
    } else {
        Log::Error("Preferences '" + file.string() + "' are corrupt (" + why + "); moved to '" + aside.string() +
                   "', starting empty");
    }
}

void EnsureLoaded() {
    if (!gPrefs.loaded) Load(Application::persistentDataPath() / "prefs.json");
}

// The pointer refers into the stored values, so use it before anything changes them.
const Json* Find(std::string_view key) {
    EnsureLoaded();
    auto it = gPrefs.values.find(std::string(key));
    return it == gPrefs.values.end() ? nullptr : &*it;
}

void Store(std::string_view key, Json value) {
    EnsureLoaded();
    gPrefs.values[std::string(key)] = std::move(value);
    gPrefs.dirty = true;
}

// The double nearest the float's shortest decimal form, so the file reads "0.1" rather
// than "0.10000000149011612"; it converts back to the same float.
double ShortestDouble(float value) {
    if (!std::isfinite(value)) return value;
    char buffer[64];
    // to_chars writes no terminator, so one byte is held back for the one strtod needs.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    if (ec != std::errc()) return value;
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

}  // namespace

void PlayerPrefs::Open(const fs::path& file) {
    // Pending changes go to the previous file before the new one replaces the state.
    Close();
    Load(file);
}

bool PlayerPrefs::Close() {
    bool saved = Save();
    // The state is dropped whatever Save returned; a later access then loads the default file.
    gPrefs = PrefsState{};
    return saved;
}

bool PlayerPrefs::Save() {
    if (!gPrefs.loaded || !gPrefs.dirty) return true;
    // Invalid UTF-8 in a string is replaced rather than failing the whole save.
    std::string text = gPrefs.values.dump(2, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    // On failure the dirty flag stays set, so a later Save tries again.
    if (!Files::WriteAllAtomic(gPrefs.file, text)) {
        Log::Error("Preferences '" + gPrefs.file.string() + "' could not be saved");
        return false;
    }
    gPrefs.dirty = false;
    return true;
}

const fs::path& PlayerPrefs::file() { return gPrefs.file; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Json* value = Find(key);
    if (!value || !value->is_number_integer()) return defaultValue;
    // The parser stores non-negative integers as unsigned, while SetInt stores signed ones, so
    // both forms occur. Each is range-checked before narrowing: 3000000000 gives the default
    // rather than a wrapped number.
    if (value->is_number_unsigned()) {
        auto u = value->get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(u) : defaultValue;
    }
    auto i = value->get<std::int64_t>();
    return i >= INT_MIN && i <= INT_MAX ? static_cast<int>(i) : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Store(key, Json(static_cast<std::int64_t>(value))); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const Json* value = Find(key);
    // An integer in the file, such as 1, doesn't count as a float. SetFloat(1) is written as 1.0
    // and so reads back.
    if (!value || !value->is_number_float()) return defaultValue;
    return static_cast<float>(value->get<double>());
}

void PlayerPrefs::SetFloat(std::string_view key, float value) { Store(key, Json(ShortestDouble(value))); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Json* value = Find(key);
    if (!value || !value->is_string()) return std::string(defaultValue);
    return value->get<std::string>();
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store(key, Json(std::string(value))); }

// True for a value of any type, even one that a given getter would answer with its default.
bool PlayerPrefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    EnsureLoaded();
    // Deleting a missing key leaves the store unmarked, so it causes no write.
    if (gPrefs.values.erase(std::string(key)) > 0) gPrefs.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    EnsureLoaded();
    // Must be checked before the values are replaced; clearing an empty store needs no save.
    if (!gPrefs.values.empty()) gPrefs.dirty = true;
    gPrefs.values = Json::object();
}

}  // namespace engine
