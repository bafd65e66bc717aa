/*
 * Builds the save failure panel in code and runs it until its time is up. Show creates the
 * objects, stores three text keys and three label references on the component, then has
 * SayInPlayersLanguage fill the labels. Update refills them when the language changes, counts the
 * time down and destroys the object. keys_ and lines_ run in parallel as title, reason and hint,
 * so a change of order in one must be made in the other.
 */
#include "game/flow/SaveNotice.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/ErrorScreen.h"
#include "game/flow/TextManager.h"
#include "game/services/OverlayParts.h"
#include "game/state/SaveLoad.h"

#include <unordered_map>

namespace {

using overlay::Add;

// A strip along the bottom edge, lifted off it, narrow enough for a 4:3 window (1663 units wide).
constexpr mb::Vec2 kPanelPlace{0, 24};
constexpr mb::Vec2 kPanelSize{1200, 200};
// Leaves 20 units free on each side of the 1200 wide panel.
constexpr float kLineWidth = 1160;

// The result becomes the tail of a text key: DiskFull gives "saveFaultDiskFull" in ReasonKey, so a
// name changed here must change in the language files too. A value that no case returns for ends
// as "Other".
const char* FaultName(SaveFault fault) {
    switch (fault) {
    case SaveFault::DiskFull:
        return "DiskFull";
    case SaveFault::ReadOnly:
        return "ReadOnly";
    case SaveFault::NoPermission:
        return "NoPermission";
    case SaveFault::FolderGone:
        return "FolderGone";
    case SaveFault::TooManyFiles:
        return "TooManyFiles";
    case SaveFault::BrokenLink:
        return "BrokenLink";
    case SaveFault::TooLarge:
        return "TooLarge";
    case SaveFault::Other:
        break;
    }
    return "Other";
}

} // namespace

std::string SaveNotice::TitleKey(const SaveFailure& failure) {
    return failure.fileUnopened ? "noticeSaveNotOpened" : "noticeSaveFailed";
}

std::string SaveNotice::ReasonKey(const SaveFailure& failure) {
    return std::string("saveFault") + FaultName(failure.fault);
}

std::string SaveNotice::HintKey(const SaveFailure& failure) {
    return failure.fileUnopened ? "noticeSaveLeftAlone" : "noticeSaveGoOn";
}

void SaveNotice::Show(const SaveFailure& failure) {
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine) return;
    mb::Engine& e = *engine;
    if (mb::Object* old = e.FindByName("SaveNotice")) {
        // The old notice gives up its name first, so a search for "SaveNotice" cannot find it
        // should it outlast this call.
        old->SetName("SaveNotice (replaced)");
        old->Destroy();
    }
    mb::Object& root = e.CreateObject("SaveNotice");
    Add<mb::Canvas>(e, root, "Canvas").sortOrder = sortOrder;
    auto& notice = Add<SaveNotice>(e, root, "SaveNotice");
    notice.remaining_ = failure.fileUnopened ? kShownAtStartSeconds : kShownSeconds;
    notice.keys_ = {TitleKey(failure), ReasonKey(failure), HintKey(failure)};
    mb::Object& panel = overlay::Child(e, root, "Panel", {0.5f, 0}, kPanelPlace, kPanelSize);
    overlay::Picture(e, panel, "", overlay::WithAlpha(overlay::kNoticeBrown, 0.92f));
    // Heights count from the panel's middle, which has 100 units above and below it. The title
    // spans 28 to 84, the reason -24 to 24 and the hint -74 to -30, so the three do not overlap.
    auto& title = overlay::Line(e, panel, "Title", 56, 56, "", 40, kLineWidth);
    title.bold = true;
    notice.lines_[0] = mb::Ref<mb::Text>(&title);
    notice.lines_[1] = mb::Ref<mb::Text>(&overlay::Line(e, panel, "Reason", 0, 48, "", 32, kLineWidth));
    notice.lines_[2] = mb::Ref<mb::Text>(&overlay::Line(e, panel, "Hint", -52, 44, "", 28, kLineWidth));
    // Must follow the filling of keys_ and lines_, as it walks both; the labels are created empty.
    notice.SayInPlayersLanguage();
    e.KeepAcrossLoads(root);
}

void SaveNotice::SayInPlayersLanguage() {
    mb::Engine& e = engine();
    // Remembered even when this language has no file, otherwise Update would see a difference and
    // read the files again each frame.
    language_ = ErrorScreen::PlayerLanguage(e);
    // The notice's own table: the screen's text table stays the screen's (the shop looks its
    // advertisement messages up in it later).
    std::unordered_map<std::string, std::string> texts;
    auto file = e.assets.ReadTextResource("Languages/Menu_" + language_);
    // If English cannot be read either, the table stays empty and each line shows its key.
    if (!file) file = e.assets.ReadTextResource("Languages/Menu_en");
    if (file) TextManager::Parse(*file, texts);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        auto it = texts.find(keys_[i]);
        if (mb::Text* line = lines_[i].get())
            line->text = it == texts.end() || it->second.empty() ? keys_[i] : it->second;
    }
}

void SaveNotice::Update() {
    // Start-up may choose the player's language after the notice went up.
    if (ErrorScreen::PlayerLanguage(engine()) != language_) SayInPlayersLanguage();
    // Unscaled time lets the countdown go on while the game is paused.
    remaining_ -= engine().time.unscaledDeltaTime;
    if (remaining_ <= 0) object().Destroy();
}

void SaveNotice::Describe(mb::ClassBuilder<SaveNotice>& c) {
    c.Doc("the notice that progress could not be saved; leaves by itself after a few seconds");
}
