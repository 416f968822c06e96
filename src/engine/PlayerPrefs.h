// Small stored preferences: named ints, floats and strings kept in one JSON file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Main thread only. The store is a JSON object in a file: the one given to Open, or else
// "prefs.json" in Application::persistentDataPath(), loaded on first access. Values keep
// their type (a JSON integer, float or string) and a value read as another type gives the
// default. Changes stay in memory until Save or Close.
//
// A file that is not JSON, or not a JSON object, is logged as an error, moved aside to
// "<file>.corrupt" (replacing an older one), and the store starts empty.
class PlayerPrefs {
public:
    // Closes (saves) the current store, then loads this file; a missing file is empty.
    static void Open(const std::filesystem::path& file);
    // Saves when there are unsaved changes, then forgets the store; the next access
    // loads again (from the default file unless Open is called).
    static bool Close();
    // Writes the store atomically when there are unsaved changes; false if that failed
    // (the changes are kept and a later Save tries again).
    static bool Save();

    // The file of the current store (empty before the first access).
    static const std::filesystem::path& file();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}  // namespace engine
