// The field mapper: writes the fields of a plain record as a JSON object, member by member
// in the record's declared order, and reads such an object back over a record.
//
// A record lists its serialisable fields in a static JsonFields(), in file order:
//
//     struct Cell {
//         int x = 0;
//         int y = 0;
//         static constexpr auto JsonFields() {
//             return std::tuple{JsonMapper::Field("x", &Cell::x), JsonMapper::Field("y", &Cell::y)};
//         }
//     };
//
// Field types: bool, the integer types, float and double, std::string, std::vector of a
// mapped type, std::optional of a mapped type (null reads as none), a nested record, and a
// JSON node itself (JsonMapper::Json, kept as it is).
//
// Reading is strict and all-or-nothing:
//  - a member missing from the text leaves its field as it is; members the record does
//    not list are ignored;
//  - a bool needs true or false, a text needs a string, an array needs an array;
//  - an integer needs a whole JSON number that fits the field's type (no fractions, no
//    wrapping: 3000000000 does not fit an int32);
//  - every present member is converted first and only then are the fields assigned, so a
//    failure (JsonMapError, naming the member path) leaves the record unchanged.
// An array element or a new nested value starts from its type's default.
//
// A record may have void OnAfterDeserialize(), called after its fields were read, and void
// OnBeforeSerialize(), called by Write (not by ToJson, which takes the record as const).
// Writing never fails for mapped types except on texts that are not valid UTF-8 (the
// JSON library's type_error).
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"

class JsonMapError : public std::runtime_error {
public:
    JsonMapError(std::string path, std::string reason)
        : std::runtime_error(path.empty() ? reason : path + ": " + reason),
          mPath(std::move(path)),
          mReason(std::move(reason)) {}

    // Where the failure is, e.g. "target[2].x"; empty for the top level.
    const std::string& path() const { return mPath; }
    const std::string& reason() const { return mReason; }

    // The same failure one level further out: inside member `name` or element `index`.
    JsonMapError InMember(std::string_view name) const { return {Join(std::string(name)), mReason}; }
    JsonMapError AtIndex(std::size_t index) const {
        return {Join("[" + std::to_string(index) + "]"), mReason};
    }

private:
    std::string Join(std::string outer) const {
        if (mPath.empty()) return outer;
        if (mPath.front() == '[') return outer + mPath;
        return outer + "." + mPath;
    }

    std::string mPath;
    std::string mReason;
};

template <class Owner, class M>
struct JsonField {
    std::string_view name;
    M Owner::*member;
};

class JsonMapper {
public:
    // Members keep the order they were written in.
    using Json = nlohmann::ordered_json;

    template <class Owner, class M>
    static constexpr JsonField<Owner, M> Field(std::string_view name, M Owner::*member) {
        return {name, member};
    }

    template <class T>
    static constexpr bool IsRecord = requires { T::JsonFields(); };

    template <class T>
    static Json ToJson(const T& value);

    // Reads j over `out` (see the rules above); throws JsonMapError.
    template <class T>
    static void FromJson(const Json& j, T& out);

    // The JSON text of a value: compact (no white space) or indented by four spaces.
    // Calls the record's OnBeforeSerialize first when it has one.
    template <class T>
    static std::string Write(T& value, bool prettyPrint = false) {
        if constexpr (requires { value.OnBeforeSerialize(); }) value.OnBeforeSerialize();
        return Dump(ToJson(static_cast<const T&>(value)), prettyPrint);
    }
    template <class T>
    static std::string Write(const T& value, bool prettyPrint = false) {
        return Dump(ToJson(value), prettyPrint);
    }

    // Parses the text (nlohmann::json::parse_error when malformed or nested too deep,
    // engine/JsonReader.h) and reads it over out.
    template <class T>
    static void Read(std::string_view text, T& out) {
        FromJson(engine::JsonReader::Parse<Json>(text), out);
    }

    static std::string Dump(const Json& j, bool prettyPrint) {
        return prettyPrint ? j.dump(4) : j.dump();
    }

