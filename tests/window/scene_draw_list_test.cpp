// The scene's front end without a GPU: what a frame draws is the draw list, so the kept picture
// of a still scene is good exactly while the list stays equal. The back end reads nothing but the
// list; whatever a new field of a renderer or a light changes on screen has to reach the list to be
// drawn at all, and then the comparison sees it too (the hand-kept key it replaces had to be told
// of every field, and a forgotten one left a paused level showing a stale picture).
#include "backends/sdl/SceneDrawList.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

fs::path TempAssets() {
    std::string dir = (fs::temp_directory_path() / "mossbrew-drawlist-XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot make a temporary folder");
    fs::create_directories(fs::path(dir) / "textures");
    return dir;
}

// A PNG's signature and header: all a sprite's size is read from.
void WritePngHeader(const fs::path& file, uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);
    std::ofstream(file, std::ios::binary) << s;
}

mb::EngineOptions Options(const fs::path& root) {
    mb::EngineOptions o;
    o.assetRoot = root.string();
    return o;
}

// A small level: a camera, the sun with soft shadows, a lantern, a textured box she stands on, a
// ball the lantern lights, a pebble small on screen, a backdrop far behind, and a crate out of
// view behind the camera.
class DrawListTest : public ::testing::Test {
protected:
    DrawListTest() : root(TempAssets()), engine(Options(root)) {
        mb::InstallEngine(engine);
        WritePngHeader(root / "textures" / "Sky.png", 2048, 1024);
        WritePngHeader(root / "textures" / "Hills.png", 1024, 512);
        mb::Object& cam = engine.CreateObject("Camera");
        cam.transform.localPosition = {0, 2, -10};
        camera = &cam.AddComponent<mb::Camera>();
        mb::Object& sunObject = engine.CreateObject("Sun");
        sunObject.transform.localRotation = mb::Quat::Euler({50, -30, 0});
        sun = &sunObject.AddComponent<mb::Light>();
        sun->shadows = mb::LightShadows::Soft;
        mb::Object& lampObject = engine.CreateObject("Lantern");
        lampObject.transform.localPosition = {3, 1, 0};
        lamp = &lampObject.AddComponent<mb::Light>();
        lamp->type = mb::LightType::Point;
        lamp->range = 2;
        ground = &Mesh("Ground", "box", {0, -0.5f, 0});
        ground->texture = "Grass";
        ball = &Mesh("Ball", "sphere", {3, 0.5f, 1});
        pebble = &Mesh("Pebble", "sphere", {-2, 0.05f, 5});
        pebble->transform().localScale = {0.1f, 0.1f, 0.1f};
        crate = &Mesh("Crate", "box", {0, 0, -30});
        crate->castShadows = false;
        mb::Object& sky = engine.CreateObject("Sky");
        sky.transform.localPosition = {0, 4, 40};
        backdrop = &sky.AddComponent<mb::SpriteRenderer>();
        backdrop->sprite = "Sky";
        settings.width = 640;
        settings.height = 360;
        settings.fullHeight = 720;
    }
    ~DrawListTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    mb::MeshRenderer& Mesh(const std::string& name, const std::string& mesh, mb::Vec3 at) {
        mb::Object& o = engine.CreateObject(name);
        o.transform.localPosition = at;
        auto& r = o.AddComponent<mb::MeshRenderer>();
        r.mesh = mesh;
        return r;
    }
    mb::SceneDrawList List() {
        return mb::BuildSceneDrawList(engine, settings, [](const std::string&) { return 0.87f; });
    }

    fs::path root;
    mb::Engine engine;
    mb::Camera* camera = nullptr;
    mb::Light *sun = nullptr, *lamp = nullptr;
    mb::MeshRenderer *ground = nullptr, *ball = nullptr, *pebble = nullptr, *crate = nullptr;
    mb::SpriteRenderer* backdrop = nullptr;
    mb::SceneDrawSettings settings;
};

TEST_F(DrawListTest, HoldsWhatIsInViewInDrawingOrder) {
    const mb::SceneDrawList list = List();
    ASSERT_TRUE(list.camera);
    // The crate behind the camera is culled; the rest nearest first.
    ASSERT_EQ(list.meshes.size(), 3u);
    EXPECT_EQ(list.meshes[0].texture, "Grass");
    EXPECT_EQ(list.meshes[1].mesh, "sphere");
    // The pebble, a few pixels across, is drawn with fewer triangles than the ball.
    EXPECT_GT(list.meshes[2].detail, list.meshes[1].detail);
    // Only the ball is within the lantern's reach.
    EXPECT_TRUE(list.meshes[0].lamps.empty());
    EXPECT_EQ(list.meshes[1].lamps, std::vector<std::uint8_t>{0});
    EXPECT_EQ(list.shadowMode, 2);
    EXPECT_EQ(list.casters.size(), 3u);
    ASSERT_EQ(list.sprites.size(), 1u);
    // 1024 picture rows over a backdrop some 40 units away: drawn from a smaller copy.
    EXPECT_NE(list.sprites[0].size, mb::SceneSize::Full);
    EXPECT_EQ(List(), list) << "the same scene gives the same list: its kept picture holds";
}

