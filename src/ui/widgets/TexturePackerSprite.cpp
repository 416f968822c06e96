/*
 * The sprite list is the truth here and the name index only a shortcut into it. Changes to the
 * list do not keep the index in step: a new list empties it and a sort leaves its positions stale.
 * GetSprite is where that is noticed, first by comparing sizes, then by checking the entry it
 * found, and it rebuilds before it answers. The other queries read the list itself, so they are
 * right whatever state the index is in. Template loading ends in the same two setters that code
 * calls.
 */
#include "ui/widgets/TexturePackerSprite.h"

#include <algorithm>
#include <utility>

#include "engine/FieldTable.h"
#include "engine/Random.h"
#include "engine/UiFields.h"
#include "platform/Jux3Format.h"
#include "ui/tools/NameOrder.h"

// Reaches only the sprites listed at the time of the call. SetSpriteList does not set textures, so
// whoever builds a new list gives its sprites theirs.
void TexturePackerSprite::SetSpriteTexture(engine::Texture* texture) {
    mSpriteTexture = engine::StrongRef<engine::Texture>(texture);
    for (const SpritePtr& s : mSprites)
        if (s) s->texture = texture;
}

void TexturePackerSprite::SetSpriteList(std::vector<SpritePtr> sprites) {
    mSprites = std::move(sprites);
    // The entries' sprites may be gone: the next look-up rebuilds.
    mSpriteIndices.clear();
}

// The result points into the index and is lost with the next rebuild, which is why GetSprite looks
// up again after one.
const TexturePackerSprite::Entry* TexturePackerSprite::Find(std::string_view name) const {
    const auto it = mSpriteIndices.find(name);
    return it == mSpriteIndices.end() ? nullptr : &it->second;
}

// The range is checked before the list is read. The entry's sprite pointer is only compared, never
// followed, so it may belong to a sprite that no longer exists.
bool TexturePackerSprite::Holds(const Entry& entry) const {
    return entry.position >= 0 && static_cast<std::size_t>(entry.position) < mSprites.size() &&
           mSprites[static_cast<std::size_t>(entry.position)].get() == entry.sprite;
}

const engine::Sprite* TexturePackerSprite::GetSprite(std::string_view name) {
    if (name.empty() || mSprites.empty()) return nullptr;
    // Null sprites count in the list but not in the index: three places with one null give two
    // entries, so such a list is rebuilt on every look-up, as one with doubled names is.
    if (mSpriteIndices.size() != mSprites.size()) MarkSpriteListAsChanged();
    if (const Entry* entry = Find(name)) {
        if (!Holds(*entry)) {
            MarkSpriteListAsChanged();
            entry = Find(name);
            // The fresh entry needs no second Holds, since it was just built from the list; only
            // the name itself can have gone.
            if (!entry) return nullptr;
        }
        return entry->sprite;
    }
    // Reached when the sizes agree but the name is not indexed, as after a listed sprite was
    // renamed in place.
    for (const SpritePtr& s : mSprites)
        if (s && s->name == name) {
            MarkSpriteListAsChanged();
            return s.get();
        }
    return nullptr;
}

void TexturePackerSprite::MarkSpriteListAsChanged() {
    mSpriteIndices.clear();
    for (std::size_t i = 0; i < mSprites.size(); ++i)
        if (const SpritePtr& s = mSprites[i]) mSpriteIndices.insert_or_assign(s->name, Entry{static_cast<int>(i), s.get()});
}

std::optional<std::string> TexturePackerSprite::GetRandomSprite(std::string_view startsWith) const {
    std::vector<const std::string*> names;
    for (const SpritePtr& s : mSprites) {
        if (!s) continue;
        // Tested during the same pass as the prefix, so an exact name at the end of the list still
        // beats the prefix matches gathered before it.
        if (s->name == startsWith) return std::string(startsWith);
        // The length test keeps names shorter than the prefix out, so that two texts of equal
        // length are compared. An empty prefix lets every named sprite take part.
        if (s->name.size() >= startsWith.size() &&
            NameOrder::Compare(std::string_view(s->name).substr(0, startsWith.size()), startsWith) == 0)
            names.push_back(&s->name);
    }
    if (names.empty()) return std::nullopt;
    // The draw is used directly as an index, so it relies on the upper bound being left out: three
    // names draw 0, 1 or 2.
    const int pick = engine::Random::Range(0, static_cast<int>(names.size()));
    return *names[static_cast<std::size_t>(pick)];
}

