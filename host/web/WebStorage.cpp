/*
 * Requests a save of the data folder after a durable write inside it and ignores writes elsewhere.
 */
#include "host/web/WebStorage.hpp"

#include <emscripten/emscripten.h>

namespace Engine {
namespace {

// clang-format off
EM_JS(void, splitrail_persist, (), {
    if (Module["splitrailPersist"]) Module["splitrailPersist"]();
});
// clang-format on

bool IsInside(const std::filesystem::path& file, const std::filesystem::path& directory)
{
    const auto relative = file.lexically_normal().lexically_relative(directory);
    // "/data/a" gives "a" and passes; "/database/a" gives "../database/a" and fails, though its
    // text starts with "/data".
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

void WebStorage::Written(const std::filesystem::path& file)
{
    if (IsInside(file, DataDirectory)) {
        splitrail_persist();
    }
}

} // namespace Engine
