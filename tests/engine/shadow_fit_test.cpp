// The sun's depth map covers every part of a mesh the camera sees within the shadows' reach,
// and no more than a band around it: a side view's ground and ledges fit a wide, short map at
// the density of a square one around the whole view.
#include "engine/render/ShadowFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using mb::ShadowBounds;
using mb::Vec3;

// A level's camera: a little behind and above her, looking along +z, 16:9.
mb::ShadowView LevelCamera(Vec3 eye = {2.5f, 1.5f, -3.1f}) {
    return {eye, mb::Quat::Euler({-7, 2, 0}), 88, 16.0f / 9, 0.3f, 25};
}
const mb::Quat kSun = mb::Quat::Euler({50, 35, 0});
constexpr int kSide = 2048;
// A square map of kSide texels across all the camera sees within reach.
float Unit(const mb::ShadowView& v) {
    const float hh = v.reach * std::tan(v.fovY * mb::kDegToRad * 0.5f), hw = hh * v.aspect;
    return 2 * std::sqrt(hw * hw + hh * hh + v.reach * v.reach * 0.25f) / kSide;
}

// Level 1's kind of layout: long ground blocks along x, a row of ledges, trees farther back.
std::vector<ShadowBounds> SideLevel() {
    std::vector<ShadowBounds> m;
    for (int i = 0; i < 8; ++i) {
        m.push_back({{i * 12.0f, -1.5f, -0.3f}, {5, 1.5f, 1.4f}});
        m.push_back({{i * 12.0f + 6, 0.5f, 1.7f}, {1.2f, 0.3f, 0.5f}});
        m.push_back({{i * 12.0f + 3, 2, 6}, {1.2f, 2.5f, 1.2f}});
    }
    return m;
}

// Whether the world point p falls on the fit's texels.
bool Covers(const mb::ShadowFit& f, float unit, Vec3 p) {
    const float x = Dot(p, f.light.Rotate({1, 0, 0})) / unit, y = Dot(p, f.light.Rotate({0, 1, 0})) / unit;
    return x >= f.left && x <= f.left + f.width && y >= f.bottom && y <= f.bottom + f.height;
}

// Whether the camera sees p within reach.
bool Seen(const mb::ShadowView& v, Vec3 p) {
    const Vec3 d = p - v.eye;
    const float z = Dot(d, v.rotation.Rotate({0, 0, 1}));
    const float t = std::tan(v.fovY * mb::kDegToRad * 0.5f);
    return z >= v.nearZ && z <= v.reach &&
           std::abs(Dot(d, v.rotation.Rotate({1, 0, 0}))) <= z * t * v.aspect &&
           std::abs(Dot(d, v.rotation.Rotate({0, 1, 0}))) <= z * t;
}

TEST(ShadowFit, EveryPartOfAMeshInViewIsOnTheMap) {
    struct Case {
        std::string what;
        mb::ShadowView view;
        mb::Quat sun;
        std::vector<ShadowBounds> meshes;
    };
    const Case cases[] = {
        {"level 1's camera and sun", LevelCamera(), kSun, SideLevel()},
        {"farther along the level", LevelCamera({41.3f, 2.7f, -3.1f}), kSun, SideLevel()},
        {"a sun low from the left", LevelCamera(), mb::Quat::Euler({15, 80, 0}), SideLevel()},
        {"a sun straight above", LevelCamera(), mb::Quat::Euler({90, 0, 0}), SideLevel()},
        {"a sun behind the camera", LevelCamera(), mb::Quat::Euler({30, 180, 0}), SideLevel()},
        {"a camera turned toward the sun",
         {{0, 2, 0}, mb::Quat::Euler({10, 60, 0}), 60, 4.0f / 3, 0.1f, 25},
         kSun,
         SideLevel()},
        {"one ground plane far wider than the view", LevelCamera(), kSun, {{{0, -1, 5}, {500, 0.5f, 40}}}},
    };
    for (const Case& c : cases) {
        const float unit = Unit(c.view);
        const mb::ShadowFit f = mb::FitShadow(c.view, c.sun, c.meshes, unit, kSide, 0);
        int seen = 0;
        for (const ShadowBounds& m : c.meshes)
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; j <= 8; ++j)
                    for (int k = 0; k <= 8; ++k) {
                        const Vec3 p = m.centre + Vec3{(i / 4.0f - 1) * m.half.x, (j / 4.0f - 1) * m.half.y,
                                                       (k / 4.0f - 1) * m.half.z};
                        if (!Seen(c.view, p)) continue;
                        ++seen;
                        ASSERT_TRUE(Covers(f, unit, p)) << c.what << ": (" << p.x << ", " << p.y << ", "
                                                        << p.z << ") is seen but not on the map";
                    }
        EXPECT_GT(seen, 0) << c.what << ": the case shows nothing";
        EXPECT_LE(f.width, kSide) << c.what;
        EXPECT_LE(f.height, kSide) << c.what;
    }
}

