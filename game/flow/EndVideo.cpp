/*
 * Supplies what sets the ending video apart from other VideoScene behaviours: the achievement
 * unlocked when its start is reported, and its registry description.
 */
#include "game/flow/EndVideo.h"

#include "engine/core/SceneFile.h"
#include "game/services/AchievementIds.h"
#include "game/services/GooglePlay.h"

void EndVideo::ReportStart() {
    GooglePlay::UnlockAchivment(AchievementIds::ACH_END_VIDEO);
}

void EndVideo::Describe(mb::ClassBuilder<EndVideo>& c) {
    DescribeVideo(c,
                  "the ending video scene: stops the music and hides the banner while it plays, then returns "
                  "to the main menu",
                  "returns to the main menu");
}
