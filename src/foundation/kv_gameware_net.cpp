/*
 * Reports device and language values, resolves host names and measures how long hosts take to
 * answer. Device values come from callbacks kept in one process-wide state, copied out under its
 * mutex and run after it is released. Host names go through a replaceable resolver: LookUp runs it
 * on a detached thread with a limited wait and leaves the result in static members, while
 * gethostip and MyPing call it directly and block until it returns. The ICMP probes serialise a
 * packet, compute its checksum, serialise it again and share one send-and-wait routine. Probes
 * return milliseconds, or a negative number on failure.
 */
#include "foundation/kv_gameware_net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Random.h"
#include "engine/Time.h"

using IPAddress = kv_gameware_net::IPAddress;

namespace {

// ---- The activity seam ---------------------------------------------------------------

struct SeamState {
    // Guards the three members below. It is held just long enough to store or copy a callback, not
    // while one runs.
    std::mutex mutex;
    // The transparent comparison lets CallMethod search by string_view without building a string.
    std::map<std::string, kv_gameware_net::ActivitySeam::TextMethod, std::less<>> methods;
    kv_gameware_net::ActivitySeam::Command command;
    kv_gameware_net::ActivitySeam::DeviceIdSource deviceId;
};

// Built on first use, which the language makes thread-safe, so callbacks can be registered even
// while other static objects are still being set up.
SeamState& Seam() {
    static SeamState state;
    return state;
}

// ---- Sockets and time ----------------------------------------------------------------

using SteadyClock = std::chrono::steady_clock;

std::int64_t MillisecondsSince(SteadyClock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - t0).count();
}

// Out-of-range times are clamped rather than wrapped, so a measured time cannot turn negative and
// look like an error code.
std::int32_t ToInt32(std::int64_t ms) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, INT32_MAX));
}

// The caller's time-out, no longer than a probe may wait.
std::int64_t CappedWait(std::int32_t timeout) {
    // A negative time-out passes through unchanged and makes the wait loops end at their first
    // check, before any poll. Zero still allows one poll of about a millisecond.
    return std::min<std::int64_t>(timeout, kv_gameware_net::kMaxProbeWaitMilliseconds);
}

// Owns one socket descriptor; closes it when it goes.
class Socket {
public:
    // Takes over the descriptor, including the -1 of a failed socket call, which valid() reports
    // and the destructor leaves alone.
    explicit Socket(int fd) : mFd(fd) {}
    ~Socket() {
        if (mFd >= 0) ::close(mFd);
    }
    // Copying is forbidden because two owners would close the same descriptor, and the second
    // close could hit a number already reused elsewhere.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return mFd; }
    bool valid() const { return mFd >= 0; }

private:
    int mFd;
};

// Fills the storage for the address family and returns the length that sendto needs with it. The
// port is converted to network order; the address bytes are held in that order already and are
// copied as they are.
socklen_t ToSockaddr(const IPAddress& address, std::uint16_t port, sockaddr_storage& storage) {
    std::memset(&storage, 0, sizeof storage);
    if (address.v6) {
        auto* sa = reinterpret_cast<sockaddr_in6*>(&storage);
        sa->sin6_family = AF_INET6;
        sa->sin6_port = htons(port);
        std::memcpy(&sa->sin6_addr, address.bytes.data(), 16);
        sa->sin6_scope_id = address.scopeId;
        return sizeof(sockaddr_in6);
    }
    auto* sa = reinterpret_cast<sockaddr_in*>(&storage);
    sa->sin_family = AF_INET;
    sa->sin_port = htons(port);
    std::memcpy(&sa->sin_addr, address.bytes.data(), 4);
    return sizeof(sockaddr_in);
}

// Must directly follow the failed call, since errno is read here and a later library call may
// overwrite it.
std::system_error Errno(const char* what) { return std::system_error(errno, std::generic_category(), what); }

// Clears a pending socket error; true when there was one.
bool ClearSocketError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also resets it, so the next poll does not report the same error again. A
    // failed query returns false, as if nothing had been cleared.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error != 0;
}

