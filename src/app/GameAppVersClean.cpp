// The first-run clean-up: after a change of the installed application version the update
// directory is emptied (and the version directory with it), so no content of the old
// version outlives it.
#include <algorithm>
#include <system_error>
#include <vector>

#include "app/GameAppVers.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/PlayerPrefs.h"
#include "foundation/log/FWDebugUtil.h"

namespace fs = std::filesystem;

namespace {

// The entries directly in dir that are not directories (a symbolic link counts as an
// entry of its own, whatever it points at), sorted by name; with a pattern, only those
// whose name matches it.
std::vector<fs::path> DirectEntries(const std::string& dir, std::string_view pattern = "*") {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const fs::file_status status = entry.symlink_status();
        if (fs::is_directory(status)) continue;
        if (!engine::Files::MatchesPattern(entry.path().filename().string(), pattern)) continue;
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

void GameAppVers::CheckVerifyVersDir() {
    const std::optional<Roots> roots = GetRoots();
    if (!roots) return;
    try {
        fs::create_directories(roots->updateDir);
        fs::create_directories(roots->versDir);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[GameAppVers] cannot create the update directories");
    }
}

void GameAppVers::CheckFirstRun() {
    FWDebugUtil::LogNote("[GameAppVers]checkFirstRun");
    const std::string& appVersion = engine::Application::version();
    if (engine::PlayerPrefs::GetString(mPrefsAppVer) == appVersion) {
        CheckVerifyVersDir();
        return;
    }
    FWDebugUtil::LogNote("[GameAppVers]checkFirstRun Delete All Files");
    if (!deleteUpdateFiles(true)) return;  // tried again on the next start
    engine::PlayerPrefs::SetString(mPrefsAppVer, appVersion);
    engine::PlayerPrefs::DeleteKey(mPrefsClientVer);
    engine::PlayerPrefs::DeleteKey(mPrefsBaseRes);
}

bool GameAppVers::deleteUpdateFiles(bool deleteVerDir) {
    const std::optional<Roots> roots = GetRoots();
    if (!roots) return false;
    try {
        fs::create_directories(roots->updateDir);
        fs::create_directories(roots->versDir);
        const auto removeLogged = [](const fs::path& path) {
            FWDebugUtil::LogNote("[GameAppVers]delete file path, {0}", path.string());
            RemoveEntry(path);
        };
        for (const fs::path& path : DirectEntries(roots->updateDir, "*.bytes")) removeLogged(path);
        for (const fs::path& path : DirectEntries(roots->updateDir, "*.jux3")) removeLogged(path);
        for (const fs::path& path : DirectEntries(roots->updateDir)) {
            try {
                removeLogged(path);
            } catch (const std::exception& e) {
                FWDebugUtil::LogError("[GameAppVers] delete file error, {0}\n{1}", path.string(),
                                     FWDebugUtil::ExceptionText(e));
            }
        }
        if (deleteVerDir)
            for (const fs::path& path : DirectEntries(roots->versDir)) removeLogged(path);
        return true;
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("[GameAppVers]delete file error！！！{0}", FWDebugUtil::ExceptionText(e));
        return false;
    }
}
