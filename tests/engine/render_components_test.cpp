// Engine-side rendering components: they must behave the same with no GPU at all.
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureSize.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Gives each call its own folder. The generator is static, so it is seeded once per process and
// later calls draw further numbers from it instead of starting again. Both subfolders are made
// here because opening a file for writing does not create missing folders.
fs::path TempAssets() {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = fs::temp_directory_path() / ("mossbrew-render-" + std::to_string(rng()));
    fs::create_directories(dir / "textures");
    fs::create_directories(dir / "models");
    return dir;
}

// Builds the start of a PNG file: the 8-byte signature, the chunk length 13, the chunk name, then
// width and height, 29 bytes in all with the fields added last. The lengths passed to std::string
// matter, since a plain literal would end at its first zero byte.
std::string PngHeader(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // PNG stores numbers with the high byte first, so the shift runs from 24 down to 0: a width of
    // 1024 becomes the bytes 0, 0, 4, 0.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5); // 8-bit RGBA; the rest of the file is never read
    return s;
}

// Gives each test an engine of its own over a fresh asset folder. Tests put files there with Write
// and then load scenes that name them.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() : root(TempAssets()), engine(Options(root)) { mb::InstallEngine(engine); }
    // The folder goes while the engine member still exists, as members are destroyed after this
    // body. Passing an error code keeps a failed removal from throwing out of a destructor; a
    // folder that cannot be deleted is simply left behind.
    ~RenderTest() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static mb::EngineOptions Options(const fs::path& root) {
        mb::EngineOptions o;
        o.assetRoot = root.string();
        return o;
    }
    // The stream is a temporary, so the file is closed by the end of the statement and can be read
    // at once. Binary mode keeps the line-ending bytes in the PNG signature from being translated
    // on Windows. The folder in rel must already exist.
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
    // Must stay declared before engine: members are built in declaration order, and the engine's
    // options are made from this path.
    fs::path root;
    mb::Engine engine;
};

// The truncated case keeps 20 bytes, which ends right after the width and leaves no height to
// read. The JPEG case is 44 bytes long, more than a whole header here, so it has to be refused for
// its signature and not for its length.
TEST(PictureSizeTest, ReadsOnlyWellFormedPngHeaders) {
    struct Case {
        const char* what;
        std::string bytes;
        int w, h; // 0: refused
    } cases[] = {
        {"RGBA picture", PngHeader(1024, 512), 1024, 512},
        {"one pixel", PngHeader(1, 1), 1, 1},
        {"zero width", PngHeader(0, 16), 0, 0},
        {"width past the PNG limit", PngHeader(0x80000000u, 4), 0, 0},
        {"truncated", PngHeader(64, 64).substr(0, 20), 0, 0},
        {"JPEG", std::string("\xff\xd8\xff\xe0") + std::string(40, '\0'), 0, 0},
    };
    for (auto& c : cases) {
        auto s = mb::PictureSize::FromPngHeader(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                c.bytes.size());
        if (c.w == 0) {
            EXPECT_FALSE(s) << c.what;
        } else {
            // An assertion, not an expectation, because the next lines dereference the result.
            ASSERT_TRUE(s) << c.what;
            EXPECT_EQ(s->width, c.w) << c.what;
            EXPECT_EQ(s->height, c.h) << c.what;
        }
    }
}

// Pictures are refused by their header before decoding when a side is over the bound.
TEST(PictureSizeTest, PicturesOverTheBoundAreRefusedByTheirHeader) {
    // Each pair is a file's bytes and the message expected, empty for a picture that passes. The
    // bound itself is allowed: 8192 passes and 8193 does not, even when the other side is just 4.
    const std::pair<std::string, std::string> cases[] = {
        {PngHeader(8192, 8192), ""},
        {PngHeader(8193, 4), "a picture of 8193 x 4 is larger than 8192 on a side"},
        {PngHeader(30000, 30000), "a picture of 30000 x 30000 is larger than 8192 on a side"},
        {"GIF89a" + std::string(40, '\0'), "not a PNG picture"},
    };
    for (const auto& [bytes, why] : cases)
        EXPECT_EQ(mb::PictureSize::CheckPng(bytes), why);
}

