// The language of the game: the current language zone (a folder name such as "en_us"),
// texts found by "<file>.<key>" over the English base, whole text files handed to the
// scripts as tables, and asset names mapped to the zone's own version of an asset.
//
// Storage (asset names, case-insensitive, without extension):
//   l10n-stable/l10n-config          the zone name (surrounding white space ignored)
//   l10n-stable/<zone>/text/<file>   ".txt": rows of key TAB text (foundation/TextArray.h)
//   l10n-stable/<zone>/file/...      localized assets replacing the same relative name
// and the settings file <persistent data path>/cfg/l10n.db, whose whole text is a zone.
//
// The component lives on the scene object "Localization" under the root, made once by
// Init in step 2 of the load sequence. The static text-array operations (LoadTextArray,
// Find over an array) need no component and serve the version step before it exists.
//
// Text files for identifiers are read lazily, each at most once per zone (also after a
// failure), and kept sorted by the text-array order so that a lookup bisects. A text that
// is not valid UTF-8 is logged with its file and line: an English file then counts as
// unreadable, a zone file is skipped. Script tables take the bytes as they are.
//
// Main thread only. The two readers are shared; no operation runs inside another.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "foundation/StringMap.h"
#include "foundation/TextArray.h"
#include "masterdata/LuaToMBParser.h"

class MBLocalization : public engine::Component {
public:
    using TextInfo = Plumo::TextInfo;
    using TextInfoArray = Plumo::TextInfoArray;

    static constexpr std::string_view defl10nName = "en_us";
    static constexpr std::string_view defGUITextDir = "l10n-stable/en_us/text/";
    static constexpr std::string_view configUri = "l10n-stable/l10n-config";
    static constexpr std::size_t kTextFilesRoom = 200;

    // UTF-8 names to positions, looked up by string_view without a copy.
    using NameIndex = StringMap<std::size_t>;

    // One text file read for identifier lookup; tb none when its English base failed. The
    // index maps each key (UTF-8) to its position in tb, so that a warm lookup needs no
    // conversion of the identifier.
    struct FileInfo {
        std::u16string name;
        std::optional<TextInfoArray> tb;
        NameIndex index;
    };

    // The reader of text tables into the script table on top of L's stack.
    class TextParserL : public LuaToMB::Parser {
    public:
        lua_State* mL = nullptr;
        std::uint8_t* mNamep = nullptr;
        int mNamec = 0;
        std::uint8_t* mTextp = nullptr;
        int mTextc = 0;
        int mIndex = 0;

        void Clear();
        // Reads fileUri + ".txt" (a private copy of its bytes) into the table; false when
        // it cannot be read. An unterminated quote is a warning.
        bool LoadTableFile(const std::string& fileUri);
        void LoadTableText(std::uint8_t* p, int c);

        void AppendText(std::uint8_t* pos, std::uint8_t* end) override;
        void AppendLine() override;
    };

    // The one component; none until Init and after Free.
    static MBLocalization* instance();

    // --- Static operations ------------------------------------------------------------

    // Makes "Localization" under the root with the component and loads the first zone,
    // once; installs the number-unit text finder. Without a root: logged, nothing set.
    static void Init();
    // Destroys the component's object; removes the text finder.
    static void Free();

    // The text of "<file>.<key>" in the current zone; none for an empty id or without a
    // component; the id itself when it has no "." after its first character, or when the
    // file or key is not found; none for a key without text.
    static std::optional<std::string> Find(std::string_view l10nId);
    static std::optional<std::string> Find(const TextInfoArray* arTexts, std::string_view l10nId) {
        return Plumo::TextArray::Find(arTexts, l10nId);
    }
    static std::optional<std::string> Find(const TextInfoArray* arTexts, std::string_view l10nId,
                                           std::size_t textIndex) {
        return Plumo::TextArray::Find(arTexts, l10nId, textIndex);
    }
    static TextInfoArray LoadTextArray(const std::optional<std::string_view>& text1,
                                       const std::optional<std::string_view>& text2) {
        return Plumo::TextArray::LoadTextArray(text1, text2);
    }
    static int LCompare(std::u16string_view x, std::u16string_view y) { return Plumo::TextArray::LCompare(x, y); }

    // Pushes a new table filled from the zone's text file `name` alone, else the English
    // one (a key without text gives ""); true when a file was read. The table stays pushed
    // either way. Before Init the English folder is read.
    static bool LoadLuaTextFile(lua_State* L, const std::string& name);
    // The zone's localized asset name of u (ignoring case), else u.
    static std::string MakeLangAssetUri(const std::string& u);
    // A component exists and its zone is exactly l10n.
    static bool GetIsL10n(std::string_view l10n);

    // Relative name (lower case) -> full asset name of the assets below dir.
    using FileMapping = std::unordered_map<std::string, std::string>;
    static FileMapping LoadFileMapping(const std::string& dir);
    // The mapping's key of a name relative to the folder: without the extension from its
    // last "." on (unless that "." comes first), except below "Assets/"; lower case.
    static std::string MappingKey(std::string rel);
    static std::vector<std::string> GetMappingFiles(const std::string& dir);
    // The whole text of <persistent data path>/cfg/l10n.db, else "".
    static std::string ReadL10nConfig();

    // --- The component ----------------------------------------------------------------

    // Chooses the zone (the config asset trimmed, else the settings file whole, else
    // "en_us") and builds the folders and the mapping.
    void Load();
    // Switches to zone l10n unless it is the current one ignoring case; an empty zone is
    // refused (logged).
    void RetryLoad(const std::string& l10n);
    // The file for identifiers `name` (its English base, the zone's file over it).
    FileInfo LoadGUITextFile(std::string_view name);

    const std::string& zoneName() const { return mZoneName; }
    const std::string& mbTextDir() const { return mTextDir; }
    const std::string& mbFileDir() const { return mFileDir; }
    const std::vector<FileInfo>& mbTextFiles() const { return mTextFiles; }
    // Reads of text files for identifiers since the component was made.
    int textFileReads() const { return mTextFileReads; }

    static TextParserL parserL;

protected:
    void OnDestroy() override;

private:
    void SetZone(std::string zone);
    std::optional<std::string> FindIn(std::string_view l10nId);
    // The position of the file in mTextFiles, read and inserted when it is new; none for a
    // name that is not UTF-8.
    std::optional<std::size_t> LookUpFile(std::string_view fileName);

    std::vector<FileInfo> mTextFiles;
    // File name (UTF-8) -> position in mTextFiles.
    NameIndex mTextFileIndex;
    // The file of the last lookup (most lookups in a row name the same file).
    std::string mLastFileName;
    std::size_t mLastFile = 0;
    bool mHasLastFile = false;
    FileMapping mFiles;
    std::string mZoneName;
    std::string mTextDir;
    std::string mFileDir;
    int mTextFileReads = 0;
};
