/*
 * Moves length-prefixed frames over one non-blocking socket, parsing input in place and buffering
 * output the socket would not take. Poll reads into whichever receive buffer is active and hands
 * each read to DoRecv, which cuts out the frames and passes their bodies to MakeMessage; Peek then
 * takes them from the queue. On the way out MakeSendData builds header and text, Queue tries the
 * socket directly, and Flush, run at the end of Poll, retries what is left. Close ends the stream
 * for good by emptying the optional buffers and queue.
 */
#include "app/DebugTcpStream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

// The most a single Poll reads, so a server that never stops sending cannot hold the main
// thread; the rest is read at the next frame.
constexpr std::size_t kPollReadBudget = 8u << 20;
// Sent bytes at the front of the send queue are dropped once they exceed this.
constexpr std::size_t kCompactSent = 64u << 10;

// Shifting the unsigned value fixes the byte order whatever the host's: 0x200000 is written as 00
// 00 20 00.
void WriteInt32(std::uint8_t* at, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    at[2] = static_cast<std::uint8_t>(v >> 16);
    at[3] = static_cast<std::uint8_t>(v >> 24);
}

std::int32_t ReadInt32(const std::uint8_t* at) {
    std::uint32_t v = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                      (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
    return static_cast<std::int32_t>(v);
}

[[noreturn]] void ThrowDataMax(std::int64_t n) {
    throw std::length_error("TCPStream data_max : " + std::to_string(n));
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The text as well-formed UTF-8 (each malformed byte becomes U+FFFD, as an encoder from
// UTF-16 would write it), and its length in UTF-16 units.
std::string WellFormedUtf8(std::string_view text, std::int64_t& units) {
    // E2 82 AC passes as three bytes and one unit, F0 9F 8E 81 as four bytes and two units. A
    // cut-off E2 82 at the end gives two replacement characters, since only one byte is skipped
    // before scanning resumes.
    std::string out;
    out.reserve(text.size());
    units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (b < 0x80) {
            length = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // C0 and C1 could only start overlong forms, so they keep length 0 and count as
            // malformed.
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        }
        bool ok = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            ok = k == 1 ? (c >= low && c <= high) : IsContinuation(c);
        }
        if (!ok) {
            out += "\xEF\xBF\xBD";
            units += 1;
            i += 1;
            continue;
        }
        out.append(text.substr(i, length));
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return out;
}

}  // namespace

DebugTcpStream::DebugTcpStream()
    : m_buffer(Bytes(static_cast<std::size_t>(k_recv_buffer_size))), m_msgqueue(std::deque<TcpMessage>()) {}

DebugTcpStream::~DebugTcpStream() { Close(); }

void DebugTcpStream::SetSocket(int socket) {
    std::lock_guard lock(mLock);
    // A closed stream has no message queue, so the last test also refuses to reopen one.
    if (socket < 0 || m_socket >= 0 || !m_msgqueue) return;
    int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags >= 0) ::fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    m_socket = socket;
}

bool DebugTcpStream::Connected() const {
    std::lock_guard lock(mLock);
    return m_socket >= 0;
}

void DebugTcpStream::DoRecv(std::int32_t n) {
    std::lock_guard lock(mLock);
    if (m_socket < 0) return;
    if (n == 0) {
        Poll();
        return;
    }
    if (m_buffer_shadow) {
        m_recv_size += n;
        if (static_cast<std::size_t>(m_recv_size) == m_buffer_shadow->size()) {
            // Taken out and reset first, so that the next read goes to the ordinary buffer again.
            // m_text_size and m_data_size still hold the values from this frame's header.
            Bytes shadow = std::move(*m_buffer_shadow);
            m_buffer_shadow.reset();
            m_recv_size = 0;
            MakeMessage(shadow.data());
        }
        return;
    }
    // p is the start of the frame being parsed and m_recv_size the bytes held from there on. With
    // 30 bytes holding two 13-byte frames, the loop queues both, ends with p = 26 and 4 bytes
    // left, and those 4 move to the front.
    Bytes& buffer = *m_buffer;
    m_recv_size += n;
    std::int32_t p = 0;
    while (m_recv_size >= k_pkg_head_size) {
        std::int32_t textSize = ReadInt32(buffer.data() + p);
        std::int32_t dataSize = ReadInt32(buffer.data() + p + 4);
        // The upper bounds also keep the sum below within int32: at most 2 x 0x200000 + 8 =
        // 4,194,312. The return must follow Close directly, because Close destroys the buffer that
        // the local reference names.
        if (textSize < 1 || textSize > k_pkg_data_max || dataSize < 0 || dataSize > k_pkg_data_max) {
            Close();
            return;
        }
        std::int32_t total = textSize + dataSize + k_pkg_head_size;
        m_text_size = textSize;
        m_data_size = dataSize;
        if (m_recv_size < total) {
            if (total <= static_cast<std::int32_t>(buffer.size())) break;  // wait for the rest
            // Too long for the receive buffer: the body goes to a shadow buffer of its own.
            Bytes shadow(static_cast<std::size_t>(textSize) + static_cast<std::size_t>(dataSize));
            // The frame is incomplete, so every byte after its header belongs to it. With N = 100,
            // M = 5000 and 1000 bytes held, 992 are copied into a shadow of 5100 and 4108 are
            // still to come.
            std::int32_t held = m_recv_size - k_pkg_head_size;
            std::memcpy(shadow.data(), buffer.data() + p + k_pkg_head_size, static_cast<std::size_t>(held));
            m_buffer_shadow = std::move(shadow);
            m_recv_size = held;
            return;
        }
        MakeMessage(buffer.data() + p + k_pkg_head_size);
        m_recv_size -= total;
        p += total;
    }
    if (p > 0 && m_recv_size > 0)
        std::memmove(buffer.data(), buffer.data() + p, static_cast<std::size_t>(m_recv_size));
}

