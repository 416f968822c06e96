#include "ui/widgets/WimbLazyTexture.h"

#include <utility>

#include "engine/FieldTable.h"

void WimbLazyTexture::SetFileUri(std::string uri) {
    if (uri == mFileUri) return;
    mFileUri = std::move(uri);
    mLoadPending = true;
    MarkAsChanged();
}

void WimbLazyTexture::RegisterFields(engine::FieldTable& table) {
    engine::UiTexture::RegisterFields(table);
    table.Add("fileUri", [](engine::Component& component, const nlohmann::json& value,
                            const engine::FieldContext& context) {
        auto* widget = dynamic_cast<WimbLazyTexture*>(&component);
        if (!widget) {
            context.Error("the component does not have this field");
            return false;
        }
        std::string uri = widget->fileUri();
        if (!engine::FieldReader<std::string>::Read(value, context, uri)) return false;
        widget->SetFileUri(std::move(uri));
        return true;
    });
}

void WimbLazyTexture::Register() { engine::FieldTable::RegisterComponent<WimbLazyTexture>(kTypeName); }
