// Physics speed: one fixed step of a level-sized world, the heroine running over 600 static
// boxes past 80 trigger volumes with one projectile in flight. Target: under 0.1 ms median.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mb;

struct Level {
    Engine engine;
    // Refers into engine, which therefore has to be declared first.
    PhysicsWorld& physics = engine.Add<PhysicsWorld>();
    Rigidbody* player = nullptr;
    Rigidbody* shot = nullptr;

    Level() {
        // 500 floor tiles in a row and 100 floating platforms above them.
        for (int i = 0; i < 600; ++i) {
            Object& o = engine.CreateObject("Tile");
            bool floor = i < 500;
            // Floor tiles stand one unit apart at x 0 to 499; platforms stand every 5 units, from
            // 0 to 495, at height 3.5.
            o.transform.localPosition =
                floor ? Vec3{static_cast<float>(i), 0, 0} : Vec3{static_cast<float>((i - 500) * 5), 3.5f, 0};
            auto& box = o.AddComponent<BoxCollider>();
            box.SetSize(floor ? Vec3{1, 1, 2} : Vec3{2, 0.5f, 2});
            box.SetLayer(PhysicsLayers::Ground);
        }
        for (int i = 0; i < 80; ++i) {
            Object& o = engine.CreateObject("Coin");
            // Spaced 6 units apart from x = 3 to 477, so the last one still comes before the
            // runner is sent back at 480.
            o.transform.localPosition = {3.0f + static_cast<float>(i) * 6, 1.5f, 0};
            auto& box = o.AddComponent<BoxCollider>();
            box.SetSize({0.6f, 0.6f, 0.6f});
            box.SetTrigger(true);
            box.SetLayer(PhysicsLayers::Pickup);
        }
        Object& p = engine.CreateObject("Player");
        p.transform.localPosition = {2, 1.5f, 0};
        p.AddComponent<CapsuleCollider>().SetLayer(PhysicsLayers::Player);
        player = &p.AddComponent<Rigidbody>();
        // Keeps the capsule upright and on the line of tiles, whatever the contacts push it
        // toward.
        player->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);

        Object& b = engine.CreateObject("Bullet");
        auto& ball = b.AddComponent<SphereCollider>();
        ball.SetRadius(0.1f);
        ball.SetTrigger(true);
        ball.SetLayer(PhysicsLayers::Projectile);
        shot = &b.AddComponent<Rigidbody>();
        shot->SetUseGravity(false);
        Relaunch();
        // One simulated second (50 steps of 0.02 s) passes before any timing, so the drop onto the
        // floor is not measured.
        for (int i = 0; i < 50; ++i)
            Step();
    }

    // Puts the shot one unit ahead of the player at twice her speed. It gains one unit per second,
    // so it passes the limit of 6 in Step after about 5 seconds, or 250 steps. Needs player and
    // shot to be set.
    void Relaunch() {
        Vec3 at = player->Position();
        shot->SetPosition({at.x + 1, at.y, at.z});
        shot->SetVelocity({2, 0, 0});
    }

    void Step() {
        Vec3 v = player->Velocity();
        // Renews only the forward speed, which contacts may have slowed; y is kept so that gravity
        // still acts.
        player->SetVelocity({1, v.y, v.z});
        physics.FixedStep(0.02);
        // Sends her back before the floor ends near 499, so the run can go on for any number of
        // iterations. The shot is then far more than 6 units ahead, and the check below brings it
        // back to her.
        if (player->Position().x > 480) player->SetPosition({2, 1.5f, 0});
        if (shot->Position().x > player->Position().x + 6) Relaunch();
    }
};

void BM_PhysicsStepLevel(benchmark::State& state) {
    Level level;
    for (auto _ : state)
        level.Step();
    state.counters["x"] = level.player->Position().x;
}
// Only the aggregates of the five repetitions are printed, among them the median that the target
// refers to.
BENCHMARK(BM_PhysicsStepLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
