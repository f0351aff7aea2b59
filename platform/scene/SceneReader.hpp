// The reader of scene and template files, private to platform/scene (callers use SceneFile.hpp). One
// Reader reads one file: it walks the objects, builds them into a staging scene and keeps what can only be
// settled once every object exists (references, event listeners, the type checks) for the end. Its rooms:
// the document and the end of the reading (SceneReader.cpp), the object walk (SceneReaderObjects.cpp),
// field values (SceneReaderValues.cpp), prefab instances with their overrides (SceneReaderInstances.cpp)
// and references and listeners (SceneReaderReferences.cpp).
#pragma once

#include "platform/core/Errors.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/scene/SceneFileFormat.hpp"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine::SceneFormat {

/// Objects inside objects a file may hold: trees are walked recursively everywhere (instantiation,
/// writing, world placement), so a deeper one is refused here rather than overflowing the stack later.
inline constexpr int MaxObjectDepth = 256;

/// The files being read on this thread, outermost first: an instance of one of them would never end.
std::vector<std::string>& FilesBeingRead();

/// How an error line names the file: "Scene file 'scenes/Main.json'" or "Template file '...'".
std::string FileHead(std::string_view fileName, SceneFileKind kind);

class Reader;

/// Reads the fields of one component or record from a JSON object through its Reflect declaration.
class FieldsReader final : public FieldVisitor {
public:
    /// A reader of `fields`, found at `where`, that reports through `reader`.
    FieldsReader(Reader& reader, const Json& fields, Where where)
        : reader_(reader), fields_(fields), where_(std::move(where))
    {
    }
    void Field(std::string_view name, void* member, const FieldType& type) override;
    /// After the walk: fails on the first key of the file that no declaration named.
    void CheckNoneUnknown() const;

private:
    Reader& reader_;
    const Json& fields_;
    Where where_;
    std::vector<std::string_view> declared_;
};

/// Reads one scene or template file: the object walk, then references, listeners and checks.
class Reader {
public:
    /// A reader of the file `fileName`, finding templates and referenced files through the loaders.
    Reader(std::string_view fileName, SceneFileKind kind, const SceneFile::TemplateLoader& templates,
           const SceneFile::TemplateLoader& references);

    /// Refuses the file with one located line.
    [[noreturn]] void Fail(const Where& where, std::string_view problem) const
    {
        throw FormatError(Located(head_, where, problem));
    }
    /// Refuses a value, showing it and what was expected.
    [[noreturn]] void Bad(const Where& where, const Json& value, const std::string& expected) const
    {
        Fail(where, fmt::format("bad value {}, expected {}", Shown(value), expected));
    }

    /// Reads the document into `staging`, then resolves references and listeners and runs the checks.
    std::vector<GameObject*> Read(std::string_view text, Scene& staging);
    /// One field value into `member`, whose type `type` describes.
    void ReadValue(const Json& value, void* member, const FieldType& type, const Where& where);

private:
    struct PendingRef {
        void* member;
        const FieldType* type;
        const Json* link;
        Where where;
    };
    struct PendingEvent {
        SceneEventBase* event;
        const Json* listeners;
        Where where;
    };
    struct Known {
        GameObject* object;
        std::string path;
    };
    struct PendingCheck {
        const ComponentType* type;
        Component* component;
        Where where;
    };

    // The object walk (SceneReaderObjects.cpp).
    GameObject& ReadObject(const Json& value, Transform* parent, const std::string& parentPath,
                           std::size_t index, int depth, Scene& staging);
    void RegisterId(const Json& id, GameObject& object, const std::string& path);
    void ReadTransform(const Json& value, Transform& transform, const Where& here);
    void ReadComponent(const Json& value, GameObject& object, const Where& slot);

    // Field values (SceneReaderValues.cpp).
    /// Refuses a resource name that gives no readable file, with the scene file's line only.
    void CheckResource(const std::string& name, const Where& where) const;
    long long Integer(const Json& value, long long min, long long max, const FieldType& type,
                      const Where& where);
    float Float(const Json& value, const FieldType& type, const Where& where);
    std::array<float, 4> Floats(const Json& value, std::size_t min, std::size_t max, const FieldType& type,
                                const Where& where);
    long long EnumValue(const Json& value, const FieldType& type, const Where& where);

    // Prefab instances and their overrides (SceneReaderInstances.cpp).
    // {"instance": "prefabs/Gate", "id": 7, "overrides": {...}}: a copy of the prefab's tree, with its own
    // references re-pointed to the copy, then the overrides; references in the overrides use this file's ids.
    GameObject& ReadInstance(const Json& value, Transform* parent, const std::string& parentPath,
                             const std::string& unnamed, int depth, Scene& staging);
    /// The root of the named prefab; refused when it is missing or being read (an instance cycle).
    const GameObject& Prefab(const std::string& prefab, const Where& where);
    /// The overrides of one object of an instance: its name, tag, active flag and transform, the fields of
    /// its components by type name, and under "children" the same for objects found by path below it.
    void Override(const Json& overrides, GameObject& object, const std::string& path,
                  const std::string& prefab);
    void OverrideComponent(const std::string& typeName, const Json& fields, GameObject& object,
                           const Where& here, const std::string& prefab);
    static int TreeDepth(const GameObject& root);
    /// The one object at a path of names below `root`; a missing or ambiguous step is refused.
    GameObject& ChildAt(GameObject& root, const std::string& path, const Where& where,
                        const std::string& prefab);

    // References and event listeners, resolved once every object exists (SceneReaderReferences.cpp).
    /// The object behind {"ref": id} or {"template": name}, with a label for error lines.
    GameObject& TargetObject(const Json& link, const FieldType& type, const Where& where, std::string* label);
    GameObject& TemplateRoot(const SceneFile::TemplateLoader& loader, const std::string& name,
                             const Where& where);
    /// A link to a whole template object for a field that holds an object: served by `references_`.
    bool ReferToTemplate(const PendingRef& pending);
    /// The "component" and "index" of a reference link on its object; nullptr when the link names none.
    Component* LinkedComponent(const Json& link, const GameObject& object, const std::string& label,
                               const std::string& expected, const Where& where);
    void ResolveRef(const PendingRef& pending);
    void ResolveResource(const PendingRef& pending, const Json& resource);
    void ResolveEvent(const PendingEvent& pending);

    std::string head_;
    SceneFileKind kind_;
    const SceneFile::TemplateLoader& templates_;
    const SceneFile::TemplateLoader& references_;
    Json document_;
    std::unordered_map<long long, Known> ids_;
    std::vector<PendingRef> refs_;
    std::vector<PendingEvent> events_;
    std::vector<PendingCheck> checks_;
};

} // namespace Engine::SceneFormat
