/*
 * Encode wraps the fields in a two-member map and serialises it. Decode lets the library's parser
 * send events to BoundedBuilder, which grows the tree, then checks the envelope and hands back
 * only the fields. Every value enters the tree through Place, and open_ tracks the containers
 * still being filled.
 */
#include "kelvane/persistence/BinaryRecord.hpp"

#include "platform/core/Errors.hpp"

namespace Kelvane::BinaryRecord {

namespace {

using Json = nlohmann::json;

// Builds the first CBOR item's tree, refusing nesting past MaxDepth: the CBOR reader recurses per level.
class BoundedBuilder : public nlohmann::json_sax<Json> {
public:
    explicit BoundedBuilder(std::string_view sourceName) : sourceName_(sourceName) {}

    Json TakeRoot() { return std::move(root_); }

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(number_integer_t value) override { return Add(value); }
    bool number_unsigned(number_unsigned_t value) override { return Add(value); }
    bool number_float(number_float_t value, const string_t&) override { return Add(value); }
    bool string(string_t& value) override { return Add(std::move(value)); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& value) override
    {
        // Held until the value arrives; a nested map may overwrite it, but only after Place has
        // used it for that map.
        key_ = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception& error) override
    {
        // Every handler returns true or throws, which is why Decode can ignore the result of
        // sax_parse.
        throw Engine::FormatError(std::string(sourceName_) + ": " + error.what());
    }

private:
    // The returned pointer stays valid while its container is open, because the parent gains no
    // further elements until that container closes.
    Json* Place(Json&& value)
    {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            return &container.get_ref<Json::array_t&>().emplace_back(std::move(value));
        }
        // Creates the member if it is absent, so a repeated key keeps its last value.
        Json& slot = container[key_];
        slot = std::move(value);
        return &slot;
    }

    bool Add(Json&& value)
    {
        Place(std::move(value));
        return true;
    }

    bool Open(Json&& container)
    {
        // Checked before the parser descends: with 128 containers open, the 129th is refused. The
        // envelope map itself counts as the first level.
        if (static_cast<int>(open_.size()) >= MaxDepth) {
            throw Engine::FormatError(std::string(sourceName_) + ": nested deeper than " +
                                      std::to_string(MaxDepth) + " levels");
        }
        open_.push_back(Place(std::move(container)));
        return true;
    }

    bool Close()
    {
        open_.pop_back();
        return true;
    }

    std::string_view sourceName_;
    Json root_;
    std::vector<Json*> open_;
    std::string key_;
};

} // namespace

std::vector<std::uint8_t> Encode(std::string_view typeName, nlohmann::ordered_json fields)
{
    // The ordered form keeps insertion order, so the type precedes the record in the bytes.
    nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
    envelope["type"] = typeName;
    envelope["record"] = std::move(fields);
    return nlohmann::ordered_json::to_cbor(envelope);
}

nlohmann::json Decode(std::string_view bytes, std::string_view typeName, std::string_view sourceName)
{
    BoundedBuilder builder(sourceName);
    // The final false turns off the end-of-input check: a 40-byte record saved over 100 bytes
    // leaves 60 old ones, which must not fail the load.
    Json::sax_parse(bytes.begin(), bytes.end(), &builder, nlohmann::json::input_format_t::cbor, false);
    Json envelope = builder.TakeRoot();
    if (!envelope.is_object()) {
        throw Engine::FormatError(std::string(sourceName) + " does not hold a saved record");
    }
    const auto type = envelope.find("type");
    const auto record = envelope.find("record");
    if (type == envelope.end() || !type->is_string() || record == envelope.end()) {
        throw Engine::FormatError(std::string(sourceName) + " does not hold a saved record");
    }
    if (type->get_ref<const std::string&>() != typeName) {
        throw Engine::FormatError(std::string(sourceName) + " holds a record of type " +
                                  type->get<std::string>() + ", not " + std::string(typeName));
    }
    // Moves the subtree out of the local envelope, which is not used again, instead of copying it.
    return std::move(*record);
}

} // namespace Kelvane::BinaryRecord
