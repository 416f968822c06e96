/*
 * Plays sounds and music on reused audio sources. A play call asks the sound pool for the clip and
 * puts a node in the current list; the late-frame pass sets the clip once its entry is done, plays
 * it, steps the volume ramp of a sound and parks the node at the end. Callers keep handles, not
 * nodes, since nodes are reused and the lists are reordered. Clear, Release and the volume updates
 * do nothing until Init has made the manager, while the tables and the life hook can be installed
 * earlier. MutexSound stands apart: it picks slots and plays nothing itself.
 */
#include "assets/AudioSourceMgr.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "foundation/shell/GameAppBase.h"
#include "foundation/shell/GameGlobal.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetPoolManager.h"
#include "engine/AudioClip.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

const std::string kSoundsPrefix = "Sounds/";

}  // namespace

engine::Transform* AudioSourceMgr::AudioNode::trans() const {
    engine::SceneObject* object = go.Get();
    return object ? &object->transform() : nullptr;
}

// Made on first use, so the lookups can be installed before the manager exists.
AudioSourceMgr::SoundTables& AudioSourceMgr::Tables() {
    static SoundTables tables;
    return tables;
}

AudioSourceMgr::LifeHook& AudioSourceMgr::Life() {
    static LifeHook hook;
    return hook;
}

void AudioSourceMgr::SetSoundTables(SoundTables tables) { Tables() = std::move(tables); }

// A hook that is replaced gets no call with false; the new one gets true at once if the manager is
// there, so installing before or after Init gives the same result.
void AudioSourceMgr::SetLifeHook(LifeHook hook) {
    Life() = std::move(hook);
    if (mInstance && Life()) Life()(true);
}

void AudioSourceMgr::Init() {
    if (mInstance) return;
    GameAppBase* app = GameAppBase::mInstance.Get();
    engine::SceneObject* object = engine::SceneObject::Create(kObjectName, app ? &app->sceneObject() : nullptr);
    mInstance = object->AddComponent<AudioSourceMgr>();
    mAudioNodeRoot = object;
    // The lambda captures nothing and both updates look mInstance up again, so the hook holds no
    // pointer to a manager that may go.
    GameGlobal::SetAudioVolumeHook([](bool music) {
        if (music)
            UpdateMusicVolume();
        else
            UpdateSoundVolume();
    });
    if (Life()) Life()(true);
}

void AudioSourceMgr::OnDestroy() {
    // A second instance that is not the registered one must not clear the shared references or the
    // hooks of the live manager.
    if (mInstance && mInstance.Get() != this) return;
    mInstance = nullptr;
    mAudioNodeRoot = nullptr;
    GameGlobal::SetAudioVolumeHook({});
    if (Life()) Life()(false);
}

std::uint32_t AudioSourceMgr::NextHandle() {
    // Counting up from 4294967295 wraps to 0, which means "nothing played", so the counter steps
    // once more and gives 1.
    if (++mAudioIdMake == 0) ++mAudioIdMake;
    return mAudioIdMake;
}

// A reused node still carries index, fadeLength, curTime and bLoad from its last use, so PlaySound
// and PlayMusic must set them again before the node enters a list.
std::unique_ptr<AudioSourceMgr::AudioNode> AudioSourceMgr::GetNode() {
    while (!mAudioPool.empty()) {
        std::unique_ptr<AudioNode> node = std::move(mAudioPool.front());
        mAudioPool.pop_front();
        if (!node->go || !node->audio) continue;  // its object was destroyed from outside
        node->go->SetActive(true);
        return node;
    }
    auto node = std::make_unique<AudioNode>();
    engine::SceneObject* object = engine::SceneObject::Create(kNodeName, &sceneObject());
    node->go = object;
    node->audio = object->AddComponent<engine::AudioSource>();
    return node;
}

void AudioSourceMgr::SetUpSource(engine::AudioSource& source, float volume, bool mute, bool loop) {
    source.SetSpread(kSpread);
    source.SetSpatialBlend(kSpatialBlend);
    source.SetVolume(volume);
    source.SetMute(mute);
    source.SetLoop(loop);
}

// Takes ownership of a node already out of its list. The cache pointers are cleared even when the
// object is gone, and the node is kept for reuse only while both its object and its source exist.
void AudioSourceMgr::Park(std::unique_ptr<AudioNode> node) {
    engine::AudioSource* source = node->audio.Get();
    if (source && source->clip()) {
        source->Pause();
        source->SetClip(nullptr);
    }
    node->cache = nullptr;
    node->cachePool = nullptr;
    engine::SceneObject* object = node->go.Get();
    if (!object || !source) return;  // nothing left to reuse
    object->SetActive(false);
    mAudioPool.push_back(std::move(node));
}

