/*
 * Checks which usage reports the game sends, by running it in a test harness against a
 * LoopbackServer that records the request targets it receives. A fixture test first puts a server
 * address into the environment and then calls StartGame, since loading the Intro scene brings
 * about the start-up report. Frames have to run after that for requests to complete, so the tests
 * step the game before they compare targets. The remaining tests cover the JSON text,
 * percent-encoding and the rule for allowed addresses.
 */
#include "engine/app/HttpClient.h"
#include "flow/FlowFixture.h"
#include "game/services/Statistics.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

using testing_support::LoopbackServer;
using testing_support::Query;

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow_test::ResetGameState();
        assets.IntroThenMarkerMenu();
    }
    void TearDown() override { flow_test::ResetGameState(); }
    // The editor flag and the data directory are set before Intro loads, so whatever that scene
    // starts already sees them. A failing ASSERT_TRUE leaves only this function; the calling test
    // carries on.
    void StartGame(bool dev = false) {
        game = std::make_unique<testing_support::Harness>(assets.root.string());
        game->app().SetEditor(dev);
        SaveLoad::SetDataDirectory(game->dataDir);
        ASSERT_TRUE(game->engine.LoadSceneNow("Intro"));
    }
    // Runs frames until the server saw `count` requests, for at most a few seconds of real time.
    void AwaitRequests(LoopbackServer& server, size_t count) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // A timeout is not reported here: the loop just ends, so callers check the targets
        // themselves. Reaching `count` stops the wait at once, without looking for further
        // requests.
        while (server.Targets().size() < count && std::chrono::steady_clock::now() < until) {
            game->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    flow_test::TempAssets assets;
    // The quotes need JSON escaping and the ampersand and spaces need percent-encoding, so this
    // one name exercises both layers.
    flow_test::ScopedEnv device{"MOSSBREW_DEVICE_NAME", "Ann's \"Phone\" & Co"};
    flow_test::ScopedEnv token{"MOSSBREW_STATS_TOKEN", "Tok3nAbc+/=&12"};
    flow_test::ScopedEnv lang{"LANG", "cs_CZ.UTF-8"};
    // LC_ALL outranks LANG on POSIX systems, so a value inherited from the machine running the
    // tests could displace the Czech locale above.
    flow_test::ScopedEnv noLcAll{"LC_ALL", nullptr};
    std::unique_ptr<testing_support::Harness> game;
};

TEST_F(StatisticsTest, StartUpSendsExactlyTheSpecifiedQuery) {
    LoopbackServer server;
    flow_test::ScopedEnv base("MOSSBREW_STATS_BASE_URL", server.Base().c_str());
    StartGame();
    AwaitRequests(server, 1);
    auto targets = server.Targets();
    ASSERT_EQ(targets.size(), 1u);

    auto& app = game->app();
    // The device values are asked from the app, so the expected body fits whatever machine runs
    // the test; only the language is fixed, through LANG.
    std::string body =
        Statistics::DeviceJson(app.DeviceName(), app.DeviceType(), app.ProcessorType(), "Czech");
    auto enc = mb::HttpClient::EncodeQueryComponent;
    EXPECT_EQ(targets[0], "/api/player_log?token=" + enc("Tok3nAbc+/=&12") + "&body=" + enc(body) +
                              "&game=Mossbrew&type=Application_Startup");

    auto query = Query(targets[0]);
    ASSERT_EQ(query.size(), 4u);
    EXPECT_EQ(query[0], std::make_pair(std::string("token"), std::string("Tok3nAbc+/=&12")));
    EXPECT_EQ(query[1].first, "body");
    EXPECT_EQ(query[2], std::make_pair(std::string("game"), std::string("Mossbrew")));
    EXPECT_EQ(query[3], std::make_pair(std::string("type"), std::string("Application_Startup")));
    // ordered_json keeps the keys as they stand in the text, while plain nlohmann::json would sort
    // them and make the order check below meaningless.
    auto json = nlohmann::ordered_json::parse(query[1].second);
    EXPECT_EQ(json["DeviceName"], "Ann's \"Phone\" & Co");
    EXPECT_EQ(json["Language"], "Czech");
    EXPECT_EQ(json["DeviceType"], "Desktop");
    std::vector<std::string> order;
    for (auto& [k, v] : json.items())
        order.push_back(k);
    EXPECT_EQ(order, (std::vector<std::string>{"DeviceName", "DeviceType", "ProcessorType", "Language"}));
    EXPECT_EQ(query[1].second.find(": "), std::string::npos) << "compact JSON";
}

