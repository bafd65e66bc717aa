#pragma once
// A headless game with a fresh save record and data directory, for the level tests. Achievements
// go to a recording stand-in that is signed in, so reports can be counted.
#include "support/Harness.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Player.h"
#include "game/services/AchievementIds.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/services/LocalGameServices.h"
#include "game/state/FromRoom.h"
#include "game/state/SaveLoad.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SaveLoad::save = std::make_unique<GameSave>();
        SaveLoad::SetDataDirectory(h.dataDir);
        SaveLoad::AddToList(std::make_unique<Save>());
        Save::current = &SaveLoad::GetSave();
        Ads::Reset();
        GooglePlay::Reset();
        services = std::make_shared<LocalGameServices>();
        GooglePlay::SetClient(services);
        GooglePlay::authenticate = true;
        FromRoom::fromRoom = 1;
    }
    void TearDown() override {
        Save::current = nullptr;
        GooglePlay::Reset();
        Ads::Reset();
    }

    Save& save() { return *Save::current; }
    bool Open(const std::string& scene) { return h.engine.LoadSceneNow(scene); }
    // The shared level template on a long stretch of flat ground (top at 0.95), under a scene name
    // of the test's choosing, with extra objects after it.
    bool OpenTemplate(const std::string& scene, nlohmann::json extra = nlohmann::json::array()) {
        nlohmann::json ground = {
            {"name", "Ground"},
            {"transform", {{"position", {40, 0.45, 0}}}},
            {"components", {{{"type", "BoxCollider"}, {"size", {120, 1, 4}}, {"layer", "Ground"}}}}};
        nlohmann::json doc = {{"objects", nlohmann::json::array({{{"template", "Level"}}, ground})}};
        for (auto& o : extra)
            doc["objects"].push_back(o);
        std::vector<mb::SceneError> errors;
        bool ok = h.engine.ActivateSceneFromJson(scene, doc, &errors);
        for (auto& e : errors)
            ADD_FAILURE() << e.ToString();
        return ok && errors.empty();
    }
    Player& player() { return *h.engine.FindObjectOfType<Player>(); }
    mb::Rigidbody& body() { return *player().rb; }
    mb::Object& Obj(const std::string& path) {
        mb::Object* o = h.engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // One frame of exactly one physics step, so tests can count steps and seconds.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            h.engine.Frame(h.engine.time.fixedDeltaTime);
    }
    void Seconds(double s) { Steps(static_cast<int>(s / h.engine.time.fixedDeltaTime + 0.5)); }
    int Reports(const char* id) {
        return static_cast<int>(
            std::count_if(services->Reports().begin(), services->Reports().end(),
                          [&](const LocalGameServices::Report& r) { return r.id == id; }));
    }

    testing_support::Harness h;
    std::shared_ptr<LocalGameServices> services;
};
