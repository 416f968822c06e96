// Small fixtures shared by the test folders: a scratch directory per test, a capture of
// what is logged while a test runs, and the look-up of an active scene-root object.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace testsupport {

// A fresh, empty directory "<temp>/tarvel-<prefix>-<pid>-<test name>", removed again when
// the object goes.
class TempDir {
public:
    explicit TempDir(std::string_view prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "tarvel-" + std::string(prefix) + "-" + std::to_string(::getpid());
        if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised test names
        mPath = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return mPath / child; }

private:
    std::filesystem::path mPath;
};

// Collects every engine log line while it lives, with the standard-error sink off. With
// `gameRoute` the game's logging facade is switched to the engine log too, so messages of
// FWDebugUtil arrive here. Everything is restored afterwards.
class LogCapture {
public:
    struct Line {
        engine::LogType type;
        std::string text;
    };

    explicit LogCapture(bool gameRoute = true)
        : mWasEnabled(FWDebugUtil::EnableLog.load()), mSinkWasEnabled(engine::Log::defaultSinkEnabled()) {
        if (gameRoute) FWDebugUtil::EnableLog = true;
        engine::Log::SetDefaultSinkEnabled(false);
        mListener = engine::Log::AddListener(
            [this](engine::LogType type, std::string_view text) { mLines.push_back({type, std::string(text)}); });
    }
    ~LogCapture() {
        engine::Log::RemoveListener(mListener);
        engine::Log::SetDefaultSinkEnabled(mSinkWasEnabled);
        FWDebugUtil::EnableLog = mWasEnabled;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return mLines; }
    // The texts of the lines of one type.
    std::vector<std::string> Texts(engine::LogType type) const {
        std::vector<std::string> texts;
        for (const Line& line : mLines)
            if (line.type == type) texts.push_back(line.text);
        return texts;
    }
    std::vector<std::string> Errors() const { return Texts(engine::LogType::Error); }
    // The texts of the lines that contain `part`.
    std::vector<std::string> LinesWith(std::string_view part) const {
        std::vector<std::string> found;
        for (const Line& line : mLines)
            if (line.text.find(part) != std::string::npos) found.push_back(line.text);
        return found;
    }
    bool Contains(std::string_view part) const {
        for (const Line& line : mLines)
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    void Clear() { mLines.clear(); }

private:
    bool mWasEnabled;
    bool mSinkWasEnabled;
    int mListener = 0;
    std::vector<Line> mLines;
};

// The first active object at the root of the running scene whose name holds `part` (a
// spawned template's object is named after its path), or none.
inline engine::SceneObject* ActiveRoot(std::string_view part) {
    engine::Scene& scene = engine::Runtime::Current()->scene();
    for (int i = 0; i < scene.rootCount(); ++i) {
        engine::SceneObject* o = scene.GetRoot(i);
        if (o->activeSelf() && o->name().find(part) != std::string::npos) return o;
    }
    return nullptr;
}

}  // namespace testsupport
