/*
 * Reads a JSON atlas description into a registry-owned UiAtlas and manages the texture behind it.
 * Load wraps Decode, which checks the whole text, passes each entry through ReadSprite and hands
 * the atlas to the registry as its last step. A plain atlas holds its texture strongly from then
 * on, while a lazy one holds only a weak material handle, filled on demand by LoadMaterial through
 * hooks shared by all atlases. UnloadData empties that handle, so a later DrawTexture goes through
 * the load hook again.
 */
#include "engine/UiAtlas.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"
#include "engine/UiDrawCalls.h"

namespace engine {

namespace {

using nlohmann::json;

// A missing key gives the fallback unchecked, while a present one must be a JSON integer from 0 to
// 16777216, so 48.0 is refused. The upper bound also keeps sums such as x + width well inside an
// int. The type test comes first because get on a string or an object would throw a JSON error
// without the sprite's name.
int WholeNumber(const json& entry, const char* key, int fallback, const std::string& sprite) {
    const auto it = entry.find(key);
    if (it == entry.end()) return fallback;
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 1 << 24)
        throw std::runtime_error("sprite '" + sprite + "': \"" + key + "\" is not a whole number from 0");
    return it->get<int>();
}

// `texture` is none for a lazy atlas: its size is not known yet.
UiSpriteData ReadSprite(const std::string& name, const json& entry, const Texture* texture) {
    if (!entry.is_object()) throw std::runtime_error("sprite '" + name + "' is not an object");
    UiSpriteData s;
    s.name = name;
    s.x = WholeNumber(entry, "x", 0, name);
    s.y = WholeNumber(entry, "y", 0, name);
    s.width = WholeNumber(entry, "width", 0, name);
    s.height = WholeNumber(entry, "height", 0, name);
    // Both sizes fall back to 0 when absent, so this refuses a missing size as well as an explicit
    // 0.
    if (s.width < 1 || s.height < 1) throw std::runtime_error("sprite '" + name + "' needs a width and a height of at least 1");
    if (const auto it = entry.find("border"); it != entry.end()) {
        if (!it->is_array() || it->size() != 4)
            throw std::runtime_error("sprite '" + name + "': \"border\" is not [left, bottom, right, top]");
        int b[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const json& v = (*it)[i];
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 1 << 24)
                throw std::runtime_error("sprite '" + name + "': a border is not a whole number from 0");
            b[i] = v.get<int>();
        }
        s.borderLeft = b[0];
        s.borderBottom = b[1];
        s.borderRight = b[2];
        s.borderTop = b[3];
    }
    // The default pivot needs the size read above, and halves are kept: a width of 5 gives 2.5.
    s.pivotX = static_cast<float>(s.width) / 2;
    s.pivotY = static_cast<float>(s.height) / 2;
    // The array and size tests must precede the indexing, since reading past the end of a const
    // json array is undefined. Negative values and points outside the sprite are accepted.
    if (const auto it = entry.find("pivot"); it != entry.end()) {
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            throw std::runtime_error("sprite '" + name + "': \"pivot\" is not [x, y]");
        s.pivotX = (*it)[0].get<float>();
        s.pivotY = (*it)[1].get<float>();
    }
    if (const auto it = entry.find("pixelsPerUnit"); it != entry.end()) {
        if (!it->is_number() || it->get<double>() < 0)
            throw std::runtime_error("sprite '" + name + "': \"pixelsPerUnit\" is not a number from 0");
        s.pixelsPerUnit = it->get<float>();
    }
    // Touching the edge is allowed: with a texture 64 wide, x 40 and width 24 pass, x 41 does not.
    if (texture && (s.x + s.width > texture->width() || s.y + s.height > texture->height()))
        throw std::runtime_error("sprite '" + name + "' lies outside the texture");
    // Borders may use up the sprite exactly: 24 and 24 in a width of 48 leave a centre of no
    // width.
    if (s.borderLeft + s.borderRight > s.width || s.borderBottom + s.borderTop > s.height)
        throw std::runtime_error("sprite '" + name + "': its borders are larger than the sprite");
    return s;
}

struct Hooks {
    UiAtlas::LazyLoadHook load;
    UiAtlas::LazyRegisterHook registered;
    UiAtlas::NoteHook note;
};

// A function-local static is built on the first call, so a hook may be installed even while other
// globals are still being initialised.
Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void UiAtlas::SetLazyLoadHook(LazyLoadHook hook) { TheHooks().load = std::move(hook); }
void UiAtlas::SetLazyRegisterHook(LazyRegisterHook hook) { TheHooks().registered = std::move(hook); }
void UiAtlas::SetNoteHook(NoteHook hook) { TheHooks().note = std::move(hook); }

Material* UiAtlas::LoadMaterial() {
    if (!mLazy) return nullptr;
    // A live material returns here before either hook is looked at, so the register hook hears of
    // an atlas once per load and not once per draw.
    if (Material* material = mWeakMaterial.Get()) return material;
    // Copies: a hook may replace the hooks.
    const LazyLoadHook load = TheHooks().load;
    Material* material = load ? load(*this, mMaterialFile) : nullptr;
    // Stored before the register hook runs, so that hook already finds the texture through
    // GetTexture. A failed load leaves the handle empty, and the next call tries again.
    mWeakMaterial = Ref<Material>(material);
    if (!material) return nullptr;
    const LazyRegisterHook registered = TheHooks().registered;
    if (registered) registered(*this);
    // Read again through the handle, because the register hook receives the atlas and may unload
    // it; the local pointer could then refer to a destroyed material.
    return mWeakMaterial.Get();
}

