#include "backends/sdl/SceneRenderer.h"

#include "backends/sdl/GlMesh.h"
#include "backends/sdl/TextureCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureSize.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

namespace mb {

namespace {
constexpr const ShadowStep* kShadowSteps = ShadowQuality::kSteps;
}

namespace {

const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aColor;
uniform mat4 uModel, uViewProj, uLightViewProj;
uniform mat3 uNormalMat;
uniform float uNormalOffset;
uniform vec3 uDirDir, uEye;
out vec3 vWorld, vNormal, vColor;
out vec2 vUv;
out vec4 vShadow;
out float vSun, vRim;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vWorld = w.xyz;
    vNormal = n;
    vUv = aUv;
    vColor = aColor;
    // Looking the shadow up a little off the surface keeps lit faces free of acne.
    vShadow = uLightViewProj * vec4(w.xyz + n * uNormalOffset, 1.0);
    // The sun and the rim light change little across a face of these low-poly meshes: worked
    // out at the corners, they spare a software rasteriser most of the shading of each pixel.
    vSun = max(dot(n, -uDirDir), 0.0);
    // A touch of rim light keeps dark sides readable against the backdrop.
    float edge = 1.0 - max(dot(n, normalize(uEye - w.xyz)), 0.0);
    vRim = edge * edge * edge * 0.15;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld, vNormal, vColor;
in vec2 vUv;
in vec4 vShadow;
in float vSun, vRim;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uAmbient, uDirColor;
uniform float uShadowStrength, uTexel;
uniform sampler2DShadow uShadowMap;
uniform int uLightCount;
uniform vec4 uLightPos[8];   // position, range
uniform vec4 uLightColor[8]; // colour times intensity, kind (0 directional, 1 point, 2 spot)
uniform vec4 uLightDir[8];   // direction, cosine of the half cone
out vec4 fragColor;

// SHADOW_TAPS, TEXTURED and LIGHTS are set when the program is built: a software rasteriser
// runs both sides of a branch, so work skipped by a uniform would still be paid for on every
// pixel.
float Lit() {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - 0.0015;
#if SHADOW_TAPS == 1
    // Hard shadows, and soft ones on the cheapest step: one lookup (hardware 2x2 PCF when soft).
    return texture(uShadowMap, vec3(p.xy, z));
#else
    // Four taps of hardware 2x2 PCF in a rotated square: a filtered 4x4 texel footprint.
    vec2 d1 = vec2(-0.45, -1.05) * uTexel, d2 = vec2(1.05, -0.45) * uTexel;
    float sum = texture(uShadowMap, vec3(p.xy + d1, z)) + texture(uShadowMap, vec3(p.xy - d1, z)) +
                texture(uShadowMap, vec3(p.xy + d2, z)) + texture(uShadowMap, vec3(p.xy - d2, z));
    return sum * 0.25;
#endif
#endif
}

void main() {
    vec4 base = uColor * vec4(vColor, 1.0);
#if TEXTURED
    base *= texture(uTex, vUv);
#endif
    vec3 light = uAmbient;
    float sun = vSun;
#if SHADOW_TAPS > 0
    // Faces turned away from the sun are dark anyway: only lit ones look up the shadow map.
    if (sun > 0.0) sun *= mix(1.0, Lit(), uShadowStrength);
#endif
    light += uDirColor * sun;
#if LIGHTS
    // Lamps stay per pixel: one near a large face lights a spot that its corners do not see.
    vec3 n = normalize(vNormal);
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 c = uLightColor[i].rgb;
        float kind = uLightColor[i].w;
        if (kind < 0.5) {
            light += c * max(dot(n, -uLightDir[i].xyz), 0.0);
            continue;
        }
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float fade = clamp(1.0 - (dist * dist) / (uLightPos[i].w * uLightPos[i].w), 0.0, 1.0);
        fade *= fade;
        if (kind > 1.5) {
            float c0 = uLightDir[i].w;
            fade *= smoothstep(c0, mix(c0, 1.0, 0.25), dot(-l, uLightDir[i].xyz));
        }
        light += c * max(dot(n, l), 0.0) * fade;
    }
#endif
    fragColor = vec4(base.rgb * (light + vRim), base.a);
}
)";

