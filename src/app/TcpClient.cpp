/*
 * Runs the debug link: one current client component opens a non-blocking connection, checks it in
 * the frame update and, once connected, hands the socket to a DebugTcpStream. That stream is also
 * published under a lock, so other threads can send log lines and raw frames. A connect attempt
 * leaves its outcome in m_asyncConnected and m_connectionException, which Tick passes on to
 * OnConnect; a client that fails stays idle or is replaced by one that waits five seconds.
 * Settings come from a JSON file that is read once and rewritten whole on each save.
 */
#include "app/TcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/log/FWStringBuilder.h"
#include "app/GameApp.h"
#include "app/LogTool.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/JsonReader.h"
#include "engine/SystemInfo.h"

namespace GM_TOOL {

namespace {

// The stream of the current client, for fprintf and SendRaw, which any thread may call;
// the main thread republishes it whenever the current client or its stream changes. Never
// destroyed, so a line logged while the process ends still finds it.
struct LinkState {
    std::mutex lock;
    std::shared_ptr<DebugTcpStream> stream;
};

LinkState& Link() {
    static LinkState* state = new LinkState();
    return *state;
}

// The counted copy keeps the stream alive for the caller even if the main thread publishes another
// one meanwhile. The lock covers the copy only, not the sending.
std::shared_ptr<DebugTcpStream> LinkStream() {
    LinkState& link = Link();
    std::lock_guard lock(link.lock);
    return link.stream;
}

void SetLinkStream(std::shared_ptr<DebugTcpStream> stream) {
    LinkState& link = Link();
    std::lock_guard lock(link.lock);
    link.stream = std::move(stream);
}

// True while this thread forwards a log line: a line logged meanwhile (the link's own
// failure, say) is dropped instead of forwarded again.
thread_local bool tForwarding = false;

// Clears the flag on every way out, exceptions included. Scopes must not nest on one thread,
// because the inner end would clear the flag for the outer one; fprintf returns before making a
// second.
struct ForwardingScope {
    ForwardingScope() { tForwarding = true; }
    ~ForwardingScope() { tForwarding = false; }
    ForwardingScope(const ForwardingScope&) = delete;
    ForwardingScope& operator=(const ForwardingScope&) = delete;
};

// Called from Load and from each client creation; only the first call installs the sink. It stays
// installed without a client, when fprintf finds no stream and returns.
void InstallLinkSink() {
    static std::once_flag once;
    std::call_once(once, [] {
        FWDebugUtil::SetLinkSink([](LOG_TYPE level, std::string_view format, FWDebugUtil::Args args) {
            TcpClient::fprintf(level, format, args);
        });
    });
}

std::string ErrorText(int error) { return std::strerror(error); }

// The engine-log handler belongs to the client that attached it last: each attach takes a
// new token, and only the client holding the current one detaches it.
std::uint64_t gLogAttaches = 0;
std::uint64_t gLogHolder = 0;  // 0 while no client holds it

// Set when the settings file is there but did not read, or is no JSON object at all: the
// next save moves it aside instead of writing over it.
bool gConfigDamaged = false;

// "<file>.damaged.<n>" with the first n from 1 that names nothing yet; none when every
// name up to a bound is taken.
std::optional<std::filesystem::path> DamagedName(const std::filesystem::path& file) {
    constexpr int kMostCopies = 1000;
    for (int n = 1; n <= kMostCopies; ++n) {
        std::filesystem::path aside = file;
        aside += ".damaged." + std::to_string(n);
        std::error_code ec;
        // Links are not followed, so a dangling link counts as a taken name. So does a name whose
        // status cannot be read, because only not_found is accepted.
        const std::filesystem::file_status status = std::filesystem::symlink_status(aside, ec);
        if (status.type() == std::filesystem::file_type::not_found) return aside;
    }
    return std::nullopt;
}

std::string Dump(const nlohmann::ordered_json& json, int indent = -1) {
    // Log text may hold bytes that are not valid UTF-8; the replace handler substitutes them where
    // the default one would throw. Indent -1 writes everything on one line.
    return json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Here m_connection is a socket still connecting or failed; after a successful connect the stream
// has it and this is -1.
TcpClient::~TcpClient() {
    if (m_connection >= 0) ::close(m_connection);
    m_connection = -1;
}

// ---- Static operations ------------------------------------------------------------------

TcpClient* TcpClient::CreateTcpClient(engine::SceneObject* sceneObject) {
    InstallLinkSink();
    TcpClient* client = sceneObject->AddComponent<TcpClient>();
    instance = client;
    // The new client has no stream yet, so this takes the former client's stream off the link.
    // Lines logged until the connect succeeds are not forwarded.
    PublishStream();
    return client;
}

void TcpClient::Load(engine::SceneObject* sceneObject) {
    try {
        InstallLinkSink();
        if (instance) return;
        if (!sceneObject) {
            FWDebugUtil::LogError("GMTool Load : no scene object");
            return;
        }
        std::string address = LoadConfigIP();
        TcpClient* client = CreateTcpClient(sceneObject);
        client->ServerIP = std::move(address);
        client->ConnectServer();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "GMTool Load");
    }
}

// With a current client the new connection starts after the delay in ConnectLater; without one it
// starts at once.
void TcpClient::ReconnectServer(std::string address) {
    try {
        if (TcpClient* current = instance.Get()) {
            current->Reconnect(std::move(address));
            return;
        }
        engine::SceneObject* root = GameApp::GetSceneObject();
        if (!root) {
            FWDebugUtil::LogError("GMTool ReconnectServer : no root object");
            return;
        }
        TcpClient* client = CreateTcpClient(root);
        // Makes a failed connect lead to another attempt instead of an idle client (see
        // OnConnect).
        client->m_ByConnectFirst = false;
        client->ServerIP = std::move(address);
        client->ConnectServer();
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "GMTool ReconnectServer");
    }
}

void TcpClient::DisconnectServer() {
    TcpClient* current = instance.Get();
    if (!current) return;
    current->CloseConnection();
    engine::Object::Destroy(current);
    // Cleared before publishing, so that PublishStream finds no client and empties the link.
    instance = nullptr;
    PublishStream();
}

bool TcpClient::Connected() {
    TcpClient* current = instance.Get();
    return current && current->TcpConnected();
}

void TcpClient::PublishStream() {
    TcpClient* current = instance.Get();
    SetLinkStream(current ? current->m_tcpstream : nullptr);
}

// ---- Settings ---------------------------------------------------------------------------

std::string TcpClient::ConfigPath() {
    return (engine::Application::persistentDataPath() / std::string(kConfigFile)).string();
}

TcpClient::Settings& TcpClient::MakeConfig() {
    if (GMConfigData) return *GMConfigData;
    // Set before reading, so a missing or malformed file is remembered as empty settings and is
    // not read again on the next call.
    GMConfigData.emplace();
    gConfigDamaged = false;
    std::string path = ConfigPath();
    std::optional<std::string> content = engine::Files::ReadAll(path);
    if (!content) {
        // Missing, or there but unreadable (which Files has logged): a save keeps the latter.
        std::error_code ec;
        gConfigDamaged = std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
        return *GMConfigData;
    }
    try {
        nlohmann::json json = engine::JsonReader::Parse(*content);
        if (!json.is_object()) throw std::runtime_error("not a JSON object");
        // Filled apart and moved in at the end, so an exception halfway leaves no partial
        // settings.
        Settings settings;
        for (auto& [key, value] : json.items()) {
            // Only this entry is lost: {"a":"1","b":2} loads a alone, and the file does not count
            // as damaged.
            if (!value.is_string()) {
                FWDebugUtil::LogError("GMTool settings file {0} is malformed : the value of \"{1}\" is not a text and is skipped",
                                      path, key);
                continue;
            }
            settings.emplace(key, value.get<std::string>());
        }
        *GMConfigData = std::move(settings);
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("GMTool settings file {0} is malformed and read as empty : {1}", path, e.what());
        GMConfigData->clear();
        gConfigDamaged = true;
    }
    return *GMConfigData;
}

std::optional<std::string> TcpClient::LoadConfig(std::string_view key) {
    try {
        Settings& settings = MakeConfig();
        auto it = settings.find(key);
        // An empty value counts as not set, so an empty saved address gives DefaultServerIP in
        // LoadConfigIP.
        if (it == settings.end() || it->second.empty()) return std::nullopt;
        return it->second;
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "GMTool LoadConfig");
        return std::nullopt;
    }
}

