// Real small packages for the package facades: a persistent data path and a content
// directory of their own, the storage roots and the package binding set up anew, and a
// helper that writes a package made by the library's own writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/AssetBundleUri.h"
#include "assets/Jux3Reader.h"
#include "assets/PkgFunctions.h"
#include "engine/Application.h"
#include "platform/Jux3Format.h"
#include "platform/Jux3Writer.h"
#include "support/TestSupport.h"

namespace assettest {

struct PkgEntry {
    std::string name;
    std::string content;
    std::uint8_t kind = 0;  // raw, load type None
    jux::Jux3Storage storage = jux::Jux3Storage::Stored;
};

class PackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mTemp / "data" / "update");
        std::filesystem::create_directories(mTemp / "content");
        engine::Application::SetPersistentDataPath(mTemp / "data");
        engine::Application::SetDataPath(mTemp / "content");
        Plumo::AssetBundleUri::Reset();
        Plumo::PkgTools::PkgFunctions::Reset();
        Plumo::PkgTools::Jux3Reader::initPkgSystem();
    }
    void TearDown() override {
        Plumo::PkgTools::Jux3Reader::clear();
        Plumo::PkgTools::PkgFunctions::Reset();
        engine::Application::Reset();
        Plumo::AssetBundleUri::Reset();
    }

    // The package bytes of these entries, in this order.
    static std::string Build(const std::vector<PkgEntry>& entries) {
        jux::Jux3Writer writer;
        for (const PkgEntry& e : entries) writer.Add(e.name, e.kind, e.storage, e.content);
        return writer.Build();
    }
    static void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << file;
    }
    // A package in the update directory.
    std::filesystem::path UpdatePackage(const std::string& name, const std::vector<PkgEntry>& entries) {
        const std::filesystem::path file = mTemp / "data" / "update" / name;
        WriteFile(file, Build(entries));
        return file;
    }
    // A package inside the application package (the content directory).
    std::filesystem::path ContentPackage(const std::string& name, const std::vector<PkgEntry>& entries) {
        const std::filesystem::path file = mTemp / "content" / name;
        WriteFile(file, Build(entries));
        return file;
    }
    static std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    testsupport::TempDir mTemp{"assets-pkg"};
};

}  // namespace assettest
