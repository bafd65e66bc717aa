#pragma once
#include <functional>
#include <string>

// A client configuration with the default settings; the game sets no option.
struct ClientConfiguration {};

// What the game needs of the platform's game-services client. Completion callbacks run on the
// main thread (a client that finishes elsewhere posts them to the engine's main-thread queue).
class GameServicesClient {
public:
    using Done = std::function<void(bool success)>;
    virtual ~GameServicesClient() = default;

    virtual void InitializeInstance(const ClientConfiguration& configuration) = 0;
    // Makes the client the platform's achievement and social provider.
    virtual void Activate() = 0;
    virtual void Authenticate(Done done) = 0;
    virtual void ReportProgress(const std::string& achievementId, double progress, Done done) = 0;
    virtual void IncrementAchievement(const std::string& achievementId, int steps, Done done) = 0;
    virtual void ShowAchievementsUI() = 0;
};
