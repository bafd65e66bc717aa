/*
 * Checks the parts that frame a level: the camera's following and offset, the repeating backdrop,
 * and the main light that takes its settings from the save record. Apart from the first test,
 * which opens the template, the scenes are bare JSON holding only the objects needed. The camera
 * and backdrop tests call FixedUpdate() themselves, so each expected value is the result of a
 * known number of updates.
 */
#include "level/LevelFixture.h"

#include "engine/render/Light.h"
#include "game/level/CameraFollow.h"
#include "game/level/Parallax.h"

using nlohmann::json;

TEST_F(LevelFixture, SetOffsetCoversAnEighthOfTheWay) {
    ASSERT_TRUE(OpenTemplate("Test"));
    auto& follow = *h.engine.FindObjectOfType<CameraFollow>();
    follow.offset = {2.5f, 0.1f, -3.1f};
    follow.SetOffset({4, 1.1f, -4.3f});
    // An eighth of each difference is added: 2.5 + 1.5 / 8 = 2.6875, 0.1 + 1 / 8 = 0.225 and -3.1
    // - 1.2 / 8 = -3.25.
    EXPECT_NEAR(follow.offset.x, 2.6875f, 1e-6);
    EXPECT_NEAR(follow.offset.y, 0.225f, 1e-6);
    EXPECT_NEAR(follow.offset.z, -3.25f, 1e-6);
    // With the call above this makes 80. Each leaves 7/8 of the distance, so the 1.5 in x shrinks
    // to less than 0.0001; the target is approached and never passed.
    for (int i = 1; i < 80; ++i)
        follow.SetOffset({4, 1.1f, -4.3f});
    EXPECT_NEAR(follow.offset.x, 4, 1e-3);
}

TEST_F(LevelFixture, CameraClosesOnItsTargetBySmoothSpeedPerStep) {
    struct Case {
        float smoothSpeed, share;
    } cases[] = {{0.125f, 0.125f}, {0.5f, 0.5f}, {2, 1}, {-1, 0}};
    json doc =
        json::array({{{"name", "Target"}, {"transform", {{"position", {10, 0, 0}}}}},
                     {{"name", "Cam"}, {"components", {{{"type", "CameraFollow"}, {"target", "Target"}}}}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothSpeed);
        // Opened anew for each case, so the camera starts from the origin every time.
        ASSERT_TRUE(h.engine.ActivateSceneFromJson("Test", {{"objects", doc}}));
        auto& follow = *h.engine.Find("Cam")->GetComponent<CameraFollow>();
        follow.smoothSpeed = c.smoothSpeed;
        // The goal is target plus offset, here (10, 2, 0). A share of 0.125 takes the camera to x
        // = 1.25 and y = 0.25.
        follow.offset = {0, 2, 0};
        follow.FixedUpdate();
        mb::Vec3 p = h.engine.Find("Cam")->transform.Position();
        EXPECT_NEAR(p.x, 10 * c.share, 1e-5);
        EXPECT_NEAR(p.y, 2 * c.share, 1e-5);
    }
}

// Fixed in the world until the camera is more than one picture width past the anchor, then one
// width ahead.
TEST_F(LevelFixture, BackdropWithNoParallaxStaysThenJumpsAWidthAhead) {
    json doc = json::array({{{"name", "Cam"}},
                            {{"name", "Back"},
                             {"transform", {{"position", {1, 4, 20}}}},
                             {"components",
                              {{{"type", "SpriteRenderer"}, {"sprite", "Backdrop1_Far"}},
                               {{"type", "Parallax"}, {"cam", "Cam"}, {"parallaxEffect", 0}}}}}});
    ASSERT_TRUE(h.engine.ActivateSceneFromJson("Test", {{"objects", doc}}));
    Steps(1);
    auto& back = *h.engine.Find("Back")->GetComponent<Parallax>();
    // The camera positions below are chosen around this width: the anchor at 1 plus 20.48 puts the
    // limit at 21.48, between 21.4 and 21.6.
    ASSERT_NEAR(back.length, 20.48f, 1e-3);
    mb::Object& cam = *h.engine.Find("Cam");
    for (float c : {5.0f, 15.0f, 21.4f}) {
        cam.transform.localPosition.x = c;
        back.FixedUpdate();
        EXPECT_FLOAT_EQ(h.engine.Find("Back")->transform.Position().x, 1) << c;
        EXPECT_FLOAT_EQ(back.starpos, 1);
    }
    cam.transform.localPosition.x = 21.6f;
    back.FixedUpdate();
    // The update places the backdrop from the old anchor first and moves the anchor afterwards, so
    // the jump is visible one update late.
    EXPECT_FLOAT_EQ(h.engine.Find("Back")->transform.Position().x, 1) << "the new anchor shows next step";
    EXPECT_NEAR(back.starpos, 21.48f, 1e-4);
    back.FixedUpdate();
    EXPECT_NEAR(h.engine.Find("Back")->transform.Position().x, 21.48f, 1e-4);
    EXPECT_FLOAT_EQ(h.engine.Find("Back")->transform.Position().y, 4);
    // Now the camera is more than a width behind the anchor, as 21.48 - 20.48 is 1, and the anchor
    // goes back by one width.
    cam.transform.localPosition.x = -0.1f;
    back.FixedUpdate();
    EXPECT_NEAR(back.starpos, 1, 1e-4) << "and back when the camera goes the other way";
}

TEST_F(LevelFixture, MainLightTakesIntensityAndShadowsOnlyForDirectionalLights) {
    struct Case {
        const char* kind;
        const char* sceneShadows;
        bool shadows;
        mb::LightShadows expected;
    } cases[] = {{"Directional", "Soft", false, mb::LightShadows::None},
                 {"Directional", "None", true, mb::LightShadows::Soft},
                 {"Point", "Hard", false, mb::LightShadows::Hard},
                 {"Spot", "None", true, mb::LightShadows::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        save().shadows = c.shadows;
        save().lightIntensity = 2.5f;
        json doc = json::array({{{"name", "Sun"},
                                 {"components",
                                  {{{"type", "Light"}, {"lightType", c.kind}, {"shadows", c.sceneShadows}},
                                   {{"type", "MainLight"}, {"mainLight", "Sun"}}}}}});
        ASSERT_TRUE(h.engine.ActivateSceneFromJson("Test", {{"objects", doc}}));
        Steps(1);
        auto& light = *h.engine.Find("Sun")->GetComponent<mb::Light>();
        EXPECT_EQ(light.shadows, c.expected);
        // The intensity comes from the record for each of the three kinds of light; only the
        // shadows depend on the kind.
        EXPECT_FLOAT_EQ(light.intensity, 2.5f);
    }
}