// "80", " 8080 ", "+53": a decimal port 0 to 65535; none for anything else.
std::optional<std::uint16_t> ParsePort(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // The plus sign is removed by hand because from_chars accepts none; a minus sign makes the
    // parse fail.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // 65535 has five digits, so longer text is refused unread, even 000080 with its leading zeros.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: 80a stops at the letter and is refused, and 70000 parses
    // but is over the limit.
    if (ec != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// ---- ICMP echo -----------------------------------------------------------------------

enum class EchoOutcome { SendFailed, ReceiveFailed, TimedOut, Replied };

// The time has a meaning for Replied alone; the other outcomes leave it at -1.
struct EchoResult {
    EchoOutcome outcome;
    std::int32_t milliseconds = -1;
};

// A datagram ICMP socket does not need the privilege of a raw one, but Linux grants it only to a
// configured range of groups. When it is refused, the returned Socket is not valid and errno tells
// why. Non-blocking mode leaves the waiting to poll.
Socket OpenIcmpSocket(bool v6) {
    return Socket(::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC,
                           v6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP)));
}

// Sends one echo packet on an ICMP datagram socket and waits for the reply (the kernel
// hands such a socket only the echo replies that match it).
EchoResult Echo(const Socket& socket, const IPAddress& to, std::span<const std::uint8_t> packet,
                std::int32_t timeout) {
    sockaddr_storage storage;
    const socklen_t length = ToSockaddr(to, 0, storage);
    const std::int64_t wait = CappedWait(timeout);
    const SteadyClock::time_point t0 = SteadyClock::now();
    if (::sendto(socket.fd(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&storage), length) <
        0)
        return {EchoOutcome::SendFailed};
    // The reply's content is not examined; its arrival is all that counts, so a longer reply may
    // be cut off here.
    std::array<std::uint8_t, 256> buffer{};
    for (;;) {
        const std::int64_t elapsed = MillisecondsSince(t0);
        if (elapsed > wait) return {EchoOutcome::TimedOut};
        pollfd entry{socket.fd(), POLLIN, 0};
        // One millisecond more than what is left, so that a poll that runs out also passes the
        // check above. With a wait of 1000 and 400 elapsed it polls for 601, wakes at about 1001
        // and the loop ends, instead of spinning through polls of zero length.
        const int ready = ::poll(&entry, 1, static_cast<int>(wait - elapsed + 1));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return {EchoOutcome::ReceiveFailed};
        }
        if (ready == 0) continue;  // the wait ran out: the check above ends it
        if (entry.revents & POLLIN) {
            const ssize_t got = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
            if (got > 0) return {EchoOutcome::Replied, ToInt32(MillisecondsSince(t0))};
            // A socket reported as readable can still have nothing to deliver. The non-blocking
            // read then fails with EAGAIN, and the loop waits on for the time that is left.
            if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return {EchoOutcome::ReceiveFailed};
            continue;
        }
        // Poll woke without readable data, so the socket is in an error state. Unlike MyPingByUDP,
        // which clears such an error and waits on, this probe ends here.
        ClearSocketError(socket.fd());
        return {EchoOutcome::ReceiveFailed};
    }
}

}  // namespace

// ---- The activity seam -------------------------------------------------------------------

void kv_gameware_net::ActivitySeam::SetMethod(std::string name, TextMethod method) {
    SeamState& seam = Seam();
    std::lock_guard lock(seam.mutex);
    // An empty function removes the name, so each stored method can be called and CallMethod needs
    // no check for an empty one.
    if (method)
        seam.methods[std::move(name)] = std::move(method);
    else
        seam.methods.erase(name);
}

// No value means that no method has this name, which differs from a method that returned an empty
// string.
std::optional<std::string> kv_gameware_net::ActivitySeam::CallMethod(std::string_view name) {
    TextMethod method;
    {
        SeamState& seam = Seam();
        std::lock_guard lock(seam.mutex);
        const auto it = seam.methods.find(name);
        if (it == seam.methods.end()) return std::nullopt;
        // Copied so that it can run after the lock is released: a method that itself uses the seam
        // would otherwise block on the same mutex. The copy also stays valid if the name is
        // replaced or removed meanwhile.
        method = it->second;
    }
    return method();
}

