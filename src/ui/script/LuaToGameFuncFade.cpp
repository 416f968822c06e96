// The Tarvel module's screen fade: CameraFade_StartAlphaFade. It lives with the UI, whose
// camera fade it drives.
#include <memory>
#include <utility>

#include "script/ConvertionDelegate.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToGameFunc.h"
#include "ui/tools/CameraFade.h"

namespace {

// The fade's length for scripts, in seconds.
constexpr float kScriptFadeSeconds = 0.2f;

}  // namespace

int LuaToGameFunc::CameraFade_StartAlphaFade(lua_State* L) {
    float alpha0 = LuaRgsHelper::Get<float>(1);
    float endAlpha = LuaRgsHelper::Get<float>(2);
    float delay = LuaRgsHelper::Get<float>(3);
    CameraFade::Callback finish;
    if (lua_gettop(L) >= 4 && lua_isfunction(L, 4)) {
        std::shared_ptr<ConvertionDelegateV<>> delegate =
            LuaRgsHelper::MakeDelegateV<>(vorn::LuaFunction::FromStack(L, 4));
        finish = [delegate] { delegate->Invoke(); };
    }
    CameraFade::StartAlphaFade(alpha0, endAlpha, kScriptFadeSeconds, delay, std::move(finish));
    return 0;
}
