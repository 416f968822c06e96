// A content directory (the application package) and a data directory for the version
// step: packages are written with the package writer, the storage roots point into the
// data directory, and the stored preferences live in a file of their own. Log lines of the
// facade are captured. Everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/shell/GameAppHooks.h"
#include "app/GameAppVers.h"
#include "app/GameUpdater.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "foundation/kv_gameware.h"
#include "platform/Jux3Writer.h"
#include "support/TestSupport.h"

namespace verstest {

class VersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::Application::SetDataPath(Content());
        engine::Application::SetPersistentDataPath(Data());
        std::filesystem::create_directories(Content() / "Resources");
        std::filesystem::create_directories(Data());
        kv_gameware::dataPath = Content().string();
        engine::PlayerPrefs::Open(mTemp / "prefs.json");
        GameAppVers::Reset();
        GameUpdater::Reset();
        GameAppHooks::Reset();
        GameAppVers::SetRootsSource([this] { return GameAppVers::Roots{Update().string() + "/", Vers().string() + "/", mSign}; });
    }

    void TearDown() override {
        GameAppVers::Reset();
        GameUpdater::Reset();
        GameAppHooks::Reset();
        engine::PlayerPrefs::Close();
        engine::Assets::DestroyAll();
        engine::Application::Reset();
        kv_gameware::dataPath.clear();
    }

    std::filesystem::path Content() const { return mTemp / "content"; }
    std::filesystem::path Data() const { return mTemp / "data"; }
    std::filesystem::path Update() const { return Data() / "update"; }
    std::filesystem::path Vers() const { return Data() / "vers"; }

    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A package of raw entries by name.
    static void WritePackage(const std::filesystem::path& file, const std::map<std::string, std::string>& entries) {
        jux::Jux3Writer writer;
        for (const auto& [name, content] : entries)
            writer.Add(name, jux::Jux3Writer::Kind(jux::Jux3FileType::Raw, 0), jux::Jux3Storage::Deflated, content);
        Write(file, writer.Build());
    }

    // The version package inside the application package (and, with inUpdate, the copy
    // in the update directory).
    void AppPackage(const std::map<std::string, std::string>& entries) {
        WritePackage(Content() / "vers-config.jux3", entries);
    }
    void UpdatePackage(const std::map<std::string, std::string>& entries) {
        WritePackage(Update() / "vers-config.jux3", entries);
    }

    static std::map<std::string, std::string> FullPackage(const std::string& cfg = R"({"Pro": {"k": "pro"}, "Dev": {"k": "dev"}})") {
        return {{"update/updateScript", "return 'app script'"},
                {"update/clicfg", cfg},
                {"update/l10n/en_us/text/update", "title\tUpdate\nonly_en\tEnglish only\n"},
                {"update/l10n/zh_cn/text/update", "title\t更新\n"},
                {"update/l10n/ja_jp/text/update", "title\tアップデート\n"}};
    }

    std::string mSign = "Pro";
    testsupport::TempDir mTemp{"vers"};
};

}  // namespace verstest
