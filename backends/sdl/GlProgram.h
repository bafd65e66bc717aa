#pragma once
#include <GLES3/gl3.h>

#include <string>

namespace mb {

// A linked GLSL ES 3.00 program. A shader that does not compile is logged with its source's
// name and leaves the program invalid, which draws nothing instead of crashing.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    bool Valid() const { return program_ != 0; }
    // Gives the program back to the driver (which keeps its compiled code in main memory).
    void Reset();
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

// Fragment shader shared by sprites and the UI: the picture tinted by a colour.
extern const char* const kTintedTextureFs;

} // namespace mb
