// Content for the asset index: a content directory (the application package) and a data
// directory of their own, a running frame loop (so the engine counts as playing and scene
// objects can be made), and helpers that write built-in resources, loose bundles and
// packages that juxpack packs from a directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "assets/AssetBundleUri.h"
#include "assets/Jux3AssetInfo.h"
#include "assets/PkgFunctions.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/Runtime.h"
#include "platform/Jux3BundleArchive.h"
#include "platform/JuxPack.h"
#include "support/TestSupport.h"

namespace assettest {

class AssetIndexFixture : public ::testing::Test {
protected:
    using Manager = Plumo::AssetBundleManager;
    using Files = std::map<std::string, std::string>;  // relative path -> content

    void SetUp() override {
        std::filesystem::create_directories(Content());
        std::filesystem::create_directories(Data() / "update");
        mRuntime = std::make_unique<engine::Runtime>();
        engine::Application::SetDataPath(Content());
        engine::Application::SetPersistentDataPath(Data());
        Plumo::AssetBundleUri::Reset();
        Plumo::PkgTools::PkgFunctions::Reset();
        Manager::Reset();
        jux::Jux3BundleArchive::Install();
    }
    void TearDown() override {
        Manager::Reset();
        Plumo::AssetBundleManager::Jux3AssetInfo::SetReferenceHooks({});
        engine::AssetBundle::UnloadAllAssetBundles(true);
        mRuntime.reset();
        engine::Assets::DestroyAll();
        Plumo::PkgTools::PkgFunctions::Reset();
        engine::Application::Reset();
        Plumo::AssetBundleUri::Reset();
    }

    std::filesystem::path Content() const { return mTemp / "content"; }
    std::filesystem::path Data() const { return mTemp / "data"; }
    std::filesystem::path Update() const { return Data() / "update"; }

    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << file;
    }
    // A built-in resource: <content>/Resources/<file>.
    void Resource(const std::string& file, const std::string& content) { Write(Content() / "Resources" / file, content); }
    // The built-in lists.
    void AbIdx(const std::string& lines) { Resource("ab_idx.txt", lines); }
    void Jux3Idx(const std::string& lines) { Resource("jux3_idx.txt", lines); }

    // A loose bundle of assets (full names with extension).
    static void Bundle(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& assets) {
        Write(file, jux::Jux3BundleArchive::Build(assets));
    }
    // A package juxpack packs from a directory of these files (and optional rules).
    void Package(const std::filesystem::path& file, const Files& files, const std::string& rules = {}) {
        const std::filesystem::path dir = mTemp / "src" / file.filename();
        std::filesystem::remove_all(dir);
        for (const auto& [path, content] : files) Write(dir / path, content);
        if (!rules.empty()) Write(dir / "juxpack.rules", rules);
        std::ostringstream out, err;
        ASSERT_EQ(jux::JuxPack::Pack(dir, file, {}, out, err), jux::JuxPack::kExitOk) << err.str();
    }

    static std::shared_ptr<Manager::Jux3AssetInfo> Find(const std::string& name) { return Manager::FindAssetInfo(name); }

    testsupport::TempDir mTemp{"asset-index"};
    std::unique_ptr<engine::Runtime> mRuntime;
};

}  // namespace assettest
