/*
 * Passes achievement calls to one shared client, which is created on first use. Start sets that
 * client up and asks for a sign-in, whose callback sets authenticate; until then unlocks,
 * increments and the achievements screen stop here.
 */
#include "game/services/GooglePlay.h"

#include "game/services/LocalGameServices.h"

bool GooglePlay::authenticate = false;
std::shared_ptr<GameServicesClient> GooglePlay::client;

GameServicesClient& GooglePlay::Client() {
    if (!client) client = std::make_shared<LocalGameServices>();
    return *client;
}

void GooglePlay::SetClient(std::shared_ptr<GameServicesClient> c) {
    // authenticate keeps its value, so a client installed after a sign-in receives reports without
    // Start being called again.
    client = std::move(c);
}

void GooglePlay::Reset() {
    authenticate = false;
    client.reset();
}

void GooglePlay::Start() {
    ClientConfiguration configuration;
    Client().InitializeInstance(configuration);
    Client().Activate();
    Client().Authenticate([](bool success) {
        if (success) authenticate = true;
    });
}

void GooglePlay::UnlockAchivment(const std::string& id) {
    if (!authenticate) return;
    Client().ReportProgress(id, 100.0, [](bool) {});
}

void GooglePlay::IncrementAchivment(const std::string& id, int steps) {
    if (!authenticate) return;
    Client().IncrementAchievement(id, steps, [](bool) {});
}

void GooglePlay::ShowAhcivmentsUI() {
    if (authenticate) Client().ShowAchievementsUI();
}
