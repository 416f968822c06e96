/*
 * Translates script calls into calls on the audio manager and on the audio preferences of
 * GameGlobal. The play functions return a handle, which the script passes back to stop, mute or
 * query the sound. The manager is fetched anew in each call that needs it; without one, playing
 * gives 0, the query gives false and the others do nothing. The enable and volume functions go to
 * GameGlobal alone.
 */
#include "scriptapi/LuaToPlaySound.h"

#include <cstdint>
#include <string>

#include "assets/AudioSourceMgr.h"
#include "foundation/shell/GameGlobal.h"
#include "script/LuaRgsHelper.h"

namespace {

// The result can be null, so each caller tests it before use.
AudioSourceMgr* Manager() { return AudioSourceMgr::mInstance.Get(); }

int PushHandle(lua_State* L, std::uint32_t handle) {
    lua_pushnumber(L, static_cast<lua_Number>(handle));
    return 1;
}

std::uint32_t HandleArg() { return LuaRgsHelper::Get<std::uint32_t>(1); }

// Callers check for a string first, because lua_tolstring gives null for a value that is neither
// text nor number. Passing the length keeps zero bytes inside the text.
std::string TextOf(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

}  // namespace

int LuaToPlaySound::Game_PlaySound(lua_State* L) {
    AudioSourceMgr* manager = Manager();
    std::uint32_t handle = 0;
    // lua_type does not convert, so the text "12" is taken as an asset name and only the number 12
    // as a table row. Other types leave the handle at 0.
    if (manager && lua_type(L, 1) == LUA_TNUMBER)
        handle = manager->PlaySound(LuaRgsHelper::ToInt32(lua_tonumber(L, 1)), false, -1.0f, -1.0f, 0.0f);
    else if (manager && lua_type(L, 1) == LUA_TSTRING)
        handle = manager->PlaySound(TextOf(L, 1), false, -1.0f, -1.0f, 0.0f, false);
    return PushHandle(L, handle);
}

int LuaToPlaySound::Game_StopSound(lua_State* /*L*/) {
    std::uint32_t handle = HandleArg();
    if (AudioSourceMgr* manager = Manager()) manager->StopSound(handle, 0.0f);
    return 0;
}

int LuaToPlaySound::Game_PlayMusic(lua_State* L) {
    // The switch is tested before any argument is read, so with music off every call simply gives
    // 0.
    if (GameGlobal::SwitchMusic <= 0) return PushHandle(L, 0);
    const bool loop = LuaRgsHelper::Get<bool>(2);
    AudioSourceMgr* manager = Manager();
    if (!manager) return PushHandle(L, 0);
    if (lua_type(L, 1) == LUA_TNUMBER) {
        const auto& soundPath = AudioSourceMgr::soundTables().soundPath;
        // Both the lookup function and the path it returns may be missing; either case gives
        // handle 0.
        const std::string* path = soundPath ? soundPath(LuaRgsHelper::ToInt32(lua_tonumber(L, 1))) : nullptr;
        return PushHandle(L, path ? manager->PlayMusic(*path, loop) : 0);
    }
    if (lua_type(L, 1) == LUA_TSTRING) return PushHandle(L, manager->PlayMusic(TextOf(L, 1), loop));
    return PushHandle(L, 0);
}

int LuaToPlaySound::Game_StopMusic(lua_State* /*L*/) {
    std::uint32_t handle = HandleArg();
    if (AudioSourceMgr* manager = Manager()) manager->StopMusic(handle);
    return 0;
}

int LuaToPlaySound::Game_SetMuteMusic(lua_State* L) {
    std::uint32_t handle = HandleArg();
    // A missing or nil argument means mute. Only an explicit false unmutes, as the number 0 counts
    // as true in Lua.
    const bool mute = lua_isnoneornil(L, 2) ? true : lua_toboolean(L, 2) != 0;
    if (AudioSourceMgr* manager = Manager())
        if (engine::AudioSource* source = manager->GetMusic(handle)) source->SetMute(mute);
    return 0;
}

int LuaToPlaySound::Game_IsSoundPlaying(lua_State* L) {
    std::uint32_t handle = HandleArg();
    // Stays false when there is no manager or the handle has no source.
    bool playing = false;
    if (AudioSourceMgr* manager = Manager())
        if (engine::AudioSource* source = manager->GetSound(handle)) playing = source->isPlaying();
    lua_pushboolean(L, playing);
    return 1;
}

int LuaToPlaySound::Game_SetSoundEnable(lua_State* /*L*/) {
    GameGlobal::SetSoundEnable(LuaRgsHelper::Get<bool>(1));
    return 0;
}

int LuaToPlaySound::Game_SetMusicEnable(lua_State* /*L*/) {
    GameGlobal::SetMusicEnable(LuaRgsHelper::Get<bool>(1));
    return 0;
}

int LuaToPlaySound::Game_GetSoundEnable(lua_State* L) {
    lua_pushboolean(L, GameGlobal::GetSoundEnable());
    return 1;
}

int LuaToPlaySound::Game_GetMusicEnable(lua_State* L) {
    lua_pushboolean(L, GameGlobal::GetMusicEnable());
    return 1;
}

int LuaToPlaySound::Game_GetMusicVolume(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(GameGlobal::GetMusicVolume()));
    return 1;
}

int LuaToPlaySound::Game_GetSoundVolume(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(GameGlobal::GetSoundVolume()));
    return 1;
}

int LuaToPlaySound::Game_SetMusicVolume(lua_State* /*L*/) {
    // Volumes are kept in whole percent, so Game_GetMusicVolume can return a slightly different
    // number from the one set here.
    GameGlobal::SetMusicVolume(LuaRgsHelper::Get<float>(1));
    return 0;
}

int LuaToPlaySound::Game_SetSoundVolume(lua_State* /*L*/) {
    GameGlobal::SetSoundVolume(LuaRgsHelper::Get<float>(1));
    return 0;
}
