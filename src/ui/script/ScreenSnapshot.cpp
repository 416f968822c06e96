/*
 * Turns one script call into an image file: arguments and path are checked, then the scene is
 * drawn into a temporary target, read back, encoded and written. A bad path is raised before the
 * camera or a layer is touched. Isolation and TargetScope hold the borrowed state, and each puts
 * back what it saved when it ends. The target is given back before the file is written. A missing
 * object, camera, panel or region logs a warning and returns no values, while a path, encoding or
 * write failure raises a script error.
 */
#include "ui/script/ScreenSnapshot.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/shell/GameGlobal.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/RenderTexture.h"
#include "engine/SceneObject.h"
#include "engine/Texture2D.h"
#include "engine/UiCamera.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiPanel.h"
#include "engine/UiWidget.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/LuaRgsHelper.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/script/LuaToWimbFunctions.h"
#include "ui/script/SnapshotEncoder.h"

namespace fs = std::filesystem;

namespace {

// The isolation of a panel tree: restores the camera's mask and each object's own layer
// when it ends, whichever way.
class Isolation {
public:
    Isolation() = default;
    Isolation(const Isolation&) = delete;
    Isolation& operator=(const Isolation&) = delete;
    ~Isolation() { Restore(); }

    void Apply(engine::UiCamera& camera, engine::SceneObject& tree) {
        mCamera = &camera;
        mMask = camera.cullingMask;
        camera.cullingMask = GameGlobal::nUiCamera2Culling;
        Collect(tree);
    }
    // Runs twice in a normal snapshot, right after rendering and again from the destructor.
    // Clearing both the camera and the list makes the second run, or a run without Apply, do
    // nothing.
    void Restore() {
        if (engine::UiCamera* camera = mCamera.Get()) camera->cullingMask = mMask;
        mCamera = nullptr;
        for (auto& [object, layer] : mLayers)
            if (engine::SceneObject* o = object.Get()) o->SetLayer(layer);
        mLayers.clear();
    }

private:
    void Collect(engine::SceneObject& object) {
        // The layer must be saved before it is overwritten on the next line. Each object has its
        // own entry because children may sit on other layers than their parent.
        mLayers.emplace_back(&object, object.layer());
        object.SetLayer(GameGlobal::Gui2Culling);
        for (int i = 0; i < object.childCount(); ++i) Collect(*object.GetChild(i));
    }

    engine::Ref<engine::UiCamera> mCamera;
    std::int32_t mMask = -1;
    std::vector<std::pair<engine::Ref<engine::SceneObject>, int>> mLayers;
};

// The camera's temporary target: detached, deactivated and released when it ends.
class TargetScope {
public:
    TargetScope(engine::UiCamera& camera, int width, int height)
        : mCamera(&camera), mPrevious(camera.targetTexture),
          mTarget(engine::RenderTexture::GetTemporary(width, height, 24)) {
        // The members above are initialised in declaration order, so mPrevious already holds the
        // old target when the camera is switched here.
        camera.targetTexture = mTarget;
    }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
    ~TargetScope() {
        if (engine::UiCamera* camera = mCamera.Get()) camera->targetTexture = mPrevious;
        // The target must not stay active once it is released, so it is deactivated first, but
        // only if it is still the active one.
        if (engine::RenderTexture::active() == mTarget) engine::RenderTexture::SetActive(nullptr);
        engine::RenderTexture::ReleaseTemporary(mTarget);
    }
    engine::RenderTexture* target() const { return mTarget; }

private:
    engine::Ref<engine::UiCamera> mCamera;
    engine::RenderTexture* mPrevious;
    engine::RenderTexture* mTarget;
};

// Turns a failed conversion into null, so that Take answers nothing instead of passing the
// exception on to the script. CameraArg does the same.
engine::SceneObject* ObjectArg(int index) {
    try {
        return LuaRgsHelper::GetSceneObject(index);
    } catch (const std::exception&) {
        return nullptr;
    }
}

engine::UiCamera* CameraArg(int index) {
    try {
        return LuaRgsHelper::GetComponent<engine::UiCamera>(index);
    } catch (const std::exception&) {
        return nullptr;
    }
}

[[noreturn]] void RaiseSaveError(lua_State* L, const std::string& path, const std::string& why) {
    luaL_error(L, "fail save file %s : %s", path.c_str(), why.c_str());
    // luaL_error is declared as returning int, so the throw is what keeps the noreturn promise for
    // the compiler.
    throw std::logic_error("luaL_error returned");  // never reached
}

int Nothing(const char* why) {
    FWDebugUtil::LogWarning("[ScreenSnapshot] {0}", std::string(why));
    return 0;
}

}  // namespace

