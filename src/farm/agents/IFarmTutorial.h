// What the farm's agents need of the dialogue tutorial: the runner's stop-produce bits, the
// report that something a tutorial step waits for has happened, and the spot mask that
// follows a tutorial agent.
//
// The tutorial runner implements this and registers itself with IFarmTutorial::Set;
// IFarmTutorial::Get gives it while its owner lives. Without one the class operations
// answer for a runner that is not there: no stop-produce bits, reports dropped, no mask.
// Tests register a double. Main thread only.
#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace engine {
class Object;
}

namespace Storyteller {

// What a dialogue step waits for before the tutorial moves on.
enum class EndCondition : std::uint8_t {
    None = 0,
    CUSTRL_WAY_TO_WAITING = 1,
    CUSTRL_DRINKING = 2,
    CUSTRL_WAY_TO_EXIT = 3,
    CARS_WAY_TO_LOADING = 4,
    CARS_LOADING = 5,
    CARS_WAY_TO_EXIT = 6,
    GUI_PLAY_GAME = 7,
    CUSTRL_WAY_TO_PAUSE = 8,
    CARS_WAY_TO_PAUSE = 9,
    GUI_PARKING = 10,
    GUI_PARKING_TO_EXIT = 11,
    GUI_BOXING_TO_EXIT = 12,
    GUI_JUICER_TO_EXIT = 13,
};

}  // namespace Storyteller

class IFarmTutorial {
public:
    // The stop-produce bits: bit 0 holds the customers back, bit 1 the cars.
    static constexpr std::int32_t kStopCustomers = 1;
    static constexpr std::int32_t kStopCars = 2;

    virtual ~IFarmTutorial() = default;

    // The runner's stop-produce bits.
    virtual std::int32_t StopProduce() const = 0;
    // Something a tutorial step may wait for has happened.
    virtual void EndToNextDialogue(Storyteller::EndCondition endCondition) = 0;
    // Moves the spot mask to the world point `position`.
    virtual void GotoSpotMaskTutorial(engine::Vector3 position) = 0;

    // Registers `tutorial` for as long as `owner` lives; none (or no owner) clears it.
    static void Set(IFarmTutorial* tutorial, const engine::Object* owner);
    // The registered tutorial while its owner lives, or none.
    static IFarmTutorial* Get();

    // The registered tutorial's answers, or those of none: 0, dropped, nothing.
    static std::int32_t StopProduceBits();
    static bool IsCustrlStopProduce() { return (StopProduceBits() & kStopCustomers) != 0; }
    static bool IsCarStopProduce() { return (StopProduceBits() & kStopCars) != 0; }
    static void ReportEnd(Storyteller::EndCondition endCondition);
    static void SpotMask(engine::Vector3 position);
};