void kv_gameware_net::ActivitySeam::SetCommand(Command command) {
    SeamState& seam = Seam();
    std::lock_guard lock(seam.mutex);
    seam.command = std::move(command);
}

std::int32_t kv_gameware_net::ActivitySeam::DoCmd(const std::string& command, const std::string& parameter) {
    Command call;
    {
        SeamState& seam = Seam();
        std::lock_guard lock(seam.mutex);
        call = seam.command;
    }
    // Without a command handler the answer is 0, which ShortLangCode reads as "not CN" and turns
    // into cht.
    return call ? call(command, parameter) : 0;
}

void kv_gameware_net::ActivitySeam::SetDeviceIdSource(DeviceIdSource source) {
    SeamState& seam = Seam();
    std::lock_guard lock(seam.mutex);
    seam.deviceId = std::move(source);
}

std::string kv_gameware_net::ActivitySeam::DeviceId() {
    DeviceIdSource source;
    {
        SeamState& seam = Seam();
        std::lock_guard lock(seam.mutex);
        source = seam.deviceId;
    }
    return source ? source() : std::string();
}

void kv_gameware_net::ActivitySeam::Reset() {
    SeamState& seam = Seam();
    std::lock_guard lock(seam.mutex);
    seam.methods.clear();
    seam.command = nullptr;
    seam.deviceId = nullptr;
}

// ---- Device and language -----------------------------------------------------------------

std::string kv_gameware_net::GetDeviceID() { return ActivitySeam::DeviceId(); }

std::string kv_gameware_net::DeviceIdForAdmob() {
    return ActivitySeam::CallMethod("GetUniquePsuedoID").value_or(std::string());
}

// The prefix tells where the value came from: 1- for a non-empty GetGAID answer, 3- for the
// fallback. When neither method is registered, the result is the bare prefix 3-.
std::string kv_gameware_net::DeviceIMEI() {
    const std::optional<std::string> advertisingId = ActivitySeam::CallMethod("GetGAID");
    if (advertisingId && !advertisingId->empty()) return "1-" + *advertisingId;
    return "3-" + DeviceIdForAdmob();
}

std::uint32_t kv_gameware_net::GetPhoneType() { return 20000; }

void kv_gameware_net::PrintDeviceTypeList() {}

engine::SystemLanguage kv_gameware_net::GetSystemLanguage() { return engine::Application::systemLanguage(); }

std::string kv_gameware_net::GetCurLang() { return ShortLangCode(engine::SystemLanguageName(GetSystemLanguage())); }

// All three Chinese names are decided by the isCN command, not by the script in the name. Other
// names must match the table exactly, including case: German gives de, while german falls through
// to en, as does any name the table lacks.
std::string kv_gameware_net::ShortLangCode(std::string_view languageName) {
    if (languageName == "Chinese" || languageName == "ChineseSimplified" || languageName == "ChineseTraditional")
        return ActivitySeam::DoCmd("isCN", "") != 0 ? "zh" : "cht";
    static const std::pair<std::string_view, std::string_view> kCodes[] = {
        {"Arabic", "ara"},    {"Czech", "cs"},     {"Danish", "dan"},    {"Dutch", "nl"},     {"Finnish", "fin"},
        {"French", "fra"},    {"German", "de"},    {"Greek", "el"},      {"Hungarian", "hu"}, {"Italian", "it"},
        {"Japanese", "jp"},   {"Korean", "kor"},   {"Polish", "pl"},     {"Portuguese", "pt"}, {"Romanian", "rom"},
        {"Russian", "ru"},    {"Spanish", "spa"},  {"Swedish", "swe"},   {"Thai", "th"},
    };
    for (const auto& [name, code] : kCodes)
        if (name == languageName) return std::string(code);
    return "en";
}

// ---- Addresses ---------------------------------------------------------------------------

std::optional<IPAddress> IPAddress::Parse(std::string_view text) {
    // inet_pton reads up to the first NUL, so text with one inside would be judged by its front
    // part alone and is refused. INET6_ADDRSTRLEN counts the terminator, so text of that length or
    // more cannot be an address.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string zero(text);
    IPAddress address;
    if (::inet_pton(AF_INET, zero.c_str(), address.bytes.data()) == 1) return address;
    if (::inet_pton(AF_INET6, zero.c_str(), address.bytes.data()) == 1) {
        address.v6 = true;
        return address;
    }
    return std::nullopt;
}

