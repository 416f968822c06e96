// The shader resolver every UI shader lookup by name goes through.
//
// The map (filled once, never changed) takes a shader name to the path of its asset in the
// game's packages; it has 32 entries. For each family F with its asset stem P:
//   "Hidden/Unlit/F 1" .. "Hidden/Unlit/F 3" -> "gl-shader/Wimb/P 1" .. "gl-shader/Wimb/P 3",
//   "Unlit/F" -> "gl-shader/Wimb/P",
// and for the three families marked below also "Hidden/Unlit/F (TextureClip)" ->
// "gl-shader/Wimb/P (TextureClip)":
//   BrightShader            BrightShader
//   GrayShader              GrayShader
//   Premultiplied Colored   Unlit - Premultiplied Colored   (TextureClip)
//   Text                    Unlit - Text                    (TextureClip)
//   Transparent Colored     Unlit - Transparent Colored     (TextureClip)
//   Transparent Masked      Unlit - Transparent Masked
//   Transparent Packed      Unlit - Transparent Packed
// and "Unlit/Transparent Colored (Packed) (TextureClip)" ->
// "gl-shader/Wimb/Unlit - Transparent Colored (Packed) (TextureClip)".
//
// Load(name, fullPath):
//   - fullPath: the shader asset at `name` (AssetBundleManager::Load), even when none;
//   - else, when `name` does not start with "gl-shader/" and the map has it, the mapped
//     asset; returned when it loaded and the device supports it;
//   - otherwise engine::Shader::Find(name), the engine's lookup of a loaded shader.
// The game always counts as running here (there is no editor), so the editor's branch of
// the lookup never applies.
//
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {
class Shader;
}

class WimbShaderMgr {
public:
    WimbShaderMgr() = delete;

    static constexpr std::string_view kPackagePrefix = "gl-shader/";

    // Shader name -> asset path.
    static const std::map<std::string, std::string, std::less<>>& mShader2Path();

    static engine::Shader* Load(std::string_view name, bool fullPath);
};
