// Test helper: writes each argument on its own line, NUL-separated, to the file
// named by the first argument, and exits with the status given by the second.
// With ARGV_ECHO_PID set it also writes its process id into the file it names.
// With ARGV_ECHO_UNTIL set it then runs on until the file it names exists (at
// most a minute, so that a forgotten helper ends) and writes "<first>.ended".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) return 99;
    if (const char* pid_file = std::getenv("ARGV_ECHO_PID")) {
        std::FILE* p = std::fopen(pid_file, "wb");
        if (!p) return 97;
        std::fprintf(p, "%ld", long(::getpid()));
        std::fclose(p);
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 98;
    for (int i = 3; i < argc; ++i) {
        std::fputs(argv[i], f);
        std::fputc('\0', f);
    }
    std::fclose(f);
    if (const char* release = std::getenv("ARGV_ECHO_UNTIL")) {
        for (int i = 0; i < 6000 && ::access(release, F_OK) != 0; ++i) ::usleep(10000);
        if (std::FILE* e = std::fopen((std::string(argv[1]) + ".ended").c_str(), "wb")) std::fclose(e);
    }
    return std::atoi(argv[2]);
}
