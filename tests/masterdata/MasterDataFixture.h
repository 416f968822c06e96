// Master-data content for the tests: a content directory whose built-in resources hold the
// tables ("mb/json/<name>.json" and "mb/<file>.txt"), a running engine, and every load
// flag, view and game define reset before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Runtime.h"
#include "farm/GameDefine.h"
#include "masterdata/MBInfoMgr.h"
#include "masterdata/MBLoader.h"
#include "support/TestSupport.h"

namespace mbtest {

class MasterDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Content() / "Resources");
        mRuntime = std::make_unique<engine::Runtime>();
        engine::Application::SetDataPath(Content());
        Plumo::AssetBundleManager::Reset();
        ResetAll();
    }
    void TearDown() override {
        ResetAll();
        engine::Assets::DestroyAll();
        mRuntime.reset();
        engine::Application::Reset();
    }
    static void ResetAll() {
        Plumo::MBLoader::Reset();
        GameDefine::Reset();
        for (const Plumo::MBInfo* info : Plumo::MBInfoMgr::All()) info->mTable->Reset(0);
    }

    std::filesystem::path Content() const { return mTemp / "content"; }

    // A built-in resource below Resources/ (written anew; the engine's copy is dropped).
    void Resource(const std::string& file, const std::string& bytes) {
        const std::filesystem::path path = Content() / "Resources" / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
        engine::Assets::DestroyAll();
    }
    void Remove(const std::string& file) {
        std::filesystem::remove(Content() / "Resources" / file);
        engine::Assets::DestroyAll();
    }
    // A descriptor "mb/json/<name>.json" of these columns and files.
    void Descriptor(const std::string& name, const std::vector<std::string>& columns,
                    const std::vector<std::string>& files) {
        std::string json = "{\"fields\": [";
        for (std::size_t i = 0; i < columns.size(); ++i)
            json += (i ? ", " : "") + std::string("{\"name\": \"") + columns[i] + "\", \"type\": \"string\"}";
        json += "], \"files\": [";
        for (std::size_t i = 0; i < files.size(); ++i) json += (i ? ", \"" : "\"") + files[i] + "\"";
        json += "]}";
        Resource("mb/json/" + name + ".json", json);
    }
    // A table of one file named like it: descriptor and text (title row first).
    void TableOf(const std::string& name, const std::vector<std::string>& columns, const std::string& rows) {
        Descriptor(name, columns, {name});
        std::string title;
        for (std::size_t i = 0; i < columns.size(); ++i) title += (i ? "\t" : "") + columns[i];
        Resource("mb/" + name + ".txt", title + "\n" + rows);
    }
    // The table list: lines of "file<TAB>use".
    void IndexList(const std::string& lines) { TableOf("index_list", {"file", "use"}, lines); }

    // Copies a fixture set of tests/fixtures into the content directory.
    void CopyFixture(const std::string& set) {
        std::filesystem::copy(std::filesystem::path(TARVEL_FIXTURES_DIR) / set, Content(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        engine::Assets::DestroyAll();
    }

    testsupport::TempDir mTemp{"masterdata"};
    std::unique_ptr<engine::Runtime> mRuntime;
};

}  // namespace mbtest