    // "object", "array", "string", "number", "boolean", "null".
    static std::string KindName(const Json& j) { return j.type_name(); }

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class U, class A>
    struct IsVector<std::vector<U, A>> : std::true_type {};
    template <class T>
    struct IsOptional : std::false_type {};
    template <class U>
    struct IsOptional<std::optional<U>> : std::true_type {};

    [[noreturn]] static void Expected(std::string what, const Json& found) {
        std::string text = found.is_number() ? found.dump() : KindName(found);
        throw JsonMapError({}, "expected " + std::move(what) + ", found " + text);
    }

    // A float is written through its shortest decimal text, so 0.1f reads "0.1" and not
    // the digits of its double widening.
    static Json FloatJson(float value) {
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        double shortest = static_cast<double>(value);
        if (written.ec == std::errc{} && std::isfinite(value)) std::from_chars(buffer, written.ptr, shortest);
        return Json(shortest);
    }

    template <class I>
    static I ReadInteger(const Json& j) {
        auto fail = [&]() -> I {
            Expected("a whole number from " + std::to_string(std::numeric_limits<I>::min()) + " to " +
                         std::to_string(std::numeric_limits<I>::max()),
                     j);
        };
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            return std::in_range<I>(v) ? static_cast<I>(v) : fail();
        }
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            return std::in_range<I>(v) ? static_cast<I>(v) : fail();
        }
        return fail();
    }

    template <class Owner, class M>
    static std::optional<M> Stage(const Json& j, const JsonField<Owner, M>& field, const Owner& current) {
        auto it = j.find(field.name);
        if (it == j.end()) return std::nullopt;
        try {
            // Nested records are read over a copy of the current value, like the record
            // itself; every other type is replaced whole.
            M value = IsRecord<M> ? current.*(field.member) : M{};
            FromJson(*it, value);
            return value;
        } catch (const JsonMapError& e) {
            throw e.InMember(field.name);
        }
    }

    template <class T, class Fields, class Staged, std::size_t... I>
    static void Assign(T& out, const Fields& fields, Staged& staged, std::index_sequence<I...>) {
        (
            [&] {
                if (std::get<I>(staged)) out.*(std::get<I>(fields).member) = std::move(*std::get<I>(staged));
            }(),
            ...);
    }
};

template <class T>
JsonMapper::Json JsonMapper::ToJson(const T& value) {
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatJson(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(ToJson(element));
        return array;
    } else if constexpr (IsOptional<T>::value) {
        return value ? ToJson(*value) : Json(nullptr);
    } else if constexpr (IsRecord<T>) {
        Json object = Json::object();
        std::apply([&](const auto&... field) { ((object[std::string(field.name)] = ToJson(value.*(field.member))), ...); },
                   T::JsonFields());
        return object;
    } else {
        static_assert(sizeof(T) == 0, "JsonMapper: type is not mapped");
    }
}

template <class T>
void JsonMapper::FromJson(const Json& j, T& out) {
    if constexpr (std::is_same_v<T, Json>) {
        out = j;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Expected("true or false", j);
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        out = ReadInteger<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) Expected("a number", j);
        out = static_cast<T>(j.get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) Expected("a string", j);
        out = j.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) Expected("an array", j);
        T result;
        result.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type element{};
            try {
                FromJson(j[i], element);
            } catch (const JsonMapError& e) {
                throw e.AtIndex(i);
            }
            result.push_back(std::move(element));
        }
        out = std::move(result);
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type value = IsRecord<typename T::value_type> && out ? *out : typename T::value_type{};
            FromJson(j, value);
            out = std::move(value);
        }
    } else if constexpr (IsRecord<T>) {
        if (!j.is_object()) Expected("an object", j);
        const auto fields = T::JsonFields();
        auto staged = std::apply([&](const auto&... field) { return std::tuple{Stage(j, field, out)...}; }, fields);
        Assign(out, fields, staged, std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
        if constexpr (requires { out.OnAfterDeserialize(); }) out.OnAfterDeserialize();
    } else {
        static_assert(sizeof(T) == 0, "JsonMapper: type is not mapped");
    }
}
