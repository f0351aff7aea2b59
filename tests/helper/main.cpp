// A child process for tests that must kill or crash a real process: the first argument names the act.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: splitrail_test_helper ACT [ARGS...]\n");
        return 2;
    }
    std::fprintf(stderr, "unknown act: %s\n", argv[1]);
    return 2;
}
