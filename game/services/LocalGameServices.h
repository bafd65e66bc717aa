#pragma once
#include "game/services/AchievementStore.h"
#include "game/services/GameServicesClient.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The desktop stand-in for the game-services client. It signs in locally (or fails to, when
// MOSSBREW_GAMES_SIGNIN_FAIL=1 is set or SetSigninFailing(true) was called), keeps unlocks and
// increments in achievements.json in the data directory, records every report it received in
// order, and shows an achievements screen of its own. Callbacks come through the main-thread
// queue, as a real client's would.
class LocalGameServices : public GameServicesClient {
public:
    struct Report {
        std::string kind; // "unlock" or "increment"
        std::string id;
        int steps = 0;
    };

    LocalGameServices();

    void InitializeInstance(const ClientConfiguration& configuration) override;
    void Activate() override;
    void Authenticate(Done done) override;
    void ReportProgress(const std::string& achievementId, double progress, Done done) override;
    void IncrementAchievement(const std::string& achievementId, int steps, Done done) override;
    void ShowAchievementsUI() override;

    const std::vector<Report>& Reports() const { return reports_; }
    int Initializations() const { return initializations_; }
    int Activations() const { return activations_; }
    int SignInAttempts() const { return signInAttempts_; }

    bool Unlocked(const std::string& id);
    int Steps(const std::string& id);

    // Applies to clients made after the call.
    static void SetSigninFailing(bool failing) { failingOverride_ = failing ? 1 : 0; }
    static void ClearSigninFailing() { failingOverride_ = -1; }

    static std::filesystem::path StoreFile();

private:
    void Deliver(Done done, bool success);
    void LoadStore();
    void WriteStore();

    bool failing_;
    bool signedIn_ = false;
    int initializations_ = 0, activations_ = 0, signInAttempts_ = 0;
    std::vector<Report> reports_;
    bool storeLoaded_ = false;
    // The file stands but could not be opened or kept aside: nothing is written over it this run.
    bool storeUnusable_ = false;
    AchievementStore store_;
    static int failingOverride_;
};
