/*
 * Reads PNG pictures, decodes them ahead on a worker thread and keeps them as GL textures. Picture
 * serves them whole or as a reduced copy, and ForScene in the size the 3D scene asks for, from a
 * map of its own; both get their pixels through TakeDecoded, which takes the worker's result or
 * decodes on the spot. prefetchMutex_ guards the queue, the decoded results and drawnAt_, which
 * the worker shares. GL calls and the texture maps stay with the calling thread. Trim and
 * SetWindowSize let textures go, and the next request makes them again.
 */
#include "backends/sdl/TextureCache.h"

#include "engine/core/AssetStore.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/render/PictureSize.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mb {

namespace {
// Far above any picture the game ships (a few hundred kilobytes).
constexpr size_t kMaxPictureFileBytes = 64u << 20;
} // namespace

TextureCache::~TextureCache() {
    if (prefetcher_.joinable()) {
        {
            // What is left is not needed any more; the worker stops after the picture in hand.
            std::unique_lock lock(prefetchMutex_);
            // Clearing before the list has arrived would be undone when the worker stores it, and
            // the whole list would be decoded before the join.
            prefetchDone_.wait(lock, [&] { return !listing_; });
            prefetching_.clear();
        }
        prefetcher_.join();
    }
    for (auto& [name, d] : prefetched_)
        if (d.rgba) SDL_FreeSurface(d.rgba);
    // Every name that failed to load holds the one placeholder texture, so it is skipped here and
    // deleted once at the end.
    for (auto& [name, t] : pictures_)
        if (t.id != placeholder_.id) glDeleteTextures(1, &t.id);
    for (auto& [name, p] : scenePictures_)
        if (p.texture.id != placeholder_.id) glDeleteTextures(1, &p.texture.id);
    if (white_.id) glDeleteTextures(1, &white_.id);
    if (placeholder_.id) glDeleteTextures(1, &placeholder_.id);
}

void TextureCache::Prefetch(std::function<std::vector<FirstPicture>()> names) {
    if (prefetcher_.joinable() || !names) return; // once, at start
    // Both flags are set before the thread starts: a picture asked for right away then waits in
    // TakeDecoded instead of being decoded a second time.
    listing_ = true;
    working_ = true;
    prefetcher_ = std::thread([this, names = std::move(names)] {
        std::vector<FirstPicture> list = names();
        {
            std::lock_guard lock(prefetchMutex_);
            prefetching_ = std::move(list);
            listing_ = false;
        }
        // Wakes those waiting for the list itself, even when the picture they want turns out not
        // to be on it.
        prefetchDone_.notify_all();
        DrainPrefetch();
    });
}

