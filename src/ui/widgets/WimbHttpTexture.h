// The texture widget whose image is a file named by `HttpUri`, read and decoded (PNG or
// JPEG) when the widget is next updated. What it shares with the lazy texture is
// WimbTextureBase's (without the sampling inset).
//
// States: Dirty 0, Async 1 (handed to the loader), Done 2, Faild 3 (the file could not be
// read or decoded).
//
// HttpUri: setting a different value lets the current image go; then a non-empty value
// makes the widget Dirty, is stored, marks the widget remote when it begins with "http" in
// any letter case (mRetryCount back to 3), and queues it (PushHTTPData); an empty value
// makes it Done with the empty name, without a repaint.
//
// The queue (static, shared by all widgets) holds one record per widget, {widget, its name
// when queued}: PushHTTPData drops the widget's earlier record (the first found) and
// appends a new one. StartDealHTTP runs the loader for every record in order and empties
// the queue; any widget's update runs it. Records hold the widget weakly: a destroyed
// widget's record reads as none and is skipped.
//
// Loader (HTTPRequestUrl): nothing for a widget that is gone, remote, or whose file does
// not exist (such a widget stays Async, silently, and is never tried again). The widget's
// current name is read, not the record's: a relative name is read below the persistent
// data path (as snapshots are written; a name that would leave it counts as missing), an
// absolute one as it stands. The bytes are decoded into a new RGBA32 texture owned by the
// widget; then the widget leaves its panel, mPMA becomes -1, it is marked changed and Done.
// A file that cannot be read or decoded is logged once ("[WimbHttpTexture] failed load
// image {0} : {1}") and leaves the widget Faild without an image.
//
// Retry: only from Faild, back to Dirty and queued again.
//
// GetTexture: in Done the image (none once it was destroyed); otherwise none, and an empty
// name first makes the widget Done and lets the image go.
//
// OnUpdate: in Done the aspect fit while fixedAspect is on; in Dirty with a name, Async and
// StartDealHTTP; in Dirty without one, the image goes, Done and MarkRepaint.
//
// Its script type name is "WimbHttpTexture". Template fields: WimbTextureBase's, and
// "HttpUri" (a text).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "ui/widgets/WimbTextureBase.h"

namespace engine {
class FieldTable;
}

class WimbHttpTexture : public WimbTextureBase {
public:
    static constexpr const char* kTypeName = "WimbHttpTexture";
    static constexpr std::int32_t kRetryCount = 3;

    enum class State : std::int32_t { Dirty = 0, Async = 1, Done = 2, Faild = 3 };

    struct HttpPushData {
        engine::Ref<WimbHttpTexture> assetObj;
        std::string fileUrl;
    };

    // Kept for the remote addresses; nothing reads it.
    std::int32_t mRetryCount = kRetryCount;

    ~WimbHttpTexture() override;

    const std::string& HttpUri() const { return mUri; }
    void SetHttpUri(std::string uri);
    State state() const { return mState; }
    bool isHTTP() const { return mIsHTTP; }
    engine::Texture2D* httpTexture() const { return mHTTPTexture.Get(); }

    void PushHTTPData();
    void Retry();
    engine::Texture* GetTexture() override;

    static const std::vector<HttpPushData>& mCachedQueueList() { return Queue(); }
    static void StartDealHTTP();
    static void HTTPRequestUrl(const std::string& fileUrl, WimbHttpTexture* widget);
    // Where a name is read from; none for a relative name that leaves the data path.
    static std::optional<std::filesystem::path> ResolveFile(const std::string& uri);

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void OnUpdate() override;

private:
    static std::vector<HttpPushData>& Queue();
    // Lets the image go (destroyed: the widget owns it).
    void ClearImage();

    State mState = State::Dirty;
    bool mIsHTTP = false;
    engine::StrongRef<engine::Texture2D> mHTTPTexture;
};
