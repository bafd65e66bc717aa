#pragma once
#include "backends/sdl/GlMesh.h"
#include "backends/sdl/GlProgram.h"
#include "backends/sdl/Mat4.h"
#include "backends/sdl/RenderProfile.h"
#include "backends/sdl/SceneDrawList.h"
#include "engine/core/Math.h"
#include "engine/render/ShadowQuality.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mb {

class AssetStore;
class Engine;
class TextureCache;

// Draws the 3D scene seen by the first active camera: lit meshes with the shadows of the main
// directional light (a depth map of 2048x2048 texels filtered with four taps of hardware 2x2 PCF
// for soft shadows, one unfiltered tap for hard ones, or a coarser ShadowQuality step), then
// the sprites back to front. A frame is two steps: BuildSceneDrawList walks the scene into a
// SceneDrawList, and Execute draws that list and reads nothing else.
class SceneRenderer {
public:
    SceneRenderer(const AssetStore& assets, TextureCache& textures) : assets_(assets), textures_(textures) {}
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Which speed measures apply (the reduced size, the kept picture, the detail steps, ...).
    void SetProfile(const RenderProfile& profile);
    // Clears to the camera's colour (black without a camera) and draws into the window's
    // framebuffer of `width` x `height` pixels, at the render scale stretched to fill it.
    // `veil` (its share as alpha), when given, is blended over the scene's picture before it is
    // stretched over the window; true when it was (the scene was drawn at a smaller size), false
    // when the caller still has to draw it.
    bool Draw(Engine& engine, int width, int height, const Color* veil = nullptr);

    int MeshesDrawn() const { return meshesDrawn_; }
    // Map size and taps of the shadows (ShadowQuality::kSteps); 0 is the finest.
    void SetShadowStep(int step);
    int ShadowStepIndex() const { return shadowStep_; }
    // The share of the window's width and height the scene is drawn at (RenderScale::kSteps);
    // below 1 it is drawn into a target of its own and stretched with linear filtering.
    void SetRenderScale(float scale);
    float RenderScaleNow() const { return scale_; }
    // The next frame draws the scene again even when nothing in it changed (a screenshot is a
    // whole redraw, to compare with what the window kept).
    void DrawAfresh() { kept_.reset(); }
    // A screen without a 3D scene (a menu): the lit programs, the shadow map and the scene's own
    // target go back to the driver (a software one keeps them all in main memory, megabytes
    // each); the next 3D frame makes them again.
    void Release();
    // Whether the last frame drew the sun's shadows.
    bool DrewShadows() const { return drewShadows_; }

private:
    // The mesh of that name at a detail step (MeshData::kDetailSteps; files have step 0 only).
    const GlMesh& Mesh(const std::string& name, int step = 0);
    // A depth map of width x height texels for the step whose side is `stepSize`.
    bool MakeShadowMap(int stepSize, int width, int height);
    bool MakeSceneTarget(int w, int h);
    void DropSceneTarget();
    // The front end's list for a picture of w x h pixels in a window `fullHeight` pixels high.
    SceneDrawList Front(Engine& engine, int w, int h, int fullHeight, const Color* veil);
    // The back end: draws `list` into framebuffer `target`.
    void Execute(const SceneDrawList& list, GLuint target);
    // Into the scene's own target (drawn below full size); at full size the UI lays the veil.
    void DrawVeil(const std::optional<Color>& veil, bool ownTarget);
    void DrawVeilPass(const Color& veil);

    const AssetStore& assets_;
    TextureCache& textures_;
    // Builds lit variant v (see kLampVariants) once; false when it does not compile.
    bool BuildLit(int v);
    // Builds the stretch and the veil once; false when they do not compile.
    bool BuildStretch();
    static constexpr int kLitVariants = 12;
    // Frees the built variants of other taps than `tapsVariant` that `used` has not seen for
    // a while (see kStaleLitFrames).
    void FreeStaleLit(int tapsVariant, const bool (&used)[kLitVariants]);
    GlProgram lit_[kLitVariants], depth_, sprite_, stretch_, veil_;
    bool litTried_[kLitVariants] = {}, litBuilt_[kLitVariants] = {};
    bool stretchTried_ = false;
    bool veilWarmed_ = false;                             // the veil has drawn once into the scene's target
    long long litFrame_ = 0, litUsed_[kLitVariants] = {}; // frames drawn, the last each variant drew in
    std::map<std::string, std::unique_ptr<GlMesh>, std::less<>> meshes_;
    std::set<std::string, std::less<>> badMeshes_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0, hardSampler_ = 0, softSampler_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;
    int shadowSize_ = 0;            // the step's side the map was made for (its density)
    int shadowW_ = 0, shadowH_ = 0; // the map's own texels
    float scale_ = 1;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0; // colour: a texture, depth: a renderbuffer
    GLuint stretchVao_ = 0;
    GLint veilTint_ = -1;
    int sceneW_ = 0, sceneH_ = 0;
    int shadowStep_ = 0;
    bool drewShadows_ = false;
    bool shadowMapFailed_ = false;
    int meshesDrawn_ = 0;
    RenderProfile profile_;
    // The list the scene's own target was last drawn from; none when it holds nothing usable.
    std::optional<SceneDrawList> kept_;
    struct LitUniforms {
        GLint model, viewProj, normalMat, lightViewProj, color, tex, ambient, dirDir, dirColor,
            shadowStrength, shadowMap, texel, normalOffset, lightCount, lightPos, lightColor, lightDir, eye;
    };
    LitUniforms u_[kLitVariants]{};
    GLint dModel_ = -1, dViewProj_ = -1;
    GLint sModel_ = -1, sViewProj_ = -1, sColor_ = -1, sTex_ = -1, sBand_ = -1;
};

} // namespace mb
