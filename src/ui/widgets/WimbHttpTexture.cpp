/*
 * Takes a widget from a file name to a decoded image it owns, with mState telling how far it has
 * come. Setting a name or calling Retry makes the widget Dirty and queues it; the next update of a
 * Dirty widget then works off the whole queue, so it may load other widgets' images as well.
 * Loading happens inside that update, and GetTexture gives out an image only once the state is
 * Done.
 */
#include "ui/widgets/WimbHttpTexture.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/FieldTable.h"
#include "engine/Files.h"
#include "engine/UiFields.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/Jux3Format.h"
#include "platform/ScriptType.h"
#include "script/LuaToAddonMgr.h"
#include "ui/script/ImageDecoder.h"

namespace {

bool StartsWithHttp(std::string_view uri) {
    // The length is checked first, so a name shorter than four characters is never remote.
    return uri.size() >= 4 && jux::Jux3Format::NamesEqualIgnoringCase(uri.substr(0, 4), "http");
}

}  // namespace

std::vector<WimbHttpTexture::HttpPushData>& WimbHttpTexture::Queue() {
    static std::vector<HttpPushData> queue;
    return queue;
}

WimbHttpTexture::~WimbHttpTexture() { ClearImage(); }

void WimbHttpTexture::ClearImage() {
    if (engine::Texture2D* texture = mHTTPTexture.Get()) {
        // The pointer was read beforehand, so the reference can be emptied before the texture is
        // destroyed and never names a destroyed one.
        mHTTPTexture = {};
        engine::Assets::Destroy(texture);
    }
    // Also covers a reference whose texture was already destroyed elsewhere and so read as none
    // above.
    mHTTPTexture = {};
}

void WimbHttpTexture::SetHttpUri(std::string uri) {
    // Setting the same name again does not reload the file, not even after a failure; Retry is the
    // way for that.
    if (uri == mUri) return;
    ClearImage();
    if (uri.empty()) {
        mState = State::Done;
        mUri.clear();
        return;
    }
    mState = State::Dirty;
    mUri = std::move(uri);
    mIsHTTP = StartsWithHttp(mUri);
    if (mIsHTTP) mRetryCount = kRetryCount;
    PushHTTPData();
}

void WimbHttpTexture::PushHTTPData() {
    std::vector<HttpPushData>& queue = Queue();
    // Removing the earlier record keeps a widget whose name changes several times before an update
    // from being loaded more than once. The widget also moves to the end of the queue.
    auto earlier = std::find_if(queue.begin(), queue.end(), [this](const HttpPushData& d) { return d.assetObj == this; });
    if (earlier != queue.end()) queue.erase(earlier);
    queue.push_back({engine::Ref<WimbHttpTexture>(this), mUri});
}

void WimbHttpTexture::Retry() {
    if (mState != State::Faild) return;
    mState = State::Dirty;
    PushHTTPData();
}

void WimbHttpTexture::StartDealHTTP() {
    std::vector<HttpPushData> records;
    // The records are taken out before any is loaded, so a widget queued during the loop lands in
    // the emptied queue and does not disturb the iteration.
    records.swap(Queue());
    for (const HttpPushData& record : records) HTTPRequestUrl(record.fileUrl, record.assetObj.Get());
}

std::optional<std::filesystem::path> WimbHttpTexture::ResolveFile(const std::string& uri) {
    const std::filesystem::path asGiven(uri);
    if (asGiven.is_absolute()) return asGiven;
    return engine::Files::JoinUnderRoot(engine::Application::persistentDataPath(), uri);
}

void WimbHttpTexture::HTTPRequestUrl(const std::string& /*fileUrl*/, WimbHttpTexture* widget) {
    // Widgets queued together can be destroyed before the queue is worked off, so each one is
    // checked again here.
    if (!widget || widget->IsDestroyPending() || widget->mIsHTTP) return;
    const std::optional<std::filesystem::path> file = ResolveFile(widget->mUri);
    if (!file || !engine::Files::Exists(*file)) return;
    std::string why;
    engine::Texture2D* texture = nullptr;
    if (std::optional<std::string> bytes = engine::Files::ReadAll(*file))
        texture = ImageDecoder::LoadImage(*bytes, widget->mUri, why);
    else
        why = "the file cannot be read";
    if (!texture) {
        FWDebugUtil::LogError("[WimbHttpTexture] failed load image {0} : {1}", widget->mUri, why);
        widget->mState = State::Faild;
        return;
    }
    texture->Apply();
    // Done only after decoding succeeded; the old image has to be destroyed here because the
    // assignment below would only drop the reference to it.
    widget->ClearImage();
    widget->mHTTPTexture = engine::StrongRef<engine::Texture2D>(texture);
    widget->RemoveFromPanel();
    widget->mPMA = -1;
    widget->MarkAsChanged();
    widget->mState = State::Done;
}

engine::Texture* WimbHttpTexture::GetTexture() {
    if (mState == State::Done) return mHTTPTexture.Get();
    if (mUri.empty()) {
        mState = State::Done;
        ClearImage();
    }
    return nullptr;
}

void WimbHttpTexture::OnUpdate() {
    WimbTextureBase::OnUpdate();
    if (mState == State::Done) {
        if (mFixedAspect) AspectFit();
    } else if (mState == State::Dirty) {
        if (!mUri.empty()) {
            // Set before the loader runs, because the loader finishes within the call and sets
            // Done or Faild itself; the other way round, Async would overwrite its result.
            mState = State::Async;
            StartDealHTTP();
        } else {
            ClearImage();
            mState = State::Done;
            MarkRepaint();
        }
    }
}

void WimbHttpTexture::RegisterFields(engine::FieldTable& table) {
    WimbTextureBase::RegisterFields(table);
    engine::ui::AddSetterField<WimbHttpTexture, std::string>(
        table, "HttpUri", [](WimbHttpTexture& self, std::string uri, const engine::FieldContext&) {
            self.SetHttpUri(std::move(uri));
            return true;
        });
}

void WimbHttpTexture::Register() {
    engine::FieldTable::RegisterComponent<WimbHttpTexture>(kTypeName);
    LuaToAddonMgr::AddType(vorn::Type::Declare<WimbHttpTexture, engine::Component>(kTypeName));
}
