#include "game/level/HazardBlink.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/LevelEffects.h"

#include <vector>

namespace {
// Every part a hazard is drawn with (a toadstool's cap, spots, stem and face), so that it blinks
// and vanishes as one thing; parts that were already switched off stay off.
void CollectParts(mb::Object& o, std::vector<mb::Ref<mb::MeshRenderer>>& out) {
    if (auto* r = o.GetComponent<mb::MeshRenderer>(); r && r->Enabled()) out.emplace_back(r);
    for (auto& child : o.Children())
        CollectParts(*child, out);
}
} // namespace

mb::Sequence HazardBlink::Run(mb::Ref<mb::MeshRenderer> mesh, mb::Ref<mb::Object> hazard) {
    std::vector<mb::Ref<mb::MeshRenderer>> parts;
    if (mesh) parts.push_back(mesh);
    if (hazard) CollectParts(*hazard, parts);
    for (int phase = 0; phase < kPhases; ++phase) {
        for (auto& part : parts)
            if (part) part->SetEnabled(phase % 2 == 1);
        co_await mb::Wait(kPhase);
    }
    for (auto& part : parts)
        if (part) part->SetEnabled(true);
    if (hazard) {
        // A puff where it stood, a little above its foot, so it does not just wink out.
        const mb::Vec3 at = hazard->transform.Position();
        LevelEffects::Play(*hazard, LevelEffects::Kind::Vanish, {at.x, at.y + 0.5f, at.z});
        hazard->Destroy();
    }
}
