// Ten attachment nodes of a sprite-frame animation: a position (sprite pixels from the
// sprite's pivot, x right and y down) and an angle (degrees) each, which the playing clip
// may set frame by frame, and their place in the world.
//
// Template fields: "m_node0" .. "m_node9" ([x, y]), "m_ang0" .. "m_ang9" (numbers).
#pragma once

#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"

namespace Kestrel {

class SpriteAnimNodesList : public engine::Component {
public:
    static constexpr const char* kTypeName = "Kestrel.SpriteAnimNodesList";
    static constexpr int NUM_NODES = 10;

    engine::Vector2 m_node0, m_node1, m_node2, m_node3, m_node4, m_node5, m_node6, m_node7, m_node8, m_node9;
    float m_ang0 = 0, m_ang1 = 0, m_ang2 = 0, m_ang3 = 0, m_ang4 = 0, m_ang5 = 0, m_ang6 = 0, m_ang7 = 0,
          m_ang8 = 0, m_ang9 = 0;
    // The sprite renderer of this object, looked up on the first query.
    engine::Ref<engine::SpriteRenderer> mSpriteRenderer;

    // Every position to (0, 0), every angle to 0.
    void Reset();
    // The node's raw values; (0, 0) and 0 for an id outside 0..9.
    engine::Vector2 GetPositionRaw(int nodeId) const;
    float GetAngleRaw(int nodeId) const;
    // The node's world position: (x, -y) in pixels (from the sprite's centre rather than
    // its pivot when `ignoredPivot`), over the sprite's pixels per unit, mirrored by the
    // renderer's flips, turned and scaled by the object's world rotation and scale, plus its
    // world position. (0, 0, 0) with no sprite shown, a sprite of 0 pixels per unit, or an
    // id outside 0..9.
    engine::Vector3 GetPosition(int nodeId, bool ignoredPivot);
    // The node's world angle in degrees: mirrored (180 - a) when the renderer's x flip
    // differs from a negative world x scale, negated when its y flip differs from a negative
    // world y scale, plus the object's world rotation about z. 0 with no sprite shown.
    float GetAngle(int nodeId);

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

private:
    engine::SpriteRenderer* Renderer();
    static bool InRange(int nodeId) { return nodeId >= 0 && nodeId < NUM_NODES; }
    std::array<engine::Vector2*, NUM_NODES> Nodes();
    std::array<float*, NUM_NODES> Angles();
};

}  // namespace Kestrel
