#pragma once
// The GL copies of the meshes the scene draws, keyed by the mesh: a vertex array of positions and normals
// (one vertex per triangle corner; a mesh without normals is shaded by its faces). A copy is rebuilt when
// its mesh's generation moves on and dropped once the mesh is gone.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/front/Gl.h"

namespace engine {
class Mesh;
}

namespace engine::front {

class GlMeshCache {
public:
    struct Entry {
        std::weak_ptr<const Mesh> mesh; // tells a mesh freed and another made at its address apart
        uint64_t generation = 0;
        GLuint vertexArray = 0, buffer = 0;
        GLsizei vertexCount = 0;
    };

    GlMeshCache() = default;
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;
    ~GlMeshCache();

    // The GL copy of the mesh, made or rebuilt as needed.
    const Entry& Get(const std::shared_ptr<const Mesh>& mesh);
    // Frees the copies of meshes that no longer exist.
    void DropUnused();

    size_t size() const { return entries_.size(); }
    uint64_t builds() const { return builds_; }

private:
    static void Upload(const Mesh& mesh, Entry& entry);
    static void Free(Entry& entry);

    std::unordered_map<const Mesh*, Entry> entries_;
    uint64_t builds_ = 0;
};

} // namespace engine::front
