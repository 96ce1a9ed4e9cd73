/*
 * Turns indexed meshes into flat GL vertex arrays and keeps them until the mesh dies. Get returns
 * a ready copy or has Upload refill it, and DropUnused frees entries whose weak pointer has
 * expired. Every call that touches GL, the destructor included, needs the owning context current.
 */
#include "engine/front/GlMeshCache.h"

#include <vector>

#include "engine/media/Mesh.h"

namespace engine::front {

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : entries_)
        Free(entry);
}

void GlMeshCache::Free(Entry& entry) {
    if (entry.buffer)
        glDeleteBuffers(1, &entry.buffer);
    if (entry.vertexArray)
        glDeleteVertexArrays(1, &entry.vertexArray);
    entry.buffer = entry.vertexArray = 0;
    entry.vertexCount = 0;
}

// The mesh must not be null. The map's key is a bare address, so the weak pointer is compared too:
// a new mesh at a reused address fails the test and refills the entry, reusing its GL names.
const GlMeshCache::Entry& GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    Entry& entry = entries_[mesh.get()];
    const bool sameMesh = !entry.mesh.expired() && entry.mesh.lock() == mesh;
    if (sameMesh && entry.vertexArray && entry.generation == mesh->generation())
        return entry;
    entry.mesh = mesh;
    entry.generation = mesh->generation();
    Upload(*mesh, entry);
    ++builds_;
    return entry;
}

void GlMeshCache::DropUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Writes six floats per triangle corner, so 36 indices give 216 floats and a vertexCount of 36.
void GlMeshCache::Upload(const Mesh& mesh, Entry& entry) {
    const auto& vertices = mesh.vertices();
    const auto& triangles = mesh.triangles();
    const auto& normals = mesh.normals();
    const bool smooth = normals.size() == vertices.size();
    std::vector<float> data;
    data.reserve(triangles.size() * 6);
    // An incomplete triangle at the end is ignored: seven indices give two triangles.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3 a = vertices[size_t(triangles[t])], b = vertices[size_t(triangles[t + 1])],
                      c = vertices[size_t(triangles[t + 2])];
        const Vector3 face = Vector3::Cross(b - a, c - a).normalized();
        for (size_t k = 0; k < 3; ++k) {
            const size_t v = size_t(triangles[t + k]);
            const Vector3 p = vertices[v];
            const Vector3 n = smooth ? normals[v] : face;
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
    }
    if (!entry.vertexArray) {
        glGenVertexArrays(1, &entry.vertexArray);
        glGenBuffers(1, &entry.buffer);
    }
    // The vertex array records the buffer bound when glVertexAttribPointer is called, so both are
    // bound first. A vertex takes 24 bytes, with the normal at byte 12.
    glBindVertexArray(entry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, entry.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    entry.vertexCount = GLsizei(data.size() / 6);
}

} // namespace engine::front
