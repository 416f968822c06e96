#include "elements/CopyCrackerHandler.h"

#include "assets/RoutineTool.h"
#include "board/BubbleWidget.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"

CopyCrackerHandler* CopyCrackerHandler::Create(engine::SceneObject* parent) {
    return PembiesHandler::Create<CopyCrackerHandler>(parent, kTemplate);
}

void CopyCrackerHandler::Play() { PembiesHandler::Play(*this, kRoutineName, CoStartAnimation()); }

engine::Routine CopyCrackerHandler::CoStartAnimation() {
    // No sub-effect: the first wait is skipped with it.
    return PembiesHandler::CoBurst(*this, nullptr, 1.0f, RoutineTool::waitForSeconds_0_8,
                                   RoutineTool::waitForSeconds_0_8);
}

void CopyCrackerHandler::Burst(engine::SceneObject* effectBoard, engine::Vector3 position) {
    CopyCrackerHandler* cracker = Create(effectBoard);
    if (!cracker) return;
    engine::Transform& t = cracker->transform();
    t.SetParent(nullptr, true);
    t.SetPosition(position);
    t.SetLocalScale({1, 1, 1});
    cracker->Play();
}

void CopyCrackerHandler::Register() {
    engine::FieldTable::RegisterComponent<CopyCrackerHandler>(kTypeName);
    BubbleWidget::SetCopyBurstHook(&CopyCrackerHandler::Burst);
}
