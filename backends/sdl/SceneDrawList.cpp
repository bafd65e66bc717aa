#include "backends/sdl/SceneDrawList.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureSize.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/ShadowQuality.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace mb {

namespace {

// Texels of a picture per screen pixel from which its half-size copy is drawn instead: the copy
// is then shown at no more than 1.25 times its size, which a painted backdrop does not show.
// From 1.2 a copy of three quarters of the size is, shown at no more than 1.11 times its size.
constexpr float kHalveAtTexelsPerPixel = 1.6f;
constexpr float kThreeQuartersAtTexelsPerPixel = 1.2f;

// Texels of the shadow map beyond the meshes on each side: the four lookups of soft shadows
// reach two texels out, and the lookup is moved off the surface by one and a half.
constexpr int kShadowMarginTexels = 4;
// The shadow map's sides are made in multiples of this many texels.
constexpr int kShadowBlock = 128;

// A lamp reaches at most this many meshes' worth of lookups: the shader's arrays hold eight.
constexpr size_t kLampsPerMesh = 8;

struct Item {
    SceneDrawList::Mesh draw;
    bool castShadows;
    Vec3 centre;
    float radius;
};

} // namespace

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

SceneDrawList BuildSceneDrawList(Engine& engine, const SceneDrawSettings& settings,
                                 const MeshRadius& meshRadius) {
    SceneDrawList list;
    list.width = settings.width;
    list.height = settings.height;
    list.veil = settings.veil;
    Camera* cam = Camera::Main(engine);
    if (!cam || settings.width <= 0 || settings.height <= 0) return list;
    list.camera = true;
    list.clear = cam->clearColor;
    list.generalLit = settings.generalLit;
    list.spriteRows = settings.spriteRows;

    const Transform& ct = cam->transform();
    const Vec3 eye = ct.Position();
    const Quat camRot = ct.Rotation();
    const float aspect = static_cast<float>(settings.width) / static_cast<float>(settings.height);
    const float nearZ = std::max(0.01f, cam->nearClip), farZ = std::max(nearZ + 0.1f, cam->farClip);
    const Mat4 viewProj = Mat4::Perspective(cam->fieldOfView, aspect, nearZ, farZ) * Mat4::View(eye, camRot);
    list.viewProj = viewProj;
    list.eye = eye;
    const Vec3 ahead = camRot.Rotate({0, 0, 1});
    const float tanHalf = std::tan(cam->fieldOfView * kDegToRad * 0.5f);

    // ---- meshes ----
    // Pixels of the scene's own picture a world unit covers at unit distance: round shapes small
    // in it are drawn with fewer triangles, which the outline does not show.
    const float scenePxPerUnit = static_cast<float>(settings.height) / (2 * tanHalf);
    std::vector<Item> items;
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->IsActive()) continue;
        const Transform& t = r->transform();
        const Vec3 s = t.LossyScale();
        const Quat q = t.Rotation();
        Item it{
            {r->mesh, 0, Mat4::TRS(t.Position(), q, s), {}, s.x * s.y * s.z < 0, r->color, r->texture, {}},
            r->castShadows,
            t.Position(),
            0};
        NormalMatrix(q, s, it.draw.normal);
        it.radius = meshRadius(r->mesh) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        if (settings.detailSteps && MeshData::HasDetailSteps(r->mesh)) {
            const float away = std::max(Dot(it.centre - eye, ahead), nearZ);
            it.draw.detail = MeshData::DetailStepFor(it.radius * scenePxPerUnit / away);
        }
        items.push_back(std::move(it));
    }

    // ---- lights: the first directional one is the sun, the others are lamps ----
    Light* sun = nullptr;
    std::vector<Light*> others;
    for (Light* l : engine.FindObjectsOfType<Light>()) {
        if (!l->IsActive() || l->intensity <= 0) continue;
        if (!sun && l->type == LightType::Directional)
            sun = l;
        else
            others.push_back(l);
    }
    const int shadowStep = std::clamp(settings.shadowStep, 0, ShadowQuality::kCoarsest);
    list.shadowMode = sun ? static_cast<int>(sun->shadows) : 0; // None 0, Hard 1, Soft 2
    if (list.shadowMode != 0) {
        const ShadowStep& step = ShadowQuality::kSteps[shadowStep];
        list.shadowMapSize = step.mapSize;
        // Hard shadows take one lookup whatever the step.
        list.shadowTaps = list.shadowMode == 1 ? 1 : step.taps;
        const float hh = kShadowDistance * tanHalf, hw = hh * aspect;
        const float radius = std::sqrt(hw * hw + hh * hh + kShadowDistance * kShadowDistance * 0.25f);
        // Its texels span the same world units as a square map of the step's side around all the
        // camera sees within reach; it holds only those that cover the meshes in view.
        const float unit = 2 * radius / static_cast<float>(step.mapSize);
        std::vector<ShadowBounds> bounds;
        bounds.reserve(items.size());
        for (const Item& it : items) {
            // A mesh lies within its radius of its origin along each of its model's axes.
            const float r = meshRadius(it.draw.mesh);
            const Mat4& m = it.draw.model;
            auto along = [&](int row) {
                return r * (std::abs(m.At(row, 0)) + std::abs(m.At(row, 1)) + std::abs(m.At(row, 2)));
            };
            bounds.push_back({it.centre, {along(0), along(1), along(2)}});
        }
        const ShadowFit fit =
            FitShadow({eye, camRot, cam->fieldOfView, aspect, nearZ, kShadowDistance},
                      sun->transform().Rotation(), bounds, unit, step.mapSize, kShadowMarginTexels);
        // The map grows in whole blocks and stays while the step does.
        auto blocks = [&](int texels) {
            return std::min(step.mapSize, (texels + kShadowBlock - 1) / kShadowBlock * kShadowBlock);
        };
        const bool sameStep = settings.shadowMapStep == step.mapSize;
        int w = sameStep ? settings.shadowMapWidth : 0, h = sameStep ? settings.shadowMapHeight : 0;
        if (fit.width > w || fit.height > h) {
            w = std::max(w, blocks(fit.width));
            h = std::max(h, blocks(fit.height));
        }
        list.shadowMapWidth = w;
        list.shadowMapHeight = h;
        list.texel[0] = 1.0f / static_cast<float>(w);
        list.texel[1] = 1.0f / static_cast<float>(h);
        // The map's texels around the fitted ones, on the same grid: a shadow's edge stays on the
        // same texels in the world as the camera moves, and does not crawl.
        const int left = fit.left - (w - fit.width) / 2, bottom = fit.bottom - (h - fit.height) / 2;
        const float halfW = static_cast<float>(w) * unit * 0.5f, halfH = static_cast<float>(h) * unit * 0.5f;
        const Vec3 rays = fit.light.Rotate({0, 0, 1});
        const float back = radius + 60;
        const float depth = Dot(eye + ahead * (kShadowDistance * 0.5f), rays) - back;
        const Vec3 lightEye = fit.light.Rotate(
            {static_cast<float>(left) * unit + halfW, static_cast<float>(bottom) * unit + halfH, depth});
        list.lightViewProj = Mat4::Ortho(halfW, halfH, 0.1f, back + radius) * Mat4::View(lightEye, fit.light);
        list.normalOffset = unit * 1.5f;
        for (const Item& it : items)
            if (it.castShadows && SphereVisible(list.lightViewProj, it.centre, it.radius))
                list.casters.push_back({it.draw.mesh, it.draw.detail, it.draw.model, it.draw.mirrored});
    }
    const Color clear = cam->clearColor;
    list.ambient = {0.30f + clear.r * 0.12f, 0.30f + clear.g * 0.12f, 0.32f + clear.b * 0.12f};
    if (sun) {
        const float si = sun->intensity;
        list.sunDir = sun->transform().Rotation().Rotate({0, 0, 1}).Normalized();
        list.sunColor = {sun->color.r * si, sun->color.g * si, sun->color.b * si};
        list.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    }
    struct Reach {
        Vec3 pos;
        float range;
        bool everywhere;
    };
    std::vector<Reach> reach;
    for (Light* l : others) {
        const Vec3 p = l->transform().Position(),
                   d = l->transform().Rotation().Rotate({0, 0, 1}).Normalized();
        const float kind = l->type == LightType::Directional ? 0.f : l->type == LightType::Point ? 1.f : 2.f;
        const float cosHalf = std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad);
        const float range = std::max(0.01f, l->range);
        list.lamps.push_back(
            {{p.x, p.y, p.z, range},
             {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, kind},
             {d.x, d.y, d.z, cosHalf}});
        reach.push_back({p, range, kind < 0.5f});
    }

    // ---- meshes in view, nearest first so hidden pixels fail the depth test before shading ----
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return Dot(a.centre - eye, ahead) < Dot(b.centre - eye, ahead);
    });
    for (Item& it : items) {
        if (!SphereVisible(viewProj, it.centre, it.radius)) continue;
        // Each mesh gets only the lamps that reach it, so the ground and most of the level shade
        // no light loop at all.
        for (size_t i = 0; i < reach.size() && it.draw.lamps.size() < kLampsPerMesh; ++i) {
            const Vec3 d = reach[i].pos - it.centre;
            const float r = reach[i].range + it.radius;
            if (reach[i].everywhere || Dot(d, d) < r * r)
                it.draw.lamps.push_back(static_cast<std::uint8_t>(i));
        }
        list.meshes.push_back(std::move(it.draw));
    }

    // ---- sprites, back to front ----
    struct Found {
        SpriteRenderer* r;
        float depth;
        Vec3 scale;
    };
    std::vector<Found> sprites;
    for (SpriteRenderer* r : engine.FindObjectsOfType<SpriteRenderer>()) {
        if (!r->IsActive() || r->sprite.empty()) continue;
        const Transform& t = r->transform();
        const Vec2 size = r->LocalSize();
        const Vec3 scale = t.LossyScale().Scaled({size.x, size.y, 1});
        const float radius = 0.5f * std::sqrt(scale.x * scale.x + scale.y * scale.y);
        if (size.x <= 0 || size.y <= 0 || !SphereVisible(viewProj, t.Position(), radius)) continue;
        sprites.push_back({r, Dot(t.Position() - eye, ahead), scale});
    }
    std::stable_sort(sprites.begin(), sprites.end(), [](const Found& a, const Found& b) {
        if (std::abs(a.depth - b.depth) > 1e-4f) return a.depth > b.depth;
        return a.r->sortingOrder < b.r->sortingOrder;
    });
    // A picture shown at well under half its pixels (the backdrops) is drawn from a copy of half
    // the size: the same look, a quarter of the texels to fetch and to keep. Every copy of a
    // picture in view must allow it, so the choice cannot flip between them: the fewest texels a
    // screen pixel of each picture shows, over its sprites.
    std::map<std::string_view, float> texelsPerPixel;
    if (settings.reducedPictures) {
        // How many screen pixels a world unit covers at unit distance.
        const float pxPerUnit = static_cast<float>(settings.fullHeight) / (2 * tanHalf);
        for (const Found& s : sprites) {
            const Transform& t = s.r->transform();
            // Its distance from the eye across its own plane sets its scale on screen.
            const float away = std::abs(Dot(t.Position() - eye, t.Rotation().Rotate({0, 0, 1})));
            const auto px = PictureSize::Of(engine.assets, s.r->sprite);
            const float onScreen = std::abs(s.scale.y) * pxPerUnit / std::max(away, nearZ);
            const float tpp =
                px && away > nearZ && onScreen > 0 ? static_cast<float>(px->height) / onScreen : 0;
            auto [it, added] = texelsPerPixel.emplace(s.r->sprite, tpp);
            if (!added) it->second = std::min(it->second, tpp);
        }
    }
    for (const Found& s : sprites) {
        const Transform& t = s.r->transform();
        const auto tpp = texelsPerPixel.find(s.r->sprite);
        const float texels = tpp == texelsPerPixel.end() ? 0 : tpp->second;
        const SceneSize size = texels >= kHalveAtTexelsPerPixel           ? SceneSize::Half
                               : texels >= kThreeQuartersAtTexelsPerPixel ? SceneSize::ThreeQuarters
                                                                          : SceneSize::Full;
        list.sprites.push_back(
            {s.r->sprite, size, Mat4::TRS(t.Position(), t.Rotation(), s.scale), s.r->color});
    }
    return list;
}

} // namespace mb