IPAddress IPAddress::V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    IPAddress address;
    address.bytes[0] = a;
    address.bytes[1] = b;
    address.bytes[2] = c;
    address.bytes[3] = d;
    return address;
}

std::string IPAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (!::inet_ntop(v6 ? AF_INET6 : AF_INET, bytes.data(), text, sizeof text)) return {};
    std::string result(text);
    // The scope is appended as a number, not an interface name: fe80::1 with scope 3 becomes
    // fe80::1%3.
    if (v6 && scopeId != 0) result += "%" + std::to_string(scopeId);
    return result;
}

// ---- DNS ---------------------------------------------------------------------------------

struct kv_gameware_net::DnsLookup {
    // State shared by a caller and its look-up thread. These first three fields are set before the
    // thread starts and then only read, so they need no lock.
    std::string host;
    Resolver resolver;
    std::uint32_t seed = 0;

    // Guards finished, address and error, which the look-up thread writes together and the caller
    // reads after waking.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<IPAddress> address;
    std::string error;
};

namespace {

// Protects the resolver variable alone; a resolver runs on a copy, outside this lock.
std::mutex gResolverMutex;
kv_gameware_net::Resolver gResolver;

}  // namespace

// Blocks until the system resolver answers. Returns the distinct IPv4 and IPv6 addresses in the
// order received, and throws when the name does not resolve.
std::vector<IPAddress> kv_gameware_net::SystemResolve(const std::string& host) {
    // c_str() would end at the NUL, and a shorter, different name would be resolved.
    if (host.find('\0') != std::string::npos) throw std::runtime_error("host name holds a NUL character");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing each address again for every type it
    // knows.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // getaddrinfo rejects a call with neither host nor service, so an empty host passes the
    // service "0" and gets the loopback addresses.
    const int rc = host.empty() ? ::getaddrinfo(nullptr, "0", &hints, &found)
                                : ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        // For EAI_SYSTEM the real cause is in errno, so it is turned into text before anything
        // else can change it.
        const std::string reason = rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc);
        throw std::runtime_error("host \"" + host + "\" did not resolve: " + reason);
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
    std::vector<IPAddress> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        IPAddress address;
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            const auto* sa = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            std::memcpy(address.bytes.data(), &sa->sin_addr, 4);
        } else if (entry->ai_family == AF_INET6 && entry->ai_addrlen >= sizeof(sockaddr_in6)) {
            const auto* sa = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
            address.v6 = true;
            std::memcpy(address.bytes.data(), &sa->sin6_addr, 16);
            address.scopeId = sa->sin6_scope_id;
        } else {
            continue;
        }
        // Duplicates are dropped, so no address gets a higher chance in the random pick of
        // OnStaticGetDns.
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
    }
    return addresses;
}

void kv_gameware_net::SetResolver(Resolver resolver) {
    std::lock_guard lock(gResolverMutex);
    gResolver = std::move(resolver);
}

// Returns a copy, so a slow resolver does not hold up SetResolver. Setting an empty resolver
// brings back SystemResolve.
kv_gameware_net::Resolver kv_gameware_net::CurrentResolver() {
    std::lock_guard lock(gResolverMutex);
    return gResolver ? gResolver : Resolver(&SystemResolve);
}

// Body of the look-up thread. An exception leaving a thread's function would end the process, so a
// resolver's error is caught and stored as text for the caller to log.
void kv_gameware_net::OnStaticGetDns(const std::shared_ptr<DnsLookup>& lookup) {
    std::optional<IPAddress> chosen;
    std::string error;
    try {
        const std::vector<IPAddress> addresses = lookup->resolver(lookup->host);
        if (!addresses.empty()) {
            engine::RandomGenerator generator(lookup->seed);
            // Relies on Range leaving out its upper bound: with three addresses the index has to
            // be 0, 1 or 2.
            chosen = addresses[static_cast<std::size_t>(generator.Range(0, static_cast<int>(addresses.size())))];
        }
    } catch (const std::exception& e) {
        error = FWDebugUtil::ExceptionText(e);
    }
    // Only this look-up's own state is written; its caller may have stopped waiting.
    {
        std::lock_guard lock(lookup->mutex);
        lookup->address = chosen;
        lookup->error = std::move(error);
        lookup->finished = true;
    }
    lookup->done.notify_all();
}

