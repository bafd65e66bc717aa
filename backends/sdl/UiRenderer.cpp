#include "backends/sdl/UiRenderer.h"

#include "backends/sdl/Mat4.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace mb {

namespace {
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform mat4 uScreen;
uniform vec4 uRect; // x, y, w, h in pixels
uniform vec4 uUv;   // u0, v0, u1, v1
out vec2 vUv;
void main() {
    vUv = mix(uUv.xy, uUv.zw, aCorner);
    gl_Position = uScreen * vec4(uRect.xy + aCorner * uRect.zw, 0.0, 1.0);
}
)";
// The UI's colours, mixed toward a veil that was folded into the scene's picture (see FindVeil):
// straight colours mix toward it, premultiplied ones (a cached run) toward it times their cover.
const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec4 uMix; // the tint's colour and share
uniform float uMixCover;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * uColor;
    c.rgb = mix(c.rgb, uMix.rgb * mix(1.0, c.a, uMixCover), uMix.a);
    fragColor = c;
}
)";
// How a pressed control looks at the peak of its glow: darker and a little smaller.
constexpr float kPressedDarken = 0.3f;
constexpr float kPressedShrink = 0.06f;
} // namespace

UiRenderer::~UiRenderer() {
    for (auto& c : caches_)
        FreeCache(c);
    FreeCache(kept_);
    for (auto& [vp, v] : videos_)
        glDeleteTextures(1, &v.texture.id);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(std::string& error) {
    if (!program_.Build("ui", kUiVs, kUiFs)) {
        error = "the UI shader does not compile (see the log)";
        return false;
    }
    uScreen_ = program_.Uniform("uScreen");
    uRect_ = program_.Uniform("uRect");
    uUv_ = program_.Uniform("uUv");
    uColor_ = program_.Uniform("uColor");
    uTex_ = program_.Uniform("uTex");
    uMix_ = program_.Uniform("uMix");
    uMixCover_ = program_.Uniform("uMixCover");
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    return true;
}

void UiRenderer::Quad(const PixelRect& r, GLuint texture, Color c, float u0, float v0, float u1, float v1) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    if (measuring_) {
        measuredX0_ = std::min(measuredX0_, r.x), measuredY0_ = std::min(measuredY0_, r.y);
        measuredX1_ = std::max(measuredX1_, r.x + r.w), measuredY1_ = std::max(measuredY1_, r.y + r.h);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(uRect_, r.x, r.y, r.w, r.h);
    glUniform4f(uUv_, u0, v0, u1, v1);
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void UiRenderer::DrawVideo(VideoPlayer& vp, const PixelRect& r) {
    if (measuring_) {
        // The black bars fill the whole rectangle.
        Quad(r, 0, Color::Black());
        return;
    }
    auto& v = videos_[&vp];
    v.lastFrame = frame_;
    // Rounded up to a multiple of 64 so a rectangle that is moving does not rescale every frame.
    vp.SetDisplayWidth((static_cast<int>(r.w) + 63) / 64 * 64);
    if (const VideoFrame* f = vp.TakeFrame()) {
        if (v.texture.id && v.texture.width == f->width && v.texture.height == f->height) {
            glBindTexture(GL_TEXTURE_2D, v.texture.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, f->width, f->height, GL_RGBA, GL_UNSIGNED_BYTE,
                            f->rgba.data());
        } else {
            if (v.texture.id) glDeleteTextures(1, &v.texture.id);
            v.texture = TextureCache::Upload(f->rgba.data(), f->width, f->height);
        }
    }
    // Black bars around the picture; the picture keeps its proportions.
    Quad(r, textures_.White().id, Color::Black());
    if (!v.texture.id) return;
    float aspect = static_cast<float>(v.texture.width) / static_cast<float>(v.texture.height);
    PixelRect fit = r;
    if (r.w / r.h > aspect) {
        fit.w = r.h * aspect;
        fit.x = r.x + (r.w - fit.w) / 2;
    } else {
        fit.h = r.w / aspect;
        fit.y = r.y + (r.h - fit.h) / 2;
    }
    Quad(fit, v.texture.id, Color::White());
}

// The keyboard's and pad's focus: a bright honey band framed in ink just outside the control,
// thick enough to find from across the room. Honey alone vanished on parchment and ink alone
// on the night sky; the frame makes it plain on every panel.
void UiRenderer::FocusRing(const PixelRect& r, float scale) {
    const float band = std::max(4.0f, std::round(10 * scale)), edge = std::max(2.0f, std::round(4 * scale));
    const float gap = std::max(2.0f, std::round(6 * scale));
    const Color ink{0.17f, 0.11f, 0.09f, 1};
    const Color honey{0.97f, 0.83f, 0.43f, 1};
    GLuint white = textures_.White().id;
    auto frame = [&](float out, float thickness, const Color& c) {
        const PixelRect o{r.x - out, r.y - out, r.w + 2 * out, r.h + 2 * out};
        Quad({o.x, o.y, o.w, thickness}, white, c);
        Quad({o.x, o.y + o.h - thickness, o.w, thickness}, white, c);
        Quad({o.x, o.y + thickness, thickness, o.h - 2 * thickness}, white, c);
        Quad({o.x + o.w - thickness, o.y + thickness, thickness, o.h - 2 * thickness}, white, c);
    };
    frame(gap + band + 2 * edge, band + 2 * edge, ink);
    frame(gap + band + edge, band, honey);
}

// The key that presses a control, on a small dark tab at its top right corner.
void UiRenderer::KeyHint(const std::string& hint, const PixelRect& r, float scale) {
    int px = std::max(10, static_cast<int>(std::lround(40 * scale)));
    const GlTexture& t = text_.Get(hint, px, true, false, 0, TextHAlign::Center);
    if (!t.id) return;
    float padX = std::round(14 * scale), padY = std::round(4 * scale);
    float w = static_cast<float>(t.width) + 2 * padX, h = static_cast<float>(t.height) + 2 * padY;
    float x = std::round(r.x + r.w - w * 0.75f), y = std::round(r.y - h * 0.25f);
    Quad({x, y, w, h}, textures_.White().id, Color{0.17f, 0.11f, 0.09f, 0.85f}); // ink
    Quad({x + padX, y + padY, static_cast<float>(t.width), static_cast<float>(t.height)}, t.id,
         Color{0.96f, 0.92f, 0.82f, 1}); // cream
}

namespace {
// What decides an object's pixels this frame, folded into one number (FNV-1a).
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T> void Add(const T& v) { Bytes(&v, sizeof v); }
    void Add(const std::string& v) {
        Add(v.size());
        Bytes(v.data(), v.size());
    }
};
// A layer stays in its texture once it has looked the same for this many frames; moving things
// never get that far, so they do not make the cache redraw every frame.
constexpr long long kStableFrames = 15;
// Runs shorter than this are cheaper drawn than composited.
constexpr size_t kMinCachedRun = 3;
} // namespace

float UiRenderer::CanvasScale(Object* o) {
    Object* root = o;
    while (root->Parent())
        root = root->Parent();
    auto* canvas = root->GetComponent<Canvas>();
    return canvas ? canvas->ScaleFactor() : 1;
}

UiRenderer::PixelRect UiRenderer::ToPixels(const UIRect& rect, float scale, int height) {
    Rect wr = rect.WorldRect();
    return {wr.min.x * scale, static_cast<float>(height) - wr.max.y * scale, wr.Size().x * scale,
            wr.Size().y * scale};
}

// Where an object draws, in pixels (origin top left); empty when it draws nothing to see.
UiRenderer::PixelRect UiRenderer::Extent(Object* o, int height) const {
    auto* rect = o->GetComponent<UIRect>();
    if (!rect) return {0, 0, 0, 0};
    auto* img = o->GetComponent<Image>();
    auto* text = o->GetComponent<Text>();
    bool visible = (img && img->IsActive() && img->color.a * img->DrawAlpha() > 0) ||
                   (text && text->IsActive() && !text->text.empty()) || o->GetComponent<Button>();
    if (!visible) return {0, 0, 0, 0};
    return ToPixels(*rect, CanvasScale(o), height);
}

// Nullopt for what changes by itself every frame (a video).
std::optional<uint64_t> UiRenderer::Signature(Object* o, const Frame& f) const {
    Hasher h;
    auto* rect = o->GetComponent<UIRect>();
    if (!rect) return h.h;
    h.Add(CanvasScale(o));
    Rect wr = rect->WorldRect();
    h.Add(wr.min.x), h.Add(wr.min.y), h.Add(wr.max.x), h.Add(wr.max.y);
    if (auto* vp = o->GetComponent<VideoPlayer>(); vp && vp->IsActive()) return std::nullopt;
    if (auto* img = o->GetComponent<Image>(); img && img->IsActive()) {
        h.Add(img->sprite);
        h.Add(img->color.r), h.Add(img->color.g), h.Add(img->color.b), h.Add(img->color.a * img->DrawAlpha());
        h.Add(img->preserveAspect);
        if (auto g = f.glow.find(img); g != f.glow.end()) h.Add(g->second);
    }
    if (auto* b = o->GetComponent<Button>(); f.keys && b && b->IsActive()) {
        h.Add(b == f.focused);
        h.Add(f.pad ? b->padHint : b->keyHint);
    }
    if (auto* t = o->GetComponent<Text>(); t && t->IsActive()) {
        h.Add(t->text);
        h.Add(t->fontSize), h.Add(t->bold), h.Add(t->outline), h.Add(t->alignment);
        h.Add(t->color.r), h.Add(t->color.g), h.Add(t->color.b), h.Add(t->color.a);
    }
    return h.h;
}

std::optional<UiRenderer::Veil> UiRenderer::FindVeil(const std::vector<Object*>& order, int width,
                                                     int height) {
    for (size_t i = 0; i < order.size(); ++i) {
        Object* o = order[i];
        if (o->GetComponent<VideoPlayer>()) return std::nullopt; // drawn by its own rules
        auto* img = o->GetComponent<Image>();
        auto* rect = o->GetComponent<UIRect>();
        if (!img || !rect || !img->IsActive() || !img->sprite.empty() || o->GetComponent<Button>() ||
            (o->GetComponent<Text>() && o->GetComponent<Text>()->IsActive()))
            continue;
        const float a = img->color.a * img->DrawAlpha();
        if (a <= 0 || a >= 1) continue;
        const PixelRect r = ToPixels(*rect, CanvasScale(o), height);
        if (r.x > 0 || r.y > 0 || r.x + r.w < static_cast<float>(width) ||
            r.y + r.h < static_cast<float>(height))
            continue;
        return Veil{i, Color(img->color.r, img->color.g, img->color.b, a)};
    }
    return std::nullopt;
}

void UiRenderer::SetMix(const Color* mix, bool premultiplied) {
    if (mix)
        glUniform4f(uMix_, mix->r, mix->g, mix->b, mix->a);
    else
        glUniform4f(uMix_, 0, 0, 0, 0);
    glUniform1f(uMixCover_, premultiplied ? 1.0f : 0.0f);
}

// Runs of layers that have not changed for a while are drawn once into a texture of their own
// and from then on composited in one quad, so an idle menu is not blended layer by layer every
// frame; whatever moves is drawn as it is, between them.
void UiRenderer::DrawLayers(const std::vector<Object*>& order, const Frame& f, int width, int height,
                            const std::optional<Veil>& folded) {
    const size_t n = order.size();
    // Layers under a folded veil mix toward it; the veil itself is not drawn again.
    const size_t veilAt = folded ? folded->layer : n;
    const Color* mixing = folded ? &folded->color : nullptr;
    SetMix(mixing, false);
    std::vector<uint64_t> sig(n);
    std::vector<bool> still(n);
    std::vector<PixelRect> extent(n);
    std::map<const Object*, Stability> seen;
    for (size_t i = 0; i < n; ++i) {
        extent[i] = Extent(order[i], height);
        auto s = Signature(order[i], f);
        Stability st{s.value_or(0), frame_};
        if (auto it = stability_.find(order[i]); s && it != stability_.end() && it->second.signature == *s)
            st.since = it->second.since;
        sig[i] = st.signature;
        // A run of layers kept in one texture never reaches across the folded veil.
        still[i] = s && frame_ - st.since >= kStableFrames && i != veilAt;
        seen[order[i]] = st;
    }
    stability_ = std::move(seen);

    size_t cache = 0;
    for (size_t i = 0; i < n;) {
        if (i == veilAt) {
            mixing = nullptr;
            SetMix(mixing, false);
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && still[j])
            ++j;
        // Worth a texture only where the run's layers cover more than one layer would: a few
        // small controls spread over the screen are cheaper drawn than a screen-sized quad.
        PixelRect box{0, 0, 0, 0};
        float covered = 0;
        if (j - i >= kMinCachedRun) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (size_t k = i; k < j; ++k) {
                const PixelRect& e = extent[k];
                if (e.w <= 0 || e.h <= 0) continue;
                covered += e.w * e.h;
                x0 = std::min(x0, e.x), y0 = std::min(y0, e.y);
                x1 = std::max(x1, e.x + e.w), y1 = std::max(y1, e.y + e.h);
            }
            // Room for what a control draws past its edges (the focus rim, a key hint).
            const float margin = 32;
            x0 = std::max(0.0f, x0 - margin), y0 = std::max(0.0f, y0 - margin);
            x1 = std::min(static_cast<float>(width), x1 + margin);
            y1 = std::min(static_cast<float>(height), y1 + margin);
            if (x1 > x0 && y1 > y0)
                box = {std::floor(x0), std::floor(y0), std::ceil(x1 - x0), std::ceil(y1 - y0)};
        }
        if (box.w > 0 && covered >= 1.25f * box.w * box.h && cache < kLayerCaches) {
            Hasher key;
            key.Add(width), key.Add(height);
            for (size_t k = i; k < j; ++k)
                key.Add(order[k]), key.Add(sig[k]);
            DrawCachedRun(caches_[cache++], order, i, j, key.h, box, f, width, height, mixing);
            i = j;
        } else if (j > i) {
            for (; i < j; ++i)
                DrawObject(order[i], f);
        } else {
            DrawObject(order[i++], f);
        }
    }
    // A cache no run needs any more gives its memory back.
    for (; cache < kLayerCaches; ++cache)
        FreeCache(caches_[cache]);
    SetMix(nullptr, false);
}

