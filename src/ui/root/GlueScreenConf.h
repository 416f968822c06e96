// The start mode that the UI start screen of the next scene takes over when it is created:
// 11000 (the default) runs its start-game routine. Tarvel.LoadScene's third argument
// writes it; it stays for every later scene until another LoadScene changes it.
#pragma once

#include <cstdint>

struct GlueScreenConf {
    static inline std::int32_t glue_conf_s = 11000;
};
