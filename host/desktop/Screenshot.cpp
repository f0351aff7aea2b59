#include "host/desktop/Screenshot.hpp"

#include "platform/core/Log.hpp"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <system_error>

namespace Engine {

Screenshot Screenshot::FromBackBuffer(int width, int height)
{
    Screenshot shot;
    shot.width = std::max(width, 0);
    shot.height = std::max(height, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(shot.width) * 4;
    shot.rgba.resize(rowBytes * static_cast<std::size_t>(shot.height));
    if (shot.rgba.empty()) {
        return shot;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, shot.rgba.data());
    // GL hands the bottom row first; files and viewers want the top row first.
    for (int top = 0, bottom = shot.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(shot.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * top),
                         shot.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * (top + 1)),
                         shot.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * bottom));
    }
    for (std::size_t alpha = 3; alpha < shot.rgba.size(); alpha += 4) {
        shot.rgba[alpha] = 255;
    }
    return shot;
}

Color Screenshot::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Color::Clear();
    }
    const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[at] / 255.0f, rgba[at + 1] / 255.0f, rgba[at + 2] / 255.0f, rgba[at + 3] / 255.0f};
}

bool Screenshot::WritePng(const std::filesystem::path& path) const
{
    if (width <= 0 || height <= 0) {
        Log::Error("Screenshot '" + path.string() + "': nothing drawn to write");
        return false;
    }
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    if (error || stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        Log::Error("Screenshot '" + path.string() + "': cannot write the file" +
                   (error ? ": " + error.message() : std::string()));
        return false;
    }
    return true;
}

} // namespace Engine
