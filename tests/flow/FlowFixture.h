#pragma once
// A game folder of the test's own (scenes, language files) and a clean slate for the game's
// static state, so each case starts as a fresh run of the game would.
#include "game/flow/TextManager.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/LocalGameServices.h"
#include "game/state/FromRoom.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"
#include "support/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace flow_test {

class TempAssets {
public:
    TempAssets() : root(testing_support::MakeTempDir("assets")) {}
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        auto path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Copy(const std::string& relative) const {
        auto from = std::filesystem::path(MOSSBREW_ASSET_DIR) / relative;
        auto to = root / relative;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    // The real start-up scene, followed by a tiny main menu ("MenuMarker") of the test's own.
    void IntroThenMarkerMenu() const {
        Copy("scenes/Intro.json");
        Write("scenes/build.json", R"({"scenes": ["Intro", "Menu"]})");
        Write("scenes/Menu.json", R"({"objects": [{"name": "MenuMarker"}]})");
    }
    std::filesystem::path root;
};

// Static state of one run of the game, reset between cases.
inline void ResetGameState() {
    SaveLoad::save = std::make_unique<GameSave>();
    Save::current = nullptr;
    FromRoom::fromRoom = 1;
    Ads::Reset();
    HouseAdNetwork::ClearFailing();
    GooglePlay::Reset();
    LocalGameServices::ClearSigninFailing();
    TextManager::textTable.reset();
    TextManager::instance.reset();
}

// Sets an environment variable for one case and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool hadOld_ = false;
};

} // namespace flow_test
