/*
 * Shows the farm's total money and its income on the UI canvas. CreateInstance spawns the counter
 * and publishes it in mInstance, and the static refresh methods go through that reference to copy
 * the current values from RiroriSave into the labels. Without a live counter they simply return,
 * so callers need not check for one. The counter keeps no amounts of its own, so it must be
 * refreshed after the document changes.
 */
#include "farm/save/RiroriMoney.h"

#include "assets/TemplatePoolExtensions.h"
#include "engine/FieldTable.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UiLabel.h"
#include "engine/UiPanel.h"
#include "farm/save/RiroriSave.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWStringBuilder.h"
#include "foundation/numunit.h"
#include "masterdata/MBLocalization.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/tools/M5UIPrefs.h"

namespace {

std::string ShortUnit(double value) {
    std::string unit;
    std::string text = numunit::ToShortUnit(value, unit);
    return text + unit;
}

}  // namespace

// A double holds whole numbers exactly up to 2^53; a larger amount is rounded before it is
// formatted.
std::string RiroriMoney::MoneyAllText(std::int64_t dollars) { return ShortUnit(static_cast<double>(dollars)); }

std::string RiroriMoney::MoneyInComeText(std::int32_t perMinute) {
    // Without a text (no localization yet) the key itself stands, as for any missing text.
    constexpr const char* kKey = "numunit.CM_PER_MIN";
    return FWStringBuilder::FormatString(MBLocalization::Find(kKey).value_or(kKey), ShortUnit(perMinute));
}

void RiroriMoney::CreateInstance() {
    if (mInstance) return;
    engine::SceneObject* object = TemplatePoolExtensions::SpawnSceneObject(M5UI2DParent::ParentCanvas.Get(), kTemplateUri);
    // mInstance stays empty here, so a later call tries again.
    if (!object) return;
    object->SetName(kTypeName);
    RiroriMoney* money = object->GetComponent<RiroriMoney>();
    if (!money) return;
    // Set before Init, because the refresh methods Init calls look the counter up through
    // mInstance and would return without writing a text.
    mInstance = money;
    money->Init();
}

void RiroriMoney::Init() {
    mMoneySecond = M5UIPrefs::FindCallText(m_MoneySecond.Get(), "TEXT");
    if (mMoneySecond) UpdateMoneyInCome();
    mMoneyAll = M5UIPrefs::FindCallText(m_MoneyAll.Get(), "TEXT");
    if (mMoneyAll) UpdateMoneyAll();
    if (engine::SceneObject* control = M5UIPrefs::GO_FindCall_X(&sceneObject(), "DrawControl"))
        mCanvasGroup = GCOptimize::X_GetComponent<engine::UiPanel>(control);
}

void RiroriMoney::ShowDrawControl(bool value) {
    RiroriMoney* money = mInstance.Get();
    if (!money) return;
    if (engine::UiPanel* panel = money->mCanvasGroup.Get()) panel->SetEnabled(value);
}

void RiroriMoney::UpdateMoneyAll() {
    RiroriMoney* money = mInstance.Get();
    if (!money) return;
    if (engine::UiLabel* label = money->mMoneyAll.Get()) label->SetText(MoneyAllText(RiroriSave::GetInstance().GetIsDollars()));
}

// mDollarsPerSecond is passed on unscaled: despite its name it is an amount per minute, as
// UpdateDollarsOffline's division by 60 also assumes.
void RiroriMoney::UpdateMoneyInCome() {
    RiroriMoney* money = mInstance.Get();
    if (!money) return;
    if (engine::UiLabel* label = money->mMoneySecond.Get())
        label->SetText(MoneyInComeText(RiroriSave::GetInstance().mDollarsPerSecond));
}

engine::Vector3 RiroriMoney::GetMoneyPosition() {
    RiroriMoney* money = mInstance.Get();
    engine::SceneObject* icon = money ? M5UIPrefs::GO_FindCall_X(money->m_MoneyAll.Get(), "ICON") : nullptr;
    return icon ? icon->transform().position() : engine::Vector3(0, 1, 0);
}

// Init reads these two boxes but nothing in the class assigns them, so they have to be bound
// through this table before Init runs.
void RiroriMoney::RegisterFields(engine::FieldTable& table) {
    table.Add("m_MoneySecond", &RiroriMoney::m_MoneySecond);
    table.Add("m_MoneyAll", &RiroriMoney::m_MoneyAll);
}

void RiroriMoney::Register() { engine::FieldTable::RegisterComponent<RiroriMoney>(kTypeName); }
