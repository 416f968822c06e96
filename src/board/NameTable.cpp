/*
 * Reports a rejected name index as an error, without throwing.
 */
#include "board/NameTable.h"

#include "foundation/log/FWDebugUtil.h"

void NameTableLog::ReportOutOfRange(std::int32_t index) {
    FWDebugUtil::LogError("bubble color is not match - {0}", index);
}