TEST(ShadowFit, ASideViewTakesAWideShortMapNotTheSquare) {
    const mb::ShadowView view = LevelCamera();
    const mb::ShadowFit f = mb::FitShadow(view, kSun, SideLevel(), Unit(view), kSide, 4);
    EXPECT_GT(f.width, 3 * f.height / 2) << f.width << " x " << f.height;
    EXPECT_LT(static_cast<double>(f.width) * f.height, kSide * kSide / 8.0) << f.width << " x " << f.height;
}

TEST(ShadowFit, WhatTheCameraDoesNotSeeTakesNoTexels) {
    const mb::ShadowView view = LevelCamera();
    const float unit = Unit(view);
    const mb::ShadowFit near = mb::FitShadow(view, kSun, SideLevel(), unit, kSide, 4);
    std::vector<ShadowBounds> more = SideLevel();
    more.push_back({{2.5f, 0, 60}, {3, 3, 3}});  // beyond the shadows' reach
    more.push_back({{2.5f, 0, -20}, {3, 3, 3}}); // behind the camera
    more.push_back({{2.5f, 40, 5}, {3, 3, 3}});  // high above the view
    more.push_back({{-80, 0, 5}, {3, 3, 3}});    // far to the left of it
    const mb::ShadowFit f = mb::FitShadow(view, kSun, more, unit, kSide, 4);
    EXPECT_EQ(f.left, near.left);
    EXPECT_EQ(f.bottom, near.bottom);
    EXPECT_EQ(f.width, near.width);
    EXPECT_EQ(f.height, near.height);

    const mb::ShadowFit none = mb::FitShadow(view, kSun, {{{0, 0, -50}, {1, 1, 1}}}, unit, kSide, 4);
    EXPECT_EQ(none.width, 1);
    EXPECT_EQ(none.height, 1);
}

TEST(ShadowFit, TheMapsFrameFollowsOnlyTheRotationsSoItsTexelsStayPutInTheWorld) {
    // The camera moved by a third of a texel: the frame is the same, so a texel edge in the world
    // is the same edge, and the fitted span moves by whole texels only.
    const mb::ShadowView a = LevelCamera(), b = LevelCamera({2.5f + Unit(a) / 3, 1.5f, -3.1f});
    const mb::ShadowFit fa = mb::FitShadow(a, kSun, SideLevel(), Unit(a), kSide, 4);
    const mb::ShadowFit fb = mb::FitShadow(b, kSun, SideLevel(), Unit(a), kSide, 4);
    EXPECT_EQ(fa.light, fb.light);
    // The width runs along the camera's right, as the sun sees it.
    const Vec3 right = a.rotation.Rotate({1, 0, 0}), lx = fa.light.Rotate({1, 0, 0}),
               ly = fa.light.Rotate({0, 1, 0});
    EXPECT_GT(Dot(right, lx), 0.5f);
    EXPECT_NEAR(Dot(right, ly), 0, 1e-4f);
}

} // namespace
