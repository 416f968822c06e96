// A debug server for tests: listens on a loopback address at the debug link's port 37406,
// accepts connections and cuts what they send into frames (int32 text length, int32 data
// length, text, data; little-endian). Single-threaded and non-blocking: Poll accepts, reads
// and sends what it can, so a test steps it between frames of the game (or while a run of
// the program goes on in another process).
//
// Each test takes an address of its own in 127.0.0.0/8 (every such address is the loopback
// interface on Linux), so tests that run side by side never share a listener, and a client
// that connects to the built-in default 127.0.0.1 never reaches a test's server.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

class DebugServer {
public:
    static constexpr std::uint16_t kPort = 37406;

    struct Frame {
        std::int32_t textSize = 0;
        std::int32_t dataSize = 0;
        std::string text;
        std::vector<std::uint8_t> data;
        // The text as JSON (discarded on a parse error: null).
        nlohmann::ordered_json Json() const { return nlohmann::ordered_json::parse(text, nullptr, false); }
    };
    struct Connection {
        int fd = -1;
        std::vector<std::uint8_t> in;
        std::vector<std::uint8_t> out;
        std::vector<Frame> frames;
        bool closed = false;  // the peer closed (or the connection failed)
    };

    explicit DebugServer(std::string address, bool listen = true) : mAddress(std::move(address)) {
        if (listen) Listen();
    }
    ~DebugServer() {
        for (Connection& c : mConnections)
            if (c.fd >= 0) ::close(c.fd);
        if (mListener >= 0) ::close(mListener);
    }
    DebugServer(const DebugServer&) = delete;
    DebugServer& operator=(const DebugServer&) = delete;

    const std::string& address() const { return mAddress; }
    bool listening() const { return mListener >= 0; }

    // Binds and listens; retries a while when the address is still in use.
    bool Listen() {
        if (mListener >= 0) return true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) return false;
            int one = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(kPort);
            ::inet_pton(AF_INET, mAddress.c_str(), &at.sin_addr);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(fd, 16) == 0) {
                mListener = fd;
                return true;
            }
            int error = errno;
            ::close(fd);
            if (error != EADDRINUSE || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Accepts, reads and sends what it can without waiting.
    void Poll() {
        Accept();
        for (Connection& c : mConnections) {
            Flush(c);
            Read(c);
        }
    }

    std::size_t connectionCount() const { return mConnections.size(); }
    Connection& connection(std::size_t i) { return mConnections.at(i); }
    // The frames of a connection; none while it has not been accepted.
    const std::vector<Frame>& frames(std::size_t i = 0) {
        static const std::vector<Frame> none;
        return i < mConnections.size() ? mConnections[i].frames : none;
    }

    // Queues bytes for a connection; Poll sends them as the peer takes them.
    void Send(std::size_t i, std::span<const std::uint8_t> bytes) {
        Connection& c = mConnections.at(i);
        c.out.insert(c.out.end(), bytes.begin(), bytes.end());
        Flush(c);
    }
    bool SendPending(std::size_t i) const { return !mConnections.at(i).out.empty(); }
    // Closes the server's end of a connection.
    void Close(std::size_t i) {
        Connection& c = mConnections.at(i);
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
        c.closed = true;
    }

    static std::vector<std::uint8_t> Header(std::int32_t textSize, std::int32_t dataSize) {
        std::vector<std::uint8_t> h(8);
        Put(h.data(), textSize);
        Put(h.data() + 4, dataSize);
        return h;
    }
    static std::vector<std::uint8_t> MakeFrame(std::string_view text, std::span<const std::uint8_t> data = {}) {
        std::vector<std::uint8_t> f(8 + text.size() + data.size());
        Put(f.data(), static_cast<std::int32_t>(text.size()));
        Put(f.data() + 4, static_cast<std::int32_t>(data.size()));
        if (!text.empty()) std::memcpy(f.data() + 8, text.data(), text.size());
        if (!data.empty()) std::memcpy(f.data() + 8 + text.size(), data.data(), data.size());
        return f;
    }
    static std::int32_t Get(const std::uint8_t* at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                         (static_cast<std::uint32_t>(at[2]) << 16) |
                                         (static_cast<std::uint32_t>(at[3]) << 24));
    }

private:
    static void Put(std::uint8_t* at, std::int32_t value) {
        auto v = static_cast<std::uint32_t>(value);
        for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(v >> (8 * k));
    }

    void Accept() {
        if (mListener < 0) return;
        for (;;) {
            int fd = ::accept4(mListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            Connection c;
            c.fd = fd;
            mConnections.push_back(std::move(c));
        }
    }

    void Read(Connection& c) {
        if (c.fd < 0) return;
        std::uint8_t buffer[65536];
        for (;;) {
            ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                c.in.insert(c.in.end(), buffer, buffer + n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) c.closed = true;
            break;
        }
        std::size_t p = 0;
        while (c.in.size() - p >= 8) {
            std::int32_t n = Get(c.in.data() + p), m = Get(c.in.data() + p + 4);
            if (n < 0 || m < 0) break;  // not a frame: leave it unparsed
            std::size_t total = 8 + static_cast<std::size_t>(n) + static_cast<std::size_t>(m);
            if (c.in.size() - p < total) break;
            Frame f;
            f.textSize = n;
            f.dataSize = m;
            f.text.assign(reinterpret_cast<const char*>(c.in.data() + p + 8), static_cast<std::size_t>(n));
            f.data.assign(c.in.begin() + static_cast<std::ptrdiff_t>(p + 8 + n),
                          c.in.begin() + static_cast<std::ptrdiff_t>(p + total));
            c.frames.push_back(std::move(f));
            p += total;
        }
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(p));
    }

    void Flush(Connection& c) {
        while (c.fd >= 0 && !c.out.empty()) {
            ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.out.erase(c.out.begin(), c.out.begin() + n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                c.out.clear();
                c.closed = true;
            }
            break;
        }
    }

    std::string mAddress;
    int mListener = -1;
    std::vector<Connection> mConnections;
};

}  // namespace testsupport