TEST_F(StatisticsTest, NothingIsSentFromADevelopmentRunOrWithoutAServer) {
    LoopbackServer server;
    {
        flow_test::ScopedEnv base("MOSSBREW_STATS_BASE_URL", server.Base().c_str());
        StartGame(/*dev=*/true);
        EXPECT_EQ(Statistics::SendReport(game->engine, "Potion_3"), nullptr);
        game->Seconds(1);
    }
    // The old harness has to go first: StartGame's assignment builds the new one before it
    // releases the old, so without this reset two would exist at once.
    game.reset();
    flow_test::ResetGameState();
    {
        flow_test::ScopedEnv base("MOSSBREW_STATS_BASE_URL", "");
        StartGame();
        EXPECT_EQ(Statistics::SendReport(game->engine, "Potion_3"), nullptr);
        game->Seconds(1);
    }
    // The server outlives both runs, so this one check covers their start-up reports as well as
    // the explicit SendReport calls.
    EXPECT_TRUE(server.Targets().empty());
}

TEST_F(StatisticsTest, FailingAdvertisingSkipsTheReport) {
    LoopbackServer server;
    flow_test::ScopedEnv base("MOSSBREW_STATS_BASE_URL", server.Base().c_str());
    // Set before StartGame because the report under test is the one sent during start-up.
    HouseAdNetwork::SetFailing(true);
    StartGame();
    game->Seconds(1);
    EXPECT_TRUE(server.Targets().empty());
}

TEST_F(StatisticsTest, AFailingNetworkChangesNothing) {
    // A port that was just free and is closed again: the connection is refused.
    int port;
    {
        LoopbackServer closed;
        port = std::stoi(closed.Base().substr(closed.Base().rfind(':') + 1));
    }
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    flow_test::ScopedEnv env("MOSSBREW_STATS_BASE_URL", base.c_str());
    StartGame();
    auto request = Statistics::SendReport(game->engine, "Potion_6");
    ASSERT_NE(request, nullptr);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // With no server to count requests, the wait watches the request itself.
    while (!request->IsDone() && std::chrono::steady_clock::now() < until) {
        game->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(request->IsDone());
    // IsDone alone does not mean success; a refused connection is done without having responded.
    EXPECT_FALSE(request->Responded());
    EXPECT_TRUE(game->Await("Menu", 6)) << "start-up goes on as with a network";
}

TEST_F(StatisticsTest, PotionReportsNameTheirPotion) {
    LoopbackServer server;
    flow_test::ScopedEnv base("MOSSBREW_STATS_BASE_URL", server.Base().c_str());
    StartGame();
    Statistics::SendReport(game->engine, "Potion_3");
    AwaitRequests(server, 2);
    std::vector<std::string> types;
    for (auto& t : server.Targets())
        types.push_back(Query(t).back().second);
    // The two requests may arrive in either order, so the types are sorted before comparing.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"Application_Startup", "Potion_3"}));
}

TEST(StatisticsFormat, DeviceTextsAreEscapedAsJson) {
    std::string weird = "back\\slash \"quoted\" tab\t nl\n bell\x07 \xc4\x8c";
    auto json = nlohmann::json::parse(Statistics::DeviceJson(weird, "Phone", "ARM", "Czech"));
    EXPECT_EQ(json["DeviceName"], weird);
    EXPECT_EQ(Statistics::DeviceJson("a", "b", "c", "d"),
              R"({"DeviceName":"a","DeviceType":"b","ProcessorType":"c","Language":"d"})");
}

TEST(StatisticsFormat, EveryQueryValueIsPercentEncoded) {
    // A space becomes %20, not a plus sign, and the body's own & and = become %26 and %3D, so they
    // cannot be taken for separators of the query.
    EXPECT_EQ(Statistics::ReportUrl("https://stats.example", "a b", "{\"x\":\"&=?#\"}", "Potion_1"),
              "https://stats.example/api/player_log?token=a%20b&body=%7B%22x%22%3A%22%26%3D%3F%23%22%7D"
              "&game=Mossbrew&type=Potion_1");
    EXPECT_EQ(mb::HttpClient::EncodeQueryComponent("AZaz09-_.~+/\xc4\x8c"), "AZaz09-_.~%2B%2F%C4%8C");
}

TEST(HttpClientUrls, PlainHttpOnlyForLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {{"https://stats.example.com", true},
                 {"https://stats.example.com:8443/x", true},
                 {"http://127.0.0.1:8080", true},
                 {"http://localhost/x", true},
                 {"http://LOCALHOST:1", true},
                 {"http://[::1]:9", true},
                 {"http://stats.example.com", false},
                 {"http://127.0.0.1.evil.example", false},
                 {"http://localhost@evil.example", false},
                 {"ftp://127.0.0.1", false},
                 {"https://", false},
                 {"stats.example.com", false},
                 {"", false}};
    for (auto& c : cases)
        EXPECT_EQ(mb::HttpClient::AllowedUrl(c.url), c.allowed) << c.url;
}

TEST(HttpClientUrls, ARefusedAddressCompletesAsFailedWithoutANetwork) {
    flow_test::ResetGameState();
    testing_support::Harness game;
    auto request = mb::HttpClient::Of(game.engine).Get("http://stats.example.com/api/player_log?token=x");
    EXPECT_FALSE(request->IsDone()) << "completion comes through the main-thread queue";
    // One frame is enough, as the refusal waits on no network traffic.
    game.Frames(1);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Responded());
}

} // namespace
