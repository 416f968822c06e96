/*
 * Tests the device, DNS, UDP and ICMP functions of kv_gameware_net without any outside network.
 * Answers of the device come from functions put into ActivitySeam, and names are resolved by
 * lambdas given to SetResolver, apart from a few look-ups of local names through the system. The
 * probes talk to loopback: a small UDP server on its own thread, a port where nobody listens, or
 * the system's own echo. The class under test keeps its sources and last results in statics, so
 * the fixture resets the sources before and after each test that uses it.
 */
#include "foundation/kv_gameware_net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "support/TestSupport.h"

// Reaches the look-up with a wait shorter than the product's 4000 ms.
struct kv_gameware_netTestAccess {
    static std::optional<kv_gameware_net::IPAddress> LookUp(std::string_view host, int waitMs) {
        return kv_gameware_net::LookUp(host, waitMs);
    }
};

namespace {

using Net = kv_gameware_net;
using Seam = kv_gameware_net::ActivitySeam;
using IPAddress = kv_gameware_net::IPAddress;

// The suites below are aliases of this fixture: they share its reset but report under their own
// names. Reset also runs first, so a test doesn't depend on what ran before it.
class NetFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Seam::Reset();
        // An empty function brings the system's own look-up back. Many resolvers below capture
        // locals of their test by reference, so they must not stay installed after it.
        Net::SetResolver({});
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    }
};

// ---- Device ids and language ----------------------------------------------------------

using DeviceTest = NetFixture;

TEST_F(DeviceTest, DeviceImeiPrefersTheAdvertisingIdElseThePseudoId) {
    // The prefix tells where the id came from: "1-" for the advertising id and "3-" for the pseudo
    // id. With neither present the bare prefix is left, so the result is not empty.
    EXPECT_EQ(Net::DeviceIMEI(), "3-");  // no activity: none and none
    Seam::SetMethod("GetUniquePsuedoID", [] { return std::string("pseudo7"); });
    EXPECT_EQ(Net::DeviceIdForAdmob(), "pseudo7");
    EXPECT_EQ(Net::DeviceIMEI(), "3-pseudo7");  // no advertising id method
    // An advertising id that exists but is empty counts as missing and falls back to the pseudo
    // id.
    Seam::SetMethod("GetGAID", [] { return std::string(); });
    EXPECT_EQ(Net::DeviceIMEI(), "3-pseudo7");
    Seam::SetMethod("GetGAID", [] { return std::string("abc"); });
    EXPECT_EQ(Net::DeviceIMEI(), "1-abc");
    // Setting an empty function removes the method. A call then gives nullopt, which differs from
    // a method that answers "".
    Seam::SetMethod("GetGAID", {});
    EXPECT_EQ(Seam::CallMethod("GetGAID"), std::nullopt);
}

TEST_F(DeviceTest, TheDeviceIdIsTheBridgesAndThePhoneTypeIsFixed) {
    EXPECT_EQ(Net::GetDeviceID(), "");
    Seam::SetDeviceIdSource([] { return std::string("dev-42"); });
    EXPECT_EQ(Net::GetDeviceID(), "dev-42");
    EXPECT_EQ(Net::GetPhoneType(), 20000u);
    // There is no result to check; the call just has to return.
    Net::PrintDeviceTypeList();
}

