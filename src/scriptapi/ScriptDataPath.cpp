/*
 * Maps script-given paths to normalised paths under the data root by text alone, without asking
 * the file system whether they exist.
 */
#include "scriptapi/ScriptDataPath.h"

#include <filesystem>

#include "assets/AssetBundleUri.h"
#include "engine/Files.h"

namespace {

namespace fs = std::filesystem;

fs::path NormalRoot() {
    fs::path root = fs::path(Plumo::AssetBundleUri::persistentDataPath()).lexically_normal();
    // "/data/app/" has an empty last part; its parent is "/data/app". A bare "/" stays as it is.
    if (!root.has_filename() && root.has_parent_path() && root != root.root_path()) root = root.parent_path();
    return root;
}

bool HasDotDot(const fs::path& path) {
    for (const fs::path& part : path)
        if (part == "..") return true;
    return false;
}

}  // namespace

std::string ScriptDataPath::Root() { return NormalRoot().string(); }

std::optional<std::string> ScriptDataPath::Relative(std::string_view name) {
    std::optional<fs::path> joined = engine::Files::JoinUnderRoot(NormalRoot(), name);
    if (!joined) return std::nullopt;
    return joined->string();
}

std::optional<std::string> ScriptDataPath::Inside(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path given(path);
    if (!given.is_absolute()) return Relative(path);
    // This must come before normalising, which would fold "/data/app/x/../y" into "/data/app/y"
    // and hide the "..".
    if (HasDotDot(given)) return std::nullopt;
    fs::path normal = given.lexically_normal();
    fs::path root = NormalRoot();
    fs::path relative = normal.lexically_relative(root);
    // For the root "/data/app", "/data/app2/f" becomes "../app2/f" and is refused, though the two
    // share a text prefix.
    if (relative.empty() || HasDotDot(relative)) return std::nullopt;
    return normal.string();
}
