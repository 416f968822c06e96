// The layout adaptation to the screen, the screen's pixels per inch, type names, and the
// installation of the bus and the sweep into the application shell.
#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "foundation/shell/GameAppHooks.h"
#include "foundation/shell/UiEvents.h"
#include "app/iap.h"
#include "assets/SceneLoad.h"
#include "board/BubblesFooter.h"
#include "engine/Screen.h"
#include "engine/UiRoot.h"
#include "foundation/log/FWDebugUtil.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/tools/CameraFade.h"
#include "ui/tools/FPMath.h"

namespace {

// The board on tablet-like screens: fewer rows, drawn smaller.
constexpr std::int32_t kPadRows = 6;
constexpr float kPadZoom = 0.866f;
constexpr std::int32_t kRows = 8;
constexpr float kZoom = 1.0f;
// The active height the board's sprites are drawn for.
constexpr float kSpriteHeight = 1280.0f;

// The bridge's answer to a banner size query; 0 without a bridge.
std::int32_t BannerSize(const char* command) {
    iap* bridge = iap::instance.Get();
    return bridge ? bridge->do_cmd(command, "") : 0;
}

// Pixels of the long side beyond the reference ratio over the short side, else 0. The
// pixel count is converted saturating (not a number as 0), never as it is.
std::int32_t CutOff(float longSide, float shortSide) {
    if (longSide / shortSide <= M5UI2DParent::REFERENCE_RATIO) return 0;
    return FPMath::ToInt32(std::ceil(longSide - std::floor(shortSide * M5UI2DParent::REFERENCE_RATIO)));
}

}  // namespace

void M5UI2DParent::AdaptWimbPortrait(engine::UiRoot& root) {
    const std::int32_t bannerHeight = BannerSize("getADHeight");
    const std::int32_t bannerWidth = BannerSize("getADWidth");
    FWDebugUtil::Log("adaptive banner size: {0}, {1}", bannerHeight, bannerWidth);

    const float h = static_cast<float>(engine::Screen::height());
    const float w = static_cast<float>(engine::Screen::width());
    PORTRAIT_CUTOFF = CutOff(h, w);
    if (h / w < REFERENCE_PAD) {
        BubblesFooter::rows = kPadRows;
        BubblesFooter::zoomTree = kPadZoom;
    } else {
        BubblesFooter::rows = kRows;
        BubblesFooter::zoomTree = kZoom;
    }
    const float activeHeight = static_cast<float>(root.activeHeight());
    BubblesFooter::PixSpriteScale = kSpriteHeight / activeHeight;
    BubblesFooter::PixWideRatio = w / h;
    BubblesFooter::Pix2ScrHeight = activeHeight * 0.5f;
}

void M5UI2DParent::AdaptWimbLandscape(engine::UiRoot&) {
    const float h = static_cast<float>(engine::Screen::height());
    const float w = static_cast<float>(engine::Screen::width());
    LANDSCAPE_CUTOFF = CutOff(w, h);
}

std::int32_t M5UI2DParent::GetPPI() {
    const double dpi = engine::Screen::dpi();
    if (!(dpi > 0.0)) return 0;
    const double w = engine::Screen::width();
    const double h = engine::Screen::height();
    const double pixels = std::hypot(w, h);
    const double inches = std::hypot(w / dpi, h / dpi);
    if (!(inches > 0.0)) return 0;
    return FPMath::ToInt32(static_cast<float>(std::floor(pixels / inches)));
}

std::string M5UI2DParent::SimpleTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // The name after the last scope outside template arguments.
    std::size_t start = 0;
    int nesting = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(')
            ++nesting;
        else if (c == '>' || c == ')')
            --nesting;
        else if (nesting == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':')
            start = i + 2;
    }
    return full.substr(start);
}

void M5UI2DParent::Install() {
    UiEvents::SetSink([](std::string_view name, UiEvents::Args args) { CallOnEvent(name, args); });
    GameAppHooks::Set(GameAppStep::UiSweep, [] {
        gc();
        return true;
    });
    SceneLoad::SetFadeHook(&CameraFade::StartAlphaFade);
}