TEST_F(DeviceTest, ShortLanguageCodes) {
    // The codes follow no single standard (two letters for some, three for others), so they must
    // be kept exactly as they are. Languages without a code of their own, and unknown or empty
    // names, fall back to "en".
    const std::pair<const char*, const char*> cases[] = {
        {"Portuguese", "pt"}, {"Ukrainian", "en"}, {"English", "en"}, {"Arabic", "ara"},  {"Czech", "cs"},
        {"Danish", "dan"},    {"Dutch", "nl"},     {"Finnish", "fin"}, {"French", "fra"},  {"German", "de"},
        {"Greek", "el"},      {"Hungarian", "hu"}, {"Italian", "it"},  {"Japanese", "jp"}, {"Korean", "kor"},
        {"Polish", "pl"},     {"Romanian", "rom"}, {"Russian", "ru"},  {"Spanish", "spa"}, {"Swedish", "swe"},
        {"Thai", "th"},       {"Turkish", "en"},   {"Vietnamese", "en"}, {"Unknown", "en"}, {"", "en"},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(Net::ShortLangCode(name), code) << name;
}

TEST_F(DeviceTest, ChineseAsksTheBridgeWhichVariant) {
    std::vector<std::pair<std::string, std::string>> asked;
    std::int32_t answer = 0;
    // answer is captured by reference, so changing it below changes the bridge's reply without
    // installing a new command.
    Seam::SetCommand([&](const std::string& command, const std::string& parameter) {
        asked.emplace_back(command, parameter);
        return answer;
    });
    for (const char* name : {"Chinese", "ChineseSimplified", "ChineseTraditional"}) {
        answer = 0;
        EXPECT_EQ(Net::ShortLangCode(name), "cht") << name;
        answer = 1;
        EXPECT_EQ(Net::ShortLangCode(name), "zh") << name;
    }
    // Three names asked twice each. The bridge is asked again every time, so a changed answer
    // takes effect at once; a kept answer would lower this count.
    ASSERT_EQ(asked.size(), 6u);
    for (const auto& call : asked) EXPECT_EQ(call, (std::pair<std::string, std::string>{"isCN", ""}));

    Seam::SetCommand({});
    EXPECT_EQ(Net::ShortLangCode("Chinese"), "cht");  // without a bridge the answer is 0
}

TEST_F(DeviceTest, TheCurrentLanguageComesFromTheEngine) {
    EXPECT_EQ(Net::GetSystemLanguage(), engine::SystemLanguage::English);
    EXPECT_EQ(Net::GetCurLang(), "en");
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Portuguese);
    EXPECT_EQ(Net::GetCurLang(), "pt");
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Arabic);
    EXPECT_EQ(Net::GetCurLang(), "ara");
    engine::Application::SetSystemLanguage(engine::SystemLanguage::ChineseSimplified);
    Seam::SetCommand([](const std::string&, const std::string&) { return 1; });
    EXPECT_EQ(Net::GetCurLang(), "zh");
}

// ---- Packets and byte helpers ---------------------------------------------------------

TEST(IcmpPacketTest, SerializeWritesTheWireFormAndChecksTheSizes) {
    Net::IcmpPacket packet;
    packet.CheckSum = 0xBEEF;
    std::array<std::uint8_t, 40> buffer{};
    // The sizes are the whole packet and its data: 32 = 8 header bytes + 24. The buffer is larger
    // on purpose, so that byte 32 can show that nothing is written past the packet.
    EXPECT_EQ(Net::Serialize(packet, buffer, 32, 24), 32);
    // Type 8 and code 0 mark an echo request. The 16-bit fields follow with the low byte first, so
    // 0xBEEF is stored as EF BE.
    const std::uint8_t head[8] = {8, 0, 0xEF, 0xBE, 45, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], head[i]) << i;
    for (int i = 8; i < 32; ++i) EXPECT_EQ(buffer[i], 0x23) << i;
    EXPECT_EQ(buffer[32], 0);
    // The two sizes disagree: 40 is not 8 + 24. The result is -1 even though the buffer could hold
    // 40 bytes.
    EXPECT_EQ(Net::Serialize(packet, buffer, 40, 24), -1);

    testsupport::LogCapture log;
    std::array<std::uint8_t, 20> small{};
    EXPECT_EQ(Net::Serialize(packet, small, 32, 24), -1);  // would overrun the buffer
    // Here the sizes agree, 33 = 8 + 25, so the limit on the data itself has to catch it. In the
    // next call 7 = 8 - 1 agrees as well, and the negative size must be refused.
    EXPECT_EQ(Net::Serialize(packet, buffer, 33, 25), -1);  // more data than the packet has
    EXPECT_EQ(Net::Serialize(packet, buffer, 7, -1), -1);
    for (std::uint8_t b : small) EXPECT_EQ(b, 0);
    EXPECT_EQ(log.Errors().size(), 3u);
}

