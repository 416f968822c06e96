// The game side of the developer debug link: a component on the root object that connects
// to a debug server on TCP port 37406, forwards log lines and a description of the device
// to it, and keeps a small settings file for the link.
//
// Where it connects: the "server_ip" setting of the settings file, else DefaultServerIP
// (127.0.0.1 unless the build sets TARVEL_DEFAULT_GMTOOL_IP), so nothing is sent anywhere
// else unless configured. The address is an IPv4 address; one that does not parse is
// logged and the client stays idle.
//
// The root component loads the first client (Load) when its object is created: one connect
// attempt, and a failure is silent with no retry. A client that a script makes
// (ReconnectServer) retries every 5 s while its connect fails. A connection the server
// closes leaves the client idle. Frames the server sends are taken off the stream every
// frame and discarded.
//
// The connect is non-blocking and its completion is seen by the client's next tick on the
// main thread (once a frame, from Update); the stream is polled there too.
//
// After each connect the server receives, in this order, {"event":"log","type":"Warning",
// "text":"GMTool client connected"} and {"event":"SystemInfo", ...13 device facts}; then
// every log line: FWDebugUtil messages while engine logging is off (the link installs
// itself as FWDebugUtil's link sink), and the engine's own lines through LogTool. Lines
// produced while the link is down are dropped. Forwarding never recurses: a line logged
// while this thread is already forwarding one (the link's own failure, say) is not
// forwarded again.
//
// The settings file "gh/GMTool.json" below the storage root (the persistent data path) is
// one JSON object of texts, read once on first use and rewritten whole on every change.
// Reading never rewrites it. A member that is not a text is logged and skipped; a file that
// cannot be read, or is not a JSON object, is logged and read as empty. A save never writes
// over such a file: it moves it aside to "<file>.damaged.<n>" (the first n from 1 that is
// free), logged, and writes the new file in its place.
//
// Main thread only, except fprintf and SendRaw, which any thread may call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/DebugTcpStream.h"
#include "foundation/log/FWDebugUtil.h"
#include "engine/Component.h"

#ifndef TARVEL_DEFAULT_GMTOOL_IP
#define TARVEL_DEFAULT_GMTOOL_IP "127.0.0.1"
#endif

namespace GM_TOOL {

class TcpClient : public engine::Component {
public:
    using Args = std::span<const FormatArg>;
    using Settings = std::map<std::string, std::string, std::less<>>;

    static constexpr std::uint16_t port = 37406;
    static constexpr std::string_view kConfigFile = "gh/GMTool.json";
    static constexpr std::string_view kServerIpKey = "server_ip";
    // The address used when the settings file names none.
    static inline std::string DefaultServerIP = TARVEL_DEFAULT_GMTOOL_IP;
    // The shader level reported in "SystemInfo" (the headless renderer has none).
    static constexpr int kGraphicsShaderLevel = 0;

    // The current client, or none.
    static inline engine::Ref<TcpClient> instance;
    // The settings, loaded on first use; none before.
    static inline std::optional<Settings> GMConfigData;

    // The server's address.
    std::string ServerIP;
    // True for the client Load makes; false for every client made to reconnect.
    bool m_ByConnectFirst = true;

    TcpClient() = default;
    ~TcpClient() override;

    // ---- Static operations --------------------------------------------------------------
    // Without a current client: a client on `sceneObject` connecting to LoadConfigIP().
    // With one: nothing. Never throws.
    static void Load(engine::SceneObject* sceneObject);
    // With a current client: closes its connection and reconnects it to `address` 5 s
    // later (on a new component). Without one: a client on the root object, connecting to
    // `address` at once. Either way the client retries every 5 s while its connect fails.
    static void ReconnectServer(std::string address);
    // With a current client: closes its connection, destroys it and forgets it.
    static void DisconnectServer();
    // A current client exists and its stream holds a socket.
    static bool Connected();
    // Adds a client to the object and makes it the current one.
    static TcpClient* CreateTcpClient(engine::SceneObject* sceneObject);

    // The "server_ip" setting, else DefaultServerIP.
    static std::string LoadConfigIP();
    // The setting's value; none when the key is missing or its value is empty.
    static std::optional<std::string> LoadConfig(std::string_view key);
    static std::optional<std::string> LoadIP() { return LoadConfig(kServerIpKey); }
    // Sets the key (none: removes it) and rewrites the settings file; false when the file
    // could not be written (logged).
    static bool SaveConfig(std::string_view key, std::optional<std::string> value);
    static bool SaveIP(std::string address) { return SaveConfig(kServerIpKey, std::move(address)); }
    // The settings file's path.
    static std::string ConfigPath();
    // Forgets the loaded settings (the next access reads the file again).
    static void ResetConfig() { GMConfigData.reset(); }

    // The log entry point: {"event":"log","type":<level name>,"text":<text>} to the
    // current client's stream, when it has one; the text is the format applied to the
    // arguments, or the format itself when there are none (or it does not fit them).
    // Never throws.
    static void fprintf(LOG_TYPE level, std::string_view format, Args args);
    // Queues a frame built with DebugTcpStream::MakeBuffer on the current client's stream.
    static void SendRaw(std::span<const std::uint8_t> frame);

    // The "SystemInfo" message text.
    static std::string SystemInfoText();

    // ---- Instance operations ------------------------------------------------------------
    // Starts connecting to ServerIP.
    void ConnectServer();
    // CloseConnection, then a new client connecting to `address` after 5 s.
    void Reconnect(std::string address);
    // Closes the pending connect and the stream, and detaches LogTool when this client
    // attached it and no newer client has attached it since.
    void CloseConnection();
    void SendText(std::string_view text, DebugTcpStream::Affix affix = std::nullopt, std::int32_t affix_index = 0,
                  std::int32_t affix_size = -1);
    void SendRawData(std::span<const std::uint8_t> frame);
    // A connect is pending or has just completed.
    bool IsConnecting() const { return m_connection >= 0; }
    // The stream holds a socket.
    bool TcpConnected() const { return m_tcpstream && m_tcpstream->Connected(); }
    // The client's stream, or none.
    const std::shared_ptr<DebugTcpStream>& stream() const { return m_tcpstream; }

    // Once a frame: drains the stream of the connected client, or completes its connect.
    void Tick();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static Settings& MakeConfig();
    static void PublishStream();

    void PollConnect();
    void OnConnect();
    void DoReconnect(std::string address);
    engine::Routine ConnectLater();

    int m_connection = -1;
    std::optional<std::string> m_connectionException;
    bool m_asyncConnected = false;
    std::shared_ptr<DebugTcpStream> m_tcpstream;
    // Set while this client holds the engine-log handler it attached (see CloseConnection).
    std::uint64_t m_logToken = 0;
};

}  // namespace GM_TOOL
