/// @file
/// RecordWriter: turns a record's Reflect declaration into a JSON value tree whose members keep the order
/// of the declaration, for the JSON text and the binary (CBOR) form alike. The text form refuses what JSON
/// text cannot hold (NaN, infinities, text that is not UTF-8) and writes each float with the fewest digits
/// that read back to the same float; the binary form keeps every value bit for bit.
/// Failures are Engine::FormatError naming the field and the record type.
#pragma once

#include "kelvane/persistence/RecordFields.hpp"
#include "platform/core/Errors.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace Kelvane {

/// A record as JSON text or as CBOR bytes.
enum class RecordForm { Json, Cbor };

namespace RecordText {
/// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view text);
} // namespace RecordText

/// The visitor that writes a record's declared fields into a JSON value tree.
class RecordWriter {
public:
    /// Writes members into target, which becomes an object; recordName only labels failures.
    RecordWriter(nlohmann::ordered_json& target, RecordForm form, std::string_view recordName,
                 const RecordFields::FieldPath* parent = nullptr)
        : target_(target), form_(form), recordName_(recordName), parent_(parent)
    {
        target_ = nlohmann::ordered_json::object();
    }

    /// Writes field as the member called name.
    template <class F> void operator()(const char* name, const F& field)
    {
        const RecordFields::FieldPath path{parent_, name};
        Encode(target_[name], field, path);
    }

private:
    template <class F>
    void Encode(nlohmann::ordered_json& out, const F& value, const RecordFields::FieldPath& path)
    {
        using namespace RecordFields;
        if constexpr (std::same_as<F, bool> || Integer<F>) {
            out = value;
        } else if constexpr (Enumeration<F>) {
            static_assert(Integer<std::underlying_type_t<F>>, "a stored enumeration needs an integer base");
            out = static_cast<std::underlying_type_t<F>>(value);
        } else if constexpr (Floating<F>) {
            out = EncodeFloating(value, path);
        } else if constexpr (std::same_as<F, std::string>) {
            if (form_ == RecordForm::Json && !RecordText::IsUtf8(value)) {
                Fail(path, "is not valid UTF-8 text, which JSON cannot hold");
            }
            out = value;
        } else if constexpr (Composite<F>) {
            RecordWriter members(out, form_, recordName_, &path);
            // Reflect lists members through non-const references; the writer only reads them.
            VisitMembers(const_cast<F&>(value), members);
        } else if constexpr (Sequence<F>) {
            out = nlohmann::ordered_json::array();
            auto& elements = out.get_ref<nlohmann::ordered_json::array_t&>();
            elements.reserve(value.size());
            std::size_t index = 0;
            for (const auto& element : value) {
                Encode(elements.emplace_back(), element, FieldPath{&path, nullptr, index++});
            }
        } else {
            static_assert(sizeof(F) == 0,
                          "this field type cannot be stored: use bool, integers, enumerations, "
                          "float, double, std::string, Vector2, Vector3, Color, std::vector "
                          "or a type with its own Reflect");
        }
    }

    template <class F> double EncodeFloating(F value, const RecordFields::FieldPath& path)
    {
        if (form_ == RecordForm::Cbor) {
            return static_cast<double>(value);
        }
        if (!std::isfinite(value)) {
            Fail(path, "is not a finite number, which JSON cannot hold");
        }
        if constexpr (std::same_as<F, float>) {
            // Widening 0.1f gives 0.100000001490116...; the float's own shortest digits read as a
            // double print as "0.1" and narrow back to the same float.
            char digits[32];
            const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            double widened = value;
            std::from_chars(digits, end, widened);
            return widened;
        } else {
            return value;
        }
    }

    [[noreturn]] void Fail(const RecordFields::FieldPath& path, const char* problem) const
    {
        throw Engine::FormatError("field '" + path.ToString() + "' of " + std::string(recordName_) + " " +
                                  problem);
    }

    nlohmann::ordered_json& target_;
    RecordForm form_;
    std::string_view recordName_;
    const RecordFields::FieldPath* parent_;
};

/// The record's fields as one JSON object.
template <Reflectable T>
nlohmann::ordered_json WriteRecord(const T& record, RecordForm form, std::string_view recordName)
{
    nlohmann::ordered_json tree;
    RecordWriter writer(tree, form, recordName);
    const_cast<T&>(record).Reflect(writer);
    return tree;
}

} // namespace Kelvane
