// The farm save document: the unlocked machines, fruit boxes and parking places, the upgrade
// levels, the money, the time of the last write (for offline income), the scripts' level
// progress and the daily tasks, with the values derived from them (rates, parking count,
// income per minute, offline income not yet collected), which are recomputed and never
// stored.
//
// Files: "<config dir>RiroriSave.db" and its twin "<config dir>RiroriSaveTmp.db", each one
// selector byte and the scrambled compact JSON text (Plumo::Encrypt), written main first,
// then the twin, each atomically; read twin first, plain JSON accepted.
//
// Reading converts a file into a scratch copy of the fields: a member that does not convert
// keeps its value ("RiroriSave error : {0}") and the members after it are still read. A twin
// with member errors loses to a main file that converts cleanly. A file that existed but was
// unreadable, parsed in neither form, held no JSON object, had a member error or was above
// 16 MiB is damaged: before the first write of the process it is renamed to
// "<file>.damaged.<n>" (the first free n from 1), so it is never overwritten.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/JsonMapper.h"
#include "foundation/UJsonBase.h"

// The document's fields, in their order. Despite their names the *PerSecond fields hold
// amounts per minute.
struct RiroriSaveFields {
    std::vector<std::int32_t> mFruitsList;     // "Fruits": unlocked fruit boxes
    std::vector<std::int32_t> mMachinesList;   // "Machines": unlocked juice machines
    std::vector<std::int32_t> mParkingsList;   // "Parkings": unlocked parking places
    std::int32_t mParkingsLevel = 1;           // "ParkingsLevel"
    std::int32_t mFruitsLevel = 1;             // "FruitsLevel": fruit price level
    std::int32_t mPackboxLevel = 1;            // "PackboxLevel": fruit boxes unlocked
    std::int32_t mFruitsAdLevel = 1;           // "FruitsAdLevel": car rate level
    std::int32_t mJuicesLevel = 1;             // "JuicesLevel": juice price level
    std::int32_t mJuicesAdLevel = 1;           // "JuicesAdLevel": customer rate level
    std::int32_t mMachinesLevel = 1;           // "MachinesLevel": machines unlocked
    std::string mFruitsGameSave;               // "LevelSave": the scripts' text, unchanged
    std::int64_t mDollars = 1000;              // "Dollars"
    std::int32_t mDollarsPerSecond = 1;        // income per minute
    std::int32_t mPeopleToProducePerSecond = 2;  // customers per minute
    std::int32_t mCarsToProducePerSecond = 2;    // cars per minute
    std::int32_t mParkingsCount = 1;
    std::int32_t mDollarsSaveTick = 0;         // system tick (ms) of the last money write
    std::int32_t mLastOffline = 0;             // "OfflineTick": seconds, offline income counts from here
    std::int32_t mDollarsOffline = 0;          // offline income not yet collected
    std::int32_t mGamePlayLevel = 0;           // "LEVEL" of the level-progress text
};

class RiroriSave : public UJsonBase<RiroriSave>, public RiroriSaveFields {
public:
    using Json = JsonMapper::Json;

    // Files above this size are not read: they count as damaged.
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

    // The defaults, the file names, the first fruit box 51001, machine 41001 and parking
    // place 61000, GameDefine::DollarsInit, mLastOffline now and the save tick now. Reads
    // no file.
    RiroriSave();

    // The document text: the fifteen members in order, compact. The lists are texts holding
    // {"target":[...]}, "Dollars" is clamped to 0 .. 2^63 - 1, "OfflineTick" is now.
    std::string Serialize() const;

    // Converts the object into a copy of the fields and takes the copy over; a member that
    // does not convert keeps its value and is logged as "RiroriSave error : {0}". Returns
    // the member errors (empty when every member converted).
    std::vector<std::string> DeserializeOverwrite(const Json& data);
    // Takes the object over only when every member converts; otherwise changes nothing and
    // throws std::runtime_error with the first member's error.
    void DeserializeOverwriteAll(const Json& data);

    // ---- money, rates and levels ----
    // mDollars + num, held at 0 and at 2^63 - 1.
    void AddDollars(std::int64_t num);
    // The save tick becomes the system tick count now.
    void DoSyncSaveTick();
    std::int64_t GetIsDollars() const { return mDollars; }
    // The price of row 310000 + level of the fruit / juice grade table; 0 without the row.
    std::int32_t GetFruitsPrice() const;
    std::int32_t GetJuicesPrice() const;
    // (min(fruit ids, cars/min) x fruit price x 60) / 55 + (min(machine ids, people/min) x
    // juice price x 60) / 65, in 64 bits, stored clamped to 0 .. 2^31 - 1.
    void UpdateDollarsPerSecond();
    // 0 below 60 s away, else floor(min(away, 604800) x income / 60), clamped as above.
    void UpdateDollarsOffline();
    // Reset (true): the sum of the rows from 62001 / 810001 / 710001 up to the level; add
    // (false): the row of the current level. Missing rows add nothing.
    void UpdateParkingsCount(bool addOrReset);
    void UpdatePeopleToProduce(bool addOrReset);
    void UpdateCarsToProduce(bool addOrReset);
    // Moves the offline income not yet collected into the money.
    void CheckOfflineOnQuit();
    // The quit save: nothing before the farm save was read; else the offline income in,
    // then Flush.
    static void SaveOnQuit();

    // The damaged files of the last read, still to be kept before the next write.
    const std::vector<std::string>& damagedFiles() const { return mDamaged; }
    // The name of the file the last read took ("no file" when it took none).
    const std::string& readFrom() const { return mReadFrom; }

    // No stored fields for the base's own field mapper: Load and Save are this document's.
    static constexpr auto JsonFields() { return std::tuple<>{}; }

    // The twin, else the main file (see the top of this file).
    void Load() override;
    // Nothing before the farm save was read; else the main file, then the twin.
    void Save() override;

private:
    struct Converted;
    std::string SerializeAt(std::int32_t now) const;
    Converted Convert(const Json& data) const;
    void TakeOver(const Converted& converted);
    // Renames the damaged files away; false when one could not be kept.
    bool KeepDamagedFiles();

    std::vector<std::string> mDamaged;
    std::string mReadFrom = "no file";
};