TEST(IcmpPacketTest, InternetChecksum) {
    std::array<std::uint16_t, 16> zeros{};
    // The checksum is the complement of the sum, so a sum of 0 gives 0xFFFF. A count of zero or
    // less sums nothing and gives the same.
    EXPECT_EQ(Net::checksum(zeros, 16), 0xFFFF);
    EXPECT_EQ(Net::checksum(zeros, 0), 0xFFFF);
    EXPECT_EQ(Net::checksum(zeros, -3), 0xFFFF);
    // The worked example of RFC 1071: the sum 0x2DDF0 folds to 0xDDF2.
    const std::uint16_t words[] = {0x0001, 0xF203, 0xF4F5, 0xF6F7};
    // The complement is 0x220D. The cast is needed because ~ works on int and would set the upper
    // 16 bits as well.
    EXPECT_EQ(Net::checksum(words, 4), static_cast<std::uint16_t>(~0xDDF2));
    EXPECT_EQ(Net::checksum(words, 100), Net::checksum(words, 4));  // never past the buffer

    // The echo packet with its checksum filled in sums to 0xFFFF in ones' complement.
    Net::IcmpPacket packet;
    std::array<std::uint8_t, 32> wire{};
    ASSERT_EQ(Net::Serialize(packet, wire, 32, 24), 32);
    auto toWords = [&] {
        std::array<std::uint16_t, 16> w{};
        // Words are put together with the low byte first, the order in which Serialize writes
        // them. Another order would give a checksum that doesn't fit the field.
        for (int i = 0; i < 16; ++i) w[i] = static_cast<std::uint16_t>(wire[2 * i] | (wire[2 * i + 1] << 8));
        return w;
    };
    // The checksum is taken while its own field is still zero, then stored, and the packet is
    // serialized again. Any other starting value would spoil the sum checked below.
    packet.CheckSum = Net::checksum(toWords(), 16);
    ASSERT_EQ(Net::Serialize(packet, wire, 32, 24), 32);
    EXPECT_EQ(Net::checksum(toWords(), 16), 0);  // the complement of 0xFFFF
}

TEST(NetBytesTest, AddressTextAndByteOrder) {
    // The lowest byte comes first in the text: 16777343 is 0x0100007F, so 0x7F = 127 leads and
    // 0x01 ends the address.
    EXPECT_EQ(Net::IPToStr(16777343u), "127.0.0.1");
    EXPECT_EQ(Net::IPToStr(0xFFFFFFFFu), "255.255.255.255");
    EXPECT_EQ(Net::IPToStr(0x0A00000Au), "10.0.0.10");
    EXPECT_EQ(Net::NToH(htons(8080)), 8080);
    EXPECT_EQ(Net::NToH(0x1234), ntohs(0x1234));

    EXPECT_EQ(IPAddress::Parse("127.0.0.1"), IPAddress::V4(127, 0, 0, 1));
    ASSERT_TRUE(IPAddress::Parse("::1"));
    EXPECT_TRUE(IPAddress::Parse("::1")->v6);
    EXPECT_EQ(IPAddress::Parse("::1")->ToString(), "::1");
    // Parse takes addresses in numbers and resolves no names, so it can tell the two apart without
    // a look-up.
    EXPECT_EQ(IPAddress::Parse("localhost"), std::nullopt);
    EXPECT_EQ(IPAddress::Parse(""), std::nullopt);
    EXPECT_EQ(IPAddress::Parse("1.2.3.4.5"), std::nullopt);
}

