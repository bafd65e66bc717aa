#include "engine/render/Light.h"

namespace mb {

void Light::Describe(ClassBuilder<Light>& c) {
    c.Doc("a directional, point or spot light")
        // "type" in a scene file names the component's class, so the kind has its own key.
        .Field("lightType", &Light::type, "Directional, Point or Spot (Directional)")
        .Field("color", &Light::color, "light colour (white)")
        .Field("intensity", &Light::intensity, "brightness multiplier (1)")
        .Field("range", &Light::range, "distance at which point and spot lights fade out (10)")
        .Field("spotAngle", &Light::spotAngle, "full cone angle of a spot light, degrees (30)")
        .Field("shadows", &Light::shadows, "None, Hard or Soft; only directional lights cast them (None)")
        .Field("shadowStrength", &Light::shadowStrength, "how dark shadows are, 0..1 (0.8)");
}

} // namespace mb
