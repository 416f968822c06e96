/*
 * Gives the fruit-box generator bodies that do nothing or return a constant: no box is free, no
 * car is sent, no box is placed and the largest level is 1.
 */
#include "farm/places/FruitGenerator.h"

void FruitGenerator::CreateFruitPath() {}

void FruitGenerator::Init() {}

void FruitGenerator::DeInit() {}

bool FruitGenerator::FreeBoxIsEmpty() const { return true; }

bool FruitGenerator::FruitBoxLoadWay2() { return false; }

std::int32_t FruitGenerator::GetCountOfPackbox() { return 0; }

std::int32_t FruitGenerator::GetPackboxMaxLevel() { return 1; }

void FruitGenerator::DoPackboxsUnlock() {}

void FruitGenerator::ClickToEnlarge(bool /*isDragScroll*/) {}

void FruitGenerator::PlayPackboxTrailEffect(engine::Vector3 /*position1*/) {}