// ---- DNS ------------------------------------------------------------------------------

using DnsTest = NetFixture;

bool IsLoopback(const IPAddress& address) {
    // IPv6 has a single loopback address, while in IPv4 all of 127.x.x.x is loopback. Which kind a
    // local name gives depends on the system.
    if (address.v6) return address == *IPAddress::Parse("::1");
    return address.bytes[0] == 127;
}

TEST_F(DnsTest, LooksUpLocalNamesAndAddresses) {
    testsupport::LogCapture log;
    EXPECT_EQ(Net::GetIPFromHost("127.0.0.1"), "127.0.0.1");
    // A look-up leaves its result in g_szPingRst as text and in g_vIPAddress as an address,
    // besides returning it.
    EXPECT_EQ(Net::g_szPingRst, "127.0.0.1");
    EXPECT_TRUE(log.Contains("dns rst diff: "));
    EXPECT_TRUE(log.Contains(",127.0.0.1"));
    const auto local = Net::GetAddressFromHost("localhost");
    ASSERT_TRUE(local);
    EXPECT_TRUE(IsLoopback(*local)) << local->ToString();
    EXPECT_EQ(Net::g_vIPAddress, local);
}

TEST_F(DnsTest, PicksOneOfTheAddressesAndForgetsTheLastResultOnFailure) {
    const std::vector<IPAddress> both = {IPAddress::V4(10, 0, 0, 1), IPAddress::V4(10, 0, 0, 2)};
    std::string askedFor;
    Net::SetResolver([&](const std::string& host) {
        askedFor = host;
        return both;
    });
    const auto chosen = Net::GetAddressFromHost("game.example");
    EXPECT_EQ(askedFor, "game.example");
    ASSERT_TRUE(chosen);
    // Either address is right, as the choice among several is not fixed. The text kept must belong
    // to the one returned.
    EXPECT_TRUE(*chosen == both[0] || *chosen == both[1]);
    EXPECT_EQ(Net::g_szPingRst, chosen->ToString());

    testsupport::LogCapture log;
    Net::SetResolver([](const std::string&) -> std::vector<IPAddress> { throw std::runtime_error("no such host"); });
    EXPECT_EQ(Net::GetAddressFromHost("game.example"), std::nullopt);
    // A failed look-up clears the stored result, so an address from an earlier success can't pass
    // for the answer to this one. The exception of the resolver ends in the log.
    EXPECT_EQ(Net::g_szPingRst, "");
    EXPECT_EQ(Net::GetIPFromHost("game.example"), "");
    EXPECT_TRUE(log.Contains("no such host"));

    Net::SetResolver([](const std::string&) { return std::vector<IPAddress>{}; });
    EXPECT_EQ(Net::GetAddressFromHost("game.example"), std::nullopt);
}

// A look-up that ran out of time may still finish in the background. The test holds one back,
// completes a second, then lets the first go and checks that the stored result is still the
// second's.
TEST_F(DnsTest, ALateCompletionCannotOverwriteALaterLookUp) {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    bool slowReturned = false;
    Net::SetResolver([&](const std::string&) {
        std::unique_lock lock(mutex);
        // Blocks until the test sets release. The look-up must therefore run the resolver on
        // another thread and give up after 50 ms; run in place, it would wait here forever.
        changed.wait(lock, [&] { return release; });
        slowReturned = true;
        changed.notify_all();
        return std::vector<IPAddress>{IPAddress::V4(10, 9, 9, 9)};
    });
    EXPECT_EQ(kv_gameware_netTestAccess::LookUp("slow", 50), std::nullopt);  // gives up waiting

    Net::SetResolver([](const std::string&) { return std::vector<IPAddress>{IPAddress::V4(10, 1, 1, 1)}; });
    EXPECT_EQ(Net::GetIPFromHost("fast"), "10.1.1.1");

    {
        std::unique_lock lock(mutex);
        release = true;
        changed.notify_all();
        // The wait gives the mutex up, so the resolver can go on and report back. It also keeps
        // the test's locals alive until the resolver, which holds references to them, is done with
        // them.
        changed.wait(lock, [&] { return slowReturned; });
    }
    // Nothing signals the end of the work that follows the resolver, so the test allows it a fixed
    // time. A wrong overwrite has to happen within it to be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the late completion ends
    EXPECT_EQ(Net::g_szPingRst, "10.1.1.1");
    EXPECT_EQ(Net::g_vIPAddress, IPAddress::V4(10, 1, 1, 1));
}

