#include "sharecheck/samba_shares.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/process.h"
#include "platform/text/text.h"

namespace sharecheck {
namespace {

// A share's lines in order, section by section.
struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;  // key (lower case), value
    std::string value(std::string_view key) const {
        for (const auto& [k, v] : values) {
            if (k == key) return v;
        }
        return {};
    }
};

// Sections "[name]" with "key = value" or "key=value" lines; '#' and ';' lines
// are comments.
std::vector<Section> sections(std::string_view listing) {
    std::vector<Section> out;
    std::istringstream in{std::string(listing)};
    for (std::string line; std::getline(in, line);) {
        const std::string t = text::trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (t.front() == '[' && t.back() == ']') {
            out.push_back({t.substr(1, t.size() - 2), {}});
            continue;
        }
        const std::size_t eq = t.find('=');
        if (eq == std::string::npos || out.empty()) continue;
        out.back().values.emplace_back(text::lower(text::trim(t.substr(0, eq))), text::trim(t.substr(eq + 1)));
    }
    return out;
}

bool yes(const std::string& v) {
    return text::iequals(v, "yes") || text::iequals(v, "true") || v == "1";
}

// Everyone's entry of a user-share ACL: the well-known SID or its name.
bool is_everyone(std::string_view who) {
    const std::size_t slash = who.rfind('\\');
    const std::string_view name = slash == std::string_view::npos ? who : who.substr(slash + 1);
    return text::iequals(who, "S-1-1-0") || text::iequals(name, "Everyone");
}

std::string read_all(const std::string& path, bool& ok) {
    std::error_code ec;
    ok = false;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    ok = !in.bad();
    return s.str();
}

}  // namespace

std::string samba_config() {
    const char* v = std::getenv(kSambaConfVar);
    return v && *v ? std::string(v) : std::string(kDefaultSambaConf);
}

std::vector<SHARE_INFO_502> parse_testparm(std::string_view dump) {
    std::vector<SHARE_INFO_502> out;
    for (const Section& s : sections(dump)) {
        if (text::iequals(s.name, "global")) continue;
        SHARE_INFO_502 r;
        r.shi502_netname = s.name;
        r.shi502_path = s.value("path");
        // testparm writes the writeable synonyms as "read only"; its default is yes.
        const std::string read_only = s.value("read only");
        const bool writable = !read_only.empty() && !yes(read_only);
        bool user_list = false;
        for (const char* key : {"valid users", "invalid users", "read list", "write list", "admin users"}) {
            if (!s.value(key).empty()) user_list = true;
        }
        const bool restricted = !s.value("valid users").empty() || !s.value("invalid users").empty() ||
                                !s.value("read list").empty();
        const bool printer = yes(s.value("printable"));
        const std::string available = s.value("available");
        const bool off = !available.empty() && !yes(available);
        r.shi502_security_descriptor = user_list;
        r.full_access = writable && !restricted && !printer && !off;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<SHARE_INFO_502> parse_usershares(std::string_view listing) {
    std::vector<SHARE_INFO_502> out;
    for (const Section& s : sections(listing)) {
        SHARE_INFO_502 r;
        r.shi502_netname = s.name;
        r.shi502_path = s.value("path");
        const std::string acl = s.value("usershare_acl");
        bool full = false, denied = false;
        std::istringstream entries(acl);
        for (std::string e; std::getline(entries, e, ',');) {
            const std::size_t colon = e.rfind(':');
            if (colon == std::string::npos || !is_everyone(text::trim(e.substr(0, colon)))) continue;
            const std::string right = text::upper(text::trim(e.substr(colon + 1)));
            if (right == "F") full = true;
            if (right == "D") denied = true;
        }
        r.shi502_security_descriptor = !text::trim(acl).empty();
        r.full_access = full && !denied;
        out.push_back(std::move(r));
    }
    return out;
}

unsigned count_connections(std::string_view listing, std::string_view share) {
    unsigned n = 0;
    std::istringstream in{std::string(listing)};
    for (std::string line; std::getline(in, line);) {
        const std::size_t sep = line.find('\\');
        if (sep != std::string::npos && text::iequals(line.substr(0, sep), share)) ++n;
    }
    return n;
}

ShareList read_local_shares(const std::string& config) {
    ShareList list;
    std::error_code ec;
    if (!std::filesystem::exists(config, ec)) return list;
    bool readable = false;
    read_all(config, readable);
    if (!readable) {
        list.error = kAccessDenied;
        list.message = "Access is denied: the Samba configuration cannot be read (" + config + ").";
        return list;
    }
    if (const std::string testparm = os::find_tool("testparm"); !testparm.empty()) {
        // -l leaves out the checks of the server's own folders: only the shares count.
        const os::CaptureResult c = os::capture(testparm, {"-s", "-l", config});
        if (!c.run.started || c.run.exit_status != 0) {
            list.error = kInvalidData;
            list.message = "The Samba configuration is not valid (" + config + ").";
            return list;
        }
        list.shares = parse_testparm(c.output);
    }
    const std::string net = os::find_tool("net");
    if (net.empty()) return list;
    const os::CaptureResult users = os::capture(net, {"-s", config, "usershare", "info"});
    // User shares switched off or their folder missing: none of them.
    if (users.run.started && users.run.exit_status == 0) {
        for (SHARE_INFO_502& s : parse_usershares(users.output)) list.shares.push_back(std::move(s));
    }
    const os::CaptureResult status = os::capture(net, {"-s", config, "status", "shares", "parseable"});
    if (status.run.started && status.run.exit_status == 0) {
        for (SHARE_INFO_502& s : list.shares) s.shi502_current_uses = count_connections(status.output, s.shi502_netname);
    }
    return list;
}

}  // namespace sharecheck
