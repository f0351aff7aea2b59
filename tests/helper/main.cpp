// A child process for tests that must kill or crash a real process: the first argument names the act.
#include "Acts.hpp"

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, Act>& Acts()
{
    static std::map<std::string, Act> acts;
    return acts;
}

} // namespace

bool RegisterAct(const char* name, Act act)
{
    Acts()[name] = std::move(act);
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: splitrail_test_helper ACT [ARGS...]\n");
        return 2;
    }
    auto found = Acts().find(argv[1]);
    if (found == Acts().end()) {
        std::fprintf(stderr, "unknown act: %s\n", argv[1]);
        return 2;
    }
    return found->second(argc - 1, argv + 1);
}
