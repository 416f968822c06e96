// The lazily loaded texture widget: a texture widget named by the asset name of its
// texture, `fileUri`. A new name marks the texture for loading again; the same name does
// nothing. Loading itself is the texture pool's, not yet joined here: the widget records
// the name and the mark.
//
// Template fields: the texture widget's, and "fileUri" (a text).
#pragma once

#include <string>

#include "engine/UiTexture.h"

namespace engine {
class FieldTable;
}

class WimbLazyTexture : public engine::UiTexture {
public:
    static constexpr const char* kTypeName = "WimbLazyTexture";

    const std::string& fileUri() const { return mFileUri; }
    // A different name is recorded, marks the texture for loading and the widget as
    // changed; the same name does nothing.
    void SetFileUri(std::string uri);

    // Whether the texture of fileUri still waits to be loaded.
    bool loadPending() const { return mLoadPending; }
    // The loader took the mark.
    void ClearLoadPending() { mLoadPending = false; }

    static void RegisterFields(engine::FieldTable& table);
    // Makes the type known to templates by its name.
    static void Register();

private:
    std::string mFileUri;
    bool mLoadPending = false;
};
