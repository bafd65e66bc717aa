/*
 * Keeps achievements on this machine and answers as a game service would. Reports that arrive
 * after a successful sign-in change the store in memory and rewrite the file at once; earlier ones
 * are recorded and answered with failure. The file is read on first need, so each method that
 * touches the store calls LoadStore first, and a write starts from what the file held. Results go
 * back through Deliver.
 */
#include "game/services/LocalGameServices.h"

#include "engine/app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/AchievementsScreen.h"
#include "game/state/SaveLoad.h"
#include "game/state/SaveOpenError.h"
#include "game/state/UnreadableSaveError.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

int LocalGameServices::failingOverride_ = -1;

namespace {
bool FailingFromEnvironment() {
    const char* v = std::getenv("MOSSBREW_GAMES_SIGNIN_FAIL");
    return v && std::strcmp(v, "1") == 0;
}
} // namespace

LocalGameServices::LocalGameServices()
    : failing_(failingOverride_ >= 0 ? failingOverride_ == 1 : FailingFromEnvironment()) {}

std::filesystem::path LocalGameServices::StoreFile() {
    std::filesystem::path dir = ".";
    if (mb::Engine* e = mb::Engine::CurrentOrNull())
        if (auto* app = e->Get<mb::AppServices>()) dir = app->PersistentDataPath();
    return dir / "achievements.json";
}

void LocalGameServices::Deliver(Done done, bool success) {
    if (!done) return;
    if (mb::Engine* e = mb::Engine::CurrentOrNull()) {
        // With an engine the callback waits in the queue; without one it runs before the reporting
        // call returns.
        e->mainThread.Post([done = std::move(done), success] { done(success); });
        return;
    }
    done(success);
}

void LocalGameServices::InitializeInstance(const ClientConfiguration&) {
    ++initializations_;
}

void LocalGameServices::Activate() {
    ++activations_;
}

void LocalGameServices::Authenticate(Done done) {
    ++signInAttempts_;
    bool ok = !failing_;
    if (ok) signedIn_ = true;
    Deliver(std::move(done), ok);
}

void LocalGameServices::ReportProgress(const std::string& id, double progress, Done done) {
    reports_.push_back({"unlock", id, 0});
    if (!signedIn_) return Deliver(std::move(done), false);
    LoadStore();
    // Partial progress is not kept: 99.5 leaves the unlocks as they were, yet the caller is told
    // of success.
    if (progress >= 100.0) store_.unlocked.insert(id);
    WriteStore();
    Deliver(std::move(done), true);
}

void LocalGameServices::IncrementAchievement(const std::string& id, int steps, Done done) {
    reports_.push_back({"increment", id, steps});
    if (!signedIn_) return Deliver(std::move(done), false);
    LoadStore();
    store_.Increment(id, steps);
    WriteStore();
    Deliver(std::move(done), true);
}

void LocalGameServices::ShowAchievementsUI() {
    LoadStore();
    AchievementsScreen::Open(*this);
}

bool LocalGameServices::Unlocked(const std::string& id) {
    LoadStore();
    return store_.unlocked.count(id) > 0;
}

int LocalGameServices::Steps(const std::string& id) {
    LoadStore();
    auto it = store_.steps.find(id);
    return it == store_.steps.end() ? 0 : it->second;
}

void LocalGameServices::LoadStore() {
    if (storeLoaded_) return;
    // Set before reading, so the file is tried once per client and a failure is not met again on
    // each later report.
    storeLoaded_ = true;
    auto path = StoreFile();
    std::string text, why;
    try {
        // Read as the save file is: through the locked data folder, a file that could not be
        // opened left alone.
        if (!SaveLoad::ReadBytes(path, text, SaveLoad::MaxFileSize)) return; // none yet
        // An empty why is the sign of a good parse further down, so a failed one must leave its
        // reason there.
        if (!AchievementStore::Parse(text, store_, why)) why = path.string() + " is " + why;
    } catch (const SaveOpenError& e) {
        mb::LogError(std::string("achievements could not be opened (") + e.what() +
                     "); they are left as they are and not stored this run");
        storeUnusable_ = true;
        return;
    } catch (const UnreadableSaveError& e) {
        why = e.what();
    }
    if (why.empty()) return;
    // Kept aside rather than overwritten, so what it held can still be looked at.
    std::filesystem::path aside;
    if (SaveLoad::KeepAside(path, aside)) {
        mb::LogError("achievements could not be read (" + why + "); kept as " + aside.string() +
                     " and started afresh");
    } else {
        mb::LogError("achievements could not be read (" + why + ") nor kept aside (" + std::strerror(errno) +
                     "); they are not stored this run");
        storeUnusable_ = true;
    }
    // A failed parse may have filled part of the store, so it is emptied whether or not the old
    // file could be kept aside.
    store_ = {};
}

void LocalGameServices::WriteStore() {
    // Unlocks still count in memory for this run, but the file that could not be read stays
    // untouched.
    if (storeUnusable_) return;
    try {
        SaveLoad::WriteFile(StoreFile(), store_.Dump());
    } catch (const std::exception& e) {
        // A failed write is logged and goes no further, so the report is still answered with
        // success.
        mb::LogError(std::string("achievements not stored: ") + e.what());
    }
}
