/*
 * Finds the game's data folder and reads files from it by relative path. The root is settled once,
 * in the constructor, and PathOf puts it in front of each path. Text resources and templates turn
 * a name into a file name and go through ReadFile, where the size limit applies. Parsed templates
 * stay in a map behind a mutex, the one part that changes after construction.
 */
#include "engine/core/AssetStore.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef MOSSBREW_ASSET_DIR
#define MOSSBREW_ASSET_DIR "assets"
#endif

namespace mb {

namespace {
// An installed game keeps its data in share/mossbrew beside its bin/ folder, wherever the whole
// tree was installed, moved or unpacked to.
std::string InstalledAssetDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    // Two steps up from the executable: /opt/game/bin/play gives /opt/game/share/mossbrew.
    std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "mossbrew";
    // The folder counts only if it holds the build list; otherwise the empty result sends
    // DefaultRoot on to its next choice.
    return std::filesystem::is_regular_file(dir / "scenes" / "build.json", ec) ? dir.string() : std::string();
}
} // namespace

std::string AssetStore::DefaultRoot() {
    if (std::string installed = InstalledAssetDir(); !installed.empty()) return installed;
    const char* env = std::getenv("MOSSBREW_ASSETS");
    // A variable that is set but empty counts as unset.
    return env && *env ? env : MOSSBREW_ASSET_DIR;
}

AssetStore::AssetStore(std::string root) : root_(std::move(root)) {
    if (root_.empty()) root_ = DefaultRoot();
}

std::string AssetStore::PathOf(std::string_view relative) const {
    return root_ + "/" + std::string(relative);
}

bool AssetStore::Exists(std::string_view relative) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(relative), ec);
}

std::optional<std::string> AssetStore::ReadFile(std::string_view relative) const {
    std::string text, error;
    if (!ReadRegularFile(PathOf(relative), text, error, kMaxAssetFileBytes)) {
        // An empty error still means failure, just one that is not logged.
        if (!error.empty()) LogError(error);
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> AssetStore::ReadTextResource(std::string_view resourcePath) const {
    // Resource paths are the game's own names; refuse anything that would climb out of assets/.
    if (resourcePath.find("..") != std::string_view::npos) return std::nullopt;
    return ReadFile(std::string(resourcePath) + ".txt");
}

bool AssetStore::TemplateExists(const std::string& name) const {
    return name.find("..") == std::string::npos && Exists("templates/" + name + ".json");
}

std::shared_ptr<const nlohmann::json> AssetStore::Template(const std::string& name, std::string* error) {
    // Held through reading and parsing, so threads asking for the same template at once parse it
    // only once.
    std::lock_guard lock(mutex_);
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (name.find("..") != std::string::npos) {
        if (error) *error = "template name '" + name + "' is not a plain name";
        return nullptr;
    }
    auto text = ReadFile("templates/" + name + ".json");
    if (!text) {
        if (error) *error = "no template '" + name + "' (templates/" + name + ".json)";
        return nullptr;
    }
    std::string why;
    std::shared_ptr<const nlohmann::json> doc = ParseSceneText(*text, why);
    if (!doc) {
        if (error) *error = "templates/" + name + ".json: " + why;
        return nullptr;
    }
    // Only successes are stored, so a template that failed is read again on the next call.
    templates_[name] = doc;
    return doc;
}

} // namespace mb