void TextureCache::PrefetchHidden(const std::vector<std::string>& names) {
    // The smallest first: a level's cards are a few small pictures, a menu's hidden pages each a
    // backdrop of many megabytes.
    std::vector<std::pair<size_t, std::string>> sized;
    for (const std::string& n : names)
        if (!n.empty() && !pictures_.count(n) && !scenePictures_.count(n) &&
            std::none_of(sized.begin(), sized.end(), [&](const auto& s) { return s.second == n; })) {
            auto px = PictureSize::Of(assets_, n);
            // Counts the picture at the size it will be kept in. The size goes in by value, and
            // when ReducedSize refuses, the outputs are left alone and the full size stands.
            // KeptSmaller locks prefetchMutex_, so this comes before the lock below.
            if (px) KeptSmaller(n, px->width, px->height, px->width, px->height);
            sized.emplace_back(px ? static_cast<size_t>(px->width) * static_cast<size_t>(px->height) * 4 : 0,
                               n);
        }
    std::sort(sized.begin(), sized.end());
    std::vector<FirstPicture> add;
    size_t ahead = 0;
    for (auto& [bytes, n] : sized) {
        // Sorted by size, so once one does not fit, none after it does either.
        if (ahead + bytes > kAheadBytes) break;
        ahead += bytes;
        add.push_back({n, false});
    }
    std::lock_guard lock(prefetchMutex_);
    if (listing_) return; // the first scene's own list is still being made
    // Decoded for a scene that has gone and never shown: their memory goes back.
    for (auto it = prefetched_.begin(); it != prefetched_.end();) {
        bool wanted =
            std::any_of(add.begin(), add.end(), [&](const FirstPicture& p) { return p.name == it->first; });
        if (wanted) {
            ++it;
            continue;
        }
        if (it->second.rgba) SDL_FreeSurface(it->second.rgba);
        it = prefetched_.erase(it);
    }
    // A name already decoded or queued is left out, so the worker does not do it twice.
    for (const FirstPicture& p : add)
        if (!prefetched_.count(p.name) &&
            std::none_of(prefetching_.begin(), prefetching_.end(),
                         [&](const FirstPicture& q) { return q.name == p.name; }))
            prefetching_.push_back(p);
    if (working_ || prefetching_.empty()) return; // a running worker takes the new ones too
    // The last worker found its list empty and is gone, or about to be: it holds no lock now.
    if (prefetcher_.joinable()) prefetcher_.join();
    working_ = true;
    prefetcher_ = std::thread([this] { DrainPrefetch(); });
}

void TextureCache::DrainPrefetch() {
    while (true) {
        FirstPicture next;
        {
            std::lock_guard lock(prefetchMutex_);
            if (prefetching_.empty()) {
                // Cleared under the same lock as the check for an empty queue: PrefetchHidden sees
                // either a worker that will look at the queue again or none, and then starts a new
                // one.
                working_ = false;
                return;
            }
            // Copied, not removed: the name stays at the front while it is decoded, so TakeDecoded
            // knows to wait for it.
            next = prefetching_.front();
        }
        const std::string& name = next.name;
        Decoded d = Decode(assets_, name);
        // The pixel work for a scene picture is done here, off the drawing thread, and the whole
        // surface is kept as well because ForScene may want another size. `measured` also tells
        // UploadAhead to leave it to ForScene.
        if (d.rgba && next.inScene) {
            if (SDL_MUSTLOCK(d.rgba)) SDL_LockSurface(d.rgba);
            d.rows = MeasureRows(d.rgba);
            d.half = Halve(d.rgba);
            if (SDL_MUSTLOCK(d.rgba)) SDL_UnlockSurface(d.rgba);
            d.measured = true;
        } else if (d.rgba && KeptSmaller(name, d.rgba->w, d.rgba->h, d.reducedW, d.reducedH)) {
            if (SDL_MUSTLOCK(d.rgba)) SDL_LockSurface(d.rgba);
            d.reduced = Reduce(d.rgba, d.reducedW, d.reducedH);
            if (SDL_MUSTLOCK(d.rgba)) SDL_UnlockSurface(d.rgba);
            // Only the copy is kept for the frame that shows it.
            SDL_FreeSurface(d.rgba);
            // No surface but a filled `reduced` is a good result; only when both are missing has
            // decoding failed.
            d.rgba = nullptr;
        }
        std::lock_guard lock(prefetchMutex_);
        // The destructor may have emptied the queue during the decode, so there may be no front to
        // remove.
        if (!prefetching_.empty()) prefetching_.erase(prefetching_.begin());
        // If the name already has a result, that one stays and the new surface is freed here, as
        // nobody else would hold it.
        if (!prefetched_.emplace(name, d).second && d.rgba) SDL_FreeSurface(d.rgba);
        prefetchDone_.notify_all();
    }
}

