/*
 * All operations have empty bodies, so calling one changes nothing, whatever position is passed.
 */
#include "farm/places/ParkingGenerator.h"

void ParkingGenerator::CreateParkingPlace() {}

void ParkingGenerator::Init() {}

void ParkingGenerator::DeInit() {}

void ParkingGenerator::ParkingUpdateFixed() {}

void ParkingGenerator::DoUpdateFreeParkingView() {}

void ParkingGenerator::DoParkingsUnlock() {}

void ParkingGenerator::PlayParkingTrailEffect(engine::Vector3 /*position1*/) {}
