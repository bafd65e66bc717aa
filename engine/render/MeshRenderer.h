#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

#include <string>

namespace mb {

// Draws a mesh with one material on its object. `mesh` is one of the built-in shapes ("box",
// "sphere", "capsule", "cylinder", "cone", "plane") or the name of a mesh file under
// assets/models/ (see MeshData.h for the format). Hiding a renderer is SetEnabled(false).
class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    Color color = Color::White();
    std::string texture;
    bool castShadows = true;

    static void Describe(ClassBuilder<MeshRenderer>& c);
};

} // namespace mb
