/*
 * Stores a mesh's vertices and its triangles, three vertex indices each, and refuses a triangle
 * list that does not fit the vertices.
 */
#include "engine/Mesh.h"

#include <stdexcept>
#include <string>

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> vertices) { mVertices = std::move(vertices); }

void Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("Mesh: " + std::to_string(triangles.size()) + " triangle indices, not a multiple of 3");
    // Checked against the vertices held now, so set those first. A throw leaves the old triangles
    // in place.
    for (int index : triangles)
        if (index < 0 || index >= vertexCount())
            throw std::invalid_argument("Mesh: triangle index " + std::to_string(index) + " outside " +
                                        std::to_string(vertexCount()) + " vertices");
    mTriangles = std::move(triangles);
}

void Mesh::Clear() {
    mVertices.clear();
    mUv.clear();
    mColors.clear();
    mTriangles.clear();
}

}  // namespace engine