// A flat picture is kept at the size its images draw it (the finish card's panel of 1024 x 768
// drawn 827 x 227 and 773 x 360 by two cards is kept 827 x 360), with its shape where an image
// keeps that, never larger than itself, and whole where a smaller copy would save little.
TEST(PictureSizeTest, AFlatPictureIsKeptAtTheLargestSizeItIsDrawn) {
    struct Case {
        const char* what;
        mb::PixelSize picture;
        mb::DrawnSize drawn;
        mb::PixelSize kept;
    };
    // Where the shape is kept, the larger share decides both sides. A 1024 x 768 picture drawn 827
    // x 227 uses 827/1024 of its width but 227/768 of its height, so the height kept is 768 *
    // 827/1024 = 620.25, rounded up to 621. Without that flag each side is cut on its own and
    // capped at the picture's, as 1240 is at 1024.
    const Case cases[] = {
        {"drawn smaller each way", {1024, 768}, {827, 360, false}, {827, 360}},
        {"wider than itself, shorter", {1024, 768}, {1240, 227, false}, {1024, 227}},
        {"keeping its shape: by the larger share", {1024, 768}, {827, 227, true}, {827, 621}},
        {"an icon at a third of its size", {256, 256}, {88, 88, false}, {88, 88}},
        {"drawn at 90%: not worth a copy", {256, 256}, {231, 231, false}, {256, 256}},
        {"drawn larger than itself", {256, 256}, {400, 300, true}, {256, 256}},
        {"not drawn at a known size", {256, 256}, {0, 0, false}, {256, 256}},
    };
    for (const Case& c : cases) {
        const mb::PixelSize k = mb::PictureSize::KeptFor(c.picture, c.drawn);
        EXPECT_EQ(k.width, c.kept.width) << c.what;
        EXPECT_EQ(k.height, c.kept.height) << c.what;
    }
}

// The file written holds a header and no pixels, so the bounds have to come from the header's
// size. At 100 pixels per unit the 800 x 400 picture measures 8 x 4 units before the object's
// transform applies.
TEST_F(RenderTest, SpriteBoundsComeFromThePictureSizeAndTheTransform) {
    Write("textures/Backdrop.png", PngHeader(800, 400));
    json sprite = {{"type", "SpriteRenderer"}, {"sprite", "Backdrop"}, {"pixelsPerUnit", 100}};
    json doc = {
        {"objects",
         {{{"name", "Back"},
           {"transform", {{"position", {10, 2, 5}}, {"scale", {2, 1, 1}}}},
           {"components", {sprite}}},
          {{"name", "Turned"}, {"transform", {{"rotation", {0, 0, 90}}}}, {"components", {sprite}}},
          {{"name", "Missing"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "Nope"}}}}}}}};
    ASSERT_TRUE(engine.ActivateSceneFromJson("S", doc));

    auto b = engine.Find("Back")->GetComponent<mb::SpriteRenderer>()->Bounds();
    EXPECT_FLOAT_EQ(b.Size().x, 16); // 800 px / 100 * scale 2
    EXPECT_FLOAT_EQ(b.Size().y, 4);
    EXPECT_FLOAT_EQ(b.Center().x, 10);
    // The sprite is centred on its object: half of the 16 units to the left of x = 10 is 2.
    EXPECT_FLOAT_EQ(b.min.x, 2);

    // Compared with a tolerance, since the quarter turn goes through rotation arithmetic that need
    // not give exact whole numbers.
    auto t = engine.Find("Turned")->GetComponent<mb::SpriteRenderer>()->Bounds();
    EXPECT_NEAR(t.Size().x, 4, 1e-4); // a quarter turn swaps width and height
    EXPECT_NEAR(t.Size().y, 8, 1e-4);

    std::vector<std::string> errors;
    // The sink captures the local errors list by reference, so the previous one has to be put back
    // before this test ends, or later messages would be written to a dead list.
    auto old = mb::SetLogSink([&](bool isError, std::string_view m) {
        if (isError) errors.emplace_back(m);
    });
    auto* missing = engine.Find("Missing")->GetComponent<mb::SpriteRenderer>();
    EXPECT_FLOAT_EQ(missing->Bounds().Size().x, 0);
    // Asks a second time on purpose: the error count below shows that a repeated request for the
    // same missing picture logs nothing new.
    missing->Bounds();
    mb::SetLogSink(old);
    ASSERT_EQ(errors.size(), 1u) << "a missing picture is logged once";
    EXPECT_NE(errors[0].find("Nope"), std::string::npos);
}

