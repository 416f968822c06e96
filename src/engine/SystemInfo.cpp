/*
 * Gathers device facts from Linux system files and calls, with a fallback where a source gives
 * nothing, and serves them through static accessors. The accessors go through Current, which picks
 * the override or the facts cached by Machine. ReadFromMachine does the gathering and passes the
 * machine id to DeriveDeviceId, which hashes it with the small SHA-256 class here.
 */
#include "engine/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

// SHA-256 (FIPS 180-4), just enough to hash a short string once.
class Sha256 {
public:
    // Buffers bytes until 64 are held, then compresses them, so input may arrive in pieces of
    // whatever size with the same result. Between calls mBlockSize stays below 64.
    void Update(std::string_view data) {
        for (unsigned char c : data) {
            mBlock[mBlockSize++] = c;
            if (mBlockSize == 64) {
                Compress();
                mBlockSize = 0;
            }
        }
        mLength += data.size();
    }

    // Pads the message, appends its length and returns the state as bytes. Call it once and last:
    // it leaves mBlockSize at 64, so a later Update would write past the block.
    std::array<std::uint8_t, 32> Finish() {
        // Taken before padding, because the padding goes through Update and would be counted in
        // mLength.
        const std::uint64_t bits = mLength * 8;
        const unsigned char pad = 0x80;
        Update(std::string_view(reinterpret_cast<const char*>(&pad), 1));
        // Zeros run up to byte 56, leaving 8 for the length. With 60 bytes held, the 0x80 makes
        // 61, three zeros fill and compress that block, and 56 more start the next one.
        const char zero = 0;
        while (mBlockSize != 56) Update(std::string_view(&zero, 1));
        // The bit count is written big-endian, highest byte first. It bypasses Update, so the full
        // block is compressed by hand below.
        for (int i = 7; i >= 0; --i) mBlock[mBlockSize++] = static_cast<std::uint8_t>(bits >> (i * 8));
        Compress();
        std::array<std::uint8_t, 32> digest{};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j) digest[i * 4 + j] = static_cast<std::uint8_t>(mH[i] >> (24 - j * 8));
        return digest;
    }

private:
    static std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    // Mixes the 64 bytes of mBlock into mH. It reads the whole block, so it must run only when the
    // block is full.
    void Compress() {
        static constexpr std::uint32_t kK[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
        };
        std::uint32_t w[64];
        // Bytes are joined by shifts as big-endian words, so the result does not depend on the
        // machine's byte order.
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t(mBlock[i * 4]) << 24 | std::uint32_t(mBlock[i * 4 + 1]) << 16 |
                   std::uint32_t(mBlock[i * 4 + 2]) << 8 | std::uint32_t(mBlock[i * 4 + 3]);
        for (int i = 16; i < 64; ++i) {
            std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = mH[0], b = mH[1], c = mH[2], d = mH[3], e = mH[4], f = mH[5], g = mH[6], h = mH[7];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
            std::uint32_t ch = (e & f) ^ (~e & g);
            std::uint32_t t1 = h + s1 + ch + kK[i] + w[i];
            std::uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
            std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            std::uint32_t t2 = s0 + maj;
            // The variables shift down one place from h to a. The order matters: each is copied
            // before it is overwritten, and t1 and t2 already hold what they need from the old
            // values.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The block's result is added to the previous state, which chains the blocks together.
        mH[0] += a;
        mH[1] += b;
        mH[2] += c;
        mH[3] += d;
        mH[4] += e;
        mH[5] += f;
        mH[6] += g;
        mH[7] += h;
    }

    std::uint32_t mH[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t mBlock[64] = {};
    std::size_t mBlockSize = 0;
    std::uint64_t mLength = 0;
};

// Strips spaces, tabs and line ends from both ends and keeps inner ones. Text of nothing but these
// gives an empty string.
std::string Trim(std::string_view s) {
    const char* space = " \t\r\n";
    std::size_t begin = s.find_first_not_of(space);
    if (begin == std::string_view::npos) return {};
    std::size_t end = s.find_last_not_of(space);
    return std::string(s.substr(begin, end - begin + 1));
}

// An unreadable file and a blank first line both give an empty string, so callers need one test
// for their fallback.
std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    if (in) std::getline(in, line);
    return Trim(line);
}

// The value of the first "key : value" line whose key is one of keys, in that order.
std::string ProcValue(const char* file, std::initializer_list<std::string_view> keys) {
    // A file that cannot be opened yields no lines, and so an empty result.
    std::ifstream in(file);
    std::string line;
    std::vector<std::pair<std::string, std::string>> found;
    while (std::getline(in, line)) {
        // Splits at the first colon only, so a value may contain more of them.
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        found.emplace_back(Trim(std::string_view(line).substr(0, colon)),
                           Trim(std::string_view(line).substr(colon + 1)));
    }
    // The outer loop is over the keys, so their order beats the order of lines: a "model name"
    // line wins even when "Hardware" stands above it. Keys with empty values are passed over.
    for (std::string_view key : keys)
        for (const auto& [k, v] : found)
            if (k == key && !v.empty()) return v;
    return {};
}

