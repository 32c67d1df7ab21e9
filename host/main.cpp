#include <cstdio>
int main() { std::puts("vdlx"); return 0; }
