// File access for the engine and the game: whole-file reads, atomic writes, listing, and
// the one gate that turns a path from content or a script into a path under a root.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// No exception escapes these functions. A missing file or directory is an answer, not a
// failure, and is not logged; every other failure is logged through Log (warning or
// error) and returns the failure value.
class Files {
public:
    // The whole file as bytes; nullopt when it is missing or cannot be read.
    static std::optional<std::string> ReadAll(const std::filesystem::path& file);

    // Writes a temp file "<name>.tmp.<pid>.<counter>" next to the target, flushes and
    // syncs it, then renames it over the target, so a reader sees the old content or the
    // new one and never a part. Missing parent directories are created. On failure the
    // temp file is removed, the old file is left untouched, and false is returned. Before
    // it writes, it removes the target's temp files whose writer process is gone (killed
    // between the temp write and the rename), so at most the last one is ever left.
    static bool WriteAllAtomic(const std::filesystem::path& file, std::string_view data);

    static bool Exists(const std::filesystem::path& path);
    // True when the directory exists afterwards (also when it already did).
    static bool MakeDirectories(const std::filesystem::path& dir);
    // Names (not paths) of the regular files directly in dir whose name matches pattern,
    // sorted bytewise. In the pattern '*' matches any run of characters, '?' one
    // character, anything else itself. A missing directory lists as empty.
    static std::vector<std::string> List(const std::filesystem::path& dir,
                                         std::string_view pattern = "*");
    // Deletes a file (not a directory); false if it is missing or cannot be deleted.
    static bool Delete(const std::filesystem::path& file);
    static std::optional<std::filesystem::file_time_type> LastWriteTime(
        const std::filesystem::path& path);

    // root / relative, lexically normalised; nullopt for an empty or absolute relative
    // path, one with a ".." component, or one holding a NUL byte. Every path that comes
    // from content or a script goes through here.
    static std::optional<std::filesystem::path> JoinUnderRoot(const std::filesystem::path& root,
                                                              std::string_view relative);

    // True when name is a plain relative name of content: not empty, no leading '/', no
    // backslash or NUL, no "." or ".." segment, and none of the characters in alsoRefused.
    static bool IsPlainRelativeName(std::string_view name, std::string_view alsoRefused = {});

    // True when name matches the List pattern.
    static bool MatchesPattern(std::string_view name, std::string_view pattern);

    // Test seam: called by WriteAllAtomic after the temp file is written and synced and
    // before the rename; returning false fails the write as if the rename had failed.
    // An empty function removes the hook.
    static void SetBeforeRenameHook(std::function<bool()> hook);
};

}  // namespace engine
