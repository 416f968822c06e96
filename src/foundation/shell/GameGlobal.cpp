/*
 * Keeps the audio preferences behind a pointer that is null until LoadConfig runs, and the audio
 * accessors test it first. A setter writes the document, flushes it and, for music and sound,
 * notifies last, so the hook already finds the new value through the getters. The debug flags live
 * in a separate table made by the first write.
 */
#include "foundation/shell/GameGlobal.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/SaturatingInt.h"
#include "engine/SceneObject.h"
#include "foundation/JsonGamePrefs.h"

namespace {

// Bytes outside A to Z pass unchanged, so non-ASCII text is compared byte for byte.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Must fold case just as IgnoreCaseEqual does, because keys that compare equal have to hash equal:
// "Gm" and "GM" share one hash.
struct IgnoreCaseHash {
    std::size_t operator()(const std::string& s) const {
        std::size_t h = 14695981039346656037ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(FoldCase(c))) * 1099511628211ull;
        return h;
    }
};

struct IgnoreCaseEqual {
    bool operator()(const std::string& a, const std::string& b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (FoldCase(a[i]) != FoldCase(b[i])) return false;
        return true;
    }
};

// Whole percent of a 0..1 volume, truncated toward zero.
std::int32_t ToPercent(float v) {
    // 0.755 is stored as 75 and reads back as 0.75, so finer steps than one percent are lost.
    return engine::SaturatingInt32(v * 100.0f);
}

float FromPercent(std::int32_t percent) { return static_cast<float>(percent) / 100.0f; }

}  // namespace

struct GameGlobal::FlagDict {
    std::unordered_map<std::string, bool, IgnoreCaseHash, IgnoreCaseEqual> flags;
};

// Defined where FlagDict is complete, so that delete runs the map's destructor.
void GameGlobal::FlagDictDeleter::operator()(FlagDict* dict) const { delete dict; }

JsonGamePrefs& GameGlobal::LoadConfig() {
    if (!mJsonCfg) {
        // The pointer does not own the document. After Reset has cleared it, the next call reads
        // the file again.
        mJsonCfg = &JsonGamePrefs::GetInstance();
        mJsonCfg->Read();
    }
    return *mJsonCfg;
}

// From the second scene on the pointer is set, and nothing is read.
void GameGlobal::OnBeginScene() { LoadConfig(); }

void GameGlobal::NotifyAudio(bool music) {
    if (mAudioVolumeHook) mAudioVolumeHook(music);
}

void GameGlobal::SetAudioVolumeHook(AudioVolumeHook hook) { mAudioVolumeHook = std::move(hook); }

void GameGlobal::SetMusicEnable(bool enable) {
    if (!mJsonCfg) return;
    mJsonCfg->mEnableMusic = enable;
    mJsonCfg->Flush();
    NotifyAudio(true);
}

bool GameGlobal::GetMusicEnable() { return mJsonCfg ? mJsonCfg->mEnableMusic : true; }

void GameGlobal::SetSoundEnable(bool enable) {
    if (!mJsonCfg) return;
    mJsonCfg->mEnableSound = enable;
    mJsonCfg->Flush();
    NotifyAudio(false);
}

bool GameGlobal::GetSoundEnable() { return mJsonCfg ? mJsonCfg->mEnableSound : true; }

void GameGlobal::SetVoiceEnable(bool enable) {
    if (!mJsonCfg) return;
    mJsonCfg->mEnableVoice = enable;
    // No notification follows: the hook's argument tells just music from sound.
    mJsonCfg->Flush();
}

bool GameGlobal::GetVoiceEnable() { return mJsonCfg ? mJsonCfg->mEnableVoice : true; }

void GameGlobal::SetMusicVolume(float v) {
    if (!mJsonCfg) return;
    mJsonCfg->mMusicVolume = ToPercent(v);
    mJsonCfg->Flush();
    NotifyAudio(true);
}

float GameGlobal::GetMusicVolume() { return mJsonCfg ? FromPercent(mJsonCfg->mMusicVolume) : 1.0f; }

void GameGlobal::SetSoundVolume(float v) {
    if (!mJsonCfg) return;
    mJsonCfg->mSoundVolume = ToPercent(v);
    mJsonCfg->Flush();
    NotifyAudio(false);
}

float GameGlobal::GetSoundVolume() { return mJsonCfg ? FromPercent(mJsonCfg->mSoundVolume) : 1.0f; }

void GameGlobal::SetVoiceVolume(float v) {
    if (!mJsonCfg) return;
    mJsonCfg->mVoiceVolume = ToPercent(v);
    mJsonCfg->Flush();
}

float GameGlobal::GetVoiceVolume() { return mJsonCfg ? FromPercent(mJsonCfg->mVoiceVolume) : 1.0f; }

void GameGlobal::SetGmGlobalFlag(std::string_view k, bool b) {
    if (!mGmFlagDict) {
        mGmFlagDict.reset(new FlagDict);
        mGmFlagDict->flags.reserve(10);
    }
    // An existing entry keeps its value and its first spelling here, hence the assignment below:
    // "Foo" followed by "FOO" updates one entry.
    auto [it, added] = mGmFlagDict->flags.try_emplace(std::string(k), b);
    if (!added) it->second = b;
}

bool GameGlobal::IsGmGlobalFlag(std::string_view k) {
    if (!mGmFlagDict) return false;
    // Uses find, so that asking for an unknown flag adds no entry.
    auto it = mGmFlagDict->flags.find(std::string(k));
    return it != mGmFlagDict->flags.end() && it->second;
}

std::string GameGlobal::GetSceneObjectPath(const engine::SceneObject* object) {
    std::vector<const engine::SceneObject*> chain;
    // Collected from the object upwards and read in reverse below, which puts the top-level name
    // first.
    for (const engine::SceneObject* o = object; o; o = o->parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path.append("/").append((*it)->name());
    return path;
}

void GameGlobal::Reset() {
    platform = "Android";
    Gui2Culling = 11;
    // Computed from the layer set just above, so the order matters: 1 << 11 is 2048.
    nUiCamera2Culling = 1 << Gui2Culling;
    IsEEA = 0;
    FPS = 60;
    NoADS = 0;
    TestADS = 0;
    OptIP = std::string(DefaultOptIP);
    SwitchMusic = 1;
    IsAppExit = false;
    IsAppStarted = false;
    IsEnableAtlasAutoUnload = true;
    BGMHandle = 0;
    gDefaultMusicMax = 1.0f;
    mGmFlagDict.reset();
    mJsonCfg = nullptr;
    mAudioVolumeHook = nullptr;
}