// Takes tightly packed rows unless the caller has set GL_UNPACK_ROW_LENGTH, which the caller also
// puts back to 0. The new texture is left bound, and Placeholder relies on that.
GlTexture TextureCache::Upload(const void* rgba, int width, int height, bool repeat) {
    GlTexture t{0, width, height};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's default filter for shrinking expects mipmaps; with only level 0 loaded the texture
    // would be incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

void TextureCache::SetWindowSize(int width, int height) {
    // Only growth matters: a copy made for a larger window still covers a smaller one. Growing in
    // one direction is enough.
    const bool grew = width > windowW_.load() || height > windowH_.load();
    // The worker reads these through KeptSmaller without holding a lock for them, hence the atomic
    // stores.
    windowW_.store(width);
    windowH_.store(height);
    if (!grew) return;
    for (const std::string& name : reduced_)
        if (auto it = pictures_.find(name); it != pictures_.end()) {
            glDeleteTextures(1, &it->second.id);
            pictures_.erase(it);
            mipmapped_.erase(name);
        }
    reduced_.clear();
    // Those made ahead for the smaller window are made again when they are drawn.
    std::lock_guard lock(prefetchMutex_);
    // These gave up their surfaces in DrainPrefetch when the copy was made, so there is nothing to
    // free but the entry.
    std::erase_if(prefetched_, [](const auto& p) { return !p.second.reduced.empty(); });
}

// Gives the size of a copy that just covers the window, or false, with the outputs untouched, when
// the picture is to stay whole. A picture no larger than the window in either direction stays
// whole, as does any while the window size is unknown.
bool TextureCache::ReducedSize(int w, int h, int windowW, int windowH, int& outW, int& outH) {
    if (windowW <= 0 || windowH <= 0 || w <= windowW || h <= windowH) return false;
    // The copy covers the window at one texel a pixel wherever the picture is stretched over it.
    const double f = std::max(static_cast<double>(windowW) / w, static_cast<double>(windowH) / h);
    // f * f is the share of the pixels the copy would have; above two thirds no copy is made. For
    // a 1920x1080 window, 3840x2160 gives 0.25 and is reduced, while 2304x1296 gives about 0.69
    // and stays whole.
    if (f * f > 2.0 / 3) return false;
    outW = std::max(1, static_cast<int>(std::ceil(w * f)));
    outH = std::max(1, static_cast<int>(std::ceil(h * f)));
    return true;
}

PixelSize TextureCache::KeptFor(PixelSize picture, DrawnSize drawn) const {
    // Of a picture drawn larger than the window (a backdrop covering it at any shape) the
    // window shows no more than its own pixels.
    const int ww = windowW_.load(), wh = windowH_.load();
    if (ww > 0 && wh > 0) drawn.width = std::min(drawn.width, ww), drawn.height = std::min(drawn.height, wh);
    return PictureSize::KeptFor(picture, drawn);
}

// The size recorded by the last Trim decides if there is one for this name; otherwise the window
// size does. Runs on both threads and takes prefetchMutex_, so it must not be called with that
// lock held.
bool TextureCache::KeptSmaller(const std::string& name, int w, int h, int& outW, int& outH) {
    {
        std::lock_guard lock(prefetchMutex_);
        if (auto it = drawnAt_.find(name); it != drawnAt_.end()) {
            const PixelSize kept = KeptFor({w, h}, it->second);
            outW = kept.width;
            outH = kept.height;
            return kept.width != w || kept.height != h;
        }
    }
    return ReducedSize(w, h, windowW_.load(), windowH_.load(), outW, outH);
}

// Shrinks by averaging areas: each output pixel is the mean of the source pixels under it, those
// cut by its edge counting in part. The surface must be in four-byte RGBA and locked if it needs
// locking; the result has no row padding.
std::vector<uint8_t> TextureCache::Reduce(const SDL_Surface* rgba, int outW, int outH) {
    // For each output column (row), the source columns it covers and the share of each.
    struct Span {
        int first = 0;
        std::vector<float> share;
    };
    auto spans = [](int in, int out) {
        std::vector<Span> s(static_cast<size_t>(out));
        const double step = static_cast<double>(in) / out;
        for (int o = 0; o < out; ++o) {
            const double a = o * step, b = std::min<double>(in, (o + 1) * step);
            Span& span = s[static_cast<size_t>(o)];
            span.first = static_cast<int>(a);
            // From 4 columns to 3 the step is 1.333: output 0 takes 0.75 of source 0 and 0.25 of
            // source 1, output 1 takes half each of sources 1 and 2. The shares of one output add
            // up to 1.
            for (int i = span.first; i < in && i < b; ++i)
                span.share.push_back(
                    static_cast<float>((std::min<double>(i + 1, b) - std::max<double>(i, a)) / (b - a)));
        }
        return s;
    };
    const std::vector<Span> cols = spans(rgba->w, outW), rows = spans(rgba->h, outH);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t pitch = static_cast<size_t>(rgba->pitch);
    std::vector<uint8_t> out(static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4);
    std::vector<float> acc(static_cast<size_t>(outW) * 4);
    for (int oy = 0; oy < outH; ++oy) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const Span& ry = rows[static_cast<size_t>(oy)];
        for (size_t j = 0; j < ry.share.size(); ++j) {
            const uint8_t* row = src + static_cast<size_t>(ry.first + static_cast<int>(j)) * pitch;
            for (int ox = 0; ox < outW; ++ox) {
                const Span& cx = cols[static_cast<size_t>(ox)];
                float* a = &acc[static_cast<size_t>(ox) * 4];
                for (size_t i = 0; i < cx.share.size(); ++i) {
                    const uint8_t* px = row + static_cast<size_t>(cx.first + static_cast<int>(i)) * 4;
                    // Weighted by alpha as well as area, so the hidden colour of clear pixels does
                    // not bleed into the edges. The sum of these weights is the averaged alpha.
                    const float w = ry.share[j] * cx.share[i] * static_cast<float>(px[3]);
                    a[0] += w * px[0], a[1] += w * px[1], a[2] += w * px[2], a[3] += w;
                }
            }
        }
        uint8_t* o = &out[static_cast<size_t>(oy) * static_cast<size_t>(outW) * 4];
        for (int ox = 0; ox < outW; ++ox) {
            const float* a = &acc[static_cast<size_t>(ox) * 4];
            for (int c = 0; c < 3; ++c)
                o[ox * 4 + c] = static_cast<uint8_t>(a[3] > 0 ? std::min(255.0f, a[c] / a[3] + 0.5f) : 0);
            o[ox * 4 + 3] = static_cast<uint8_t>(std::min(255.0f, a[3] + 0.5f));
        }
    }
    return out;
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
                // Squares of four texels in two greys: x 0 to 3 in the top row is 110, x 4 to 7 is
                // 150.
                uint8_t v = ((x / 4 + y / 4) % 2) ? 150 : 110;
                uint8_t* p = &px[static_cast<size_t>(y * 16 + x) * 4];
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        placeholder_ = Upload(px.data(), 16, 16);
        // Acts on the texture Upload has just left bound; the squares stay sharp when enlarged.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return placeholder_;
}

