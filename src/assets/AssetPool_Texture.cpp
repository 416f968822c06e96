#include "assets/AssetPool_Texture.h"

void AssetPool_Texture::Add(std::string_view /*uri*/) {}

void AssetPool_Texture::Tick() {}
