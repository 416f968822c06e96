// The demo's note of a sorted effect: on an object with a SortedBehavior (and a sprite
// renderer), it logs "[SortingNote] ..." lines through AwakeNote.
//
// Before its first frame, when `sheet` is set and the object has a SpriteRenderer, it asks
// the sprite atlas cache for the renderer's sprite from that sheet and logs its rectangle
// ("sprite <name> of <sheet>: x X y Y W x H", or "sprite <name> of <sheet>: none"). Each
// frame, once the SortedBehavior has applied a queue, it logs the queue, the queue of the
// widget's draw call and the renderer's first material's queue whenever one of them
// changed: "queue Q behind draw call D (material M)".
//
// Template field: "sheet" (text).
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class FieldTable;
}

class SortingNote : public engine::Component {
public:
    static constexpr const char* kTypeName = "SortingNote";

    std::string sheet;

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void Start() override;
    void Update() override;

private:
    int mNotedQueue = -1;
    int mNotedDrawCall = -1;
    int mNotedMaterial = -2;
};
