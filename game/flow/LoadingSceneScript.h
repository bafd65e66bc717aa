#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include <memory>
#include <string>

// The scene loader every leaving scene holds one of. Loading is split in two so that a caller can
// fade or show its logo while the next scene loads: LoadScene starts the background load with
// activation held back, AllowLoad lets it replace the current scene. Callers start AllowLoad on
// their own behaviour, so the permission dies with the caller's scene; ChangeScene below does both.
class LoadingSceneScript : public mb::Behaviour {
public:
    // The pending load; none while idle.
    std::shared_ptr<mb::SceneLoad> asyncLoad;

    // Ignored while a load is pending (the first request wins); a name the build lacks starts nothing.
    void LoadScene(std::string sceneName);
    void LoadScene(int sceneNumber);
    // First step, at once: lets the pending load activate as soon as it has loaded.
    mb::Sequence AllowLoad();
    // The same after `time` seconds of game time.
    mb::Sequence AllowLoad(float time);
    void ReloadCurrentScene();
    // True while NO load is pending: the name reads backwards, but callers rely on it as it is.
    bool IsLoadingSomething() const;
    std::string GetCurrentSceneName() const;

    static void Describe(mb::ClassBuilder<LoadingSceneScript>& c);

private:
    void PermitPending();
};

// The scene change every screen makes: the active scene's loader starts loading `scene` and
// `caller` lets it activate as soon as it has loaded. Returns false, and logs why, when the
// scene has no loader.
bool ChangeScene(mb::Behaviour& caller, const std::string& scene);
