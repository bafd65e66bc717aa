/*
 * Produces indexed triangle meshes as flat float arrays, either computed from formulas or parsed
 * from JSON. Named is the entry point that tries both: BuiltIn first, then a file under models/
 * through FromJson. The round shapes are made by Lathe, which joins rings of vertices into a wall,
 * and Disc, which closes flat ends. Every route ends with normals, uvs and colours filled to match
 * the vertex count, and with counter-clockwise front faces.
 */
#include "engine/render/MeshData.h"

#include "engine/core/AssetStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace mb {

// Returns the new vertex's index, counted after the positions have grown. Colours are not touched
// here, so each builder calls FillWhite once its last vertex is in.
uint32_t MeshData::AddVertex(Vec3 p, Vec3 n, Vec2 uv) {
    positions.insert(positions.end(), {p.x, p.y, p.z});
    normals.insert(normals.end(), {n.x, n.y, n.z});
    uvs.insert(uvs.end(), {uv.x, uv.y});
    return static_cast<uint32_t>(VertexCount() - 1);
}

void MeshData::FillWhite() {
    colors.assign(VertexCount() * 3, 1.0f);
}

MeshData MeshData::Box() {
    MeshData m;
    // One quad per face, each with its own normal so the edges stay sharp.
    const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (auto& f : faces) {
        Vec3 n = f[0], u = f[1], v = f[2];
        // Counter-clockwise seen from outside: (u, v, n) right-handed.
        if (Dot(Cross(u, v), n) < 0) u = -u;
        Vec3 c = n * 0.5f;
        // The corners run around the face, so a, a+1, a+2 and a, a+2, a+3 split it along one
        // diagonal. Six faces give 24 vertices and 36 indices.
        uint32_t a = m.AddVertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        m.AddVertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        m.AddVertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        m.AddVertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    }
    m.FillWhite();
    return m;
}