// Expects `at` to point at a complete body, just past the header, and both size fields to be set
// from that header. The bytes are copied, so the receive buffer can be reused at once.
void DebugTcpStream::MakeMessage(const std::uint8_t* at) {
    TcpMessage message;
    message.text.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(m_text_size));
    if (m_data_size > 0) message.data.emplace(at + m_text_size, at + m_text_size + m_data_size);
    m_text_size = 0;
    m_data_size = 0;
    m_msgqueue->push_back(std::move(message));
}

void DebugTcpStream::Poll() {
    std::lock_guard lock(mLock);
    std::size_t budget = kPollReadBudget;
    while (m_socket >= 0 && budget > 0) {
        // Chosen anew on each pass, because DoRecv may have switched buffers since the last read.
        Bytes& active = m_buffer_shadow ? *m_buffer_shadow : *m_buffer;
        std::size_t room = active.size() - static_cast<std::size_t>(m_recv_size);
        if (room == 0) break;
        room = std::min(room, budget);
        ssize_t got = ::recv(m_socket, active.data() + m_recv_size, room, MSG_DONTWAIT);
        if (got > 0) {
            budget -= static_cast<std::size_t>(got);
            try {
                DoRecv(static_cast<std::int32_t>(got));
            } catch (const std::exception&) {
                // Parsing allocates and may throw; the position within the frames can no longer be
                // relied on then, so the stream is given up.
                Close();
            }
            continue;
        }
        if (got == 0) {  // the peer closed the connection
            Close();
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) Close();
        break;
    }
    // Also reached after Close, where the empty send queue makes it do nothing.
    Flush();
}

bool DebugTcpStream::Peek() {
    TopMsg.reset();
    std::lock_guard lock(mLock);
    if (!m_msgqueue) return false;
    // An empty queue still returns true; only a closed stream, whose queue is gone, returns false.
    if (m_msgqueue->empty()) return true;
    TopMsg = std::move(m_msgqueue->front());
    m_msgqueue->pop_front();
    return true;
}

DebugTcpStream::Bytes DebugTcpStream::MakeSendData(std::string_view text, std::int32_t& size, Affix affix,
                                                   std::int32_t affix_index, std::int32_t& affix_size) {
    std::int64_t units = 0;
    std::string utf8 = WellFormedUtf8(text, units);
    // One unit takes at most three UTF-8 bytes, so this check also bounds the encoded size:
    // 524,288 units give at most 1,572,864 bytes.
    if (4 * units > k_pkg_data_max) ThrowDataMax(4 * units);
    auto textSize = static_cast<std::int32_t>(utf8.size());
    // The array starts zero-filled, so the data length reads 0 unless an affix sets it here or
    // MakeBuffer writes it later.
    Bytes frame(static_cast<std::size_t>(k_pkg_head_size) + utf8.size());
    WriteInt32(frame.data(), textSize);
    std::memcpy(frame.data() + k_pkg_head_size, utf8.data(), utf8.size());
    size = textSize + k_pkg_head_size;
    if (affix) {
        auto length = static_cast<std::int64_t>(affix->size());
        if (affix_index < 0 || affix_index > length) throw std::out_of_range("TCPStream affix index out of range");
        // With 10 bytes and index 4, a negative size becomes 6. The cap keeps the cast in range
        // for huge spans, which the next check then refuses.
        if (affix_size < 0) affix_size = static_cast<std::int32_t>(std::min<std::int64_t>(length - affix_index, INT32_MAX));
        if (affix_size > k_pkg_data_max) ThrowDataMax(affix_size);
        if (affix_index + static_cast<std::int64_t>(affix_size) > length)
            throw std::out_of_range("TCPStream affix size out of range");
        WriteInt32(frame.data() + 4, affix_size);
    }
    return frame;
}

