// The load flags of master data, the start-up hook after the first complete load, and the
// synchronous load of every game-code table in one call (the developer reload; start-up
// loads asynchronously, MBLoadAssistor).
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "masterdata/Table.h"

namespace Plumo {

class MBLoader {
public:
    // Set by the first Init of either loader; a later Init then does nothing.
    static inline bool mIsForceDoLoaded = false;
    // Set by PostLoad (and Init): later table loads merge by id.
    static inline bool mIsForceDoReload = false;

    // A table-list "use" cell that names the game code ("c" or "x").
    static bool UsesGameCode(std::string_view use) {
        return use.find('c') != std::string_view::npos || use.find('x') != std::string_view::npos;
    }

    // Once per run: loads every game-code table in the timing scope "MBLoader.Init", then
    // sets mIsForceDoReload. An error of LoadAll propagates (the flag is then not set).
    // Every call first hands the sound tables to the audio manager (MBSoundLookup).
    static void Init();
    // Every table of the table list whose use letters hold c or x, in list order. Refused
    // with a warning while another load is inside its bracket.
    static void LoadAll();
    // The line's `file` cell when its `use` cell holds c or x, else none.
    static const std::string* GetTableFile(const Excel::Line& line, int fieldUse, int fieldFile);
    // Sets mIsForceDoReload and runs the game-start hook.
    static void PostLoad();

    // What PostLoad starts: the game defines (GameDefine::OnGameStart), which live above
    // master data and so are handed in. None: nothing runs.
    static void SetGameStartHook(std::function<void()> hook);

    // Test seam: both flags false, no hook.
    static void Reset();
};

}  // namespace Plumo
