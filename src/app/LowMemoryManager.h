// The root object's companion component: the reaction to a low-memory warning, and the
// per-second statistics report for the debug link.
//
// The report is one debug-link frame with the text {"event":"StatInfo"} and a 48-byte
// record of twelve unsigned 32-bit little-endian values, in order: fps (OnUnsafeUpdate calls
// since the last report), managedHeapSize, managedUsedSize, allocatedMemory,
// reservedMemory, memorySize (allocatedMemory again), memoryPeak (reservedMemory again), and
// five zeros (luaGCCOUNT, luaIndex, _1, _2, _3). Each memory figure is a 64-bit byte count
// cut to its low 32 bits. On this platform the figures are read (ReadMemoryFigures) as: the
// process heap's size and its part in use for the two "managed" figures, the live native
// blocks (Plumo::NativeMemory, all kinds) for the allocated memory, and the resident set
// for the reserved memory.
//
// Nothing in the program calls ReceivedMemoryWarning or OnUnsafeUpdate: they are the
// entries for a platform low-memory notification and for a regular tick.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Component.h"

class LowMemoryManager : public engine::Component {
public:
    static constexpr std::int32_t StatInfoSize = 48;
    // One second in 100-nanosecond ticks.
    static constexpr std::int64_t kReportTicks = 10000000;

    // The byte counts of one report.
    struct MemoryFigures {
        std::int64_t managedHeapSize = 0;
        std::int64_t managedUsedSize = 0;
        std::int64_t allocatedMemory = 0;
        std::int64_t reservedMemory = 0;
    };
    using MemoryProbe = std::function<MemoryFigures()>;

    // The one instance; set by the constructor.
    static inline engine::Ref<LowMemoryManager> instance;
    // Calls of OnUnsafeUpdate since the last report.
    static inline std::int32_t fpsFixedCount = 0;

    LowMemoryManager();

    // Adds a LowMemoryManager to the object unless an instance exists.
    static void Load(engine::SceneObject* sceneObject);

    // Notes "Low Memory Manager RECEIVED LOW MEMORY WARNING!", unloads every asset no
    // longer referenced, then runs a full garbage collection (GameAppHooks). `message` is
    // not used.
    void ReceivedMemoryWarning(std::string_view message);
    // Counts one call; once more than a second (of the local clock) has passed since the
    // last report, reports the count (SendStatData) and starts counting again. Returns the
    // count reported, 0 when this call reported nothing.
    std::int32_t OnUnsafeUpdate();
    // Sends the statistics report; nothing (and nothing built) without a connected link.
    void SendStatData(std::int32_t fpsCount);

    // The figures of this process now.
    static MemoryFigures ReadMemoryFigures();
    // Replaces what the report reads (tests); an empty function restores ReadMemoryFigures.
    static void SetMemoryProbe(MemoryProbe probe);

    // The prepared frame (empty until the first report), the record's offset in it (the
    // frame's length minus 48), and the time of the last report in 100-nanosecond ticks of
    // the local clock.
    std::vector<std::uint8_t> statData;
    std::int32_t statOffset = 0;
    std::int64_t fpsFixedTick = 0;
};