// Earlier results are cleared first, so after a time-out, an error or an empty answer the static
// members hold no address and an empty text. The caller waits at most waitMs for the answer; a
// resolver that takes longer is not stopped but finishes on its own thread, where its result goes
// unused.
std::optional<IPAddress> kv_gameware_net::LookUp(std::string_view host, int waitMs) {
    g_vIPAddress.reset();
    g_szPingRst.clear();
    g_nPingStartTick = engine::Time::SystemTickCount();
    const SteadyClock::time_point start = SteadyClock::now();
    try {
        auto lookup = std::make_shared<DnsLookup>();
        lookup->host = std::string(host);
        lookup->resolver = CurrentResolver();
        lookup->seed = static_cast<std::uint32_t>(engine::Time::LocalTicks100ns());
        // The thread holds its own shared pointer, which keeps the state alive when this function
        // returns before the resolver does.
        std::thread([lookup] { OnStaticGetDns(lookup); }).detach();

        std::unique_lock lock(lookup->mutex);
        // The finished flag covers both a result that arrived before the wait began and a wake-up
        // without cause. A negative wait becomes zero and merely checks the flag.
        if (lookup->done.wait_for(lock, std::chrono::milliseconds(std::max(waitMs, 0)),
                                  [&] { return lookup->finished; })) {
            if (lookup->address) {
                g_vIPAddress = lookup->address;
                g_szPingRst = lookup->address->ToString();
            } else if (!lookup->error.empty()) {
                FWDebugUtil::LogWarning("dns look-up of \"{0}\" failed: {1}", lookup->host, lookup->error);
            }
        }
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "dns look-up");
    }
    FWDebugUtil::LogNote("dns rst diff: {0},{1}", MillisecondsSince(start), g_szPingRst);
    return g_vIPAddress;
}

std::optional<IPAddress> kv_gameware_net::GetAddressFromHost(std::string_view host) {
    return LookUp(host, kDnsWaitMilliseconds);
}

// Returns the text that LookUp left behind, which is empty when there was no address in time.
std::string kv_gameware_net::GetIPFromHost(std::string_view host) {
    LookUp(host, kDnsWaitMilliseconds);
    return g_szPingRst;
}

// A literal address of either family comes back unchanged. Otherwise the first IPv4 address is
// returned, or an empty string if there is none. Unlike GetIPFromHost, this has no time limit and
// lets a resolver's exception reach the caller.
std::string kv_gameware_net::gethostip(std::string_view szHost) {
    if (IPAddress::Parse(szHost)) return std::string(szHost);
    for (const IPAddress& address : CurrentResolver()(std::string(szHost)))
        if (!address.v6) return address.ToString();
    return {};
}

// ---- Probes ------------------------------------------------------------------------------

