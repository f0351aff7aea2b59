/// @namespace Kelvane::RecordParser
/// RecordParser: fills a record straight from JSON text or from the binary form's CBOR bytes, through its
/// Reflect declaration and the parser's events, with no value tree in between. It accepts exactly what
/// RecordReader accepts from the parsed tree and fills the same values. On anything else (a parse error,
/// a wrong kind, a number out of range, a member given twice, nesting past the limit) it returns false
/// and the caller reads the same input through the tree, which words the failure as ever (or, for a
/// member given twice, keeps the last one as the tree does). The record may be half filled then.
#pragma once

#include "kelvane/persistence/RecordFields.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kelvane::RecordParser {

namespace ParserDetail {

using Json = nlohmann::json;
class Parse;

/// What a value's destination does with each parser event that may start the value; false refuses it.
struct FieldOps {
    bool (*boolean)(void* field, bool value);
    bool (*integer)(void* field, std::int64_t value);
    bool (*unsignedInteger)(void* field, std::uint64_t value);
    bool (*floating)(void* field, double value);
    bool (*string)(void* field, std::string& value);
    bool (*startObject)(Parse& parse, void* field);
    bool (*startArray)(Parse& parse, void* field);
    /// Whether this destination reads its value past (an undeclared member): null is fine then.
    bool skips = false;
};

/// Where the next value goes.
struct Slot {
    void* field = nullptr;
    const FieldOps* ops = nullptr;
};

/// An object or array being read.
struct Frame {
    enum class Kind : std::uint8_t { Members, Elements, Skipped, Envelope };
    Kind kind = Kind::Skipped;
    void* target = nullptr;
    /// Members: the slot of a member by name and its declaration index; false for an undeclared name.
    bool (*find)(void* target, std::string_view key, Slot& slot, int& index) = nullptr;
    /// Elements: the destination of each element (it appends to the list).
    const FieldOps* element = nullptr;
    /// Members and Envelope: the members given so far, by declaration index.
    std::uint64_t given = 0;
    /// Skipped: objects and arrays open inside the skipped value, itself included.
    int depth = 0;
};

template <class F> const FieldOps& OpsFor();
template <class F> const FieldOps& ElementOpsFor();
const FieldOps& SkipOps();
/// Nested objects and arrays the given-twice check can follow members of.
inline constexpr int MaxTrackedMembers = 64;

/// The SAX handler over one record: a stack of the objects and arrays open around the next value.
class Parse final : public nlohmann::json_sax<Json> {
public:
    /// For a record at the top of the input (JSON text), or inside the binary form's envelope
    /// {"type": typeName, "record": {...}}; deeper nesting than maxDepth is refused.
    Parse(Slot record, bool envelope, std::string_view typeName, std::size_t maxDepth);

    /// Whether the whole item was read as the record (and, in an envelope, one of the right type).
    bool Complete() const { return done_ && (!envelope_ || (typeMatches_ && recordGiven_)); }

    void Push(const Frame& frame) { frames_.push_back(frame); }
    /// The envelope's "type" member.
    bool TypeIs(const std::string& name)
    {
        typeMatches_ = name == typeName_;
        return true;
    }

    bool null() override { return Skipped() || Take().ops->skips; }
    bool boolean(bool value) override
    {
        if (Skipped()) {
            return true;
        }
        const Slot slot = Take();
        return slot.ops->boolean(slot.field, value);
    }
    bool number_integer(number_integer_t value) override
    {
        if (Skipped()) {
            return true;
        }
        const Slot slot = Take();
        return slot.ops->integer(slot.field, value);
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        if (Skipped()) {
            return true;
        }
        const Slot slot = Take();
        return slot.ops->unsignedInteger(slot.field, value);
    }
    bool number_float(number_float_t value, const string_t&) override
    {
        if (Skipped()) {
            return true;
        }
        const Slot slot = Take();
        return slot.ops->floating(slot.field, value);
    }
    bool string(string_t& value) override
    {
        if (Skipped()) {
            return true;
        }
        const Slot slot = Take();
        return slot.ops->string(slot.field, value);
    }
    bool binary(binary_t&) override { return Skipped() || Take().ops->skips; }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool key(string_t& name) override;
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

private:
    /// Inside a skipped value: the event is read past.
    bool Skipped() const { return !frames_.empty() && frames_.back().kind == Frame::Kind::Skipped; }
    /// The root, the member named last, or the next element of the open list.
    Slot Take()
    {
        if (frames_.empty()) {
            return std::exchange(root_, Slot{nullptr, &refused_});
        }
        const Frame& frame = frames_.back();
        if (frame.kind == Frame::Kind::Elements) {
            return {frame.target, frame.element};
        }
        return pending_;
    }
    bool Open(bool object);
    bool Close();

