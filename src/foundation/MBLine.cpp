/*
 * Names a row by its runtime class, so derived rows need no override.
 */
#include "foundation/MBLine.h"

#include <typeinfo>

#include "engine/Object.h"

namespace Plumo {

std::string MBLine::ToString() const { return engine::DemangledName(typeid(*this)); }

}  // namespace Plumo
