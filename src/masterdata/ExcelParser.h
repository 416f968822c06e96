// The reader of the master-data text format lives with the foundation, so that readers
// below master data (the version texts of the shell) share it.
#pragma once

#include "foundation/ExcelParser.h"
