// The audio manager over the asset pools at 10 frames a second: ".wav" sounds of known
// length as built-in resources under "Sounds/", a sound table of our own, the audio
// preferences in a scratch directory (loaded, so that switches and volumes can change),
// and handles counted from 1 in every test.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../AssetPoolFixture.h"
#include "foundation/shell/GameGlobal.h"
#include "assets/AudioSourceMgr.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioSource.h"
#include "foundation/JsonGamePrefs.h"
#include "foundation/UJsonBaseC.h"

namespace assettest {

class AudioFixture : public AssetPoolFixture {
protected:
    using Mgr = AudioSourceMgr;

    void SetUp() override {
        AssetPoolFixture::SetUp();
        UJsonBaseC::SetConfigDir((mPrefsDir.path() / "cfg").string());
        GameGlobal::Reset();
        JsonGamePrefs::ResetInstance();
        engine::AudioRecorder::Clear();
        Mgr::mAudioIdMake = 0;
        Resource("Sounds/pop.wav", Wav(0.3));
        Resource("Sounds/long.wav", Wav(1.0));
        Resource("Sounds/theme.wav", Wav(2.0));
        mPaths = {{601, "pop"}, {602, "long"}};
        mRandom.clear();
        Mgr::SetSoundTables({
            [this](std::int32_t id) -> const std::string* {
                const auto it = mPaths.find(id);
                return it == mPaths.end() ? nullptr : &it->second;
            },
            [this](std::int32_t id) -> std::optional<std::span<const std::int32_t>> {
                const auto it = mRandom.find(id);
                if (it == mRandom.end()) return std::nullopt;
                return std::span<const std::int32_t>(it->second);
            },
        });
    }
    void TearDown() override {
        AssetPoolFixture::TearDown();
        Mgr::SetSoundTables({});
        Mgr::SetLifeHook({});
        GameGlobal::Reset();
        JsonGamePrefs::ResetInstance();
        engine::AudioRecorder::Clear();
    }

    // The pools, then the audio manager; the audio preferences loaded.
    void StartAudio() {
        StartPools();
        GameGlobal::OnBeginScene();
        Mgr::Init();
    }
    Mgr& mgr() { return *Mgr::mInstance; }

    // Runs frames until the sound has started (its clip set and playing); false when it
    // never did.
    bool UntilStarted(std::uint32_t handle, bool music = false) {
        return FramesUntil([&] {
            engine::AudioSource* source = music ? mgr().GetMusic(handle) : mgr().GetSound(handle);
            return source && source->isPlaying();
        });
    }

    // A mono 8-bit RIFF/WAVE file of `seconds` at 1000 samples a second.
    static std::string Wav(double seconds) {
        const auto samples = static_cast<std::uint32_t>(seconds * 1000 + 0.5);
        std::string out;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        auto u16 = [&](std::uint16_t v) {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>(v >> 8);
        };
        out += "RIFF";
        u32(36 + samples);
        out += "WAVEfmt ";
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(1000);
        u32(1000);
        u16(1);
        u16(8);
        out += "data";
        u32(samples);
        out.append(samples, '\x80');
        return out;
    }

    testsupport::TempDir mPrefsDir{"audio"};
    std::map<std::int32_t, std::string> mPaths;
    std::map<std::int32_t, std::vector<std::int32_t>> mRandom;
};

}  // namespace assettest
