// Field values of a scene file: numbers in range, vectors and colours as lists, enums by name, resource
// names that must name a file, records through their own fields; references and events wait for the end.
#include "platform/scene/SceneReader.hpp"

#include "platform/math/Color.hpp"
#include "platform/math/Quaternion.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Engine::SceneFormat {

// `member` must point to an object of the C++ type that `type.kind` stands for, since the casts
// below are unchecked. Lists and records call back into this method for their parts, while
// references and events are queued with pointers to the member and to the JSON value; both must
// stay where they are until those queues are resolved.
void Reader::ReadValue(const Json& value, void* member, const FieldType& type, const Where& where)
{
    switch (type.kind) {
    case FieldKind::Bool:
        if (!value.is_boolean()) {
            Bad(where, value, Expected(type));
        }
        *static_cast<bool*>(member) = value.get<bool>();
        return;
    case FieldKind::Int:
        *static_cast<int*>(member) = static_cast<int>(Integer(value, INT_MIN, INT_MAX, type, where));
        return;
    case FieldKind::Float:
        *static_cast<float*>(member) = Float(value, type, where);
        return;
    case FieldKind::Double:
        if (!value.is_number()) {
            Bad(where, value, Expected(type));
        }
        *static_cast<double*>(member) = value.get<double>();
        return;
    case FieldKind::String:
        if (!value.is_string()) {
            Bad(where, value, Expected(type));
        }
        *static_cast<std::string*>(member) = value.get<std::string>();
        return;
    case FieldKind::Enum:
        type.setEnum(member, EnumValue(value, type, where));
        return;
    case FieldKind::Vector2: {
        const auto v = Floats(value, 2, 2, type, where);
        *static_cast<Vector2*>(member) = {v[0], v[1]};
        return;
    }
    case FieldKind::Vector3: {
        const auto v = Floats(value, 3, 3, type, where);
        *static_cast<Vector3*>(member) = {v[0], v[1], v[2]};
        return;
    }
    case FieldKind::Vector4: {
        const auto v = Floats(value, 4, 4, type, where);
        *static_cast<Vector4*>(member) = {v[0], v[1], v[2], v[3]};
        return;
    }
    case FieldKind::Quaternion: {
        // Three angles, not four quaternion components: the file holds Euler angles, the same form
        // in which the writer puts rotations out.
        const auto v = Floats(value, 3, 3, type, where);
        *static_cast<Quaternion*>(member) = Quaternion::Euler(v[0], v[1], v[2]);
        return;
    }
    case FieldKind::Color: {
        // Alpha may be left out and is then opaque: [1, 0.5, 0] gives an alpha of 1. The size is
        // tested because Floats fills missing places with 0, which would make the colour fully
        // transparent.
        const auto v = Floats(value, 3, 4, type, where);
        *static_cast<Color*>(member) = {v[0], v[1], v[2], value.size() == 4 ? v[3] : 1.0f};
        return;
    }
    case FieldKind::Resource: {
        if (!value.is_string()) {
            Bad(where, value, Expected(type));
        }
        std::string name = value.get<std::string>();
        // An empty name means that no resource is set, so there is no file to check.
        if (!name.empty()) {
            CheckResource(name, where);
        }
        static_cast<ResourceName*>(member)->name = std::move(name);
        return;
    }
    case FieldKind::Ref:
        // An explicit null clears the field at once; it needs no other object and so does not wait
        // in the queue.
        if (value.is_null()) {
            type.setRef(member, nullptr);
        } else if (value.is_object()) {
            // The link's keys are not looked at yet: ResolveRef checks them when the queue is
            // worked through.
            refs_.push_back({member, &type, &value, where});
        } else {
            Bad(where, value, Expected(type));
        }
        return;
    case FieldKind::List:
        if (!value.is_array()) {
            Bad(where, value, Expected(type));
        }
        // Resized once, before the first element is read. Elements may queue pointers to
        // themselves in `refs_` and `events_`, and a later resize could move them and leave those
        // pointers dangling.
        type.resize(member, value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            ReadValue(value[i], type.at(member, i), *type.element, AtField(where, Element(where.field, i)));
        }
        return;
    case FieldKind::Record: {
        if (!value.is_object()) {
            Bad(where, value, Expected(type));
        }
        // The reader is handed to the record's own reflect, which asks for its fields one by one.
        // Unknown keys can be told only after that walk, so the check has to come last.
        FieldsReader fields(*this, value, where);
        type.reflect(member, fields);
        fields.CheckNoneUnknown();
        return;
    }
    case FieldKind::Event:
        if (!value.is_array()) {
            Bad(where, value, Expected(type));
        }
        events_.push_back({type.event(member), &value, where});
        return;
    }
}