TEST_F(DnsTest, GetHostIpKeepsAddressesAndTakesTheFirstIpv4OfAName) {
    int lookUps = 0;
    std::vector<IPAddress> answer;
    Net::SetResolver([&](const std::string&) {
        ++lookUps;
        return answer;
    });
    EXPECT_EQ(Net::gethostip("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(Net::gethostip("::1"), "::1");
    // Texts that are addresses already, of either kind, come back without a look-up.
    EXPECT_EQ(lookUps, 0);
    answer = {*IPAddress::Parse("2001:db8::5"), IPAddress::V4(10, 0, 0, 7), IPAddress::V4(10, 0, 0, 8)};
    // The IPv6 address in front is skipped and the first IPv4 one is taken, in the order given and
    // not by a free choice as in GetAddressFromHost. A name with IPv6 addresses alone gives "".
    EXPECT_EQ(Net::gethostip("name"), "10.0.0.7");
    answer = {*IPAddress::Parse("2001:db8::5")};
    EXPECT_EQ(Net::gethostip("name"), "");
    Net::SetResolver([](const std::string&) -> std::vector<IPAddress> { throw std::runtime_error("not found"); });
    // Here the resolver's exception reaches the caller, whereas GetAddressFromHost turns it into
    // nullopt.
    EXPECT_THROW(Net::gethostip("name"), std::runtime_error);
}

// ---- UDP probe ------------------------------------------------------------------------

// A UDP server on a loopback address that answers every datagram with "ok". It stops by
// itself after a few seconds at most, and when it goes.
class UdpEchoServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back. A
    // failure at any step leaves mFd at -1, and the test must ask ok() before it uses the port.
    explicit UdpEchoServer(bool v6 = false) {
        mFd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (mFd < 0) return;
        // Large enough for both address families. Zeroed, it also leaves the port and the unused
        // fields at 0.
        sockaddr_storage storage{};
        socklen_t length;
        if (v6) {
            auto* sa = reinterpret_cast<sockaddr_in6*>(&storage);
            sa->sin6_family = AF_INET6;
            sa->sin6_addr = in6addr_loopback;
            length = sizeof *sa;
        } else {
            auto* sa = reinterpret_cast<sockaddr_in*>(&storage);
            sa->sin_family = AF_INET;
            sa->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *sa;
        }
        if (::bind(mFd, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
            ::getsockname(mFd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
            ::close(mFd);
            // Marks the server as failed and keeps the destructor from closing the same descriptor
            // a second time.
            mFd = -1;
            return;
        }
        mPort = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                         : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
        // Started last, when the socket and port are settled, because Serve uses mFd without a
        // lock.
        mThread = std::thread([this] { Serve(); });
    }
    // The order matters: raise the flag, wait for the thread, then close. Serve sees the flag
    // after a poll of at most 20 ms; closing first would pull the descriptor away while it is in
    // use.
    ~UdpEchoServer() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        if (mFd >= 0) ::close(mFd);
    }
    bool ok() const { return mFd >= 0; }
    int port() const { return mPort; }
    int received() const { return mReceived; }

private:
    void Serve() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Three ways out: the flag, 5 seconds, or 50 datagrams. A test that hangs or floods the
        // port therefore can't keep the thread going.
        while (!mStop && std::chrono::steady_clock::now() < end && mReceived < 50) {
            pollfd entry{mFd, POLLIN, 0};
            // A time-out and an error both lead back to the loop's conditions, so the flag is seen
            // soon even when no data comes.
            if (::poll(&entry, 1, 20) <= 0) continue;
            char buffer[64];
            sockaddr_storage from{};
            // recvfrom overwrites length with the size of the sender's address, so it has to be
            // set to the full size for every datagram.
            socklen_t length = sizeof from;
            const ssize_t got = ::recvfrom(mFd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0) continue;
            // Counted before the reply goes out, so a client that has its answer finds received()
            // at 1 or more.
            ++mReceived;
            ::sendto(mFd, "ok", 2, 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    int mFd = -1;
    int mPort = 0;
    // The flag and the counter are atomic because the test's thread and Serve both use them while
    // the server runs.
    std::atomic<bool> mStop{false};
    std::atomic<int> mReceived{0};
    std::thread mThread;
};

// A loopback port where nothing listens: bound once, then let go.
int ClosedUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof sa;
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length);
    ::close(fd);
    // The number stays valid after the socket is closed, but it is no longer reserved. It should
    // be used soon, before another program is given it.
    return ntohs(sa.sin_port);
}

double ThreadCpuMilliseconds() {
    // Measures processor time of the calling thread alone, so waiting costs nothing and the work
    // of other threads doesn't count.
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

using UdpProbeTest = NetFixture;

TEST_F(UdpProbeTest, AnEchoServerAnswersWithinTheTimeOut) {
    UdpEchoServer server;
    ASSERT_TRUE(server.ok());
    const std::int32_t ms = Net::MyPingByUDP("127.0.0.1:" + std::to_string(server.port()), 2000);
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, 2000);
    // Together with the result this shows that a datagram really arrived, and that the time is not
    // just some number in range.
    EXPECT_GE(server.received(), 1);
}

TEST_F(UdpProbeTest, AnEchoServerOnIpv6Answers) {
    UdpEchoServer server(true);
    if (!server.ok()) GTEST_SKIP() << "no IPv6 loopback here";
    // The address comes from the resolver because the host text is split at its colon, and an IPv6
    // address brings colons of its own.
    Net::SetResolver([](const std::string&) { return std::vector<IPAddress>{*IPAddress::Parse("::1")}; });
    const std::int32_t ms = Net::MyPingByUDP("v6host:" + std::to_string(server.port()), 2000);
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, 2000);
}

// Loopback can report a closed port at once, and that error can wake the probe again and again.
// The probe must still wait out its time, and do so asleep.
TEST_F(UdpProbeTest, AClosedPortGivesMinusOneAfterTheTimeOutWithoutSpinning) {
    const std::string host = "127.0.0.1:" + std::to_string(ClosedUdpPort());
    const double cpuBefore = ThreadCpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Net::MyPingByUDP(host, 300), -1);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuMilliseconds() - cpuBefore;
    EXPECT_GE(waited, 300);
    // The 3 seconds on top are room for a busy machine; the lower limit is the exact one.
    EXPECT_LT(waited, 300 + 3000);
    // A loop without sleep would use close to 300 ms of processor time, so a limit of 100 ms tells
    // the two apart.
    EXPECT_LT(cpu, 100.0) << "the probe burned the processor while it waited";
}

