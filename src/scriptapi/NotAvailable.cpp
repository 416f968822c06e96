/*
 * Builds the message once, and the returned function owns its own copy of it.
 */
#include "scriptapi/NotAvailable.h"

#include <stdexcept>

namespace ScriptApi {

LuaRgsHelper::BoundFunction NotAvailable(std::string name) {
    std::string message = std::move(name) + " : not available yet";
    return [message](lua_State*) -> int { throw std::runtime_error(message); };
}

}  // namespace ScriptApi
