// The game-ware layer's device questions and network probes: the device id, the short
// language code, a DNS look-up with a bounded wait, a UDP probe and an ICMP echo.
//
// These are operations of the game-ware class `kv_gameware`; they are kept in this class
// of their own so that file stays small, and `kv_gameware` takes them over by deriving
// from it (kv_gameware::GetCurLang() and kv_gameware_net::GetCurLang() are the same).
//
// Everything is static and runs on the calling thread, the main thread; the probes block
// it while they wait. Network waits run on real time (a steady clock), not on the
// engine's virtual clock, which does not move while the thread blocks.
//
// The activity seam: the device ids and the Chinese-variant question come from the
// Android activity and its bridge, which are not part of this library. `ActivitySeam`
// stands in for them: a registry of named activity methods that return text (none
// registered: the call answers none), the bridge's command call `do_cmd` (none set:
// answers 0) and the bridge's device id (none set: empty). The activity bridge fills them
// when it starts; tests fill them with stubs.
//
// DNS: each look-up owns its result. The completion runs on a thread of its own and
// writes only into the state of its look-up; the caller copies that state into the
// shared fields g_vIPAddress and g_szPingRst after its wait, so a completion that comes
// late (after its caller stopped waiting) can never overwrite a later look-up.
//
// ICMP: the echo goes through an unprivileged ICMP datagram socket (raw sockets need
// root). Where the system does not permit those either, the echo answers -1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"

class kv_gameware_net {
public:
    // ---- The activity seam ------------------------------------------------------------
    class ActivitySeam {
    public:
        using TextMethod = std::function<std::string()>;
        using Command = std::function<std::int32_t(const std::string& command, const std::string& parameter)>;
        using DeviceIdSource = std::function<std::string()>;

        // Registers (or, with an empty function, removes) a method of the activity that
        // takes no arguments and returns text, such as "GetUniquePsuedoID" or "GetGAID".
        static void SetMethod(std::string name, TextMethod method);
        // The method's text; none when no such method is registered.
        static std::optional<std::string> CallMethod(std::string_view name);

        // The bridge's `do_cmd` (command, parameter) → int32; 0 when none is set.
        static void SetCommand(Command command);
        static std::int32_t DoCmd(const std::string& command, const std::string& parameter);

        // The bridge's device id; empty when no source is set.
        static void SetDeviceIdSource(DeviceIdSource source);
        static std::string DeviceId();

        // Removes every method, the command and the device id source.
        static void Reset();
    };

    // ---- Device and language ----------------------------------------------------------
    // The activity bridge's device id.
    static std::string GetDeviceID();
    // The activity's "GetUniquePsuedoID" (empty when it answers none).
    static std::string DeviceIdForAdmob();
    // "1-" and the activity's "GetGAID" when that is a non-empty text, else "3-" and
    // DeviceIdForAdmob().
    static std::string DeviceIMEI();
    // Always 20000.
    static std::uint32_t GetPhoneType();
    // Does nothing.
    static void PrintDeviceTypeList();
    // The engine's system language.
    static engine::SystemLanguage GetSystemLanguage();
    // The short language code of the system language (ShortLangCode of its name).
    static std::string GetCurLang();
    // The short code of a language given by its engine name ("Portuguese" → "pt"). The
    // Chinese languages ("Chinese", "ChineseSimplified", "ChineseTraditional") ask the
    // bridge do_cmd("isCN", ""): "zh" when it answers nonzero, else "cht". Every language
    // the table does not hold (English, Ukrainian, "Unknown", ...) gives "en".
    static std::string ShortLangCode(std::string_view languageName);

    // ---- Addresses --------------------------------------------------------------------
    struct IPAddress {
        bool v6 = false;
        std::array<std::uint8_t, 16> bytes{};  // network order; IPv4 uses the first 4
        std::uint32_t scopeId = 0;             // IPv6 link-local scope

        // None when text is no IPv4 or IPv6 address.
        static std::optional<IPAddress> Parse(std::string_view text);
        static IPAddress V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
        std::string ToString() const;
        bool operator==(const IPAddress&) const = default;
    };

    // ---- DNS --------------------------------------------------------------------------
    static constexpr int kDnsWaitMilliseconds = 4000;

