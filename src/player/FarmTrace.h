// `tarvel --farm-trace`: a log of the farm from outside. Once the UI root is up it notes
// every UI event (wrapping the UI root's delivery, which stays as it was) and every play and
// return of a particle set; each frame, after the game's own updates, it reads the live farm
// scene and notes what changed:
//   "customer N (row R) state S"   N counts customers as first seen, from 1
//   "machine ID takes customer N"  a customer newly linked to a machine
//   "machine ID FULL" / "machine ID EMPTY", and "machine ID shows SPRITE"
//   "money label TEXT"             a money label risen from a payment
// all with their frame, read before each fixed step and after the frame's late updates.
// The game code gets no hooks for it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class CustrlScript;
class JuiceMachine;
class MoneyChanger;

namespace player {

class FarmTrace : public engine::Component {
public:
    static FarmTrace* Install(engine::SceneObject& root);

protected:
    void Update() override;
    // Read before the farm's fixed step too, so that a state entered at the end of a frame
    // and left in the next fixed step is seen.
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct CustomerSeen {
        engine::Ref<CustrlScript> customer;
        std::int32_t number = 0;
        std::int32_t state = -1;
    };
    struct MachineSeen {
        engine::Ref<JuiceMachine> machine;
        std::int32_t state = -1;
        std::string sprite;
        engine::Ref<CustrlScript> linked;
    };

    void Begin();
    void Read();
    void NoteCustomers();
    void NoteMachines();
    void NoteMoneyLabels();
    std::int32_t NumberOf(const CustrlScript* customer) const;

    bool mStarted = false;
    std::int32_t mNextNumber = 1;
    // Active customers and money labels by instance id (a pooled object that comes back is
    // seen anew); machines by row id.
    std::map<int, CustomerSeen> mCustomers;
    std::map<std::int32_t, MachineSeen> mMachines;
    std::map<int, engine::Ref<MoneyChanger>> mLabels;
};

}  // namespace player
