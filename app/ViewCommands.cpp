// Driver commands that read what the camera shows: where an object lands on the screen, and how
// much of the track the player sees ahead of the heroine. They project with the same camera, field
// of view and window shape as the renderer, so they work headless for any --width and --height.
#include "app/ViewCommands.h"

#include "app/Driver.h"
#include "engine/app/Platform.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "game/level/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <ostream>

namespace {

// The camera as the renderer sets it up for a window of the given size.
struct View {
    mb::Vec3 eye;
    mb::Quat toView; // world to view space (the camera's rotation undone)
    float k = 1;     // 1 / tan(half the vertical field of view)
    float aspect = 1;
    float nearZ = 0.3f;
    int width = 0, height = 0;

    mb::Vec3 ToView(mb::Vec3 world) const { return toView.Rotate(world - eye); }
    // Window pixels (origin top left) of a point in view space in front of the camera.
    mb::Vec2 Pixel(mb::Vec3 v) const {
        float nx = k / aspect * v.x / v.z, ny = k * v.y / v.z;
        return {(nx + 1) * 0.5f * static_cast<float>(width), (1 - ny) * 0.5f * static_cast<float>(height)};
    }
};

std::optional<View> CurrentView(DriverContext& ctx, std::string& error) {
    mb::Camera* cam = mb::Camera::Main(ctx.engine);
    if (!cam) {
        error = "scene '" + ctx.engine.ActiveSceneName() + "' has no active camera";
        return std::nullopt;
    }
    View v;
    ctx.platform.ScreenSize(v.width, v.height);
    if (v.width <= 0 || v.height <= 0) {
        error = "the screen has no size";
        return std::nullopt;
    }
    v.eye = cam->transform().Position();
    v.toView = cam->transform().Rotation().Conjugate();
    v.k = 1.0f / std::tan(cam->fieldOfView * mb::kDegToRad * 0.5f);
    v.aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
    v.nearZ = std::max(0.01f, cam->nearClip);
    return v;
}

// The vertices of a shape in its own units: a bounding box's corners would overstate a sphere by
// a third of its size on screen.
const std::vector<mb::Vec3>& ShapeVertices(mb::Engine& engine, const std::string& name) {
    static std::map<std::string, std::vector<mb::Vec3>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::vector<mb::Vec3> out;
    std::string error;
    if (auto data = mb::MeshData::Named(engine.assets, name, error))
        for (size_t i = 0; i + 2 < data->positions.size(); i += 3)
            out.push_back({data->positions[i], data->positions[i + 1], data->positions[i + 2]});
    return cache.emplace(name, std::move(out)).first->second;
}

struct PixelBox {
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = -std::numeric_limits<float>::max(), y1 = x1;
    bool any = false;
    void Add(mb::Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        any = true;
    }
};

// What `o` and its shown children draw, in window pixels. Points behind the camera's near plane
// are left out, as the renderer clips them.
void AddDrawn(mb::Engine& engine, const View& view, mb::Object& o, PixelBox& box) {
    if (!o.ShownInTree()) return;
    const mb::Transform& t = o.transform;
    if (auto* r = o.GetComponent<mb::MeshRenderer>(); r && r->IsActive()) {
        mb::Vec3 pos = t.Position(), scale = t.LossyScale();
        mb::Quat rot = t.Rotation();
        // As the renderer places a mesh: position, rotation and the lossy scale.
        for (mb::Vec3 p : ShapeVertices(engine, r->mesh)) {
            mb::Vec3 v = view.ToView(pos + rot.Rotate({p.x * scale.x, p.y * scale.y, p.z * scale.z}));
            if (v.z >= view.nearZ) box.Add(view.Pixel(v));
        }
    }
    if (auto* s = o.GetComponent<mb::SpriteRenderer>(); s && s->IsActive()) {
        mb::Vec2 half = s->LocalSize() * 0.5f;
        for (float x : {-half.x, half.x})
            for (float y : {-half.y, half.y}) {
                mb::Vec3 v = view.ToView(t.TransformPoint({x, y, 0}));
                if (v.z >= view.nearZ) box.Add(view.Pixel(v));
            }
    }
    for (auto& c : o.Children())
        AddDrawn(engine, view, *c, box);
}

// The world x at which a horizontal line (through `on`, along x) meets the screen's left (side
// -1) or right (+1) edge; nullopt when the line runs parallel to that edge's plane.
std::optional<float> EdgeCrossing(const View& view, mb::Vec3 on, float side) {
    mb::Vec3 a = view.ToView(on), b = view.toView.Rotate({1, 0, 0});
    float kx = view.k / view.aspect;
    float denom = kx * b.x - side * b.z;
    if (std::abs(denom) < 1e-6f) return std::nullopt;
    return on.x + (side * a.z - kx * a.x) / denom;
}

// The height of the level's ground: the top of its first ground piece's box ("Ground1"); her
// centre when the scene has none.
float GroundLine(mb::Engine& engine, const mb::Object& heroine) {
    if (mb::Object* g = engine.Find("Ground1"))
        if (auto* box = g->GetComponent<mb::BoxCollider>())
            return g->transform.Position().y + box->Size().y * 0.5f * g->transform.LossyScale().y;
    return heroine.transform.Position().y;
}

} // namespace

