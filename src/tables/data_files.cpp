#include "tables/data_files.h"

#include <cstdio>

#include "platform/os/files.h"
#include "platform/os/folders.h"

namespace tables {

std::string data_path(const std::string& name) {
    const std::string n = os::normalize_separators(name);
    const std::string p = n.find('/') == std::string::npos ? os::join(os::data_folder(), n) : n;
    return os::resolve_path(p);
}

bool data_file_exists(const std::string& name) { return os::file_exists(data_path(name)); }

void erase_data_file(const std::string& name) {
    const std::string p = data_path(name);
    if (os::file_exists(p)) std::remove(p.c_str());
}

}  // namespace tables
