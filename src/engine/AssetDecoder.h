// How a file becomes an asset object: by the extension of its name, ASCII case ignored.
//
//   ".txt" ".bytes" ".json" ".csv" ".xml" ".html" ".htm" ".yaml" ".lua"  TextAsset
//   ".tex"      Texture2D: the 8-byte raw texture header, then the pixels (Texture2D.h)
//   ".mat"      Material, JSON (below)
//   ".shader"   Shader: the source text; its name is the one it declares (Shader "x"),
//               else the file name without extension
//   ".mesh"     Mesh, JSON {"vertices": [x, y, z, ...], "uv": [u, v, ...],
//               "colors": [r, g, b, a, ...], "triangles": [i, ...]}
//   ".anim"     AnimationClip, JSON {"length": s, "frameRate": fps, "loop": bool,
//               "frames": ["sprite", ...]}; other members stay in data()
//   ".controller"  AnimatorController, JSON {"states": [{"name": "a", "motion": {clip}}]}
//               (AnimatorController.h)
//   ".wav"      AudioClip from the WAVE header; ".ogg" ".mp3": AudioClip of length 0
//   ".ttf" ".otf"  Font
//   ".asset"    ScriptableData, JSON {"type": "...", ...} (ScriptableData.h)
//   ".tpl" ".prefab"  Template, JSON
//   ".atlas"    UiAtlas, JSON (UiAtlas.h); its texture is resolved in the same source
//   anything else  TextAsset of the bytes
//
// Material JSON: {"shader": "name", "textures": {"_MainTex": "asset name", ...},
// "floats": {"p": 1.5}, "ints": {"p": 2}, "colors": {"p": [r, g, b, a]},
// "keywords": ["K", ...]}; every member optional. The shader is found by name among the
// loaded shaders (Shader::Find); texture names are resolved in the same source (a bundle
// asset name of the same bundle, or a resource path), and one that does not resolve to a
// texture is left unset with a warning.
//
// The asset's name is the file name's last segment without its extension.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Asset.h"

namespace engine {

class AssetDecoder {
public:
    // Finds an asset a decoded asset refers to (a material's textures); none when absent.
    using Resolver = std::function<Asset*(std::string_view name)>;

    // A new asset, owned by the registry, from a file's bytes; none with the reason in
    // `why` when the bytes are not what the extension calls for. Never throws.
    static Asset* Decode(std::string_view fileName, std::string bytes, const Resolver& resolve, std::string& why);

    // The extension with its ".", lower-cased; empty when the last segment has none.
    static std::string Extension(std::string_view fileName);
    // The last segment without its extension.
    static std::string AssetName(std::string_view fileName);
};

}  // namespace engine
