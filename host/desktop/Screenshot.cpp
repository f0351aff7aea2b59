/*
 * Copies the drawn frame from GL into memory as opaque pixels with the top row first, then serves
 * single-pixel lookups or encodes the image as a PNG. The capture flips the rows once, so the
 * lookup turns y around again while the PNG writer passes the buffer on as it is. Capture after
 * drawing and before the window swaps its buffers, because a swap leaves the back buffer's content
 * undefined.
 */
#include "host/desktop/Screenshot.hpp"

#include "platform/core/Log.hpp"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace Engine {

Screenshot Screenshot::FromBackBuffer(int width, int height)
{
    Screenshot shot;
    // A negative size becomes 0 here, so the casts to an unsigned type below cannot wrap into a
    // huge allocation.
    shot.width = std::max(width, 0);
    shot.height = std::max(height, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(shot.width) * 4;
    shot.rgba.resize(rowBytes * static_cast<std::size_t>(shot.height));
    if (shot.rgba.empty()) {
        return shot;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows must arrive without padding to fit the buffer. With an alignment of 8, a width of 3
    // would stretch each 12-byte row to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, shot.rgba.data());
    // GL hands the bottom row first; files and viewers want the top row first.
    for (int top = 0, bottom = shot.height - 1; top < bottom; ++top, --bottom) {
        // Swapping from the outside in needs no second image. With 5 rows, 0 and 4 then 1 and 3
        // trade places, and row 2 stays.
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
    // In a 4 x 10 image, pixel (1, 0) lies in stored row 9, so its bytes start at (9 * 4 + 1) * 4
    // = 148.
    const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[at] / 255.0f, rgba[at + 1] / 255.0f, rgba[at + 2] / 255.0f, rgba[at + 3] / 255.0f};
}

bool Screenshot::WritePng(const std::filesystem::path& path) const
{
    if (width <= 0 || height <= 0) {
        Log::Error("Screenshot '" + path.string() + "': nothing drawn to write");
        return false;
    }
    const auto fail = [&](const std::string& why) {
        Log::Error("Screenshot '" + path.string() + "': cannot write the file" +
                   (why.empty() ? "" : ": " + why));
        return false;
    };
    // Passing an error code makes the filesystem calls report failure through it instead of
    // throwing.
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return fail(error.message());
        }
    }
    // The whole PNG is built in memory first, so an encoding failure leaves a file already at the
    // path untouched.
    std::vector<unsigned char> png;
    const auto append = [](void* context, void* data, int size) {
        auto& bytes = *static_cast<std::vector<unsigned char>*>(context);
        const auto* first = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), first, first + size);
    };
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) {
        return fail("the image does not encode");
    }
    // The encoder writes through a buffered stream and never checks the write or the close; a full disk
    // only shows there, so every step of the write is checked here.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return fail(std::strerror(errno));
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    // Saved at once because fclose may overwrite errno. The close's own errno is used only when
    // the write itself succeeded.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const std::string why = std::strerror(written ? errno : writeError);
        // A half-written image is no image; a device or anything else that is not a plain file stays.
        if (std::filesystem::is_regular_file(path, error)) {
            std::filesystem::remove(path, error);
        }
        return fail(why);
    }
    return true;
}

} // namespace Engine
