/*
 * Copies the saved light settings once, at creation, so a later change to the record does not
 * reach a light already set up.
 */
#include "game/level/MainLight.h"

#include "engine/core/SceneFile.h"
#include "engine/render/Light.h"
#include "game/level/LevelRecord.h"

void MainLight::OnCreate() {
    if (!mainLight) return;
    Save& save = LevelRecord::Current();
    mainLight->intensity = save.lightIntensity;
    // Only a directional light has its shadows set; other types keep theirs.
    if (mainLight->type == mb::LightType::Directional)
        mainLight->shadows = save.shadows ? mb::LightShadows::Soft : mb::LightShadows::None;
}

void MainLight::Describe(mb::ClassBuilder<MainLight>& c) {
    c.Doc("applies the light settings to the scene's main light")
        .Field("mainLight", &MainLight::mainLight, "the scene's main light");
}
