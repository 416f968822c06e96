/*
 * Logs the state and sizes of the listed widgets as they change. Look goes through the list,
 * compares each widget's present text with the one kept in mLast, and writes only those that
 * differ. Describe words a single widget, taking its image from whichever of the two loading
 * texture kinds it is.
 */
#include "ui/widgets/TextureNote.h"

#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"
#include "engine/Texture.h"
#include "ui/widgets/WimbHttpTexture.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

const char* LazyState(WimbLazyTexture::State s) {
    switch (s) {
        case WimbLazyTexture::State::Dirty: return "Dirty";
        case WimbLazyTexture::State::Async: return "Async";
        case WimbLazyTexture::State::Done: return "Done";
    }
    // Reached by a value that has no case above; with no default label, a compiler can warn when a
    // state is added.
    return "?";
}

const char* HttpState(WimbHttpTexture::State s) {
    switch (s) {
        case WimbHttpTexture::State::Dirty: return "Dirty";
        case WimbHttpTexture::State::Async: return "Async";
        case WimbHttpTexture::State::Done: return "Done";
        case WimbHttpTexture::State::Faild: return "Faild";
    }
    return "?";
}

std::string Size(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

void TextureNote::Register() { engine::FieldTable::RegisterComponent<TextureNote>(kTypeName); }

void TextureNote::RegisterFields(engine::FieldTable& table) { table.Add("widgets", &TextureNote::widgets); }

std::string TextureNote::Describe(engine::UiWidget& widget) {
    std::string state = "-";
    // Stays null for other widget kinds and for a lazy texture without a cache entry, and the text
    // then ends in "no image".
    const engine::Texture* image = nullptr;
    if (auto* lazy = dynamic_cast<WimbLazyTexture*>(&widget)) {
        state = LazyState(lazy->state());
        if (AssetPool::Cache* entry = lazy->cache()) image = entry->asset<engine::Texture>();
    } else if (auto* http = dynamic_cast<WimbHttpTexture*>(&widget)) {
        state = HttpState(http->state());
        image = http->httpTexture();
    }
    return widget.name() + ": " + state + ", widget " + Size(widget.width(), widget.height()) + ", " +
           (image ? "image " + Size(image->width(), image->height()) : std::string("no image"));
}

void TextureNote::Look() {
    // Texts are matched to widgets by index. Added slots start empty, so a new widget's first text
    // counts as a change.
    mLast.resize(widgets.size());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        engine::UiWidget* widget = widgets[i].Get();
        // A widget that is gone gives an empty text, which is stored but not written; if the slot
        // is filled again, its text is logged even when it equals the earlier one.
        std::string now = widget ? Line(*widget) : std::string();
        if (now == mLast[i]) continue;
        mLast[i] = now;
        if (!now.empty()) engine::AwakeNote::Write(Prefix() + now);
    }
}
