// The names of the core types, for a header that only points at them. A header that needs one whole
// includes its own header; the template bodies that need several whole live in CoreTemplates.hpp.
#pragma once

namespace Engine {

class Object;
class Component;
class Behaviour;
class GameObject;
class Transform;
class Scene;

} // namespace Engine
