/*
 * Checks the rules of engine set-up: a fixed order of subsystems, and no duplicates among
 * subsystems or registered class names. The tests build fresh engines, fill them through
 * InstallEngine, and then either load a scene and run a frame or try a forbidden call, which must
 * throw std::logic_error.
 */
#include "Probe.h"
#include "engine/app/HttpClient.h"
#include "engine/audio/AudioSystem.h"
#include "engine/classes/EngineClasses.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace {

using nlohmann::json;

// Dereferencing inside typeid gives the dynamic class of each subsystem, so the list shows the
// real classes in the order the engine holds them.
std::vector<std::type_index> Order(const mb::Engine& engine) {
    std::vector<std::type_index> out;
    for (const mb::Subsystem* s : engine.Subsystems())
        out.emplace_back(typeid(*s));
    return out;
}

// The steps of a frame run in one order, whichever component of the first scene reaches for its
// subsystem first.
TEST(EngineSetup, SubsystemsRunInOneOrderWhateverTheSceneAsksFirst) {
    const std::vector<std::type_index> expected = {typeid(mb::Input), typeid(mb::UISystem),
                                                   typeid(mb::PhysicsWorld), typeid(mb::AudioSystem),
                                                   typeid(mb::HttpClient)};
    // The first scene reaches for physics before the UI and has no sound; the second starts with
    // the UI and comes to physics last. Both must still give all five subsystems in the same
    // order.
    const json scenes[] = {
        json::parse(R"({"objects": [{"name": "Body", "components": [{"type": "BoxCollider"},
            {"type": "Rigidbody"}]}, {"name": "Canvas", "components": [{"type": "Canvas"}]}]})"),
        json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]},
            {"name": "Sound", "components": [{"type": "AudioSource"}]},
            {"name": "Body", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}]})"),
    };
    for (const auto& doc : scenes) {
        mb::Engine engine;
        mb::InstallEngine(engine);
        ASSERT_TRUE(engine.ActivateSceneFromJson("S", doc));
        engine.Frame(1.0 / 30);
        EXPECT_EQ(Order(engine), expected) << doc.dump();
    }
}

TEST(EngineSetup, ASubsystemTwiceOrOneAddedWhileFramesRunIsAnError) {
    mb::Engine engine;
    mb::InstallEngine(engine);
    EXPECT_THROW(engine.Add<mb::PhysicsWorld>(), std::logic_error);

    mb::Engine late;
    late.Frame(1.0 / 30);
    EXPECT_THROW(late.Add<mb::Input>(), std::logic_error);
    // The refused call leaves nothing behind.
    EXPECT_EQ(late.Get<mb::Input>(), nullptr);
}

TEST(EngineSetup, OneNameForTwoClassesOrOneClassTwiceIsAnError) {
    mb::Engine engine;
    mb::InstallEngine(engine);
    EXPECT_THROW(engine.registry.Register<enginetest::Probe>("Canvas"), std::logic_error);
    enginetest::RegisterProbe(engine);
    EXPECT_THROW(enginetest::RegisterProbe(engine), std::logic_error);
    // An alias occupies a name just as a class does: neither Register nor Alias may use a taken
    // name again, and the refused calls leave the alias pointing at Probe.
    engine.registry.Alias("OldProbe", "Probe");
    EXPECT_THROW(engine.registry.Register<enginetest::Probe>("OldProbe"), std::logic_error);
    EXPECT_THROW(engine.registry.Alias("Canvas", "Probe"), std::logic_error);
    EXPECT_EQ(engine.registry.Find("OldProbe"), engine.registry.Find("Probe"));

    // Each engine has a list of its own: a second engine registers the same classes again.
    mb::Engine second;
    EXPECT_NO_THROW(mb::InstallEngine(second));
    EXPECT_EQ(second.registry.Find("Probe"), nullptr);
    EXPECT_NE(second.registry.Find("CapsuleCollider"), nullptr) << "physics is in the one list";
    EXPECT_EQ(second.registry.Find("DemoSpinner"), nullptr) << "the renderer's demo is no engine class";
}

} // namespace
