/*
 * A plain production clock for cars: Init sets both the interval and the elapsed time back to
 * zero.
 */
#include "farm/agents/CarGenerator.h"

void CarGenerator::CreateWaitingZone() {}

void CarGenerator::Init() {
    mTimeToProduce = 0;
    mElapsedTime = 0;
}

void CarGenerator::DeInit() {}

void CarGenerator::OnUpdateProduce() {}

void CarGenerator::GoToZoneWaitCar(CarAIScript* /*car*/, std::int32_t /*index*/) {}

void CarGenerator::GoToCarWaitingZone(CarAIScript* /*car*/) {}

void CarGenerator::DoCarInGroupAtFirst() {}
