// The binary form's bytes as the record parser's events, read straight from memory.
#include "kelvane/persistence/RecordParser.hpp"

#include <cstdint>
#include <cstring>

namespace Kelvane::RecordParser::ParserDetail {

namespace {

// The general CBOR reader takes a byte at a time through its input adapter; the saver's own output is
// read here straight from memory, and whatever this does not know is left to the tree, which the general
// reader builds.
class CborReader {
public:
    CborReader(std::string_view bytes, Parse& parse)
        : at_(bytes.data()), end_(bytes.data() + bytes.size()), parse_(parse)
    {
    }

    bool Item()
    {
        if (at_ == end_) {
            return false;
        }
        const auto initial = static_cast<std::uint8_t>(*at_++);
        const int major = initial >> 5;
        if (major == 7) {
            return Simple(initial);
        }
        std::uint64_t argument = 0;
        if (!Argument(initial & 0x1f, argument)) {
            return false;
        }
        switch (major) {
        case 0:
            return parse_.number_unsigned(argument);
        case 1:
            // Past the signed range the general reader's arithmetic is the one to follow.
            if (argument > static_cast<std::uint64_t>(INT64_MAX)) {
                return false;
            }
            return parse_.number_integer(-1 - static_cast<std::int64_t>(argument));
        case 3:
            return Text(argument) && parse_.string(text_);
        case 4:
            if (!parse_.start_array(static_cast<std::size_t>(argument))) {
                return false;
            }
            for (std::uint64_t i = 0; i < argument; ++i) {
                if (!Item()) {
                    return false;
                }
            }
            return parse_.end_array();
        case 5:
            if (!parse_.start_object(static_cast<std::size_t>(argument))) {
                return false;
            }
            for (std::uint64_t i = 0; i < argument; ++i) {
                if (!Key() || !Item()) {
                    return false;
                }
            }
            return parse_.end_object();
        default:
            // Byte strings and tags.
            return false;
        }
    }

private:
    // The length or value that follows the initial byte; indefinite lengths and reserved forms are refused.
    bool Argument(int info, std::uint64_t& value)
    {
        if (info < 24) {
            value = static_cast<std::uint64_t>(info);
            return true;
        }
        if (info > 27) {
            return false;
        }
        return BigEndian(std::size_t{1} << (info - 24), value);
    }

    // The next `size` bytes (at most 8) as one number, most significant first.
    bool BigEndian(std::size_t size, std::uint64_t& value)
    {
        if (static_cast<std::size_t>(end_ - at_) < size) {
            return false;
        }
        value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value = value << 8 | static_cast<std::uint8_t>(at_[i]);
        }
        at_ += size;
        return true;
    }

    bool Text(std::uint64_t size)
    {
        if (static_cast<std::uint64_t>(end_ - at_) < size) {
            return false;
        }
        text_.assign(at_, static_cast<std::size_t>(size));
        at_ += size;
        return true;
    }

    bool Key()
    {
        if (at_ == end_) {
            return false;
        }
        const auto initial = static_cast<std::uint8_t>(*at_++);
        std::uint64_t size = 0;
        return initial >> 5 == 3 && Argument(initial & 0x1f, size) && Text(size) && parse_.key(text_);
    }

    bool Simple(std::uint8_t initial)
    {
        switch (initial) {
        case 0xf4:
            return parse_.boolean(false);
        case 0xf5:
            return parse_.boolean(true);
        case 0xf6:
            return parse_.null();
        case 0xfa:
            return Floating<std::uint32_t, float>();
        case 0xfb:
            return Floating<std::uint64_t, double>();
        default:
            // Half floats, undefined and the other simple values.
            return false;
        }
    }

    template <class Bits, class Float> bool Floating()
    {
        std::uint64_t read = 0;
        if (!BigEndian(sizeof(Bits), read)) {
            return false;
        }
        const auto bits = static_cast<Bits>(read);
        // memcpy, not bit_cast: the browser build's standard library has none.
        Float value;
        std::memcpy(&value, &bits, sizeof value);
        return parse_.number_float(static_cast<double>(value), empty_);
    }

    const char* at_;
    const char* end_;
    Parse& parse_;
    std::string text_;
    const std::string empty_;
};

} // namespace

bool ReadCbor(std::string_view bytes, Parse& parse)
{
    return CborReader(bytes, parse).Item();
}

} // namespace Kelvane::RecordParser::ParserDetail