const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

// One band of rows of the picture, uBand.x to uBand.y from the top (0 to 1: all of it).
const char* kSpriteVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uModel, uViewProj;
uniform vec2 uBand;
out vec2 vUv;
void main() {
    float v = mix(uBand.x, uBand.y, aUv.y);
    vUv = vec2(aUv.x, v);
    gl_Position = uViewProj * uModel * vec4(aPos.x, 0.5 - v, 0.0, 1.0);
}
)";

// Stretches the scene's own smaller picture over the window: one triangle covering the viewport,
// made from the vertex number alone. A draw with a program of the game's own instead of a blit,
// because a software driver builds its blit code on first use, which cost about 100 ms of the
// first frame.
const char* kStretchVs = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The stretch is a bare texture read: the software renderer has a fast path for exactly that,
// and any arithmetic on the colour (even a mix with a zero share) takes it off the path and
// nearly doubles the cost of the pass over the whole window.
const char* kStretchFs = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv);
}
)";
// A veil of the UI's, blended over the scene's own picture before it is stretched.
const char* kVeilFs = R"(#version 300 es
precision mediump float;
uniform vec4 uTint; // colour, share
out vec4 fragColor;
void main() {
    fragColor = uTint;
}
)";

// How far from the camera shadows reach, in world units: the play happens about ten units
// in front of the camera, and beyond this the backdrop takes over.
constexpr float kShadowDistance = 25;

// The lit program is built for each of: lamps or none, times textured or not, times no shadow
// lookup, one, four. Index: lamps * 6 + textured * 3 + taps step.
constexpr int kVariantTaps[3] = {0, 1, 4};
constexpr int kLampVariants = 6;

// Texels of a picture per screen pixel from which its half-size copy is drawn instead: the copy
// is then shown at no more than 1.25 times its size, which a painted backdrop does not show.
// From 1.2 a copy of three quarters of the size is, shown at no more than 1.11 times its size.
constexpr float kHalveAtTexelsPerPixel = 1.6f;
constexpr float kThreeQuartersAtTexelsPerPixel = 1.2f;

struct Item {
    const GlMesh* mesh;
    Mat4 model;
    float normal[9];
    Color color;
    const std::string* texture;
    bool mirrored;
    bool castShadows;
    Vec3 centre;
    float radius;
};

// Sphere against the planes of a view-projection matrix (Gribb and Hartmann).
bool SphereVisible(const Mat4& vp, Vec3 c, float r) {
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float sign = (i % 2) ? -1.0f : 1.0f;
        float a = vp.At(3, 0) + sign * vp.At(row, 0), b = vp.At(3, 1) + sign * vp.At(row, 1);
        float cc = vp.At(3, 2) + sign * vp.At(row, 2), d = vp.At(3, 3) + sign * vp.At(row, 3);
        float len = std::sqrt(a * a + b * b + cc * cc);
        if (len > 0 && (a * c.x + b * c.y + cc * c.z + d) / len < -r) return false;
    }
    return true;
}

void SetMat4(GLint loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}

} // namespace

