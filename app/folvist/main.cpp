// FOLVIST, the network-share check program.
#include <cstdio>

#include "sharecheck/version.h"

int main() {
    std::printf("%s %s\n", sharecheck::deliverable_name().c_str(), sharecheck::deliverable_version().c_str());
    return 0;
}
