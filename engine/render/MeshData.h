#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mb {

class AssetStore;

// Triangles on the CPU: the built-in shapes and mesh files, ready for any renderer.
//
// Built-in shapes, all centred on the origin: "box" 1x1x1; "sphere" diameter 1; "capsule" and
// "cylinder" radius 0.5, height 2 along y; "cone" base radius 0.5 at y = -0.5, tip at y = 0.5;
// "plane" 1x1 in the x-z plane facing +y.
//
// Mesh files are assets/models/NAME.json (the `mesh` field names them without ".json"):
//   {"mossbrewMesh": 1,
//    "positions": [x, y, z, ...],          required, three numbers per vertex
//    "indices":   [a, b, c, ...],          required, three per triangle, counter-clockwise front
//    "normals":   [x, y, z, ...],          optional, one per vertex; smooth normals when absent
//    "uvs":       [u, v, ...],             optional, one per vertex, v up; zero when absent
//    "colors":    [r, g, b, ...]}          optional, 0..1, one per vertex, times the material colour
// Any tool that writes JSON can write them; the loader checks every count and index.
struct MeshData {
    std::vector<float> positions; // 3 per vertex
    std::vector<float> normals;   // 3 per vertex
    std::vector<float> uvs;       // 2 per vertex
    std::vector<float> colors;    // 3 per vertex (white unless the file gives them)
    std::vector<uint32_t> indices;

    size_t VertexCount() const { return positions.size() / 3; }

    static MeshData Box();
    static MeshData Sphere(int slices = 20, int stacks = 12);
    static MeshData Capsule(int slices = 20, int stacks = 6);
    static MeshData Cylinder(int slices = 20);
    static MeshData Cone(int slices = 20);
    static MeshData Plane();

    static bool IsBuiltIn(const std::string& name);
    // The round built-in shapes come in coarser steps for what is small on screen: step 0 is the
    // shape as above, each further one has fewer slices (and stacks). kDetailSteps in all; the
    // box and the plane are the same at every step, a mesh file has step 0 only.
    static constexpr int kDetailSteps = 3;
    static bool HasDetailSteps(const std::string& name);
    static std::optional<MeshData> BuiltIn(const std::string& name, int step);
    // The step for a shape whose bounding sphere is `pixels` pixels in radius on screen: its
    // outline then strays from the true curve by well under a pixel.
    static int DetailStepFor(float pixels);
    // A built-in shape or the mesh file of that name; nullopt with the reason in `error`.
    static std::optional<MeshData> Named(const AssetStore& assets, const std::string& name,
                                         std::string& error);
    // Parses a mesh file's text.
    static std::optional<MeshData> FromJson(const std::string& text, std::string& error);

private:
    uint32_t AddVertex(Vec3 p, Vec3 n, Vec2 uv);
    void FillWhite();
    void ComputeSmoothNormals();
};

} // namespace mb