void UiRenderer::FreeCache(LayerCache& c) {
    if (c.fbo) glDeleteFramebuffers(1, &c.fbo);
    if (c.texture) glDeleteTextures(1, &c.texture);
    c = {};
}

bool UiRenderer::MakeTarget(LayerCache& c, int width, int height, bool bgra) {
    glGenTextures(1, &c.texture);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    constexpr GLenum kBgra = 0x80E1; // GL_BGRA_EXT
    if (bgra)
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(kBgra), width, height, 0, kBgra, GL_UNSIGNED_BYTE,
                     nullptr);
    else
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &c.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) FreeCache(c);
    return complete;
}

void UiRenderer::DrawCachedRun(LayerCache& c, const std::vector<Object*>& order, size_t from, size_t to,
                               uint64_t key, const PixelRect& box, const Frame& f, int width, int height,
                               const Color* mix) {
    // The texture is only as large as the run's box (the HUD's is a third of the window): drawn
    // through a viewport of the window's size moved so that the box falls on it.
    const int bx = static_cast<int>(box.x), by = static_cast<int>(box.y);
    const int bw = static_cast<int>(box.w), bh = static_cast<int>(box.h);
    if (c.width != bw || c.height != bh || !c.fbo) {
        FreeCache(c);
        if (!MakeTarget(c, bw, bh, false)) {
            for (size_t k = from; k < to; ++k)
                DrawObject(order[k], f);
            return;
        }
        c.width = bw;
        c.height = bh;
    }
    if (c.key != key) {
        // Drawn onto clear glass with the usual blending, the texture holds the run's colours
        // already multiplied by their coverage: laid over the frame with (1, 1 - alpha) it gives
        // what drawing the layers one by one would.
        glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
        glViewport(-bx, by + bh - height, width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The run's own colours go into the texture; a folded veil is mixed in as it is laid over.
        SetMix(nullptr, false);
        for (size_t k = from; k < to; ++k)
            DrawObject(order[k], f);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        c.key = key;
    }
    SetMix(mix, true);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The texture's rows start at the bottom.
    Quad(box, c.texture, Color::White(), 0, 1, 1, 0);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    SetMix(mix, false);
}

void UiRenderer::DrawObject(Object* o, const Frame& f) {
    const int height = f.height;
    const auto& glow = f.glow;
    const bool keys = f.keys;
    const Button* focused = f.focused;
    auto* rect = o->GetComponent<UIRect>();
    if (!rect) return;
    const float scale = CanvasScale(o);
    const PixelRect pr = ToPixels(*rect, scale, height);

    if (auto* img = o->GetComponent<Image>(); img && img->IsActive()) {
        Color c = img->color;
        c.a *= img->DrawAlpha();
        PixelRect r = pr;
        if (auto g = glow.find(img); g != glow.end()) {
            float k = g->second;
            c.r *= 1 - kPressedDarken * k;
            c.g *= 1 - kPressedDarken * k;
            c.b *= 1 - kPressedDarken * k;
            float dx = r.w * kPressedShrink * k / 2, dy = r.h * kPressedShrink * k / 2;
            r = {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
        }
        const GlTexture& t = img->sprite.empty() ? textures_.White() : textures_.Picture(img->sprite);
        if (img->preserveAspect && t.width > 0 && t.height > 0) {
            float aspect = static_cast<float>(t.width) / static_cast<float>(t.height);
            if (r.w / r.h > aspect) {
                float w = r.h * aspect;
                r.x += (r.w - w) / 2;
                r.w = w;
            } else {
                float h = r.w / aspect;
                r.y += (r.h - h) / 2;
                r.h = h;
            }
        }
        Quad(r, t.id, c);
    }
    if (auto* vp = o->GetComponent<VideoPlayer>(); vp && vp->IsActive()) DrawVideo(*vp, pr);
    if (auto* b = o->GetComponent<Button>(); keys && b && b->IsActive()) {
        if (b == focused) FocusRing(pr, scale);
        const std::string& hint = f.pad ? b->padHint : b->keyHint;
        if (!hint.empty()) KeyHint(hint, pr, scale);
    }
    if (auto* text = o->GetComponent<Text>(); text && text->IsActive() && !text->text.empty()) {
        int col = static_cast<int>(text->alignment) % 3, row = static_cast<int>(text->alignment) / 3;
        TextHAlign h = col == 0 ? TextHAlign::Left : col == 1 ? TextHAlign::Center : TextHAlign::Right;
        int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
        int wrap = std::max(1, static_cast<int>(pr.w));
        const int smallest = std::max(1, px / 2);
        // A short label a little too wide for its box ("Zkusit znovu" on a button) is set
        // smaller on one line, down to four fifths of its size, before it is broken in two:
        // two lines fill a button from its top rim to its bottom one.
        if (text->text.find('\n') == std::string::npos && text->text.find(' ') != std::string::npos &&
            static_cast<float>(text_.LineWidth(text->text, px, text->bold)) > pr.w) {
            for (int p = px * 9 / 10; p > 0 && p >= px * 4 / 5; p = p * 9 / 10)
                if (static_cast<float>(text_.LineWidth(text->text, p, text->bold)) <= pr.w) {
                    px = p;
                    break;
                }
        }
        const GlTexture* tp = &text_.Get(text->text, px, text->bold, text->outline, wrap, h);
        // A label too long for its box (a longer language, a narrow window) shrinks until it
        // fits, down to half its size, rather than running over its button's edge.
        auto overflows = [&] {
            return static_cast<float>(tp->width) > pr.w + 1 || static_cast<float>(tp->height) > pr.h + 1 ||
                   static_cast<float>(text_.WidestWord(text->text, px, text->bold)) > pr.w;
        };
        while (tp->id && px > smallest && overflows()) {
            px = std::max(smallest, px * 9 / 10);
            tp = &text_.Get(text->text, px, text->bold, text->outline, wrap, h);
        }
        const GlTexture& t = *tp;
        if (!t.id) return;
        float w = static_cast<float>(t.width), hgt = static_cast<float>(t.height);
        float x = col == 0 ? pr.x : col == 1 ? pr.x + (pr.w - w) / 2 : pr.x + pr.w - w;
        float y = row == 0 ? pr.y : row == 1 ? pr.y + (pr.h - hgt) / 2 : pr.y + pr.h - hgt;
        Quad({std::round(x), std::round(y), w, hgt}, t.id, text->color);
    }
}

// The state every UI pass draws with; the frame's order decides which images glow.
UiRenderer::Frame UiRenderer::Begin(Engine& engine, const std::vector<Object*>& order, int width, int height,
                                    bool topRowFirst) {
    ++frame_;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    Mat4 screen = Mat4::PixelOrtho(static_cast<float>(width), static_cast<float>(height));
    if (topRowFirst) {
        // Pixel row 0 (the top) lands on the texture's first row.
        screen.At(1, 1) = -screen.At(1, 1);
        screen.At(1, 3) = -screen.At(1, 3);
    }
    glUniformMatrix4fv(uScreen_, 1, GL_FALSE, screen.m);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);

    UISystem& ui = UISystem::Of(engine);
    Frame f;
    f.height = height;
    f.keys = ui.device != UISystem::Device::Touch;
    f.pad = ui.device == UISystem::Device::Pad;
    f.focused = f.keys ? ui.Focused() : nullptr;
    // Which images show a pressed look, and how strongly.
    for (Object* o : order)
        if (auto* b = o->GetComponent<Button>(); b && b->IsActive()) {
            float g = b->PressedGlow();
            const Image* target = b->targetGraphic.get() ? b->targetGraphic.get() : o->GetComponent<Image>();
            if (g > 0 && target) f.glow[target] = g;
        }
    return f;
}

void UiRenderer::End() {
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    text_.EndFrame();
    // Forget the pictures of videos that are gone.
    for (auto it = videos_.begin(); it != videos_.end();) {
        if (it->second.lastFrame != frame_) {
            glDeleteTextures(1, &it->second.texture.id);
            it = videos_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderer::DropKept() {
    FreeCache(kept_);
    keptLayers_.clear();
}

void UiRenderer::Draw(Engine& engine, const std::vector<Object*>& order, int width, int height,
                      const std::optional<Veil>& folded) {
    DropKept();
    Frame f = Begin(engine, order, width, height, false);
    // Videos outside any canvas fill the screen, under the UI.
    for (VideoPlayer* vp : engine.FindObjectsOfType<VideoPlayer>())
        if (vp->IsActive() && !vp->object().GetComponent<UIRect>() && !vp->object().GetComponent<Canvas>())
            DrawVideo(*vp, {0, 0, static_cast<float>(width), static_cast<float>(height)});
    DrawLayers(order, f, width, height, folded);
    End();
}

PixelBox UiRenderer::Measure(Object* o, const Frame& f, int width, int height) {
    measuring_ = true;
    measuredX0_ = measuredY0_ = 1e9f;
    measuredX1_ = measuredY1_ = -1e9f;
    DrawObject(o, f);
    measuring_ = false;
    if (measuredX1_ < measuredX0_) return {}; // draws nothing
    // A pixel more each way than the quads reach: filtering and rounding never draw past that.
    PixelBox b{static_cast<int>(std::floor(measuredX0_)) - 1, static_cast<int>(std::floor(measuredY0_)) - 1,
               static_cast<int>(std::ceil(measuredX1_)) + 1, static_cast<int>(std::ceil(measuredY1_)) + 1};
    b.x0 = std::max(b.x0, 0), b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, width), b.y1 = std::min(b.y1, height);
    return b.Empty() ? PixelBox{} : b;
}

// The kept picture is stored top row first, in BGRA where the driver renders into that: the
// window's own layout under Mesa's software renderer on X11, where copying it to the back
// buffer is then a plain copy of memory instead of a textured pass over every pixel.
bool UiRenderer::KeepPicture(int width, int height) {
    if (kept_.fbo && kept_.width == width && kept_.height == height) return true;
    FreeCache(kept_);
    keptFrame_ = -1;
    if (width <= 0 || height <= 0) return false;
    bool bgra = false;
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n && !bgra; ++i)
        if (const auto* e =
                reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))))
            bgra = std::string_view(e) == "GL_EXT_texture_format_BGRA8888";
    for (int attempt = bgra ? 0 : 1; attempt < 2; ++attempt) {
        if (MakeTarget(kept_, width, height, attempt == 0)) {
            kept_.width = width;
            kept_.height = height;
            return true;
        }
    }
    return false;
}

