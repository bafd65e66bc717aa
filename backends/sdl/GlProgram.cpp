/*
 * Turns a vertex and a fragment source into one linked GL program. Build compiles both stages,
 * links them and stores the result only when every step succeeded; failures go to the log with the
 * caller's name for the shader. All of it, destruction included, needs a current GL context.
 */
#include "backends/sdl/GlProgram.h"

#include "engine/core/Log.h"

#include <vector>

namespace mb {

namespace {
GLuint Compile(const char* name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so a driver that reports a length of 0 still yields an empty,
        // terminated string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        LogError(std::string("shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                 ": " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GlProgram::~GlProgram() {
    Reset();
}

void GlProgram::Reset() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

bool GlProgram::Build(const char* name, const char* vs, const char* fs) {
    GLuint v = Compile(name, GL_VERTEX_SHADER, vs), f = Compile(name, GL_FRAGMENT_SHADER, fs);
    // Checked after both compiles, so faults in both stages are logged in one run.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        LogError(std::string("shader ") + name + " does not link: " + log);
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    return true;
}

// GLSL ES wants #version on the very first line, so no newline may follow the opening parenthesis.
const char* const kTintedTextureFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * uColor; }
)";

} // namespace mb
