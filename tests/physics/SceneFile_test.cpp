/*
 * Loads scenes from JSON and checks that physics components arrive with the right layers, masks
 * and constraints, or that a bad field makes the whole scene fail with a useful message. The
 * fixture prepares an engine and registers the probe component before each test, since the scene
 * text refers to component types by name. The good scene is also run for two seconds to show that
 * the loaded objects really collide.
 */
#include "physics/PhysicsTestWorld.h"

#include "engine/classes/EngineClasses.h"
#include "engine/physics/LayerMask.h"

#include <gtest/gtest.h>

namespace mb::test {
namespace {

// Stands in for a behaviour with a ground mask set in the editor.
class GroundProbe : public Component {
public:
    // The name given here is the key the scene text must use for the mask.
    static void Describe(ClassBuilder<GroundProbe>& b) {
        b.Field("whatIsGround", &GroundProbe::whatIsGround);
    }
    LayerMask whatIsGround;
};

class PhysicsScene : public testing::Test {
protected:
    void SetUp() override {
        InstallEngine(engine);
        engine.registry.Register<GroundProbe>("GroundProbe");
    }
    Engine engine;
};

TEST_F(PhysicsScene, BuildsBodiesCollidersMasksAndConstraintsFromJson) {
    auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, 0, 0], "scale": [40, 1, 4]},
         "components": [{"type": "BoxCollider", "layer": "Ground"}]},
        {"name": "Player", "transform": {"position": [0, 3, 0]}, "components": [
            {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "layer": "Player"},
            {"type": "Rigidbody", "mass": 1, "constraints": ["FreezePositionZ", "FreezeRotation"]},
            {"type": "GroundProbe", "whatIsGround": ["Ground"]}]}
    ]})");
    std::vector<SceneError> errors;
    // The message is evaluated just when the assertion fails, so a successful load never calls
    // front() on an empty list.
    ASSERT_TRUE(engine.ActivateSceneFromJson("Test", doc, &errors)) << errors.front().ToString();
    for (int i = 0; i < 100; ++i)
        engine.Frame(kStep);
    Object* player = engine.Find("Player");
    ASSERT_NE(player, nullptr);
    // The floor box is scaled to 40 x 1 x 4, so she stands at 0.5 + 1.
    EXPECT_NEAR(player->transform.Position().y, 1.5f, 0.02f);
    auto* rb = player->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->Constraints(), kNormal);
    auto* probe = player->GetComponent<GroundProbe>();
    EXPECT_EQ(probe->whatIsGround, LayerMask::Of({PhysicsLayers::Ground}));
    auto* world = engine.Get<PhysicsWorld>();
    ASSERT_NE(world, nullptr) << "made on demand by the first collider";
    // The sphere spans y from 0.1 to 1.1 and so reaches the floor's top at 0.5. The player stands
    // there too, but her layer is not in the mask, so the hit has to come from the floor.
    EXPECT_TRUE(world->CheckSphere({0, 0.6f, 0}, 0.5f, probe->whatIsGround));
}

struct BadField {
    const char* name;
    const char* component;
    const char* mentions;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class PhysicsSceneErrors : public PhysicsScene, public testing::WithParamInterface<BadField> {};

TEST_P(PhysicsSceneErrors, NameTheFieldAndRefuseTheScene) {
    // In these braces, a list of pairs that each start with a string becomes an object and other
    // lists become arrays, so the parsed component ends up as the one element of "components".
    nlohmann::json doc = {
        {"objects", {{{"name", "Thing"}, {"components", {nlohmann::json::parse(GetParam().component)}}}}}};
    std::vector<SceneError> errors;
    EXPECT_FALSE(engine.ActivateSceneFromJson("Broken", doc, &errors));
    // Has to stop the test here, because the checks below read the first error.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().ToString().find(GetParam().mentions), std::string::npos)
        << errors.front().ToString();
    EXPECT_NE(errors.front().ToString().find("Thing"), std::string::npos);
}

// Each message must quote the bad value or name what was expected. MaskNotAList uses a valid layer
// name, so what gets it refused is the missing list around it.
INSTANTIATE_TEST_SUITE_P(
    Fields, PhysicsSceneErrors,
    testing::Values(
        BadField{"UnknownMaskLayer", R"({"type": "GroundProbe", "whatIsGround": ["Grund"]})", "Grund"},
        BadField{"MaskNotAList", R"({"type": "GroundProbe", "whatIsGround": "Ground"})", "list"},
        BadField{"UnknownColliderLayer", R"({"type": "BoxCollider", "layer": "Lava"})", "Lava"},
        BadField{"UnknownConstraint", R"({"type": "Rigidbody", "constraints": ["FreezeZ"]})", "FreezeZ"},
        BadField{"ConstraintBitsOutOfRange", R"({"type": "Rigidbody", "constraints": 1})", "constraint"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mb::test