void AudioSourceMgr::RemoveAt(std::vector<std::unique_ptr<AudioNode>>& list, std::size_t position) {
    std::unique_ptr<AudioNode> node = std::move(list[position]);
    // Order in the list is not kept: removing position 1 of A, B, C, D gives A, D, C. Loops that
    // remove while walking therefore go from the back, where the node moved in was already
    // visited.
    if (position + 1 != list.size()) list[position] = std::move(list.back());
    list.pop_back();
    Park(std::move(node));
}

void AudioSourceMgr::RemoveAll(std::vector<std::unique_ptr<AudioNode>>& list) {
    for (std::size_t i = list.size(); i-- > 0;) RemoveAt(list, i);
}

void AudioSourceMgr::Clear() {
    AudioSourceMgr* mgr = mInstance.Get();
    if (!mgr) return;
    // Both lists are emptied before the first node is parked, so the spare list receives the
    // sounds first and then the music, each in list order.
    std::vector<std::unique_ptr<AudioNode>> nodes = std::move(mgr->mCurAudio);
    for (auto& node : mgr->mCurMusic) nodes.push_back(std::move(node));
    mgr->mCurAudio.clear();
    mgr->mCurMusic.clear();
    for (auto& node : nodes) mgr->Park(std::move(node));
}

void AudioSourceMgr::Release() {
    AudioSourceMgr* mgr = mInstance.Get();
    if (!mgr) return;
    mgr->RemoveAll(mgr->mCurMusic);
    mgr->RemoveAll(mgr->mCurAudio);
    mgr->mYetPlayMusic.clear();
}

void AudioSourceMgr::UpdateMusicVolume() {
    AudioSourceMgr* mgr = mInstance.Get();
    if (!mgr) return;
    const bool enabled = GameGlobal::GetMusicEnable();
    if (enabled) {
        // The requests are moved out first because PlayMusic can itself append to mYetPlayMusic,
        // which would break a loop over that list. A request that fails to start here is not
        // parked again.
        std::vector<YetPlayMusicInfo> parked = std::move(mgr->mYetPlayMusic);
        mgr->mYetPlayMusic.clear();
        for (const YetPlayMusicInfo& info : parked) mgr->PlayMusic(info.name, info.loop);
    }
    // Runs after the parked requests were started, so their new nodes are covered too.
    const float volume = GameGlobal::GetMusicVolume();
    for (const auto& node : mgr->mCurMusic) {
        if (engine::AudioSource* source = node->audio.Get()) {
            source->SetMute(!enabled);
            source->SetVolume(volume);
        }
    }
}

void AudioSourceMgr::UpdateSoundVolume() {
    AudioSourceMgr* mgr = mInstance.Get();
    if (!mgr) return;
    const bool enabled = GameGlobal::GetSoundEnable();
    const float volume = GameGlobal::GetSoundVolume();
    // A sound in the middle of a ramp gets the full volume here, but the next late-frame pass sets
    // its ramp value again; a stopping ramp goes on from its stored fadeFrom.
    for (const auto& node : mgr->mCurAudio) {
        if (engine::AudioSource* source = node->audio.Get()) {
            source->SetMute(!enabled);
            source->SetVolume(volume);
        }
    }
}

void AudioSourceMgr::PlaySoundOnce(std::int32_t id) {
    if (AudioSourceMgr* manager = mInstance.Get()) manager->PlaySound(id, false, -1.0f, -1.0f, 0.0f);
}

std::uint32_t AudioSourceMgr::PlaySound(std::int32_t id, bool loop, float MinDis, float MaxDis, float fadeLength) {
    const SoundTables& tables = Tables();
    const std::string* path = tables.soundPath ? tables.soundPath(id) : nullptr;
    if (!path) return 0;
    return PlaySound(*path, loop, MinDis, MaxDis, fadeLength);
}

