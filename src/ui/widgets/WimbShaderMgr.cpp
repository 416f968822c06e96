/*
 * Resolves a shader name to a shader, trying the packaged asset first and the engine's own lookup
 * second. BuildMap expands the family table into names and paths on the first call to
 * mShader2Path, and Load searches the result. A full path bypasses both the map and the fallback.
 */
#include "ui/widgets/WimbShaderMgr.h"

#include "assets/AssetBundleManager.h"
#include "engine/Shader.h"

namespace {

// The name forms the lookup key and the stem the asset path; textureClip adds one more key.
struct Family {
    const char* name;
    const char* stem;
    bool textureClip;
};

constexpr Family kFamilies[] = {
    {"BrightShader", "BrightShader", false},
    {"GrayShader", "GrayShader", false},
    {"Premultiplied Colored", "Unlit - Premultiplied Colored", true},
    {"Text", "Unlit - Text", true},
    {"Transparent Colored", "Unlit - Transparent Colored", true},
    {"Transparent Masked", "Unlit - Transparent Masked", false},
    {"Transparent Packed", "Unlit - Transparent Packed", false},
};

std::map<std::string, std::string, std::less<>> BuildMap() {
    std::map<std::string, std::string, std::less<>> map;
    const std::string dir(WimbShaderMgr::kPackagePrefix);
    for (const Family& f : kFamilies) {
        const std::string hidden = std::string("Hidden/Unlit/") + f.name;
        const std::string path = dir + "Wimb/" + f.stem;
        // For Text, the first pass maps "Hidden/Unlit/Text 1" to "gl-shader/Wimb/Unlit - Text 1".
        for (const char* n : {" 1", " 2", " 3"}) map.emplace(hidden + n, path + n);
        map.emplace(std::string("Unlit/") + f.name, path);
        if (f.textureClip) map.emplace(hidden + " (TextureClip)", path + " (TextureClip)");
    }
    // The loop cannot form this key, since its clip names start with "Hidden/Unlit/".
    map.emplace("Unlit/Transparent Colored (Packed) (TextureClip)",
                dir + "Wimb/Unlit - Transparent Colored (Packed) (TextureClip)");
    return map;
}

}  // namespace

const std::map<std::string, std::string, std::less<>>& WimbShaderMgr::mShader2Path() {
    static const auto map = BuildMap();
    return map;
}

engine::Shader* WimbShaderMgr::Load(std::string_view name, bool fullPath) {
    if (fullPath) return Plumo::AssetBundleManager::Load<engine::Shader>(name);
    if (!name.starts_with(kPackagePrefix)) {
        const auto& map = mShader2Path();
        if (auto it = map.find(name); it != map.end()) {
            engine::Shader* shader = Plumo::AssetBundleManager::Load<engine::Shader>(it->second);
            // A missing or unsupported asset falls through to Shader::Find with the original name.
            if (shader && shader->isSupported()) return shader;
        }
    }
    return engine::Shader::Find(name);
}
