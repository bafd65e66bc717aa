/*
 * Stands in for the platform's achievements with two tables, unlocked identifiers and step counts,
 * kept in a JSON file. The file is read once, on first need; after that the tables in memory are
 * what counts, and each accepted report writes them out whole. Reports are accepted only after a
 * successful Authenticate, and results go back to the caller through Deliver.
 */
#include "game/services/LocalGameServices.h"

#include "engine/app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "game/services/AchievementsScreen.h"
#include "game/state/SaveLoad.h"

#include <nlohmann/json.hpp>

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
    // Without an engine or its application services the file lands in the working directory.
    std::filesystem::path dir = ".";
    if (mb::Engine* e = mb::Engine::CurrentOrNull())
        if (auto* app = e->Get<mb::AppServices>()) dir = app->PersistentDataPath();
    return dir / "achievements.json";
}

// With an engine running, done is called from the main-thread queue and not inside the call that
// asked; without one it runs at once, before that call returns.
void LocalGameServices::Deliver(Done done, bool success) {
    if (!done) return;
    if (mb::Engine* e = mb::Engine::CurrentOrNull()) {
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
    // Recorded before the sign-in check, so refused reports are listed too.
    reports_.push_back({"unlock", id, 0});
    if (!signedIn_) return Deliver(std::move(done), false);
    LoadStore();
    // Progress below 100 is accepted and answered with success, but nothing of it is kept.
    if (progress >= 100.0) unlocked_.insert(id);
    WriteStore();
    Deliver(std::move(done), true);
}

void LocalGameServices::IncrementAchievement(const std::string& id, int steps, Done done) {
    reports_.push_back({"increment", id, steps});
    if (!signedIn_) return Deliver(std::move(done), false);
    LoadStore();
    // A new identifier starts at 0, so reports of 3 and then 4 steps leave 7. Reaching some number
    // of steps unlocks nothing here.
    steps_[id] += steps;
    WriteStore();
    Deliver(std::move(done), true);
}

void LocalGameServices::ShowAchievementsUI() {
    LoadStore();
    AchievementsScreen::Open(*this);
}

bool LocalGameServices::Unlocked(const std::string& id) {
    LoadStore();
    return unlocked_.count(id) > 0;
}

int LocalGameServices::Steps(const std::string& id) {
    LoadStore();
    auto it = steps_.find(id);
    return it == steps_.end() ? 0 : it->second;
}

void LocalGameServices::LoadStore() {
    if (storeLoaded_) return;
    // Set before reading, so a missing or unreadable file is not tried again on every call, and a
    // later load cannot overwrite what has been reported since.
    storeLoaded_ = true;
    auto path = StoreFile();
    std::string text, why;
    bool ok = mb::ReadRegularFile(path.string(), text, why, SaveLoad::MaxFileSize);
    if (!ok && why.empty()) return; // none yet
    nlohmann::json doc;
    if (ok) {
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object and so fails the next check.
        doc = nlohmann::json::parse(text, nullptr, false);
        ok = doc.is_object();
        if (!ok) why = path.string() + " is not an achievements file";
    }
    // A section of the wrong type rejects the whole file, while a bad entry within one is skipped:
    // ["a", 5] under "unlocked" loads just "a", but a bare 5 there sends the file aside.
    if (ok && doc.contains("unlocked")) {
        ok = doc["unlocked"].is_array();
        if (ok)
            for (auto& id : doc["unlocked"])
                if (id.is_string()) unlocked_.insert(id.get<std::string>());
    }
    if (ok && doc.contains("steps")) {
        ok = doc["steps"].is_object();
        if (ok)
            for (auto& [id, n] : doc["steps"].items())
                if (n.is_number_integer()) steps_[id] = n.get<int>();
    }
    if (!ok) {
        if (why.empty()) why = path.string() + " is not an achievements file";
        // Kept aside rather than overwritten, so what it held can still be looked at.
        std::filesystem::path aside;
        if (SaveLoad::KeepAside(path, aside))
            mb::LogError("achievements could not be read (" + why + "); kept as " + aside.string() +
                         " and started afresh");
        else
            mb::LogError("achievements could not be read (" + why + ") nor kept aside (" +
                         std::strerror(errno) + "); they are not stored this run");
        // The unlocked list may already be filled when the steps turn out bad, so both tables are
        // emptied to avoid keeping half a file.
        unlocked_.clear();
        steps_.clear();
    }
}

void LocalGameServices::WriteStore() {
    nlohmann::json doc;
    doc["unlocked"] = nlohmann::json::array();
    for (auto& id : unlocked_)
        doc["unlocked"].push_back(id);
    doc["steps"] = nlohmann::json::object();
    for (auto& [id, n] : steps_)
        doc["steps"][id] = n;
    // A failed write is logged and goes no further: the tables in memory still hold the report,
    // and the caller is still told it succeeded.
    try {
        SaveLoad::WriteFile(StoreFile(), doc.dump(2) + "\n");
    } catch (const std::exception& e) {
        mb::LogError(std::string("achievements not stored: ") + e.what());
    }
}
