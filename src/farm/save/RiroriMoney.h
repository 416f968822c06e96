// The farm money counter on the UI canvas: the template "addons/pembies/RiroriMoney" with
// the income box (m_MoneySecond) and the total box (m_MoneyAll), each holding a label on
// its child "TEXT" (the total box also the "ICON" that money effects fly to), and the panel
// of the child "DrawControl" that shows or hides the counter.
//
// The total reads as the short-unit text of the money followed by its unit ("1,000",
// "2.50M"); the income as the localized "numunit.CM_PER_MIN" with the short-unit income
// per minute as {0}. The values come from the farm save document.
//
// One counter per built scene; it counts as none once its scene has destroyed it. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class FieldTable;
class SceneObject;
class UiLabel;
class UiPanel;
}  // namespace engine

class RiroriMoney : public engine::Component {
public:
    static constexpr const char* kTypeName = "RiroriMoney";
    static constexpr const char* kTemplateUri = "addons/pembies/RiroriMoney";

    engine::Ref<engine::SceneObject> m_MoneySecond;
    engine::Ref<engine::SceneObject> m_MoneyAll;
    engine::Ref<engine::UiLabel> mMoneySecond;
    engine::Ref<engine::UiLabel> mMoneyAll;
    engine::Ref<engine::UiPanel> mCanvasGroup;

    static inline engine::Ref<RiroriMoney> mInstance;

    // Spawns the counter under the UI canvas when none is live and sets it up.
    static void CreateInstance();
    // Enables or disables the counter's "DrawControl" panel.
    static void ShowDrawControl(bool value);
    // Refreshes the total label.
    static void UpdateMoneyAll();
    // Refreshes the income label.
    static void UpdateMoneyInCome();
    // The world position of the total box's "ICON"; (0, 1, 0) when the counter, the box
    // or the icon is missing.
    static engine::Vector3 GetMoneyPosition();

    // The label texts of an amount and of an income per minute.
    static std::string MoneyAllText(std::int64_t dollars);
    static std::string MoneyInComeText(std::int32_t perMinute);

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

private:
    // The set-up steps: the two labels (each refreshed when found), then the panel.
    void Init();
};
