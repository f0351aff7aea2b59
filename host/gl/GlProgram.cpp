/*
 * Compiles a vertex and a fragment shader and links them into one program. The constructor either
 * finishes with a linked program or deletes the GL objects it made and throws, because the
 * destructor does not run for an object whose constructor threw.
 */
#include "host/gl/GlProgram.hpp"

#include "host/gl/DisplayError.hpp"

#include "host/gl/GlApi.hpp"

#include <string>

namespace Engine {
namespace {

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating null; a length of 0 still gets a
    // one-character buffer.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log;
}

GLuint Compile(const char* name, GLenum stage, const char* source)
{
    const GLuint shader = glCreateShader(stage);
    const char* parts[] = {GlslPreamble, source};
    // GL joins both strings into one source. The preamble goes first because the version line must
    // precede all other code; null lengths mean both strings end in a null.
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = ShaderLog(shader);
        glDeleteShader(shader);
        throw DisplayError(std::string("GL program '") + name +
                           "': " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                           " shader does not compile: " + log);
    }
    return shader;
}

} // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    // The vertex shader is a bare GL name with no owner, so a failing fragment compile must delete
    // it before the error travels on.
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // Deleting an attached shader only marks it; GL frees it when the program goes, so neither
    // needs to be kept.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read while the program still exists.
        const std::string log = ProgramLog(id_);
        glDeleteProgram(id_);
        throw DisplayError(std::string("GL program '") + name + "' does not link: " + log);
    }
}

GlProgram::~GlProgram()
{
    glDeleteProgram(id_);
}

void GlProgram::Use() const
{
    glUseProgram(id_);
}

int GlProgram::Uniform(const char* name) const
{
    return glGetUniformLocation(id_, name);
}

} // namespace Engine
