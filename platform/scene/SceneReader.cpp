// Scene and template files read: the document, the end of the reading (references, listeners, checks),
// and the entry points of SceneFile. The walk, values, instances and references have rooms of their own
// (SceneReader.hpp lists them).
#include "platform/scene/SceneReader.hpp"

#include "platform/scene/SceneFileParse.hpp"
#include "platform/storage/Resources.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace Engine {
namespace SceneFormat {

// Turns the text of a scene or template file into objects and hands them over in one step at the
// end. SceneFile::Load gets the text from LoadText and passes it to SceneFile::Read, which runs a
// Reader on a staging scene and then moves the roots into the target. The Reader parses the
// document, builds the objects, then settles the queued references, listeners and checks in that
// order. Component fields arrive through FieldsReader, driven by the type's reflect call. Refusals
// leave as a FormatError that starts with the file's head.
std::string FileHead(std::string_view fileName, SceneFileKind kind)
{
    return fmt::format("{} file '{}'", kind == SceneFileKind::Scene ? "Scene" : "Template", fileName);
}

// Both loaders are kept by reference, so they must outlive the reader.
Reader::Reader(std::string_view fileName, SceneFileKind kind, const SceneFile::TemplateLoader& templates,
               const SceneFile::TemplateLoader& references)
    : head_(FileHead(fileName, kind)), kind_(kind), templates_(templates), references_(references)
{
}

std::vector<GameObject*> Reader::Read(std::string_view text, Scene& staging)
{
    try {
        // Kept in a member because the pending references and listeners point into this tree until
        // the loops below have run.
        document_ = ParseText(text);
    } catch (const JsonRefusal& error) {
        Fail(error.where, error.what());
    }
    std::string unknown;
    const Json& document = document_;
    if (!document.is_object()) {
        Fail({}, "expected an object {\"objects\": [...]}");
    }
    if (!OnlyKeys(document, {"objects"}, &unknown)) {
        Fail({}, fmt::format("unknown field '{}'", unknown));
    }
    const auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array()) {
        Fail(AtField({}, "objects"), "expected a list of objects");
    }
    // Zero roots are refused as well as two; a scene may hold an empty list and then yields no
    // roots.
    if (kind_ == SceneFileKind::Template && objects->size() != 1) {
        Fail({}, fmt::format("a template holds exactly one root object, this file has {}", objects->size()));
    }
    std::vector<GameObject*> roots;
    for (std::size_t i = 0; i < objects->size(); ++i) {
        roots.push_back(&ReadObject((*objects)[i], nullptr, "", i, 1, staging));
    }
    // Runs after the whole walk, so a link may name an object that stands later in the file.
    for (const PendingRef& pending : refs_) {
        ResolveRef(pending);
    }
    for (const PendingEvent& pending : events_) {
        ResolveEvent(pending);
    }
    // Last, so that a check sees every reference and listener in place.
    for (const PendingCheck& pending : checks_) {
        // ReadComponent and OverrideComponent queue a check only when validate is set, so it is
        // called here without a test.
        if (const std::optional<FieldProblem> problem = pending.type->validate(*pending.component)) {
            Fail(AtField(pending.where, problem->field), problem->problem);
        }
    }
    return roots;
}

// A name declared twice is read the first time and ignored after that. A field absent from the
// JSON leaves the member as it was, which lets overrides name just what they change.
void FieldsReader::Field(std::string_view name, void* member, const FieldType& type)
{
    if (std::find(declared_.begin(), declared_.end(), name) != declared_.end()) {
        return;
    }
    declared_.push_back(name);
    if (const auto value = fields_.find(name); value != fields_.end()) {
        reader_.ReadValue(*value, member, type, AtField(where_, Member(where_.field, name)));
    }
}

// Call it after reflect has run, since declared_ fills up during that walk; earlier, it would
// refuse the first key.
void FieldsReader::CheckNoneUnknown() const
{
    for (const auto& [key, value] : fields_.items()) {
        if (std::find(declared_.begin(), declared_.end(), key) == declared_.end()) {
            reader_.Fail(AtField(where_, ""), fmt::format("unknown field '{}'", Member(where_.field, key)));
        }
    }
}

} // namespace SceneFormat

std::vector<GameObject*> SceneFile::Read(std::string_view fileName, std::string_view text, Scene& into,
                                         SceneFileKind kind, const TemplateLoader& templates,
                                         const TemplateLoader& references)
{
    // Built apart: a refused file dies with this scene and leaves `into` as it was.
    Scene staging(std::string(fileName), false);
    SceneFormat::Reader reader(fileName, kind, templates, references);
    // Entered before the walk, so that Prefab finds this file when a nested read instances it
    // again. The guard below takes the name off on a throw too, or a later read would report a
    // false cycle.
    SceneFormat::FilesBeingRead().emplace_back(fileName);
    struct Done {
        ~Done() { SceneFormat::FilesBeingRead().pop_back(); }
    } done;
    std::vector<GameObject*> roots = reader.Read(text, staging);
    into.MoveHere(roots);
    return roots;
}

std::string SceneFile::LoadText(std::string_view fileName, SceneFileKind kind)
{
    const std::string head = SceneFormat::FileHead(fileName, kind);
    std::string why;
    switch (SceneFormat::CheckFile(fileName, &why)) {
    case SceneFormat::FileCheck::File:
        break;
    case SceneFormat::FileCheck::Missing:
        throw FormatError(head + ": file not found in the assets");
    case SceneFormat::FileCheck::Unusable:
        throw FormatError(head + ": " + why);
    }
    std::optional<std::string> text = Resources::LoadText(fileName);
    if (!text) {
        throw FormatError(head + ": file could not be read");
    }
    return std::move(*text);
}

std::vector<GameObject*> SceneFile::Load(std::string_view fileName, Scene& into, SceneFileKind kind,
                                         const TemplateLoader& templates, const TemplateLoader& references)
{
    return Read(fileName, LoadText(fileName, kind), into, kind, templates, references);
}

} // namespace Engine
