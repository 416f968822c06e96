// The bridge's Android form: talks to the current activity (platform::Activity).
//
// do_init takes the activity into `jo` and calls its init_google (object name, method
// name); do_cmd calls its cmd_google (command, parameter) and answers its result (0, logged,
// before do_init has taken the activity or when the call fails); do_setcallback does
// nothing. Once a frame the component takes the activity's waiting callback texts and hands
// them, in order, to CallbackFromPlugin.
//
// Main thread only.
#pragma once

#include "app/iap.h"

namespace platform {
class Activity;
}

class iap_apple : public iap {
public:
    iap_apple() = default;

    std::int32_t do_init(const std::string& objectName, const std::string& methodName) override;
    std::int32_t do_setcallback(const std::string& objectName, const std::string& methodName) override;
    std::int32_t do_cmd(const std::string& command, const std::string& parameter) override;

    // Hands the activity's waiting callback texts to CallbackFromPlugin; the number handed.
    // The frame loop calls it once a frame (Update).
    std::size_t DeliverCallbacks();

protected:
    void Update() override;

private:
    // The activity, taken by do_init and kept for do_cmd; the activity outlives every
    // component.
    platform::Activity* jo = nullptr;
};