// Touches no member of the cache, so the worker and the drawing thread can both call it without a
// lock. On failure `rgba` is null and `why` holds the reason, for TakeDecoded to log.
TextureCache::Decoded TextureCache::Decode(const AssetStore& assets, const std::string& name) {
    SDL_Surface* loaded = nullptr;
    std::string why = "no picture named";
    if (!name.empty() && name.find("..") == std::string::npos) {
        // Read whole and checked before decoding: a FIFO is refused without waiting, and a huge
        // picture by its header, before it takes gigabytes.
        std::string bytes, error;
        if (!ReadRegularFile(assets.PathOf("textures/" + name + ".png"), bytes, error, kMaxPictureFileBytes))
            why = error.empty() ? "no such file" : error;
        else if (why = PictureSize::CheckPng(bytes); why.empty()) {
            // The stream reads from `bytes` without copying it, so decoding has to finish before
            // that string goes at the end of the block. The last argument has SDL_image close the
            // stream.
            loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
            if (!loaded) why = IMG_GetError();
        }
    }
    // PNGs with alpha decode straight into the byte order GL takes (ABGR8888 is R, G, B, A in
    // memory); only other layouts are converted, and rows go up as they lie, padding and all,
    // so no picture is copied on its way to the driver.
    SDL_Surface* rgba = loaded;
    if (loaded && loaded->format->format != SDL_PIXELFORMAT_ABGR8888) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) why = SDL_GetError();
    }
    // GL_UNPACK_ROW_LENGTH counts whole pixels of four bytes, so such a row length could not be
    // given to GL.
    if (rgba && rgba->pitch % 4 != 0) {
        SDL_FreeSurface(rgba);
        rgba = nullptr;
        why = "rows of an odd length";
    }
    Decoded d;
    d.rgba = rgba;
    if (!rgba) d.why = why;
    return d;
}

