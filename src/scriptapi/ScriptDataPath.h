// The gate through which every data-file path a script names reaches the file system: the
// path stays inside the persistent data path (Plumo::AssetBundleUri::persistentDataPath()).
//
// A relative name is joined below the root and normalised lexically; a name that is empty,
// holds a NUL byte or has a ".." component is refused. An absolute path (the absolute flag
// of the data-file functions, the directory and gallery functions) is accepted only when
// it lies inside the root after lexical normalisation, and never with a ".." component;
// scripts build such paths from Tarvel.CONST.dataPath. Symbolic links are not followed.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class ScriptDataPath {
public:
    ScriptDataPath() = delete;

    // The root, without a trailing separator.
    static std::string Root();
    // Root + "/" + name, normalised; none when refused.
    static std::optional<std::string> Relative(std::string_view name);
    // An absolute path inside the root, normalised (a relative one is taken as Relative
    // does); none when refused.
    static std::optional<std::string> Inside(std::string_view path);
    // Inside when absolute is set, else Relative.
    static std::optional<std::string> Of(std::string_view name, bool absolute) {
        return absolute ? Inside(name) : Relative(name);
    }
};
