/*
 * Watches the farm scene from a component and writes a log note for each difference it finds.
 * Update waits for the UI root and then lets Begin hook into the UI events and the particle sets.
 * From then on Read compares the live scene with what the maps remember from the previous read,
 * notes the changes and stores the new values. A read that finds nothing new writes nothing, so
 * reading several times in one frame does not repeat a note.
 */
#include "player/FarmTrace.h"

#include <cmath>
#include <set>
#include <string_view>
#include <vector>

#include "board/FlowParticleHandler.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "farm/agents/CustrlScript.h"
#include "farm/places/JuiceMachine.h"
#include "farm/places/JuicerGenerator.h"
#include "farm/save/MoneyChanger.h"
#include "farm/scene/TrafficScene.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/FWStringBuilder.h"
#include "foundation/shell/UiEvents.h"
#include "ui/root/M5UI2DParent.h"

namespace player {

namespace {

void Note(const std::string& text) {
    FWDebugUtil::LogNote("[tarvel] farm: frame " + std::to_string(engine::Time::frameCount()) + ": " + text);
}

// Null while there is no scene or it has no scroll. The readers then treat the farm as empty, so
// remembered customers are noted as gone and labels are forgotten.
engine::SceneObject* Content() {
    TrafficScene* scene = TrafficScene::Instance();
    engine::Transform* scroll = scene ? scene->GetScroll() : nullptr;
    return scroll ? &scroll->sceneObject() : nullptr;
}

// Rounds to the nearest whole number with halves away from zero: 12.5 gives "13" and -12.5 gives
// "-13".
std::string Whole(float v) { return std::to_string(std::lround(v)); }

}  // namespace

FarmTrace* FarmTrace::Install(engine::SceneObject& root) { return root.AddComponent<FarmTrace>(); }

// The event sink forwards to the UI root, so it is not installed before that root exists. mStarted
// also opens Read and tells OnDestroy that there are hooks to take back.
void FarmTrace::Update() {
    if (mStarted || !M5UI2DParent::GetWimbRoot()) return;
    mStarted = true;
    Begin();
}

void FarmTrace::Begin() {
    // Every UI event is noted, then delivered as before.
    UiEvents::SetSink([](std::string_view name, UiEvents::Args args) {
        std::string line = "event " + std::string(name);
        // Each argument is formatted on its own through "{0}", whatever its type, and set off by
        // one space.
        for (const FormatArg& arg : args) line += " " + FWStringBuilder::Format("{0}", {&arg, 1});
        // Noted before delivery, so notes caused by handling the event come after it in the log.
        Note(line);
        M5UI2DParent::CallOnEvent(name, args);
    });
    FlowParticleHandler::SetNoteHook([](const FlowParticleHandler& set, std::string_view what) {
        Note("particles " + set.sceneObject().name() + " " + std::string(what));
    });
}

void FarmTrace::FixedUpdate() { Read(); }

void FarmTrace::LateUpdate() { Read(); }

void FarmTrace::Read() {
    if (!mStarted) return;
    // Customers go first because NoteMachines asks for their numbers. In the other order a
    // customer first seen in this read would be logged as number 0.
    NoteCustomers();
    NoteMachines();
    NoteMoneyLabels();
}

// Returns 0 for no customer or one that is not among the remembered active ones. Real numbers
// start at 1, so 0 cannot be mistaken for a customer.
std::int32_t FarmTrace::NumberOf(const CustrlScript* customer) const {
    if (!customer) return 0;
    auto seen = mCustomers.find(customer->sceneObject().GetInstanceID());
    return seen == mCustomers.end() ? 0 : seen->second.number;
}

void FarmTrace::NoteCustomers() {
    engine::SceneObject* content = Content();
    std::set<int> live;
    if (content) {
        for (CustrlScript* customer : content->GetComponentsInChildren<CustrlScript>(false)) {
            const int key = customer->sceneObject().GetInstanceID();
            live.insert(key);
            // Creates an entry for an unknown id, with an empty reference and state -1. The empty
            // reference leads to a new number, and the -1 makes the first real state count as a
            // change.
            CustomerSeen& seen = mCustomers[key];
            if (!seen.customer) {
                seen.customer = customer;
                seen.number = mNextNumber++;
            }
            if (seen.state != customer->mCustrlState) {
                seen.state = customer->mCustrlState;
                const std::int32_t row = customer->mData ? customer->mData->id : 0;
                Note("customer " + std::to_string(seen.number) + " (row " + std::to_string(row) + ") state " +
                     std::to_string(seen.state));
            }
        }
    }
    // Entries whose id was not met in this read are noted and dropped. If customer 3 leaves and
    // the same object returns later, it gets the next free number, not 3 again.
    std::erase_if(mCustomers, [&](const auto& entry) {
        if (live.count(entry.first)) return false;
        Note("customer " + std::to_string(entry.second.number) + " gone");
        return true;
    });
}

void FarmTrace::NoteMachines() {
    TrafficScene* scene = TrafficScene::Instance();
    JuicerGenerator* juicers = scene ? scene->mJuicerGenerator.get() : nullptr;
    if (!juicers) return;
    for (const auto& [id, ref] : juicers->mJuicersDic) {
        JuiceMachine* machine = ref.Get();
        // The entry of a vanished machine stays. What stands later under the same id is recognised
        // by comparing the machine itself.
        if (!machine) continue;
        MachineSeen& seen = mMachines[id];
        const std::string name = "machine " + std::to_string(id);
        if (seen.machine != machine) {
            // Starts from a blank record, so the state, sprite and customer of the machine that
            // stood here before are not compared with the new one.
            seen = MachineSeen{};
            seen.machine = machine;
            const engine::Vector3 at = machine->CachedTransform().localPosition();
            Note(name + " placed as " + machine->sceneObject().name() + " at (" + Whole(at.x) + ", " + Whole(at.y) + ")");
        }
        if (seen.state != machine->mState) {
            seen.state = machine->mState;
            Note(name + (seen.state == JuiceMachine::FULL ? " FULL" : " EMPTY"));
        }
        const engine::SpriteRenderer* renderer = machine->mSpriteRenderer.Get();
        const std::string sprite = renderer ? renderer->spriteName() : std::string();
        // A blank record has an empty sprite name, so a machine that starts without a sprite gives
        // no "shows nothing" note. That note appears only when a sprite goes away.
        if (sprite != seen.sprite) {
            seen.sprite = sprite;
            Note(name + " shows " + (sprite.empty() ? std::string("nothing") : sprite));
        }
        CustrlScript* linked = machine->mCustrlsList.empty() ? nullptr : machine->mCustrlsList.front().Get();
        // Only the first customer in the list counts. Losing the link is stored without a note, so
        // the same customer is noted again when linked anew.
        if (linked != seen.linked.Get()) {
            seen.linked = linked;
            if (linked) Note(name + " takes customer " + std::to_string(NumberOf(linked)));
        }
    }
}

void FarmTrace::NoteMoneyLabels() {
    engine::SceneObject* content = Content();
    std::set<int> live;
    if (content) {
        for (MoneyChanger* label : content->GetComponentsInChildren<MoneyChanger>(false)) {
            const int key = label->sceneObject().GetInstanceID();
            live.insert(key);
            // A label is noted once, with the text it has at that first read. Later changes of the
            // text are not followed while it stays active.
            if (mLabels.count(key)) continue;
            mLabels[key] = label;
            const engine::UiLabel* text = label->mMoneyText.Get();
            Note("money label " + (text ? text->text() : std::string("without text")));
        }
    }
    std::erase_if(mLabels, [&](const auto& entry) { return !live.count(entry.first); });
}

// Without a start nothing was installed, so hooks set by others are left alone. Otherwise events
// go straight to the UI root again, without the note.
void FarmTrace::OnDestroy() {
    if (!mStarted) return;
    FlowParticleHandler::SetNoteHook({});
    UiEvents::SetSink([](std::string_view name, UiEvents::Args args) { M5UI2DParent::CallOnEvent(name, args); });
}

}  // namespace player
