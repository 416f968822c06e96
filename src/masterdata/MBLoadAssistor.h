// The master-data loader of start-up. For now it holds the table descriptor in its
// mapped form (RawConfig, RawField) and the descriptor reader LoadTableConfig, which the
// synchronous loader's readers share; the asynchronous load itself is not built yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/JsonMapper.h"

namespace Plumo {

class MBLoadAssistor {
public:
    // One column of a descriptor's "fields".
    struct RawField {
        std::string name;
        std::string type;
        std::int32_t index = 0;
        bool ignore = false;

        static constexpr auto JsonFields() {
            return std::tuple{JsonMapper::Field("name", &RawField::name), JsonMapper::Field("type", &RawField::type),
                              JsonMapper::Field("index", &RawField::index),
                              JsonMapper::Field("ignore", &RawField::ignore)};
        }
    };

    // A table descriptor "mb/json/<file>.json".
    struct RawConfig {
        std::vector<RawField> fields;
        std::vector<std::string> files;
        std::int32_t ignoreTitle = 1;

        static constexpr auto JsonFields() {
            return std::tuple{JsonMapper::Field("fields", &RawConfig::fields),
                              JsonMapper::Field("files", &RawConfig::files),
                              JsonMapper::Field("ignoreTitle", &RawConfig::ignoreTitle)};
        }

        // The column names in column order.
        std::vector<std::string> Names() const;
    };

    // Maps a descriptor text over a new RawConfig. Throws std::runtime_error whose text
    // names the descriptor `uri` and says where it is wrong: the line and column of a JSON
    // syntax error, or the member ("fields[2].name") of a wrong structure: "fields" must
    // be an array of objects with a string "name", "files" an array of strings (absent
    // "files" reads as none). Every file name must be a safe content name.
    static RawConfig ReadConfig(std::string_view text, std::string_view uri);

    // Reads fileUri + ".json" (ABLoadText); none, logged, when it cannot be read or
    // mapped, or lists no files.
    static std::unique_ptr<RawConfig> LoadTableConfig(const std::string& fileUri);
};

using MBRawConfig = MBLoadAssistor::RawConfig;

}  // namespace Plumo