// The depth map of one quality step; the old one goes.
bool SceneRenderer::MakeShadowMap(int size) {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowSize_ = size;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits resolve millimetres over the light box and take half the memory of 24.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void SceneRenderer::SetShadowStep(int step) {
    shadowStep_ = std::clamp(step, 0, ShadowQuality::kCoarsest);
}

void SceneRenderer::Release() {
    for (int v = 0; v < kLitVariants; ++v) {
        lit_[v].Reset();
        litTried_[v] = litBuilt_[v] = false;
    }
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
    DropSceneTarget();
}

SceneRenderer::~SceneRenderer() {
    meshes_.clear();
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (hardSampler_) glDeleteSamplers(1, &hardSampler_);
    if (softSampler_) glDeleteSamplers(1, &softSampler_);
    if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (stretchVao_) glDeleteVertexArrays(1, &stretchVao_);
    DropSceneTarget();
}

bool SceneRenderer::BuildLit(int v) {
    if (litTried_[v]) return litBuilt_[v];
    litTried_[v] = true;
    std::string fs = kLitFs;
    fs.insert(fs.find('\n') + 1, "#define LIGHTS " + std::to_string(v / kLampVariants) +
                                     "\n#define TEXTURED " + std::to_string(v % kLampVariants / 3) +
                                     "\n#define SHADOW_TAPS " + std::to_string(kVariantTaps[v % 3]) + "\n");
    if (!lit_[v].Build("lit", kLitVs, fs.c_str())) return false;
    LitUniforms& U = u_[v];
    const std::pair<GLint*, const char*> uniforms[] = {
        {&U.model, "uModel"},
        {&U.viewProj, "uViewProj"},
        {&U.normalMat, "uNormalMat"},
        {&U.lightViewProj, "uLightViewProj"},
        {&U.color, "uColor"},
        {&U.tex, "uTex"},
        {&U.ambient, "uAmbient"},
        {&U.dirDir, "uDirDir"},
        {&U.dirColor, "uDirColor"},
        {&U.shadowStrength, "uShadowStrength"},
        {&U.shadowMap, "uShadowMap"},
        {&U.texel, "uTexel"},
        {&U.normalOffset, "uNormalOffset"},
        {&U.lightCount, "uLightCount"},
        {&U.lightPos, "uLightPos"},
        {&U.lightColor, "uLightColor"},
        {&U.lightDir, "uLightDir"},
        {&U.eye, "uEye"},
    };
    for (auto& [loc, name] : uniforms)
        *loc = lit_[v].Uniform(name);
    litBuilt_[v] = true;
    return true;
}

bool SceneRenderer::Init(std::string& error) {
    // The lit variants are built when a mesh first needs one (with lamps only where a lamp
    // reaches it, and with the shadow step's taps), the shadow map when shadows are first drawn.
    if (!depth_.Build("depth", kDepthVs, kDepthFs) || !sprite_.Build("sprite", kSpriteVs, kTintedTextureFs) ||
        !stretch_.Build("stretch", kStretchVs, kStretchFs) || !veil_.Build("veil", kStretchVs, kVeilFs)) {
        error = "the scene shaders do not compile (see the log)";
        return false;
    }
    // The stretch always samples texture unit 0.
    stretch_.Use();
    glUniform1i(stretch_.Uniform("uTex"), 0);
    veilTint_ = veil_.Uniform("uTint");
    glUseProgram(0);
    // The stretch and the veil draw one triangle over the whole target from gl_VertexID alone.
    glGenVertexArrays(1, &stretchVao_);
    dModel_ = depth_.Uniform("uModel");
    dViewProj_ = depth_.Uniform("uViewProj");
    sModel_ = sprite_.Uniform("uModel");
    sViewProj_ = sprite_.Uniform("uViewProj");
    sColor_ = sprite_.Uniform("uColor");
    sTex_ = sprite_.Uniform("uTex");
    sBand_ = sprite_.Uniform("uBand");

    for (auto [sampler, filter] :
         {std::pair{&hardSampler_, GL_NEAREST}, std::pair{&softSampler_, GL_LINEAR}}) {
        glGenSamplers(1, sampler);
        glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(*sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(*sampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Sprite quad: -0.5..0.5, the picture's top row at the top.
    const float quad[] = {-0.5f, -0.5f, 0, 1, 0.5f, -0.5f, 1, 1, 0.5f, 0.5f, 1, 0, -0.5f, 0.5f, 0, 0};
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

const GlMesh& SceneRenderer::Mesh(const std::string& name, int step) {
    if (step > 0 && MeshData::HasDetailSteps(name)) {
        const std::string key = name + "#" + std::to_string(step);
        if (auto it = meshes_.find(key); it != meshes_.end()) return *it->second;
        return *meshes_.emplace(key, std::make_unique<GlMesh>(*MeshData::BuiltIn(name, step))).first->second;
    }
    if (auto it = meshes_.find(name); it != meshes_.end()) return *it->second;
    std::string error;
    auto data = MeshData::Named(assets_, name, error);
    if (!data) {
        if (badMeshes_.insert(name).second) LogError("mesh: " + error + "; drawing a box instead");
        return name == "box" ? *meshes_.emplace(name, std::make_unique<GlMesh>(MeshData::Box())).first->second
                             : Mesh("box");
    }
    return *meshes_.emplace(name, std::make_unique<GlMesh>(*data)).first->second;
}

void SceneRenderer::SetRenderScale(float scale) {
    scale_ = std::clamp(scale, 0.25f, 1.0f);
    if (scale_ >= 1) DropSceneTarget();
}

void SceneRenderer::DropSceneTarget() {
    keptKey_.Clear();
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    sceneW_ = sceneH_ = 0;
}

bool SceneRenderer::MakeSceneTarget(int w, int h) {
    if (sceneFbo_ && sceneW_ == w && sceneH_ == h) return true;
    DropSceneTarget();
    glGenTextures(1, &sceneColor_);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        DropSceneTarget();
        return false;
    }
    sceneW_ = w;
    sceneH_ = h;
    return true;
}

bool SceneRenderer::Draw(Engine& engine, int width, int height, const Color* veil) {
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale_)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale_)));
    if (w >= width || h >= height || !MakeSceneTarget(w, h)) {
        DrawScene(engine, 0, width, height, height);
        return false;
    }
    DrawScene(engine, sceneFbo_, w, h, height, veil);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(stretchVao_);
    stretch_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return veil != nullptr;
}