std::int32_t kv_gameware_net::MyPingByUDP(std::string_view host, std::int32_t timeout) {
    std::string_view name;
    std::uint16_t port = 0;
    // Text such as game:53 gives the name game and port 53. Nothing after the colon, or anything
    // but a decimal port, ends the probe before any look-up.
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        const std::optional<std::uint16_t> parsed = ParsePort(host.substr(colon + 1));
        if (!parsed) {
            FWDebugUtil::LogError("MyPingByUDP: \"{0}\" holds no decimal port", host);
            return -1;
        }
        port = *parsed;
    }

    const std::optional<IPAddress> address = GetAddressFromHost(name);
    if (!address) return -1;

    Socket socket(::socket(address->v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP));
    if (!socket.valid()) {
        FWDebugUtil::Exception(Errno("socket"), "MyPingByUDP");
        return -1;
    }
    sockaddr_storage storage;
    const socklen_t length = ToSockaddr(*address, port, storage);

    // The clock starts after the look-up and before the first send, so name resolution does not
    // count in the result.
    const SteadyClock::time_point t0 = SteadyClock::now();
    static constexpr char kRequest[] = {'r', 'e', 'q'};
    // The request goes out five times, so the loss of single datagrams does not fail the probe.
    // The first answer to any of them ends the wait.
    for (int i = 0; i < 5; ++i) {
        if (::sendto(socket.fd(), kRequest, sizeof kRequest, 0, reinterpret_cast<const sockaddr*>(&storage), length) <
            0) {
            // A failed send is logged once; the probe still waits for an answer.
            FWDebugUtil::Exception(Errno("sendto"), "MyPingByUDP");
            break;
        }
    }

    const std::int64_t wait = CappedWait(timeout);
    for (;;) {
        const std::int64_t elapsed = MillisecondsSince(t0);
        if (elapsed > wait) break;
        pollfd entry{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(wait - elapsed + 1));
        if (ready < 0) {
            if (errno == EINTR) continue;
            FWDebugUtil::Exception(Errno("poll"), "MyPingByUDP");
            break;
        }
        if (ready == 0) continue;  // the wait ran out: the check above ends it
        if (entry.revents & POLLIN) return ToInt32(MillisecondsSince(t0));  // any datagram is the answer
        // An error report (an unreachable port, say) is cleared and the wait goes on;
        // one that cannot be cleared ends it rather than poll again at once.
        if (!(entry.revents & POLLERR) || !ClearSocketError(socket.fd())) break;
    }
    return -1;
}

// Pings the first IPv4 address of the host, resolved on the calling thread outside the time-out.
// Returns -1 without a socket or an address, -2 or -3 when the packet cannot be serialised, -4
// when sending fails, -5 when receiving fails and -6 when time runs out.
std::int32_t kv_gameware_net::MyPing(std::string_view host, std::int32_t timeout) {
    const Socket socket = OpenIcmpSocket(false);
    if (!socket.valid()) {
        FWDebugUtil::LogWarning("MyPing: no ICMP socket: {0}", std::strerror(errno));
        return -1;
    }
    std::optional<IPAddress> remote;
    try {
        for (const IPAddress& address : CurrentResolver()(std::string(host)))
            if (!address.v6) {
                remote = address;
                break;
            }
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "MyPing");
    }
    if (!remote) return -1;

    IcmpPacket packet;
    std::array<std::uint8_t, 32> wire{};
    // Eight header bytes and 24 data bytes make the expected 32. This pass lays out the bytes that
    // the checksum covers; the second pass repeats it with the checksum filled in.
    if (Serialize(packet, wire, 32, 24) == -1) return -2;
    std::array<std::uint16_t, 16> words{};
    // Bytes are paired low byte first, the order in which Serialize writes the checksum. The two
    // must agree, or the sum would land in the packet with its bytes swapped.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(wire[2 * i] | (wire[2 * i + 1] << 8));
    packet.CheckSum = checksum(words, static_cast<std::int32_t>(words.size()));
    if (Serialize(packet, wire, 32, 24) == -1) return -3;

    const EchoResult result = Echo(socket, *remote, wire, timeout);
    switch (result.outcome) {
        case EchoOutcome::Replied: return result.milliseconds;
        case EchoOutcome::SendFailed: return -4;
        case EchoOutcome::ReceiveFailed: return -5;
        case EchoOutcome::TimedOut: return -6;
    }
    return -1;
}

