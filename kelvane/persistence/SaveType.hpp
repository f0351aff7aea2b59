/// @enum Kelvane::SaveType
/// SaveType: which saver a data controller creates for its record type.
#pragma once

#include <cstdint>

namespace Kelvane {

enum class SaveType : std::int32_t {
    Binary = 0, ///< BinarySaver, "data.bin"
    Json = 1,   ///< JsonSaver, "data.json"
};

} // namespace Kelvane
