// A tiny HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for the HTTP tests.
// One thread serves one connection at a time:
//   Reply  - answers with the set status, headers and body, then closes;
//   Echo   - answers 200 with "<method> <path>\n" followed by the request body;
//   Reset  - reads the request, then resets the connection (no answer);
//   Silent - reads the request and answers nothing, until the client closes.
// It records every request it read and counts connections.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Serves from construction to destruction on its own thread while the test thread sets replies and
// reads results. The recorded requests and the reply settings are guarded by mMutex, the counters
// and the stop flag are atomic, and the mode, port and listening socket are set before the thread
// starts.
class HTTPTestServer {
public:
    enum class Mode { Reply, Echo, Reset, Silent };
    struct Seen {
        std::string method;
        std::string path;
        std::string body;
    };

    explicit HTTPTestServer(Mode mode) : mMode(mode) {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (mListen < 0) throw std::runtime_error("test server: socket");
        int one = 1;
        ::setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers can run side by side; getsockname()
        // below reads back which one it was.
        addr.sin_port = 0;
        if (::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(mListen, 16) != 0) {
            ::close(mListen);
            // The socket is closed by hand first, because the destructor does not run for an
            // object whose constructor throws.
            throw std::runtime_error("test server: bind/listen");
        }
        socklen_t len = sizeof addr;
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        // Started last: the socket already listens and mPort is set, so a client may connect as
        // soon as the constructor returns.
        mThread = std::thread([this] { Serve(); });
    }
    ~HTTPTestServer() {
        mStop = true;
        // The serving thread notices the flag within one 20 ms poll slice. The join comes before
        // the close so that the thread never polls a closed descriptor.
        mThread.join();
        ::close(mListen);
    }
    // The thread holds this object's address and the socket has one owner, so a copy could not
    // work.
    HTTPTestServer(const HTTPTestServer&) = delete;
    HTTPTestServer& operator=(const HTTPTestServer&) = delete;

    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

    // The answer in Reply mode.
    void SetReply(int status, std::string body, std::vector<std::string> headers = {}, bool sendLength = true) {
        std::lock_guard lock(mMutex);
        mStatus = status;
        mBody = std::move(body);
        mHeaders = std::move(headers);
        mSendLength = sendLength;
    }

    std::vector<Seen> Requests() const {
        std::lock_guard lock(mMutex);
        // A copy made under the lock, so the caller can walk it while the server goes on
        // recording.
        return mSeen;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const Seen& s : Requests()) paths.push_back(s.path);
        return paths;
    }
    int Accepts() const { return mAccepts; }
    // Connections that the client closed while the server stayed silent.
    int ClosedByClient() const { return mClosedByClient; }

private:
    // Waits until the socket is readable; false when stopping.
    bool WaitReadable(int fd) {
        while (!mStop) {
            pollfd p{fd, POLLIN, 0};
            // Waits in slices of 20 ms so that mStop is seen soon; 0 means the slice ran out and
            // the loop goes on. A hang-up also counts as readable, and the following recv() then
            // reports it.
            int n = ::poll(&p, 1, 20);
            if (n > 0) return true;
            if (n < 0) return false;
        }
        return false;
    }

    void Serve() {
        while (WaitReadable(mListen)) {
            int fd = ::accept(mListen, nullptr, nullptr);
            if (fd < 0) continue;
            ++mAccepts;
            // The connection is served to its end before the next accept; other clients wait in
            // the listen backlog meanwhile.
            Handle(fd);
        }
    }

    // Reads one request; false when the client went away first.
    bool ReadRequest(int fd, Seen& seen) {
        std::string data;
        std::size_t headerEnd = std::string::npos;
        std::size_t length = 0;
        char buf[4096];
        for (;;) {
            // The 4 is the blank line "\r\n\r\n". With the header ending at offset 60 and a length
            // of 5, reading stops once 69 bytes are there. Without a Content-Length the length
            // stays 0 and the header alone is enough.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
            if (!WaitReadable(fd)) return false;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<std::size_t>(n));
            // Searches all the data read so far, since the blank line can be split across two
            // reads. Once found, the header is not parsed again.
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                std::string head = data.substr(0, headerEnd);
                // Header names are case-insensitive. Only this copy is lowered, so the recorded
                // path keeps its case.
                for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                auto at = head.find("\r\ncontent-length:");
                // 17 is the length of "\r\ncontent-length:"; the leading line break ties the match
                // to the start of a header line. strtoul() skips the space before the number.
                if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
            }
        }
        const std::string line = data.substr(0, data.find("\r\n"));
        const auto sp1 = line.find(' ');
        const auto sp2 = line.find(' ', sp1 + 1);
        seen.method = line.substr(0, sp1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from
        // offset 4.
        seen.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
        seen.body = data.substr(headerEnd + 4, length);
        return true;
    }

    void SendAll(int fd, const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE
            // would end the whole test process. A send may also take only part of the text, hence
            // the loop.
            ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    // Lets the client read the whole answer and close first (bounded wait).
    void DrainUntilClosed(int fd) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        char buf[256];
        while (!mStop && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
        }
    }

    void Handle(int fd) {
        Seen seen;
        if (!ReadRequest(fd, seen)) {
            ::close(fd);
            return;
        }
        {
            std::lock_guard lock(mMutex);
            // Recorded before anything is answered, so a test that has its answer also finds the
            // request in Requests().
            mSeen.push_back(seen);
        }
        switch (mMode) {
            case Mode::Reply:
            case Mode::Echo: {
                int status;
                std::string body;
                std::vector<std::string> headers;
                bool sendLength;
                {
                    // The settings are copied under the lock and sent without it, so a slow client
                    // does not block SetReply() or Requests().
                    std::lock_guard lock(mMutex);
                    status = mMode == Mode::Echo ? 200 : mStatus;
                    body = mMode == Mode::Echo ? seen.method + " " + seen.path + "\n" + seen.body : mBody;
                    headers = mHeaders;
                    sendLength = mMode == Mode::Echo || mSendLength;
                }
                std::string reply = "HTTP/1.1 " + std::to_string(status) + " Test\r\nConnection: close\r\n";
                // Without this header the client learns the end of the body only from the closed
                // write side, which is why the shutdown follows the send.
                if (sendLength) reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
                for (const std::string& h : headers) reply += h + "\r\n";
                reply += "\r\n" + body;
                SendAll(fd, reply);
                ::shutdown(fd, SHUT_WR);
                DrainUntilClosed(fd);
                break;
            }
            case Mode::Reset: {
                // Lingering switched on with 0 seconds makes close() reset the connection instead
                // of ending it in the normal way.
                linger hard{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                break;
            }
            case Mode::Silent: {
                char buf[256];
                while (WaitReadable(fd)) {
                    if (::recv(fd, buf, sizeof buf, 0) <= 0) {
                        // Counted only when the client ends the connection; a wait ended by mStop
                        // leaves the loop without counting.
                        ++mClosedByClient;
                        break;
                    }
                }
                break;
            }
        }
        ::close(fd);
    }

    Mode mMode;
    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mAccepts{0};
    std::atomic<int> mClosedByClient{0};
    // Mutable so that the const readers can lock it.
    mutable std::mutex mMutex;
    std::vector<Seen> mSeen;
    int mStatus = 200;
    std::string mBody = "ok";
    std::vector<std::string> mHeaders;
    bool mSendLength = true;
    std::thread mThread;
};

}  // namespace testsupport
