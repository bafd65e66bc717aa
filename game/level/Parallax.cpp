/*
 * Places a backdrop from its anchor and the camera's x on every fixed step, moving the anchor by
 * whole picture widths.
 */
#include "game/level/Parallax.h"

#include "engine/core/SceneFile.h"
#include "engine/render/SpriteRenderer.h"

void Parallax::OnCreate() {
    starpos = transform().Position().x;
    if (auto* sprite = object().GetComponent<mb::SpriteRenderer>()) length = sprite->Bounds().Size().x;
}

void Parallax::FixedUpdate() {
    if (!cam) return;
    const float c = cam->transform.Position().x;
    const float p = parallaxEffect;
    mb::Vec3 own = transform().Position();
    transform().SetPosition({starpos + c * p, own.y, own.z});
    // This is how far the camera has moved relative to the picture. With p 0.5, length 20 and
    // anchor 0, a camera at 41 gives 20.5, so the anchor becomes 20.
    const float r = c * (1 - p);
    if (r > starpos + length)
        starpos += length;
    else if (r < starpos - length)
        starpos -= length;
}

void Parallax::Describe(mb::ClassBuilder<Parallax>& c) {
    c.Doc("scrolls a backdrop picture at a share of the camera's speed, repeating without end")
        .Field("cam", &Parallax::cam, "the camera object")
        .Field("parallaxEffect", &Parallax::parallaxEffect,
               "share of the camera's movement the backdrop follows (0)");
}