Texture* UiAtlas::DrawTexture() {
    if (!mLazy) return mTexture.Get();
    Material* material = LoadMaterial();
    return material ? material->mainTexture() : nullptr;
}

Texture* UiAtlas::GetTexture() const {
    if (!mLazy) return nullptr;
    const Material* material = mWeakMaterial.Get();
    return material ? material->mainTexture() : nullptr;
}

bool UiAtlas::Unload() {
    if (!mLazy || !mWeakMaterial.Get()) return false;
    // UnloadData makes no such check itself, so a caller that goes to it directly must know that
    // nothing still draws the texture.
    if (UiDrawCalls::CheckActiveTexture(GetTexture())) return false;
    return UnloadData();
}

bool UiAtlas::UnloadData() {
    Material* material = mWeakMaterial.Get();
    if (!material) return false;
    // Fetched now because the material is the only way to the texture, and that link is cut below.
    Texture* texture = material->mainTexture();
    const NoteHook note = TheHooks().note;
    if (note)
        note(kUnloadDataNote, name());
    else
        Log::Info("UIAtlas UnloadData: " + name());
    // The handle is emptied before anything is destroyed, so from here on the atlas reports no
    // texture.
    mWeakMaterial = nullptr;
    material->SetMainTexture(nullptr);
    Assets::Destroy(material);
    if (texture) Assets::Destroy(texture);
    return true;
}

// The map's transparent comparison finds a string_view without building a string. The pointer
// refers into the map, which only Decode fills, so it holds as long as the atlas does.
const UiSpriteData* UiAtlas::GetSprite(std::string_view name) const {
    const auto it = mSprites.find(name);
    return it == mSprites.end() ? nullptr : &it->second;
}

std::vector<std::string> UiAtlas::spriteNames() const {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : mSprites) names.push_back(name);
    return names;
}

// The atlas stays in a unique_ptr until the end, so a throw at any check frees it and the registry
// never sees a half-read one.
UiAtlas* UiAtlas::Decode(std::string_view text, const Resolver& resolve) {
    json doc;
    try {
        doc = JsonReader::Parse(text);
    } catch (const json::exception& e) {
        // Parse errors become runtime_error, the one type the header promises to callers.
        throw std::runtime_error(std::string("not JSON: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("an atlas is a JSON object");
    auto atlas = std::unique_ptr<UiAtlas>(new UiAtlas);
    if (const auto lazy = doc.find("lazy"); lazy != doc.end()) {
        if (!lazy->is_boolean()) throw std::runtime_error("\"lazy\" is not true or false");
        atlas->mLazy = lazy->get<bool>();
    }
    if (const auto frames = doc.find("unloadFrame"); frames != doc.end()) {
        // The bound makes the narrowing to 32 bits below lossless; 0 is accepted.
        if (!frames->is_number_integer() || frames->get<std::int64_t>() < 0 || frames->get<std::int64_t>() > INT32_MAX)
            throw std::runtime_error("\"unloadFrame\" is not a whole number from 0");
        atlas->mUnloadFrame = frames->get<std::int32_t>();
    }
    Texture* texture = nullptr;
    if (atlas->mLazy) {
        const auto mat = doc.find("material");
        if (mat == doc.end() || !mat->is_string() || mat->get<std::string>().empty())
            throw std::runtime_error("a lazy atlas's \"material\" is not a material name");
        atlas->mMaterialFile = mat->get<std::string>();
    } else {
        const auto tex = doc.find("texture");
        if (tex == doc.end() || !tex->is_string()) throw std::runtime_error("\"texture\" is not a texture name");
        const std::string textureName = tex->get<std::string>();
        // An empty resolver, an unknown name and an asset that is not a texture all end as a null
        // pointer here, and so share one error.
        texture = dynamic_cast<Texture*>(resolve ? resolve(textureName) : nullptr);
        if (!texture) throw std::runtime_error("texture '" + textureName + "' not found");
    }
    const auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_object()) throw std::runtime_error("\"sprites\" is not an object");

    // For a lazy atlas `texture` is still null, which makes ReadSprite skip the bounds check. One
    // bad entry throws and drops the whole atlas.
    for (const auto& [name, entry] : sprites->items()) atlas->mSprites.emplace(name, ReadSprite(name, entry, texture));
    atlas->mTexture = StrongRef<Texture>(texture);
    return static_cast<UiAtlas*>(Assets::Adopt(std::move(atlas)));
}

UiAtlas* UiAtlas::Load(std::string_view text, std::string name, const Resolver& resolve) {
    try {
        UiAtlas* atlas = Decode(text, resolve);
        // The name is moved only after Decode has succeeded, so the handler below can still print
        // it when Decode throws.
        atlas->SetName(std::move(name));
        return atlas;
    } catch (const std::exception& e) {
        Log::Error("Atlas '" + name + "': " + e.what());
        return nullptr;
    }
}

}  // namespace engine
