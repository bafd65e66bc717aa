#pragma once
#include "engine/core/Behaviour.h"

// Every menu screen fades through its black "Canvas/Fade": in from black as it opens, out to black
// before it turns a page or leaves, in unscaled time so that a screen opened from a paused level
// still fades. A screen waits kScreenFadeSeconds after fading out before it changes what shows.
constexpr float kScreenFadeSeconds = 0.5f;

// Cross-fades the image at `path` in the caller's scene to `alpha` over `seconds` of unscaled
// time; nothing when the scene has no image there.
void FadeImageAt(mb::Behaviour& caller, const char* path, float alpha, float seconds);
// The screen fade to `alpha` (0 clear, 1 black) over kScreenFadeSeconds.
void FadeScreen(mb::Behaviour& caller, float alpha);