std::string TcpClient::LoadConfigIP() {
    std::optional<std::string> address = LoadIP();
    return address ? *address : DefaultServerIP;
}

// No value removes the key. The change is made in memory first and stays there when writing fails,
// so false speaks of the file only, and a later save writes the change too.
bool TcpClient::SaveConfig(std::string_view key, std::optional<std::string> value) {
    try {
        Settings& settings = MakeConfig();
        if (value) {
            settings.insert_or_assign(std::string(key), std::move(*value));
        } else if (auto it = settings.find(key); it != settings.end()) {
            settings.erase(it);
        }
        std::filesystem::path path = ConfigPath();
        engine::Files::MakeDirectories(path.parent_path());
        if (gConfigDamaged) {
            // Never write over a file that did not read: keep it beside the new one.
            const std::optional<std::filesystem::path> aside = DamagedName(path);
            // Preset to an error for the case that no free name was found: rename is then skipped
            // and the check below refuses the save. A successful rename clears it.
            std::error_code ec = std::make_error_code(std::errc::file_exists);
            if (aside) std::filesystem::rename(path, *aside, ec);
            // A file that has vanished in the meantime leaves nothing to keep, so the save goes
            // on.
            if (ec && ec != std::errc::no_such_file_or_directory) {
                FWDebugUtil::LogError("GMTool SaveConfig : cannot move the malformed {0} aside : {1}", path.string(),
                                      ec.message());
                return false;
            }
            if (!ec)
                FWDebugUtil::LogWarning("GMTool SaveConfig : the malformed {0} is kept as {1}", path.string(),
                                        aside->string());
            // Reached only when the damaged file is out of the way, so the next save does not try
            // to move the newly written one.
            gConfigDamaged = false;
        }
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        for (const auto& [k, v] : settings) json[k] = v;
        if (!engine::Files::WriteAllAtomic(path, Dump(json, 4))) {
            FWDebugUtil::LogError("GMTool SaveConfig : cannot write {0}", path.string());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "GMTool SaveConfig");
        return false;
    }
}

