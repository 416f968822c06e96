/*
 * Reacts to a memory warning by dropping unused assets before collecting garbage, and sends
 * process statistics over the debug link. Ticks are counted until more than a second has passed;
 * then the count and the current memory figures go into a frame that is built once and reused.
 */
#include "app/LowMemoryManager.h"

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <exception>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/DebugTcpStream.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/shell/GameAppHooks.h"
#include "app/TcpClient.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "foundation/NativeMemory.h"

namespace {

LowMemoryManager::MemoryProbe& Probe() {
    static LowMemoryManager::MemoryProbe probe;
    return probe;
}

// Writing byte by byte gives little-endian order on any host and needs no alignment of the target.
void WriteUInt32(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    at[2] = static_cast<std::uint8_t>(v >> 16);
    at[3] = static_cast<std::uint8_t>(v >> 24);
}

// 5 GiB (5368709120) becomes 1073741824, the remainder after 4 GiB.
std::uint32_t Low32(std::int64_t bytes) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(bytes)); }

}  // namespace

LowMemoryManager::LowMemoryManager() { instance = this; }

void LowMemoryManager::Load(engine::SceneObject* sceneObject) {
    if (instance || !sceneObject) return;
    // The result is not needed, since the constructor sets instance.
    sceneObject->AddComponent<LowMemoryManager>();
}

void LowMemoryManager::ReceivedMemoryWarning(std::string_view /*message*/) {
    FWDebugUtil::Log("Low Memory Manager RECEIVED LOW MEMORY WARNING!");
    GameAppHooks::Run(GameAppStep::UnloadUnusedAssets);
    GameAppHooks::Run(GameAppStep::CollectGarbage);
}

std::int32_t LowMemoryManager::OnUnsafeUpdate() {
    ++fpsFixedCount;
    std::int64_t now = engine::Time::LocalTicks100ns();
    // A gap of exactly 10000000 ticks does not report yet; 10000001 does.
    if (now - fpsFixedTick <= kReportTicks) return 0;
    std::int32_t count = fpsFixedCount;
    // Counting restarts even when SendStatData finds no link and sends nothing.
    fpsFixedCount = 0;
    fpsFixedTick = now;
    SendStatData(count);
    return count;
}

void LowMemoryManager::SendStatData(std::int32_t fpsCount) {
    if (!GM_TOOL::TcpClient::Connected()) return;
    try {
        if (statData.empty()) {
            statData = DebugTcpStream::MakeBuffer(nlohmann::ordered_json{{"event", "StatInfo"}}, StatInfoSize);
            // The record ends the frame: 80 bytes in all would put it at offset 32. The text
            // before it stays the same between reports.
            statOffset = static_cast<std::int32_t>(statData.size()) - StatInfoSize;
        }
        MemoryFigures figures = Probe() ? Probe()() : ReadMemoryFigures();
        const std::array<std::uint32_t, 12> record{
            static_cast<std::uint32_t>(fpsCount), Low32(figures.managedHeapSize),
            Low32(figures.managedUsedSize),       Low32(figures.allocatedMemory),
            Low32(figures.reservedMemory),        Low32(figures.allocatedMemory),
            Low32(figures.reservedMemory),        0,
            0,                                    0,
            0,                                    0,
        };
        // Value 11 fills record bytes 44 to 47, the last of the 48, so a further value needs a
        // larger StatInfoSize.
        for (std::size_t i = 0; i < record.size(); ++i)
            WriteUInt32(statData.data() + statOffset + 4 * i, record[i]);
        GM_TOOL::TcpClient::SendRaw(statData);
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "LowMemoryManager SendStatData");
    }
}

LowMemoryManager::MemoryFigures LowMemoryManager::ReadMemoryFigures() {
    MemoryFigures figures;
    struct mallinfo2 heap = ::mallinfo2();
    figures.managedHeapSize = static_cast<std::int64_t>(heap.arena + heap.hblkhd);
    // Blocks mapped on their own are missing from uordblks, so they are added here as in the size
    // above.
    figures.managedUsedSize = static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
    figures.allocatedMemory = Plumo::NativeMemory::GetTotalInfo().size;
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0, resident = 0;
    // The second field counts resident pages: 1000 pages of 4096 bytes give 4096000. A failed read
    // leaves the figure 0.
    if (statm >> pages >> resident) figures.reservedMemory = resident * ::sysconf(_SC_PAGESIZE);
    return figures;
}

void LowMemoryManager::SetMemoryProbe(MemoryProbe probe) { Probe() = std::move(probe); }
