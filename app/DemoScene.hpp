// A small built-in scene that exercises the engine core headless: a spinning object with a per-frame step,
// a routine counting fixed steps and a delayed destroy. The executable runs it when there is no level.
#pragma once

#include <string>

namespace Engine {
class Runtime;
}

/// Builds the demo into the runtime's active scene.
void BuildDemoScene(Engine::Runtime& runtime);
/// One line saying what ran.
std::string DescribeDemoScene(Engine::Runtime& runtime);
