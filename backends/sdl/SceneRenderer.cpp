#include "backends/sdl/SceneRenderer.h"

#include "backends/sdl/GlMesh.h"
#include "backends/sdl/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mb {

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
uniform float uShadowStrength;
uniform vec2 uTexel;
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

// The lit program is built for each of: lamps or none, times textured or not, times no shadow
// lookup, one, four. Index: lamps * 6 + textured * 3 + taps step.
constexpr int kVariantTaps[3] = {0, 1, 4};
constexpr int kLampVariants = 6;

void SetMat4(GLint loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}

} // namespace

// The depth map of one quality step; the old one goes.
bool SceneRenderer::MakeShadowMap(int stepSize, int width, int height) {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowSize_ = stepSize;
    shadowW_ = width;
    shadowH_ = height;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits resolve millimetres over the light box and take half the memory of 24.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, shadowW_, shadowH_);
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
    stretch_.Reset();
    veil_.Reset();
    stretchTried_ = veilWarmed_ = false;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = shadowW_ = shadowH_ = 0;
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

// A variant of another shadow step comes back only if the quality ladder returns to that step:
// one that has drawn nothing for this many frames goes back to the driver, which keeps its
// compiled code in main memory. The frame's own step keeps all of its variants, so a lamp that
// comes into view now and then costs no build.
constexpr long long kStaleLitFrames = 300;

void SceneRenderer::FreeStaleLit(int tapsVariant, const bool (&used)[kLitVariants]) {
    ++litFrame_;
    for (int v = 0; v < kLitVariants; ++v) {
        if (used[v] || v % 3 == tapsVariant) {
            litUsed_[v] = litFrame_;
        } else if (litBuilt_[v] && litFrame_ - litUsed_[v] >= kStaleLitFrames) {
            lit_[v].Reset();
            litTried_[v] = litBuilt_[v] = false;
        }
    }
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

// A software driver keeps each linked program in main memory (a megabyte or more): at full size
// the picture is drawn straight into the window and these two are never needed.
bool SceneRenderer::BuildStretch() {
    if (stretchTried_) return stretch_.Valid() && veil_.Valid();
    stretchTried_ = true;
    if (!stretch_.Build("stretch", kStretchVs, kStretchFs) || !veil_.Build("veil", kStretchVs, kVeilFs)) {
        LogError("the scene is drawn at full size: its stretch does not compile");
        return false;
    }
    // The stretch always samples texture unit 0.
    stretch_.Use();
    glUniform1i(stretch_.Uniform("uTex"), 0);
    veilTint_ = veil_.Uniform("uTint");
    glUseProgram(0);
    return true;
}

bool SceneRenderer::Init(std::string& error) {
    // The lit variants are built when a mesh first needs one (with lamps only where a lamp
    // reaches it, and with the shadow step's taps), the shadow map when shadows are first drawn.
    // The stretch and the veil, when the scene is first drawn below full size.
    if (!depth_.Build("depth", kDepthVs, kDepthFs) || !sprite_.Build("sprite", kSpriteVs, kTintedTextureFs)) {
        error = "the scene shaders do not compile (see the log)";
        return false;
    }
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
    kept_.reset();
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

void SceneRenderer::SetProfile(const RenderProfile& profile) {
    profile_ = profile;
    kept_.reset();
    if (!profile_.qualityLadder) SetRenderScale(1);
}

SceneDrawList SceneRenderer::Front(Engine& engine, int w, int h, int fullHeight, const Color* veil) {
    SceneDrawSettings settings;
    settings.width = w;
    settings.height = h;
    settings.fullHeight = fullHeight;
    settings.shadowStep = shadowStep_;
    settings.shadowMapStep = shadowSize_;
    settings.shadowMapWidth = shadowW_;
    settings.shadowMapHeight = shadowH_;
    settings.detailSteps = profile_.detailSteps;
    settings.reducedPictures = profile_.reducedScenePictures;
    settings.spriteRows = profile_.spriteRows;
    settings.generalLit = !profile_.litVariants;
    if (veil) settings.veil = *veil;
    return BuildSceneDrawList(engine, settings,
                              [this](const std::string& mesh) { return Mesh(mesh).Radius(); });
}

bool SceneRenderer::Draw(Engine& engine, int width, int height, const Color* veil) {
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale_)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale_)));
    if (w >= width || h >= height || !BuildStretch() || !MakeSceneTarget(w, h)) {
        Execute(Front(engine, width, height, height, nullptr), 0);
        return false;
    }
    // A paused level (its pause, death or finish card) shows the very same scene frame after
    // frame, and its own target still holds it.
    SceneDrawList list = Front(engine, w, h, height, veil);
    if (!kept_ || !(*kept_ == list)) {
        Execute(list, sceneFbo_);
        if (profile_.keptScenePicture)
            kept_ = std::move(list);
        else
            kept_.reset();
    }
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

