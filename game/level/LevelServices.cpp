/*
 * Finds the audio manager among the kept objects first, then in the caller's scene, and the
 * heroine only in the caller's scene; both answers can be null.
 */
#include "game/level/LevelServices.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/flow/MusicManager.h"
#include "game/level/Player.h"

namespace {

// The first live match wins; objects already marked destroyed but still in the scene are passed
// over.
template <class T> T* FindLive(const mb::Scene& scene) {
    T* found = nullptr;
    scene.ForEachObject([&](mb::Object& o) {
        if (found || o.IsDestroyed()) return;
        if (auto* t = o.GetComponent<T>(); t && !t->IsDestroyed()) found = t;
    });
    return found;
}

} // namespace

MusicManager* LevelServices::Music(const mb::Behaviour& from) {
    mb::Object* o = from.engine().KeptObjects().FindByName("MusicManager");
    if (!o || o->IsDestroyed()) {
        mb::Scene* own = from.object().GetScene();
        o = own ? own->FindByName("MusicManager") : nullptr;
    }
    return o && !o->IsDestroyed() ? o->GetComponent<MusicManager>() : nullptr;
}

Player* LevelServices::ScenePlayer(const mb::Behaviour& from) {
    mb::Scene* own = from.object().GetScene();
    return own ? FindLive<Player>(*own) : nullptr;
}
