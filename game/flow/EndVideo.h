#pragma once
#include "engine/core/Registry.h"
#include "game/flow/VideoScene.h"

// The ending video, played once the final potion is brewed; it returns to the main menu.
class EndVideo : public VideoScene {
public:
    static void Describe(mb::ClassBuilder<EndVideo>& c);

protected:
    void ReportStart() override;
    const char* NextScene() const override { return "Menu"; }
    const char* SceneClass() const override { return "EndVideo"; }
};
