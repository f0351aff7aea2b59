// The acts the test helper process can perform. Each act lives in its own file and registers itself:
//   static const bool registered = RegisterAct("settings-write", [](int argc, char** argv) { return 0; });
#pragma once

#include <functional>

using Act = std::function<int(int argc, char** argv)>;

/// Registers an act under a name; argv[0] is the act's name, the rest its arguments.
bool RegisterAct(const char* name, Act act);
