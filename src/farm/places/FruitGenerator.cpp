#include "farm/places/FruitGenerator.h"

void FruitGenerator::CreateFruitPath() {}

void FruitGenerator::Init() {}

void FruitGenerator::DeInit() {}

bool FruitGenerator::FreeBoxIsEmpty() const { return true; }

bool FruitGenerator::FruitBoxLoadWay2() { return false; }

std::int32_t FruitGenerator::GetCountOfPackbox() { return 0; }

void FruitGenerator::ClickToEnlarge(bool /*isDragScroll*/) {}

void FruitGenerator::PlayPackboxTrailEffect(engine::Vector3 /*position1*/) {}