TEST_F(UdpProbeTest, BadHostTextsGiveMinusOne) {
    testsupport::LogCapture log;
    // A port must be a plain decimal number that fits 16 bits, with nothing after it, and the text
    // may hold one colon. Each bad text logs one error, which makes the 7 checked at the end.
    for (const char* host : {"127.0.0.1:abc", "127.0.0.1:", "127.0.0.1:70000", "127.0.0.1:-1", "127.0.0.1:1:2",
                             "127.0.0.1:12ab", "127.0.0.1:0x10"}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Net::MyPingByUDP(host, 5000), -1) << host;
        // The time-out is 5 seconds, so an answer within 2 shows that the text was refused before
        // any waiting.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << host << " was probed";
    }
    EXPECT_EQ(log.Errors().size(), 7u);
}

TEST_F(UdpProbeTest, AHostWithoutPortProbesTheEmptyNameOnPortZero) {
    std::vector<std::string> asked;
    Net::SetResolver([&](const std::string& host) {
        asked.push_back(host);
        return std::vector<IPAddress>{IPAddress::V4(127, 0, 0, 1)};
    });
    testsupport::LogCapture log;
    EXPECT_EQ(Net::MyPingByUDP("127.0.0.1", 50), -1);
    // Without a colon the text is not taken as the name: the resolver is asked once, for "". The
    // loopback address it returns is then probed on port 0, where no answer comes.
    EXPECT_EQ(asked, std::vector<std::string>{""});

    // Unresolved names give -1 at once.
    Net::SetResolver([](const std::string&) { return std::vector<IPAddress>{}; });
    EXPECT_EQ(Net::MyPingByUDP("nowhere:7", 5000), -1);
}

