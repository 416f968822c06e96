/*
 * Builds a three-point path and turns it into a tween sequence tagged with the flying object's id,
 * so that a new flight can find and end the previous one.
 */
#include "elements/ThreePointFlight.h"

#include <vector>

#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"

void ThreePointFlight::SetPoints(Path& path, engine::Vector3 from, engine::Vector3 to, engine::Vector3 middleOffset) {
    path[0] = from;
    path[2] = to;
    // From (0, 0, 0) to (2, 4, 0) with offset (1, 0, 0) gives (2, 2, 0); a zero offset gives a
    // straight line.
    path[1] = (from + to) * 0.5f + middleOffset;
}

std::string ThreePointFlight::IdOf(const engine::SceneObject& object) {
    return GCOptimize::X_IntToString(object.GetInstanceID());
}

engine::Sequence* ThreePointFlight::Start(engine::SceneObject& object, const Path& path, float duration,
                                          engine::Ease ease, float startScale) {
    const engine::TweenId id(IdOf(object));
    // Must precede the placement below, since finishing an old flight can still move the object.
    engine::Tweens::Complete(id, false);
    engine::Transform& t = object.transform();
    t.SetPosition(path[0]);
    t.SetLocalScale(engine::Vector3{startScale, startScale, startScale});
    engine::Sequence* sequence = engine::Tweens::CreateSequence();
    sequence->SetId(id);
    sequence->SetAutoKill(true);
    sequence->Insert(0, engine::Tweens::Path(t, std::vector<engine::Vector3>(path.begin(), path.end()), duration)
                            ->SetEase(ease));
    return sequence;
}
