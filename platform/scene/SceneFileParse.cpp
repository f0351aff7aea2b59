#include "platform/scene/SceneFileParse.hpp"

#include "platform/core/Errors.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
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

// A field's place below its name is cut after this many keys and indices: a value nested a thousand deep
// would fill the line with "[0]".
constexpr std::size_t PartsShown = 8;

// Parses again to find a failure that the parser reports without a position (a number beyond a double),
// or the first list or object nested too deep: where it is in the text, and the keys and indices that
// lead to it, as JSON keys and as the scene's object, component and field.
class Locator final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& value) override
    {
        // What names an object or a component, kept for the place of a failure further on.
        if (!open_.empty() && !open_.back().array) {
            Level& level = open_.back();
            if (level.key == "name" || level.key == "instance" || level.key == "type") {
                level.texts[level.key] = value;
            }
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& key) override
    {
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
        Found();
        return false;
    }

    std::size_t offset = Nowhere;
    std::string keys;
    Where where;

private:
    struct Level {
        bool array;
        std::size_t count;
        std::string key;
        std::map<std::string, std::string, std::less<>> texts;

        std::string Text(std::string_view name) const
        {
            const auto found = texts.find(name);
            return found == texts.end() ? std::string() : found->second;
        }
    };

    void Found()
    {
        keys = Keys();
        where = Place();
    }

    bool Value()
    {
        if (!open_.empty() && open_.back().array) {
            ++open_.back().count;
        }
        return true;
    }
    bool Open(bool array)
    {
        if (open_.size() == static_cast<std::size_t>(MaxJsonDepth)) {
            Found();
            return false;
        }
        Value();
        open_.push_back({array, 0, {}, {}});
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
                path += fmt::format("[{}]", i + 1 == open_.size() ? level.count : level.count - 1);
            } else {
                path += (path.empty() ? "" : ".") + level.key;
            }
        }
        return path;
    }

    // The part of level i of a path: "[n]" or ".key" ("key" first).
    std::string Part(std::size_t i, bool first) const
    {
        const Level& level = open_[i];
        if (level.array) {
            return fmt::format("[{}]", i + 1 == open_.size() ? level.count : level.count - 1);
        }
        return (first ? "" : ".") + level.key;
    }

    // The field named at level i, with the keys and indices below it (cut when there are many).
    std::string FieldFrom(std::size_t i) const
    {
        std::string field = open_[i].key;
        for (std::size_t j = i + 1; j < open_.size(); ++j) {
            if (j - i > PartsShown) {
                return field + "...";
            }
            field += Part(j, false);
        }
        return field;
    }

    // The place in the scene's terms: levels alternate between lists of objects and objects, until a
    // level holds an object's components, overrides or other fields.
    Where Place() const
    {
        Where place;
        if (open_.size() < 2 || open_[0].array || open_[0].key != "objects") {
            if (!open_.empty()) {
                place.field = FieldFrom(0);
            }
            return place;
        }
        std::string path;
        for (std::size_t i = 1; i < open_.size(); i += 2) {
            // open_[i] is a list of objects; open_[i + 1], if read yet, the object being read.
            const std::size_t index = i + 1 == open_.size() ? open_[i].count : open_[i].count - 1;
            std::string name = fmt::format("#{}", index);
            if (i + 1 < open_.size()) {
                const Level& object = open_[i + 1];
                if (const std::string prefab = object.Text("instance"); !prefab.empty()) {
                    name = std::filesystem::path(prefab).stem().string();
                } else if (const std::string named = object.Text("name"); !named.empty()) {
                    name = named;
                }
            }
            path += (path.empty() ? "" : "/") + name;
            place.object = path;
            if (i + 1 >= open_.size() || open_[i + 1].array) {
                return place;
            }
            const std::size_t at = i + 1;
            const Level& object = open_[at];
            if (object.key == "children" && at + 1 < open_.size()) {
                continue;
            }
            if (object.key == "components" && at + 2 < open_.size()) {
                const Level& component = open_[at + 2];
                place.component = component.Text("type");
                if (place.component.empty()) {
                    place.component = fmt::format("#{}", open_[at + 1].count - 1);
                }
                if (component.key == "fields" && at + 3 < open_.size()) {
                    place.field = FieldFrom(at + 3);
                } else {
                    place.field = FieldFrom(at + 2);
                }
                return place;
            }
            if (object.key == "overrides" && at + 1 < open_.size()) {
                if (at + 2 < open_.size()) {
                    place.component = open_[at + 1].key;
                    place.field = FieldFrom(at + 2);
                } else {
                    place.field = FieldFrom(at + 1);
                }
                return place;
            }
            place.field = FieldFrom(at);
            return place;
        }
        return place;
    }

    std::vector<Level> open_;
};

} // namespace

Json ParseText(std::string_view text)
{
    if (const std::size_t deep = TooDeep(text); deep != Nowhere) {
        // The locator stops at the same bracket, before the nesting could cost it anything.
        Locator locator;
        Json::sax_parse(text, &locator);
        throw JsonRefusal(fmt::format("not valid JSON: lists and objects nested deeper than {} at {}",
                                      MaxJsonDepth, LineAndColumn(text, deep)),
                          locator.where);
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw JsonRefusal("not valid JSON: " + WithoutId(error.what()), {});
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
        throw JsonRefusal("not valid JSON: " + WithoutId(error.what()) + where, locator.where);
    }
}

} // namespace Engine::SceneFormat