// ---- Log forwarding ---------------------------------------------------------------------

void TcpClient::fprintf(LOG_TYPE level, std::string_view format, Args args) {
    if (tForwarding) return;
    std::shared_ptr<DebugTcpStream> stream = LinkStream();
    if (!stream) return;
    // Declared outside the try, so the flag is still set in the catch block: the error logged
    // there comes back through the link sink and is dropped at the top of this function.
    ForwardingScope scope;
    try {
        std::string text;
        if (args.empty()) {
            text = format;
        } else {
            try {
                text = FWStringBuilder::Format(format, args);
            } catch (const FormatException&) {
                // A format that does not fit its arguments is sent as written, so the line is not
                // lost.
                text = format;
            }
        }
        nlohmann::ordered_json json;
        json["event"] = "log";
        json["type"] = LogTypeName(level);
        json["text"] = std::move(text);
        stream->SendText(Dump(json));
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("GMTool fprintf error : {0}", FWDebugUtil::ExceptionText(e));
    }
}

void TcpClient::SendRaw(std::span<const std::uint8_t> frame) {
    if (std::shared_ptr<DebugTcpStream> stream = LinkStream()) stream->SendRaw(frame);
}

std::string TcpClient::SystemInfoText() {
    using engine::SystemInfo;
    constexpr std::string_view prefix = "Engine.SystemInfo.";
    nlohmann::ordered_json json;
    json["event"] = "SystemInfo";
    // Each value is sent as a text, numbers too: 8 processors give
    // "Engine.SystemInfo.processorCount": "8".
    auto put = [&](std::string_view name, std::string value) {
        json[std::string(prefix) + std::string(name)] = std::move(value);
    };
    put("deviceModel", SystemInfo::deviceModel());
    put("deviceName", SystemInfo::deviceName());
    put("deviceType", engine::DeviceTypeName(SystemInfo::deviceType()));
    put("deviceUniqueIdentifier", SystemInfo::deviceUniqueIdentifier());
    put("graphicsDeviceName", SystemInfo::graphicsDeviceName());
    put("graphicsDeviceVendor", SystemInfo::graphicsDeviceVendor());
    put("graphicsDeviceVersion", SystemInfo::graphicsDeviceVersion());
    put("graphicsMemorySize", std::to_string(SystemInfo::graphicsMemorySize()));
    put("graphicsShaderLevel", std::to_string(kGraphicsShaderLevel));
    put("operatingSystem", SystemInfo::operatingSystem());
    put("processorCount", std::to_string(SystemInfo::processorCount()));
    put("processorType", SystemInfo::processorType());
    put("systemMemorySize", std::to_string(SystemInfo::systemMemorySize()));
    return Dump(json);
}

