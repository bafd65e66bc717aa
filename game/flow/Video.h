#pragma once
#include "engine/core/Registry.h"
#include "game/flow/VideoScene.h"

// The intro video scene: the story before the first level; it leads to level selection.
class Video : public VideoScene {
public:
    static void Describe(mb::ClassBuilder<Video>& c);

protected:
    void ReportStart() override;
    const char* NextScene() const override { return "MenuPlay"; }
    const char* SceneClass() const override { return "Video"; }
};
