/*
 * Records enable, disable, create, destroy and handler calls as lines of text that tests compare
 * with an expected order. Scene files can name the type once RegisterProbe has run on the engine,
 * and they set only the described fields; tests set the frame switch directly. The log belongs to
 * the whole program, so a test clears it before the part it checks.
 */
#pragma once
// A behaviour for engine tests that writes every moment it sees into a shared log.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"

#include <string>
#include <vector>

namespace enginetest {

inline std::vector<std::string>& Log() {
    // Created on first use and shared by all files that include this header, since the function is
    // inline.
    static std::vector<std::string> log;
    return log;
}

class Probe : public mb::Behaviour {
public:
    std::string tag = "?";
    mb::Ref<mb::Object> other;
    int number = 0;
    float speed = 1;
    std::vector<mb::Ref<mb::Object>> list;

    void OnEnable() override { Log().push_back("enable " + tag); }
    void OnDisable() override { Log().push_back("disable " + tag); }
    void OnCreate() override { Log().push_back("create " + tag); }
    void Update() override {
        if (logFrames) Log().push_back("update " + tag);
    }
    void FixedUpdate() override {
        // Counted even when logFrames is off, so a test can measure steps without filling the log.
        ++fixedSteps;
        if (logFrames) Log().push_back("fixed " + tag);
    }
    void OnDestroy() override { Log().push_back("destroy " + tag); }

    void Poke() { Log().push_back("poke " + tag); }
    void Say(std::string what) { Log().push_back(tag + " says " + what); }
    void Count(int n) { number += n; }

    bool logFrames = false;
    int fixedSteps = 0;

    static void Describe(mb::ClassBuilder<Probe>& c) {
        c.Field("tag", &Probe::tag, "name used in the log")
            .Field("other", &Probe::other, "any object")
            .Field("number", &Probe::number, "a number")
            .Field("speed", &Probe::speed, "a float")
            .Field("list", &Probe::list, "objects")
            .Handler("Poke", &Probe::Poke)
            .Handler("Say", &Probe::Say)
            .Handler("Count", &Probe::Count);
    }
};

inline void RegisterProbe(mb::Engine& engine) {
    engine.registry.Register<Probe>("Probe");
}

} // namespace enginetest