// ---- Instance operations ----------------------------------------------------------------

void TcpClient::ConnectServer() {
    if (m_connection >= 0) ::close(m_connection);
    m_connection = -1;
    m_asyncConnected = false;
    m_connectionException.reset();

    in_addr address{};
    // Host names are not resolved. After a bad address there is neither a socket nor an outcome,
    // so Tick has nothing to do and no retry follows.
    if (::inet_pton(AF_INET, ServerIP.c_str(), &address) != 1) {
        FWDebugUtil::LogError("GMTool ConnectServer : '{0}' is not an IPv4 address", ServerIP);
        return;
    }
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        // Stored as an outcome rather than handled here, so that OnConnect decides about retrying
        // for every kind of connect failure.
        m_connectionException = ErrorText(errno);
        m_asyncConnected = true;
        return;
    }
    m_connection = socket;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr = address;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        m_asyncConnected = true;
    } else if (errno != EINPROGRESS && errno != EINTR) {
        m_connectionException = ErrorText(errno);
        m_asyncConnected = true;
    }
}

void TcpClient::PollConnect() {
    pollfd entry{m_connection, POLLOUT, 0};
    // The zero timeout keeps the frame from waiting. A failed poll is treated like no answer and
    // is tried again on the next tick.
    if (::poll(&entry, 1, 0) <= 0) return;  // still connecting
    int error = 0;
    socklen_t length = sizeof error;
    // Readiness alone does not mean success, since a refused connection also ends the wait;
    // SO_ERROR holds the actual result.
    if (::getsockopt(m_connection, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) m_connectionException = ErrorText(error);
    m_asyncConnected = true;
}

void TcpClient::Tick() {
    if (TcpConnected()) {
        std::shared_ptr<DebugTcpStream> stream = m_tcpstream;
        stream->Poll();
        while (stream->Peek() && stream->TopMsg) {
            // The game acts on no command from the server.
        }
        return;
    }
    // A link lost after connecting is not reopened here: m_connection is already -1 and the flag
    // is clear, so the client rests until it is told to reconnect.
    if (m_connection >= 0 && !m_asyncConnected) PollConnect();
    if (m_asyncConnected) {
        // Cleared first, so each outcome reaches OnConnect once.
        m_asyncConnected = false;
        OnConnect();
    }
}

void TcpClient::OnConnect() {
    if (!m_connectionException) {
        try {
            auto stream = std::make_shared<DebugTcpStream>();
            stream->SetSocket(m_connection);
            // The descriptor now belongs to the stream; keeping it here would let this client
            // close it a second time.
            m_connection = -1;
            m_tcpstream = stream;
            // Must come before the greeting below, because fprintf reaches the stream only through
            // the published link.
            PublishStream();
            stream->DoRecv(0);
            fprintf(LOG_TYPE::Warning, "GMTool client connected", {});
            LogTool::RegisterVerboseLogs();
            // Taken even if the handler was already attached. If client A holds 1 and B then
            // connects with 2, A's close sees 1 against 2 and leaves the handler to B.
            m_logToken = gLogHolder = ++gLogAttaches;
            stream->SendText(SystemInfoText());
        } catch (const std::exception& e) {
            const FormatArg arg(FWDebugUtil::ExceptionText(e));
            fprintf(LOG_TYPE::Error, "GMTool OnConnect error : {0}", Args(&arg, 1));
        }
        return;
    }
    if (m_ByConnectFirst) {
        // The first client fails silently and stays idle until a script reconnects it.
        if (m_connection >= 0) ::close(m_connection);
        m_connection = -1;
        return;
    }
    const FormatArg arg(*m_connectionException);
    fprintf(LOG_TYPE::Error, "GMTool OnConnect error : {0}", Args(&arg, 1));
    std::string address = ServerIP;
    CloseConnection();
    DoReconnect(std::move(address));
}

void TcpClient::Reconnect(std::string address) {
    CloseConnection();
    DoReconnect(std::move(address));
}

void TcpClient::DoReconnect(std::string address) {
    engine::SceneObject* root = GameApp::GetSceneObject();
    // Without a root object this client is not destroyed; it stays, closed, and can be told to
    // reconnect again.
    if (!root) {
        FWDebugUtil::LogError("GMTool reconnect : no root object");
        return;
    }
    TcpClient* next = CreateTcpClient(root);
    next->m_ByConnectFirst = false;
    next->ServerIP = std::move(address);
    // The routine is started on the new client, since this one is destroyed just below.
    next->StartRoutine(next->ConnectLater(), "GMTool.Reconnect");
    // By now instance names the new client, so this one's OnDestroy does not clear the link.
    engine::Object::Destroy(this);
}

// The wait also spaces out retries: while the server refuses, each failed client is replaced by
// one that tries five seconds later.
engine::Routine TcpClient::ConnectLater() {
    co_await engine::WaitForSeconds{5.0f};
    ConnectServer();
}

// May run more than once, as DisconnectServer followed by OnDestroy does: each thing released is
// reset, so a second run finds nothing to close.
void TcpClient::CloseConnection() {
    if (m_connection >= 0) ::close(m_connection);
    m_connection = -1;
    m_asyncConnected = false;
    if (m_tcpstream) {
        m_tcpstream->Close();
        m_tcpstream.reset();
    }
    // Only the client that attached the engine-log handler detaches it, and only while no
    // newer client has attached it since.
    if (m_logToken != 0 && m_logToken == gLogHolder) {
        LogTool::UnregisterVerboseLogs();
        gLogHolder = 0;
    }
    m_logToken = 0;
    // Publishes the current client's stream, which need not be this one's, so an old client
    // closing late does not cut off a newer link.
    PublishStream();
}

void TcpClient::SendText(std::string_view text, DebugTcpStream::Affix affix, std::int32_t affix_index,
                         std::int32_t affix_size) {
    if (m_tcpstream) m_tcpstream->SendText(text, affix, affix_index, affix_size);
}

void TcpClient::SendRawData(std::span<const std::uint8_t> frame) {
    if (m_tcpstream) m_tcpstream->SendRaw(frame);
}

void TcpClient::Update() {
    // Ticks the current client whichever component is being updated, so a replaced client that
    // still gets updates does not drive its own connection.
    if (TcpClient* current = instance.Get()) current->Tick();
}

void TcpClient::OnDestroy() {
    CloseConnection();
    if (instance.Get() == this) SetLinkStream(nullptr);
}

}  // namespace GM_TOOL
