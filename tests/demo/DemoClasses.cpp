#include "app/ExtraClasses.h"
#include "demo/DemoSpinner.h"
#include "engine/core/Registry.h"

// The demonstration build of the game: the game with the renderer's demo behaviour.
void RegisterExtraClasses(mb::ClassRegistry& registry) {
    registry.Register<mb::DemoSpinner>("DemoSpinner");
}
