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
#include <cstdlib>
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

// The keyboard's and pad's focus: a bright honey band framed in ink just outside the control,
// thick enough to find from across the room. Honey alone vanished on parchment and ink alone
// on the night sky; the frame makes it plain on every panel. Sizes in canvas units, each with
// the fewest pixels that still read on a small window.
constexpr float kRingBand = 10, kRingBandLeast = 4;
constexpr float kRingEdge = 4, kRingEdgeLeast = 2;
constexpr float kRingGap = 6, kRingGapLeast = 2; // clear of the control's own rim
constexpr Color kInk{0.17f, 0.11f, 0.09f, 1};
constexpr Color kHoney{0.97f, 0.83f, 0.43f, 1};
// The key that presses a control, on a small dark tab hanging over its top right corner (a
// quarter of the tab above the control, a quarter of it past its right edge) so it never
// hides the control's own label.
constexpr float kHintText = 40, kHintTextLeast = 10; // units; pixels
constexpr float kHintPadX = 14, kHintPadY = 4;
constexpr float kHintOutside = 0.25f;
constexpr Color kHintTab{0.17f, 0.11f, 0.09f, 0.85f}; // ink, the control showing faintly through
constexpr Color kHintCream{0.96f, 0.92f, 0.82f, 1};
// A video's decoded width is rounded up to this many pixels, so a rectangle that is moving does
// not make the decoder rescale every frame.
constexpr int kVideoWidthStep = 64;
// A label too wide for its box is tried again a tenth smaller each step: one line down to four
// fifths of its size before it is broken in two, and any label down to half.
constexpr int kShrinkNum = 9, kShrinkDen = 10;
constexpr int kOneLineNum = 4, kOneLineDen = 5;
// What the white texture holds; pictures number from after it, labels in their own half.
constexpr uint64_t kWhiteContent = 1;
constexpr uint64_t kTextContent = 1ull << 63;
// A layer stays in its texture once it has looked the same for this many frames; moving things
// never get that far, so they do not make the cache redraw every frame.
constexpr long long kStableFrames = 15;
// Runs shorter than this are cheaper drawn than composited.
constexpr size_t kMinCachedRun = 3;
// A run is kept in a texture only where its layers cover this many times its box: a few small
// controls spread over the screen are cheaper drawn than a screen-sized quad.
constexpr long long kCoverNum = 5, kCoverDen = 4;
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

void UiRenderer::SetLayerCaches(bool on) {
    if (layerCaches_ == on) return;
    layerCaches_ = on;
    if (!on) {
        FreeLayerCaches();
        DropKept();
    }
}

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

// ---- The front end ------------------------------------------------------------------------------

uint64_t UiRenderer::PictureContent(const std::string& name, const GlTexture& t) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) it = pictures_.emplace(name, PictureTexture{}).first;
    PictureTexture& p = it->second;
    if (p.content == 0 || p.id != t.id || p.width != t.width || p.height != t.height)
        p = {t.id, t.width, t.height, kWhiteContent + ++nextContent_};
    return p.content;
}

void UiRenderer::AddPlain(const PixelRect& r, Color c, UiDrawList& out) {
    UiQuad q;
    q.texture = textures_.White().id;
    q.content = kWhiteContent;
    q.x = r.x, q.y = r.y, q.w = r.w, q.h = r.h;
    q.color = c;
    out.Add(q);
}

void UiRenderer::AddVideo(VideoPlayer& vp, const PixelRect& r, UiDrawList& out) {
    auto& v = videos_[&vp];
    v.lastFrame = frame_;
    vp.SetDisplayWidth((static_cast<int>(r.w) + kVideoWidthStep - 1) / kVideoWidthStep * kVideoWidthStep);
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
    AddPlain(r, Color::Black(), out);
    if (!v.texture.id || r.h <= 0) return;
    float aspect = static_cast<float>(v.texture.width) / static_cast<float>(v.texture.height);
    PixelRect fit = r;
    if (r.w / r.h > aspect) {
        fit.w = r.h * aspect;
        fit.x = r.x + (r.w - fit.w) / 2;
    } else {
        fit.h = r.w / aspect;
        fit.y = r.y + (r.h - fit.h) / 2;
    }
    UiQuad q;
    q.texture = v.texture.id;
    q.x = fit.x, q.y = fit.y, q.w = fit.w, q.h = fit.h;
    q.live = true;
    out.Add(q);
}

