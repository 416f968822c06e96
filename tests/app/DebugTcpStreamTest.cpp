/*
 * Exercises the debug link's stream: how it builds outgoing frames and how it reassembles incoming
 * ones. A frame is two little-endian int32 lengths, then the text, then optional data. The stream
 * tests write raw bytes into one end of a socket pair, call Poll to let the stream parse what has
 * arrived, and take the queued messages out with Peek and TopMsg. Cutting the writes at chosen
 * offsets decides which state the parser is left in between two polls.
 */
#include "app/DebugTcpStream.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/DebugServer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::DebugServer;

// Reads a little-endian int32 without a bounds check; four bytes must exist from offset on.
std::int32_t At(const Bytes& b, std::size_t offset) { return DebugServer::Get(b.data() + offset); }

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A stream over one end of a socket pair; the test writes the frames the server would
// send into the other end.
class StreamTest : public ::testing::Test {
protected:
    // The stream is given one descriptor and the test keeps the other in peer, which TearDown
    // closes.
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        stream.SetSocket(fds[0]);
        peer = fds[1];
        stream.DoRecv(0);
    }
    void TearDown() override {
        // A test that closes the peer itself sets it to -1, so that the same descriptor number is
        // not closed twice.
        if (peer >= 0) ::close(peer);
    }
    void Write(const Bytes& bytes) { Write(bytes, 0, bytes.size()); }
    // A write may take fewer bytes than asked, hence the loop. The peer end is blocking and nobody
    // reads during the write, so a large amount must be split up with Poll in between.
    void Write(const Bytes& bytes, std::size_t from, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            ssize_t n = ::write(peer, bytes.data() + from + done, count - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }
    // Peek also returns true on an open stream with nothing queued, leaving TopMsg empty. Testing
    // Peek alone would therefore loop forever and dereference an empty message.
    std::vector<TcpMessage> Drain() {
        std::vector<TcpMessage> out;
        while (stream.Peek() && stream.TopMsg) out.push_back(*stream.TopMsg);
        return out;
    }
    // What the peer has received so far.
    Bytes ReadPeer() {
        Bytes out(1 << 16);
        // Does not wait, so a test can check that nothing was sent: it gets an empty result
        // instead of hanging.
        ssize_t n = ::recv(peer, out.data(), out.size(), MSG_DONTWAIT);
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }

    DebugTcpStream stream;
    int peer = -1;
};

// The 48 bytes are reserved as zeroed data behind the text: 8 header bytes + 20 text bytes + 48 =
// 76, with the reserved part starting at offset 28.
TEST(DebugTcpStreamFrames, MakeBufferLeavesRoomForTheStatisticsRecord) {
    Bytes frame = DebugTcpStream::MakeBuffer(nlohmann::ordered_json{{"event", "StatInfo"}}, 48);
    ASSERT_EQ(frame.size(), 76u);
    EXPECT_EQ(At(frame, 0), 20);
    EXPECT_EQ(At(frame, 4), 48);
    EXPECT_EQ(std::string(frame.begin() + 8, frame.begin() + 28), R"({"event":"StatInfo"})");
    EXPECT_TRUE(std::all_of(frame.begin() + 28, frame.end(), [](std::uint8_t b) { return b == 0; }));
}