TEST_F(DrawListTest, AnyChangeToWhatIsDrawnChangesTheList) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a mesh's colour",
         [&] {
             ball->color = {1, 0.5f, 0.5f, 1};
         }},
        {"a mesh's texture", [&] { ground->texture = "Moss"; }},
        {"a mesh's shape", [&] { ball->mesh = "capsule"; }},
        {"a mesh moved", [&] { ball->transform().localPosition.x += 0.01f; }},
        {"a mesh turned",
         [&] {
             ball->transform().localRotation = mb::Quat::Euler({0, 5, 0});
         }},
        {"a mesh mirrored", [&] { ground->transform().localScale.x = -1; }},
        {"a mesh hidden", [&] { ball->SetEnabled(false); }},
        {"a mesh that stops casting a shadow", [&] { ground->castShadows = false; }},
        {"the sun's colour",
         [&] {
             sun->color = {1, 0.9f, 0.8f, 1};
         }},
        {"the sun's intensity", [&] { sun->intensity = 0.7f; }},
        {"the sun turned",
         [&] {
             sun->transform().localRotation = mb::Quat::Euler({40, -30, 0});
         }},
        {"the sun's shadows hard", [&] { sun->shadows = mb::LightShadows::Hard; }},
        {"the shadows' strength", [&] { sun->shadowStrength = 0.5f; }},
        {"a lamp's colour",
         [&] {
             lamp->color = {1, 0.6f, 0.2f, 1};
         }},
        {"a lamp's range", [&] { lamp->range = 3; }},
        {"a lamp moved", [&] { lamp->transform().localPosition.y = 1.5f; }},
        {"a lamp turned into a spot", [&] { lamp->type = mb::LightType::Spot; }},
        {"a lamp put out", [&] { lamp->intensity = 0; }},
        {"the camera moved", [&] { camera->transform().localPosition.x = 0.2f; }},
        {"the camera's field of view", [&] { camera->fieldOfView = 50; }},
        {"the camera's clear colour",
         [&] {
             camera->clearColor = {0.2f, 0.3f, 0.5f, 1};
         }},
        {"a sprite's picture", [&] { backdrop->sprite = "Hills"; }},
        {"a sprite's tint",
         [&] {
             backdrop->color = {1, 1, 1, 0.5f};
         }},
        {"a sprite moved", [&] { backdrop->transform().localPosition.y = 4.5f; }},
        {"a sprite's pixels per unit", [&] { backdrop->pixelsPerUnit = 50; }},
        {"a veil over it",
         [&] {
             settings.veil = mb::Color{0, 0, 0, 0.5f};
         }},
        {"a finer shadow step", [&] { settings.shadowStep = 1; }},
        {"a larger picture", [&] { settings.width = 800, settings.height = 450; }},
        {"no detail steps", [&] { settings.detailSteps = false; }},
        {"the general lit variant", [&] { settings.generalLit = true; }},
        {"whole sprites", [&] { settings.spriteRows = false; }},
    };
    for (const auto& [what, change] : changes) {
        const mb::SceneDrawList before = List();
        // The changes pile up: each is judged against the list just before it.
        change();
        EXPECT_FALSE(List() == before) << what << " left the kept picture standing";
    }
}

TEST_F(DrawListTest, ChangesNoPixelShowsKeepThePicture) {
    const mb::SceneDrawList before = List();
    // The crate is out of view and casts no shadow: moving or recolouring it changes nothing
    // drawn, so a paused level whose off-screen things move still keeps its picture.
    crate->transform().localPosition.x += 3;
    crate->color = {0.2f, 0.2f, 0.2f, 1};
    EXPECT_EQ(List(), before);
}

TEST_F(DrawListTest, WithoutACameraOnlyTheClearAndTheVeilAreDrawn) {
    camera->SetEnabled(false);
    settings.veil = mb::Color{0, 0, 0, 0.4f};
    const mb::SceneDrawList list = List();
    EXPECT_FALSE(list.camera);
    EXPECT_TRUE(list.meshes.empty() && list.sprites.empty() && list.casters.empty());
    EXPECT_EQ(list.clear, mb::Color::Black());
    ASSERT_TRUE(list.veil.has_value());
    EXPECT_EQ(list.veil->a, 0.4f);
}

} // namespace
