// The UI helpers the program installs at start, seen in program runs: a frame's SetVisible
// goes through M5UITools.SetActive (so showing a frame whose children are all off shows
// them too), and a status signal of kv_callback2 reaches the UI root as a named event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/RunTarvel.h"
#include "engine/Log.h"
#include "foundation/kv_callback2.h"
#include "player/CommandLine.h"
#include "player/Player.h"
#include "script/GlobalTimer.h"

namespace {

class UiHooksRun : public e2e::ScratchRun {
protected:
    void Replace(const std::string& asset, const std::string& code) const {
        const std::filesystem::path file = mDir / "data/res" / asset;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << code;
    }
};

// The demo HUD frame, replaced: it turns its children off, hides itself and shows itself.
TEST_F(UiHooksRun, ShowingAFrameWhoseChildrenAreAllOffShowsThemToo) {
    Replace("lua/src/hud/main.bytes", R"(
function OnLoad(self)
    local object = self.sceneObject
    for i = 0, object.GO_childCount - 1 do object:GO_GetChild(i).GO_active = false end
    self.Component:SetVisible(false)
    print("[hud] hidden " .. tostring(not object.GO_active))
    self.Component:SetVisible(true)
    local all = object.GO_childCount > 0
    for i = 0, object.GO_childCount - 1 do all = all and object:GO_GetChild(i).GO_active end
    print("[hud] shown " .. tostring(object.GO_active) .. ", children " .. tostring(all))
end
)");
    const e2e::Result run = e2e::RunTarvel({"--frames", "300", "--data", Data(), "--log"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(e2e::LinesInOrder(run.output, {"[hud] hidden true", "[hud] shown true, children true\n"}));
}

// Nothing in the program raises the connection signals yet (no network code does), so this
// run is the program's own Run in this process: once the start frame of the UI root has
// subscribed to "STATUS_ROOM_FAILED", the signal 31 is raised from the script driver's
// main-thread queue, and the frame's OnEvent receives it.
TEST_F(UiHooksRun, AStatusSignalReachesTheUiRootAsItsEvent) {
    Replace("lua/src/glue/main.bytes", R"(
function OnLoad(self)
    self.Component:RegisterEvent("STATUS_ROOM_FAILED")
    print("[glue] waiting for a signal")
end
function OnEvent(self, name)
    print("[glue] event " .. name)
end
)");
    std::vector<std::string> lines;
    const int listener = engine::Log::AddListener([&](engine::LogType, std::string_view text) {
        lines.emplace_back(text);
        if (text == "[glue] waiting for a signal")
            DovaZur::GlobalTimer::Post([] { kv_callback2::InvokeSignalS(31, {}); });
    });
    player::Options options;
    options.data = Data();
    options.frames = 120;
    options.log = true;
    std::ostringstream out, err;
    const int status = player::Run(options, TARVEL_DEMO_CONTENT, out, err);
    engine::Log::RemoveListener(listener);
    DovaZur::GlobalTimer::queue.Clear();
    EXPECT_EQ(status, 0) << err.str();
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    EXPECT_TRUE(e2e::LinesInOrder(all, {"[glue] waiting for a signal", "[glue] event STATUS_ROOM_FAILED",
                                        "[tarvel] ran 120 frames"}));
}

}  // namespace
