#pragma once
#include "backends/sdl/Mat4.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mb {

class AssetStore;
class Engine;

// The size a picture of the 3D scene is kept at, on each side.
enum class SceneSize { Full, ThreeQuarters, Half };

// One frame of the 3D scene as plain data: everything the back end (SceneRenderer) draws, and
// nothing it reads from anywhere else. A kept picture is good exactly as long as the list it was
// drawn from equals the next one, compared whole: a new input has to come through here to be
// drawn at all, so it cannot be left out of the comparison.
struct SceneDrawList {
    // A lamp (point, spot, or a second directional light) as the lit shader takes it.
    struct Lamp {
        float pos[4];   // position, range
        float color[4]; // colour times intensity, kind (0 directional, 1 point, 2 spot)
        float dir[4];   // direction, cosine of the half cone
        bool operator==(const Lamp&) const = default;
    };
    // A mesh renderer in view, in the order drawn (nearest first).
    struct Mesh {
        std::string mesh;
        int detail = 0; // MeshData's detail step
        Mat4 model;
        float normal[9] = {};
        bool mirrored = false; // a negative scale turns its faces around
        Color color;
        std::string texture;             // empty: untextured
        std::vector<std::uint8_t> lamps; // the lamps (indices into `lamps`) that reach it
        bool operator==(const Mesh&) const = default;
    };
    // A mesh that casts a shadow into the sun's depth map.
    struct Caster {
        std::string mesh;
        int detail = 0;
        Mat4 model;
        bool mirrored = false;
        bool operator==(const Caster&) const = default;
    };
    // A sprite in view, back to front.
    struct Sprite {
        std::string picture;
        SceneSize size = SceneSize::Full; // the copy it is drawn from
        Mat4 model;
        Color color;
        bool operator==(const Sprite&) const = default;
    };

    int width = 0, height = 0; // of the picture drawn into
    Color clear = Color::Black();
    bool camera = false; // without one only the clear colour (and the veil) are drawn
    Mat4 viewProj;
    Vec3 eye;
    // The sun's shadows: 0 none, 1 hard, 2 soft; the step's side (its texel density: the texels
    // of a square map around all the camera sees within reach) and the lookups of a soft one.
    int shadowMode = 0, shadowMapSize = 0, shadowTaps = 0;
    // The depth map's own texels: only those that cover the meshes in view.
    int shadowMapWidth = 0, shadowMapHeight = 0;
    Mat4 lightViewProj;
    float texel[2] = {}; // one texel of the map across and up, in its coordinates
    float normalOffset = 0;
    Vec3 ambient, sunDir{0, -1, 0}, sunColor{0, 0, 0};
    float shadowStrength = 0;
    // Every mesh is drawn with the lit shader's general variant (lamps and texture) instead of
    // the one made for it.
    bool generalLit = false;
    // Sprites skip their clear rows and draw their covered ones without blending.
    bool spriteRows = false;
    std::vector<Lamp> lamps;
    std::vector<Caster> casters;
    std::vector<Mesh> meshes;
    std::vector<Sprite> sprites;
    // A veil of the UI's (its share as alpha) blended over the scene's picture.
    std::optional<Color> veil;

    bool operator==(const SceneDrawList&) const = default;
};

// What the front end is asked for besides the scene.
struct SceneDrawSettings {
    int width = 0, height = 0; // the picture drawn into
    int fullHeight = 0;        // the window's height, which a sprite's size on screen is judged by
    int shadowStep = 0;        // ShadowQuality::kSteps
    // The depth map the back end holds (its step's side and its texels): kept while it still
    // covers what is in view at the same step, so the camera's moves seldom make a new one.
    int shadowMapStep = 0, shadowMapWidth = 0, shadowMapHeight = 0;
    bool detailSteps = true;     // small round shapes drawn with fewer triangles
    bool reducedPictures = true; // backdrops seen small drawn from a smaller copy
    bool spriteRows = true;
    bool generalLit = false;
    std::optional<Color> veil;
};

// The radius of the sphere around a mesh's origin that holds all of it (the box's for a mesh
// that cannot be loaded, which is what is drawn then).
using MeshRadius = std::function<float(const std::string& mesh)>;

// The front end: walks the active scene (and the kept objects) seen by its main camera into the
// frame's draw list: culled, with detail steps, light sets and picture sizes chosen, in the
// order drawn.
SceneDrawList BuildSceneDrawList(Engine& engine, const SceneDrawSettings& settings, const MeshRadius& radius);

// How far from the camera shadows reach, in world units: the play happens about ten units in
// front of the camera, and beyond this the backdrop takes over.
constexpr float kShadowDistance = 25;

// Sphere against the planes of a view-projection matrix (Gribb and Hartmann).
bool SphereVisible(const Mat4& vp, Vec3 c, float r);

} // namespace mb
