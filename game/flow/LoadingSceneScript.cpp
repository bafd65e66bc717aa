/*
 * Holds one pending background load in asyncLoad and splits a scene change into request and
 * release. LoadScene fills the handle; PermitPending sets the activation flag and then drops the
 * handle, which frees the loader for another request. The order matters, because a release with
 * nothing pending does nothing.
 */
#include "game/flow/LoadingSceneScript.h"

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

void LoadingSceneScript::LoadScene(std::string sceneName) {
    if (asyncLoad) return;
    asyncLoad = engine().LoadSceneAsync(sceneName);
}

void LoadingSceneScript::LoadScene(int sceneNumber) {
    if (asyncLoad) return;
    asyncLoad = engine().LoadSceneAsync(sceneNumber);
}

void LoadingSceneScript::PermitPending() {
    if (asyncLoad) asyncLoad->allowSceneActivation = true;
    asyncLoad = nullptr;
}

mb::Sequence LoadingSceneScript::AllowLoad() {
    PermitPending();
    co_return;
}

mb::Sequence LoadingSceneScript::AllowLoad(float time) {
    // The caller owns this sequence, so the loader may be gone by the time the wait is over.
    mb::Ref<LoadingSceneScript> self(this);
    co_await mb::Wait(time);
    if (self) self->PermitPending();
}

// Passes this loader as the caller, so the sequence that permits activation runs on the loader
// itself.
void LoadingSceneScript::ReloadCurrentScene() {
    ChangeScene(*this, GetCurrentSceneName());
}

bool LoadingSceneScript::IsLoadingSomething() const {
    return asyncLoad == nullptr;
}

std::string LoadingSceneScript::GetCurrentSceneName() const {
    return engine().ActiveSceneName();
}

void LoadingSceneScript::Describe(mb::ClassBuilder<LoadingSceneScript>& c) {
    // LoadScene is overloaded, so the cast is needed to pick the version that takes a name.
    c.Doc("the scene's one loader: background loads with activation held back until allowed")
        .Handler("LoadScene",
                 static_cast<void (LoadingSceneScript::*)(std::string)>(&LoadingSceneScript::LoadScene))
        .Handler("ReloadCurrentScene", &LoadingSceneScript::ReloadCurrentScene);
}

bool ChangeScene(mb::Behaviour& caller, const std::string& scene) {
    auto* loader = caller.FindObjectOfType<LoadingSceneScript>();
    if (!loader) {
        mb::LogError("scene '" + caller.engine().ActiveSceneName() + "' has no LoadingSceneScript to open '" +
                     scene + "'");
        return false;
    }
    // If another load is already pending, this request is ignored and the next line releases the
    // earlier scene instead. A true result therefore means that a loader was found, not that
    // `scene` will open.
    loader->LoadScene(scene);
    caller.StartSequence(loader->AllowLoad());
    return true;
}
