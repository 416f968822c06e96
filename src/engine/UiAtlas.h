// A sprite atlas: one texture and the sprites cut from it, by name. An atlas is a JSON
// asset of our own (".atlas"; docs/assets-format.md, "Sprite atlases"):
//
//   {"texture": "<texture asset name>",
//    "sprites": {"<name>": {"x": 0, "y": 0, "width": 48, "height": 24,
//                           "border": [left, bottom, right, top],
//                           "pivot": [x, y], "pixelsPerUnit": 100}, ...}}
//
// x, y (the sprite's bottom-left pixel in the texture) and "border" are optional (0);
// "pivot" (pixels from the sprite's bottom-left corner, any numbers) defaults to the
// sprite's centre, "pixelsPerUnit" (a number from 0) to 100.
// Every number is a whole number; width and height are at least 1; the sprite lies
// inside the texture and its borders inside the sprite. An atlas whose texture does not
// resolve to a texture, or with any malformed sprite entry, is refused whole.
//
// A lazy atlas ("lazy": true) names a material asset ("material") in place of the
// texture: its texture is the material's main texture. It loads the material on first use
// (DrawTexture, LoadMaterial) through the load hook, which the asset layer installs, holds
// it only by a weak handle (mWeakMaterial), and after each such load hands itself to the
// register hook (the texture pool's RegisterLazyAtlas). Its sprites are checked when the
// atlas is read, except against the texture's size, which is not known before the load.
// "unloadFrame" (whole number, default 300) is the delay in frames the texture pool waits
// before it unloads an atlas queued to it.
//
// GetTexture, Unload and UnloadData serve the texture pool:
//   GetTexture   the material's main texture for a lazy atlas whose material lives; else none.
//   Unload       false unless the atlas is lazy with a live material; false, with nothing
//                changed, while an active draw call draws its texture
//                (UiDrawCalls::CheckActiveTexture); else UnloadData.
//   UnloadData   false when the weak handle holds no live material (mLazy not looked at).
//                Else: notes "UIAtlas UnloadData: {0}" with the atlas's name, clears the
//                handle, sets the material's main texture to none, and destroys the
//                material, then the texture, at once: true.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <cstdint>

#include "engine/Asset.h"
#include "engine/Material.h"
#include "engine/Texture.h"

namespace engine {

struct UiSpriteData {
    std::string name;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // Where the sprite is anchored, in pixels from its bottom-left corner (its centre unless
    // the atlas says otherwise), and how many of its pixels make one world unit, for sprite
    // renderers.
    float pivotX = 0, pivotY = 0;
    float pixelsPerUnit = 100;

    bool hasBorder() const { return borderLeft || borderBottom || borderRight || borderTop; }
    bool operator==(const UiSpriteData&) const = default;
};

class UiAtlas : public Asset {
public:
    // Finds the texture an atlas names; none when absent.
    using Resolver = std::function<Asset*(std::string_view name)>;

    // Loads a lazy atlas's material by its asset name; none when it cannot.
    using LazyLoadHook = std::function<Material*(UiAtlas& atlas, std::string_view materialFile)>;
    // Told of each lazy atlas that has just loaded its material.
    using LazyRegisterHook = std::function<void(UiAtlas& atlas)>;
    // Writes a note: the format text with the atlas's name as its one argument.
    using NoteHook = std::function<void(std::string_view format, std::string_view name)>;

    static constexpr std::int32_t kDefaultUnloadFrame = 300;
    static constexpr const char* kUnloadDataNote = "UIAtlas UnloadData: {0}";

    // An empty function removes the hook. Without a load hook a lazy atlas never loads;
    // without a note hook the note goes to the engine log.
    static void SetLazyLoadHook(LazyLoadHook hook);
    static void SetLazyRegisterHook(LazyRegisterHook hook);
    static void SetNoteHook(NoteHook hook);

    // The atlas's texture: a plain atlas's (held while the atlas lives; none once
    // destroyed outright), a lazy atlas's GetTexture (nothing is loaded).
    Texture* texture() const { return mLazy ? GetTexture() : mTexture.Get(); }
    // The texture to draw with: a lazy atlas loads its material first when it has none.
    Texture* DrawTexture();
    // A lazy atlas's material, loaded through the hook when the weak handle holds none
    // (then the register hook is told); none for a plain atlas or a failed load.
    Material* LoadMaterial();

    Texture* GetTexture() const;
    bool Unload();
    bool UnloadData();

    bool mLazy = false;
    std::int32_t mUnloadFrame = kDefaultUnloadFrame;
    Ref<Material> mWeakMaterial;
    // A lazy atlas's material asset name.
    const std::string& materialFile() const { return mMaterialFile; }
    // The sprite of that name; nullptr when the atlas has none.
    const UiSpriteData* GetSprite(std::string_view name) const;
    // The sprite names, in bytewise order.
    std::vector<std::string> spriteNames() const;

    // An atlas owned by the asset registry, from its JSON text; throws
    // std::runtime_error (with the reason) when the text is refused. Nothing is made then.
    static UiAtlas* Decode(std::string_view text, const Resolver& resolve);
    // The same, logging "Atlas '<name>': <reason>" and giving none when refused.
    static UiAtlas* Load(std::string_view text, std::string name, const Resolver& resolve);

private:
    StrongRef<Texture> mTexture;
    std::string mMaterialFile;
    std::map<std::string, UiSpriteData, std::less<>> mSprites;
};

}  // namespace engine