std::optional<SystemInfo::Facts> gOverride;

// The cached facts are never refreshed, so a host name changed later does not show.
const SystemInfo::Facts& Machine() {
    static const SystemInfo::Facts facts = SystemInfo::ReadFromMachine();
    return facts;
}

}  // namespace

const char* DeviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::Unknown: return "Unknown";
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

std::string SystemInfo::DeriveDeviceId(std::string_view machineId) {
    std::string id = Trim(machineId);
    if (id.empty()) return "n/a";
    Sha256 sha;
    // The prefix is part of the hashed text, so changing it would change the id of every device.
    sha.Update("tarvel device id\n");
    sha.Update(id);
    const auto digest = sha.Finish();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Uses the first 16 of the 32 digest bytes, high half first: a byte 0x3f becomes "3f".
    for (int i = 0; i < 16; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

SystemInfo::Facts SystemInfo::ReadFromMachine() {
    Facts facts;
    facts.deviceModel = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (facts.deviceModel.empty()) facts.deviceModel = "Linux PC";

    // The zeroed buffer and the size less one keep a final zero byte, so a truncated host name is
    // still terminated.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) facts.deviceName = host;
    if (facts.deviceName.empty()) facts.deviceName = "localhost";

    facts.deviceType = DeviceType::Desktop;

    std::string machineId = FirstLine("/etc/machine-id");
    if (machineId.empty()) machineId = FirstLine("/var/lib/dbus/machine-id");
    facts.deviceUniqueIdentifier = DeriveDeviceId(machineId);

    facts.graphicsDeviceName = "Tarvel Headless Renderer";
    facts.graphicsDeviceVendor = "Tarvel";
    facts.graphicsDeviceVersion = "Headless 1.0";
    facts.graphicsMemorySize = 1024;

    // Zeroed so that names.machine is empty, not garbage, if uname fails; the processor fallback
    // below tests it.
    struct utsname names {};
    if (::uname(&names) == 0) {
        facts.operatingSystem = std::string(names.sysname) + " " + names.release;
    } else {
        facts.operatingSystem = "Linux";
    }

    // hardware_concurrency may return 0 when the count is not known.
    facts.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    if (facts.processorCount < 1) facts.processorCount = 1;
    facts.processorType = ProcValue("/proc/cpuinfo", {"model name", "Model", "Hardware", "cpu model"});
    if (facts.processorType.empty()) facts.processorType = names.machine[0] ? names.machine : "unknown";

    // "MemTotal:       16318480 kB"
    std::string total = ProcValue("/proc/meminfo", {"MemTotal"});
    // Reads the leading digits and stops at the space before the unit: "16318480 kB" gives
    // 16318480, then 15936 MB after whole-number division by 1024. An empty value gives 0.
    long long kb = 0;
    for (char c : total) {
        if (c < '0' || c > '9') break;
        kb = kb * 10 + (c - '0');
    }
    facts.systemMemorySize = static_cast<int>(kb / 1024);
    return facts;
}

// With an override set, the machine is not read at all. References returned by the accessors then
// point into the override, so they must not be kept past ClearOverride.
const SystemInfo::Facts& SystemInfo::Current() { return gOverride ? *gOverride : Machine(); }
void SystemInfo::SetOverride(const Facts& facts) { gOverride = facts; }
void SystemInfo::ClearOverride() { gOverride.reset(); }

const std::string& SystemInfo::deviceModel() { return Current().deviceModel; }
const std::string& SystemInfo::deviceName() { return Current().deviceName; }
DeviceType SystemInfo::deviceType() { return Current().deviceType; }
const std::string& SystemInfo::deviceUniqueIdentifier() { return Current().deviceUniqueIdentifier; }
const std::string& SystemInfo::graphicsDeviceName() { return Current().graphicsDeviceName; }
const std::string& SystemInfo::graphicsDeviceVendor() { return Current().graphicsDeviceVendor; }
const std::string& SystemInfo::graphicsDeviceVersion() { return Current().graphicsDeviceVersion; }
int SystemInfo::graphicsMemorySize() { return Current().graphicsMemorySize; }
const std::string& SystemInfo::operatingSystem() { return Current().operatingSystem; }
int SystemInfo::processorCount() { return Current().processorCount; }
const std::string& SystemInfo::processorType() { return Current().processorType; }
int SystemInfo::systemMemorySize() { return Current().systemMemorySize; }

}  // namespace engine
