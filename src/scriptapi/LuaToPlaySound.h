// The sound functions of the Tarvel module: sounds and music through the audio manager
// (AudioSourceMgr) and the audio preferences of GameGlobal.
//
// A number names a row of the sound table, a text an asset below "Sounds/". Sounds play
// without looping, with both distances -1, no battle flag and no fade-in. Music plays only
// while GameGlobal::SwitchMusic is above 0; a number then plays the asset of its sound row.
// Handles are the audio manager's; 0 means nothing played (also without a manager).
// Volumes are stored in whole percent.
//
// Main thread only; no state of its own.
#pragma once

#include "platform/ScriptLua.h"

class LuaToPlaySound {
public:
    LuaToPlaySound() = delete;

    static int Game_PlaySound(lua_State* L);
    static int Game_StopSound(lua_State* L);
    static int Game_PlayMusic(lua_State* L);
    static int Game_StopMusic(lua_State* L);
    static int Game_SetMuteMusic(lua_State* L);
    static int Game_IsSoundPlaying(lua_State* L);
    static int Game_SetSoundEnable(lua_State* L);
    static int Game_SetMusicEnable(lua_State* L);
    static int Game_GetSoundEnable(lua_State* L);
    static int Game_GetMusicEnable(lua_State* L);
    static int Game_GetMusicVolume(lua_State* L);
    static int Game_GetSoundVolume(lua_State* L);
    static int Game_SetMusicVolume(lua_State* L);
    static int Game_SetSoundVolume(lua_State* L);
};
