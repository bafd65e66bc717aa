#include "game/flow/Video.h"

#include "engine/core/SceneFile.h"
#include "game/services/AchievementIds.h"
#include "game/services/GooglePlay.h"
#include "game/state/Save.h"

void Video::ReportStart() {
    // Only a showing while firstPlay is still set earns the intro achievement; the first Play
    // clears firstPlay before it opens this scene, so that path reports the replay identifier.
    bool firstPlay = Save::current && Save::current->firstPlay;
    GooglePlay::UnlockAchivment(firstPlay ? AchievementIds::ACH_INTRO_VIDEO
                                          : AchievementIds::introVideoReplay);
}

void Video::Describe(mb::ClassBuilder<Video>& c) {
    DescribeVideo(c,
                  "the intro video scene: stops the music and hides the banner while it plays, then opens "
                  "level selection",
                  "opens level selection");
}
