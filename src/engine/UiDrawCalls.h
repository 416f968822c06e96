// The toolkit's draw calls. There is no renderer: a draw call is a record of what a panel
// would draw, and nothing is drawn.
//
// A panel refills its draw calls (UiPanel::UpdateDrawCalls, run in its late-frame step
// and by Build) when what it shows has changed: the list of its active, visible widgets
// with content (down to the next panel), their change counts, textures, materials or
// shaders, or a widget left it (UiWidget::RemoveFromPanel). The refill orders those
// widgets by depth (then hierarchy order) and makes one draw call per run of widgets with
// the same material, texture and shader (widgets without a texture draw nothing and do
// not break a run). Each draw call has its `drawTexture` (a weak handle; a lazy atlas's
// material is held with it), its `baseMaterial` and `shader`, its widgets in draw order
// (each widget's drawCall() points back), and a render queue: 3000 for the panel's first,
// one more for each next one. The refill fills the geometry of every widget drawn and
// advances `drawIndex` modulo 2147483647. A panel that is disabled, made inactive or
// destroyed takes its draw calls out of the active list (drawIndex stays).
//
// Render: each late frame, after the refill, every draw call of an active panel renders
// once (Render): it counts the render and runs the render callbacks of its live widgets,
// in draw order, with its base material (none when its widgets have none). A test may set
// `renderQueue` directly; it holds until the next refill.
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

#include "engine/Shader.h"

#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Texture.h"

namespace engine {

class SceneObject;
class UiPanel;
class UiWidget;

class UiDrawCalls {
public:
    static constexpr std::int32_t kDrawIndexModulo = 2147483647;
    static constexpr int kStartingRenderQueue = 3000;

    UiDrawCalls(UiPanel* panel, Texture* texture, Material* material = nullptr);
    ~UiDrawCalls();
    UiDrawCalls(const UiDrawCalls&) = delete;
    UiDrawCalls& operator=(const UiDrawCalls&) = delete;

    // The panel that made it, and the texture it draws with.
    Ref<UiPanel> panel;
    Ref<Texture> drawTexture;
    // The material held while the draw call lives: a lazy atlas's, which its atlas holds
    // only weakly, so that an unload of unreferenced assets leaves a drawn one alone.
    StrongRef<Material> material;
    // The widgets' material and shader (either may be none).
    StrongRef<Material> baseMaterial;
    StrongRef<Shader> shader;
    // The widgets drawn by it, in draw order.
    std::vector<Ref<UiWidget>> widgets;
    int renderQueue = kStartingRenderQueue;

    // True when it holds one widget only.
    bool isSingleWidget() const { return widgets.size() == 1; }
    // Sets the shader it draws with (a widget alone in its draw call sets it directly).
    void SetShader(Shader* value) { shader = StrongRef<Shader>(value); }
    // One render: counts it and runs the live widgets' render callbacks with baseMaterial.
    void Render();
    std::uint64_t renderCount() const { return mRenders; }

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

private:
    std::uint64_t mRenders = 0;
};

}  // namespace engine
