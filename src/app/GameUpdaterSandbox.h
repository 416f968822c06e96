// The script state of the update script, which is downloaded code: the standard libraries
// without what reaches the system, and the JSON codec.
//
// - Removed: os.execute, os.exit, os.getenv, os.setlocale, os.tmpname, io.popen,
//   io.tmpfile, package.loadlib, the file and C searchers of package.loaders, and every
//   member of debug except traceback.
// - require gives only "cjson" and "cjson.safe" (both opened here); any other name is a
//   Lua error.
// - load, loadstring, loadfile and dofile take source text only: a chunk that starts with
//   "\27" is a Lua error. loadfile and dofile need a file name (no standard input).
// - Files (io.open, io.lines, io.input, io.output, loadfile, dofile, os.remove, os.rename)
//   are named by relative paths whose first segment is "update" (the update directory) or
//   "vers" (the version directory): "update/patch/list.txt". An absolute path, a ".."
//   segment, a NUL, or any other first segment is a Lua error.
//
// Main thread only; the roots are those of the last Open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ScriptLua.h"

class GameUpdaterSandbox {
public:
    GameUpdaterSandbox() = delete;

    struct Roots {
        std::string updateDir;  // with a trailing "/"
        std::string versDir;    // with a trailing "/"
    };

    // A new state with the libraries above. Throws std::runtime_error when a library
    // cannot be opened (the state is closed then).
    static lua_State* Open(Roots roots);

    // The file a script path names; none, with the reason, when it is refused.
    static std::optional<std::string> Resolve(std::string_view path, std::string& why);
};