// The caller owns the returned surface and frees it. With `wholeWanted` a result that holds only a
// reduced copy will not do, and the file is decoded again here.
TextureCache::Decoded TextureCache::TakeDecoded(const std::string& name, bool wholeWanted) {
    Decoded d;
    bool found = false;
    {
        // One the worker was asked for comes from it, when it is done with it.
        std::unique_lock lock(prefetchMutex_);
        auto queued = [&] {
            return std::any_of(prefetching_.begin(), prefetching_.end(),
                               [&](const FirstPicture& p) { return p.name == name; });
        };
        // The worker goes through its queue in order, so this can also wait for pictures ahead of
        // the wanted one. A name that is not queued waits only for the first list.
        prefetchDone_.wait(lock, [&] { return !listing_ && !queued(); });
        if (auto it = prefetched_.find(name); it != prefetched_.end()) {
            d = it->second;
            prefetched_.erase(it);
            found = true;
        }
    }
    if (!found) d = Decode(assets_, name);
    if (!d.rgba && !d.reduced.empty() && wholeWanted) d = Decode(assets_, name);
    if (!d.rgba && d.reduced.empty())
        LogError("textures/" + name + ".png: " + d.why + "; showing a placeholder");
    return d;
}

// Finds the first and last rows with any cover, and the row from which all rows down to the bottom
// are fully opaque. ForScene turns these into shares of the height.
TextureCache::Rows TextureCache::MeasureRows(const SDL_Surface* rgba) {
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t pitch = static_cast<size_t>(rgba->pitch);
    const int w = rgba->w, h = rgba->h;
    // The starting values mean "none": an entirely clear picture keeps first at h and last at -1.
    Rows r{h, -1, h};
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * pitch;
        bool any = false, all = true;
        for (int x = 0; x < w; ++x) {
            uint8_t a = row[static_cast<size_t>(x) * 4 + 3];
            any = any || a != 0;
            all = all && a == 255;
        }
        if (any) {
            r.first = std::min(r.first, y);
            r.last = y;
        }
        // A row that is not fully opaque ends the run, and a later one may start it afresh. Five
        // rows that are clear, partial, full, full, full give first 1, last 4 and solidFrom 2.
        if (!all)
            r.solidFrom = h;
        else if (r.solidFrom == h)
            r.solidFrom = y;
    }
    return r;
}

