/*
 * Turns the bytes of one named entry into an engine asset, choosing the decoder by the file
 * extension. Decode is the boundary for errors: the helpers below throw, and it converts standard
 * exceptions into a null result with a reason. Meshes and materials are built in a unique_ptr and
 * handed to Assets::Adopt as the last step, so a throw halfway frees them and registers nothing.
 * References to other assets go through the caller's resolver, which may lead back into Decode for
 * another entry.
 */
#include "engine/AssetDecoder.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
#include "engine/Assets.h"
#include "engine/AudioClip.h"
#include "engine/Font.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/ScriptableData.h"
#include "engine/Shader.h"
#include "engine/Template.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/UiAtlas.h"

namespace engine {

namespace {

using nlohmann::json;

// Cutting the folders off first keeps a dot in a folder name from counting: "ui/v1.2/readme" has
// no extension.
std::string_view LastSegment(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

std::size_t ExtensionStart(std::string_view segment) {
    const std::size_t dot = segment.find_last_of('.');
    // A leading dot is not an extension (".hidden").
    return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

// A missing key gives an empty vector, so optional arrays need no special case; a key of the wrong
// type throws. Integers count as numbers and are converted.
std::vector<float> Floats(const json& doc, const char* key) {
    std::vector<float> out;
    if (auto it = doc.find(key); it != doc.end()) {
        if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not an array");
        for (const json& v : *it) {
            if (!v.is_number()) throw std::runtime_error(std::string("\"") + key + "\" holds a non-number");
            out.push_back(v.get<float>());
        }
    }
    return out;
}

json ParseObject(const std::string& bytes) {
    json doc = JsonReader::Parse(bytes);
    if (!doc.is_object()) throw std::runtime_error("document is not a JSON object");
    return doc;
}

Mesh* DecodeMesh(const std::string& bytes) {
    const json doc = ParseObject(bytes);
    const std::vector<float> v = Floats(doc, "vertices"), uv = Floats(doc, "uv"), c = Floats(doc, "colors");
    // The arrays are flat, with 3, 2 and 4 numbers per element. The check comes before the loops
    // because they read whole groups: 7 vertex numbers would make the third step read past the
    // end, while 6 give two vertices.
    if (v.size() % 3 || uv.size() % 2 || c.size() % 4) throw std::runtime_error("mesh array of a bad length");
    auto mesh = std::make_unique<Mesh>();
    std::vector<Vector3> vertices;
    for (std::size_t i = 0; i < v.size(); i += 3) vertices.emplace_back(v[i], v[i + 1], v[i + 2]);
    std::vector<Vector2> uvs;
    for (std::size_t i = 0; i < uv.size(); i += 2) uvs.emplace_back(uv[i], uv[i + 1]);
    std::vector<Color> colors;
    for (std::size_t i = 0; i < c.size(); i += 4) colors.emplace_back(c[i], c[i + 1], c[i + 2], c[i + 3]);
    mesh->SetVertices(std::move(vertices));
    mesh->SetUv(std::move(uvs));
    mesh->SetColors(std::move(colors));
    std::vector<int> triangles;
    // The conversion throws if the value is not an array of numbers, and the mesh is then freed
    // unregistered.
    if (auto it = doc.find("triangles"); it != doc.end()) triangles = it->get<std::vector<int>>();
    mesh->SetTriangles(std::move(triangles));
    return static_cast<Mesh*>(Assets::Adopt(std::move(mesh)));
}


// Wrong value types throw and fail the whole material, but a shader or texture that cannot be
// found only logs a warning, so the material still loads without it.
Material* DecodeMaterial(std::string_view fileName, const std::string& bytes, const AssetDecoder::Resolver& resolve) {
    const json doc = ParseObject(bytes);
    auto material = std::make_unique<Material>();
    if (auto it = doc.find("shader"); it != doc.end()) {
        const std::string shaderName = it->get<std::string>();
        Shader* shader = Shader::Find(shaderName);
        if (!shader)
            Log::Warning("material " + std::string(fileName) + ": shader \"" + shaderName + "\" is not loaded");
        material->SetShader(shader);
    }
    if (auto it = doc.find("floats"); it != doc.end())
        for (const auto& [key, value] : it->items()) material->SetFloat(key, value.get<float>());
    if (auto it = doc.find("ints"); it != doc.end())
        for (const auto& [key, value] : it->items()) material->SetInt(key, value.get<int>());
    if (auto it = doc.find("colors"); it != doc.end())
        for (const auto& [key, value] : it->items()) {
            const auto c = value.get<std::vector<float>>();
            // Checked before indexing; a colour of three parts is an error, with no default alpha
            // filled in.
            if (c.size() != 4) throw std::runtime_error("colour \"" + key + "\" does not have 4 parts");
            material->SetColor(key, Color(c[0], c[1], c[2], c[3]));
        }
    if (auto it = doc.find("keywords"); it != doc.end())
        material->SetShaderKeywords(it->get<std::vector<std::string>>());
    if (auto it = doc.find("textures"); it != doc.end())
        for (const auto& [key, value] : it->items()) {
            const std::string textureName = value.get<std::string>();
            // The result is null in three cases: no resolver was given, the name did not resolve,
            // or it resolved to an asset that is not a texture. All three end in the same warning.
            auto* texture = dynamic_cast<Texture*>(resolve ? resolve(textureName) : nullptr);
            if (!texture)
                Log::Warning("material " + std::string(fileName) + ": texture \"" + textureName + "\" of " + key +
                             " not found");
            material->SetTexture(key, texture);
        }
    return static_cast<Material*>(Assets::Adopt(std::move(material)));
}

// Branches that return directly pass a name while creating the asset; those that assign `asset`
// build it without one and rely on SetName at the end. A new branch has to do one or the other.
Asset* DecodeByExtension(std::string_view fileName, std::string bytes, const AssetDecoder::Resolver& resolve) {
    const std::string ext = AssetDecoder::Extension(fileName);
    const std::string name = AssetDecoder::AssetName(fileName);
    Asset* asset = nullptr;
    if (ext == ".tex") {
        return Texture2D::CreateFromRawEntry(name, bytes);
    } else if (ext == ".mat") {
        asset = DecodeMaterial(fileName, bytes, resolve);
    } else if (ext == ".shader") {
        std::string declared = Shader::DeclaredName(bytes);
        // The name declared in the shader's own text wins over the file name, which serves only
        // when none is declared.
        return Assets::Create<Shader>(declared.empty() ? name : std::move(declared), std::move(bytes));
    } else if (ext == ".mesh") {
        asset = DecodeMesh(bytes);
    } else if (ext == ".anim") {
        asset = AnimationClip::FromJson(ParseObject(bytes));
    } else if (ext == ".controller") {
        asset = AnimatorController::FromJson(ParseObject(bytes));
    } else if (ext == ".wav") {
        return AudioClip::CreateFromWav(name, std::move(bytes));
    } else if (ext == ".ogg" || ext == ".mp3") {
        return AudioClip::CreateFromEncoded(name, std::move(bytes));
    } else if (ext == ".ttf" || ext == ".otf") {
        return Assets::Create<Font>(name, std::move(bytes));
    } else if (ext == ".asset") {
        return ScriptableData::CreateFromJson(name, JsonReader::Parse(bytes));
    } else if (ext == ".atlas") {
        asset = UiAtlas::Decode(bytes, resolve);
    } else if (ext == ".tpl" || ext == ".prefab") {
        return Assets::Create<Template>(std::move(bytes), name);
    } else {
        // An unknown or absent extension is not an error: the bytes become a text asset.
        return Assets::Create<TextAsset>(std::move(bytes), name);
    }
    asset->SetName(name);
    return asset;
}

}  // namespace

// Lowercases ASCII letters only, so "Icon.TEX" gives ".tex" and matches the comparisons in
// DecodeByExtension. The dot is included.
std::string AssetDecoder::Extension(std::string_view fileName) {
    const std::string_view segment = LastSegment(fileName);
    const std::size_t dot = ExtensionStart(segment);
    if (dot == std::string_view::npos) return {};
    std::string ext(segment.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::string AssetDecoder::AssetName(std::string_view fileName) {
    const std::string_view segment = LastSegment(fileName);
    // Without an extension the start is npos, and substr then takes the whole segment. Only the
    // last extension goes: "ui/a.b.tpl" gives "a.b".
    return std::string(segment.substr(0, ExtensionStart(segment)));
}

// `why` is written only when an exception is caught. JSON errors arrive here too, as the library's
// exceptions derive from std::exception.
Asset* AssetDecoder::Decode(std::string_view fileName, std::string bytes, const Resolver& resolve, std::string& why) {
    try {
        return DecodeByExtension(fileName, std::move(bytes), resolve);
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
}

}  // namespace engine
