// The table descriptor readers: MBLoadAssistor::ReadConfig and LoadTableConfig,
// RawTable::LoadJson and LoadConfig, Table::LoadJson.
#include <exception>
#include <stdexcept>

#include "assets/AssetBundleManager.h"
#include "assets/RawAsset.h"
#include "engine/JsonReader.h"
#include "foundation/UTF8.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBLoadAssistor.h"
#include "masterdata/MBSource.h"
#include "masterdata/RawTable.h"
#include "masterdata/Table.h"

namespace Plumo {

namespace {

using Json = JsonMapper::Json;

// Gives every structural error one form and does not return: uri "a/b", where "files" and what "is
// missing" read "a/b.json: files is missing".
[[noreturn]] void Wrong(std::string_view uri, const std::string& where, const std::string& what) {
    throw std::runtime_error(std::string(uri) + ".json: " + where + " " + what);
}

// "fields" an array of objects with a string "name"; "files" an array of safe names, which
// may be absent unless filesRequired.
void CheckStructure(const Json& j, std::string_view uri, bool filesRequired) {
    if (!j.is_object()) Wrong(uri, "the descriptor", "is not a JSON object");
    const auto fields = j.find("fields");
    if (fields == j.end() || !fields->is_array()) Wrong(uri, "fields", "is not an array");
    for (std::size_t i = 0; i < fields->size(); ++i) {
        const Json& field = (*fields)[i];
        const std::string where = "fields[" + std::to_string(i) + "]";
        if (!field.is_object()) Wrong(uri, where, "is not an object");
        const auto name = field.find("name");
        if (name == field.end() || !name->is_string()) Wrong(uri, where + ".name", "is not a string");
    }
    const auto files = j.find("files");
    // Absence is an error only when the caller requires files. A present but empty array passes
    // either way, so a caller that needs at least one file has to test for that itself, as
    // LoadTableConfig does.
    if (files == j.end()) {
        if (filesRequired) Wrong(uri, "files", "is missing");
        return;
    }
    if (!files->is_array()) Wrong(uri, "files", "is not an array");
    for (std::size_t i = 0; i < files->size(); ++i) {
        const Json& file = (*files)[i];
        const std::string where = "files[" + std::to_string(i) + "]";
        if (!file.is_string()) Wrong(uri, where, "is not a string");
        // Callers append these names to a directory to form a path, so a refused name fails the
        // whole descriptor before any of its files is opened.
        if (!MBSource::IsNameSafe(file.get_ref<const std::string&>()))
            Wrong(uri, where, "is a refused content name \"" + file.get<std::string>() + "\"");
    }
}

}  // namespace

// Keeps descriptor order and repeated names, since a name's position is its column and
// MBContext::Mapping groups repeats into one entry.
std::vector<std::string> MBLoadAssistor::RawConfig::Names() const {
    std::vector<std::string> names;
    names.reserve(fields.size());
    for (const RawField& field : fields) names.push_back(field.name);
    return names;
}

// Works in three steps: parse the text, check its structure, then map it onto RawConfig. Failures
// of the parser and the mapper are rethrown as std::runtime_error with the uri in front, so that
// callers can log one message. CheckStructure stands outside both try blocks because Wrong has
// already added that prefix.
MBLoadAssistor::RawConfig MBLoadAssistor::ReadConfig(std::string_view text, std::string_view uri, bool filesRequired) {
    Json j;
    try {
        j = engine::JsonReader::Parse<Json>(text);
    } catch (const Json::parse_error& e) {
        // The library's text says where: "parse error at line L, column C: ...".
        throw std::runtime_error(std::string(uri) + ".json: " + e.what());
    }
    CheckStructure(j, uri, filesRequired);
    RawConfig config;
    try {
        JsonMapper::FromJson(j, config);
    } catch (const JsonMapError& e) {
        throw std::runtime_error(std::string(uri) + ".json: " + e.what());
    }
    return config;
}

// Returns null after logging for each failure it handles, so a non-null result has passed
// ReadConfig and names at least one file.
std::unique_ptr<MBLoadAssistor::RawConfig> MBLoadAssistor::LoadTableConfig(const std::string& fileUri) {
    const std::optional<std::string> text = AssetBundleManager::ABLoadText(fileUri, ".json");
    if (!text) {
        FWDebugUtil::LogError("MBLoadVer: failed load config : {0}", fileUri);
        return nullptr;
    }
    std::unique_ptr<RawConfig> config;
    try {
        // Accept comes first so that malformed text falls through to ReadConfig, whose error tells
        // the position. Only a valid document consisting of null ends here with its own message.
        if (engine::JsonReader::Accept(*text) && engine::JsonReader::Parse<Json>(*text).is_null()) {
            FWDebugUtil::LogError("MBLoadVer: bad json format : {0}", fileUri);
            return nullptr;
        }
        config = std::make_unique<RawConfig>(ReadConfig(*text, fileUri));
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("bad config file {0} \ntext{1},Exception {2}", fileUri, *text, e.what());
        return nullptr;
    }
    if (config->files.empty()) {
        FWDebugUtil::LogError("MBLoadVer: json empty files : {0}", fileUri);
        return nullptr;
    }
    return config;
}

namespace Excel {

// An empty result means the count fits. The limit has to stay below 1000, because
// MBContext::Mapping uses 1000 + k to mark a repeated name and a plain column position must not
// look like one.
std::string RawTable::TooManyColumns(std::size_t count) {
    if (count <= static_cast<std::size_t>(cMaxColumns)) return {};
    return std::to_string(count) + " columns, a table has at most " + std::to_string(cMaxColumns);
}

// The column names are set before any rows are read, and the files are loaded in descriptor order.
// The first file that fails ends the load with false; files before it have already been read into
// the table by then, so a false result does not mean an untouched table.
bool RawTable::LoadJson(const std::string& uri, const std::string& fileDir) {
    try {
        const std::optional<std::string> text = AssetBundleManager::ABLoadText(uri, ".json");
        if (!text) throw std::runtime_error(uri + ".json: no descriptor text");
        const MBLoadAssistor::RawConfig config = MBLoadAssistor::ReadConfig(*text, uri, true);
        if (const std::string wide = TooManyColumns(config.fields.size()); !wide.empty())
            throw std::runtime_error(uri + ".json: " + wide);
        Fields.SetNames(config.Names());
        for (const std::string& file : config.files)
            if (!LoadText(fileDir + file, ".txt")) return false;
        return true;
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("failed load table : {0}\n{1}", uri, e.what());
        return false;
    }
}

// Does the work of LoadJson for a descriptor and files already in memory: each file's bytes are
// checked, decoded to UTF-16 and passed to LoadChars. Any exception is logged and becomes false.
bool RawTable::LoadConfig(const std::string& fileUri, const MBRawConfig& cfg, const Files& files) {
    try {
        if (const std::string wide = TooManyColumns(cfg.fields.size()); !wide.empty()) throw std::runtime_error(wide);
        Fields.SetNames(cfg.Names());
        for (const auto& file : files) {
            if (!file) throw std::runtime_error("a file is missing");
            const std::string name = file->name();
            const std::int32_t count = file->byteCount();
            // A file of zero bytes is valid and its pointer is not asked for; it decodes to zero
            // units. A null pointer is an error only when the count is positive.
            const std::uint8_t* bytes = count > 0 ? file->bytep() : nullptr;
            if (count > 0 && !bytes) throw std::runtime_error(name + ": no bytes");
            MBSource::CheckUtf8(name, bytes, bytes ? count : 0);
            const std::optional<int> room = MBSource::DecodeRoom(name, count, 4);
            if (!room) throw std::runtime_error(name + ": too large to decode");
            auto* buffer = static_cast<char16_t*>(mHeap.AllocateChunk(*room));
            if (!buffer) throw std::runtime_error(name + ": no memory to decode");
            // UTF-8 never yields more UTF-16 units than it has bytes: a three-byte character gives
            // one unit and a four-byte one gives two. A capacity of count + 1 therefore leaves a
            // place for the terminator written next.
            const int units = bytes ? UTF8::Decode(buffer, count + 1, bytes, count) : 0;
            buffer[units] = u'\0';
            // The name is set before LoadChars runs, so the current file is the right one while
            // its characters are read.
            SetCurrentFile(name);
            LoadChars(buffer, units);
        }
        return true;
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("failed load table : {0}, {1}", fileUri, e.what());
        return false;
    }
}

// Missing or empty text gives false without a log entry, whereas a descriptor that ReadConfig
// refuses is logged. As in RawTable, names are set before the files are read and the first failing
// file stops the load.
bool Table::LoadJson(const std::string& uri, const std::string& fileDir) {
    const std::optional<std::string> text = AssetBundleManager::ABLoadText(uri, ".json");
    if (!text || text->empty()) return false;
    try {
        const MBLoadAssistor::RawConfig config = MBLoadAssistor::ReadConfig(*text, uri, true);
        Fields.SetNames(config.Names());
        for (const std::string& file : config.files)
            if (!LoadText(fileDir + file)) return false;
        return true;
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("MB: json to object error {0}", e.what());
        return false;
    }
}

}  // namespace Excel
}  // namespace Plumo