// Averages blocks of 2x2 pixels. An odd last column or row is left out: 5x5 becomes 2x2.
std::vector<uint8_t> TextureCache::Halve(const SDL_Surface* rgba) {
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t pitch = static_cast<size_t>(rgba->pitch);
    const int hw = rgba->w / 2, hh = rgba->h / 2;
    std::vector<uint8_t> half(static_cast<size_t>(hw) * static_cast<size_t>(hh) * 4);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x) {
            const uint8_t* q[4] = {
                src + static_cast<size_t>(2 * y) * pitch + static_cast<size_t>(2 * x) * 4,
                src + static_cast<size_t>(2 * y) * pitch + static_cast<size_t>(2 * x + 1) * 4,
                src + static_cast<size_t>(2 * y + 1) * pitch + static_cast<size_t>(2 * x) * 4,
                src + static_cast<size_t>(2 * y + 1) * pitch + static_cast<size_t>(2 * x + 1) * 4};
            // Colours weighted by their cover, so clear pixels (often black) leave no dark
            // fringe along an outline.
            unsigned a = 0, rgb[3] = {0, 0, 0};
            for (const uint8_t* px : q) {
                a += px[3];
                for (int c = 0; c < 3; ++c)
                    rgb[c] += px[c] * px[3];
            }
            uint8_t* out =
                &half[(static_cast<size_t>(y) * static_cast<size_t>(hw) + static_cast<size_t>(x)) * 4];
            // Adding half the divisor rounds to nearest. One opaque pixel of value 200 among three
            // clear ones gives a = 255, colour 200 and alpha 257 / 4 = 64.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(a ? (rgb[c] + a / 2) / a : 0);
            out[3] = static_cast<uint8_t>((a + 2) / 4);
        }
    return half;
}

// Uploads at most one waiting picture and says whether it did, so a caller can spread the uploads
// over several frames.
bool TextureCache::UploadAhead() {
    std::string name;
    size_t bytes = 0;
    {
        std::lock_guard lock(prefetchMutex_);
        if (listing_) return false;
        for (const auto& [n, d] : prefetched_) {
            // A picture of the 3D scene is made by ForScene, in the size the scene asks for.
            if (d.measured || pictures_.count(n) || (!d.rgba && d.reduced.empty())) continue;
            const size_t b = d.reduced.empty()
                                 ? static_cast<size_t>(d.rgba->w) * static_cast<size_t>(d.rgba->h) * 4
                                 : static_cast<size_t>(d.reducedW) * static_cast<size_t>(d.reducedH) * 4;
            // Uploaded, it is a hidden picture Trim may let go of, and then it would be decoded
            // again in the frame that shows it: only while it fits beside those kept.
            if (idleKept_ + b > kIdleBytes) continue;
            name = n;
            bytes = b;
            break;
        }
    }
    if (name.empty()) return false;
    // Counted now so that further calls stay within kIdleBytes; Trim works the sum out anew.
    // Picture locks prefetchMutex_ through TakeDecoded, so it is called only after the block above
    // has released it.
    idleKept_ += bytes;
    Picture(name);
    return true;
}

