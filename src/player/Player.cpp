#include "player/Player.h"

#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "app/FWDebugUtil.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace player {

namespace {

extern "C" void OnInterrupt(int) { engine::Application::Quit(); }

// Program notes go through the game's logging facade like every other message, so they
// reach standard error exactly when --log is given.
void Note(const std::string& text) { FWDebugUtil::LogNote("[tarvel] " + text); }

}  // namespace

int Run(const Options& options, const std::filesystem::path& defaultContent, std::ostream& out, std::ostream& err) {
    if (options.help) {
        out << Usage();
        return kExitOk;
    }

    std::filesystem::path content = options.content.empty() ? defaultContent : options.content;
    std::error_code ec;
    if (content.empty() || !std::filesystem::is_directory(content, ec)) {
        err << "tarvel: content directory '" << content.string() << "' does not exist\n";
        return kExitUsage;
    }

    std::optional<engine::InputScript> script;
    if (!options.input.empty()) {
        std::string error;
        script = engine::InputScript::Load(options.input, error);
        if (!script) {
            err << "tarvel: " << error << "\n";
            return kExitUsage;
        }
    }

    FWDebugUtil::EnableLog = options.log;
    engine::Application::Reset();
    engine::Screen::Reset();
    engine::Input::Reset();
    std::filesystem::path data = options.data.empty() ? engine::Application::persistentDataPath() : options.data;
    if (!engine::Files::MakeDirectories(data)) {
        err << "tarvel: cannot create the data directory '" << data.string() << "'\n";
        return kExitFailure;
    }
    engine::Application::SetDataPath(content);
    engine::Application::SetStreamingAssetsPath(content);
    engine::Application::SetPersistentDataPath(data);
    engine::Screen::SetResolution(options.screenWidth, options.screenHeight, true);
    if (script) engine::Input::SetSource(std::make_unique<engine::InputScript>(std::move(*script)));
    engine::PlayerPrefs::Open(data / "prefs.json");

    auto previousInterrupt = std::signal(SIGINT, OnInterrupt);
    int frames = options.frames.value_or(options.realtime ? -1 : 600);
    int ran = 0;
    {
        engine::RuntimeOptions runtimeOptions;
        runtimeOptions.virtualClock = !options.realtime;
        runtimeOptions.paceFrames = options.realtime;
        runtimeOptions.startUnixMilliseconds = options.startUnixMilliseconds;
        runtimeOptions.seed = options.seed;
        engine::Runtime runtime(runtimeOptions);
        Note(std::string("start mode ") + StartModeName(options.mode) + ", screen " +
             std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) + ", seed " +
             std::to_string(options.seed));
        engine::SceneObject::Create("root");
        ran = runtime.Run(frames);
        Note("ran " + std::to_string(ran) + " frames, " + std::to_string(engine::Time::unscaledTimeAsDouble()) +
             " s on the clock");
        runtime.Quit();
    }
    std::signal(SIGINT, previousInterrupt);
    engine::PlayerPrefs::Close();
    engine::Input::Reset();
    return kExitOk;
}

}  // namespace player
