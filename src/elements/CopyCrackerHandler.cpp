#include "elements/CopyCrackerHandler.h"

#include "assets/RoutineTool.h"
#include "board/BubbleWidget.h"
#include "assets/TemplatePoolExtensions.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"

CopyCrackerHandler* CopyCrackerHandler::Create(engine::SceneObject* parent) {
    return TemplatePoolExtensions::Spawn<CopyCrackerHandler>(parent, kTemplate, {0, 0, 0});
}

void CopyCrackerHandler::Play() {
    StopRoutine(kRoutineName);
    StartRoutine(CoStartAnimation(), kRoutineName);
}

engine::Routine CopyCrackerHandler::CoStartAnimation() {
    const engine::PooledRef<CopyCrackerHandler> self(this);
    co_await RoutineTool::waitForSeconds_0_8;
    if (!self) co_return;
    TemplatePoolExtensions::GreenRecycle(&sceneObject());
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