// The reference stays good until Trim, SetWindowSize or the destructor drops the entry. A failed
// picture is stored as the placeholder, so its file is not tried again at every drawing.
const GlTexture& TextureCache::Picture(const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    GlTexture t;
    Decoded d = TakeDecoded(name, false);
    if (SDL_Surface* rgba = d.rgba) {
        if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
        // Done here only when the worker has not already made the copy, as when the picture was
        // never queued.
        if (d.reduced.empty() && KeptSmaller(name, rgba->w, rgba->h, d.reducedW, d.reducedH))
            d.reduced = Reduce(rgba, d.reducedW, d.reducedH);
        if (d.reduced.empty()) {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
            t = Upload(rgba->pixels, rgba->w, rgba->h);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    if (!d.reduced.empty()) {
        t = Upload(d.reduced.data(), d.reducedW, d.reducedH);
        // Remembered so that SetWindowSize and Trim can find the copies that may have become too
        // small.
        reduced_.insert(name);
    } else if (!t.id) {
        t = Placeholder();
    }
    return pictures_.emplace(name, t).first->second;
}

namespace {
size_t TextureBytes(const GlTexture& t) {
    return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}
} // namespace

// Lets go of textures and decoded pictures the scene does not need, then brings the worker's queue
// into line. It also records the sizes images are drawn at, which KeptSmaller goes by from then
// on.
void TextureCache::Trim(const PicturesInUse& use) {
    const auto &named = use.named, &shown = use.shown;
    auto drop = [&](GlTexture& t) {
        // The placeholder is shared between names, so here only the entry is cleared and the
        // texture lives on.
        if (t.id && t.id != placeholder_.id) glDeleteTextures(1, &t.id);
        t = {};
    };
    // A copy smaller than an image now draws it (one grew, or a new scene shows it larger) is
    // made again from the file when it is next drawn.
    auto drawnLarger = [&](const std::string& name, int w, int h) {
        auto it = use.drawn.find(name);
        const auto px = it == use.drawn.end() ? std::nullopt : PictureSize::Of(assets_, name);
        if (!px) return false;
        const PixelSize kept = KeptFor(*px, it->second);
        return kept.width > w || kept.height > h;
    };
    for (auto it = reduced_.begin(); it != reduced_.end();) {
        auto p = pictures_.find(*it);
        if (p != pictures_.end() && drawnLarger(*it, p->second.width, p->second.height)) {
            drop(p->second);
            pictures_.erase(p);
            it = reduced_.erase(it);
        } else {
            ++it;
        }
    }
    // Pictures named in the scene but not shown now, smallest first, kept while they fit.
    std::vector<std::pair<size_t, std::string>> idle;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        const bool unnamed = !named.count(it->first);
        // A picture the scene does not name goes at once only when the scene has changed;
        // otherwise it competes for the idle space with the hidden ones.
        if (unnamed && use.sceneChanged) {
            drop(it->second);
            mipmapped_.erase(it->first);
            it = pictures_.erase(it);
            continue;
        }
        if (unnamed || !shown.count(it->first)) idle.emplace_back(TextureBytes(it->second), it->first);
        ++it;
    }
    std::sort(idle.begin(), idle.end());
    size_t kept = 0;
    for (auto& [bytes, name] : idle) {
        // With room for 10 and sizes 2, 3 and 8, the first two stay and the third goes: smallest
        // first keeps the greatest number of pictures.
        if (kept + bytes <= kIdleBytes) {
            kept += bytes;
            continue;
        }
        auto it = pictures_.find(name);
        drop(it->second);
        mipmapped_.erase(name);
        pictures_.erase(it);
    }
    idleKept_ = kept;
    // The 3D scene's pictures are all drawn while it is there; only another scene's go.
    for (auto it = scenePictures_.begin(); it != scenePictures_.end();) {
        if (use.inScene.count(it->first)) {
            ++it;
            continue;
        }
        drop(it->second.texture);
        it = scenePictures_.erase(it);
    }
    std::lock_guard lock(prefetchMutex_);
    drawnAt_ = use.drawn;
    if (listing_) return; // the first scene's own list, all of it named
    for (auto it = prefetched_.begin(); it != prefetched_.end();) {
        const Decoded& d = it->second;
        // drawnLarger works through KeptFor, which takes no lock; KeptSmaller would ask for
        // prefetchMutex_ while it is held here.
        const bool tooSmall = !d.reduced.empty() && drawnLarger(it->first, d.reducedW, d.reducedH);
        if (!tooSmall && (named.count(it->first) || use.inScene.count(it->first))) {
            ++it;
            continue;
        }
        if (it->second.rgba) SDL_FreeSurface(it->second.rgba);
        it = prefetched_.erase(it);
    }
    // Still to decode for the scene that went; the one in the worker's hands it finishes.
    const auto from = prefetching_.begin() + (working_ && !prefetching_.empty() ? 1 : 0);
    prefetching_.erase(std::remove_if(from, prefetching_.end(),
                                      [&](const FirstPicture& p) {
                                          return !named.count(p.name) && !use.inScene.count(p.name);
                                      }),
                       prefetching_.end());
}

const ScenePicture& TextureCache::ForScene(const std::string& name, SceneSize size) {
    auto it = scenePictures_.find(name);
    if (it != scenePictures_.end()) {
        // The placeholder serves for any size. A real picture in another size is deleted and
        // decoded again, since its pixels were freed after the upload.
        if (it->second.size == size || it->second.texture.id == placeholder_.id) return it->second;
        glDeleteTextures(1, &it->second.texture.id);
        scenePictures_.erase(it);
    }
    ScenePicture p;
    Decoded d = TakeDecoded(name, true);
    SDL_Surface* rgba = d.rgba;
    if (!rgba) {
        p.texture = Placeholder();
        return scenePictures_.emplace(name, p).first->second;
    }
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    const int w = rgba->w, h = rgba->h;
    // Results decoded by TakeDecoded itself come unmeasured, so the rows are measured here.
    const Rows rows = d.measured ? d.rows : MeasureRows(rgba);
    const int first = rows.first, last = rows.last, solidFrom = rows.solidFrom;
    p.size = w >= 4 && h >= 4 ? size : SceneSize::Full;
    // Every pixel fully covered: drawn without blending.
    const bool opaque = solidFrom == 0;
    const float texelsOfCopy = p.size == SceneSize::Half            ? 2.0f
                               : p.size == SceneSize::ThreeQuarters ? 4.0f / 3
                                                                    : 1;
    // Two texels of the uploaded copy as a share of the height, since linear filtering carries
    // cover past the measured rows. At half size and h = 512 that is 4 / 512, so a first covered
    // row of 100 gives top = 96 / 512.
    const float margin = 2.0f * texelsOfCopy / static_cast<float>(h);
    const float fh = static_cast<float>(h);
    // Nothing in the picture is covered: top and bottom meet and leave an empty band.
    if (last < 0) {
        p.top = p.bottom = p.solid = 0;
    } else if (!opaque) {
        p.top = std::max(0.0f, static_cast<float>(first) / fh - margin);
        p.bottom = std::min(1.0f, static_cast<float>(last + 1) / fh + margin);
        // Moved down by the margin so that filtered texels from above stay out of the solid part,
        // but never past bottom. With no opaque run at the bottom, solid equals bottom and that
        // part is empty.
        p.solid = solidFrom < h ? std::min(p.bottom, static_cast<float>(solidFrom) / fh + margin) : p.bottom;
    } else {
        p.solid = 0;
    }
    if (p.size == SceneSize::Half) {
        // The worker makes the half-size copy together with the row measurements, so `measured`
        // vouches for both.
        std::vector<uint8_t> half = d.measured ? std::move(d.half) : Halve(rgba);
        p.texture = Upload(half.data(), w / 2, h / 2);
    } else if (p.size == SceneSize::ThreeQuarters) {
        const int qw = w * 3 / 4, qh = h * 3 / 4;
        // Reduce packs its rows tightly, so GL_UNPACK_ROW_LENGTH stays at 0 here, unlike for the
        // whole surface below.
        p.texture = Upload(Reduce(rgba, qw, qh).data(), qw, qh);
    } else {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        p.texture = Upload(rgba->pixels, w, h);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (mipmaps_) MakeMipmaps(p.texture);
    return scenePictures_.emplace(name, p).first->second;
}

// Needs level 0 in place, as the smaller levels are made from it, and replaces the plain linear
// filter Upload set.
void TextureCache::MakeMipmaps(const GlTexture& t) {
    glBindTexture(GL_TEXTURE_2D, t.id);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

const GlTexture& TextureCache::MeshPicture(const std::string& name) {
    const GlTexture& t = Picture(name);
    // insert reports true only for a name not yet in the set, so the levels are not built again at
    // each drawing. The placeholder is tested first, so a failed name is not marked as done.
    if (mipmaps_ && t.id != placeholder_.id && mipmapped_.insert(name).second) MakeMipmaps(t);
    return t;
}

} // namespace mb
