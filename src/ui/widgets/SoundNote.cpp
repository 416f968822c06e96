#include "ui/widgets/SoundNote.h"

#include <string>

#include "engine/AudioRecorder.h"
#include "engine/AwakeNote.h"
#include "engine/FieldTable.h"

void SoundNote::Register() { engine::FieldTable::RegisterComponent<SoundNote>(kTypeName); }

void SoundNote::Awake() { mSeen = engine::AudioRecorder::Records().size(); }

void SoundNote::LateUpdate() {
    const auto& records = engine::AudioRecorder::Records();
    // The recorder drops its oldest records when full: then only the newest are left to see.
    if (records.size() < mSeen) mSeen = 0;
    for (std::size_t i = mSeen; i < records.size(); ++i)
        if (records[i].kind == engine::AudioRecord::Kind::Start)
            engine::AwakeNote::Write("[SoundNote] started '" + records[i].clip + "'");
    mSeen = records.size();
}