void UiRenderer::AddFocusRing(const PixelRect& r, float scale, UiDrawList& out) {
    const float band = std::max(kRingBandLeast, std::round(kRingBand * scale));
    const float edge = std::max(kRingEdgeLeast, std::round(kRingEdge * scale));
    const float gap = std::max(kRingGapLeast, std::round(kRingGap * scale));
    auto frame = [&](float outside, float thickness, const Color& c) {
        const PixelRect o{r.x - outside, r.y - outside, r.w + 2 * outside, r.h + 2 * outside};
        AddPlain({o.x, o.y, o.w, thickness}, c, out);
        AddPlain({o.x, o.y + o.h - thickness, o.w, thickness}, c, out);
        AddPlain({o.x, o.y + thickness, thickness, o.h - 2 * thickness}, c, out);
        AddPlain({o.x + o.w - thickness, o.y + thickness, thickness, o.h - 2 * thickness}, c, out);
    };
    frame(gap + band + 2 * edge, band + 2 * edge, kInk);
    frame(gap + band + edge, band, kHoney);
}

void UiRenderer::AddKeyHint(const std::string& hint, const PixelRect& r, float scale, UiDrawList& out) {
    const int px =
        std::max(static_cast<int>(kHintTextLeast), static_cast<int>(std::lround(kHintText * scale)));
    const TextTexture& label = text_.Get(hint, px, true, false, 0, TextHAlign::Center);
    const GlTexture& t = label.texture;
    if (!t.id) return;
    const float padX = std::round(kHintPadX * scale), padY = std::round(kHintPadY * scale);
    const float w = static_cast<float>(t.width) + 2 * padX, h = static_cast<float>(t.height) + 2 * padY;
    const float x = std::round(r.x + r.w - w * (1 - kHintOutside)), y = std::round(r.y - h * kHintOutside);
    AddPlain({x, y, w, h}, kHintTab, out);
    UiQuad q;
    q.texture = t.id;
    q.content = kTextContent | label.serial;
    q.x = x + padX, q.y = y + padY, q.w = static_cast<float>(t.width), q.h = static_cast<float>(t.height);
    q.color = kHintCream;
    out.Add(q);
}

void UiRenderer::AddText(const Text& text, const PixelRect& pr, float scale, UiDrawList& out) {
    int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    TextHAlign h = col == 0 ? TextHAlign::Left : col == 1 ? TextHAlign::Center : TextHAlign::Right;
    int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
    int wrap = std::max(1, static_cast<int>(pr.w));
    const int smallest = std::max(1, px / 2);
    // A short label a little too wide for its box ("Zkusit znovu" on a button) is set smaller
    // on one line before it is broken in two: two lines fill a button from its top rim to its
    // bottom one.
    if (text.text.find('\n') == std::string::npos && text.text.find(' ') != std::string::npos &&
        static_cast<float>(text_.LineWidth(text.text, px, text.bold)) > pr.w) {
        for (int p = px * kShrinkNum / kShrinkDen; p > 0 && p >= px * kOneLineNum / kOneLineDen;
             p = p * kShrinkNum / kShrinkDen)
            if (static_cast<float>(text_.LineWidth(text.text, p, text.bold)) <= pr.w) {
                px = p;
                break;
            }
    }
    const TextTexture* label = &text_.Get(text.text, px, text.bold, text.outline, wrap, h);
    // A label too long for its box (a longer language, a narrow window) shrinks until it fits
    // rather than running over its button's edge.
    auto overflows = [&] {
        const GlTexture& t = label->texture;
        return static_cast<float>(t.width) > pr.w + 1 || static_cast<float>(t.height) > pr.h + 1 ||
               static_cast<float>(text_.WidestWord(text.text, px, text.bold)) > pr.w;
    };
    while (label->texture.id && px > smallest && overflows()) {
        px = std::max(smallest, px * kShrinkNum / kShrinkDen);
        label = &text_.Get(text.text, px, text.bold, text.outline, wrap, h);
    }
    const GlTexture& t = label->texture;
    if (!t.id) return;
    float w = static_cast<float>(t.width), hgt = static_cast<float>(t.height);
    float x = col == 0 ? pr.x : col == 1 ? pr.x + (pr.w - w) / 2 : pr.x + pr.w - w;
    float y = row == 0 ? pr.y : row == 1 ? pr.y + (pr.h - hgt) / 2 : pr.y + pr.h - hgt;
    UiQuad q;
    q.texture = t.id;
    q.content = kTextContent | label->serial;
    q.x = std::round(x), q.y = std::round(y), q.w = w, q.h = hgt;
    q.color = text.color;
    out.Add(q);
}

