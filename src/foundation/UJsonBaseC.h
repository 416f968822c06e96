// The base of every JSON save document: a record kept as one JSON file in the
// configuration directory.
//
// File names: a document constructed without a name uses the full name of its concrete
// type (namespaces joined with "."), so JsonGamePrefs lives in
// "<config dir>JsonGamePrefs.db"; its twin "<config dir>JsonGamePrefsTmp.db" is named
// here but only documents with their own format (the farm save) use it.
//
// Load reads the file, when there is one, over the document's serialisable fields: a
// member missing from the text leaves its field as it is, and a failure (unreadable file,
// malformed JSON, a member of the wrong type or out of range) changes no field at all.
// Save writes the compact JSON of those fields as UTF-8 without a byte-order mark,
// atomically (a temporary file "<name>.db.tmp.<pid>.<n>", flushed, renamed over the
// document), so a failed write leaves the old file whole. Both log a failure as
// "UJsonBaseC error : {0}" and return.
//
// Read and Flush do nothing while a guard scope is open; the last guard to close saves.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "foundation/JsonMapper.h"

class UJsonBaseC {
public:
    // Defers Flush (and Read) while it is open; the last one to close saves the document
    // once, whether or not anything changed. Closes on destruction or on Dispose,
    // whichever comes first; a moved-from guard does nothing.
    class Guard {
    public:
        explicit Guard(UJsonBaseC& document);
        Guard(Guard&& other) noexcept;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard();

        void Dispose();

    private:
        UJsonBaseC* mObjBase = nullptr;
    };

    UJsonBaseC(const UJsonBaseC&) = delete;
    UJsonBaseC& operator=(const UJsonBaseC&) = delete;
    virtual ~UJsonBaseC() = default;

    // Load, unless a guard is open.
    void Read();
    // Save, unless a guard is open.
    void Flush();
    // Opens a guard scope on this document.
    [[nodiscard]] Guard guard();

    int guardCount() const { return mGuardCount; }
    const std::string& configUri() const { return mConfigUri; }
    const std::string& configTmpUri() const { return mConfigTmpUri; }

    // The configuration directory, ending in "/": by default "cfg/" below the persistent
    // data path, taken when first asked for (documents ask when they are made).
    static const std::string& GetConfigDir();
    // Replaces the configuration directory for documents made afterwards ("/" is
    // appended when missing).
    static void SetConfigDir(std::string dir);

    // "ns::Outer::Name" -> "ns.Outer.Name".
    static std::string DocumentName(const std::type_info& type);

protected:
    // name: the file's base name; none for the concrete type's full name.
    UJsonBaseC(std::optional<std::string_view> name, const std::type_info& concreteType);

    virtual void Load();
    virtual void Save();

    // The concrete document's fields: written into an empty object, read over the
    // document all-or-nothing (throwing on failure).
    virtual void WriteFields(JsonMapper::Json& object) const = 0;
    virtual void ReadFields(const JsonMapper::Json& object) = 0;

    std::int32_t mGuardCount = 0;
    std::string mConfigUri;
    std::string mConfigTmpUri;

private:
    static inline std::optional<std::string> mConfigDir;
};