void SceneRenderer::Execute(const SceneDrawList& list, GLuint target) {
    const Color clear = list.clear;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, list.width, list.height);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    meshesDrawn_ = 0;
    if (!list.camera) {
        DrawVeil(list.veil, target != 0);
        return;
    }
    int shadowMode = list.shadowMode;
    if (shadowMode != 0 && (shadowSize_ != list.shadowMapSize || shadowW_ != list.shadowMapWidth ||
                            shadowH_ != list.shadowMapHeight)) {
        const bool failedBefore = shadowMapFailed_;
        shadowMapFailed_ = !MakeShadowMap(list.shadowMapSize, list.shadowMapWidth, list.shadowMapHeight);
        if (shadowMapFailed_ && !failedBefore)
            LogError("the shadow map of " + std::to_string(shadowW_) + " x " + std::to_string(shadowH_) +
                     " texels is incomplete; the scene is drawn without shadows");
    }
    if (shadowMapFailed_) shadowMode = 0;
    drewShadows_ = shadowMode != 0;

    // ---- shadow map ----
    if (shadowMode != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowW_, shadowH_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // Only the faces turned to the sun: the nearest surface of a closed mesh is one of them,
        // so the map is the same with half the triangles filled.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        depth_.Use();
        SetMat4(dViewProj_, list.lightViewProj);
        for (const SceneDrawList::Caster& c : list.casters) {
            SetMat4(dModel_, c.model);
            glFrontFace(c.mirrored ? GL_CCW : GL_CW);
            Mesh(c.mesh, c.detail).Draw();
        }
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, list.width, list.height);
    }

    // ---- lit meshes, in the list's order (nearest first) ----
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Hard shadows and the cheapest soft step take one lookup, finer soft steps four.
    const int tapsVariant = shadowMode == 0 ? 0 : list.shadowTaps == 1 ? 1 : 2;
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
        SetMat4(U->viewProj, list.viewProj);
        SetMat4(U->lightViewProj, list.lightViewProj);
        glUniform3f(U->eye, list.eye.x, list.eye.y, list.eye.z);
        glUniform3f(U->ambient, list.ambient.x, list.ambient.y, list.ambient.z);
        glUniform3f(U->dirDir, list.sunDir.x, list.sunDir.y, list.sunDir.z);
        glUniform3f(U->dirColor, list.sunColor.x, list.sunColor.y, list.sunColor.z);
        glUniform1f(U->shadowStrength, list.shadowStrength);
        glUniform2f(U->texel, list.texel[0], list.texel[1]);
        glUniform1f(U->normalOffset, list.normalOffset);
        glUniform1i(U->tex, 0);
        glUniform1i(U->shadowMap, 1);
        return true;
    };
    // The lamps last set on the current variant; none after a change of variant.
    const std::vector<std::uint8_t>* lastLamps = nullptr;
    auto useLamps = [&](const std::vector<std::uint8_t>& lamps) {
        if (lastLamps && *lastLamps == lamps) return;
        lastLamps = &lamps;
        float pos[32] = {}, col[32] = {}, dir[32] = {};
        for (size_t k = 0; k < lamps.size(); ++k) {
            const SceneDrawList::Lamp& l = list.lamps[lamps[k]];
            std::copy(l.pos, l.pos + 4, pos + k * 4);
            std::copy(l.color, l.color + 4, col + k * 4);
            std::copy(l.dir, l.dir + 4, dir + k * 4);
        }
        glUniform1i(U->lightCount, static_cast<GLint>(lamps.size()));
        GLsizei n = static_cast<GLsizei>(lamps.size());
        glUniform4fv(U->lightPos, n, pos);
        glUniform4fv(U->lightColor, n, col);
        glUniform4fv(U->lightDir, n, dir);
    };
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glBindSampler(1, shadowMode == 1 ? hardSampler_ : softSampler_);
    glActiveTexture(GL_TEXTURE0);
    for (const SceneDrawList::Mesh& m : list.meshes) {
        // The general variant takes a white picture where the mesh has none, and no lamps.
        const bool textured = list.generalLit || !m.texture.empty();
        // A variant that does not compile (logged once) leaves its meshes out.
        if (!BuildLit((textured ? 3 : 0) + tapsVariant)) continue;
        if (useVariant(list.generalLit || !m.lamps.empty(), textured)) lastLamps = nullptr;
        SetMat4(U->model, m.model);
        glUniformMatrix3fv(U->normalMat, 1, GL_FALSE, m.normal);
        if (current >= kLampVariants) useLamps(m.lamps);
        glUniform4f(U->color, m.color.r, m.color.g, m.color.b, m.color.a);
        if (textured)
            glBindTexture(GL_TEXTURE_2D,
                          m.texture.empty() ? textures_.White().id : textures_.MeshPicture(m.texture).id);
        // The world is left-handed, so outward faces wind clockwise on screen; a mirrored
        // object turns them around.
        glFrontFace(m.mirrored ? GL_CCW : GL_CW);
        Mesh(m.mesh, m.detail).Draw();
        ++meshesDrawn_;
    }
    glBindSampler(1, 0);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    FreeStaleLit(tapsVariant, setUp);

    // ---- sprites, in the list's order (back to front) ----
    if (!list.sprites.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        sprite_.Use();
        SetMat4(sViewProj_, list.viewProj);
        glUniform1i(sTex_, 0);
        glBindVertexArray(quadVao_);
        bool blending = true;
        for (const SceneDrawList::Sprite& s : list.sprites) {
            const ScenePicture& pic = textures_.ForScene(s.picture, s.size);
            const Color c = s.color;
            SetMat4(sModel_, s.model);
            glUniform4f(sColor_, c.r, c.g, c.b, c.a);
            glBindTexture(GL_TEXTURE_2D, pic.texture.id);
            // Clear rows are not drawn, and fully covered ones (all of the far backdrop, the
            // foot of the near one) are drawn without blending: they hide what is behind.
            const float top = list.spriteRows ? pic.top : 0, bottom = list.spriteRows ? pic.bottom : 1;
            const float solid = !list.spriteRows ? 1 : c.a >= 1 ? pic.solid : pic.bottom;
            const std::pair<float, float> bands[] = {{top, solid}, {solid, bottom}};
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
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);

    DrawVeil(list.veil, target != 0);
}

// The veil behind a card, blended into the scene's own picture: a quarter of the window's
// pixels or fewer, and the stretch stays a bare texture read.
void SceneRenderer::DrawVeil(const std::optional<Color>& veil, bool ownTarget) {
    if (!veil) {
        // A software driver builds the code for a program's look the first time it draws. The
        // veil first draws as a card opens, the level's finish among them, and building it there
        // made that frame late at 60 a second: it draws once while the scene plays, unseen, into
        // one pixel, with nothing to blend.
        if (veilWarmed_ || !ownTarget || !veil_.Valid()) return;
        veilWarmed_ = true;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        DrawVeilPass(Color{0, 0, 0, 0});
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    DrawVeilPass(*veil);
}

void SceneRenderer::DrawVeilPass(const Color& veil) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glBindVertexArray(stretchVao_);
    veil_.Use();
    glUniform4f(veilTint_, veil.r, veil.g, veil.b, std::clamp(veil.a, 0.0f, 1.0f));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

} // namespace mb