namespace {
// Rings of vertices around the y axis; rows[i] = {y, radius, normal y, normal radial scale}.
struct Ring {
    // Only the ratio of ny to nr matters, since Lathe normalises the result; v is the texture
    // coordinate shared by the whole ring.
    float y, radius, ny, nr, v;
};
// Appends to whatever the mesh already holds, which is why indices start from base. Rows must be
// ordered from bottom to top or the triangles face inwards.
void Lathe(MeshData& m, const std::vector<Ring>& rows, int slices,
           uint32_t (*add)(MeshData&, Vec3, Vec3, Vec2)) {
    uint32_t base = static_cast<uint32_t>(m.VertexCount());
    for (auto& r : rows)
        for (int s = 0; s <= slices; ++s) {
            // The loop runs to s = slices inclusive: the last vertex repeats the first one's
            // position but carries u = 1 instead of 0, so the texture does not run backwards
            // across the seam.
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
            float cx = std::cos(a), sz = std::sin(a);
            add(m, {cx * r.radius, r.y, sz * r.radius}, Vec3{cx * r.nr, r.ny, sz * r.nr}.Normalized(),
                {static_cast<float>(s) / static_cast<float>(slices), r.v});
        }
    uint32_t stride = static_cast<uint32_t>(slices + 1);
    for (uint32_t i = 0; i + 1 < rows.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
            // a lies on the lower ring and b directly above it. With 8 slices the stride is 9, so
            // from base 0, row 1 and slice 2 give a = 11 and b = 20, and the triangles 11, 20, 12
            // and 12, 20, 21.
            uint32_t a = base + i * stride + s, b = a + stride;
            // Rows go upwards; angles turn from +x towards +z, so this order faces outwards.
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}
// Does the same as AddVertex, which is private to MeshData and therefore out of reach for these
// free functions.
uint32_t Add(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
    m.normals.insert(m.normals.end(), {n.x, n.y, n.z});
    m.uvs.insert(m.uvs.end(), {uv.x, uv.y});
    return static_cast<uint32_t>(m.VertexCount() - 1);
}
// A flat disc at height y facing up (+1) or down (-1).
void Disc(MeshData& m, float y, float radius, float facing, int slices) {
    // The disc has its own rim vertices even where a wall already has some at the same place,
    // because their normals differ and the edge must stay sharp.
    uint32_t centre = Add(m, {0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    for (int s = 0; s <= slices; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(slices);
        Add(m, {std::cos(a) * radius, y, std::sin(a) * radius}, {0, facing, 0},
            {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
        // Rim vertex s follows the centre directly. Angles turn from +x towards +z, which is
        // clockwise seen from above, so the upward disc takes the rim pair in reverse.
        uint32_t a = centre + 1 + s;
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}
} // namespace

MeshData MeshData::Sphere(int slices, int stacks) {
    MeshData m;
    std::vector<Ring> rows;
    for (int i = 0; i <= stacks; ++i) {
        // t is the latitude from -90 to +90 degrees; 12 stacks make steps of 15. The poles are
        // rings of radius practically 0, so one triangle of each quad there has no area.
        float t = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(stacks);
        rows.push_back({0.5f * std::sin(t), 0.5f * std::cos(t), std::sin(t), std::cos(t),
                        static_cast<float>(i) / static_cast<float>(stacks)});
    }
    Lathe(m, rows, slices, Add);
    m.FillWhite();
    return m;
}

MeshData MeshData::Capsule(int slices, int stacks) {
    MeshData m;
    std::vector<Ring> rows;
    // Lower hemisphere centred at y = -0.5, upper at +0.5, radius 0.5: total height 2.
    for (int i = 0; i <= stacks; ++i) {
        float t = -kPi / 2 + kPi / 2 * static_cast<float>(i) / static_cast<float>(stacks);
        rows.push_back({-0.5f + 0.5f * std::sin(t), 0.5f * std::cos(t), std::sin(t), std::cos(t), 0});
    }
    // Repeats the equator at y = +0.5 with the same radius and normal. The band between the last
    // lower ring and this first upper one forms the straight wall.
    for (int i = 0; i <= stacks; ++i) {
        float t = kPi / 2 * static_cast<float>(i) / static_cast<float>(stacks);
        rows.push_back({0.5f + 0.5f * std::sin(t), 0.5f * std::cos(t), std::sin(t), std::cos(t), 0});
    }
    // Height -1..1 maps to v 0..1, so the wall covers 0.25 to 0.75 and the texture is not
    // stretched more on it than its height warrants.
    for (auto& r : rows)
        r.v = (r.y + 1) / 2;
    Lathe(m, rows, slices, Add);
    m.FillWhite();
    return m;
}

MeshData MeshData::Cylinder(int slices) {
    MeshData m;
    // Two rings suffice for a straight wall; their normals point purely sideways.
    Lathe(m, {{-1, 0.5f, 0, 1, 0}, {1, 0.5f, 0, 1, 1}}, slices, Add);
    Disc(m, 1, 0.5f, 1, slices);
    Disc(m, -1, 0.5f, -1, slices);
    m.FillWhite();
    return m;
}

// The tip is a full ring of radius 0 rather than a single vertex, so each slice keeps its own
// normal there.
MeshData MeshData::Cone(int slices) {
    MeshData m;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    Lathe(m, {{-0.5f, 0.5f, 0.5f, 1, 0}, {0.5f, 0.0f, 0.5f, 1, 1}}, slices, Add);
    Disc(m, -0.5f, 0.5f, -1, slices);
    m.FillWhite();
    return m;
}

MeshData MeshData::Plane() {
    MeshData m;
    // The corners go counter-clockwise as seen from above, which makes +y the front side.
    uint32_t a = m.AddVertex({-0.5f, 0, -0.5f}, {0, 1, 0}, {0, 0});
    m.AddVertex({-0.5f, 0, 0.5f}, {0, 1, 0}, {0, 1});
    m.AddVertex({0.5f, 0, 0.5f}, {0, 1, 0}, {1, 1});
    m.AddVertex({0.5f, 0, -0.5f}, {0, 1, 0}, {1, 0});
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    m.FillWhite();
    return m;
}

// This list must match the names BuiltIn compares against; a shape added to one needs adding to
// the other.
bool MeshData::IsBuiltIn(const std::string& name) {
    for (const char* n : {"box", "sphere", "capsule", "cylinder", "cone", "plane"})
        if (name == n) return true;
    return false;
}

bool MeshData::HasDetailSteps(const std::string& name) {
    return name == "sphere" || name == "capsule" || name == "cylinder" || name == "cone";
}

std::optional<MeshData> MeshData::BuiltIn(const std::string& name, int step) {
    // Slices 20, 12, 8: a polygon of n sides strays r (1 - cos(pi / n)) from its circle, about
    // 1.2%, 3.4% and 7.6% of the radius.
    static constexpr int kSlices[kDetailSteps] = {20, 12, 8};
    static constexpr int kSphereStacks[kDetailSteps] = {12, 8, 6};
    static constexpr int kCapStacks[kDetailSteps] = {6, 4, 3};
    // Out-of-range steps fall back to the nearest valid one, so the tables below are never indexed
    // outside their three entries.
    step = std::clamp(step, 0, kDetailSteps - 1);
    if (name == "box") return Box();
    if (name == "sphere") return Sphere(kSlices[step], kSphereStacks[step]);
    if (name == "capsule") return Capsule(kSlices[step], kCapStacks[step]);
    if (name == "cylinder") return Cylinder(kSlices[step]);
    if (name == "cone") return Cone(kSlices[step]);
    if (name == "plane") return Plane();
    return std::nullopt;
}

int MeshData::DetailStepFor(float pixels) {
    // Step 1 strays under a pixel below 29 pixels of radius, step 2 below 13.
    if (pixels >= 28) return 0;
    // Just under 28 pixels, 12 slices stray 3.4%, about 0.95 pixel; just under 12 pixels, 8 slices
    // stray 7.6%, about 0.91.
    if (pixels >= 12) return 1;
    return 2;
}

std::optional<MeshData> MeshData::Named(const AssetStore& assets, const std::string& name,
                                        std::string& error) {
    // Built-in names win, so a file models/box.json is never read. Detail steps do not apply here:
    // the finest shape is returned.
    if (auto shape = BuiltIn(name, 0)) return shape;
    // A ".." could lead the path out of models/. The test is for the characters anywhere, so a
    // name like "a..b" is refused too.
    if (name.empty() || name.find("..") != std::string::npos) {
        error = "'" + name + "' is not a mesh name";
        return std::nullopt;
    }
    std::string file = "models/" + name + ".json";
    auto text = assets.ReadFile(file);
    if (!text) {
        error = "no built-in mesh or mesh file '" + file + "'";
        return std::nullopt;
    }
    auto mesh = FromJson(*text, error);
    if (!mesh) error = file + ": " + error;
    return mesh;
}

// Checks run from outer form to single values, and the first failure fills the error and ends the
// parse. The arguments to parse turn exceptions off, so bad text comes back as a discarded value.
std::optional<MeshData> MeshData::FromJson(const std::string& text, std::string& error) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.contains("mossbrewMesh") || doc["mossbrewMesh"] != 1) {
        error = "not a mesh file (\"mossbrewMesh\": 1 missing)";
        return std::nullopt;
    }
    // Copies one list of floats, with per values for each vertex. A missing key counts as success
    // and leaves the output empty; only divisibility is checked here, as the vertex count is not
    // yet known.
    auto numbers = [&](const char* key, std::vector<float>& out, size_t per) {
        if (!doc.contains(key)) return true;
        const auto& a = doc[key];
        if (!a.is_array() || a.size() % per != 0) {
            error = std::string("\"") + key + "\" must be a list of " + std::to_string(per) +
                    " numbers per vertex";
            return false;
        }
        out.reserve(a.size());
        for (auto& v : a) {
            if (!v.is_number()) {
                error = std::string("\"") + key + "\" holds something that is not a number";
                return false;
            }
            out.push_back(v.get<float>());
        }
        return true;
    };
    MeshData m;
    if (!doc.contains("positions") || !doc.contains("indices")) {
        error = "\"positions\" and \"indices\" are required";
        return std::nullopt;
    }
    if (!numbers("positions", m.positions, 3) || !numbers("normals", m.normals, 3) ||
        !numbers("uvs", m.uvs, 2) || !numbers("colors", m.colors, 3))
        return std::nullopt;
    size_t n = m.VertexCount();
    // Empty lists pass and get defaults later, so "normals": [] behaves like no normals at all.
    // With 4 vertices, normals need 12 numbers and uvs 8.
    auto sameCount = [&](const std::vector<float>& v, size_t per, const char* key) {
        if (!v.empty() && v.size() != n * per) {
            error = std::string("\"") + key + "\" has " + std::to_string(v.size() / per) + " entries for " +
                    std::to_string(n) + " vertices";
            return false;
        }
        return true;
    };
    if (!sameCount(m.normals, 3, "normals") || !sameCount(m.uvs, 2, "uvs") ||
        !sameCount(m.colors, 3, "colors"))
        return std::nullopt;
    const auto& idx = doc["indices"];
    if (!idx.is_array() || idx.size() % 3 != 0 || idx.empty()) {
        error = "\"indices\" must be a non-empty list of three vertex numbers per triangle";
        return std::nullopt;
    }
    for (auto& v : idx) {
        // Negative numbers are refused before the conversion to unsigned, where -1 would wrap to a
        // huge value. Fractions such as 1.0 are refused as well.
        if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0)) {
            error = "\"indices\" holds something that is not a vertex number";
            return std::nullopt;
        }
        auto i = v.get<unsigned long long>();
        // Since the index list cannot be empty, a file without vertices fails here on its first
        // index.
        if (i >= n) {
            error = "index " + std::to_string(i) + " is past the last of " + std::to_string(n) + " vertices";
            return std::nullopt;
        }
        m.indices.push_back(static_cast<uint32_t>(i));
    }
    if (m.uvs.empty()) m.uvs.assign(n * 2, 0.0f);
    if (m.colors.empty()) m.FillWhite();
    // Has to follow the index checks, because the computation looks up positions by index without
    // testing the range.
    if (m.normals.empty()) m.ComputeSmoothNormals();
    return m;
}

// Sums the normals of the triangles around each vertex. Only triangles sharing an index are
// smoothed together, so vertices duplicated at one position keep a hard edge.
void MeshData::ComputeSmoothNormals() {
    std::vector<Vec3> acc(VertexCount());
    auto pos = [&](uint32_t i) { return Vec3{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]}; };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The cross product's length is twice the triangle's area, so large faces weigh more and
        // zero-area ones add nothing.
        Vec3 n = Cross(pos(b) - pos(a), pos(c) - pos(a)); // area-weighted
        acc[a] += n;
        acc[b] += n;
        acc[c] += n;
    }
    normals.clear();
    for (auto& n : acc) {
        // A vertex used by no triangle, or whose normals cancel out, has no direction to normalise
        // and gets straight up.
        Vec3 u = n.Length() > 0 ? n.Normalized() : Vec3{0, 1, 0};
        normals.insert(normals.end(), {u.x, u.y, u.z});
    }
}

} // namespace mb
