/*
 * Words the kind of a JSON value for the reader's failure messages, as in "must be a string, not
 * null".
 */
#include "kelvane/persistence/RecordReader.hpp"

namespace Kelvane {

std::string RecordReader::KindOf(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::binary:
        return "binary data";
    // Goes by the stored type, not the value: 2.0 in JSON text parses as a float, so an integer
    // field refuses it with this wording.
    case nlohmann::json::value_t::number_float:
        return "a number with a fraction";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "a whole number";
    case nlohmann::json::value_t::discarded:
        break;
    }
    return "nothing";
}

} // namespace Kelvane
