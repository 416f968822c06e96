/*
 * Builds two callbacks that look up sound rows by id and moves them into AudioSourceMgr. Both hand
 * out views into the rows rather than copies, so a result must not outlive its row.
 */
#include "masterdata/MBSoundLookup.h"

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "assets/AudioSourceMgr.h"
#include "masterdata/MBData.h"

namespace Plumo {

void MBSoundLookup::Install() {
    AudioSourceMgr::SoundTables tables;
    tables.soundPath = [](std::int32_t id) -> const std::string* {
        const mb_data_sound_list* row = mb_data_sound_list::Find(id);
        return row ? &row->path : nullptr;
    };
    tables.randomSounds = [](std::int32_t id) -> std::optional<std::span<const std::int32_t>> {
        const mb_data_sound_random* row = mb_data_sound_random::Find(id);
        if (!row) return std::nullopt;
        // A known row without a list gives an empty span, so the caller can tell it from an
        // unknown id, which gives nullopt.
        if (!row->sounds) return std::span<const std::int32_t>();
        return std::span<const std::int32_t>(*row->sounds);
    };
    AudioSourceMgr::SetSoundTables(std::move(tables));
}

}  // namespace Plumo
