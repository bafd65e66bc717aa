/*
 * Renders strings into GL textures with SDL_ttf and measures text for layout. Get finds a label by
 * everything that shapes its look and, on a miss, renders it with a font from Font. EndFrame
 * advances the frame counter that Get stamps on its entries and frees the stale ones. WidestWord
 * and LineWidth use the same fonts but keep their results in maps of their own and make no GL
 * calls. Get, EndFrame and the destructor do, so they need the GL context current.
 */
#include "backends/sdl/TextCache.h"

#include "engine/core/AssetStore.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace mb {

namespace {
// Frames a string may go undrawn before its texture is freed.
constexpr long long kKeepFrames = 180;
// Where fonts-dejavu-core puts DejaVu Sans.
const std::string kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
} // namespace

TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        glDeleteTextures(1, &e.label.texture.id);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::string file = bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf";
    auto open = [&](const std::string& name) -> TTF_Font* {
        // Debian's own copy of the fonts first (the package depends on it and carries none of its
        // own), then the one beside the game's data. Never handed to the font library when a FIFO
        // or directory stands there.
        for (const std::string& path :
             {kSystemFontDir + name.substr(name.find('/') + 1), assets_.PathOf(name)})
            if (std::error_code ec; std::filesystem::is_regular_file(path, ec))
                if (TTF_Font* font = TTF_OpenFont(path.c_str(), px)) return font;
        return nullptr;
    };
    TTF_Font* f = open(file);
    // Bold text falls back to the regular face, which is then kept under the bold key.
    if (!f && bold) f = open("fonts/DejaVuSans.ttf");
    if (!f && !warned_) {
        warned_ = true;
        // A path that is no regular file never reached TTF_OpenFont, so TTF_GetError would say
        // nothing about it; that reason goes first.
        std::string why = NotARegularFile(assets_.PathOf(file));
        LogError(file + ": " + (why.empty() ? std::string(TTF_GetError()) : why) + "; labels are not drawn");
    }
    // A failure is stored as null too, so a missing font is not looked for on disk again at each
    // label.
    fonts_[key] = f;
    return f;
}

const TextTexture& TextCache::Get(const std::string& text, int px, bool bold, bool outline, int wrapWidth,
                                  TextHAlign align) {
    if (text.empty() || px <= 0) return none_;
    // Clamped before the key is made: sizes 600 and 700 share the one entry for 512.
    px = std::min(px, 512);
    Key key{text, px, bold, outline, wrapWidth, static_cast<int>(align)};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.label;
    }
    TTF_Font* font = Font(px, bold);
    if (!font) return none_;
    // Alignment is state of the font, which labels of the same size and weight share, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(font, align == TextHAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextHAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                : TTF_WRAPPED_ALIGN_RIGHT);
    auto render = [&](SDL_Color c) {
        return wrapWidth > 0
                   ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), c, static_cast<Uint32>(wrapWidth))
                   : TTF_RenderUTF8_Blended(font, text.c_str(), c);
    };
    SDL_Surface* glyphs = render({255, 255, 255, 255});
    if (!glyphs) return none_;
    SDL_Surface* out = glyphs;
    if (outline) {
        // About a fourteenth of the size: 28 px gives 2, while 10 px would give 0 and is raised to
        // 1.
        int o = std::max(1, px / 14);
        TTF_SetFontOutline(font, o);
        SDL_Surface* ring = render({0, 0, 0, 255});
        // Put back at once, or the next plain label or measurement with this shared font would
        // come out wider.
        TTF_SetFontOutline(font, 0);
        if (ring) {
            // The ring is larger by `o` on every side, so the white glyphs go in shifted by `o`
            // both ways.
            SDL_Rect at{o, o, glyphs->w, glyphs->h};
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(glyphs, nullptr, ring, &at);
            out = ring;
        }
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(out, SDL_PIXELFORMAT_ABGR8888, 0);
    GlTexture t;
    if (rgba) {
        // The rows go up as they lie, padding and all: no copy on the way to the driver.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        t = TextureCache::Upload(rgba->pixels, rgba->w, rgba->h);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        SDL_FreeSurface(rgba);
    }
    // Without an outline `out` is `glyphs` itself, and must not be freed twice.
    if (out != glyphs) SDL_FreeSurface(out);
    SDL_FreeSurface(glyphs);
    auto& e = entries_[key];
    e.label = {t, ++serial_};
    e.lastUsed = frame_;
    return e.label;
}

int TextCache::WidestWord(const std::string& text, int px, bool bold) {
    auto key = std::make_tuple(text, px, bold);
    if (auto it = words_.find(key); it != words_.end()) return it->second;
    // Emptied whole when it passes 4096 entries, so strings that keep changing cannot grow it
    // without end.
    if (words_.size() > 4096) words_.clear();
    int widest = 0;
    if (TTF_Font* font = Font(std::min(px, 512), bold)) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of(" \n", start);
            if (end == std::string::npos) end = text.size();
            if (end > start) {
                int w = 0, h = 0;
                std::string word = text.substr(start, end - start);
                if (TTF_SizeUTF8(font, word.c_str(), &w, &h) == 0) widest = std::max(widest, w);
            }
            // For "ab cd" the words are 0 to 2 and 3 to 5; then start is 6, past the size, and the
            // loop ends. Separators in a row give empty words, which are passed over.
            start = end + 1;
        }
    }
    words_[key] = widest;
    return widest;
}

int TextCache::LineWidth(const std::string& text, int px, bool bold) {
    auto key = std::make_tuple(text, px, bold);
    if (auto it = lines_.find(key); it != lines_.end()) return it->second;
    if (lines_.size() > 4096) lines_.clear();
    int w = 0, h = 0;
    if (TTF_Font* font = Font(std::min(px, 512), bold))
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
    lines_[key] = w;
    return w;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A label last asked for in frame 100 is still kept at 280 and goes at 281. Until then the
        // reference Get returned stays good, as map entries do not move.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.label.texture.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace mb
