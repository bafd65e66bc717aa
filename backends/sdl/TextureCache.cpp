#include "backends/sdl/TextureCache.h"

#include "engine/core/AssetStore.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/render/PictureSize.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace mb {

namespace {
// Far above any picture the game ships (a few hundred kilobytes).
constexpr size_t kMaxPictureFileBytes = 64u << 20;
} // namespace

TextureCache::~TextureCache() {
    for (auto& [name, t] : pictures_)
        if (t.id != placeholder_.id) glDeleteTextures(1, &t.id);
    if (white_.id) glDeleteTextures(1, &white_.id);
    if (placeholder_.id) glDeleteTextures(1, &placeholder_.id);
}

GlTexture TextureCache::Upload(const void* rgba, int width, int height, bool repeat) {
    GlTexture t{0, width, height};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

const GlTexture& TextureCache::White() {
    if (!white_.id) {
        const uint8_t px[4] = {255, 255, 255, 255};
        white_ = Upload(px, 1, 1);
    }
    return white_;
}

const GlTexture& TextureCache::Placeholder() {
    if (!placeholder_.id) {
        std::vector<uint8_t> px(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t v = ((x / 4 + y / 4) % 2) ? 150 : 110;
                uint8_t* p = &px[static_cast<size_t>(y * 16 + x) * 4];
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        placeholder_ = Upload(px.data(), 16, 16);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return placeholder_;
}

const GlTexture& TextureCache::Picture(const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    SDL_Surface* loaded = nullptr;
    std::string why = "no picture named";
    if (!name.empty() && name.find("..") == std::string::npos) {
        // Read whole and checked before decoding: a FIFO is refused without waiting, and a huge
        // picture by its header, before it takes gigabytes.
        std::string bytes, error;
        if (!ReadRegularFile(assets_.PathOf("textures/" + name + ".png"), bytes, error, kMaxPictureFileBytes))
            why = error.empty() ? "no such file" : error;
        else if (why = PictureSize::CheckPng(bytes); why.empty()) {
            loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
            if (!loaded) why = IMG_GetError();
        }
    }
    // PNGs with alpha decode straight into the byte order GL takes (ABGR8888 is R, G, B, A in
    // memory); only other layouts are converted, and rows go up as they lie, padding and all,
    // so no picture is copied on its way to the driver.
    const bool decoded = loaded != nullptr;
    SDL_Surface* rgba = loaded;
    if (loaded && loaded->format->format != SDL_PIXELFORMAT_ABGR8888) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
    }
    GlTexture t;
    if (rgba && rgba->pitch % 4 == 0) {
        if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        t = Upload(rgba->pixels, rgba->w, rgba->h);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    } else {
        if (decoded && why.empty()) why = SDL_GetError();
        LogError("textures/" + name + ".png: " + why + "; showing a placeholder");
        t = Placeholder();
    }
    if (rgba) SDL_FreeSurface(rgba);
    return pictures_.emplace(name, t).first->second;
}

} // namespace mb
