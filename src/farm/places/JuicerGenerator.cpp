#include "farm/places/JuicerGenerator.h"

void JuicerGenerator::CreateJuicerPath() {}

void JuicerGenerator::Init() {}

void JuicerGenerator::DeInit() {}

void JuicerGenerator::OnUpdateFixed() {}

std::int32_t JuicerGenerator::GetCountOfMachine() { return 0; }

void JuicerGenerator::DoMachinesUnlock() {}

void JuicerGenerator::ClickToEnlarge(bool /*isDragScroll*/) {}

void JuicerGenerator::PlayJuicerTrailEffect(engine::Vector3 /*position1*/) {}