void SceneRenderer::DrawScene(Engine& engine, GLuint target, int width, int height, int fullHeight,
                              const Color* veil) {
    Camera* cam = Camera::Main(engine);
    Color clear = cam ? cam->clearColor : Color::Black();
    auto clearTarget = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    if (!cam || width <= 0 || height <= 0) {
        meshesDrawn_ = spritesDrawn_ = 0;
        keptKey_.Clear();
        clearTarget();
        DrawVeil(veil);
        return;
    }
    // Everything the picture is made from goes into a key: a paused level (its pause, death or
    // finish card) shows the very same scene frame after frame, and its own target still holds it.
    PictureKey key;
    key.Add(width), key.Add(height), key.Add(fullHeight), key.Add(shadowStep_);
    key.Add(veil != nullptr);
    if (veil) key.Add(veil->r), key.Add(veil->g), key.Add(veil->b), key.Add(veil->a);
    key.Add(clear.r), key.Add(clear.g), key.Add(clear.b);

    const Transform& ct = cam->transform();
    Vec3 eye = ct.Position();
    Quat camRot = ct.Rotation();
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float nearZ = std::max(0.01f, cam->nearClip), farZ = std::max(nearZ + 0.1f, cam->farClip);
    Mat4 viewProj = Mat4::Perspective(cam->fieldOfView, aspect, nearZ, farZ) * Mat4::View(eye, camRot);
    key.Add(viewProj.m, 16);

    // ---- what there is to draw ----
    // Pixels of the scene's own picture a world unit covers at unit distance: round shapes small
    // in it are drawn with fewer triangles, which the outline does not show.
    const float scenePxPerUnit =
        static_cast<float>(height) / (2 * std::tan(cam->fieldOfView * kDegToRad * 0.5f));
    const Vec3 ahead = camRot.Rotate({0, 0, 1});
    std::vector<Item> items;
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->IsActive()) continue;
        const Transform& t = r->transform();
        Vec3 s = t.LossyScale();
        Quat q = t.Rotation();
        Item it{&Mesh(r->mesh),
                Mat4::TRS(t.Position(), q, s),
                {},
                r->color,
                &r->texture,
                s.x * s.y * s.z < 0,
                r->castShadows,
                t.Position(),
                0};
        NormalMatrix(q, s, it.normal);
        it.radius = it.mesh->Radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        if (MeshData::HasDetailSteps(r->mesh)) {
            float away = std::max(Dot(it.centre - eye, ahead), nearZ);
            int step = MeshData::DetailStepFor(it.radius * scenePxPerUnit / away);
            if (step > 0) it.mesh = &Mesh(r->mesh, step);
        }
        key.Add(it.mesh), key.Add(it.model.m, 16), key.Add(it.castShadows);
        key.Add(it.color.r), key.Add(it.color.g), key.Add(it.color.b), key.Add(it.color.a);
        key.Add(*it.texture);
        items.push_back(it);
    }

    Light* sun = nullptr;
    std::vector<Light*> others;
    for (Light* l : engine.FindObjectsOfType<Light>()) {
        if (!l->IsActive() || l->intensity <= 0) continue;
        const Transform& lt = l->transform();
        Vec3 lp = lt.Position();
        Quat lq = lt.Rotation();
        const float parts[] = {static_cast<float>(l->type),
                               l->color.r,
                               l->color.g,
                               l->color.b,
                               l->intensity,
                               l->range,
                               l->spotAngle,
                               static_cast<float>(l->shadows),
                               l->shadowStrength,
                               lp.x,
                               lp.y,
                               lp.z,
                               lq.x,
                               lq.y,
                               lq.z,
                               lq.w};
        key.Add(parts, std::size(parts));
        if (!sun && l->type == LightType::Directional)
            sun = l;
        else
            others.push_back(l);
    }
    int shadowMode = sun ? static_cast<int>(sun->shadows) : 0; // None 0, Hard 1, Soft 2

    struct Sprite {
        SpriteRenderer* r;
        float depth;
        bool visible;
    };
    std::vector<Sprite> sprites;
    Vec3 fwd = camRot.Rotate({0, 0, 1});
    for (SpriteRenderer* r : engine.FindObjectsOfType<SpriteRenderer>()) {
        if (!r->IsActive() || r->sprite.empty()) continue;
        const Transform& t = r->transform();
        Vec3 p = t.Position(), sc = t.LossyScale();
        Quat q = t.Rotation();
        Vec2 size = r->LocalSize();
        const float parts[] = {p.x,
                               p.y,
                               p.z,
                               q.x,
                               q.y,
                               q.z,
                               q.w,
                               sc.x,
                               sc.y,
                               sc.z,
                               size.x,
                               size.y,
                               r->color.r,
                               r->color.g,
                               r->color.b,
                               r->color.a,
                               static_cast<float>(r->sortingOrder)};
        key.Add(parts, std::size(parts));
        key.Add(r->sprite);
        sprites.push_back({r, Dot(p - eye, fwd), false});
    }
    if (target != 0 && target == sceneFbo_ && key == keptKey_) return;
    keptKey_ = std::move(key);
    meshesDrawn_ = spritesDrawn_ = 0;
    if (shadowMode != 0 && shadowSize_ != kShadowSteps[shadowStep_].mapSize) {
        const bool failedBefore = shadowMapFailed_;
        shadowMapFailed_ = !MakeShadowMap(kShadowSteps[shadowStep_].mapSize);
        if (shadowMapFailed_ && !failedBefore)
            LogError("the shadow map of " + std::to_string(shadowSize_) +
                     " texels is incomplete; the scene is drawn without shadows");
    }
    if (shadowMapFailed_) shadowMode = 0;
    drewShadows_ = shadowMode != 0;
    clearTarget();

    // ---- shadow map ----
    Mat4 lightViewProj;
    float texel = 1.0f / static_cast<float>(std::max(shadowSize_, 1));
    float normalOffset = 0;
    if (shadowMode != 0) {
        float tanHalf = std::tan(cam->fieldOfView * kDegToRad * 0.5f);
        float hh = kShadowDistance * tanHalf, hw = hh * aspect;
        float radius = std::sqrt(hw * hw + hh * hh + kShadowDistance * kShadowDistance * 0.25f);
        Vec3 centre = eye + camRot.Rotate({0, 0, 1}) * (kShadowDistance * 0.5f);
        Quat lr = sun->transform().Rotation();
        // Snap the centre to whole shadow texels so edges do not crawl as the camera moves.
        float unit = 2 * radius / static_cast<float>(shadowSize_);
        Vec3 lc = lr.Conjugate().Rotate(centre);
        lc = {std::floor(lc.x / unit) * unit, std::floor(lc.y / unit) * unit, lc.z};
        centre = lr.Rotate(lc);
        float back = radius + 60;
        Vec3 lightEye = centre - lr.Rotate({0, 0, 1}) * back;
        lightViewProj = Mat4::Ortho(radius, radius, 0.1f, back + radius) * Mat4::View(lightEye, lr);
        normalOffset = unit * 1.5f;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // Only the faces turned to the sun: the nearest surface of a closed mesh is one of them,
        // so the map is the same with half the triangles filled.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        depth_.Use();
        SetMat4(dViewProj_, lightViewProj);
        for (auto& it : items) {
            if (!it.castShadows || !SphereVisible(lightViewProj, it.centre, it.radius)) continue;
            SetMat4(dModel_, it.model);
            glFrontFace(it.mirrored ? GL_CCW : GL_CW);
            it.mesh->Draw();
        }
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
    }

    // ---- lit meshes, nearest first so hidden pixels fail the depth test before shading ----
    Vec3 viewDir = camRot.Rotate({0, 0, 1});
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return Dot(a.centre - eye, viewDir) < Dot(b.centre - eye, viewDir);
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    Vec3 sunDir = sun ? sun->transform().Rotation().Rotate({0, 0, 1}).Normalized() : Vec3{0, -1, 0};
    Color sc = sun ? sun->color : Color::Black();
    float si = sun ? sun->intensity : 0;
    // Hard shadows and the cheapest soft step take one lookup, finer soft steps four.
    const int tapsVariant = shadowMode == 0                                            ? 0
                            : (shadowMode == 1 || kShadowSteps[shadowStep_].taps == 1) ? 1
                                                                                       : 2;
    bool setUp[kLitVariants] = {};
    int current = -1;
    const LitUniforms* U = nullptr;
    // The frame's uniforms go to each variant the first time it draws.
    auto useVariant = [&](bool lamps, bool textured) {
        int v = (textured ? 3 : 0) + tapsVariant;
        // A lamp variant that does not build leaves the mesh lit by the sun alone.
        if (lamps && BuildLit(v + kLampVariants)) v += kLampVariants;
        if (v == current) return false;
        current = v;
        U = &u_[v];
        lit_[v].Use();
        if (setUp[v]) return true;
        setUp[v] = true;
        SetMat4(U->viewProj, viewProj);
        SetMat4(U->lightViewProj, lightViewProj);
        glUniform3f(U->eye, eye.x, eye.y, eye.z);
        glUniform3f(U->ambient, 0.30f + clear.r * 0.12f, 0.30f + clear.g * 0.12f, 0.32f + clear.b * 0.12f);
        glUniform3f(U->dirDir, sunDir.x, sunDir.y, sunDir.z);
        glUniform3f(U->dirColor, sc.r * si, sc.g * si, sc.b * si);
        glUniform1f(U->shadowStrength, sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0);
        glUniform1f(U->texel, texel);
        glUniform1f(U->normalOffset, normalOffset);
        glUniform1i(U->tex, 0);
        glUniform1i(U->shadowMap, 1);
        return true;
    };
    // Each light as the shader takes it; each mesh then gets only the lights that reach it, so
    // the ground and most of the level shade no light loop at all.
    struct LightData {
        float pos[4], col[4], dir[4];
        bool everywhere;
    };
    std::vector<LightData> lights;
    for (Light* l : others) {
        Vec3 p = l->transform().Position(), d = l->transform().Rotation().Rotate({0, 0, 1}).Normalized();
        float kind = l->type == LightType::Directional ? 0.f : l->type == LightType::Point ? 1.f : 2.f;
        float cosHalf = std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad);
        lights.push_back(
            {{p.x, p.y, p.z, std::max(0.01f, l->range)},
             {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, kind},
             {d.x, d.y, d.z, cosHalf},
             kind < 0.5f});
    }
    std::vector<size_t> lit, lastLit{static_cast<size_t>(-1)};
    auto lightsOf = [&](const Item& it) {
        lit.clear();
        for (size_t i = 0; i < lights.size() && lit.size() < 8; ++i) {
            const LightData& l = lights[i];
            Vec3 d = Vec3{l.pos[0], l.pos[1], l.pos[2]} - it.centre;
            float reach = l.pos[3] + it.radius;
            if (l.everywhere || Dot(d, d) < reach * reach) lit.push_back(i);
        }
    };
    auto useLights = [&]() {
        if (lit == lastLit) return;
        lastLit = lit;
        float pos[32] = {}, col[32] = {}, dir[32] = {};
        for (size_t k = 0; k < lit.size(); ++k) {
            const LightData& l = lights[lit[k]];
            std::copy(l.pos, l.pos + 4, pos + k * 4);
            std::copy(l.col, l.col + 4, col + k * 4);
            std::copy(l.dir, l.dir + 4, dir + k * 4);
        }
        glUniform1i(U->lightCount, static_cast<GLint>(lit.size()));
        GLsizei n = static_cast<GLsizei>(lit.size());
        glUniform4fv(U->lightPos, n, pos);
        glUniform4fv(U->lightColor, n, col);
        glUniform4fv(U->lightDir, n, dir);
    };
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glBindSampler(1, shadowMode == 1 ? hardSampler_ : softSampler_);
    glActiveTexture(GL_TEXTURE0);
    for (auto& it : items) {
        if (!SphereVisible(viewProj, it.centre, it.radius)) continue;
        bool textured = !it.texture->empty();
        // A variant that does not compile (logged once) leaves its meshes out.
        if (!BuildLit((textured ? 3 : 0) + tapsVariant)) continue;
        lightsOf(it);
        if (useVariant(!lit.empty(), textured)) lastLit.assign(1, static_cast<size_t>(-1));
        SetMat4(U->model, it.model);
        glUniformMatrix3fv(U->normalMat, 1, GL_FALSE, it.normal);
        if (current >= kLampVariants) useLights();
        glUniform4f(U->color, it.color.r, it.color.g, it.color.b, it.color.a);
        if (textured) glBindTexture(GL_TEXTURE_2D, textures_.Picture(*it.texture).id);
        // The world is left-handed, so outward faces wind clockwise on screen; a mirrored
        // object turns them around.
        glFrontFace(it.mirrored ? GL_CCW : GL_CW);
        it.mesh->Draw();
        ++meshesDrawn_;
    }
    glBindSampler(1, 0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);

    // ---- sprites, back to front ----
    std::stable_sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
        if (std::abs(a.depth - b.depth) > 1e-4f) return a.depth > b.depth;
        return a.r->sortingOrder < b.r->sortingOrder;
    });
    if (!sprites.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        sprite_.Use();
        SetMat4(sViewProj_, viewProj);
        glUniform1i(sTex_, 0);
        glBindVertexArray(quadVao_);
        // How many screen pixels a world unit covers at unit distance.
        const float pxPerUnit =
            static_cast<float>(fullHeight) / (2 * std::tan(cam->fieldOfView * kDegToRad * 0.5f));
        // A picture shown at well under half its pixels (the backdrops) is drawn from a copy of
        // half the size: the same look, a quarter of the texels to fetch and to keep. Every
        // copy of a picture in view must allow it, so the choice cannot flip between them.
        // The fewest texels a screen pixel of each picture shows, over its sprites.
        std::map<std::string_view, float> texelsPerPixel;
        for (auto& s : sprites) {
            Vec2 size = s.r->LocalSize();
            const Transform& t = s.r->transform();
            Vec3 scale = t.LossyScale().Scaled({size.x, size.y, 1});
            float radius = 0.5f * std::sqrt(scale.x * scale.x + scale.y * scale.y);
            s.visible = size.x > 0 && size.y > 0 && SphereVisible(viewProj, t.Position(), radius);
            if (!s.visible) continue;
            // Its distance from the eye across its own plane sets its scale on screen.
            float away = std::abs(Dot(t.Position() - eye, t.Rotation().Rotate({0, 0, 1})));
            auto px = PictureSize::Of(assets_, s.r->sprite);
            const float onScreen = std::abs(scale.y) * pxPerUnit / std::max(away, nearZ);
            const float tpp =
                px && away > nearZ && onScreen > 0 ? static_cast<float>(px->height) / onScreen : 0;
            auto [it, added] = texelsPerPixel.emplace(s.r->sprite, tpp);
            if (!added) it->second = std::min(it->second, tpp);
        }
        bool blending = true;
        for (auto& s : sprites) {
            if (!s.visible) continue;
            Vec2 size = s.r->LocalSize();
            const Transform& t = s.r->transform();
            Vec3 scale = t.LossyScale().Scaled({size.x, size.y, 1});
            const float tpp = texelsPerPixel[s.r->sprite];
            const SceneSize kept = tpp >= kHalveAtTexelsPerPixel           ? SceneSize::Half
                                   : tpp >= kThreeQuartersAtTexelsPerPixel ? SceneSize::ThreeQuarters
                                                                           : SceneSize::Full;
            const ScenePicture& pic = textures_.ForScene(s.r->sprite, kept);
            Color c = s.r->color;
            Mat4 model = Mat4::TRS(t.Position(), t.Rotation(), scale);
            SetMat4(sModel_, model);
            glUniform4f(sColor_, c.r, c.g, c.b, c.a);
            glBindTexture(GL_TEXTURE_2D, pic.texture.id);
            // Clear rows are not drawn, and fully covered ones (all of the far backdrop, the
            // foot of the near one) are drawn without blending: they hide what is behind.
            float solid = c.a >= 1 ? pic.solid : pic.bottom;
            const std::pair<float, float> bands[] = {{pic.top, solid}, {solid, pic.bottom}};
            for (int band = 0; band < 2; ++band) {
                auto [from, to] = bands[band];
                if (to <= from) continue;
                bool blend = band == 0;
                if (blend != blending) {
                    blending = blend;
                    if (blend)
                        glEnable(GL_BLEND);
                    else
                        glDisable(GL_BLEND);
                }
                glUniform2f(sBand_, from, to);
                glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
            }
            ++spritesDrawn_;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);

    DrawVeil(veil);
}

// The veil behind a card, blended into the scene's own picture: a quarter of the window's
// pixels or fewer, and the stretch stays a bare texture read.
void SceneRenderer::DrawVeil(const Color* veil) {
    if (!veil) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glBindVertexArray(stretchVao_);
    veil_.Use();
    glUniform4f(veilTint_, veil->r, veil->g, veil->b, std::clamp(veil->a, 0.0f, 1.0f));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

} // namespace mb
