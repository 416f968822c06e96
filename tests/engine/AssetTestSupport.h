// Shared by the asset tests: a scratch directory, a log capture, and a clean asset state
// before and after each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Assets.h"
#include "engine/AsyncOperation.h"
#include "engine/Log.h"

namespace assettest {

class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id, suite and test name together keep test processes running at the same time
        // out of each other's directories.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("tarvel-assets-") + std::to_string(::getpid()) + "-" +
                           info->test_suite_name() + "-" + info->name();
        // Parameterized tests have slashes in their names, which would turn the name into nested
        // directories.
        for (char& c : name)
            if (c == '/') c = '_';
        mDir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        engine::Application::SetDataPath(mDir);
        engine::Log::SetDefaultSinkEnabled(false);
        // The listener writes into this fixture, so TearDown has to remove it before the fixture
        // is destroyed.
        mListener = engine::Log::AddListener([this](engine::LogType type, std::string_view text) {
            mLogged.push_back({type, std::string(text)});
        });
    }
    void TearDown() override {
        // Pending operations finish first, since they may still open bundles or create assets.
        // Bundles then go with the assets loaded from them, and DestroyAll takes what is left.
        engine::AsyncOperation::CompleteAll();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Assets::DestroyAll();
        engine::Log::RemoveListener(mListener);
        engine::Log::SetDefaultSinkEnabled(true);
        engine::Application::SetDataPath({});
        std::filesystem::remove_all(mDir);
    }
    void Put(const std::filesystem::path& relative, std::string_view bytes) {
        const auto file = mDir / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // Put returns.
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Lines logged at `type` that contain `part`.
    int Logged(engine::LogType type, std::string_view part) const {
        int n = 0;
        for (const auto& [t, text] : mLogged)
            if (t == type && text.find(part) != std::string::npos) ++n;
        return n;
    }
    int Errors() const {
        int n = 0;
        for (const auto& line : mLogged) n += line.first == engine::LogType::Error;
        return n;
    }

    std::filesystem::path mDir;
    int mListener = 0;
    std::vector<std::pair<engine::LogType, std::string>> mLogged;
};

// An 8-byte raw texture header followed by the pixels.
inline std::string RawTexture(int width, int height, int format, int mips, std::size_t pixelBytes,
                              int filter = 1, int wrap = 1) {
    std::string s;
    // Width and height take two bytes each, low byte first: 1024 becomes 0 and 4. The four fields
    // after them take one byte each.
    s += static_cast<char>(width & 255);
    s += static_cast<char>(width >> 8);
    s += static_cast<char>(height & 255);
    s += static_cast<char>(height >> 8);
    s += static_cast<char>(format);
    s += static_cast<char>(mips);
    s += static_cast<char>(filter);
    s += static_cast<char>(wrap);
    // The amount is independent of the size in the header, so tests can ask for too few pixels.
    s.append(pixelBytes, '\x7f');
    return s;
}

}  // namespace assettest