void RegisterViewDriverCommands() {
    // "print bounds PATH": the window pixels of what the object and its children draw.
    RegisterDriverCommand(
        "print bounds", [](DriverContext& ctx, const std::vector<std::string>& args, std::string& error) {
            std::string path;
            for (const auto& a : args)
                path += (path.empty() ? "" : " ") + a;
            mb::Object* o = path.empty() ? nullptr : ctx.engine.Find(path);
            if (!o) {
                error = "no object at '" + path + "'";
                return false;
            }
            auto view = CurrentView(ctx, error);
            if (!view) return false;
            PixelBox box;
            AddDrawn(ctx.engine, *view, *o, box);
            if (!box.any || box.x1 < 0 || box.y1 < 0 || box.x0 > static_cast<float>(view->width) ||
                box.y0 > static_cast<float>(view->height)) {
                ctx.out << "offscreen\n";
                return true;
            }
            char buf[128];
            std::snprintf(buf, sizeof buf, "%.0f %.0f %.0f %.0f", std::floor(box.x0), std::floor(box.y0),
                          std::ceil(box.x1), std::ceil(box.y1));
            ctx.out << buf << "\n";
            return true;
        });
    // "print view": the track's stretch in sight at her depth, her x, and the banner's rectangle.
    RegisterDriverCommand(
        "print view", [](DriverContext& ctx, const std::vector<std::string>&, std::string& error) {
            auto* player = ctx.engine.FindObjectOfType<Player>();
            if (!player) {
                error = "scene '" + ctx.engine.ActiveSceneName() + "' has no Player";
                return false;
            }
            auto view = CurrentView(ctx, error);
            if (!view) return false;
            const mb::Object& heroine = player->object();
            mb::Vec3 her = heroine.transform.Position();
            mb::Vec3 on{her.x, GroundLine(ctx.engine, heroine), her.z};
            auto x0 = EdgeCrossing(*view, on, -1), x1 = EdgeCrossing(*view, on, 1);
            if (!x0 || !x1) {
                error = "the camera looks along the track";
                return false;
            }
            std::string banner = "none";
            mb::Object* b = ctx.engine.Find("AdBanner/Banner");
            auto* rect = b ? b->GetComponent<mb::UIRect>() : nullptr;
            auto* canvas = b && b->Parent() ? b->Parent()->GetComponent<mb::Canvas>() : nullptr;
            if (rect && canvas && b->ShownInTree()) {
                canvas->SetScreenSize(static_cast<float>(view->width), static_cast<float>(view->height));
                mb::Rect r = rect->WorldRect();
                float s = canvas->ScaleFactor(), h = static_cast<float>(view->height);
                char buf[96];
                std::snprintf(buf, sizeof buf, "%.0f,%.0f,%.0f,%.0f", r.min.x * s, h - r.max.y * s,
                              r.max.x * s, h - r.min.y * s);
                banner = buf;
            }
            char buf[160];
            std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %s", *x0, *x1, her.x, banner.c_str());
            ctx.out << buf << "\n";
            return true;
        });
}