UiRenderer::Kept UiRenderer::DrawKept(Engine& engine, int width, int height, bool afresh) {
    // A full-screen video changes all of it every frame.
    for (VideoPlayer* vp : engine.FindObjectsOfType<VideoPlayer>())
        if (vp->IsActive() && !vp->object().GetComponent<UIRect>() && !vp->object().GetComponent<Canvas>())
            return Kept::NotKept;
    if (!KeepPicture(width, height)) return Kept::NotKept;
    // The layer caches serve screens drawn over a 3D picture; this one needs none.
    for (auto& c : caches_)
        FreeCache(c);
    stability_.clear();

    auto order = UISystem::Of(engine).DrawOrder();
    glBindFramebuffer(GL_FRAMEBUFFER, kept_.fbo);
    Frame f = Begin(engine, order, width, height, true);
    const bool stale = keptFrame_ != frame_ - 1;
    keptFrame_ = frame_;

    // What changed since the kept picture was drawn: where a layer was and where it is now.
    std::vector<DrawnLayer> layers(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        auto sig = Signature(order[i], f);
        layers[i] = {order[i], sig.value_or(0), !sig, Measure(order[i], f, width, height)};
    }
    std::vector<PixelBox> damage = afresh || stale ? std::vector<PixelBox>{PixelBox{0, 0, width, height}}
                                                   : ScreenDamage(keptLayers_, layers, width, height);
    keptLayers_ = std::move(layers);
    if (damage.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        End();
        return Kept::Unchanged;
    }

    // Each box is drawn afresh from black, every layer that reaches into it in order, so a box
    // comes out exactly as drawing the whole screen would have it.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    for (const PixelBox& b : damage) {
        glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (size_t i = 0; i < order.size(); ++i)
            if (keptLayers_[i].box.Overlaps(b)) DrawObject(order[i], f);
    }
    glDisable(GL_SCISSOR_TEST);
    End();
    // Top row first into a buffer whose rows go up: the copy turns it the right way.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return Kept::Drawn;
}

} // namespace mb
