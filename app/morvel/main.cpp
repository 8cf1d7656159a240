// MORVEL, the main program.
#include <cstdio>

#include "platform/os/folders.h"
#include "startup/version.h"

int main() {
    std::printf("%s %s\nprogram folder: %s\ndata folder: %s\ntemporary folder: %s\n",
                startup::deliverable_name().c_str(), startup::deliverable_version().c_str(),
                os::program_folder().c_str(), os::data_folder().c_str(), os::temp_folder().c_str());
    return 0;
}
