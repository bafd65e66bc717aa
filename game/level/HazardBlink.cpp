#include "game/level/HazardBlink.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

mb::Sequence HazardBlink::Run(mb::Ref<mb::MeshRenderer> mesh, mb::Ref<mb::Object> hazard) {
    for (int phase = 0; phase < kPhases; ++phase) {
        if (mesh) mesh->SetEnabled(phase % 2 == 1);
        co_await mb::Wait(kPhase);
    }
    if (mesh) mesh->SetEnabled(true);
    if (hazard) hazard->Destroy();
}
