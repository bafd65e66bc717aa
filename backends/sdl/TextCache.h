#pragma once
#include "backends/sdl/TextureCache.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace mb {

class AssetStore;

enum class TextHAlign { Left, Center, Right };

// A label's texture and a number no other label's texture gets while the game runs: the
// driver gives a freed texture's name to the next one made, so the name alone does not say
// which label it holds.
struct TextTexture {
    GlTexture texture;
    uint64_t serial = 0;
};

// Labels rendered by SDL_ttf into textures, white on transparent so one texture serves every
// colour, with a black outline baked in when asked. A string is rendered once and kept while
// it is drawn; textures unused for a few seconds are freed (counters change every frame).
class TextCache {
public:
    explicit TextCache(const AssetStore& assets) : assets_(assets) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Texture of `text` at `pixelSize`, wrapped at `wrapWidth` pixels (0: one line). Empty
    // texture (id 0) for empty text or when no font could be opened.
    const TextTexture& Get(const std::string& text, int pixelSize, bool bold, bool outline, int wrapWidth,
                           TextHAlign align);
    // Width in pixels of the widest word of `text` (words split at spaces and line breaks):
    // wrapping never breaks inside a word well, so a label whose widest word does not fit its
    // box must be drawn smaller.
    int WidestWord(const std::string& text, int pixelSize, bool bold);
    // Width in pixels of `text` set on one line.
    int LineWidth(const std::string& text, int pixelSize, bool bold);
    // Frees what was not drawn for a while; call once per frame.
    void EndFrame();

private:
    TTF_Font* Font(int pixelSize, bool bold);
    using Key = std::tuple<std::string, int, bool, bool, int, int>;
    struct Entry {
        TextTexture label;
        long long lastUsed = 0;
    };
    const AssetStore& assets_;
    std::map<Key, Entry> entries_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, bool>, int> words_;
    std::map<std::tuple<std::string, int, bool>, int> lines_;
    long long frame_ = 0;
    bool warned_ = false;
    uint64_t serial_ = 0;
    TextTexture none_;
};

} // namespace mb
