/// @file
/// RecordReader: fills a record from a JSON value tree through its Reflect declaration (the JSON text
/// and the binary form both arrive as such a tree). Members missing from the tree keep the record's
/// defaults, members the record does not declare are ignored; a member of the wrong kind or out of range
/// fails with Engine::FormatError naming the file and the field.
#pragma once

#include "kelvane/persistence/RecordFields.hpp"
#include "platform/core/Errors.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace Kelvane {

/// The visitor that fills a record's declared fields from a JSON value tree.
class RecordReader {
public:
    /// Reads members out of source, an object; sourceName (the file) labels failures.
    RecordReader(const nlohmann::json& source, std::string_view sourceName,
                 const RecordFields::FieldPath* parent = nullptr)
        : source_(source), sourceName_(sourceName), parent_(parent)
    {
    }

    /// Reads the member called name into field; a missing member leaves the field as it is.
    template <class F> void operator()(const char* name, F& field)
    {
        const auto found = source_.find(name);
        if (found == source_.end()) {
            return;
        }
        const RecordFields::FieldPath path{parent_, name};
        Decode(*found, field, path);
    }

    /// "a string", "an object": the kind of a value, for messages.
    static std::string KindOf(const nlohmann::json& value);

private:
    template <class F> void Decode(const nlohmann::json& in, F& value, const RecordFields::FieldPath& path)
    {
        using namespace RecordFields;
        if constexpr (std::same_as<F, bool>) {
            Expect(in.is_boolean(), in, path, "true or false");
            value = in.get<bool>();
        } else if constexpr (Integer<F>) {
            value = DecodeInteger<F>(in, path);
        } else if constexpr (Enumeration<F>) {
            value = static_cast<F>(DecodeInteger<std::underlying_type_t<F>>(in, path));
        } else if constexpr (Floating<F>) {
            Expect(in.is_number(), in, path, "a number");
            const double number = in.get<double>();
            // Digits that name the largest float may read as a double just past it: they round back.
            value = static_cast<F>(number);
            if (std::isfinite(number) && !std::isfinite(value)) {
                OutOfRange(in, path);
            }
        } else if constexpr (std::same_as<F, std::string>) {
            Expect(in.is_string(), in, path, "a string");
            value = in.get_ref<const std::string&>();
        } else if constexpr (Composite<F>) {
            Expect(in.is_object(), in, path, "an object");
            RecordReader members(in, sourceName_, &path);
            VisitMembers(value, members);
        } else if constexpr (Sequence<F>) {
            Expect(in.is_array(), in, path, "an array");
            F elements;
            elements.reserve(in.size());
            std::size_t index = 0;
            for (const auto& item : in) {
                typename F::value_type element{};
                Decode(item, element, FieldPath{&path, nullptr, index++});
                elements.push_back(std::move(element));
            }
            value = std::move(elements);
        } else {
            static_assert(sizeof(F) == 0,
                          "this field type cannot be stored: use bool, integers, enumerations, "
                          "float, double, std::string, Vector2, Vector3, Color, std::vector "
                          "or a type with its own Reflect");
        }
    }

    template <class F> F DecodeInteger(const nlohmann::json& in, const RecordFields::FieldPath& path)
    {
        Expect(in.is_number_integer(), in, path, "a whole number");
        if (in.is_number_unsigned()) {
            const auto number = in.get<std::uint64_t>();
            if (!std::in_range<F>(number)) {
                OutOfRange(in, path);
            }
            return static_cast<F>(number);
        }
        const auto number = in.get<std::int64_t>();
        if (!std::in_range<F>(number)) {
            OutOfRange(in, path);
        }
        return static_cast<F>(number);
    }

    void Expect(bool holds, const nlohmann::json& in, const RecordFields::FieldPath& path,
                const char* expected) const
    {
        if (!holds) {
            Fail(path, std::string("must be ") + expected + ", not " + KindOf(in));
        }
    }

    [[noreturn]] void OutOfRange(const nlohmann::json& in, const RecordFields::FieldPath& path) const
    {
        Fail(path, "holds " + in.dump() + ", out of range for the field");
    }

    [[noreturn]] void Fail(const RecordFields::FieldPath& path, const std::string& problem) const
    {
        throw Engine::FormatError(std::string(sourceName_) + ": field '" + path.ToString() + "' " + problem);
    }

    const nlohmann::json& source_;
    std::string_view sourceName_;
    const RecordFields::FieldPath* parent_;
};

/// Fills record from tree, which must be an object; sourceName (the file) labels failures.
template <Reflectable T> void ReadRecord(const nlohmann::json& tree, T& record, std::string_view sourceName)
{
    if (!tree.is_object()) {
        throw Engine::FormatError(std::string(sourceName) + " must hold one object, not " +
                                  RecordReader::KindOf(tree));
    }
    RecordReader reader(tree, sourceName);
    record.Reflect(reader);
}

} // namespace Kelvane
