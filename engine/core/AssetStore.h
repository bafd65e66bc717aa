#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace mb {

// The largest data file the game reads whole (a scene, template, language file, subtitles, the
// build list): the largest scene is about half a megabyte, and a file of gigabytes is a damaged
// or hostile one, refused with a message naming it before any of it takes memory. Pictures have
// their own limit where they are decoded.
constexpr size_t kMaxAssetFileBytes = 16u << 20;

// The game's data folder (assets/): scenes, templates, text resources, pictures, sounds, videos.
// The folder is share/mossbrew beside the executable's bin/ when the game is installed, else
// MOSSBREW_ASSETS from the environment when set, else the source tree the build was made from.
class AssetStore {
public:
    // An empty root means the default folder.
    explicit AssetStore(std::string root = {});

    const std::string& Root() const { return root_; }
    static std::string DefaultRoot();
    std::string PathOf(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    std::optional<std::string> ReadFile(std::string_view relative) const;

    // Text resources are named without extension ("Languages/Menu_en" is Languages/Menu_en.txt).
    std::optional<std::string> ReadTextResource(std::string_view resourcePath) const;

    // Parsed template files, cached; nullptr with a message in `error` when missing or invalid.
    std::shared_ptr<const nlohmann::json> Template(const std::string& name, std::string* error = nullptr);
    bool TemplateExists(const std::string& name) const;

private:
    std::string root_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> templates_;
};

} // namespace mb