    // Resolves a host name to its addresses (IPv4 and IPv6, without repeats). Throws
    // std::runtime_error when the name does not resolve. The empty name resolves to the
    // local host (its loopback addresses).
    using Resolver = std::function<std::vector<IPAddress>(const std::string& host)>;
    static std::vector<IPAddress> SystemResolve(const std::string& host);
    // Replaces the resolver the look-ups use (an offline embedding, tests); an empty
    // function restores SystemResolve. A look-up takes the resolver at its start.
    static void SetResolver(Resolver resolver);

    // DNS look-up with a wait of at most kDnsWaitMilliseconds: one of the host's
    // addresses picked at random, or none. Logs "dns rst diff: {0},{1}" (milliseconds
    // waited, the address text) as a note. Never throws.
    static std::optional<IPAddress> GetAddressFromHost(std::string_view host);
    // The same look-up; the chosen address's text, or empty.
    static std::string GetIPFromHost(std::string_view host);
    // szHost itself when it is an IP address; otherwise a synchronous look-up and the
    // text of its first IPv4 address, empty when it has none. Look-up errors throw.
    static std::string gethostip(std::string_view szHost);

    // The state of the last look-up (main thread): its start on the engine's tick count,
    // and the chosen address and its text (none and empty when it found none in time).
    static inline std::int32_t g_nPingStartTick = 0;
    static inline std::string g_szPingRst;
    static inline std::optional<IPAddress> g_vIPAddress;

    // ---- Probes -----------------------------------------------------------------------
    // No probe waits longer than this for an answer, whatever time-out it is given.
    static constexpr int kMaxProbeWaitMilliseconds = 10000;

    // UDP probe of "name:port": sends "req" five times and answers the milliseconds until
    // any datagram arrives, or -1 (no address, no socket, a port text that is no decimal
    // port, no answer within timeout). Without ":" the empty name is probed on port 0.
    // Waits with poll, never spinning.
    static std::int32_t MyPingByUDP(std::string_view host, std::int32_t timeout);

    // ICMP echo over IPv4: the milliseconds until the reply arrives, or -1 (no ICMP
    // socket permitted, host unresolved), -2 / -3 (building the packet failed), -4 (send
    // failed), -5 (receive failed), -6 (no reply within timeout).
    static std::int32_t MyPing(std::string_view host, std::int32_t timeout);

    // One echo to ip with the data "iep" and don't-fragment set: the echo time in
    // milliseconds, or -1 when no reply came in time or no ICMP socket is permitted.
    static std::int32_t Ping(const IPAddress& ip, std::int32_t timeout);

    // The echo request.
    class IcmpPacket {
    public:
        std::uint8_t Type = 8;
        std::uint8_t SubCode = 0;
        std::uint16_t CheckSum = 0;
        std::uint16_t Identifier = 45;
        std::uint16_t SequenceNumber = 0;
        std::vector<std::uint8_t> Data = std::vector<std::uint8_t>(24, 0x23);
    };

    // Writes the packet's wire form (Type, SubCode, then CheckSum, Identifier and
    // SequenceNumber little-endian, then the first PingData bytes of Data) into Buffer;
    // 8 + PingData when that equals PacketSize, else -1. A Buffer too small for it, or a
    // PingData outside Data, gives -1 and writes nothing.
    static std::int32_t Serialize(const IcmpPacket& packet, std::span<std::uint8_t> Buffer, std::int32_t PacketSize,
                                  std::int32_t PingData);
    // The Internet checksum of the first size words of buffer (at most all of them);
    // 0xFFFF when size is 0 or less.
    static std::uint16_t checksum(std::span<const std::uint16_t> buffer, std::int32_t size);
    // The four bytes of nIP, lowest first, as dotted decimal.
    static std::string IPToStr(std::uint32_t nIP);
    // Network to host byte order.
    static std::uint16_t NToH(std::uint16_t wPort);

private:
    friend struct kv_gameware_netTestAccess;
    struct DnsLookup;

    // The look-up behind GetAddressFromHost and GetIPFromHost, waiting at most waitMs.
    static std::optional<IPAddress> LookUp(std::string_view host, int waitMs);
    // The completion of a look-up, on the look-up's own thread.
    static void OnStaticGetDns(const std::shared_ptr<DnsLookup>& lookup);
    static Resolver CurrentResolver();
};
