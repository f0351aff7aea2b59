/// @class Engine::GlProgram
/// GlProgram: one linked GL shader program built from vertex and fragment source text, written without
/// a version line (GlApi.hpp's preamble goes first). Owns the GL object (freed with it); needs the GL
/// context that was current when it was built. A source that does not compile throws DisplayError with the
/// driver's log and the program's name.
#pragma once

namespace Engine {

class GlProgram {
public:
    /// Compiles and links the two shaders; a failure throws naming the program.
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// The GL program name.
    unsigned int Id() const { return id_; }
    /// Makes it the current program.
    void Use() const;
    /// The location of a uniform, -1 when the program has none of that name (GL ignores -1).
    int Uniform(const char* name) const;

private:
    unsigned int id_ = 0;
};

} // namespace Engine
