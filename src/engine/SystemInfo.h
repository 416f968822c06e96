// Facts about the device for the system-information report.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

// "Unknown", "Handheld", "Console", "Desktop".
const char* DeviceTypeName(DeviceType type);

// The facts are read from this machine once, on first use (thread-safe), unless an
// override is set; the graphics facts are fixed, since drawing is headless.
class SystemInfo {
public:
    struct Facts {
        std::string deviceModel;
        std::string deviceName;
        DeviceType deviceType = DeviceType::Unknown;
        std::string deviceUniqueIdentifier;
        std::string graphicsDeviceName;
        std::string graphicsDeviceVendor;
        std::string graphicsDeviceVersion;
        int graphicsMemorySize = 0;  // MB
        std::string operatingSystem;
        int processorCount = 0;
        std::string processorType;
        int systemMemorySize = 0;  // MB
    };

    static const std::string& deviceModel();
    static const std::string& deviceName();
    static DeviceType deviceType();
    static const std::string& deviceUniqueIdentifier();
    static const std::string& graphicsDeviceName();
    static const std::string& graphicsDeviceVendor();
    static const std::string& graphicsDeviceVersion();
    static int graphicsMemorySize();
    static const std::string& operatingSystem();
    static int processorCount();
    static const std::string& processorType();
    static int systemMemorySize();

    // Graphics and processor facts of a headless device: fixed stand-in values.
    static constexpr int graphicsDeviceID() { return 0; }
    static constexpr int graphicsDeviceVendorID() { return 0; }
    // The number of the null graphics API (nothing is drawn).
    static constexpr int graphicsDeviceType() { return 4; }
    static constexpr bool graphicsMultiThreaded() { return false; }
    static constexpr int graphicsShaderLevel() { return 0; }
    static constexpr int maxTextureSize() { return 4096; }
    // MHz.
    static constexpr int processorFrequency() { return 2000; }

    // What the accessors return: the override when one is set, else this machine's facts.
    static const Facts& Current();
    // Makes the report deterministic (tests, recorded runs). Main thread only, and not
    // while another thread reads the facts.
    static void SetOverride(const Facts& facts);
    static void ClearOverride();

    // Reads the facts of this machine now: model from DMI, host name, processor from
    // /proc/cpuinfo, memory from /proc/meminfo, id from the machine id.
    static Facts ReadFromMachine();
    // The device id for a machine id: 32 hex digits of a SHA-256 over a prefix of our own
    // and the machine id, so the raw machine id never leaves the program.
    // "n/a" when the machine id is empty.
    static std::string DeriveDeviceId(std::string_view machineId);
};

}  // namespace engine
