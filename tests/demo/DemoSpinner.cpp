/*
 * Turns a scene object about the Y axis and steps a light through its shadow modes. Toggle only
 * flips a flag that Update reads each frame, while ToggleShadows changes the light at once and
 * then rewrites the label, which creation also fills. References are looked up at each use, and a
 * part whose reference is none does nothing.
 */
#include "demo/DemoSpinner.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"

namespace mb {

void DemoSpinner::Toggle() {
    spinning = !spinning;
    if (auto* s = clickSound.get()) s->Play();
}

void DemoSpinner::ToggleShadows() {
    // Soft, then hard, then none, then soft again.
    if (auto* l = light.get())
        l->shadows = l->shadows == LightShadows::Soft   ? LightShadows::Hard
                     : l->shadows == LightShadows::Hard ? LightShadows::None
                                                        : LightShadows::Soft;
    ShowShadowMode();
}

void DemoSpinner::OnCreate() {
    ShowShadowMode();
}

// Searches the enum's name table for the light's value; a value not in the table leaves the
// label's text as it was.
void DemoSpinner::ShowShadowMode() {
    auto* label = shadowLabel.get();
    auto* l = light.get();
    if (!label || !l) return;
    for (auto& [name, value] : EnumNames<LightShadows>::values)
        if (value == l->shadows) label->text = std::string("Stíny: ") + name;
}

void DemoSpinner::Update() {
    Object* t = target.get();
    if (!spinning || !t) return;
    float step = degreesPerSecond * static_cast<float>(engine().time.deltaTime);
    // The step goes on the left, so the turn is about the parent's Y axis even when the target is
    // tilted; at 90 degrees per second a 0.02 s frame adds 1.8 degrees.
    t->transform.localRotation = Quat::AngleAxis(step, {0, 1, 0}) * t->transform.localRotation;
}

void DemoSpinner::Describe(ClassBuilder<DemoSpinner>& c) {
    c.Doc("the renderer's demo: spins a mesh and switches shadows")
        .Field("target", &DemoSpinner::target, "the object that spins")
        .Field("degreesPerSecond", &DemoSpinner::degreesPerSecond, "spin speed (90)")
        .Field("spinning", &DemoSpinner::spinning, "spins from the start (false)")
        .Field("clickSound", &DemoSpinner::clickSound, "sound played by Toggle")
        .Field("light", &DemoSpinner::light, "the light whose shadows ToggleShadows switches")
        .Field("shadowLabel", &DemoSpinner::shadowLabel, "label that shows the shadow mode")
        .Handler("Toggle", &DemoSpinner::Toggle)
        .Handler("ToggleShadows", &DemoSpinner::ToggleShadows);
}

} // namespace mb
