#pragma once

namespace mb {
class ClassRegistry;
}

// Registers every behaviour of the game under the name its scene files use.
void RegisterGameClasses(mb::ClassRegistry& registry);
