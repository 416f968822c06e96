// The debug link's transport: a framed stream over one connected TCP socket.
//
// A frame, both ways, all integers little-endian:
//   0  4  text length N (int32): bytes of the UTF-8 text
//   4  4  data length M (int32): bytes of the data
//   8  N  the text (UTF-8, no byte-order mark, no terminator)
//   8+N M the data
// Each part is at most k_pkg_data_max (0x200000) bytes. A received header needs
// 1 <= N <= 0x200000 and 0 <= M <= 0x200000 (M = 0 is a frame without data); any other
// header closes the stream, silently, and the messages still queued go with it.
//
// Receiving: the socket is non-blocking and polled on the main thread (Poll, once a frame
// by the client), so everything received is handled at a frame boundary. What arrives is
// read into the 4000-byte receive buffer, which is reused for every frame that fits in it;
// a longer frame gets a shadow buffer of exactly its N + M body bytes, and reads into it
// never ask for more than the rest of that frame. Several frames in one read are all
// parsed at once. Finished frames wait in a queue that Peek hands out one at a time.
//
// Sending: SendText builds the frame (text limit: 4 bytes per UTF-16 unit of the text, so
// a text of more than 524,288 units is refused with "TCPStream data_max : <4 x units>";
// data over the limit: "TCPStream data_max : <size>"), then queues header, text and data
// back to back, so no other frame comes between them; queued bytes go out as the socket
// takes them (at once, and again at every Poll). A send that fails closes the stream.
// SendRaw queues a frame built by MakeBuffer as it is. Without a socket nothing is sent.
//
// The stream is the lock: every member runs under it (it is reentrant), so the main thread
// and log lines sent from other threads may share the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// One received frame.
struct TcpMessage {
    std::string text;
    // Exactly M bytes, or none when M is 0.
    std::optional<std::vector<std::uint8_t>> data;
};

class DebugTcpStream {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Affix = std::optional<std::span<const std::uint8_t>>;

    static constexpr std::int32_t k_pkg_head_size = 8;
    static constexpr std::int32_t k_pkg_data_max = 0x200000;
    static constexpr std::int32_t k_recv_buffer_size = 4000;

    // An empty queue and the 4000-byte receive buffer; no socket yet.
    DebugTcpStream();
    // Closes the socket when it is still open.
    ~DebugTcpStream();
    DebugTcpStream(const DebugTcpStream&) = delete;
    DebugTcpStream& operator=(const DebugTcpStream&) = delete;

    // Hands over a connected socket; the stream owns it from now on (and makes it
    // non-blocking). Only once, right after construction.
    void SetSocket(int socket);

    // Parses what the active buffer holds after n more bytes arrived in it; 0 starts
    // receiving (the owner calls that once, right after SetSocket: it reads what has
    // arrived so far).
    void DoRecv(std::int32_t n);
    // Reads what has arrived (parsing it) and sends what is queued. Main thread, once a
    // frame.
    void Poll();

    // True while the socket is set.
    bool Connected() const;
    // Clears TopMsg, then: false once the stream is closed; true with TopMsg left none when
    // no message waits; otherwise true with the oldest message taken into TopMsg.
    bool Peek();
    std::optional<TcpMessage> TopMsg;

    // One frame: the text, and affix_size bytes of affix from affix_index as its data when
    // affix is given (a negative affix_size: the rest of affix from affix_index). Throws
    // std::length_error "TCPStream data_max : <n>" over the limits and std::out_of_range
    // for a range outside affix; nothing of the frame is sent then.
    void SendText(std::string_view text, Affix affix = std::nullopt, std::int32_t affix_index = 0,
                  std::int32_t affix_size = -1);
    // Queues a complete frame unchanged.
    void SendRaw(std::span<const std::uint8_t> frame);

    // Header and text of a frame: the array holds exactly `size` bytes (8 + N). Resolves a
    // negative affix_size and writes M into the header when affix is given. Throws like
    // SendText.
    static Bytes MakeSendData(std::string_view text, std::int32_t& size, Affix affix, std::int32_t affix_index,
                              std::int32_t& affix_size);
    // A complete frame whose text is the compact JSON text of `json` and whose data part is
    // n zero bytes at the very end of the array, for the caller to fill.
    static Bytes MakeBuffer(const nlohmann::ordered_json& json, std::int32_t n);

    // Closes the socket and drops the buffers and the queue (queued messages and unsent
    // bytes are lost). A closed stream stays closed; closing it again does nothing.
    void Close();

    // Observers: bytes held in the active buffer, the shadow buffer's length (0 without
    // one), messages waiting, bytes queued for sending.
    std::int32_t recvSize() const;
    std::size_t shadowSize() const;
    std::size_t queuedCount() const;
    std::size_t pendingSendBytes() const;

private:
    void MakeMessage(const std::uint8_t* at);
    void Queue(std::span<const std::uint8_t> bytes);
    void Flush();

    mutable std::recursive_mutex mLock;
    int m_socket = -1;
    std::optional<Bytes> m_buffer;
    std::optional<Bytes> m_buffer_shadow;
    std::optional<std::deque<TcpMessage>> m_msgqueue;
    std::int32_t m_recv_size = 0;
    std::int32_t m_text_size = 0;
    std::int32_t m_data_size = 0;
    Bytes mOut;            // bytes queued for sending
    std::size_t mOutSent = 0;  // of which already sent
};
