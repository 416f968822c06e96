// The resident word-art templates and fonts: loaded once by the load sequence's managers
// (SceneObjectPool_LoadData) and kept for the whole run. Scripts reach them by the names
// "WORDART-1002", "WORDART-2002", "WORDART-TTF-JP", "WORDART-TTF-US" and "WORDART-TTF-ZH".
//
// Main thread only.
#pragma once

#include "engine/Asset.h"
#include "engine/Font.h"
#include "engine/Template.h"

class GameResident {
public:
    GameResident() = delete;

    static constexpr const char* gURI_WORDART_1002 = "font-stable/WORDART-1002";
    static constexpr const char* gURI_WORDART_2002 = "font-stable/WORDART-2002";
    static constexpr const char* gURI_WORDART_TTF_JP = "font-stable/Jojisin-Bold";
    static constexpr const char* gURI_WORDART_TTF_ZH = "font-stable/FZY4JW";
    static constexpr const char* gURI_WORDART_TTF_US = "font-stable/ROCKOULTRAFLF";

    // Held strongly: an unload of unreferenced assets leaves them.
    static inline engine::StrongRef<engine::Template> WORDART_1002;
    static inline engine::StrongRef<engine::Template> WORDART_2002;
    static inline engine::StrongRef<engine::Font> WORDART_TTF_JP;
    static inline engine::StrongRef<engine::Font> WORDART_TTF_US;
    static inline engine::StrongRef<engine::Font> WORDART_TTF_ZH;

    // Loads the two templates and the three fonts synchronously through the asset
    // manager, in the order 1002, 2002, JP, US, ZH. A missing asset leaves its field
    // none. Always true.
    static bool LoadToGame();
    // Lets every resident asset go (tests; the program's end).
    static void Reset();
};
