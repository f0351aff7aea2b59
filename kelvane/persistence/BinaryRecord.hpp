/// @namespace Kelvane::BinaryRecord
/// BinaryRecord: the layout of the binary save file, one CBOR (RFC 8949) map at the first byte holding
/// the record type's name under "type", then its fields under "record" in declaration order. A reader takes
/// that one item and ignores whatever bytes follow it, and refuses a record written by another type.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvane::BinaryRecord {

/// Deepest nesting of arrays and maps a file may hold; deeper input is refused, never recursed into.
inline constexpr int MaxDepth = 128;

/// The CBOR bytes of one record of the named type.
std::vector<std::uint8_t> Encode(std::string_view typeName, nlohmann::ordered_json fields);

/// The fields of the record at the start of bytes; FormatError when not a record of type typeName.
nlohmann::json Decode(std::string_view bytes, std::string_view typeName, std::string_view sourceName);

} // namespace Kelvane::BinaryRecord