    static const FieldOps refused_;

    std::vector<Frame> frames_;
    Slot root_;
    Slot pending_;
    Slot record_;
    std::string_view typeName_;
    std::size_t depth_ = 0;
    std::size_t maxDepth_;
    bool envelope_;
    bool typeMatches_ = false;
    bool recordGiven_ = false;
    bool done_ = false;
};

/// Matches one member name against a declaration.
class Finder {
public:
    Finder(std::string_view key, Slot& slot, int& index) : key_(key), slot_(slot), index_(index) {}

    template <class F> void operator()(const char* name, F& field)
    {
        if (!found_ && key_ == name) {
            slot_ = {&field, &OpsFor<F>()};
            index_ = next_;
            found_ = true;
        }
        ++next_;
    }
    bool Found() const { return found_; }

private:
    std::string_view key_;
    Slot& slot_;
    int& index_;
    int next_ = 0;
    bool found_ = false;
};

template <class F> bool FindMember(void* target, std::string_view key, Slot& slot, int& index)
{
    Finder finder(key, slot, index);
    RecordFields::VisitMembers(*static_cast<F*>(target), finder);
    return finder.Found();
}

inline bool Refuse(void*, bool)
{
    return false;
}
inline bool RefuseInteger(void*, std::int64_t)
{
    return false;
}
inline bool RefuseUnsigned(void*, std::uint64_t)
{
    return false;
}
inline bool RefuseFloat(void*, double)
{
    return false;
}
inline bool RefuseString(void*, std::string&)
{
    return false;
}
inline bool RefuseOpen(Parse&, void*)
{
    return false;
}

template <class F> bool SetInteger(F& field, auto value)
{
    if (!std::in_range<F>(value)) {
        return false;
    }
    field = static_cast<F>(value);
    return true;
}

/// As RecordReader: any number, as a double first; digits past the largest float are refused.
template <class F> bool SetFloating(F& field, double number)
{
    const F value = static_cast<F>(number);
    if (std::isfinite(number) && !std::isfinite(value)) {
        return false;
    }
    field = value;
    return true;
}

template <class F> FieldOps MakeOps()
{
    using namespace RecordFields;
    FieldOps ops{Refuse, RefuseInteger, RefuseUnsigned, RefuseFloat, RefuseString, RefuseOpen, RefuseOpen};
    if constexpr (std::same_as<F, bool>) {
        ops.boolean = [](void* field, bool value) {
            *static_cast<bool*>(field) = value;
            return true;
        };
    } else if constexpr (Integer<F> || Enumeration<F>) {
        using Stored = std::conditional_t<Enumeration<F>, std::underlying_type<F>, std::type_identity<F>>;
        using N = typename Stored::type;
        ops.integer = [](void* field, std::int64_t value) {
            N number{};
            if (!SetInteger(number, value)) {
                return false;
            }
            *static_cast<F*>(field) = static_cast<F>(number);
            return true;
        };
        ops.unsignedInteger = [](void* field, std::uint64_t value) {
            N number{};
            if (!SetInteger(number, value)) {
                return false;
            }
            *static_cast<F*>(field) = static_cast<F>(number);
            return true;
        };
    } else if constexpr (Floating<F>) {
        ops.integer = [](void* field, std::int64_t value) {
            return SetFloating(*static_cast<F*>(field), static_cast<double>(value));
        };
        ops.unsignedInteger = [](void* field, std::uint64_t value) {
            return SetFloating(*static_cast<F*>(field), static_cast<double>(value));
        };
        ops.floating = [](void* field, double value) { return SetFloating(*static_cast<F*>(field), value); };
    } else if constexpr (std::same_as<F, std::string>) {
        ops.string = [](void* field, std::string& value) {
            *static_cast<std::string*>(field) = std::move(value);
            return true;
        };
    } else if constexpr (Composite<F>) {
        ops.startObject = [](Parse& parse, void* field) {
            Frame frame;
            frame.kind = Frame::Kind::Members;
            frame.target = field;
            frame.find = &FindMember<F>;
            parse.Push(frame);
            return true;
        };
    } else if constexpr (Sequence<F>) {
        ops.startArray = [](Parse& parse, void* field) {
            static_cast<F*>(field)->clear();
            Frame frame;
            frame.kind = Frame::Kind::Elements;
            frame.target = field;
            frame.element = &ElementOpsFor<F>();
            parse.Push(frame);
            return true;
        };
    } else {
        static_assert(sizeof(F) == 0, "this field type cannot be stored");
    }
    return ops;
}

template <class F> const FieldOps& OpsFor()
{
    static const FieldOps ops = MakeOps<F>();
    return ops;
}

/// A new default element, filled by `fill` with the element type's ops (a list of bool has no element
/// to point at: it is filled aside and appended).
template <class L, class Fill> bool Append(void* list, Fill fill)
{
    using E = typename L::value_type;
    L& elements = *static_cast<L*>(list);
    if constexpr (std::same_as<E, bool>) {
        bool element{};
        if (!fill(OpsFor<bool>(), &element)) {
            return false;
        }
        elements.push_back(element);
        return true;
    } else {
        return fill(OpsFor<E>(), &elements.emplace_back());
    }
}

/// The element's own ops, each applied to a new element at the end of the list.
template <class L> FieldOps MakeElementOps()
{
    FieldOps ops;
    ops.boolean = [](void* list, bool value) {
        return Append<L>(list, [&](const FieldOps& o, void* e) { return o.boolean(e, value); });
    };
    ops.integer = [](void* list, std::int64_t value) {
        return Append<L>(list, [&](const FieldOps& o, void* e) { return o.integer(e, value); });
    };
    ops.unsignedInteger = [](void* list, std::uint64_t value) {
        return Append<L>(list, [&](const FieldOps& o, void* e) { return o.unsignedInteger(e, value); });
    };
    ops.floating = [](void* list, double value) {
        return Append<L>(list, [&](const FieldOps& o, void* e) { return o.floating(e, value); });
    };
    ops.string = [](void* list, std::string& value) {
        return Append<L>(list, [&](const FieldOps& o, void* e) { return o.string(e, value); });
    };
    ops.startObject = [](Parse& parse, void* list) {
        return Append<L>(list, [&](const FieldOps& o, void* e) { return o.startObject(parse, e); });
    };
    ops.startArray = [](Parse& parse, void* list) {
        return Append<L>(list, [&](const FieldOps& o, void* e) { return o.startArray(parse, e); });
    };
    return ops;
}

template <class F> const FieldOps& ElementOpsFor()
{
    static const FieldOps ops = MakeElementOps<F>();
    return ops;
}

/// Hands the first CBOR item of bytes to parse as events. Only the definite-length forms the binary
/// saver writes are read here; false for anything else (the caller reads that through the tree) or when
/// parse refuses an event.
bool ReadCbor(std::string_view bytes, Parse& parse);

} // namespace ParserDetail

/// Fills record from JSON text; false when the text must go through the tree (see above).
template <class T> bool FromJson(std::string_view text, T& record)
{
    ParserDetail::Parse parse({&record, &ParserDetail::OpsFor<T>()}, false, {}, static_cast<std::size_t>(-1));
    return nlohmann::json::sax_parse(text, &parse) && parse.Complete();
}

/// Fills record from the binary form's first CBOR item; false when the bytes must go through the tree.
template <class T>
bool FromCbor(std::string_view bytes, T& record, std::string_view typeName, std::size_t maxDepth)
{
    ParserDetail::Parse parse({&record, &ParserDetail::OpsFor<T>()}, true, typeName, maxDepth);
    return ParserDetail::ReadCbor(bytes, parse) && parse.Complete();
}

} // namespace Kelvane::RecordParser
