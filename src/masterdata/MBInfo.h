// One master-data table of the game code: its row class, the class's view, the column
// names its row builder reads (in the builder's getter positions) and the builder.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/MBLine.h"
#include "foundation/MBTable.h"

namespace Plumo {

class MBContext;

class MBInfo {
public:
    // Builds one row from the context's current line.
    using LoadLineCallback = std::unique_ptr<MBLine> (*)(MBContext& data);
    // Copies every field of one row of the class onto another (the reload's merge).
    using CopyCallback = void (*)(const MBLine& source, MBLine& destination);

    std::string name;
    const std::type_info* mType = nullptr;
    MBTable* mTable = nullptr;
    std::vector<std::string> mapping;
    LoadLineCallback fnLoad = nullptr;
    CopyCallback fnCopy = nullptr;

    // The merge of row class T: its copy assignment (all its fields, the id among them).
    template <class T>
    static void CopyRow(const MBLine& source, MBLine& destination) {
        static_cast<T&>(destination) = static_cast<const T&>(source);
    }
};

}  // namespace Plumo
