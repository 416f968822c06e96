// JSON helpers: read a JSON file into a node tree or a record, carry lists and
// dictionaries through small wrapper records so the field mapper can write and read them,
// read arrays back out of such a wrapper, re-indent JSON text for people, and walk any
// sequence with ForEach.
//
// Wire forms:
//  - a list:       {"target":[...]}               (Serialization<T>, read back as Wrapper<T>)
//  - a dictionary: {"keys":[...],"values":[...]}  (Serialization<TKey, TValue>)
// The level-package format is the list form of level records.
//
// Main thread or any thread: nothing here keeps state.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/JsonMapper.h"

// The read form of a list: {"target":[...]}. `target` is none when the text has no such
// member (or holds null there).
template <class T>
struct Wrapper {
    std::optional<std::vector<T>> target;

    static constexpr auto JsonFields() { return std::tuple{JsonMapper::Field("target", &Wrapper::target)}; }
};

template <class... T>
struct Serialization;

// The write form of a list, the same JSON as Wrapper<T>.
template <class T>
struct Serialization<T> {
    std::vector<T> target;

    Serialization() = default;
    explicit Serialization(std::vector<T> list) : target(std::move(list)) {}

    std::vector<T>& ToList() { return target; }

    static constexpr auto JsonFields() { return std::tuple{JsonMapper::Field("target", &Serialization::target)}; }
};

// A dictionary as two parallel lists, keys[i] belonging to values[i]. The dictionary
// itself (`target`) is not written; the hooks move it into and out of the two lists.
template <class TKey, class TValue>
struct Serialization<TKey, TValue> {
    using Dictionary = std::map<TKey, TValue>;

    std::vector<TKey> keys;
    std::vector<TValue> values;
    Dictionary target;

    Serialization() = default;
    explicit Serialization(Dictionary dictionary) : target(std::move(dictionary)) {}

    Dictionary& ToDictionary() { return target; }

    // Before writing: keys and values in the dictionary's own order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        keys.reserve(target.size());
        values.reserve(target.size());
        for (const auto& [key, value] : target) {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    // After reading: the pairs (keys[i], values[i]) for i below the shorter list's length;
    // surplus keys or values are ignored. A key given twice throws std::invalid_argument.
    void OnAfterDeserialize() {
        Dictionary result;
        const std::size_t n = std::min(keys.size(), values.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (!result.emplace(keys[i], values[i]).second) {
                std::string text = "An item with the same key has already been added.";
                if constexpr (std::is_arithmetic_v<TKey>) text += " Key: " + std::to_string(keys[i]);
                if constexpr (std::is_convertible_v<const TKey&, std::string_view>)
                    text += " Key: " + std::string(std::string_view(keys[i]));
                throw std::invalid_argument(text);
            }
        }
        target = std::move(result);
    }

    static constexpr auto JsonFields() {
        return std::tuple{JsonMapper::Field("keys", &Serialization::keys),
                          JsonMapper::Field("values", &Serialization::values)};
    }
};

class JsonHelper {
public:
    using Json = JsonMapper::Json;

    // One indentation step of FormatJson.
    static constexpr std::string_view INDENT_STRING = "    ";

    // The file parsed into a node tree; none on any failure (missing or unreadable file,
    // malformed JSON), which is logged as "JsonHelper.Reader, err: {0}".
    static std::optional<Json> Reader(const std::filesystem::path& path);

    // The file mapped by member names into a new T; none on any failure (also text that
    // does not fit T), logged as above.
    template <class T>
    static std::optional<T> Reader(const std::filesystem::path& path) {
        try {
            T value{};
            JsonMapper::Read(ReadAllText(path), value);
            return value;
        } catch (const std::exception& e) {
            FWDebugUtil::LogError("JsonHelper.Reader, err: {0}", FWDebugUtil::ExceptionText(e));
            return std::nullopt;
        }
    }

    // The text mapped into a new T; failures reach the caller.
    template <class T>
    static T ReaderFromMemory(std::string_view text) {
        T value{};
        JsonMapper::Read(text, value);
        return value;
    }

    // The array held by member "target" of a JSON object text; none when the member is
    // absent. Failures reach the caller.
    template <class T>
    static std::optional<std::vector<T>> GetJsonArray(std::string_view json) {
        Wrapper<T> wrapper;
        JsonMapper::Read(json, wrapper);
        return std::move(wrapper.target);
    }

    // {"target":[...]} of the list, compact or indented. Failures reach the caller.
    template <class T>
    static std::string Serialize(const std::vector<T>& list, bool prettyPrint) {
        Json j = Json::object();
        j["target"] = JsonMapper::ToJson(list);
        return JsonMapper::Dump(j, prettyPrint);
    }

    // {"keys":[...],"values":[...]} of any map, in its iteration order (a std::map: key
    // order). Failures reach the caller.
    template <class TMap>
        requires requires { typename TMap::key_type; typename TMap::mapped_type; }
    static std::string Serialize(const TMap& dictionary, bool prettyPrint) {
        Json keys = Json::array();
        Json values = Json::array();
        for (const auto& [key, value] : dictionary) {
            keys.push_back(JsonMapper::ToJson(key));
            values.push_back(JsonMapper::ToJson(value));
        }
        Json j = Json::object();
        j["keys"] = std::move(keys);
        j["values"] = std::move(values);
        return JsonMapper::Dump(j, prettyPrint);
    }

    // Re-indents JSON text: a line break and one INDENT_STRING more after every { and [,
    // one less before every } and ], a line break after every comma and a space after
    // every colon, all outside strings; every input character is kept. A quote after an
    // odd number of backslashes is part of its string. The level never goes below 0, so
    // stray closing brackets are written at the left margin.
    static std::string FormatJson(std::string_view text);

    // The whole file as UTF-8 text without a leading byte-order mark. Throws
    // std::runtime_error when the file is missing or cannot be read.
    static std::string ReadAllText(const std::filesystem::path& path);
};

class JsonHelperExtensions {
public:
    // Calls action once per element in the sequence's order; a failure of the action
    // reaches the caller.
    template <class Sequence, class Action>
    static void ForEach(Sequence&& sequence, Action&& action) {
        for (auto&& element : sequence) action(element);
    }
};
