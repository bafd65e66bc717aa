#pragma once

namespace mb {
class ClassRegistry;
}

// Classes a build of the game adds to the game's own list: none for the game itself
// (NoExtraClasses.cpp); the renderer's demonstration build adds its demo behaviour.
void RegisterExtraClasses(mb::ClassRegistry& registry);
