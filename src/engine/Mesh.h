// A mesh: vertices, texture coordinates, colours and triangles (there is no renderer).
#pragma once

#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {

class Mesh : public Asset {
public:
    Mesh() = default;

    const std::vector<Vector3>& vertices() const { return mVertices; }
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector2>& uv() const { return mUv; }
    void SetUv(std::vector<Vector2> uv) { mUv = std::move(uv); }
    const std::vector<Color>& colors() const { return mColors; }
    void SetColors(std::vector<Color> colors) { mColors = std::move(colors); }
    const std::vector<int>& triangles() const { return mTriangles; }
    // Throws std::invalid_argument when the count is not a multiple of 3 or an index lies
    // outside the vertices (set the vertices first).
    void SetTriangles(std::vector<int> triangles);
    int vertexCount() const { return static_cast<int>(mVertices.size()); }
    // Drops every array.
    void Clear();

private:
    std::vector<Vector3> mVertices;
    std::vector<Vector2> mUv;
    std::vector<Color> mColors;
    std::vector<int> mTriangles;
};

}  // namespace engine
