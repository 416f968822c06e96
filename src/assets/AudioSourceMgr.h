// Sounds and music: one manager, a component on the scene object "AudioSourceMgr" (a child
// of the root object when GameApp exists).
//
// Every sound or music that plays gets a handle: uint32 from 1, counted up for the life of
// the process (0 is skipped when the counter wraps); 0 means nothing was played. Sounds are
// named by a row id of the sound table or by file name, music by file name; the clip is the
// asset "Sounds/" + name, loaded asynchronously through the sound pool of the asset pools,
// so a sound starts in the first late frame in which its clip is ready. A sound asked for
// again while its clip is still pending gives the pending handle.
//
// Each sound or music lives in a node: a child object "sound" with an audio source (spread
// 180, spatial blend 0). Finished and stopped nodes go to a spare list, their objects
// inactive, and are reused first-spare-first; no node object is destroyed while the manager
// lives.
//
// Mute and volume follow the audio preferences (GameGlobal). Music asked for while music is
// switched off is parked under its handle and starts, under a new handle, when music is
// switched on (UpdateMusicVolume). GameGlobal::BGMHandle follows the music started last.
//
// Fades: a sound started with a fade length rises from silence to the sound volume over
// that many seconds (at most the clip's length). A stop with a fade length, of a sound
// started with one, fades from the volume it has then to silence over the new length and
// removes the node; any other stop is at once.
//
// The manager reaches the sound tables through SoundTables, installed by the master data,
// and while it lives it fills GameGlobal's audio volume hook and runs the life hook (true
// when made, false when it goes), through which higher layers route their sounds to it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assets/AssetPool.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

class AudioSourceMgr : public engine::Component {
public:
    static constexpr const char* kObjectName = "AudioSourceMgr";
    static constexpr const char* kNodeName = "sound";
    static constexpr float kSpread = 180.0f;
    static constexpr float kSpatialBlend = 0.0f;

    // One audio source and what it plays.
    struct AudioNode {
        std::uint32_t index = 0;
        engine::Ref<engine::SceneObject> go;
        engine::Ref<engine::AudioSource> audio;
        // The pool entry of the clip until the clip is set on the source; none after.
        AssetPool::Cache* cache = nullptr;
        // The pool the entry belongs to (an entry of a pool that has gone is never read).
        AssetPool* cachePool = nullptr;
        bool autoPlay = true;
        // Seconds of the volume ramp (0: none) and the time spent in it.
        float fadeLength = 0.0f;
        float curTime = 0.0f;
        // True while starting; false once a stop with a ramp was asked for.
        bool bLoad = true;
        // The volume a stopping ramp starts from.
        float fadeFrom = 0.0f;

        engine::Transform* trans() const;
    };

    // A music request parked while music is switched off.
    struct YetPlayMusicInfo {
        std::string name;
        bool loop = false;
        std::uint32_t index = 0;
    };

    // A limiter of overlapping sounds by table id: Check finds a slot for a sound or says
    // it must not play, ResetCache fills the slot, Stop frees it again. Ages are wrapping
    // differences of millisecond ticks.
    class MutexSound {
    public:
        struct Node {
            std::int32_t excelId = 0;  // 0: free
            std::int32_t instId = 0;
            std::int32_t tick = 0;
            bool isSelf = false;
        };

        // Slots: baseLimit + selfLimit (none when that is not positive).
        MutexSound(std::int32_t baseLife, std::int32_t sameLife, std::int32_t baseLimit, std::int32_t selfLimit);

        // A free slot index for the sound, or -1 when it must not play. Walks every slot:
        // a slot older than mBaseLife is freed; a live slot of the same id decides at once
        // (its own index when it is older than mSameLife, or when it is not isSelf but the
        // asked sound is; else -1). After the walk, the last free slot when the live slots
        // of other ids (isSelf sounds: those of them marked isSelf) number fewer than
        // mBaseLimit (isSelf sounds: mSelfLimit), else -1.
        std::int32_t Check(std::int32_t excelId, std::int32_t tick, bool isSelf);
        // Fills slot `index` when it is in range.
        void ResetCache(std::int32_t index, std::int32_t excelId, std::int32_t instId, std::int32_t tick, bool isSelf);
        // Frees the first slot with that handle.
        void Stop(std::int32_t instId);

        std::int32_t mBaseLife;
        std::int32_t mSameLife;
        std::int32_t mBaseLimit;
        std::int32_t mSelfLimit;
        std::vector<Node> nodes;
    };

