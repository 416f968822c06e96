// One juice machine of the farm's juice zone: the root component of the template
// "addons/pembies/JuiceMachine". It serves one customer at a time: full and free, it is
// handed to the next waiting customer; when its last customer leaves it stands empty and
// refills over the juice boxing time (scaled farm time) with its bar "JuiceGrowCtrl"
// showing, then goes back to the end of the free list.
//
// Children: "juicer" (optional) shows the picture, a sprite of atlas "GOODS" (the row's
// JuiceName when full, "juicer-empty" when empty). Init adds the bar and the trail point
// "BoxHit3".
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "masterdata/MBData.h"

class CustrlScript;
class WaitProgress;

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

class JuiceMachine : public engine::Component {
public:
    static constexpr const char* kTypeName = "JuiceMachine";
    static constexpr const char* Uri = "addons/pembies/JuiceMachine";
    static constexpr const char* kAtlas = "GOODS";
    static constexpr const char* kEmptySprite = "juicer-empty";
    static constexpr std::int32_t EMPTY = 0;
    static constexpr std::int32_t FULL = 1;

    const Plumo::mb_data_machine_list* mData = nullptr;
    engine::Ref<WaitProgress> mJuiceGrowCtrl;
    engine::Ref<engine::SceneObject> mBoxHitCache;  // the trail point "BoxHit3"
    engine::Transform* m_TransformCache = nullptr;
    engine::Ref<engine::BoxCollider> mBoxCollider;
    std::int32_t mState = EMPTY;
    bool mLockState = false;
    engine::Ref<engine::SpriteRenderer> mSpriteRenderer;
    std::vector<engine::Ref<CustrlScript>> mCustrlsList;

    // Spawns a machine under `GoParent`, named "Machine-<id>"; none when the template gives
    // no machine.
    static JuiceMachine* CreateMachine(engine::SceneObject* GoParent, std::int32_t id);

    engine::Transform& CachedTransform();
    // Binds the machine to the machine row `id` and makes it full.
    void Init(std::int32_t id, bool IsLockState);
    void AddCustrl(CustrlScript* customer);
    // Unlinks the customer; with none left the machine goes empty and starts refilling.
    void RemoveCustrl(CustrlScript* customer);
    std::int32_t GetLinksCount() const;
    void SetJuiceEmpty();
    void SetJuiceSprite();
    void SetJuiceGrowCtrl(bool value);
    void Unlock();
    void BoxClickEnable(bool value);
    void PlayJuiceBlastEffect();
    void PlayBoosterEffect();
    void StopBoosterEffect();
    void DeInit();
    // DeInit of every linked customer still there, then the links dropped.
    void RecycleCustrlToPool();
    void RecycleToPool();

    static void Register();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine CoGrowJuiceBoxing();
    void SetSprite(const std::string& name);
};
