#include "platform/scene/ReflectCoverage.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

namespace Engine::detail {
namespace {

struct Listed {
    std::string name;
    std::size_t offset;
    std::size_t size;
    std::size_t align;
};

/// A record type reached through a field, with the first field path that reaches it.
struct Reached {
    const FieldType* type;
    std::string field;
};

// The byte ranges of every member a Reflect walk names, relative to the object.
class Lister final : public FieldVisitor {
public:
    Lister(const void* object, std::size_t size, std::vector<Reached>& records)
        : object_(reinterpret_cast<std::uintptr_t>(object)), size_(size), records_(records)
    {
    }

    void Field(std::string_view name, void* member, const FieldType& type) override
    {
        Add(name, member, type.bytes, type.alignment);
        const FieldType* inner = &type;
        while (inner->kind == FieldKind::List) {
            inner = inner->element;
        }
        if (inner->kind == FieldKind::Record &&
            std::none_of(records_.begin(), records_.end(),
                         [&](const Reached& r) { return r.type == inner; })) {
            records_.push_back({inner, std::string(name)});
        }
    }
    void OnTransient(std::string_view name, const void* member, std::size_t size, std::size_t align) override
    {
        Add(name, member, size, align);
    }

    std::vector<Listed> listed;
    /// A name whose address lies outside the object (a static, another object's member).
    std::string outside;

private:
    void Add(std::string_view name, const void* member, std::size_t size, std::size_t align)
    {
        // As integers: the address of something else need not be comparable with the object's.
        const auto at = reinterpret_cast<std::uintptr_t>(member);
        if (at < object_ || at + size > object_ + size_) {
            outside = outside.empty() ? std::string(name) : outside;
            return;
        }
        listed.push_back({std::string(name), static_cast<std::size_t>(at - object_), size, align});
    }

    std::uintptr_t object_;
    std::size_t size_;
    std::vector<Reached>& records_;
};

std::size_t RoundUp(std::size_t offset, std::size_t align)
{
    return (offset + align - 1) / align * align;
}

// The default instance built twice, in storage first filled with 0x00 and with 0xFF: a byte that differs
// between the two was never written by the constructor.
class TwoInstances {
public:
    explicit TwoInstances(const CoverageShape& shape)
        : shape_(shape), stride_(RoundUp(shape.size, shape.align)),
          storage_(static_cast<unsigned char*>(::operator new(2 * stride_, std::align_val_t(shape.align))))
    {
        std::memset(storage_, 0x00, stride_);
        std::memset(storage_ + stride_, 0xFF, stride_);
    }
    ~TwoInstances()
    {
        for (void* object : objects_) {
            if (object) {
                shape_.destroy(object);
            }
        }
        ::operator delete(storage_, std::align_val_t(shape_.align));
    }
    TwoInstances(const TwoInstances&) = delete;
    TwoInstances& operator=(const TwoInstances&) = delete;

    /// Apart from the constructor, so that a throwing one still leaves this to clean up.
    void Build()
    {
        for (std::size_t i = 0; i < 2; ++i) {
            objects_[i] = shape_.construct(storage_ + i * stride_);
        }
    }
    void* Object() const { return objects_[0]; }
    bool Written(std::size_t from, std::size_t to) const
    {
        for (std::size_t i = from; i < to; ++i) {
            if (storage_[i] == storage_[stride_ + i]) {
                return true;
            }
        }
        return false;
    }

private:
    const CoverageShape& shape_;
    std::size_t stride_;
    unsigned char* storage_;
    void* objects_[2] = {};
};

std::string Gap(std::size_t from, std::size_t to, const Listed* before, const Listed* after)
{
    const std::string near = before ? fmt::format(" after '{}'", before->name)
                                    : (after ? fmt::format(" before '{}'", after->name) : std::string());
    return fmt::format("bytes {}..{}{} hold a member its Reflect neither stores with v(name, member) nor "
                       "leaves out with v.Transient(name, member), so copies and files would drop it",
                       from, to - 1, near);
}

// The first stretch of the object that no listed member covers and that cannot be padding; empty if none.
std::string FirstGap(const CoverageShape& shape, std::vector<Reached>& records)
{
    TwoInstances instances(shape);
    try {
        instances.Build();
    } catch (const std::exception& error) {
        return fmt::format("its default instance could not be built: {}", error.what());
    }
    Lister lister(instances.Object(), shape.size, records);
    shape.reflect(instances.Object(), lister);
    if (!lister.outside.empty()) {
        return fmt::format("its Reflect lists '{}', which is not a member of the object", lister.outside);
    }
    std::vector<Listed>& listed = lister.listed;
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.offset < b.offset; });
    std::size_t cursor = 0;
    const Listed* before = nullptr;
    for (const Listed& member : listed) {
        if (member.offset > cursor &&
            (member.offset > RoundUp(cursor, member.align) || instances.Written(cursor, member.offset))) {
            return Gap(cursor, member.offset, before, &member);
        }
        if (member.offset + member.size > cursor) {
            cursor = member.offset + member.size;
            before = &member;
        }
    }
    if (cursor < shape.size &&
        (shape.size > RoundUp(cursor, shape.align) || instances.Written(cursor, shape.size))) {
        return Gap(cursor, shape.size, before, nullptr);
    }
    return {};
}

} // namespace

std::string UnlistedMembers(std::string_view typeName, const CoverageShape& shape)
{
    std::vector<Reached> records;
    if (std::string gap = FirstGap(shape, records); !gap.empty()) {
        return fmt::format("Component type '{}': {}", typeName, gap);
    }
    // Records reached through fields, and records inside those: the list grows as it is walked.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FieldType& record = *records[i].type;
        if (record.construct == nullptr) {
            continue;
        }
        const std::string field = records[i].field;
        if (std::string gap = FirstGap(
                {record.bytes, record.alignment, record.construct, record.reflect, record.destroy}, records);
            !gap.empty()) {
            return fmt::format("Component type '{}': the record of field '{}': {}", typeName, field, gap);
        }
    }
    return {};
}

} // namespace Engine::detail
