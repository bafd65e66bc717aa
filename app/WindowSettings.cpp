/*
 * Reads and writes the window's size, place and fullscreen flag, and the picture's quality steps
 * for each frame rate, as one small JSON file in the data folder. Loading takes quality first and
 * the window second, into a separate copy, so a bad value in one part leaves the other usable.
 * Trouble while reading becomes a warning beside settings that fall back to defaults, while a
 * failed save returns false with an error. Both directions spell out the same key names, which
 * have to change together.
 */
#include "app/WindowSettings.h"

#include "engine/core/FileRead.h"
#include "engine/render/RenderScale.h"
#include "game/state/SaveLoad.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* kFileName = "settings.json";
constexpr size_t kMaxSettingsBytes = 64u << 10;

bool ReadSide(const nlohmann::json& w, const char* key, int& out, std::string& warning) {
    // A missing key is fine and leaves out as it was. The type is tested before the value is
    // fetched, since get throws on a string, and the range is compared as long long, so a number
    // too big for int is not cut down first.
    if (!w.contains(key)) return true;
    const auto& v = w[key];
    if (!v.is_number_integer() || v.get<long long>() < kMinWindowSide ||
        v.get<long long>() > kMaxWindowSide) {
        warning = std::string("window.") + key + " is not a whole number from " +
                  std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide);
        return false;
    }
    out = v.get<int>();
    return true;
}

// "quality": {"30": {"renderScale": 1, "shadows": 3}, ...}: one entry a frame rate.
bool ReadQuality(const nlohmann::json& q, std::map<int, mb::QualitySteps>& out, std::string& warning) {
    if (!q.is_object()) {
        warning = "quality is not an object";
        return false;
    }
    // Unlike a window side, a step has to be present: a missing key fails the entry.
    auto step = [](const nlohmann::json& s, const char* key, int coarsest, int& v) {
        if (!s.contains(key) || !s[key].is_number_integer()) return false;
        const long long n = s[key].get<long long>();
        if (n < 0 || n > coarsest) return false;
        v = static_cast<int>(n);
        return true;
    };
    for (const auto& [rate, s] : q.items()) {
        char* end = nullptr;
        const long rateNumber = std::strtol(rate.c_str(), &end, 10);
        mb::QualitySteps steps;
        // The test of *end refuses names such as "30x". A bad entry is skipped and the rest are
        // kept, so out can hold good entries although the result is false.
        if (rate.empty() || *end || rateNumber < 1 || rateNumber > 1000 || !s.is_object() ||
            !step(s, "renderScale", mb::RenderScale::kCoarsest, steps.renderScale) ||
            !step(s, "shadows", mb::ShadowQuality::kCoarsest, steps.shadows)) {
            warning = "quality." + rate + " is not {\"renderScale\": 0 to " +
                      std::to_string(mb::RenderScale::kCoarsest) + ", \"shadows\": 0 to " +
                      std::to_string(mb::ShadowQuality::kCoarsest) + "} for a frame rate";
            continue;
        }
        out[static_cast<int>(rateNumber)] = steps;
    }
    return warning.empty();
}

} // namespace

WindowSettings LoadWindowSettings(const std::string& dataDir, std::string& warning) {
    WindowSettings s;
    warning.clear();
    const std::string path = dataDir + "/" + kFileName;
    // A few lines are all the game writes: a file of gigabytes is not read into memory to learn
    // that, nor is a FIFO waited on.
    std::string text, why;
    // A failed read that gives no reason yields the defaults without a warning.
    if (!mb::ReadRegularFile(path, text, why, kMaxSettingsBytes)) {
        if (!why.empty()) warning = why + "; the window opens at its default size";
        return s;
    }
    // With false as the third argument a syntax error gives a discarded value instead of an
    // exception.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || (doc.contains("window") && !doc["window"].is_object())) {
        warning =
            path + " is damaged (not the JSON object it should be); the window opens at its default size";
        return s;
    }
    // The picture's quality is read on its own: a bad entry costs only itself.
    std::string qualityWarning;
    if (doc.contains("quality") && !ReadQuality(doc["quality"], s.quality, qualityWarning))
        warning = path + ": " + qualityWarning + "; the picture's quality starts afresh there";
    if (!doc.contains("window")) return s;
    const auto& w = doc["window"];
    std::string bad;
    // Window values gather in a copy, so a bad one returns s untouched: a good width of 800 with a
    // height of "tall" leaves both at their defaults.
    WindowSettings read = s;
    bool ok = ReadSide(w, "width", read.width, bad) && ReadSide(w, "height", read.height, bad);
    // A position counts when both coordinates are there; x alone is ignored. Negative ones such as
    // -1920 pass, and the bound keeps the values within int.
    if (ok && w.contains("x") && w.contains("y")) {
        if (w["x"].is_number_integer() && w["y"].is_number_integer() &&
            std::abs(w["x"].get<long long>()) < 1000000 && std::abs(w["y"].get<long long>()) < 1000000) {
            read.positioned = true;
            read.x = w["x"].get<int>();
            read.y = w["y"].get<int>();
        } else {
            ok = false;
            bad = "window.x and window.y are not whole numbers of pixels";
        }
    }
    if (ok && w.contains("fullscreen")) {
        if (w["fullscreen"].is_boolean())
            read.fullscreen = w["fullscreen"].get<bool>();
        else {
            ok = false;
            bad = "window.fullscreen is not true or false";
        }
    }
    if (!ok) {
        warning = path + ": " + bad + "; the window opens at its default size";
        return s;
    }
    read.quality = s.quality;
    return read;
}

bool SaveWindowSettings(const std::string& dataDir, const WindowSettings& s, std::string& error) {
    nlohmann::ordered_json w = {{"width", s.width}, {"height", s.height}};
    // Without a position the keys are left out, so the next load does not set positioned.
    if (s.positioned) {
        w["x"] = s.x;
        w["y"] = s.y;
    }
    w["fullscreen"] = s.fullscreen;
    nlohmann::ordered_json doc{{"window", w}};
    if (!s.quality.empty()) {
        nlohmann::ordered_json q = nlohmann::ordered_json::object();
        // JSON object keys are strings: rate 30 is stored as "30", which ReadQuality turns back
        // into a number.
        for (const auto& [rate, steps] : s.quality)
            q[std::to_string(rate)] = {{"renderScale", steps.renderScale}, {"shadows", steps.shadows}};
        doc["quality"] = q;
    }
    const std::string text = doc.dump(2) + "\n";
    const std::string path = dataDir + "/" + kFileName;
    // Written as the save file is: a temporary name of the game's own, which the next start
    // clears away if this write is cut short, renamed into place inside the data folder.
    try {
        // WriteFile reports failure by throwing; the handler turns that into a false return with
        // the message.
        SaveLoad::WriteFile(path, text);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}
