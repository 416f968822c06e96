// A shader: its name and source text (there is no renderer to compile it).
#pragma once

#include <string>
#include <string_view>

#include "engine/Asset.h"

namespace engine {

class Shader : public Asset {
public:
    // The shader's name is the asset's name, e.g. "Unlit/Transparent Colored".
    explicit Shader(std::string name, std::string source = {});

    const std::string& source() const { return mSource; }
    // Every shader can run here.
    bool isSupported() const { return true; }

    // The first live shader asset of that name (exact), in creation order; none when no
    // shader of that name is loaded.
    static Shader* Find(std::string_view name);

    // The name a shader source declares in its first `Shader "name"` statement; empty
    // when it declares none.
    static std::string DeclaredName(std::string_view source);

private:
    std::string mSource;
};

}  // namespace engine