DebugTcpStream::Bytes DebugTcpStream::MakeBuffer(const nlohmann::ordered_json& json, std::int32_t n) {
    if (n < 0) throw std::out_of_range("TCPStream data size out of range");
    if (n > k_pkg_data_max) ThrowDataMax(n);
    // The replace handler substitutes invalid UTF-8 in JSON strings, where the default one would
    // throw.
    std::string text = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::int32_t size = 0;
    std::int32_t unused = 0;
    Bytes frame = MakeSendData(text, size, std::nullopt, 0, unused);
    WriteInt32(frame.data() + 4, n);
    frame.resize(static_cast<std::size_t>(size) + static_cast<std::size_t>(n), 0);
    return frame;
}

void DebugTcpStream::SendText(std::string_view text, Affix affix, std::int32_t affix_index, std::int32_t affix_size) {
    std::int32_t size = 0;
    Bytes head = MakeSendData(text, size, affix, affix_index, affix_size);
    // The frame is built before the lock is taken, so a refused one throws with nothing queued.
    // Holding the lock across both Queue calls keeps another thread's frame from landing between
    // head and data.
    std::lock_guard lock(mLock);
    if (m_socket < 0) return;
    Queue(std::span<const std::uint8_t>(head.data(), static_cast<std::size_t>(size)));
    if (affix && affix_size > 0)
        Queue(affix->subspan(static_cast<std::size_t>(affix_index), static_cast<std::size_t>(affix_size)));
}

void DebugTcpStream::SendRaw(std::span<const std::uint8_t> frame) {
    std::lock_guard lock(mLock);
    if (m_socket < 0) return;
    Queue(frame);
}

void DebugTcpStream::Queue(std::span<const std::uint8_t> bytes) {
    if (m_socket < 0 || bytes.empty()) return;
    // The direct path is allowed only when no older bytes wait; otherwise these would overtake
    // them and break the framing.
    if (mOutSent == mOut.size()) {
        // Nothing waits: send straight from the caller's bytes, keep only what the socket
        // did not take.
        mOut.clear();
        mOutSent = 0;
        while (!bytes.empty()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return, where SIGPIPE
            // would by default end the process.
            ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                bytes = bytes.subspan(static_cast<std::size_t>(sent));
                continue;
            }
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            Close();
            return;
        }
    }
    // Copies whatever is still unsent, so the caller's memory need not outlive the call.
    mOut.insert(mOut.end(), bytes.begin(), bytes.end());
}

void DebugTcpStream::Flush() {
    while (m_socket >= 0 && mOutSent < mOut.size()) {
        ssize_t sent = ::send(m_socket, mOut.data() + mOutSent, mOut.size() - mOutSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            mOutSent += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Close();
        return;
    }
    if (mOutSent == mOut.size()) {
        mOut.clear();
        mOutSent = 0;
    } else if (mOutSent > kCompactSent) {
        // Erasing shifts the whole remainder, so it is done only past the threshold and not after
        // each partial send.
        mOut.erase(mOut.begin(), mOut.begin() + static_cast<std::ptrdiff_t>(mOutSent));
        mOutSent = 0;
    }
}

void DebugTcpStream::Close() {
    std::lock_guard lock(mLock);
    if (m_socket < 0) return;
    ::close(m_socket);
    m_socket = -1;
    // Resetting the optionals, rather than clearing their contents, is what marks the stream as
    // closed for SetSocket and Peek.
    m_buffer.reset();
    m_buffer_shadow.reset();
    m_msgqueue.reset();
    m_recv_size = 0;
    m_text_size = 0;
    m_data_size = 0;
    mOut.clear();
    mOut.shrink_to_fit();
    mOutSent = 0;
}

std::int32_t DebugTcpStream::recvSize() const {
    std::lock_guard lock(mLock);
    return m_recv_size;
}

std::size_t DebugTcpStream::shadowSize() const {
    std::lock_guard lock(mLock);
    return m_buffer_shadow ? m_buffer_shadow->size() : 0;
}

std::size_t DebugTcpStream::queuedCount() const {
    std::lock_guard lock(mLock);
    return m_msgqueue ? m_msgqueue->size() : 0;
}

// mOut may still include a sent prefix, which is subtracted here: 100 bytes stored with 30 sent
// give 70.
std::size_t DebugTcpStream::pendingSendBytes() const {
    std::lock_guard lock(mLock);
    return mOut.size() - mOutSent;
}