std::uint32_t AudioSourceMgr::PlaySound(const std::string& filename, bool loop, float /*MinDis*/, float /*MaxDis*/,
                                        float fadeLength, bool /*battleSound*/) {
    if (!GameGlobal::GetSoundEnable()) return 0;
    AssetPool* pool = AssetPoolManager::mSoundsPool;
    if (!pool) return 0;
    AssetPool::Cache* cache = pool->LoadAsync(Plumo::AssetBundleManager::CacheConcat(kSoundsPrefix, filename));
    // This test must come before the search below: nodes whose clip is already set have a null
    // cache, and a null entry would match them.
    if (!cache) return 0;
    // Only a node still waiting for its clip can match, because TakeClip clears the pointer.
    // Asking for a sound that already plays therefore starts a second, overlapping one.
    for (std::size_t i = mCurAudio.size(); i-- > 0;)
        if (mCurAudio[i]->cache == cache) return mCurAudio[i]->index;

    std::unique_ptr<AudioNode> node = GetNode();
    node->cache = cache;
    node->cachePool = pool;
    node->fadeLength = fadeLength;
    node->autoPlay = true;
    node->curTime = 0.0f;
    node->bLoad = true;
    node->index = NextHandle();
    engine::AudioSource& source = *node->audio;
    SetUpSource(source, GameGlobal::GetSoundVolume(), !GameGlobal::GetSoundEnable(), loop);
    source.SetRecordLabel(node->index, fadeLength);
    // Read before the push, which moves the node away and leaves the local pointer empty.
    const std::uint32_t handle = node->index;
    mCurAudio.push_back(std::move(node));
    return handle;
}

void AudioSourceMgr::StopSound(std::uint32_t index, float fadeLength) {
    for (std::size_t i = 0; i < mCurAudio.size(); ++i) {
        AudioNode& node = *mCurAudio[i];
        if (node.index != index) continue;
        if (fadeLength <= 0.0f || node.fadeLength <= 0.0f) {
            RemoveAt(mCurAudio, i);
            return;
        }
        // The same ramp fields now serve the way down: a new length, time back to zero, and bLoad
        // false to make StepSounds lower the volume. The node stays in the list, and GetSound
        // still finds it, until the ramp ends.
        node.fadeLength = fadeLength;
        node.curTime = 0.0f;
        node.bLoad = false;
        if (engine::AudioSource* source = node.audio.Get()) {
            node.fadeFrom = source->volume();
            source->SetRecordLabel(index, fadeLength);
        }
        return;
    }
}

std::uint32_t AudioSourceMgr::PlayMusic(const std::string& filename, bool loop) {
    AssetPool* pool = AssetPoolManager::mSoundsPool;
    if (!pool) return 0;
    if (!GameGlobal::GetMusicEnable()) {
        // The request gets a handle of its own so that StopMusic can drop it before it starts.
        // NextHandle has just stored that handle in mAudioIdMake, which is why the counter is
        // returned.
        mYetPlayMusic.push_back({filename, loop, NextHandle()});
        return mAudioIdMake;
    }
    AssetPool::Cache* cache = pool->LoadAsync(Plumo::AssetBundleManager::CacheConcat(kSoundsPrefix, filename));
    if (!cache) return 0;
    std::unique_ptr<AudioNode> node = GetNode();
    node->autoPlay = true;
    node->index = NextHandle();
    node->cache = cache;
    node->cachePool = pool;
    node->fadeLength = 0.0f;
    node->curTime = 0.0f;
    node->bLoad = true;
    engine::AudioSource& source = *node->audio;
    SetUpSource(source, GameGlobal::GetMusicVolume(), !GameGlobal::GetMusicEnable(), loop);
    source.SetRecordLabel(node->index, 0.0f);
    GameGlobal::BGMHandle = node->index;
    mCurMusic.push_back(std::move(node));
    return mAudioIdMake;
}

void AudioSourceMgr::StopMusic(std::uint32_t index) {
    for (std::size_t i = 0; i < mCurMusic.size(); ++i) {
        if (mCurMusic[i]->index == index) {
            RemoveAt(mCurMusic, i);
            return;
        }
    }
    // No current music has the handle, so it may belong to a parked request. Once
    // UpdateMusicVolume has started that request, its old handle finds nothing here.
    const auto parked = std::find_if(mYetPlayMusic.begin(), mYetPlayMusic.end(),
                                     [index](const YetPlayMusicInfo& info) { return info.index == index; });
    if (parked != mYetPlayMusic.end()) mYetPlayMusic.erase(parked);
}

namespace {

// The result can be null for a known handle too, when the source was destroyed and the next pass
// has not yet dropped the node.
engine::AudioSource* FindSource(const std::vector<std::unique_ptr<AudioSourceMgr::AudioNode>>& list,
                                std::uint32_t index) {
    for (const auto& node : list)
        if (node->index == index) return node->audio.Get();
    return nullptr;
}

}  // namespace

engine::AudioSource* AudioSourceMgr::GetSound(std::uint32_t index) const { return FindSource(mCurAudio, index); }
engine::AudioSource* AudioSourceMgr::GetMusic(std::uint32_t index) const { return FindSource(mCurMusic, index); }

