/*
 * Passes start-up and command calls to the current activity by method name and takes its callback
 * texts back through Update. do_init has to run first, since the other calls work on the activity
 * pointer it stores.
 */
#include "app/iap_apple.h"

#include <stdexcept>

#include "foundation/log/FWDebugUtil.h"
#include "platform/Activity.h"

std::int32_t iap_apple::do_init(const std::string& objectName, const std::string& methodName) {
    jo = &platform::Activity::Current();
    jo->Call("init_google", {objectName, methodName});
    return 0;
}

std::int32_t iap_apple::do_setcallback(const std::string&, const std::string&) { return 0; }

std::int32_t iap_apple::do_cmd(const std::string& command, const std::string& parameter) {
    try {
        // Thrown inside the try, so a missing activity is logged and answered with 0 like a failed
        // call.
        if (!jo) throw std::logic_error("no activity before do_init");
        return jo->CallInt("cmd_google", {command, parameter});
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[iap_apple] do_cmd " + command);
        return 0;
    }
}

std::size_t iap_apple::DeliverCallbacks() {
    if (!jo) return 0;
    return jo->DeliverCallbacks(name(), kCallbackMethod, [this](const std::string& text) { CallbackFromPlugin(text); });
}

void iap_apple::Update() { DeliverCallbacks(); }
