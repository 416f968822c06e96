#include "puzzle/BubbleProgress.h"

#include "engine/FieldTable.h"
#include "puzzle/ComboPopScore.h"

void BubbleProgress::Register() { engine::FieldTable::RegisterComponent<BubbleProgress>(kTypeName); }
void BubbleProgress::Init(const std::vector<std::int32_t>&) {}
void BubbleProgress::SetProgress(ComboPopScore&) {}
