/*
 * Supplies what the ending adds to VideoScene: ReportStart unlocks the end-video achievement, and
 * Describe registers the skip handler and lists the objects looked up, so a path or handler
 * renamed in the scene must change here too.
 */
#include "game/flow/EndVideo.h"

#include "engine/core/SceneFile.h"
#include "game/services/AchievementIds.h"
#include "game/services/GooglePlay.h"

void EndVideo::ReportStart() {
    GooglePlay::UnlockAchivment(AchievementIds::ACH_END_VIDEO);
}

void EndVideo::Describe(mb::ClassBuilder<EndVideo>& c) {
    c.Doc("the ending video scene: stops the music and hides the banner while it plays, then returns to "
          "the main menu")
        .LooksUp("Canvas/Skip/Text", "Text", "the skip control's label")
        .LooksUp("Canvas/Subtitle", "", "the subtitle line")
        .LooksUp("Canvas/Video", "", "the screen the film plays on")
        .NeedsOne("LoadingSceneScript", "returns to the main menu")
        .Handler("ButtonSkip", &EndVideo::ButtonSkip);
}