void TexturePackerSprite::SortAlphabetically() {
    std::stable_sort(mSprites.begin(), mSprites.end(), [](const SpritePtr& a, const SpritePtr& b) {
        // Two nulls compare as equal (false both ways), which the sort needs for a consistent
        // order, and no null reaches the name comparison.
        if (!a || !b) return a && !b;
        return NameOrder::Compare(a->name, b->name) < 0;
    });
}

std::vector<std::string> TexturePackerSprite::GetListOfSprites() const {
    std::vector<std::string> out;
    for (const SpritePtr& s : mSprites)
        if (s && !s->name.empty()) out.push_back(s->name);
    return out;
}

std::vector<std::string> TexturePackerSprite::GetListOfSprites(std::string_view match) const {
    if (match.empty()) return GetListOfSprites();
    // Gives the name as the sprite spells it: "BUTTON" finds "button" alone, even when
    // "button_big" is listed too.
    for (const SpritePtr& s : mSprites)
        if (s && jux::Jux3Format::NamesEqualIgnoringCase(s->name, match)) return {s->name};
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // For "ab  cd" (size 6) the pieces are 0-2 "ab", an empty one at 3 that is dropped, and 4-6
    // "cd"; then at is 7 and the loop ends.
    while (at <= match.size()) {
        const std::size_t end = std::min(match.find(' ', at), match.size());
        if (end > at) pieces.push_back(jux::Jux3Format::FoldCase(match.substr(at, end - at)));
        at = end + 1;
    }
    std::vector<std::string> out;
    for (const SpritePtr& s : mSprites) {
        if (!s) continue;
        const std::string lower = jux::Jux3Format::FoldCase(s->name);
        // A match made only of spaces leaves no pieces, and then every non-null sprite passes,
        // even one with an empty name.
        if (std::all_of(pieces.begin(), pieces.end(),
                        [&](const std::string& p) { return lower.find(p) != std::string::npos; }))
            out.push_back(s->name);
    }
    return out;
}

void TexturePackerSprite::RegisterFields(engine::FieldTable& table) {
    engine::ui::AddSetterField<TexturePackerSprite, engine::Texture*>(
        table, "spriteTexture", [](TexturePackerSprite& self, engine::Texture* texture, const engine::FieldContext&) {
            self.SetSpriteTexture(texture);
            return true;
        });
    table.Add("spriteList", [](engine::Component& component, const nlohmann::json& value,
                               const engine::FieldContext& context) {
        auto* sheet = dynamic_cast<TexturePackerSprite*>(&component);
        if (!sheet) {
            context.Error("the component does not have this field");
            return false;
        }
        if (!value.is_array()) {
            context.Error("expected an array of sprites");
            return false;
        }
        // Collected apart from the sheet, so that a bad entry further on leaves the current list
        // untouched.
        std::vector<SpritePtr> sprites;
        for (const nlohmann::json& entry : value) {
            if (entry.is_null()) {
                sprites.push_back(nullptr);
                continue;
            }
            auto sprite = std::make_shared<engine::Sprite>();
            bool ok = entry.is_object() && entry.contains("name");
            // Read only after the key is known to exist, because indexing a constant JSON object
            // with a missing key is not allowed. The four numbers may be missing and then keep the
            // sprite's defaults.
            ok = ok && engine::FieldReader<std::string>::Read(entry["name"], context, sprite->name);
            for (auto [key, field] : {std::pair{"x", &sprite->x}, std::pair{"y", &sprite->y},
                                      std::pair{"width", &sprite->width}, std::pair{"height", &sprite->height}})
                if (ok && entry.contains(key)) ok = engine::FieldReader<float>::Read(entry[key], context, *field);
            if (!ok) {
                context.Error("a sprite is {\"name\", \"x\", \"y\", \"width\", \"height\"}");
                return false;
            }
            // The two fields may come in either order: a texture set later is handed to these
            // sprites by SetSpriteTexture.
            sprite->texture = sheet->spriteTexture();
            sprites.push_back(std::move(sprite));
        }
        sheet->SetSpriteList(std::move(sprites));
        return true;
    });
}

void TexturePackerSprite::Register() { engine::FieldTable::RegisterComponent<TexturePackerSprite>(kTypeName); }
