// The sound functions over a live audio manager: the music switch, rows that do not exist,
// muting by handle, and the stored volumes.
#include <string>

#include "assets/audio/AudioFixture.h"
#include "platform/ScriptLua.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToPlaySound.h"

namespace {

// Calls the sound functions directly as C functions on a bare Lua state, beside the audio manager
// of AudioFixture. SetUp hands that state to LuaToAddonMgr, and a test that needs sound calls
// StartAudio itself before its first call. Results come back through Call as plain numbers, so
// handles, volumes and truth values are compared the same way.
class PlaySoundTest : public assettest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        mState = luaL_newstate();
        LuaToAddonMgr::m_L = mState;
        // A test below sets this global to 0, so it is put back to 1 before each test.
        GameGlobal::SwitchMusic = 1;
    }
    void TearDown() override {
        // Cleared before lua_close, so the global never points at a closed state.
        LuaToAddonMgr::m_L = nullptr;
        lua_close(mState);
        AudioFixture::TearDown();
    }
    // Calls fn with the arguments pushed by `push`; the first result as a number (or
    // truth), the stack emptied.
    double Call(lua_CFunction fn, const std::function<void(lua_State*)>& push = {}) {
        lua_settop(mState, 0);
        if (push) push(mState);
        // fn runs outside lua_pcall, so a Lua error raised in it would not be caught here.
        int results = fn(mState);
        // Booleans are tested first because lua_tonumber gives 0 for true as well. A result of 0
        // can therefore mean no result, nil, false or zero.
        double value = results > 0 ? (lua_isboolean(mState, -1) ? lua_toboolean(mState, -1) : lua_tonumber(mState, -1))
                                   : 0;
        lua_settop(mState, 0);
        return value;
    }
    lua_State* mState = nullptr;
};

TEST_F(PlaySoundTest, SoundsAndMusicByRowAndByName) {
    StartAudio();
    const double sound = Call(&LuaToPlaySound::Game_PlaySound, [](lua_State* L) { lua_pushnumber(L, 601); });
    EXPECT_NE(sound, 0);
    EXPECT_EQ(Call(&LuaToPlaySound::Game_PlaySound, [](lua_State* L) { lua_pushboolean(L, 1); }), 0);
    EXPECT_EQ(Call(&LuaToPlaySound::Game_PlayMusic, [](lua_State* L) { lua_pushnumber(L, 999); lua_pushboolean(L, 1); }),
              0);
    const double music =
        Call(&LuaToPlaySound::Game_PlayMusic, [](lua_State* L) { lua_pushstring(L, "theme"); lua_pushboolean(L, 1); });
    ASSERT_NE(music, 0);
    ASSERT_TRUE(UntilStarted(static_cast<std::uint32_t>(music), true));
    engine::AudioSource* source = mgr().GetMusic(static_cast<std::uint32_t>(music));
    EXPECT_TRUE(source->loop());
    EXPECT_FALSE(source->mute());
    // Without a second argument the call mutes; an explicit false unmutes.
    Call(&LuaToPlaySound::Game_SetMuteMusic, [&](lua_State* L) { lua_pushnumber(L, music); });
    EXPECT_TRUE(source->mute());
    Call(&LuaToPlaySound::Game_SetMuteMusic, [&](lua_State* L) { lua_pushnumber(L, music); lua_pushboolean(L, 0); });
    EXPECT_FALSE(source->mute());
    // A handle that names nothing: nothing happens.
    Call(&LuaToPlaySound::Game_SetMuteMusic, [](lua_State* L) { lua_pushnumber(L, 12345); });
    EXPECT_EQ(Call(&LuaToPlaySound::Game_IsSoundPlaying, [](lua_State* L) { lua_pushnumber(L, 12345); }), 0);

    // The music switch at 0 or below: nothing plays, whatever the argument.
    GameGlobal::SwitchMusic = 0;
    EXPECT_EQ(Call(&LuaToPlaySound::Game_PlayMusic, [](lua_State* L) { lua_pushstring(L, "theme"); }), 0);
    EXPECT_EQ(Call(&LuaToPlaySound::Game_PlayMusic, [](lua_State* L) { lua_pushnumber(L, 601); }), 0);
}

TEST_F(PlaySoundTest, VolumesAreWholePercent) {
    StartAudio();
    // 0.456 is cut to 45 percent, not rounded to 46. The expected value is the float 0.45f widened
    // to double, which differs from the double 0.45.
    Call(&LuaToPlaySound::Game_SetSoundVolume, [](lua_State* L) { lua_pushnumber(L, 0.456); });
    EXPECT_EQ(Call(&LuaToPlaySound::Game_GetSoundVolume), static_cast<double>(0.45f));
    Call(&LuaToPlaySound::Game_SetMusicVolume, [](lua_State* L) { lua_pushnumber(L, 0.2); });
    EXPECT_EQ(Call(&LuaToPlaySound::Game_GetMusicVolume), static_cast<double>(0.2f));
    Call(&LuaToPlaySound::Game_SetSoundEnable, [](lua_State* L) { lua_pushboolean(L, 0); });
    EXPECT_EQ(Call(&LuaToPlaySound::Game_GetSoundEnable), 0);
    // Switching sound off leaves the music flag on.
    EXPECT_EQ(Call(&LuaToPlaySound::Game_GetMusicEnable), 1);
}

TEST_F(PlaySoundTest, WithoutAManagerNothingPlays) {
    // StartAudio is not called in this test.
    EXPECT_EQ(Call(&LuaToPlaySound::Game_PlaySound, [](lua_State* L) { lua_pushnumber(L, 601); }), 0);
    EXPECT_EQ(Call(&LuaToPlaySound::Game_PlayMusic, [](lua_State* L) { lua_pushstring(L, "theme"); }), 0);
    // There is no result to check: the call only has to return.
    Call(&LuaToPlaySound::Game_StopSound, [](lua_State* L) { lua_pushnumber(L, 1); });
}

}  // namespace
