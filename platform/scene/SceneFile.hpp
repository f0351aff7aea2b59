/// @class Engine::SceneFile
/// Scene and template files: JSON object trees under assets/, readable and writable by hand. Objects have
/// a name, tag, active flag, local transform (rotation as Euler degrees), components with their Reflect
/// fields, and children; references inside a file use an object's local "id", templates are referred to
/// by name, scene events list target and method. A refused file throws FormatError whose message is one
/// line naming the file, the object path and the field; nothing of it is left in any scene. Reading
/// builds into a private storage scene and only then moves the roots into the destination. Files nested
/// too deep for the recursive walks over trees are refused (see MaxObjectDepth and MaxJsonDepth), and so
/// is a component whose type's Validate rejects what was loaded (a curve without nodes).
/// There is no SceneFile.cpp: reading and writing share only the format's vocabulary
/// (SceneFileFormat.hpp), so Read, Load and LoadText are in SceneReader.cpp and Write in SceneWriter.cpp.
#pragma once

#include "platform/core/Scene.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A scene holds any number of roots; a template file exactly one. The kind names the file in errors.
enum class SceneFileKind { Scene, Template };

class SceneFile {
public:
    /// A template by name: its root, or none and why (empty: no such file; else worded to follow a colon).
    struct TemplateLookup {
        /// The object read, or nullptr when reading failed.
        GameObject* root = nullptr;
        /// Why reading failed; empty on success.
        std::string problem;
    };
    /// Finds the named template; may throw the template file's own FormatError.
    using TemplateLoader = std::function<TemplateLookup(std::string_view name)>;
    /// The template name of an object outside the written trees (a template root), if it has one.
    using TemplateNamer = std::function<std::optional<std::string>(const GameObject& object)>;

    /// Builds the file's roots and moves them all into `into`; FormatError leaves `into` untouched.
    /// `references`, when given, serves a field that only refers to a template as a whole object: it may
    /// give a root whose content is loaded later (on first instantiation). Placing a template, or
    /// reaching into one for a component, always goes through `templates`.
    static std::vector<GameObject*> Read(std::string_view fileName, std::string_view text, Scene& into,
                                         SceneFileKind kind = SceneFileKind::Scene,
                                         const TemplateLoader& templates = {},
                                         const TemplateLoader& references = {});
    /// Read on the packaged resource `fileName`.
    static std::vector<GameObject*> Load(std::string_view fileName, Scene& into,
                                         SceneFileKind kind = SceneFileKind::Scene,
                                         const TemplateLoader& templates = {},
                                         const TemplateLoader& references = {});

    /// The text of the packaged resource `fileName`; FormatError, as Load words it, when it cannot be read.
    static std::string LoadText(std::string_view fileName, SceneFileKind kind = SceneFileKind::Scene);
    /// The JSON text of the trees; FormatError for an unregistered type or a reference it cannot name.
    static std::string Write(std::span<GameObject* const> roots, const TemplateNamer& templates = {});
};

} // namespace Engine
