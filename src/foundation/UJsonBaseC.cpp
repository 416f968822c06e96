/*
 * Maps a document to its file and decides when that file is read or written. The constructor fixes
 * both paths; Read and Flush pass on to the virtual Load and Save only while mGuardCount is zero.
 * Load and Save leave the fields to ReadFields and WriteFields and turn exceptions into a log
 * line, so callers get no result to check.
 */
#include "foundation/UJsonBaseC.h"

#include <filesystem>
#include <stdexcept>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/JsonReader.h"
#include "engine/Object.h"
#include "foundation/JsonHelper.h"
#include "foundation/UTF8.h"

UJsonBaseC::UJsonBaseC(std::optional<std::string_view> name, const std::type_info& concreteType) {
    const std::string base = name ? std::string(*name) : DocumentName(concreteType);
    const std::string& dir = GetConfigDir();
    mConfigUri = dir + base + ".db";
    mConfigTmpUri = dir + base + "Tmp.db";
}

const std::string& UJsonBaseC::GetConfigDir() {
    if (!mConfigDir) mConfigDir = (engine::Application::persistentDataPath() / "cfg/").string();
    return *mConfigDir;
}

void UJsonBaseC::SetConfigDir(std::string dir) {
    // The empty test comes first because back() needs at least one character.
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    mConfigDir = std::move(dir);
}

std::string UJsonBaseC::DocumentName(const std::type_info& type) {
    std::string name = engine::DemangledName(type);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out.push_back('.');
            // Steps over the second colon of the pair; a single colon is copied as it is.
            ++i;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

void UJsonBaseC::Read() {
    if (mGuardCount <= 0) Load();
}

void UJsonBaseC::Flush() {
    if (mGuardCount <= 0) Save();
}

UJsonBaseC::Guard UJsonBaseC::guard() { return Guard(*this); }

void UJsonBaseC::Load() {
    try {
        if (!engine::Files::Exists(mConfigUri)) return;
        // The whole text is parsed before ReadFields runs, so malformed JSON throws while the
        // fields are still untouched.
        const JsonMapper::Json object = engine::JsonReader::Parse<JsonMapper::Json>(JsonHelper::ReadAllText(mConfigUri));
        ReadFields(object);
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("UJsonBaseC error : {0}", FWDebugUtil::ExceptionText(e));
    }
}

void UJsonBaseC::Save() {
    try {
        const std::filesystem::path file(mConfigUri);
        if (!engine::Files::MakeDirectories(file.parent_path()))
            throw std::runtime_error("Could not create directory '" + file.parent_path().string() + "'");
        JsonMapper::Json object = JsonMapper::Json::object();
        WriteFields(object);
        // UTF8::SaveText writes through Files::WriteAllAtomic and throws when it fails.
        Plumo::UTF8::SaveText(file, std::string_view(object.dump()));
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("UJsonBaseC error : {0}", FWDebugUtil::ExceptionText(e));
    }
}

UJsonBaseC::Guard::Guard(UJsonBaseC& document) : mObjBase(&document) { ++document.mGuardCount; }

// The count stays the same: the open scope changes hands, and the null pointer stops the source
// from closing it too.
UJsonBaseC::Guard::Guard(Guard&& other) noexcept : mObjBase(other.mObjBase) { other.mObjBase = nullptr; }

UJsonBaseC::Guard::~Guard() { Dispose(); }

void UJsonBaseC::Guard::Dispose() {
    UJsonBaseC* document = mObjBase;
    if (!document) return;
    mObjBase = nullptr;
    // With two guards open, the first to close takes the count from 2 to 1 and writes nothing; the
    // second reaches 0 and saves.
    if (--document->mGuardCount <= 0) document->Save();
}
