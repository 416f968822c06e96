/*
 * Makes the filter's mesh a field that templates can set, under the registered component type.
 */
#include "engine/MeshFilter.h"

#include "engine/FieldTable.h"

namespace engine {

void MeshFilter::RegisterFields(FieldTable& table) { table.Add("sharedMesh", &MeshFilter::mSharedMesh); }

void MeshFilter::Register() { FieldTable::RegisterComponent<MeshFilter>(kTypeName); }

}  // namespace engine