// Returns normally only for a usable file. The failing cases have no break and depend on Fail not
// returning.
void Reader::CheckResource(const std::string& name, const Where& where) const
{
    std::string why;
    switch (CheckFile(name, &why)) {
    case FileCheck::File:
        return;
    case FileCheck::Missing:
        Fail(where, fmt::format("missing resource '{}'", name));
    case FileCheck::Unusable:
        Fail(where, fmt::format("resource '{}': {}", name, why));
    }
}

// Accepts whole numbers from `min` to `max`, both included. A number written with a fraction, even
// 3.0, is not an integer to the JSON library and is refused. `max` must not be negative, because
// it is cast to unsigned for the first comparison.
long long Reader::Integer(const Json& value, long long min, long long max, const FieldType& type,
                          const Where& where)
{
    // Large unsigned values are caught before the conversion to long long: 18446744073709551615
    // would turn into -1 there and pass any range that includes -1.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() &&
         value.get<unsigned long long>() > static_cast<unsigned long long>(max))) {
        Bad(where, value, Expected(type));
    }
    const long long number = value.get<long long>();
    if (number < min || number > max) {
        Bad(where, value, Expected(type));
    }
    return number;
}

float Reader::Float(const Json& value, const FieldType& type, const Where& where)
{
    if (!value.is_number()) {
        Bad(where, value, Expected(type));
    }
    const auto number = static_cast<float>(value.get<double>());
    // A number can be valid as a double and still be too large for a float: 1e39 becomes infinity
    // here and is refused.
    if (!std::isfinite(number)) {
        Bad(where, value, "a number in the range of a float");
    }
    return number;
}

// Returns four places whatever the list's length, with the unused ones at 0, so callers must know
// how many they asked for. `max` must not exceed 4, the size of the array.
std::array<float, 4> Reader::Floats(const Json& value, std::size_t min, std::size_t max,
                                    const FieldType& type, const Where& where)
{
    if (!value.is_array() || value.size() < min || value.size() > max) {
        Bad(where, value, Expected(type));
    }
    std::array<float, 4> numbers{};
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Float would refuse a non-number too, but its message would show the single element;
        // checking here shows the whole list and the form expected of it.
        if (!value[i].is_number()) {
            Bad(where, value, Expected(type));
        }
        numbers[i] = Float(value[i], type, where);
    }
    return numbers;
}

// Takes a name or a number. For names A, B, C both "B" and 1 give 1; the position in `enumNames`
// is the value, so the names must be listed in the order of values counted from 0.
long long Reader::EnumValue(const Json& value, const FieldType& type, const Where& where)
{
    if (value.is_string()) {
        const auto name = value.get<std::string>();
        const auto found = std::find(type.enumNames.begin(), type.enumNames.end(), name);
        if (found == type.enumNames.end()) {
            Bad(where, value, Expected(type));
        }
        return found - type.enumNames.begin();
    }
    // Without names there is no known range, so any long long is let through. This must come
    // before the last line, where a size of 0 would give a maximum of -1.
    if (type.enumNames.empty()) {
        return Integer(value, LLONG_MIN, LLONG_MAX, type, where);
    }
    return Integer(value, 0, static_cast<long long>(type.enumNames.size()) - 1, type, where);
}

} // namespace Engine::SceneFormat
