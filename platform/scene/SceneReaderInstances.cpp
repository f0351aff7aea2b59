// Prefab instances in a scene file: a copy of the prefab's tree, refused when it would instance itself,
// then the entry's overrides on the copy's root and on objects found by path below it.
#include "platform/scene/SceneReader.hpp"

#include "platform/core/Transform.hpp"
#include "platform/scene/Instantiate.hpp"

#include <algorithm>
#include <filesystem>

namespace Engine::SceneFormat {
namespace {

/// The file of a prefab name: "prefabs/Gate" is "prefabs/Gate.json".
std::string PrefabFile(std::string_view name)
{
    // A name with an extension stays as it is, so "prefabs/Gate" and "prefabs/Gate.json" give the
    // same file. Prefab compares the result with FilesBeingRead as plain text.
    std::string file(name);
    if (std::filesystem::path(file).extension().empty()) {
        file += ".json";
    }
    return file;
}

} // namespace

std::vector<std::string>& FilesBeingRead()
{
    // One list per thread, so reads on different threads do not take each other's files for a
    // cycle.
    thread_local std::vector<std::string> files;
    return files;
}

// Settles a name first, since error lines need a path before the copy exists. Then it fetches the
// prefab, checks the depth, copies, parents, registers the id and applies the overrides. A refusal
// on the way leaves the copy in the staging scene.
GameObject& Reader::ReadInstance(const Json& value, Transform* parent, const std::string& parentPath,
                                 const std::string& unnamed, int depth, Scene& staging)
{
    std::string unknown;
    if (!OnlyKeys(value, {"instance", "id", "overrides"}, &unknown)) {
        Fail({unnamed}, fmt::format("unknown field '{}' (an instance has \"instance\", \"id\" and "
                                    "\"overrides\")",
                                    unknown));
    }
    const Json& prefabValue = value["instance"];
    if (!prefabValue.is_string() || prefabValue.get<std::string>().empty()) {
        Bad({unnamed, "", "instance"}, prefabValue, "a prefab name");
    }
    const std::string prefab = prefabValue.get<std::string>();
    const Json* overrides = nullptr;
    if (const auto found = value.find("overrides"); found != value.end()) {
        if (!found->is_object()) {
            Bad({unnamed, "", "overrides"}, *found, "an object of overrides");
        }
        overrides = &*found;
    }
    // A provisional name for error lines: "prefabs/Gate" gives "Gate", unless the overrides hold a
    // name.
    std::string name = std::filesystem::path(prefab).stem().string();
    if (overrides != nullptr) {
        if (const auto found = overrides->find("name"); found != overrides->end()) {
            if (!found->is_string()) {
                Bad({unnamed, "", "name"}, *found, "a text");
            }
            name = found->get<std::string>();
        }
    }
    const auto pathWith = [&](const std::string& leaf) {
        return parentPath.empty() ? leaf : parentPath + "/" + leaf;
    };
    const GameObject* original = &Prefab(prefab, {pathWith(name), "", "instance"});
    // The prefab's root itself sits at `depth`, hence the minus one: at depth 255 a prefab of two
    // levels ends at 256 and passes, one of three ends at 257 and is refused.
    if (depth + TreeDepth(*original) - 1 > MaxObjectDepth) {
        Fail({pathWith(name)},
             fmt::format("objects nested deeper than {} (children of children...) with the prefab's own",
                         MaxObjectDepth));
    }
    GameObject* made = nullptr;
    try {
        // An ArgumentError from the copying becomes a located refusal of this file.
        made = &Duplicate(*original, staging);
    } catch (const ArgumentError& error) {
        Fail({pathWith(name), "", "instance"}, error.what());
    }
    GameObject& copy = *made;
    if (parent) {
        copy.transform().SetParent(parent, false);
    }
    // Without a name override the path takes the copy's real name, which can differ from the stem
    // of the prefab's file.
    if (overrides == nullptr || !overrides->contains("name")) {
        name = copy.Name();
    }
    const std::string path = pathWith(name);
    if (const auto id = value.find("id"); id != value.end()) {
        RegisterId(*id, copy, path);
    }
    if (overrides != nullptr) {
        Override(*overrides, copy, path, prefab);
    }
    return copy;
}

// Looks for a cycle before asking the loader, since a file still being read has no finished tree
// to copy.
const GameObject& Reader::Prefab(const std::string& prefab, const Where& where)
{
    const std::vector<std::string>& reading = FilesBeingRead();
    const std::string file = PrefabFile(prefab);
    // With scenes/Main.json, prefabs/A.json and prefabs/B.json being read and B instancing
    // "prefabs/A", the search stops at the second entry and the line shows prefabs/A.json ->
    // prefabs/B.json -> prefabs/A.json. The scene is left out because it is not part of the loop.
    if (const auto open = std::find(reading.begin(), reading.end(), file); open != reading.end()) {
        std::string chain;
        for (auto it = open; it != reading.end(); ++it) {
            chain += *it + " -> ";
        }
        Fail(where, fmt::format("instance cycle: {}{}", chain, file));
    }
    // An empty loader is not called, because calling an empty std::function throws an exception of
    // its own instead of a located refusal.
    const SceneFile::TemplateLookup found = templates_ ? templates_(prefab) : SceneFile::TemplateLookup{};
    if (found.root == nullptr) {
        Fail(where, found.problem.empty() ? fmt::format("missing prefab '{}'", prefab)
                                          : fmt::format("prefab '{}': {}", prefab, found.problem));
    }
    return *found.root;
}

// Applies the given keys and leaves the rest of the object as the prefab had it. A key outside the
// five handled here is taken for a component type name. Children recurse with a longer path: under
// "Gate", the key "Left/Lamp" is reported as "Gate/Left/Lamp".
void Reader::Override(const Json& overrides, GameObject& object, const std::string& path,
                      const std::string& prefab)
{
    const Where here{path};
    for (const auto& [key, value] : overrides.items()) {
        if (key == "name") {
            if (!value.is_string()) {
                Bad(AtField(here, "name"), value, "a text");
            }
            object.SetName(value.get<std::string>());
        } else if (key == "tag") {
            if (!value.is_string()) {
                Bad(AtField(here, "tag"), value, "a text");
            }
            object.SetTag(value.get<std::string>());
        } else if (key == "active") {
            if (!value.is_boolean()) {
                Bad(AtField(here, "active"), value, "true or false");
            }
            object.SetActive(value.get<bool>());
        } else if (key == "transform") {
            ReadTransform(value, object.transform(), here);
        } else if (key == "children") {
            if (!value.is_object()) {
                Bad(AtField(here, "children"), value, "an object {\"Child/Path\": {overrides}}");
            }
            for (const auto& [childPath, childOverrides] : value.items()) {
                GameObject& child = ChildAt(object, childPath, AtField(here, "children"), prefab);
                if (!childOverrides.is_object()) {
                    Bad(AtField(here, Member("children", childPath)), childOverrides,
                        "an object of overrides");
                }
                Override(childOverrides, child, path + "/" + childPath, prefab);
            }
        } else {
            OverrideComponent(key, value, object, here, prefab);
        }
    }
}

// Writes over a component the copy already has; an override cannot add one.
void Reader::OverrideComponent(const std::string& typeName, const Json& fields, GameObject& object,
                               const Where& here, const std::string& prefab)
{
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (type == nullptr) {
        Fail(here, fmt::format("unknown override '{}': expected name, tag, active, transform, children or "
                               "a component type",
                               typeName));
    }
    Component* component = FindComponent(object, typeName, 0);
    if (component == nullptr) {
        Fail(here, fmt::format("no component '{}' on this object of prefab '{}'", typeName, prefab));
    }
    const Where at{here.object, typeName};
    if (!fields.is_object()) {
        Bad(at, fields, "an object of fields");
    }
    FieldsReader reader(*this, fields, at);
    // Fields the JSON leaves out keep the prefab's values, since FieldsReader touches a member
    // only when its key is present.
    type->reflect(*component, reader);
    reader.CheckNoneUnknown();
    // What the prefab held passed its checks when it loaded; what the overrides set is checked here.
    if (type->validate != nullptr) {
        // Queued, because references set by the overrides are resolved only at the end of the
        // read.
        checks_.push_back({type, component, at});
    }
}

// Counts levels, the root included: a root without children gives 1, a root with one grandchild
// gives 3.
int Reader::TreeDepth(const GameObject& root)
{
    int deepest = 0;
    for (int i = 0; i < root.transform().ChildCount(); ++i) {
        deepest = std::max(deepest, TreeDepth(root.transform().GetChild(i).gameObject()));
    }
    return deepest + 1;
}

// Walks down one name at a time. For "Left/Lamp" the first step ends at 4 and begin moves to 5;
// after "Lamp" begin is 10, past the size of 9, which ends the loop. An empty path still makes one
// step, looking for a child with an empty name, so `root` itself is never returned.
GameObject& Reader::ChildAt(GameObject& root, const std::string& path, const Where& where,
                            const std::string& prefab)
{
    GameObject* at = &root;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string step = path.substr(begin, end - begin);
        GameObject* found = nullptr;
        // The scan goes on after a match, because a second child of the same name makes the path
        // ambiguous and must be refused rather than the first one picked.
        for (int i = 0; i < at->transform().ChildCount(); ++i) {
            GameObject& child = at->transform().GetChild(i).gameObject();
            if (child.Name() != step) {
                continue;
            }
            if (found != nullptr) {
                Fail(where, fmt::format("two objects at '{}' in prefab '{}': rename one to tell them apart",
                                        path.substr(0, end), prefab));
            }
            found = &child;
        }
        if (found == nullptr) {
            Fail(where, fmt::format("no object '{}' in prefab '{}'", path.substr(0, end), prefab));
        }
        at = found;
        begin = end + 1;
    }
    return *at;
}

} // namespace Engine::SceneFormat