// Values in the scene text are read back from the components, including enum names such as Spot
// and Soft, and the key "far", which lands in farClip.
TEST_F(RenderTest, SceneFilesSetLightCameraAndMeshFields) {
    json scene = {
        {"objects",
         {{{"name", "Spot"},
           {"components",
            {{{"type", "Light"},
              {"lightType", "Spot"},
              {"intensity", 2.5},
              {"shadows", "Soft"},
              {"spotAngle", 45}}}}},
          {{"name", "Cam"}, {"components", {{{"type", "Camera"}, {"fieldOfView", 40}, {"far", 50}}}}},
          {{"name", "Rock"},
           {"components", {{{"type", "MeshRenderer"}, {"mesh", "sphere"}, {"castShadows", false}}}}}}}};
    ASSERT_TRUE(engine.ActivateSceneFromJson("S", scene));
    auto* l = engine.Find("Spot")->GetComponent<mb::Light>();
    EXPECT_EQ(l->type, mb::LightType::Spot);
    EXPECT_EQ(l->shadows, mb::LightShadows::Soft);
    EXPECT_FLOAT_EQ(l->intensity, 2.5f);
    EXPECT_FLOAT_EQ(l->spotAngle, 45);
    EXPECT_EQ(mb::Camera::Main(engine), engine.Find("Cam")->GetComponent<mb::Camera>());
    EXPECT_FLOAT_EQ(mb::Camera::Main(engine)->farClip, 50);
    EXPECT_FALSE(engine.Find("Rock")->GetComponent<mb::MeshRenderer>()->castShadows);

    engine.Find("Cam")->SetShown(false);
    EXPECT_EQ(mb::Camera::Main(engine), nullptr) << "a hidden camera does not draw";

    std::vector<mb::SceneError> errors;
    // An unknown enum name must make the whole activation fail, with an error that names the
    // component type and the field.
    json bad = {{"objects", {{{"name", "L"}, {"components", {{{"type", "Light"}, {"shadows", "Blurry"}}}}}}}};
    EXPECT_FALSE(engine.ActivateSceneFromJson("Bad", bad, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].field, "Light.shadows");
}

