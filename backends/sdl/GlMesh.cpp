/*
 * Turns a mesh's separate attribute arrays into one interleaved vertex buffer plus an index
 * buffer, and draws them as triangles. The constructor does all the uploading and records the
 * layout in a vertex array object, so Draw only has to bind that object. It also measures the
 * bounding radius while copying. Construction, drawing and destruction all need a current GL
 * context.
 */
#include "backends/sdl/GlMesh.h"

#include "engine/render/MeshData.h"

#include <cmath>
#include <vector>

namespace mb {

GlMesh::GlMesh(const MeshData& d) {
    size_t n = d.VertexCount();
    std::vector<float> v;
    v.reserve(n * 11);
    for (size_t i = 0; i < n; ++i) {
        v.insert(v.end(), {d.positions[i * 3], d.positions[i * 3 + 1], d.positions[i * 3 + 2]});
        v.insert(v.end(), {d.normals[i * 3], d.normals[i * 3 + 1], d.normals[i * 3 + 2]});
        v.insert(v.end(), {d.uvs[i * 2], d.uvs[i * 2 + 1]});
        v.insert(v.end(), {d.colors[i * 3], d.colors[i * 3 + 1], d.colors[i * 3 + 2]});
        float r = std::sqrt(d.positions[i * 3] * d.positions[i * 3] +
                            d.positions[i * 3 + 1] * d.positions[i * 3 + 1] +
                            d.positions[i * 3 + 2] * d.positions[i * 3 + 2]);
        radius_ = std::max(radius_, r);
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 11 * sizeof(float);
    const int sizes[4] = {3, 3, 2, 3};
    size_t offset = 0;
    // Attributes 0 to 3 start at floats 0, 3, 6 and 8, that is bytes 0, 12, 24 and 32 of a 44-byte
    // vertex. Shaders must use these locations.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[a]);
    }
    // The vertex array remembers the index buffer binding, so it is unbound while that buffer is
    // still bound.
    glBindVertexArray(0);
    count_ = static_cast<GLsizei>(d.indices.size());
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Draw() const {
    glBindVertexArray(vao_);
    // The null pointer is a byte offset of 0 into the bound index buffer.
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

} // namespace mb
