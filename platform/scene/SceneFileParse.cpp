/*
 * Turns text into a Json tree or throws a FormatError that says where the text fails. ParseText
 * first scans the brackets without recursion, then runs the library's parser. Only when that
 * parser throws something other than a parse_error does a second, event-driven pass with Locator
 * run, to recover the position and the keys. Locator mirrors the open lists and objects on a
 * stack, which it reads when the parser reports the failure.
 */
#include "platform/scene/SceneFileParse.hpp"

#include "platform/core/Errors.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Engine::SceneFormat {
namespace {

constexpr std::size_t Nowhere = std::string_view::npos;

// Where the brackets first open deeper than MaxJsonDepth, outside strings; counted before parsing because
// the parser itself recurses.
std::size_t TooDeep(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 1024 open brackets pass; the 1025th is refused and its offset returned.
            if (++depth > MaxJsonDepth) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            // The kinds of bracket are not matched here, since the parser refuses a wrong or extra
            // closing one.
            --depth;
        }
    }
    return Nowhere;
}

std::string LineAndColumn(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == Nowhere ? offset + 1 : offset - lineStart;
    return fmt::format("line {}, column {}", line, column);
}

std::string WithoutId(std::string what)
{
    // "[json.exception.out_of_range.406] number overflow" becomes "number overflow"; text without
    // that prefix stays as it is.
    if (const auto end = what.find("] "); what.starts_with("[json.exception") && end != std::string::npos) {
        what = what.substr(end + 2);
    }
    return what;
}

// Parses again to find a failure that the parser reports without a position (a number beyond a double):
// where it is in the text and the keys and indices that lead to it.
class Locator final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& key) override
    {
        // A key comes only inside an object, so its level is already on the stack; each new key
        // overwrites the last.
        open_.back().key = key;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token, const Json::exception&) override
    {
        // The position is just past the token.
        offset = position - std::min(token.size(), position);
        // Copied now, while the stack still shows the levels around the failure; returning false
        // then ends the pass.
        keys = Keys();
        return false;
    }

    std::size_t offset = Nowhere;
    std::string keys;

private:
    // `count` serves lists only and `key` objects only.
    struct Level {
        bool array;
        std::size_t count;
        std::string key;
    };

    bool Value()
    {
        if (!open_.empty() && open_.back().array) {
            ++open_.back().count;
        }
        return true;
    }
    bool Open(bool array)
    {
        // Counts the new list or object in its parent, so it must run before the push; afterwards
        // it would count in itself.
        Value();
        open_.push_back({array, 0, {}});
        return true;
    }
    bool Close()
    {
        open_.pop_back();
        return true;
    }
    // An enclosing list has counted the element being read, the innermost one has not yet.
    std::string Keys() const
    {
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Level& level = open_[i];
            if (level.array) {
                // In [[1,2],[3,1e999]] the outer list has counted 2 and gives [1]; the inner one
                // has counted only the 3 and also gives [1], so the path is "[1][1]".
                path += fmt::format("[{}]", i + 1 == open_.size() ? level.count : level.count - 1);
            } else {
                // The dot goes only between parts: "a", then "a[1].b".
                path += (path.empty() ? "" : ".") + level.key;
            }
        }
        return path;
    }

    std::vector<Level> open_;
};

} // namespace

Json ParseText(std::string_view text)
{
    if (const std::size_t deep = TooDeep(text); deep != Nowhere) {
        throw FormatError(fmt::format("not valid JSON: lists and objects nested deeper than {} at {}",
                                      MaxJsonDepth, LineAndColumn(text, deep)));
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The library's message for a parse_error already holds the line and column. This handler
        // must stand before the one for Json::exception, its base class.
        throw FormatError("not valid JSON: " + WithoutId(error.what()));
    } catch (const Json::exception& error) {
        Locator locator;
        Json::sax_parse(text, &locator);
        std::string where;
        if (locator.offset != Nowhere) {
            where = " at " + LineAndColumn(text, locator.offset);
        }
        if (!locator.keys.empty()) {
            where += " (" + locator.keys + ")";
        }
        throw FormatError("not valid JSON: " + WithoutId(error.what()) + where);
    }
}

} // namespace Engine::SceneFormat
