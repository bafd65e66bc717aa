/*
 * Finds an image by its path from the calling behaviour and starts an alpha cross-fade on it; the
 * screen fade is the same call with a fixed path and duration.
 */
#include "game/flow/ScreenFade.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

void FadeImageAt(mb::Behaviour& caller, const char* path, float alpha, float seconds) {
    if (mb::Object* o = caller.Find(path))
        if (auto* image = o->GetComponent<mb::Image>()) image->CrossFadeAlpha(alpha, seconds, true);
}

void FadeScreen(mb::Behaviour& caller, float alpha) {
    FadeImageAt(caller, "Canvas/Fade", alpha, kScreenFadeSeconds);
}
