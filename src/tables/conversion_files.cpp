#include "tables/conversion_files.h"

#include <utility>

namespace tables {
namespace {

// Folder part (with its separator) and file name of a path.
std::pair<std::string, std::string> split(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The name without its last extension.
std::string stem(const std::string& name) {
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

}  // namespace

std::string side_file_name(const std::string& table_path) {
    const auto [folder, name] = split(table_path);
    std::string base = upper_ascii(stem(name));
    if (base.size() >= 10) base.resize(9);
    return folder + base + "_.DBF";
}

ConversionFiles conversion_files(const std::string& table_path) {
    const auto [folder, name] = split(table_path);
    const std::string base = folder + stem(name) + "_$";
    return {base + ".DBF", base + ".DBT", base + ".CNV"};
}

std::string memo_beside(const std::string& table_path) {
    const auto [folder, name] = split(table_path);
    const auto dot = name.find_last_of('.');
    const bool lower = dot != std::string::npos && dot + 1 < name.size() && name[dot + 1] >= 'a' &&
                       name[dot + 1] <= 'z';
    return folder + stem(name) + (lower ? ".dbt" : ".DBT");
}

bool same_layout(const xbase::Structure& a, const xbase::Structure& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper_ascii(a[i].name) != upper_ascii(b[i].name)) return false;
        if (a[i].type != b[i].type || a[i].length != b[i].length || a[i].decimals != b[i].decimals) return false;
    }
    return true;
}

}  // namespace tables