// Takes a ready address of either family, so no look-up is involved. Unlike MyPing, it reports
// every failure as -1.
std::int32_t kv_gameware_net::Ping(const IPAddress& ip, std::int32_t timeout) {
    const Socket socket = OpenIcmpSocket(ip.v6);
    if (!socket.valid()) {
        FWDebugUtil::LogWarning("Ping: no ICMP socket: {0}", std::strerror(errno));
        return -1;
    }
    // Don't fragment.
    if (ip.v6) {
        // The results of both option calls are ignored: if the system refuses the option, the ping
        // still goes out without it.
        const int on = 1;
        ::setsockopt(socket.fd(), IPPROTO_IPV6, IPV6_DONTFRAG, &on, sizeof on);
    } else {
        const int mode = IP_PMTUDISC_DO;
        ::setsockopt(socket.fd(), IPPROTO_IP, IP_MTU_DISCOVER, &mode, sizeof mode);
    }
    IcmpPacket packet;
    // Echo request has the type number 128 in ICMPv6 and 8 in ICMP for IPv4.
    packet.Type = ip.v6 ? 128 : 8;
    packet.Data = {'i', 'e', 'p'};
    std::array<std::uint8_t, 12> wire{};  // 11 bytes and a zero pad for the checksum words
    Serialize(packet, wire, 11, 3);
    std::array<std::uint16_t, 6> words{};
    // The 11 packet bytes fill five and a half words; the sixth word pairs the last byte with the
    // zero pad.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(wire[2 * i] | (wire[2 * i + 1] << 8));
    packet.CheckSum = checksum(words, static_cast<std::int32_t>(words.size()));  // the kernel also fills it
    Serialize(packet, wire, 11, 3);

    // Only the 11 real bytes are sent; the pad exists for the checksum alone.
    const EchoResult result = Echo(socket, ip, std::span<const std::uint8_t>(wire.data(), 11), timeout);
    return result.outcome == EchoOutcome::Replied ? result.milliseconds : -1;
}

// Writes the eight header bytes and PingData bytes of data, and returns their number if it equals
// PacketSize. On a mismatch it returns -1 although the buffer has been filled by then.
std::int32_t kv_gameware_net::Serialize(const IcmpPacket& packet, std::span<std::uint8_t> Buffer,
                                        std::int32_t PacketSize, std::int32_t PingData) {
    // The negative check has to come first, because the casts to an unsigned type would turn -1
    // into a huge number.
    if (PingData < 0 || static_cast<std::size_t>(PingData) > packet.Data.size() ||
        Buffer.size() < 8 + static_cast<std::size_t>(PingData)) {
        FWDebugUtil::LogError("Serialize: {0} data bytes do not fit a buffer of {1} from {2} bytes of data", PingData,
                              Buffer.size(), packet.Data.size());
        return -1;
    }
    Buffer[0] = packet.Type;
    Buffer[1] = packet.SubCode;
    const std::uint16_t fields[3] = {packet.CheckSum, packet.Identifier, packet.SequenceNumber};
    // Each field is stored low byte first, whatever the machine's own order: 0x1234 becomes 0x34,
    // 0x12. The checksum lands in bytes 2 and 3, the identifier in 4 and 5, the sequence number in
    // 6 and 7.
    for (int i = 0; i < 3; ++i) {
        Buffer[2 + 2 * i] = static_cast<std::uint8_t>(fields[i]);
        Buffer[3 + 2 * i] = static_cast<std::uint8_t>(fields[i] >> 8);
    }
    std::copy_n(packet.Data.begin(), PingData, Buffer.begin() + 8);
    const std::int32_t written = 8 + PingData;
    return written == PacketSize ? written : -1;
}

// The ones' complement sum used by ICMP. The size counts 16-bit words, not bytes; it is limited to
// the buffer, and zero or less sums nothing and gives 0xFFFF.
std::uint16_t kv_gameware_net::checksum(std::span<const std::uint16_t> buffer, std::int32_t size) {
    const std::size_t count = size <= 0 ? 0 : std::min(buffer.size(), static_cast<std::size_t>(size));
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += buffer[i];
    // Adds the carries back into the low 16 bits, twice because the first addition can carry
    // again: 0x2FFFE becomes 0x10000, then 0x10001, whose low half 0x0001 is inverted to 0xFFFE.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

// The lowest byte is printed first, so 0x0100007F gives 127.0.0.1.
std::string kv_gameware_net::IPToStr(std::uint32_t nIP) {
    return std::to_string(nIP & 0xFF) + "." + std::to_string((nIP >> 8) & 0xFF) + "." +
           std::to_string((nIP >> 16) & 0xFF) + "." + std::to_string((nIP >> 24) & 0xFF);
}

// Swaps the bytes on a little-endian machine, where 0x5000 becomes 0x0050, port 80; on a
// big-endian one the value stays as it is.
std::uint16_t kv_gameware_net::NToH(std::uint16_t wPort) { return ntohs(wPort); }