// Checks every built-in shape at each detail step. The cross product of two edges gives the
// direction a triangle faces by its winding; it must agree with the summed vertex normals and must
// not point back towards the origin, around which the shapes are built.
TEST_F(RenderTest, BuiltInMeshesAreClosedAndFaceOutwards) {
    for (const char* name : {"box", "sphere", "capsule", "cylinder", "cone", "plane"})
        for (int step = 0; step < mb::MeshData::kDetailSteps; ++step) {
            auto m = mb::MeshData::BuiltIn(name, step);
            ASSERT_TRUE(m) << name;
            ASSERT_EQ(m->indices.size() % 3, 0u) << name;
            ASSERT_EQ(m->normals.size(), m->positions.size()) << name;
            ASSERT_EQ(m->uvs.size() / 2, m->VertexCount()) << name;
            // Every sizeable triangle's winding agrees with its vertex normals and points away
            // from the centre (the plane only upwards).
            auto p = [&](uint32_t i) {
                return mb::Vec3{m->positions[i * 3], m->positions[i * 3 + 1], m->positions[i * 3 + 2]};
            };
            auto n = [&](uint32_t i) {
                return mb::Vec3{m->normals[i * 3], m->normals[i * 3 + 1], m->normals[i * 3 + 2]};
            };
            for (size_t t = 0; t < m->indices.size(); t += 3) {
                uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
                mb::Vec3 face = mb::Cross(p(b) - p(a), p(c) - p(a));
                // A triangle with almost no area has no dependable facing direction, so its sign
                // would be rounding noise.
                if (face.Length() < 1e-6f) continue;
                EXPECT_GT(mb::Dot(face, n(a) + n(b) + n(c)), 0)
                    << name << " step " << step << " triangle " << t / 3;
                mb::Vec3 centroid = (p(a) + p(b) + p(c)) / 3;
                // Zero is accepted, with a little slack for rounding, because a face whose plane
                // passes through the origin points neither towards it nor away.
                EXPECT_GE(mb::Dot(face, centroid), -1e-6f)
                    << name << " step " << step << " triangle " << t / 3;
            }
        }
    std::string error;
    auto named = mb::MeshData::Named(engine.assets, "sphere", error);
    ASSERT_TRUE(named) << error;
    EXPECT_EQ(named->indices, mb::MeshData::BuiltIn("sphere", 0)->indices) << "a scene's sphere is step 0";
}

// What is small on screen takes fewer triangles, and a coarser step is chosen only where its
// outline stays within a pixel of the true circle.
TEST_F(RenderTest, RoundShapesTakeFewerTrianglesWhenSmallOnScreen) {
    for (const char* name : {"sphere", "capsule", "cylinder", "cone"}) {
        // Starts at the largest value so that step 0 passes; from then on each step must have
        // strictly fewer triangles than the one before.
        size_t before = SIZE_MAX;
        for (int step = 0; step < mb::MeshData::kDetailSteps; ++step) {
            size_t tris = mb::MeshData::BuiltIn(name, step)->indices.size() / 3;
            EXPECT_LT(tris, before) << name << " step " << step;
            before = tris;
        }
    }
    int last = 0;
    // Shrinks the size by a tenth each round, from 200 px to about half a pixel. The chosen step
    // may stay or grow along the way but not fall back to a finer one.
    for (float px = 200; px >= 0.5f; px *= 0.9f) {
        int step = mb::MeshData::DetailStepFor(px);
        EXPECT_GE(step, last) << px << " px";
        last = step;
        // Step 0 is the finest there is, so there is no coarsening to hold to the one-pixel limit.
        if (step == 0) continue;
        // The sphere's outline at this step: its equator's polygon against the circle.
        auto m = mb::MeshData::BuiltIn("sphere", step);
        // Finds the equator as the widest distance from the vertical axis, then counts the
        // vertices lying on that ring to learn how many sides the outline has.
        float outer = 0;
        for (size_t v = 0; v < m->VertexCount(); ++v)
            outer = std::max(outer, std::hypot(m->positions[v * 3], m->positions[v * 3 + 2]));
        int slices = 0;
        for (size_t v = 0; v < m->VertexCount(); ++v)
            if (std::abs(std::hypot(m->positions[v * 3], m->positions[v * 3 + 2]) - outer) < 1e-5f) ++slices;
        --slices; // the seam's vertex comes twice
        // The middle of a polygon's side lies 1 - cos(pi / sides) of the radius inside the true
        // circle, and px is taken as that radius. With 16 sides at 50 px the gap is about 0.0192 *
        // 50 = 0.96 px, just within the limit.
        float stray = (1 - std::cos(mb::kPi / static_cast<float>(slices))) * px;
        EXPECT_LT(stray, 1.0f) << px << " px at step " << step;
    }
    EXPECT_EQ(mb::MeshData::DetailStepFor(1000), 0);
    EXPECT_EQ(mb::MeshData::DetailStepFor(1), mb::MeshData::kDetailSteps - 1);
}

