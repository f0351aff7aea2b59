/*
 * Draws random names and persons from two name lists shared by the whole process. One of the two
 * initialisers has to run first; it empties both lists, fills them from files or from resources,
 * and then sets the flag that the drawing methods test. Without that flag a draw logs a message
 * and returns nullopt. Person draws go through the gender draw and then the name draw, so both
 * kinds of draw end in GetNameByGender.
 */
#include "kelvane/math/PersonFactory.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/DurableFile.hpp"
#include "platform/storage/Resources.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace Kelvane {

namespace {

struct FactoryState {
    std::vector<std::string> maleNames;
    std::vector<std::string> femaleNames;
    // Means that a load ran to its end, not that names were found: a list whose source failed
    // stays empty with this set.
    bool isInitialized = false;
};

FactoryState& State()
{
    // Built on the first call, so the lists exist even when another static initialiser gets here
    // first.
    static FactoryState state;
    return state;
}

constexpr std::string_view NotInitialized = "Not initialized. Initialization required.";
constexpr std::string_view MaleFailed = " is Empty. Male name Initialization Failed.";
constexpr std::string_view FemaleFailed = " is Empty. Female name Initialization Failed.";

// The whole file, or nothing when there is no readable regular file at the path, or one too big to be a
// list of names.
std::optional<std::string> ReadFile(const std::string& path)
{
    // Only FileError turns into nullopt. Any other exception leaves Initialize early, with
    // isInitialized still false.
    try {
        return Engine::DurableFile::Read(path, Engine::Resources::MaxFileSize);
    } catch (const Engine::FileError&) {
        return std::nullopt;
    }
}

// Lines ended by CR LF, LF or CR; a break at the very end closes the last line without opening another.
void AppendLines(std::string_view text, std::vector<std::string>& lines)
{
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one break, so "Ann\r\n\nBo" gives "Ann", "" and "Bo"; stepping by 1
        // would add another empty name. The length test comes before text[i + 1] is read.
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
}

// Every piece between LFs, empty ones and a last one after a final LF included.
void AppendPieces(std::string_view text, std::vector<std::string>& pieces)
{
    // Only LF splits here, unlike in AppendLines: "Ann\r\nBo\n" gives "Ann\r", "Bo" and "", and an
    // empty text gives one empty piece.
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
        pieces.emplace_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    pieces.emplace_back(text.substr(start));
}

void BeginLoad()
{
    auto& state = State();
    // Lowered before the lists are cleared and raised only at the end of a load. Clearing makes a
    // second load replace the names instead of adding to them.
    state.isInitialized = false;
    state.maleNames.clear();
    state.femaleNames.clear();
}

bool CheckInitialized()
{
    if (!State().isInitialized) {
        Engine::Log::Info(NotInitialized);
        return false;
    }
    return true;
}

} // namespace

// The female path comes first, and both are strings, so swapped arguments still compile.
void PersonFactory::Initialize(const std::string& femaleNamePath, const std::string& maleNamePath)
{
    BeginLoad();
    auto& state = State();
    if (auto text = ReadFile(maleNamePath)) {
        AppendLines(*text, state.maleNames);
    } else {
        Engine::Log::Error(maleNamePath + std::string(MaleFailed));
    }
    if (auto text = ReadFile(femaleNamePath)) {
        AppendLines(*text, state.femaleNames);
    } else {
        Engine::Log::Error(femaleNamePath + std::string(FemaleFailed));
    }
    state.isInitialized = true;
}

void PersonFactory::InitializeWithResources(const std::string& femaleNamePath,
                                            const std::string& maleNamePath)
{
    BeginLoad();
    auto& state = State();
    const auto femaleText = Engine::Resources::LoadText(femaleNamePath);
    const auto maleText = Engine::Resources::LoadText(maleNamePath);
    if (maleText) {
        AppendPieces(*maleText, state.maleNames);
    } else {
        Engine::Log::Error(maleNamePath + std::string(MaleFailed));
    }
    if (femaleText) {
        AppendPieces(*femaleText, state.femaleNames);
    } else {
        Engine::Log::Error(femaleNamePath + std::string(FemaleFailed));
    }
    state.isInitialized = true;
}

std::optional<Person> PersonFactory::GetRandomPerson(int min, int max)
{
    if (!CheckInitialized()) {
        return std::nullopt;
    }
    // The check above comes before the gender draw, so an uninitialised call uses up no random
    // number and logs once.
    return GetPersonByGender(GetRandomGender(min, max));
}

std::optional<Person> PersonFactory::GetPersonByGender(Gender gender)
{
    if (!CheckInitialized()) {
        return std::nullopt;
    }
    Person person;
    person.SetGender(gender);
    // An empty name list still yields a person, with the gender set and an empty name.
    person.SetName(GetNameByGender(gender).value_or(std::string()));
    return person;
}

std::optional<std::string> PersonFactory::GetNameByGender(Gender gender)
{
    if (!CheckInitialized()) {
        return std::nullopt;
    }
    // Any value other than Male draws from the female list.
    const bool male = gender == Gender::Male;
    const auto& names = male ? State().maleNames : State().femaleNames;
    if (names.empty()) {
        // No entry to index: say which list, since its load was reported failed (or its text was empty).
        Engine::Log::Error(male ? "Male name list is empty. No name to draw."
                                : "Female name list is empty. No name to draw.");
        return std::nullopt;
    }
    // The upper bound is excluded, so with 3 names the index is 0, 1 or 2.
    return names[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(names.size())))];
}

std::optional<std::string> PersonFactory::GetRandomName(int min, int max)
{
    if (!CheckInitialized()) {
        return std::nullopt;
    }
    return GetNameByGender(GetRandomGender(min, max));
}

// Refers to the live list, which the next load clears and refills; copy it to keep the names.
const std::vector<std::string>& PersonFactory::MaleNames()
{
    return State().maleNames;
}

const std::vector<std::string>& PersonFactory::FemaleNames()
{
    return State().femaleNames;
}

bool PersonFactory::IsInitialized()
{
    return State().isInitialized;
}

Gender PersonFactory::GetRandomGender(int min, int max)
{
    // Negative bounds are raised to 0. Bounds 0 and 2 draw 0 or 1, an even split; 0 and 3 draw 0,
    // 1 or 2, making Male twice as likely.
    const int draw = Engine::Random::Range(std::max(min, 0), std::max(max, 0));
    return draw % 2 == 0 ? Gender::Male : Gender::Female;
}

} // namespace Kelvane
