/*
 * Writes to the log what sorting did to its object. Start gives one line on the sprite's place in
 * its sheet; Update then compares three queue numbers with those last noted and writes only when
 * one differs. SortedBehavior's fields are read here, not changed.
 */
#include "ui/widgets/SortingNote.h"

#include "assets/AssetPoolSprite.h"
#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"
#include "engine/SpriteRenderer.h"
#include "engine/UiDrawCalls.h"
#include "ui/widgets/SortedBehavior.h"

namespace {

// The cast drops the fraction toward zero, so 12.9 is written as 12.
std::string Whole(float v) { return std::to_string(static_cast<long long>(v)); }

void Note(const std::string& line) { engine::AwakeNote::Write("[SortingNote] " + line); }

}  // namespace

void SortingNote::Start() {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (sheet.empty() || !renderer) return;
    const engine::Sprite* s = AssetPoolSprite::GetSprite(sheet, renderer->spriteName());
    std::string line = "sprite " + renderer->spriteName() + " of " + sheet + ": ";
    if (s)
        line += "x " + Whole(s->x) + " y " + Whole(s->y) + " " + Whole(s->width) + " x " + Whole(s->height);
    else
        line += "none";
    Note(line);
}

void SortingNote::Update() {
    const auto* sorted = GetComponent<SortedBehavior>();
    // m_rq is -1 until adjustRenderQ first applies a queue, so frames before that log nothing.
    if (!sorted || sorted->m_rq < 0) return;
    const engine::UiWidget* widget = sorted->widgetInFrontOrder.Get();
    const engine::UiDrawCalls* dc = widget ? widget->drawCall() : nullptr;
    // A missing draw call counts as -1 and a missing material as -2, so gaining or losing either
    // one is a change and gets its own line.
    const int drawCall = dc ? dc->renderQueue : -1;
    const auto* renderer = GetComponent<engine::SpriteRenderer>();
    const engine::Material* m = renderer ? renderer->sharedMaterial() : nullptr;
    const int material = m ? m->renderQueue() : -2;
    // All three must match to stay silent: a draw call moving from 3005 to 3006 is logged even if
    // the material has not followed yet.
    if (sorted->m_rq == mNotedQueue && drawCall == mNotedDrawCall && material == mNotedMaterial) return;
    mNotedQueue = sorted->m_rq;
    mNotedDrawCall = drawCall;
    mNotedMaterial = material;
    Note(sceneObject().name() + " queue " + std::to_string(mNotedQueue) + " behind draw call " +
         std::to_string(drawCall) + " (material " + (m ? std::to_string(material) : std::string("none")) + ")");
}

void SortingNote::RegisterFields(engine::FieldTable& table) { table.Add("sheet", &SortingNote::sheet); }

void SortingNote::Register() { engine::FieldTable::RegisterComponent<SortingNote>(kTypeName); }
