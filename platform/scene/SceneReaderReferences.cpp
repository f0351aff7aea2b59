// References and event listeners of a scene file, resolved once every object of the file exists: links
// to objects by id, to templates by name, to components by type and index, to resources by name.
#include "platform/scene/SceneReader.hpp"

#include "platform/scene/ResourceTypes.hpp"

#include <algorithm>

namespace Engine::SceneFormat {

// Exactly one of "ref" and "template" must be present. Both branches also fill `label`, which
// callers put into later messages, so a failure further on can still say which object or template
// was meant. The code below each check relies on Bad and Fail not returning.
GameObject& Reader::TargetObject(const Json& link, const FieldType& type, const Where& where,
                                 std::string* label)
{
    const auto ref = link.find("ref");
    const auto templateName = link.find("template");
    // The two "absent" tests are equal when both keys are missing and when both are given, so one
    // comparison turns down {} as well as {"ref": 3, "template": "Door"}.
    if ((ref == link.end()) == (templateName == link.end())) {
        Bad(where, link, Expected(type));
    }
    if (ref != link.end()) {
        if (!ref->is_number_integer()) {
            Bad(where, link, Expected(type));
        }
        const auto known = ids_.find(ref->get<long long>());
        if (known == ids_.end()) {
            Fail(where, fmt::format("unknown reference {}", ref->dump()));
        }
        *label = fmt::format("{} (object '{}')", ref->dump(), known->second.path);
        return *known->second.object;
    }
    if (!templateName->is_string()) {
        Bad(where, link, Expected(type));
    }
    const std::string name = templateName->get<std::string>();
    *label = fmt::format("template '{}'", name);
    // This path goes through `templates_`; ReferToTemplate uses the other loader, `references_`,
    // and is tried first by ResolveRef.
    return TemplateRoot(templates_, name, where);
}

// Shared by both template loaders, so a failed lookup reads the same whichever one was asked. The
// returned reference is to the loader's own root, not to a copy made here.
GameObject& Reader::TemplateRoot(const SceneFile::TemplateLoader& loader, const std::string& name,
                                 const Where& where)
{
    // An unset loader would throw when called, so an empty lookup stands in for it and the null
    // check below covers both cases.
    const SceneFile::TemplateLookup found = loader ? loader(name) : SceneFile::TemplateLookup{};
    if (found.root == nullptr) {
        Fail(where, found.problem.empty() ? fmt::format("missing template '{}'", name)
                                          : fmt::format("template '{}': {}", name, found.problem));
    }
    return *found.root;
}

// Handles the plain form {"template": name} when a `references_` loader is set. False means "not
// handled here", and ResolveRef then goes on with the general path; a template that cannot be
// found fails at once instead.
bool Reader::ReferToTemplate(const PendingRef& pending)
{
    const Json& link = *pending.link;
    const auto name = link.find("template");
    // A malformed link is passed over without a message because TargetObject checks the same keys
    // again and reports it. A link with "component" needs LinkedComponent, so it is left to the
    // general path too.
    if (!references_ || name == link.end() || !name->is_string() || link.contains("component") ||
        link.contains("index") || link.contains("ref")) {
        return false;
    }
    // setRef reports whether the field takes an object of this type. A field that wants a
    // component refuses the root here, and ResolveRef then searches the root's components.
    return pending.type->setRef(pending.member,
                                &TemplateRoot(references_, name->get<std::string>(), pending.where));
}

// Null means that the link names no component and the caller may choose one. A component that is
// named but not found is an error, so the caller need not tell the two apart.
Component* Reader::LinkedComponent(const Json& link, const GameObject& object, const std::string& label,
                                   const std::string& expected, const Where& where)
{
    const auto component = link.find("component");
    const auto index = link.find("index");
    if (component == link.end()) {
        // An index has no meaning without the component type it counts, so it is refused rather
        // than ignored.
        if (index != link.end()) {
            Bad(where, link, expected);
        }
        return nullptr;
    }
    // Without "index" the position is 0. Positions count from zero in the file, while the message
    // below counts from one: "index": 1 is reported as "number 2".
    long long position = 0;
    if (index != link.end()) {
        if (!index->is_number_integer() || index->get<long long>() < 0) {
            Bad(where, link, expected);
        }
        position = index->get<long long>();
    }
    if (!component->is_string()) {
        Bad(where, link, expected);
    }
    Component* found = FindComponent(object, component->get<std::string>(), position);
    if (found == nullptr) {
        Fail(where,
             fmt::format("unknown reference {}: no component '{}'{}", label, component->get<std::string>(),
                         position > 0 ? fmt::format(" number {}", position + 1) : ""));
    }
    return found;
}

// The order of attempts matters: a resource link has no target object, and a plain template link
// goes to `references_` before TargetObject would ask `templates_`.
void Reader::ResolveRef(const PendingRef& pending)
{
    const Json& link = *pending.link;
    const FieldType& type = *pending.type;
    std::string unknown;
    if (!OnlyKeys(link, {"ref", "template", "component", "index", "resource"}, &unknown)) {
        Bad(pending.where, link, Expected(type));
    }
    if (const auto resource = link.find("resource"); resource != link.end()) {
        ResolveResource(pending, *resource);
        return;
    }
    if (ReferToTemplate(pending)) {
        return;
    }
    std::string label;
    GameObject& object = TargetObject(link, type, pending.where, &label);
    Component* component = LinkedComponent(link, object, label, Expected(type), pending.where);
    // setRef both tests the type and stores the pointer, so a true result means that the field is
    // already set and nothing is left to do.
    if (component != nullptr ? type.setRef(pending.member, component)
                             : type.setRef(pending.member, &object)) {
        return;
    }
    // A link such as {"ref": 5} may stand for a component of object 5: the first one in component
    // order that the field accepts is taken. When the link names a component, no other is tried,
    // and a wrong type ends in the failure below.
    if (component == nullptr) {
        for (const auto& candidate : object.Components()) {
            if (type.setRef(pending.member, candidate.get())) {
                return;
            }
        }
    }
    Fail(pending.where, fmt::format("unknown reference {}: not a '{}'", label, ShortTypeName(*type.refType)));
}

void Reader::ResolveResource(const PendingRef& pending, const Json& resource)
{
    // "resource" must be the sole key; OnlyKeys in ResolveRef would let it through beside "ref" or
    // "component".
    if (pending.link->size() != 1 || !resource.is_string()) {
        Bad(pending.where, *pending.link, Expected(*pending.type));
    }
    const std::string name = resource.get<std::string>();
    // Checked before loading, so that a missing file is reported as such and not as a loading
    // error.
    CheckResource(name, pending.where);
    Object* object = nullptr;
    try {
        object = &ResourceTypes::Load(*pending.type->refType, name);
    } catch (const FormatError& error) {
        Fail(pending.where, fmt::format("resource '{}': {}", name, error.what()));
    }
    if (!pending.type->setRef(pending.member, object)) {
        Fail(pending.where,
             fmt::format("resource '{}': not a '{}'", name, ShortTypeName(*pending.type->refType)));
    }
}

// Expects a list, which ReadValue checked before it queued the event. Listeners are added in file
// order, and an empty list adds none. Those added before a bad entry stay on the event when the
// failure is raised.
void Reader::ResolveEvent(const PendingEvent& pending)
{
    const std::string expected = "{\"target\": id, \"component\": type, \"method\": name}";
    const Json& listeners = *pending.listeners;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        const Where where = AtField(pending.where, Element(pending.where.field, i));
        const Json& listener = listeners[i];
        std::string unknown;
        if (!listener.is_object() ||
            !OnlyKeys(listener, {"target", "component", "index", "method"}, &unknown)) {
            Bad(where, listener, expected);
        }
        const auto target = listener.find("target");
        const auto method = listener.find("method");
        // Listeners take an integer id and nothing else, so templates and resources cannot be
        // targets here.
        if (target == listener.end() || !target->is_number_integer() || method == listener.end() ||
            !method->is_string()) {
            Bad(where, listener, expected);
        }
        const auto known = ids_.find(target->get<long long>());
        if (known == ids_.end()) {
            Fail(where, fmt::format("unknown reference {}", target->dump()));
        }
        const std::string label = fmt::format("{} (object '{}')", target->dump(), known->second.path);
        const std::string name = method->get<std::string>();
        if (Component* component = LinkedComponent(listener, *known->second.object, label, expected, where)) {
            // Adding is also the test: false means that the method is unknown or does not fit.
            // FindMethod is asked afterwards just to choose between the two messages.
            if (!pending.event->AddPersistentListener(component, name)) {
                Fail(where,
                     FindMethod(*component, name)
                         ? fmt::format("method '{}' of '{}' does not fit this event", name,
                                       ComponentName(*component))
                         : fmt::format("unknown method '{}' on '{}'", name, ComponentName(*component)));
            }
            continue;
        }
        const auto& candidates = known->second.object->Components();
        // none_of stops at the first candidate that accepts the method, so the listener is added
        // once, to the earliest fitting component. It is true for an object without components,
        // which therefore fails as well.
        if (std::none_of(candidates.begin(), candidates.end(), [&](const auto& candidate) {
                return pending.event->AddPersistentListener(candidate.get(), name);
            })) {
            Fail(where, fmt::format("unknown method '{}' on object '{}'", name, known->second.path));
        }
    }
}

} // namespace Engine::SceneFormat
