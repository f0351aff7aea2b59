/// @file
/// The GL that the shared drawing code calls, as each host provides it: GL 3.3 core through libepoxy on
/// the desktop, WebGL 2 (OpenGL ES 3.0) in the browser. The calls the drawing makes are the same in both;
/// only the entry points and the shading language's first lines differ, and they are settled here. Shader
/// sources in this folder leave their version line out: GlProgram puts GlslPreamble before each.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace Engine {

#ifdef __EMSCRIPTEN__
/// The version line the GUI library's own shaders are built with.
inline constexpr const char* GlslVersion = "#version 300 es";
/// What every shader of ours starts with: the version, and the float precision ES asks to be stated.
inline constexpr const char* GlslPreamble = "#version 300 es\nprecision highp float;\n";
#else
/// The GLSL version line shaders are compiled with.
inline constexpr const char* GlslVersion = "#version 330 core";
/// The same line, ready to prefix a shader's source.
inline constexpr const char* GlslPreamble = "#version 330 core\n";
#endif

} // namespace Engine