bool ScreenSnapshot::IsJpegPath(std::string_view path) {
    if (path.size() < 3) return false;
    const std::string_view tail = path.substr(path.size() - 3);
    // The cast matters because tolower is undefined for negative char values. Only three
    // characters are compared: "a.JPG" matches, while "a.jpeg" ends in "peg" and becomes a PNG.
    return std::tolower(static_cast<unsigned char>(tail[0])) == 'j' &&
           std::tolower(static_cast<unsigned char>(tail[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'g';
}

std::optional<fs::path> ScreenSnapshot::ResolvePath(const fs::path& root, std::string_view path, std::string& why) {
    // An embedded zero byte would end the name early in a C file call, so the file opened would
    // differ from the one checked.
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        why = "empty or invalid path";
        return std::nullopt;
    }
    const fs::path asGiven(path);
    if (!asGiven.is_absolute()) {
        if (auto joined = engine::Files::JoinUnderRoot(root, path)) return joined;
        why = "path leaves the data directory";
        return std::nullopt;
    }
    // Absolute: inside the root, component by component, after lexical normalisation.
    const fs::path normal = asGiven.lexically_normal();
    const fs::path base = root.lexically_normal();
    auto b = base.begin(), n = normal.begin();
    // Whole components are compared, not characters: with root /data/app, /data/app/x/../a.png
    // normalises to /data/app/a.png and passes, while /data/application/a.png fails at
    // "application". A root written with a trailing slash ends in an empty component, which stops
    // the loop.
    for (; b != base.end() && !b->empty(); ++b, ++n)
        if (n == normal.end() || *n != *b) {
            why = "path outside the data directory";
            return std::nullopt;
        }
    // Refuses the root itself, and a path with a trailing slash, whose file name is empty.
    if (n == normal.end() || normal.filename().empty()) {
        why = "path names no file inside the data directory";
        return std::nullopt;
    }
    return normal;
}

int ScreenSnapshot::Take(lua_State* L) {
    // 1-3: the object, the arguments and the camera.
    engine::SceneObject* object = ObjectArg(1);
    if (!object) return Nothing("no object");
    const std::string path = LuaToWimbFunctions::TextArg(L, 2);
    // Lua truth applies: everything except nil and false counts as true, the number 0 included.
    const bool withAlpha = lua_gettop(L) >= 3 && lua_toboolean(L, 3);
    const bool isolate = lua_gettop(L) >= 4 && lua_toboolean(L, 4);
    engine::UiCamera* camera = nullptr;
    // Only a missing or nil argument falls back to the root's camera; a wrong one ends the call.
    if (lua_gettop(L) >= 5 && !lua_isnil(L, 5)) {
        camera = CameraArg(5);
        if (!camera) return Nothing("no live camera given");
    } else {
        camera = M5UI2DParent::WimbCamera.Get();
        if (!camera) return Nothing("no UI camera");
    }
    std::string why;
    const std::optional<fs::path> file = ResolvePath(engine::Application::persistentDataPath(), path, why);
    if (!file) RaiseSaveError(L, path, why);

    // 4: the isolated panel.
    Isolation isolation;
    engine::SceneObject* built = object;
    if (isolate) {
        engine::UiPanel* panel = object->GetComponent<engine::UiPanel>();
        if (!panel)
            if (const engine::UiWidget* widget = object->GetComponent<engine::UiWidget>()) panel = widget->panel();
        if (!panel) return Nothing("no panel to isolate");
        built = &panel->sceneObject();
        isolation.Apply(*camera, *built);
    }
    // 5: the draw calls of this frame's changes.
    engine::UiDrawCalls::Build(*built);

    // 6: the region.
    const engine::Bounds bounds = engine::UiWidget::CalculateAbsoluteWidgetBounds(object->transform());
    const int pw = camera->pixelWidth(), ph = camera->pixelHeight();
    engine::Vector3 lo = camera->WorldToScreenPoint(bounds.min());
    engine::Vector3 hi = camera->WorldToScreenPoint(bounds.max());
    // fmax and fmin return the other operand for a NaN, so a NaN coordinate becomes 0 before the
    // casts to int. A region wholly left of the screen has both x values clamped to 0, and its
    // width truncates to 0.
    auto clampTo = [](float v, int limit) { return std::fmin(std::fmax(v, 0.0f), static_cast<float>(limit)); };
    lo.x = clampTo(lo.x, pw), hi.x = clampTo(hi.x, pw), lo.y = clampTo(lo.y, ph), hi.y = clampTo(hi.y, ph);
    const int ox = static_cast<int>(std::trunc(lo.x + 0.5f));
    const int oy = static_cast<int>(std::trunc(lo.y + 0.5f));
    // Rounding origin and size separately can overshoot by one pixel, hence the cap. With pw 100,
    // lo.x 0.5 and hi.x 100, ox is 1 and the rounded width 100, so the cap gives 99.
    const int width = std::min(static_cast<int>(std::trunc(hi.x - lo.x + 0.5f)), pw - ox);
    const int height = std::min(static_cast<int>(std::trunc(hi.y - lo.y + 0.5f)), ph - oy);
    if (width < 1 || height < 1 || pw < 1 || ph < 1) return Nothing("region below one pixel");

    // 7-8: render, restore, read.
    std::string bytes;
    {
        // The target has the camera's full pixel size, not the region's, so the origin computed
        // above can be used unchanged in ReadPixels.
        TargetScope scope(*camera, pw, ph);
        camera->Render();
        // Isolation matters only to the render, so it ends before the slower reading and encoding.
        isolation.Restore();
        engine::RenderTexture::SetActive(scope.target());
        // Must agree with the texture format chosen below, since the encoder uses it to step
        // through the pixels.
        const int channels = withAlpha ? 4 : 3;
        auto image = std::make_unique<engine::Texture2D>(
            width, height, withAlpha ? engine::TextureFormat::RGBA32 : engine::TextureFormat::RGB24, false, false);
        image->ReadPixels(ox, oy, width, height, 0, 0);
        image->Apply(false);
        const auto* pixels = reinterpret_cast<const std::uint8_t*>(image->GetRawTextureData().data());
        // 9: encode.
        std::optional<std::string> encoded =
            IsJpegPath(path) ? SnapshotEncoder::EncodeJpeg(pixels, width, height, channels, 100, why)
                             : SnapshotEncoder::EncodePng(pixels, width, height, channels, why);
        if (!encoded) {
            image.reset();
            RaiseSaveError(L, path, why);
        }
        bytes = std::move(*encoded);
    }
    if (!engine::Files::WriteAllAtomic(*file, bytes)) RaiseSaveError(L, path, "the file could not be written");
    // 10.
    lua_pushinteger(L, width);
    lua_pushinteger(L, height);
    return 2;
}