std::int32_t AudioSourceMgr::RandomSound(std::int32_t randlistID) const {
    const SoundTables& tables = Tables();
    const std::optional<std::span<const std::int32_t>> pairs =
        tables.randomSounds ? tables.randomSounds(randlistID) : std::nullopt;
    if (!pairs) return 0;
    // The list must hold whole pairs. An empty one passes this test and ends as 0 in
    // PickRandomSound.
    if (pairs->size() % 2 != 0) {
        FWDebugUtil::LogError("随机声音表的数据数量为奇数，ID：{0}", randlistID);
        return 0;
    }
    return PickRandomSound(*pairs, engine::Random::Range(0.0f, 100.0f));
}

// With the pairs 30, 7, 70, 9 a draw of 45.8 becomes 45: the sum 30 is too small, then 100 is
// enough, and sound 9 is picked. A draw of 30.9 becomes 30 and still picks sound 7. Weights that
// sum to less than the draw give 0.
std::int32_t AudioSourceMgr::PickRandomSound(std::span<const std::int32_t> pairs, float draw) {
    const std::int64_t r = static_cast<std::int64_t>(std::trunc(draw));
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        // The sum is 64 bits wide, so large weights in a row cannot overflow it.
        sum += pairs[i];
        if (sum >= r) return pairs[i + 1];
    }
    return 0;
}

CacheState AudioSourceMgr::PendingState(const AudioNode& node) {
    AssetPool* pool = AssetPoolManager::mSoundsPool;
    // The pool is compared before the entry is read, because the raw entry pointer means nothing
    // once its pool has been replaced or is gone.
    if (!node.cache || !pool || node.cachePool != pool) return CacheState::Fail;
    return node.cache->mIsState;
}

// The caller must have checked that the source exists and the entry is Done. Clearing the entry is
// what moves the node from waiting to playing, so each node is loaded once.
engine::AudioClip* AudioSourceMgr::TakeClip(AudioNode& node) {
    engine::AudioClip* clip = node.cache->asset<engine::AudioClip>();
    node.audio->SetClip(clip);
    node.cache = nullptr;
    node.cachePool = nullptr;
    return clip;
}

// An exception in the sound pass skips the music pass for this frame; both are tried again in the
// next one.
void AudioSourceMgr::LateUpdate() {
    try {
        StepSounds();
        StepMusic();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e);
    }
}

// The source is tested first because the other paths use it. Loaded is returned in one pass per
// use of a node; after that the cleared entry leads to the clip test at the end.
AudioSourceMgr::NodeStep AudioSourceMgr::Settle(AudioNode& node) {
    engine::AudioSource* source = node.audio.Get();
    if (!source) return NodeStep::Drop;
    if (node.cache) {
        const CacheState state = PendingState(node);
        if (state == CacheState::Async) return NodeStep::Wait;
        if (state != CacheState::Done) return NodeStep::Drop;
        // A pool asset that is no clip would never play nor end.
        return TakeClip(node) ? NodeStep::Loaded : NodeStep::Drop;
    }
    // A clip destroyed from outside leaves nothing to play.
    return source->clip() ? NodeStep::Running : NodeStep::Drop;
}

void AudioSourceMgr::StepSounds() {
    const float soundVolume = GameGlobal::GetSoundVolume();
    // Walks from the back because RemoveAt fills the gap with the last node, which this pass has
    // already handled.
    for (std::size_t i = mCurAudio.size(); i-- > 0;) {
        AudioNode& node = *mCurAudio[i];
        const NodeStep step = Settle(node);
        if (step == NodeStep::Wait) continue;
        if (step == NodeStep::Drop) {
            RemoveAt(mCurAudio, i);
            continue;
        }
        engine::AudioSource& source = *node.audio;
        if (step == NodeStep::Loaded) {
            if (node.fadeLength > 0.0f) {
                // A ramp longer than the clip would not finish before the sound does: 5 seconds
                // asked for a clip of 2 become 2.
                node.fadeLength = std::min(node.fadeLength, source.clip()->length());
                // A starting ramp must be silent before Play. When a stop with a ramp came while
                // the clip was loading, bLoad is false and the sound starts at its set volume,
                // then fades out.
                if (node.bLoad && node.fadeLength != node.curTime) source.SetVolume(0.0f);
            }
            if (node.autoPlay) source.Play();
            // Taken after the volume was settled, so a stop asked for during loading fades from
            // the volume the source really starts with. The ramp itself begins in the next pass.
            node.fadeFrom = source.volume();
            continue;
        }
        // While a ramp runs, isPlaying is not looked at; the end of the sound is noticed once the
        // ramp time is used up.
        if (node.fadeLength > 0.0f && node.curTime < node.fadeLength) {
            node.curTime += engine::Time::deltaTime();
            if (!node.bLoad) {
                if (node.curTime >= node.fadeLength) {
                    RemoveAt(mCurAudio, i);
                    continue;
                }
                // Falls in a straight line from the stored volume: from 0.8 over 2 seconds, it is
                // 0.6 after 0.5 seconds.
                source.SetVolume(node.fadeFrom * (1.0f - node.curTime / node.fadeLength));
            } else {
                // Uses the current preference, so a change during the ramp shows at once: at
                // volume 0.8 and a length of 2 seconds, 0.5 seconds in gives 0.2.
                source.SetVolume(soundVolume * node.curTime / node.fadeLength);
            }
        } else if (node.autoPlay && !source.isPlaying()) {
            RemoveAt(mCurAudio, i);
        }
    }
}

