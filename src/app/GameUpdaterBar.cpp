// The updater's bar and its routines: the retry wait, the run to the bar's half, the switch
// to the game, and the bar during the first scene switch.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/GameAppLoad.h"
#include "foundation/shell/GameGlobal.h"
#include "app/GameUpdater.h"
#include "assets/RoutineToolX.h"
#include "assets/RoutineTool.h"
#include "assets/SceneLoad.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

// The smallest whole number not below remaining x 10. The bar holds floats, so a count
// within a hair of a whole number is that number (0.5 - 0.2 is 3 steps, not 4).
int StepCount(double remaining) { return static_cast<int>(std::ceil(remaining * 10.0 - 1e-4)); }

}  // namespace

// Without a bar the value is 0, so Waiting2Game still goes through its five waits before the
// switch.
float GameUpdater::BarValue() const {
    const engine::UiProgressBar* bar = m_ProgressBar.Get();
    return bar ? bar->value() : 0.0f;
}

void GameUpdater::SetBar(float value) {
    engine::UiProgressBar* bar = m_ProgressBar.Get();
    if (!bar) return;
    const float before = bar->value();
    bar->SetValue(value);
    // Compares what the bar holds after the call, not the value asked for, so the label is touched
    // only by a real change.
    if (bar->value() != before) OnProgressChange();
}

void GameUpdater::OnProgressChange() {
    const long percent = std::lround(static_cast<double>(BarValue()) * 100.0);
    const std::string text = std::to_string(percent) + "%";
    if (engine::UiLabel* label = m_ProgressText.Get()) label->SetText(text);
    FWDebugUtil::LogNote("[GameUpdater] progress {0}", text);
}

// A percent of 1 puts the bar at 0.5; the upper half is left to the scene switch.
void GameUpdater::SetProgress(double percent) { SetBar(static_cast<float>(percent * 0.5)); }

void GameUpdater::SetProgress(double percent, std::string_view prompt) {
    // A negative percent or NaN fails this test and leaves the bar alone, while the prompt is
    // still shown.
    if (percent >= 0) SetProgress(percent);
    if (engine::UiLabel* label = m_PromptTitle.Get()) label->SetText(std::string(prompt));
}

engine::Routine GameUpdater::Waiting2Retry() {
    co_await RoutineTool::waitForSeconds_0_5;
    SendVoidOpRetryUpdate();
}

engine::Routine GameUpdater::Waiting2Game() {
    const float v = BarValue();
    // From v = 0.25 this gives 3 steps: 0.35, 0.45 and 0.55, which the SetBar after the loop
    // brings back to 0.5. A bar already at the half or beyond takes no step.
    int s = StepCount(0.5 - v);
    for (int n = 1; s > 0; ++n, --s) {
        co_await RoutineTool::waitForSeconds_0_05;
        // Counted from the starting value each time, so rounding errors do not add up.
        SetBar(v + static_cast<float>(n) * 0.1f);
    }
    SetBar(0.5f);
    co_await engine::WaitForNextFrame{};
    SendVoidOpSwitch2Game();
}

void GameUpdater::SendVoidOpSwitch2Game() {
    OnDestroyLua();
    FWDebugUtil::LogNote("[GameUpdater] update done: the script state is disposed");
    if (GameGlobal::IsAppStarted) {
        engine::Object::Destroy(&sceneObject());
        return;
    }
    SetBar(0.5f);
    // Started before the load because its first loop waits to see a scene switch begin.
    RoutineToolX::X_RestartBoostRoutine(this, kRoutineGlue, Waiting2Glue());
    GameAppLoad::StartLoad();
}

engine::Routine GameUpdater::Waiting2Glue() {
    while (!SceneLoad::IsLoading()) co_await engine::WaitForNextFrame{};
    for (;;) {
        if (!SceneLoad::IsLoading()) {
            co_await RoutineTool::waitForSeconds_0_15;
            FWDebugUtil::LogNote("[GameUpdater] the scene switch ended: the update screen closes");
            engine::Object::Destroy(&sceneObject());
            co_return;
        }
        const float v = BarValue();
        const double p = static_cast<double>(SceneLoad::progress()) * 0.5;
        // With v = 0.5 and a progress of 0.4, p is 0.2 and r is 0.3: three steps, up to 0.8. The
        // clamp turns a sum of v and p above 1 into no steps.
        const double r = std::clamp(1.0 - v - p, 0.0, 1.0);
        int s = StepCount(r);
        // The scene switch is not looked at during these steps; its end is noticed only after them
        // and the frame that follows.
        for (int n = 1; s > 0; ++n, --s) {
            co_await RoutineTool::waitForSeconds_0_05;
            SetBar(v + static_cast<float>(n) * 0.1f);
        }
        // When there are no steps this is the only wait in the round; without it the loop would
        // never give the main thread back.
        co_await engine::WaitForNextFrame{};
    }
}
