// Test helper: writes each argument on its own line, NUL-separated, to the file
// named by the first argument, and exits with the status given by the second.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) return 99;
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 98;
    for (int i = 3; i < argc; ++i) {
        std::fputs(argv[i], f);
        std::fputc('\0', f);
    }
    std::fclose(f);
    return std::atoi(argv[2]);
}