// Text is measured at four bytes per UTF-16 unit and not by its UTF-8 size: 524288 units give
// 2097152 (0x200000), which is accepted, and one more gives 2097156. An emoji is two units, so
// 262144 of them just fit and the next one makes 2097160. Data is measured in plain bytes against
// the same limit.
TEST(DebugTcpStreamFrames, TextAndDataLimits) {
    struct Case {
        std::string text;
        std::int64_t affixLength;  // -1: no data
        std::string error;         // empty: accepted
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units, four bytes
    std::string emojis;
    for (int i = 0; i < 262144; ++i) emojis += emoji;
    const Case cases[] = {
        {std::string(524288, 'a'), -1, ""},
        {std::string(524289, 'a'), -1, "TCPStream data_max : 2097156"},  // would fit as UTF-8
        {emojis, -1, ""},
        {emojis + emoji, -1, "TCPStream data_max : 2097160"},
        {"t", 0x200000, ""},
        {"t", 0x200001, "TCPStream data_max : 2097153"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        Bytes affix(c.affixLength < 0 ? 0 : static_cast<std::size_t>(c.affixLength));
        DebugTcpStream::Affix data;
        if (c.affixLength >= 0) data = std::span<const std::uint8_t>(affix);
        std::int32_t size = 0, affixSize = -1;
        if (c.error.empty()) {
            Bytes head = DebugTcpStream::MakeSendData(c.text, size, data, 0, affixSize);
            // The returned size covers the header and the text; the data is only announced in the
            // header's second length.
            EXPECT_EQ(size, static_cast<std::int32_t>(8 + c.text.size()));
            EXPECT_EQ(At(head, 0), static_cast<std::int32_t>(c.text.size()));
            EXPECT_EQ(At(head, 4), c.affixLength < 0 ? 0 : c.affixLength);
        } else {
            try {
                DebugTcpStream::MakeSendData(c.text, size, data, 0, affixSize);
                ADD_FAILURE() << "accepted";
            } catch (const std::length_error& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        }
    }
}

// Each of the two bad bytes becomes the three-byte U+FFFD, so four input bytes turn into 1 + 3 + 3
// + 1 = 8. The header must carry the length after replacement, or the receiver would cut the text
// short.
TEST(DebugTcpStreamFrames, MalformedTextIsSentAsWellFormedUtf8) {
    std::int32_t size = 0, affixSize = -1;
    Bytes head = DebugTcpStream::MakeSendData(std::string("a\xFF\x80z"), size, std::nullopt, 0, affixSize);
    EXPECT_EQ(std::string(head.begin() + 8, head.end()), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
    EXPECT_EQ(At(head, 0), 8);
}

TEST_F(StreamTest, SendTextWithANegativeSizeSendsTheRestOfTheData) {
    const Bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Offset 3 of 10 bytes with size -1 sends the remaining 7.
    stream.SendText("hi", std::span<const std::uint8_t>(data), 3, -1);
    EXPECT_EQ(ReadPeer(), Concat({DebugServer::Header(2, 7), Bytes{'h', 'i'}, Bytes(data.begin() + 3, data.end())}));

    // An offset of 11 lies past the 10 bytes, and 4 + 7 = 11 runs past them. Both throw before
    // anything is written, so the peer does not see half a frame.
    EXPECT_THROW(stream.SendText("x", std::span<const std::uint8_t>(data), 11, -1), std::out_of_range);
    EXPECT_THROW(stream.SendText("x", std::span<const std::uint8_t>(data), 4, 7), std::out_of_range);
    EXPECT_TRUE(ReadPeer().empty());
}

TEST_F(StreamTest, SmallFramesInOneReceiveAreQueuedInOrder) {
    Write(Concat({DebugServer::MakeFrame("one"), DebugServer::MakeFrame("two", Bytes{7, 8}),
                  DebugServer::MakeFrame("three")}));
    stream.Poll();
    EXPECT_EQ(stream.queuedCount(), 3u);
    ASSERT_TRUE(stream.Peek());
    EXPECT_EQ(stream.TopMsg->text, "one");
    // A data length of 0 arrives as no data, not as an empty vector.
    EXPECT_FALSE(stream.TopMsg->data);
    ASSERT_TRUE(stream.Peek());
    EXPECT_EQ(stream.TopMsg->text, "two");
    EXPECT_EQ(stream.TopMsg->data, (Bytes{7, 8}));
    ASSERT_TRUE(stream.Peek());
    EXPECT_EQ(stream.TopMsg->text, "three");
    // Open and empty: true with no message.
    EXPECT_TRUE(stream.Peek());
    EXPECT_FALSE(stream.TopMsg);
}

TEST_F(StreamTest, AHeaderSplitAcrossReceivesWaits) {
    Bytes frame = DebugServer::MakeFrame("split");
    // Five of the eight header bytes: the lengths cannot be read yet, so the bytes must stay in
    // the buffer until the next poll.
    Write(frame, 0, 5);
    stream.Poll();
    EXPECT_TRUE(stream.Connected());
    EXPECT_EQ(stream.recvSize(), 5);
    Write(frame, 5, frame.size() - 5);
    stream.Poll();
    auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "split");
}

// A frame of 4000 bytes still fits the receive buffer. One of 4001 gets a shadow of 4001 - 8 =
// 3993 bytes, for text and data without the header, and the shadow is released once the frame is
// complete.
TEST_F(StreamTest, OnlyAFrameLongerThanTheReceiveBufferGetsAnExactShadow) {
    struct Case {
        std::size_t total;
        std::size_t shadow;
    };
    for (const Case c : {Case{4000, 0}, Case{4001, 3993}}) {
        SCOPED_TRACE(c.total);
        Bytes data(c.total - 8 - 4);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
        Bytes frame = DebugServer::MakeFrame("text", data);
        ASSERT_EQ(frame.size(), c.total);
        Write(frame, 0, 100);
        stream.Poll();
        EXPECT_EQ(stream.shadowSize(), c.shadow);
        EXPECT_EQ(stream.queuedCount(), 0u);
        Write(frame, 100, frame.size() - 100);
        stream.Poll();
        EXPECT_EQ(stream.shadowSize(), 0u);
        auto got = Drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].data, data);
        EXPECT_EQ(stream.recvSize(), 0);
    }
}

TEST_F(StreamTest, ALongFrameBehindASmallOneInTheSameReceive) {
    Bytes data(5000, 0x33);
    Bytes all = Concat({DebugServer::MakeFrame("small"), DebugServer::MakeFrame("long", data)});
    Write(all, 0, 1000);  // the small frame and the start of the long one
    stream.Poll();
    EXPECT_EQ(stream.queuedCount(), 1u);
    EXPECT_EQ(stream.shadowSize(), 5004u);
    // The small frame takes 8 + 5 = 13 bytes and the long one's header 8, so 979 body bytes have
    // been received towards the 5004 (4 text + 5000 data).
    EXPECT_EQ(stream.recvSize(), 1000 - 13 - 8);
    Write(all, 1000, all.size() - 1000);
    stream.Poll();
    auto got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "small");
    EXPECT_EQ(got[1].text, "long");
    EXPECT_EQ(got[1].data, data);
}

