#include "engine/Shader.h"

#include <cctype>
#include <utility>

#include "engine/Assets.h"

namespace engine {

Shader::Shader(std::string name, std::string source) : Asset(std::move(name)), mSource(std::move(source)) {}

Shader* Shader::Find(std::string_view name) {
    for (Shader* s : Assets::FindAll<Shader>())
        if (s->name() == name) return s;
    return nullptr;
}

std::string Shader::DeclaredName(std::string_view source) {
    // The first word "Shader" that begins the text or follows white space, then white
    // space, then a quoted name.
    for (std::size_t at = source.find("Shader"); at != std::string_view::npos; at = source.find("Shader", at + 1)) {
        if (at > 0 && !std::isspace(static_cast<unsigned char>(source[at - 1]))) continue;
        std::size_t i = at + 6;
        while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
        if (i >= source.size() || source[i] != '"') continue;
        const std::size_t end = source.find('"', i + 1);
        if (end == std::string_view::npos) return {};
        return std::string(source.substr(i + 1, end - i - 1));
    }
    return {};
}

}  // namespace engine
