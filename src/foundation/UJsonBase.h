// A JSON save document with one lazily made instance per document type T.
//
// T derives from UJsonBase<T>, has a public constructor without arguments and lists its
// serialisable fields in a static JsonFields() (see JsonMapper.h); those fields, and only
// those, are the file's members in that order.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "foundation/JsonMapper.h"
#include "foundation/UJsonBaseC.h"

template <class T>
class UJsonBase : public UJsonBaseC {
public:
    // The one document of type T, made on first request with T's constructor (which reads
    // no file; callers Read it once themselves). It lives until the process ends.
    static T& GetInstance() {
        if (!mInstance) mInstance = std::make_unique<T>();
        return *mInstance;
    }
    static T& instance() { return GetInstance(); }

    // Drops the instance, so the next request makes a new one (with the configuration
    // directory of that moment). For tests and a full restart only: whoever kept a
    // reference or an open guard must have let go of it first.
    static void ResetInstance() { mInstance.reset(); }

protected:
    UJsonBase() : UJsonBaseC(std::nullopt, typeid(T)) {}

    void WriteFields(JsonMapper::Json& object) const override {
        object = JsonMapper::ToJson(static_cast<const T&>(*this));
    }
    void ReadFields(const JsonMapper::Json& object) override {
        JsonMapper::FromJson(object, static_cast<T&>(*this));
    }

private:
    static inline std::unique_ptr<T> mInstance;
};