void UiRenderer::AddObject(Object* o, const Frame& f, UiDrawList& out) {
    auto* rect = o->GetComponent<UIRect>();
    if (!rect) return;
    const float scale = CanvasScale(o);
    const PixelRect pr = ToPixels(*rect, scale, f.height);

    if (auto* img = o->GetComponent<Image>(); img && img->IsActive()) {
        Color c = img->color;
        c.a *= img->DrawAlpha();
        PixelRect r = pr;
        if (auto g = f.glow.find(img); g != f.glow.end()) {
            float k = g->second;
            c.r *= 1 - kPressedDarken * k;
            c.g *= 1 - kPressedDarken * k;
            c.b *= 1 - kPressedDarken * k;
            float dx = r.w * kPressedShrink * k / 2, dy = r.h * kPressedShrink * k / 2;
            r = {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
        }
        {
            const bool plain = img->sprite.empty();
            const GlTexture& t = plain ? textures_.White() : textures_.Picture(img->sprite);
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
            UiQuad q;
            q.texture = t.id;
            q.content = plain ? kWhiteContent : PictureContent(img->sprite, t);
            q.x = r.x, q.y = r.y, q.w = r.w, q.h = r.h;
            q.color = c;
            out.Add(q);
        }
    }
    if (auto* vp = o->GetComponent<VideoPlayer>(); vp && vp->IsActive()) AddVideo(*vp, pr, out);
    if (auto* b = o->GetComponent<Button>(); f.keys && b && b->IsActive()) {
        if (b == f.focused) AddFocusRing(pr, scale, out);
        const std::string& hint = f.pad ? b->padHint : b->keyHint;
        if (!hint.empty()) AddKeyHint(hint, pr, scale, out);
    }
    if (auto* text = o->GetComponent<Text>(); text && text->IsActive() && !text->text.empty())
        AddText(*text, pr, scale, out);
}

void UiRenderer::Build(Engine& engine, const std::vector<Object*>& order, const Frame& f, bool screenVideos,
                       const std::optional<Veil>& folded, UiDrawList& out) {
    out.Clear();
    // Videos outside any canvas fill the screen, under the UI.
    if (screenVideos)
        for (VideoPlayer* vp : engine.FindObjectsOfType<VideoPlayer>())
            if (vp->IsActive() && !vp->object().GetComponent<UIRect>() &&
                !vp->object().GetComponent<Canvas>()) {
                out.BeginLayer(&vp->object());
                AddVideo(*vp, {0, 0, static_cast<float>(f.width), static_cast<float>(f.height)}, out);
                out.EndLayer(f.width, f.height);
            }
    const size_t first = out.layers.size();
    for (Object* o : order) {
        out.BeginLayer(o);
        AddObject(o, f, out);
        out.EndLayer(f.width, f.height);
    }
    if (folded && first + folded->layer < out.layers.size()) {
        out.veil = first + folded->layer;
        out.veilColor = folded->color;
        for (size_t k = first; k < *out.veil; ++k)
            for (size_t q = out.layers[k].first; q < out.layers[k].first + out.layers[k].count; ++q)
                out.quads[q].veiled = true;
    }
}

// ---- The back end -------------------------------------------------------------------------------

void UiRenderer::SetMix(const Color* mix, bool premultiplied) {
    if (mix)
        glUniform4f(uMix_, mix->r, mix->g, mix->b, mix->a);
    else
        glUniform4f(uMix_, 0, 0, 0, 0);
    glUniform1f(uMixCover_, premultiplied ? 1.0f : 0.0f);
}

// `mixing`: veiled quads mix toward the list's veil as they are drawn (not into a cache, which
// is mixed as it is laid over).
void UiRenderer::Execute(std::span<const UiQuad> quads, const UiDrawList& list, bool mixing) {
    int mixed = -1; // what the shader was last told: -1 unknown, 0 none, 1 the veil
    for (const UiQuad& q : quads) {
        const int want = mixing && q.veiled ? 1 : 0;
        if (want != mixed) {
            SetMix(want ? &list.veilColor : nullptr, false);
            mixed = want;
        }
        glBindTexture(GL_TEXTURE_2D, q.texture);
        glUniform4f(uRect_, q.x, q.y, q.w, q.h);
        glUniform4f(uUv_, q.u0, q.v0, q.u1, q.v1);
        glUniform4f(uColor_, q.color.r, q.color.g, q.color.b, q.color.a);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
}

void UiRenderer::DrawStraight(const UiDrawList& list) {
    const size_t veil = list.veil.value_or(list.layers.size());
    Execute(list.Quads(0, std::min(veil, list.layers.size())), list, true);
    if (veil < list.layers.size()) Execute(list.Quads(veil + 1, list.layers.size()), list, true);
    SetMix(nullptr, false);
}

// Runs of layers that have not changed for a while are drawn once into a texture of their own
// and from then on composited in one quad, so an idle menu is not blended layer by layer every
// frame; whatever moves is drawn as it is, between them. A layer counts as unchanged while its
// quads are equal to last frame's, and a cache is drawn again when its run's quads are not the
// ones it holds.
void UiRenderer::DrawLayers(const UiDrawList& list, int width, int height) {
    const size_t n = list.layers.size();
    const size_t veilAt = list.veil.value_or(n);
    since_.assign(n, frame_);
    std::map<const void*, size_t> before; // filled only when the order moved
    for (size_t i = 0; i < n; ++i) {
        const void* id = list.layers[i].id;
        size_t p = i;
        if (p >= previous_.layers.size() || previous_.layers[p].id != id) {
            if (before.empty())
                for (size_t k = 0; k < previous_.layers.size(); ++k)
                    before.emplace(previous_.layers[k].id, k);
            auto it = before.find(id);
            p = it == before.end() ? previous_.layers.size() : it->second;
        }
        if (p < previous_.layers.size() && list.SameLook(i, i + 1, previous_, p))
            since_[i] = previousSince_[p];
    }
    auto still = [&](size_t i) { return frame_ - since_[i] >= kStableFrames && i != veilAt; };

    size_t cache = 0;
    for (size_t i = 0; i < n;) {
        if (i == veilAt) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && still(j))
            ++j;
        PixelBox box;
        long long covered = 0;
        if (j - i >= kMinCachedRun)
            for (size_t k = i; k < j; ++k) {
                box = box.JoinedWith(list.layers[k].box);
                covered += list.layers[k].box.Area();
            }
        if (!box.Empty() && covered * kCoverDen >= kCoverNum * box.Area() && cache < kLayerCaches) {
            DrawCachedRun(caches_[cache++], list, i, j, box, width, height);
            i = j;
        } else {
            // The run is drawn as it is, and a layer that moves with it.
            const size_t end = std::max(j, i + 1);
            Execute(list.Quads(i, end), list, true);
            i = end;
        }
    }
    SetMix(nullptr, false);
    // A cache no run needs any more gives its memory back.
    for (; cache < kLayerCaches; ++cache)
        FreeCache(caches_[cache]);
    std::swap(previous_, list_);
    previousSince_.swap(since_);
}

void UiRenderer::FreeCache(LayerCache& c) {
    if (c.fbo) glDeleteFramebuffers(1, &c.fbo);
    if (c.texture) glDeleteTextures(1, &c.texture);
    c = {};
}

void UiRenderer::FreeLayerCaches() {
    for (auto& c : caches_)
        FreeCache(c);
    previous_.Clear();
    previousSince_.clear();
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

void UiRenderer::DrawCachedRun(LayerCache& c, const UiDrawList& list, size_t from, size_t to,
                               const PixelBox& box, int width, int height) {
    // The texture is only as large as the run's box (the HUD's is a third of the window): drawn
    // through a viewport of the window's size moved so that the box falls on it.
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    if (c.width != bw || c.height != bh || !c.fbo) {
        FreeCache(c);
        if (!MakeTarget(c, bw, bh, false)) {
            Execute(list.Quads(from, to), list, true);
            return;
        }
        c.width = bw;
        c.height = bh;
    }
    // Exactly the run's layers: a texture holding more of them than the run has (a layer above
    // it began to move) would draw those twice.
    if (!c.drawn || !(c.box == box) || !list.DrawnAs(from, to, c.drawnFrom)) {
        // Drawn onto clear glass with the usual blending, the texture holds the run's colours
        // already multiplied by their coverage: laid over the frame with (1, 1 - alpha) it gives
        // what drawing the layers one by one would.
        glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
        glViewport(-box.x0, box.y1 - height, width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The run's own colours go into the texture; a folded veil is mixed in as it is laid over.
        Execute(list.Quads(from, to), list, false);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        c.drawnFrom.CopyLayers(list, from, to);
        c.box = box;
        c.drawn = true;
    }
    // The run lies under the folded veil or over it as a whole: it never reaches across it.
    const UiQuad* first = list.Quads(from, to).empty() ? nullptr : &list.Quads(from, to).front();
    SetMix(first && first->veiled ? &list.veilColor : nullptr, true);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // The texture's rows start at the bottom.
    glUniform4f(uRect_, static_cast<float>(box.x0), static_cast<float>(box.y0), static_cast<float>(bw),
                static_cast<float>(bh));
    glUniform4f(uUv_, 0, 1, 1, 0);
    glUniform4f(uColor_, 1, 1, 1, 1);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    SetMix(nullptr, false);
}

// The state every UI pass draws with.
void UiRenderer::UseDrawState(int width, int height, bool topRowFirst) {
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
    SetMix(nullptr, false);
}

// Every UI pass begins here; the frame's order decides which images glow.
UiRenderer::Frame UiRenderer::Begin(Engine& engine, const std::vector<Object*>& order, int width, int height,
                                    bool topRowFirst) {
    ++frame_;
    UseDrawState(width, height, topRowFirst);

    UISystem& ui = UISystem::Of(engine);
    Frame f;
    f.width = width;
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
    keptList_.Clear();
}

void UiRenderer::Draw(Engine& engine, const std::vector<Object*>& order, int width, int height,
                      const std::optional<Veil>& folded) {
    DropKept();
    Frame f = Begin(engine, order, width, height, false);
    Build(engine, order, f, true, folded, list_);
    if (layerCaches_)
        DrawLayers(list_, width, height);
    else
        DrawStraight(list_);
    End();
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
    if (!layerCaches_) return Kept::NotKept;
    // A full-screen video changes all of it every frame.
    for (VideoPlayer* vp : engine.FindObjectsOfType<VideoPlayer>())
        if (vp->IsActive() && !vp->object().GetComponent<UIRect>() && !vp->object().GetComponent<Canvas>())
            return Kept::NotKept;
    if (!KeepPicture(width, height)) return Kept::NotKept;
    // The layer caches serve screens drawn over a 3D picture; this one needs none.
    FreeLayerCaches();

    auto order = UISystem::Of(engine).DrawOrder();
    glBindFramebuffer(GL_FRAMEBUFFER, kept_.fbo);
    Frame f = Begin(engine, order, width, height, true);
    const bool stale = keptFrame_ != frame_ - 1;
    keptFrame_ = frame_;

    // What changed since the kept picture was drawn: where a layer was and where it is now.
    Build(engine, order, f, false, std::nullopt, list_);
    // A screen fading out or in (a page turning, a scene coming) is one flat layer over the whole
    // window whose colour changes every frame: the picture under it is kept without it, and the
    // fade laid over the copy in the window, instead of every layer drawn again under it (on two
    // cores a page turn's frames took 27-32 ms that way).
    const std::optional<size_t> fade = FadeLayer(list_, width, height);
    std::optional<UiQuad> fadeQuad;
    if (fade) {
        fadeQuad = list_.quads[list_.layers[*fade].first];
        fadeAbove_.CopyLayers(list_, *fade + 1, list_.layers.size());
        UiDrawList under;
        under.CopyLayers(list_, 0, *fade);
        std::swap(list_, under);
    }
    std::vector<PixelBox> damage = afresh || stale ? std::vector<PixelBox>{PixelBox{0, 0, width, height}}
                                                   : ScreenDamage(keptList_, list_, width, height);
    std::swap(keptList_, list_);
    // The window shows the kept picture as it was last laid over: the same fade (or none), and
    // the same layers above it, leave it as it is.
    const bool overSame =
        fadeQuad == keptFade_ && (!fade || fadeAbove_.DrawnAs(0, fadeAbove_.layers.size(), keptAbove_));
    keptFade_ = fadeQuad;
    if (fade) std::swap(keptAbove_, fadeAbove_);
    if (damage.empty() && overSame) {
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
        for (const UiLayer& l : keptList_.layers)
            if (l.box.Overlaps(b)) Execute(keptList_.Quads(l), keptList_, false);
    }
    glDisable(GL_SCISSOR_TEST);
    End();
    // Top row first into a buffer whose rows go up: the copy turns it the right way.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (keptFade_) {
        // Over the copy, in the window's own rows (bottom first).
        UseDrawState(width, height, false);
        Execute(std::span<const UiQuad>(&*keptFade_, 1), keptList_, false);
        Execute(keptAbove_.Quads(0, keptAbove_.layers.size()), keptAbove_, false);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    return Kept::Drawn;
}

// The layer that fades the whole screen: the topmost of one quad over all of the window, see-
// through (an opaque one is drawn the usual way: nothing under it shows, and a menu's backdrop
// is one). The layers above it are laid over it in the window whenever either changes.
std::optional<size_t> UiRenderer::FadeLayer(const UiDrawList& list, int width, int height) const {
    for (size_t i = list.layers.size(); i-- > 0;) {
        const UiLayer& l = list.layers[i];
        if (l.count != 1) continue;
        const UiQuad& q = list.quads[l.first];
        if (q.live || q.x > 0 || q.y > 0 || q.x + q.w < static_cast<float>(width) ||
            q.y + q.h < static_cast<float>(height))
            continue;
        if (q.color.a <= 0) continue; // draws nothing: it is laid over with the rest
        if (q.color.a >= 1) return std::nullopt;
        // Fading: its colour changed since the kept picture was drawn, or it is the fade laid
        // over it already. A see-through layer standing still (a backdrop's tint) stays in the
        // kept picture, with all that is above it.
        if (keptFade_ && keptFade_->layer == q.layer) return i;
        for (const UiLayer& k : keptList_.layers)
            if (k.id == l.id)
                return k.count == 1 && keptList_.quads[k.first].color != q.color ? std::optional<size_t>(i)
                                                                                 : std::nullopt;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace mb
