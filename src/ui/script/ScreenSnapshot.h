// Qvix.ScreenSnapshot(object, path, withAlpha, isolate, camera): renders the screen region
// that the object's widgets cover through the UI camera into an image file, and answers its
// width and height in pixels (or nothing).
//
// The object is a scene object or a component (its scene object); the camera argument, when
// given and not nil, a UI camera or an object holding one (anything else gives nothing);
// without it the UI camera of the root
// (M5UI2DParent::WimbCamera). With isolate, only the panel tree of the object's panel (its
// own, else its widget's) is drawn: the camera gets the isolated-UI mask and that tree the
// isolated-UI layer while the camera renders; afterwards the mask and each object's own
// layer come back, on every path.
//
// The region: the object's absolute widget bounds mapped to screen pixels, both corners
// clamped into the camera's pixel rectangle; width = trunc(max x - min x + 0.5), height
// likewise, origin (trunc(min x + 0.5), trunc(min y + 0.5)). A region below one pixel
// either way, a missing object or camera, or an isolate without a panel gives nothing, is
// logged, and writes no file. The temporary render target and the image go on every path.
//
// The path: a relative path resolves below the persistent data path; an absolute one is
// accepted only inside it (checked lexically). Any other path raises "fail save file
// <path> : <reason>" and writes nothing. A path ending in "jpg" (any case) gives a JPEG of
// quality 100 without alpha; any other gives a PNG, RGBA with alpha, else RGB. The file is
// written atomically (directories made inside the data path only); a write failure raises
// the same error.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ScriptLua.h"

class ScreenSnapshot {
public:
    ScreenSnapshot() = delete;

    // The native function.
    static int Take(lua_State* L);

    // The file a script path names below `root`; nullopt with the reason in `why` when it
    // is empty, climbs out, or is absolute and outside.
    static std::optional<std::filesystem::path> ResolvePath(const std::filesystem::path& root, std::string_view path,
                                                            std::string& why);
    // True for a path whose last three characters are "jpg" in any case.
    static bool IsJpegPath(std::string_view path);
};
