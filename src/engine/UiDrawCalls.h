// The toolkit's draw calls. There is no renderer: a draw call is a record of what a panel
// would draw, one per texture, and nothing is drawn.
//
// A panel refills its draw calls (UiPanel::UpdateDrawCalls, run in its late-frame step
// and by Build) when what it shows has changed: the list of its active, visible widgets
// with content (down to the next panel), their change counts or their textures. The
// refill makes one draw call per texture among those widgets, in the order the textures
// first appear (widgets ordered by depth, then hierarchy order), each with its
// `drawTexture` (a weak handle; a lazy atlas's material is held with it), and advances `drawIndex` modulo 2147483647. A panel
// that is disabled, made inactive or destroyed takes its draw calls out of the active
// list (drawIndex stays).
//
// The active list (activeList) holds every live draw call, in the order they were made;
// CheckActiveTexture walks it in that order.
//
// Build is the draw-call build of a panel tree asked for at once (a snapshot does, so
// that widgets changed in this frame are drawn): it refills the active panels on the
// object and below where they changed; the record counts the builds and keeps the last
// object built.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Texture.h"

namespace engine {

class SceneObject;
class UiPanel;

class UiDrawCalls {
public:
    static constexpr std::int32_t kDrawIndexModulo = 2147483647;

    UiDrawCalls(UiPanel* panel, Texture* texture, Material* material = nullptr);
    UiDrawCalls(const UiDrawCalls&) = delete;
    UiDrawCalls& operator=(const UiDrawCalls&) = delete;

    // The panel that made it, and the texture it draws with.
    Ref<UiPanel> panel;
    Ref<Texture> drawTexture;
    // The material held while the draw call lives: a lazy atlas's, which its atlas holds
    // only weakly, so that an unload of unreferenced assets leaves a drawn one alone.
    StrongRef<Material> material;

    // Advanced each time a panel refills its draw calls.
    static std::int32_t drawIndex();
    static const std::vector<UiDrawCalls*>& activeList();
    // True at the first active draw call whose texture is `texture` (none: false).
    static bool CheckActiveTexture(const Texture* texture);

    // The panel's side: puts a draw call on the active list, takes it off, and counts a
    // refill.
    static void Activate(UiDrawCalls* drawCall);
    static void Deactivate(UiDrawCalls* drawCall);
    static void CountRefill();

    static void Build(SceneObject& object);
    static std::uint64_t builds();
    static SceneObject* lastBuilt();
    // Forgets the builds and sets drawIndex back to 0 (the active list stays with its
    // panels).
    static void Reset();
};

}  // namespace engine
