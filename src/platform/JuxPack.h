// The package builder behind the `juxpack` tool: packs a directory into a .jux3 package
// and lists a package's entries. Usage and the rule file: `juxpack --help` and
// docs/jux3-format.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/Jux3Format.h"

namespace jux {

class JuxPack {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;   // unreadable input, unwritable output, bad package
    static constexpr int kExitRefused = 2;  // bad usage, refused names, bad rules or textures

    // How entries are stored unless a rule says otherwise.
    enum class Storage { Default, Store, Deflate };

    struct Options {
        Storage storage = Storage::Default;
        std::optional<std::filesystem::path> rules;  // else "<input>/juxpack.rules" when present
        std::vector<std::string> deletes;            // names for a patch's delete list
        bool bundle = false;                         // an asset bundle (PackBundle)
        std::string mainAsset;                       // the bundle's main asset, or none
    };

    // Runs the tool on its arguments (without the program name); returns its exit status.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    static int Pack(const std::filesystem::path& input, const std::filesystem::path& output, const Options& options,
                    std::ostream& out, std::ostream& err);
    // An asset bundle of every file below `input`: entries named by the relative path with
    // its extension, raw, stored (deflated with Storage::Deflate), and the main asset when
    // one is named.
    static int PackBundle(const std::filesystem::path& input, const std::filesystem::path& output,
                          const Options& options, std::ostream& out, std::ostream& err);
    static int List(const std::filesystem::path& package, std::ostream& out, std::ostream& err);
    static void PrintHelp(std::ostream& out);

    // The entry name of a file's path relative to the input directory: "/" separators, the
    // last segment without its extension (a leading dot is not an extension).
    static std::string EntryName(const std::filesystem::path& relative);
    static const char* FileTypeName(std::uint8_t kind);
    static const char* LoadTypeName(std::uint8_t loadType);

    static constexpr const char* kDefaultRulesFile = "juxpack.rules";
};

}  // namespace jux
