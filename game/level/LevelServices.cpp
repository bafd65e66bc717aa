#include "game/level/LevelServices.h"

#include "engine/core/Behaviour.h"
#include "game/flow/MusicManager.h"

MusicManager* LevelServices::Music(const mb::Behaviour& from) {
    mb::Object* o = from.FindByName("MusicManager");
    return o ? o->GetComponent<MusicManager>() : nullptr;
}