TEST_F(StreamTest, AMillionDataBytesInPiecesThenASmallFrame) {
    Bytes data(1000000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 251);
    Bytes all = Concat({DebugServer::MakeFrame("big", data), DebugServer::MakeFrame("after")});
    // The last piece starts at 997794 and holds both the end of the big frame and all of the small
    // one, so the parser must stop exactly at the frame border.
    for (std::size_t at = 0; at < all.size(); at += 7919) {
        Write(all, at, std::min<std::size_t>(7919, all.size() - at));
        stream.Poll();
        EXPECT_LE(stream.shadowSize(), 1000003u);
    }
    auto got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "big");
    EXPECT_EQ(got[0].data, data);
    EXPECT_EQ(got[1].text, "after");
    EXPECT_TRUE(stream.Connected());
}

// The text length must be at least 1, neither length may be negative, and 0x200001 is too large
// for both. Closing ends a stream, so each case gets a new one. The valid frame in front shows
// that messages already parsed are discarded too.
TEST_F(StreamTest, AHeaderOutsideTheLimitsClosesTheStream) {
    struct Case {
        std::int32_t n, m;
    };
    for (const Case c : {Case{0, 0}, Case{0x200001, 0}, Case{-1, 0}, Case{4, -1}, Case{4, 0x200001}}) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.m);
        DebugTcpStream s;
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        s.SetSocket(fds[0]);
        Bytes bytes = Concat({DebugServer::MakeFrame("queued"), DebugServer::Header(c.n, c.m), Bytes{'a', 'b', 'c', 'd'}});
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        s.Poll();
        EXPECT_FALSE(s.Connected());
        EXPECT_FALSE(s.Peek());  // the queued message went with the stream
        s.SendText("nothing");   // sends nothing, reports nothing
        s.Close();
        ::close(fds[1]);
    }
}

TEST_F(StreamTest, AFrameWithoutDataIsAccepted) {
    Write(DebugServer::Header(1, 0));
    Write(Bytes{'x'});
    stream.Poll();
    auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].data);
}

TEST_F(StreamTest, ThePeerClosingClosesTheStream) {
    ::close(peer);
    peer = -1;
    // The poll is what notices the end of the connection. Afterwards Peek returns false, unlike on
    // a stream that is open but empty.
    stream.Poll();
    EXPECT_FALSE(stream.Connected());
    EXPECT_FALSE(stream.Peek());
    stream.Close();  // again: nothing
}

}  // namespace
