// The script log lines of the Tarvel module: Log (the plain level, LOG_TYPE::None),
// LogNote, LogWarning and LogError send "[LUA]" and the format filled with the values to the
// logging facade; LogPerf times one call of a script function.
//
// A line with only a format is never formatted, so its braces stay as written. With values,
// a format whose braces do not fit them raises a script error. Values: nil is "(nil)", a
// boolean True or False, a number in the default number formatting (3, 0.5), a text
// itself, a program object its own text, anything else the global tostring of it.
//
// Every line is assembled in the one shared builder sb. Main thread only.
#pragma once

#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "platform/ScriptLua.h"

class LuaToLogger {
public:
    LuaToLogger() = delete;

    static constexpr std::size_t kBuilderCapacity = 4000;
    // The shared line builder, cleared before each line.
    static inline std::string sb = [] {
        std::string builder;
        builder.reserve(kBuilderCapacity);
        return builder;
    }();

    static int Log(lua_State* L);
    static int LogNote(lua_State* L);
    static int LogWarning(lua_State* L);
    static int LogError(lua_State* L);
    static int LogPerf(lua_State* L);

    // Builds the line of the call's arguments and writes it at `level`.
    static void LogCommon(lua_State* L, LOG_TYPE level);
    // The format value of the argument at `index`.
    static FormatArg ArgToObject(lua_State* L, int index);
};
