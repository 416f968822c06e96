// The player-name table of the random name generator: "player_name" in the locale folder
// "en", read once by init as a string-object table. Sources in order: en/player_name.txt
// as a byte array of at least one byte (a replacement file or a built-in resource; a
// package-library buffer does not count), else mb/en/player_name.txt from any source,
// else none.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "masterdata/Table.h"

class mb_autoname_sp {
public:
    mb_autoname_sp() = delete;

    static inline std::unique_ptr<Plumo::Excel::Table> m_na;
    static inline std::string k_autoname_local;

    static void init();
    // k_autoname_local ("en" once empty) + "/" + s.
    static std::string getpath(const std::string& s);
    static std::unique_ptr<Plumo::Excel::Table> getstr_encrypt(const std::string& uri);
    static std::unique_ptr<Plumo::Excel::Table> getstr_noencrypt(const std::string& mb_name);

    // Test seam: no table, the locale folder empty.
    static void Reset();
};
