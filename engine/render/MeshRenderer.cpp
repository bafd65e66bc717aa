/*
 * Registers the renderer's settings with the class builder; no mesh or texture is loaded here.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneFile.h"

namespace mb {

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    // The values in parentheses repeat the member initialisers in the header, so a changed default
    // has to be changed in both.
    c.Doc("a lit mesh with one material")
        .Field("mesh", &MeshRenderer::mesh,
               "box, sphere, capsule, cylinder, cone, plane, or a file name under models/ (box)")
        .Field("color", &MeshRenderer::color, "material colour, multiplies the texture (white)")
        .Field("texture", &MeshRenderer::texture, "picture name under textures/, empty for none")
        .Field("castShadows", &MeshRenderer::castShadows, "casts shadows of shadowed lights (true)");
}

} // namespace mb