// Music has no ramp here. A track is played and tested for isPlaying in the same pass, so one that
// does not start is removed at once.
void AudioSourceMgr::StepMusic() {
    for (std::size_t i = mCurMusic.size(); i-- > 0;) {
        AudioNode& node = *mCurMusic[i];
        const NodeStep step = Settle(node);
        // A waiting node must leave here, since its source is not playing yet and the test below
        // would remove it. That test checks Drop first because a dropped node may have no source.
        if (step == NodeStep::Wait) continue;
        if (step == NodeStep::Loaded && node.autoPlay) node.audio->Play();
        // A music that ended (a looping one plays until stopped).
        if (step == NodeStep::Drop || !node.audio->isPlaying()) RemoveAt(mCurMusic, i);
    }
}

AudioSourceMgr::MutexSound::MutexSound(std::int32_t baseLife, std::int32_t sameLife, std::int32_t baseLimit,
                                       std::int32_t selfLimit)
    : mBaseLife(baseLife), mSameLife(sameLife), mBaseLimit(baseLimit), mSelfLimit(selfLimit) {
    // Added in 64 bits so that two large limits cannot overflow; a sum of zero or less leaves no
    // slots, and Check then returns -1.
    const std::int64_t slots = static_cast<std::int64_t>(baseLimit) + selfLimit;
    if (slots > 0) nodes.resize(static_cast<std::size_t>(slots));
}

// Changes nothing but expired slots; the caller must pass the result to ResetCache to claim the
// slot. A slot of the same id ends the walk, so expired slots after it stay as they are until a
// later call.
std::int32_t AudioSourceMgr::MutexSound::Check(std::int32_t excelId, std::int32_t tick, bool isSelf) {
    std::int32_t freeIndex = -1;
    std::int32_t live = 0;
    std::int32_t selfCount = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& node = nodes[i];
        const auto index = static_cast<std::int32_t>(i);
        if (node.excelId == 0) {
            freeIndex = index;
            continue;
        }
        // The difference wraps, so ages stay right when the millisecond tick overflows between the
        // two moments.
        const std::int32_t age = engine::Time::TickElapsed(tick, node.tick);
        if (age > mBaseLife) {
            node.excelId = 0;
            freeIndex = index;
            continue;
        }
        // With mSameLife 100, a repeat at age 100 is refused and one at age 101 takes over the
        // same slot. Reusing that slot skips the limits below, as the number of live sounds does
        // not grow.
        if (node.excelId == excelId) return age > mSameLife || (!node.isSelf && isSelf) ? index : -1;
        ++live;
        if (node.isSelf) ++selfCount;
    }
    // The two limits count differently: isSelf sounds are held only against other isSelf ones,
    // while the rest are held against all live slots, isSelf ones included. With mBaseLimit 3 and
    // three live slots, a sound that is not isSelf gets -1.
    if (isSelf) return selfCount < mSelfLimit ? freeIndex : -1;
    return live < mBaseLimit ? freeIndex : -1;
}

void AudioSourceMgr::MutexSound::ResetCache(std::int32_t index, std::int32_t excelId, std::int32_t instId,
                                            std::int32_t tick, bool isSelf) {
    // Lets a caller pass the -1 of a refused Check straight on without effect.
    if (index < 0 || static_cast<std::size_t>(index) >= nodes.size()) return;
    nodes[static_cast<std::size_t>(index)] = Node{excelId, instId, tick, isSelf};
}

void AudioSourceMgr::MutexSound::Stop(std::int32_t instId) {
    for (Node& node : nodes) {
        if (node.instId == instId) {
            node.excelId = 0;
            return;
        }
    }
}
