#pragma once

namespace mb {
class ClassRegistry;
class Engine;

// Registers every engine component that scene files may name. The game's own list is separate.
void RegisterEngineClasses(ClassRegistry& registry);

// Installs the engine's subsystems in their one order (input, user interface, physics, audio,
// HTTP) and registers the engine classes: every game, tool and test engine starts with this, so
// the steps of a frame never depend on which component of a scene asked first.
void InstallEngine(Engine& engine);
} // namespace mb
