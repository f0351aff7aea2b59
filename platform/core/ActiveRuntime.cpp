/*
 * Keeps one pointer to the runtime that exists: construction sets it, Retire or destruction clears
 * it.
 */
#include "platform/core/ActiveRuntime.hpp"

#include "platform/core/Errors.hpp"

#include <stdexcept>

namespace Engine {
namespace {

ActiveRuntime* current = nullptr;

} // namespace

ActiveRuntime::ActiveRuntime()
{
    if (current) {
        throw std::logic_error("Only one Runtime may exist at a time: destroy the old one first.");
    }
    current = this;
}

ActiveRuntime::~ActiveRuntime()
{
    Retire();
}

void ActiveRuntime::Retire()
{
    // The destructor calls this again after an earlier Retire; the test keeps that call from
    // clearing a runtime created in between.
    if (current == this) {
        current = nullptr;
    }
}

ActiveRuntime& ActiveRuntime::Current()
{
    if (!current) {
        throw NullReferenceError("No Runtime exists: create an Engine::Runtime before using scene objects.");
    }
    return *current;
}

bool ActiveRuntime::Exists()
{
    return current != nullptr;
}

} // namespace Engine
