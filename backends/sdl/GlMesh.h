#pragma once
#include <GLES3/gl3.h>

namespace mb {

struct MeshData;

// A mesh in GPU buffers: interleaved position, normal, uv and colour, 32-bit indices.
class GlMesh {
public:
    explicit GlMesh(const MeshData& data);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Draw() const;
    // Radius of the sphere around the origin that holds every vertex (for culling).
    float Radius() const { return radius_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei count_ = 0;
    float radius_ = 0;
};

} // namespace mb
