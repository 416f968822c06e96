// The customer generator: a plain object owned by the farm scene that brings customers in
// at the farm's production rate (customers a minute) and keeps the one waiting list from
// which the juice machines take their next customer.
//
// The waiting list is class-wide and lives for the process: it holds the customers that
// wait and that no machine has taken yet, wave customers at the head (the latest first),
// the others first come, first served. Customers that are gone (destroyed, or inactive with
// a torn-down scene) are dropped wherever the list is read, so the cap of 60 counts live
// ones and a rebuilt farm scene starts from them.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"

class CustrlScript;

class CustrlGenerator {
public:
    // The customer template.
    static constexpr const char* Uri = "addons/pembies/customer31000";

    float mTimeToProduce = 0;
    float mElapsedTime = 0;
    // Parent of every customer made: the farm's scroll content.
    engine::Ref<engine::SceneObject> mCustrlParent;

    void Init();
    void DeInit();
    // The production step, every frame: while the tutorial holds customers back nothing is
    // gathered; past the interval (strictly) a customer of a random row is sent to the
    // waiting path unless 60 wait, and the interval is spent either way.
    void OnUpdateProduce();
    // 60 / the save's customers a minute; 1.2 without a save; infinite for a rate <= 0.
    static float GetNextTimeToProduce();

    // A customer of the customer row `id` spawned from the customer template under
    // `CustrlParent` and initialised; none when the template gives no customer.
    static CustrlScript* CreateCustomer(engine::SceneObject* CustrlParent, std::int32_t id);
    // A customer of a random customer row under the live farm scene's generator parent;
    // none without a live farm scene, its generator, or customer rows.
    static CustrlScript* CreateCustomer();

    // ---- the waiting list
    // Nothing when already on the list; group 1 at the head, others at the tail.
    static void AddWaitCustrl(CustrlScript* customer);
    static void RemoveCustrl(CustrlScript* customer);
    // Takes the head off the list; none when no live customer waits.
    static CustrlScript* GetWaitingFor();
    // The live customers on the list, head first.
    static std::vector<CustrlScript*> Waiting();
    static std::int32_t WaitingCount();
    // Test seam: the list emptied.
    static void ResetStatics();

    // The most customers waiting for production to go on making them.
    static constexpr std::int32_t kMaxWaiting = 60;

private:
    static void Prune();
    static inline std::vector<engine::Ref<CustrlScript>> mQueueNextCustrl = [] {
        std::vector<engine::Ref<CustrlScript>> list;
        list.reserve(20);
        return list;
    }();
};