    // The sound tables, looked up by row id.
    struct SoundTables {
        // The file name (below "Sounds/", without extension) of a sound row; none when
        // there is no such row.
        std::function<const std::string*(std::int32_t id)> soundPath;
        // The (weight in percent, sound id) pairs of a random sound row; none when there is
        // no such row.
        std::function<std::optional<std::span<const std::int32_t>>(std::int32_t id)> randomSounds;
    };
    // Installs the lookups (empty functions: no rows).
    static void SetSoundTables(SoundTables tables);
    static const SoundTables& soundTables() { return Tables(); }

    // Called with true once the manager is made and with false when it goes.
    using LifeHook = std::function<void(bool alive)>;
    // Installs the life hook (an empty function removes it); when the manager exists it
    // is called with true at once.
    static void SetLifeHook(LifeHook hook);

    // The one manager; none before Init and once its object is destroyed.
    static inline engine::Ref<AudioSourceMgr> mInstance;
    // The object under which every node object lives (the manager's own).
    static inline engine::Ref<engine::SceneObject> mAudioNodeRoot;
    // The last handle handed out.
    static inline std::uint32_t mAudioIdMake = 0;

    std::vector<std::unique_ptr<AudioNode>> mCurAudio;
    std::vector<std::unique_ptr<AudioNode>> mCurMusic;
    std::deque<std::unique_ptr<AudioNode>> mAudioPool;
    std::vector<YetPlayMusicInfo> mYetPlayMusic;

    // Creates the manager once; returns at once when it exists.
    static void Init();
    // Stops every sound and music now (parked music stays parked). Nothing without a
    // manager.
    static void Clear();
    // The same, and drops the parked music requests.
    static void Release();
    // Applies the music preferences; when music is on, first starts every parked request
    // in order, each under a new handle.
    static void UpdateMusicVolume();
    // Applies the sound preferences to the current sounds.
    static void UpdateSoundVolume();

    // The sound of the table row; 0 when there is no such row or nothing is played.
    std::uint32_t PlaySound(std::int32_t id, bool loop, float MinDis, float MaxDis, float fadeLength);
    // The sound of the table row once, with the stock settings (no loop, default distances,
    // no fade), on the live manager; nothing without one.
    static void PlaySoundOnce(std::int32_t id);
    // The sound "Sounds/" + filename; 0 when sound is off, the sound pool does not exist
    // or the clip failed. The distances and the battle flag have no effect.
    std::uint32_t PlaySound(const std::string& filename, bool loop, float MinDis, float MaxDis, float fadeLength,
                            bool battleSound = false);
    // Stops a sound by handle: at once, or with a ramp when both fade lengths are positive.
    void StopSound(std::uint32_t index, float fadeLength);
    // Music "Sounds/" + filename, or a parked request while music is off; 0 when the sound
    // pool does not exist or the clip failed. Other music keeps playing.
    std::uint32_t PlayMusic(const std::string& filename, bool loop);
    // Stops a music by handle, or drops its parked request.
    void StopMusic(std::uint32_t index);
    // The source of a current sound or music with that handle, or none.
    engine::AudioSource* GetSound(std::uint32_t index) const;
    engine::AudioSource* GetMusic(std::uint32_t index) const;

    // A sound id drawn from a random sound row (engine::Random, 0..100); 0 when there is
    // no such row, the row's list is odd (logged) or no pair is reached.
    std::int32_t RandomSound(std::int32_t randlistID) const;
    // The pick for a draw: r = the draw truncated toward zero; the id of the first pair at
    // which the running sum of weights is at least r; 0 for none.
    static std::int32_t PickRandomSound(std::span<const std::int32_t> pairs, float draw);

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static std::uint32_t NextHandle();
    static SoundTables& Tables();
    static LifeHook& Life();

    std::unique_ptr<AudioNode> GetNode();
    // Sets the source up for a new sound or music.
    static void SetUpSource(engine::AudioSource& source, float volume, bool mute, bool loop);
    // Gives the source back to the spare list: paused, clip cleared, object inactive.
    void Park(std::unique_ptr<AudioNode> node);
    // Parks the node at `position` and fills its place with the list's last node.
    void RemoveAt(std::vector<std::unique_ptr<AudioNode>>& list, std::size_t position);
    void RemoveAll(std::vector<std::unique_ptr<AudioNode>>& list);
    // The pending entry's state; Fail for an entry whose pool has gone.
    static CacheState PendingState(const AudioNode& node);
    // Where a node's late-frame pass starts: its clip still loading (Wait), the node to be
    // removed (Drop), its clip just set on the source (Loaded), or playing (Running).
    enum class NodeStep { Wait, Drop, Loaded, Running };
    static NodeStep Settle(AudioNode& node);
    // One late-frame pass over the sounds and over the music.
    void StepSounds();
    void StepMusic();
    // Applies a pending Done entry: the clip on the source, played when there is one.
    static engine::AudioClip* TakeClip(AudioNode& node);
};
