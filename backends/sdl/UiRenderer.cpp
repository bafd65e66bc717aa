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
// How a pressed control looks at the peak of its glow: darker and a little smaller.
constexpr float kPressedDarken = 0.3f;
constexpr float kPressedShrink = 0.06f;
} // namespace

UiRenderer::~UiRenderer() {
    for (auto& [vp, v] : videos_)
        glDeleteTextures(1, &v.texture.id);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(std::string& error) {
    if (!program_.Build("ui", kUiVs, kTintedTextureFs)) {
        error = "the UI shader does not compile (see the log)";
        return false;
    }
    uScreen_ = program_.Uniform("uScreen");
    uRect_ = program_.Uniform("uRect");
    uUv_ = program_.Uniform("uUv");
    uColor_ = program_.Uniform("uColor");
    uTex_ = program_.Uniform("uTex");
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
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(uRect_, r.x, r.y, r.w, r.h);
    glUniform4f(uUv_, u0, v0, u1, v1);
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void UiRenderer::DrawVideo(VideoPlayer& vp, const PixelRect& r) {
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

// The keyboard's and pad's focus: a bright rim just outside the control, thick enough to find
// from across the room.
void UiRenderer::FocusRing(const PixelRect& r, float scale) {
    const float t = std::max(3.0f, std::round(10 * scale)), gap = std::max(2.0f, std::round(8 * scale));
    const Color rim{0.97f, 0.83f, 0.43f, 1}; // honey, bright on wood, parchment and the night sky
    const PixelRect o{r.x - gap - t, r.y - gap - t, r.w + 2 * (gap + t), r.h + 2 * (gap + t)};
    GLuint white = textures_.White().id;
    Quad({o.x, o.y, o.w, t}, white, rim);
    Quad({o.x, o.y + o.h - t, o.w, t}, white, rim);
    Quad({o.x, o.y + t, t, o.h - 2 * t}, white, rim);
    Quad({o.x + o.w - t, o.y + t, t, o.h - 2 * t}, white, rim);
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

void UiRenderer::Draw(Engine& engine, int width, int height) {
    ++frame_;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    Mat4 screen = Mat4::PixelOrtho(static_cast<float>(width), static_cast<float>(height));
    glUniformMatrix4fv(uScreen_, 1, GL_FALSE, screen.m);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);

    // Videos outside any canvas fill the screen, under the UI.
    for (VideoPlayer* vp : engine.FindObjectsOfType<VideoPlayer>())
        if (vp->IsActive() && !vp->object().GetComponent<UIRect>() && !vp->object().GetComponent<Canvas>())
            DrawVideo(*vp, {0, 0, static_cast<float>(width), static_cast<float>(height)});

    UISystem& ui = UISystem::Of(engine);
    auto order = ui.DrawOrder();
    const bool keys = ui.device != UISystem::Device::Touch;
    const Button* focused = keys ? ui.Focused() : nullptr;
    // Which images show a pressed look, and how strongly.
    std::map<const Image*, float> glow;
    for (Object* o : order)
        if (auto* b = o->GetComponent<Button>(); b && b->IsActive()) {
            float g = b->PressedGlow();
            const Image* target = b->targetGraphic.get() ? b->targetGraphic.get() : o->GetComponent<Image>();
            if (g > 0 && target) glow[target] = g;
        }

    for (Object* o : order) {
        auto* rect = o->GetComponent<UIRect>();
        if (!rect) continue;
        // The canvas of this element gives the scale from canvas units to pixels.
        Object* root = o;
        while (root->Parent())
            root = root->Parent();
        auto* canvas = root->GetComponent<Canvas>();
        float scale = canvas ? canvas->ScaleFactor() : 1;
        Rect wr = rect->WorldRect();
        PixelRect pr{wr.min.x * scale, static_cast<float>(height) - wr.max.y * scale, wr.Size().x * scale,
                     wr.Size().y * scale};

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
            const std::string& hint = ui.device == UISystem::Device::Pad ? b->padHint : b->keyHint;
            if (!hint.empty()) KeyHint(hint, pr, scale);
        }
        if (auto* text = o->GetComponent<Text>(); text && text->IsActive() && !text->text.empty()) {
            int col = static_cast<int>(text->alignment) % 3, row = static_cast<int>(text->alignment) / 3;
            TextHAlign h = col == 0 ? TextHAlign::Left : col == 1 ? TextHAlign::Center : TextHAlign::Right;
            int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
            int wrap = std::max(1, static_cast<int>(pr.w));
            const GlTexture* tp = &text_.Get(text->text, px, text->bold, text->outline, wrap, h);
            // A label too long for its box (a longer language, a narrow window) shrinks until it
            // fits, down to half its size, rather than running over its button's edge.
            int smallest = std::max(1, px / 2);
            auto overflows = [&] {
                return static_cast<float>(tp->width) > pr.w + 1 ||
                       static_cast<float>(tp->height) > pr.h + 1 ||
                       static_cast<float>(text_.WidestWord(text->text, px, text->bold)) > pr.w;
            };
            while (tp->id && px > smallest && overflows()) {
                px = std::max(smallest, px * 9 / 10);
                tp = &text_.Get(text->text, px, text->bold, text->outline, wrap, h);
            }
            const GlTexture& t = *tp;
            if (!t.id) continue;
            float w = static_cast<float>(t.width), hgt = static_cast<float>(t.height);
            float x = col == 0 ? pr.x : col == 1 ? pr.x + (pr.w - w) / 2 : pr.x + pr.w - w;
            float y = row == 0 ? pr.y : row == 1 ? pr.y + (pr.h - hgt) / 2 : pr.y + pr.h - hgt;
            Quad({std::round(x), std::round(y), w, hgt}, t.id, text->color);
        }
    }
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

} // namespace mb
