#pragma once

namespace mb {
class ClassRegistry;
// Registers every engine component that scene files may name. The game's own list is separate.
void RegisterEngineClasses(ClassRegistry& registry);
} // namespace mb