// Each faulty file must be refused with a message containing the given words. The shared triangle
// has three vertices, so index 3 is the first one out of range.
TEST_F(RenderTest, MeshFilesAreCheckedBeforeUse) {
    const std::string tri = R"("positions": [0,0,0, 1,0,0, 0,1,0])";
    struct Case {
        const char* what;
        std::string text;
        const char* error; // nullptr: loads
    } cases[] = {
        {"minimal", "{\"mossbrewMesh\": 1, " + tri + ", \"indices\": [0,1,2]}", nullptr},
        {"not a mesh file", "{" + tri + ", \"indices\": [0,1,2]}", "mossbrewMesh"},
        {"index past the end", "{\"mossbrewMesh\": 1, " + tri + ", \"indices\": [0,1,3]}", "past the last"},
        {"negative index", "{\"mossbrewMesh\": 1, " + tri + ", \"indices\": [0,-1,2]}", "vertex number"},
        {"short normals", "{\"mossbrewMesh\": 1, " + tri + ", \"normals\": [0,0,1], \"indices\": [0,1,2]}",
         "normals"},
        {"half a vertex", R"({"mossbrewMesh": 1, "positions": [0,0], "indices": [0,0,0]})", "positions"},
        {"not JSON", "{mesh", "JSON"},
    };
    for (auto& c : cases) {
        std::string error;
        auto m = mb::MeshData::FromJson(c.text, error);
        if (!c.error) {
            ASSERT_TRUE(m) << c.what << ": " << error;
            // The minimal file gives neither normals nor colours, so both are filled in on
            // loading: a normal worked out from the triangle, and three colour values for each of
            // the three vertices.
            EXPECT_NEAR(m->normals[2], 1, 1e-6) << "smooth normals of a counter-clockwise triangle face +z";
            EXPECT_EQ(m->colors.size(), 9u);
        } else {
            EXPECT_FALSE(m) << c.what;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
    // A mesh is named without folder or extension: "Stump" is looked up as models/Stump.json under
    // the asset root.
    Write("models/Stump.json", "{\"mossbrewMesh\": 1, " + tri + ", \"indices\": [0,1,2]}");
    std::string error;
    EXPECT_TRUE(mb::MeshData::Named(engine.assets, "Stump", error)) << error;
    EXPECT_FALSE(mb::MeshData::Named(engine.assets, "../secrets", error));
    EXPECT_FALSE(mb::MeshData::Named(engine.assets, "Nothing", error));
    // Reads the message left by the call just above, which gives the path that was tried.
    EXPECT_NE(error.find("models/Nothing.json"), std::string::npos);
}

// Adds a jointed figure with an Animator on its root. The limbs are found by path, so the names
// and nesting in the scene must match the paths looked up here.
class AnimatorTest : public RenderTest {
protected:
    void SetUp() override {
        json doc = {{"objects",
                     {{{"name", "Heroine"},
                       {"components", {{{"type", "Animator"}}}},
                       {"children",
                        {{{"name", "Body"}, {"children", {{{"name", "ArmL"}}, {{"name", "ArmR"}}}}},
                         {{"name", "LegL"}},
                         {{"name", "LegR"}}}}}}}};
        ASSERT_TRUE(engine.ActivateSceneFromJson("S", doc));
        anim = engine.Find("Heroine")->GetComponent<mb::Animator>();
        legL = engine.Find("Heroine/LegL");
        armL = engine.Find("Heroine/Body/ArmL");
    }
    // These point at objects the scene owns. After another scene is activated they must be fetched
    // again, which is why one test calls SetUp a second time.
    mb::Animator* anim = nullptr;
    mb::Object* legL = nullptr;
    mb::Object* armL = nullptr;
};

TEST_F(AnimatorTest, BooleanParametersDefaultToFalse) {
    EXPECT_FALSE(anim->GetBool("Jump"));
    anim->SetBool("Jump", true);
    EXPECT_TRUE(anim->GetBool("Jump"));
    EXPECT_FALSE(anim->GetBool("jump")) << "names are case-sensitive";
    anim->SetBool("Jump", false);
    EXPECT_FALSE(anim->GetBool("Jump"));
}

// Compares the pose after two frames to show movement, then requires exact equality once the speed
// is 0, as even a tiny drift would mean the cycle is still advancing.
TEST_F(AnimatorTest, RunCycleSwingsTheLegsAndSpeedZeroFreezesThem) {
    engine.Frame(0.1);
    mb::Quat a = legL->transform.localRotation;
    engine.Frame(0.1);
    EXPECT_NE(legL->transform.localRotation, a) << "running legs move";
    EXPECT_NE(engine.Find("Heroine/LegR")->transform.localRotation, legL->transform.localRotation);

    anim->speed = 0;
    mb::Quat frozen = legL->transform.localRotation, arm = armL->transform.localRotation;
    for (int i = 0; i < 10; ++i)
        engine.Frame(0.05);
    EXPECT_EQ(legL->transform.localRotation, frozen);
    EXPECT_EQ(armL->transform.localRotation, arm);

    anim->SetBool("Jump", true);
    engine.Frame(0.5);
    EXPECT_FLOAT_EQ(anim->JumpBlend(), 0) << "at speed 0 not even the jump pose starts";
}

// The game stops the playback speed at the finish and on a fall, and the time scale at death:
// each must still end in its own pose, held, not in whatever stride the frame froze.
TEST_F(AnimatorTest, StoppedHeroineShowsAHeldPoseForEachWayOfStopping) {
    // The speed is 0 in all three cases, and the last one stops the time scale as well, so
    // reaching the held pose cannot depend on either of them running.
    struct Case {
        const char* flag;
        float timeScale;
        bool armUp;
    } cases[] = {{"Cheer", 1, true}, {"Fall", 1, true}, {"Dead", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Activates an empty scene first so that SetUp builds a new figure, without the flag,
        // speed or pose left by the previous case.
        ASSERT_TRUE(engine.ActivateSceneFromJson("S2", json{{"objects", json::array()}}));
        SetUp();
        engine.Frame(0.1);
        anim->speed = 0;
        engine.time.timeScale = c.timeScale;
        anim->SetBool(c.flag, true);
        for (int i = 0; i < 10; ++i)
            engine.Frame(0.05);
        EXPECT_FLOAT_EQ(anim->HeldBlend(), 1);
        mb::Quat held = armL->transform.localRotation;
        // An arm at rest points along -y. Once that axis is turned, a y above 0.5 means the arm
        // points more than 30 degrees above the horizontal.
        EXPECT_EQ(armL->transform.localRotation.Rotate({0, -1, 0}).y > 0.5f, c.armUp);
        for (int i = 0; i < 10; ++i)
            engine.Frame(0.05);
        EXPECT_EQ(armL->transform.localRotation, held) << "the pose is held, not animated on";
        // The engine is shared by all the cases, so the time scale is put back for whatever runs
        // next.
        engine.time.timeScale = 1;
    }
}

// Ten frames of 0.05 s are enough for the blend to reach its full value, and the same again brings
// it back to 0 once the flag is cleared, with the arm below the horizontal.
TEST_F(AnimatorTest, JumpPoseRaisesTheArmsAndReturnsToRunning) {
    anim->SetBool("Jump", true);
    for (int i = 0; i < 10; ++i)
        engine.Frame(0.05);
    EXPECT_FLOAT_EQ(anim->JumpBlend(), 1);
    // Arm raised: its down axis turned most of the way up.
    mb::Vec3 down = armL->transform.localRotation.Rotate({0, -1, 0});
    EXPECT_GT(down.y, 0.5f);
    anim->SetBool("Jump", false);
    for (int i = 0; i < 10; ++i)
        engine.Frame(0.05);
    EXPECT_FLOAT_EQ(anim->JumpBlend(), 0);
    EXPECT_LT(armL->transform.localRotation.Rotate({0, -1, 0}).y, 0);
}

} // namespace
