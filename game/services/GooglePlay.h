#pragma once
#include "game/services/GameServicesClient.h"

#include <memory>
#include <string>

// Achievements through the platform's game services. Reports are made only while signed in; a
// report made before is dropped for good, never queued for a later sign-in.
class GooglePlay {
public:
    // True once a sign-in of this run has succeeded; never set back.
    static bool authenticate;

    // Configures and activates the client and signs the local user in, every time it is called.
    static void Start();
    static void UnlockAchivment(const std::string& id);
    static void IncrementAchivment(const std::string& id, int steps);
    static void ShowAhcivmentsUI();

    static GameServicesClient& Client();
    static void SetClient(std::shared_ptr<GameServicesClient> client);
    // Signed out, with the default client again (tests, between runs).
    static void Reset();

private:
    static std::shared_ptr<GameServicesClient> client;
};
