#include "puzzle/BubbleGlobal.h"

void BubbleGlobal::PreparePackage() {
    if (m_dir_package.empty()) m_dir_package = "bubble-package/";
}
void BubbleGlobal::LoadPackage(const std::string&) {}
const std::vector<BubbleData::LEVEL>& BubbleGlobal::GetLevels() { return mPackage.levels; }
bool BubbleGlobal::IsSameBubble(const BubbleData::Bubble*, const BubbleData::Bubble*) { return false; }
void BubbleGlobal::ResetForTests() {}
