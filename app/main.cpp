#include <cstdio>
int main() { std::puts("splitrail"); return 0; }