TEST(SystemResolveTest, TheEmptyNameIsTheLocalHost) {
    // This goes to the system's own look-up, which is why an address of either family is accepted.
    const auto addresses = Net::SystemResolve("");
    ASSERT_FALSE(addresses.empty());
    for (const IPAddress& address : addresses) EXPECT_TRUE(IsLoopback(address)) << address.ToString();
}

// ---- ICMP echo ------------------------------------------------------------------------

// Whether this system lets an unprivileged program make an ICMP datagram socket, and
// whether loopback answers echoes at all.
bool IcmpSocketsPermitted() {
    // Linux allows this kind of socket to the groups in a system setting, so the same test can
    // meet both cases. Trying it out is the direct way to know.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool LoopbackAnswersEcho() {
    std::ifstream in("/proc/sys/net/ipv4/icmp_echo_ignore_all");
    // If the file can't be read, ignore stays 0 and loopback is taken to answer.
    int ignore = 0;
    in >> ignore;
    return ignore == 0;
}

using IcmpProbeTest = NetFixture;

TEST_F(IcmpProbeTest, EchoToLoopbackAnswersOrIsNotPermitted) {
    testsupport::LogCapture log;
    // MyPing starts from a host text and Ping from an address; the two must agree on whether an
    // echo is possible.
    const std::int32_t myPing = Net::MyPing("127.0.0.1", 1000);
    const std::int32_t ping = Net::Ping(IPAddress::V4(127, 0, 0, 1), 1000);
    // Three cases: without permission both calls give -1 and log why; with it and an answering
    // system both times lie within the time-out. If echoes are switched off no value is checked,
    // as the outcome belongs to the system.
    if (!IcmpSocketsPermitted()) {
        EXPECT_EQ(myPing, -1);
        EXPECT_EQ(ping, -1);
        EXPECT_TRUE(log.Contains("no ICMP socket"));
    } else if (LoopbackAnswersEcho()) {
        EXPECT_GE(myPing, 0);
        EXPECT_LE(myPing, 1000);
        EXPECT_GE(ping, 0);
        EXPECT_LE(ping, 1000);
    }
}

TEST_F(IcmpProbeTest, AnUnresolvedHostGivesMinusOne) {
    Net::SetResolver([](const std::string&) -> std::vector<IPAddress> { throw std::runtime_error("not found"); });
    testsupport::LogCapture log;
    // The exception of the resolver becomes -1, the same result as for a host that does not
    // answer.
    EXPECT_EQ(Net::MyPing("nowhere", 1000), -1);
    Net::SetResolver([](const std::string&) { return std::vector<IPAddress>{*IPAddress::Parse("::1")}; });
    EXPECT_EQ(Net::MyPing("only-v6", 1000), -1);  // the echo is IPv4 only
}

}  // namespace
