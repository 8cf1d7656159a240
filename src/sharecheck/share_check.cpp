#include "sharecheck/share_check.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "maker/tolmirx.h"
#include "platform/dialogs/ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/text/codepage.h"
#include "platform/text/lines.h"
#include "platform/text/text.h"

namespace sharecheck {
namespace {

namespace fs = std::filesystem;

const std::string kRule(79, '-');
const char* const kContact = "Kontakt: administrator računarske mreže";
const std::string kBlanks19(19, ' ');

const std::vector<std::string> kNotSharedBody = {
    kBlanks19,
    "PROGRAM NE MOŽE DA SE NASTAVI",
    "DOK SE OVAJ FOLDER NE PODELI ",
    "SA PUNIM PRISTUPOM ZA ČITANJE",
    "I ZA PISANJE (FULL ACCESS)",
    " ",
    "PROGRAM CANNOT BE CONTINUED",
    "UNTIL THIS FOLDER IS SHARED",
    "WITH FULL ACCESS AND CONTROL",
    "FOR READING AND WRITING",
    " ",
};

void show(dialogs::BoxKind kind, const std::string& title, std::vector<std::string> lines) {
    dialogs::Box b;
    b.kind = kind;
    b.title = title;
    b.lines = std::move(lines);
    dialogs::ui().message(b);
}

std::vector<std::string> program_lines() { return {"Servisni program: ", os::running_program_file(), " "}; }

void box_a(const std::string& folder, const std::string& computer) {
    std::vector<std::string> l = {"FOLDER:", folder, "u računaru " + computer, "NIJE DELJEN (SHARED) U MREŽI"};
    l.insert(l.end(), kNotSharedBody.begin(), kNotSharedBody.end());
    for (std::string& p : program_lines()) l.push_back(std::move(p));
    show(dialogs::BoxKind::Stop, "DIRECTORY NOT SHARED", std::move(l));
}

void box_b(const std::string& folder, const std::string& computer) {
    std::vector<std::string> l = {"FOLDER:", folder, "u računaru " + computer, "DELJEN JE (SHARED) U MREŽI", kBlanks19,
                                  "PROGRAM MOŽE DA SE NASTAVI", " ", "THE PROGRAM CAN BE CONTINUED", " "};
    for (std::string& p : program_lines()) l.push_back(std::move(p));
    show(dialogs::BoxKind::Info, "DIRECTORY IS SHARED", std::move(l));
}

void box_c(const std::string& folder) {
    std::vector<std::string> l = {"FOLDER:", folder, "NIJE DELJEN U MREŽI"};
    l.insert(l.end(), kNotSharedBody.begin(), kNotSharedBody.end());
    show(dialogs::BoxKind::Stop, "DIRECTORY NOT SHARED", std::move(l));
}

void box_d(const std::string& folder) {
    show(dialogs::BoxKind::Info, "DIRECTORY IS SHARED", {"FOLDER:", folder, "DELJEN JE U MREŽI"});
}

void box_e(int code, const std::string& message) {
    // A box without an icon.
    show(dialogs::BoxKind::ReadOnly, "STOP:", {"Error: " + std::to_string(code), message});
}

// A host name as a computer is named on the network: letters, digits, "-"
// and "_", one label of at most 63. An empty name is this computer, as the
// share enumeration takes it.
bool plain_host_name(const std::string& name) {
    if (name.size() > 63) return false;
    for (unsigned char c : name) {
        if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
    }
    return true;
}

bool this_computer(const std::string& name) {
    return name.empty() || text::iequals(name, COMPUTER_NAME()) || text::iequals(name, COMPUTERNAME()) ||
           text::iequals(name, "localhost");
}

std::string canonical_folder(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    if (ec) p = fs::path(path).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string column(const std::string& s, std::size_t width) { return text::pad_right(text::left(s, width), width); }

std::string usage_text(unsigned n) {
    std::array<char, 16> buf{};
    std::snprintf(buf.data(), buf.size(), "%08u", n);
    return buf.data();
}

// The marker's date and time: dd.mm.yyyy-hh:mm:ss.
std::string stamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    std::array<char, 32> buf{};
    std::strftime(buf.data(), buf.size(), "%d.%m.%Y-%H:%M:%S", &tm);
    return buf.data();
}

struct Settled {
    std::string computer, folder, show_ok, show_list;
};

Settled settle(const Arguments& a, const char* flag_default) {
    return {a.cComputer.value_or(COMPUTER_NAME()), a.cDir.value_or(os::program_folder()),
            a.cShowOk.value_or(flag_default), a.cShowList.value_or(flag_default)};
}

// Runs the check and writes shared.txt; shows the error box of a failed read.
Check run_check(const Settled& s) {
    Check c = check_folder(s.computer, s.folder, samba_config());
    // A list that cannot be written is not reported: the check goes on.
    os::write_file_atomic(kListFile, text::to_cp1250(c.list));
    if (c.error != 0) box_e(c.error, c.message);
    return c;
}

void show_list(const Settled& s) {
    if (s.show_list == "1") tolmirx::NOTEPAD2(kListFile, kListFile);
}

}  // namespace

Arguments arguments_from(const std::vector<std::string>& args) {
    Arguments a;
    std::optional<std::string>* slots[] = {&a.cComputer, &a.cDir, &a.cShowOk, &a.cShowList};
    for (std::size_t i = 0; i < args.size() && i < 4; ++i) *slots[i] = args[i];
    return a;
}

std::string COMPUTERNAME() {
    std::array<char, 256> buf{};
    if (::gethostname(buf.data(), buf.size() - 1) != 0) return {};
    std::string name = text::trim(std::string(buf.data(), buf.size()));
    std::erase(name, '\0');
    return text::trim(name);
}

std::string clean_computer_name(const std::string& raw) {
    static const std::string kAllowed =
        "QWERTZUIOPASDFGHJKLYXCVBNMqwertzuiopasdfghjklyxcvbnm1234567890";
    std::string name;
    // Character by character, so that a letter outside ASCII is one "-".
    for (std::size_t pos = 0; pos < raw.size();) {
        const std::size_t start = pos;
        text::next_codepoint(raw, pos);
        const std::string ch = raw.substr(start, pos - start);
        name += (ch.size() == 1 && kAllowed.find(ch[0]) != std::string::npos) ? ch : "-";
    }
    if (name.empty()) name = "COMPUTER-NAME";
    return text::upper(name);
}

std::string COMPUTER_NAME() { return clean_computer_name(COMPUTERNAME()); }

bool same_folder(const std::string& share_path, const std::string& folder) {
    const std::string a = text::trim(share_path), b = text::trim(folder);
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    return canonical_folder(a) == canonical_folder(b);
}

std::string share_list_text(const std::string& computer, const std::string& folder,
                            const std::vector<SHARE_INFO_502>& shares) {
    std::vector<std::string> l = {
        "L I S T A  S H A R E D  F O L D E R A  U  R A Č U N A R U",
        "Computername, NetName: " + computer,
        "Folder EXE aplikacije: " + folder,
        kRule,
        column("SHARE", 20) + " | " + column("LOCAL PATH", 30) + " | " + "USAGE   " + " | " + "DESCRIPTOR",
        kRule,
    };
    for (const SHARE_INFO_502& s : shares) {
        l.push_back(column(s.shi502_netname, 20) + " | " + column(s.shi502_path, 30) + " | " +
                    usage_text(s.shi502_current_uses) + " | " + (s.shi502_security_descriptor ? "Yes" : "No "));
    }
    l.push_back(kRule);
    l.push_back(kContact);
    l.push_back(" ");
    return text::crlf_lines(l);
}

Check check_folder(const std::string& computer, const std::string& folder, const std::string& config) {
    Check c;
    ShareList list;
    if (!plain_host_name(computer)) {
        list.error = kInvalidName;
        list.message = "The computer name is not valid: only this computer's shares can be listed.";
    } else if (!this_computer(computer)) {
        list.error = kBadNetPath;
        list.message = "The network path was not found: only this computer's shares can be listed.";
    } else {
        list = read_local_shares(config);
    }
    for (const SHARE_INFO_502& s : list.shares) {
        if (s.full_access && same_folder(s.shi502_path, folder)) c.lShare = true;
    }
    c.list = share_list_text(computer, folder, list.shares);
    c.error = list.error;
    c.message = list.message;
    return c;
}

bool __SHARED(const Arguments& args) {
    const Settled s = settle(args, "0");
    const Check c = run_check(s);
    if (!c.lShare) {
        box_c(s.folder);
    } else if (s.show_ok == "1") {
        box_d(s.folder);
    }
    show_list(s);
    return c.lShare;
}

std::string MAIN(const Arguments& args) {
    const Settled s = settle(args, "1");
    const Check c = run_check(s);
    std::string cRet;
    if (!c.lShare) {
        cRet = "NOT SHARED";
        std::error_code ec;
        fs::remove(kMarkerFile, ec);
        box_a(s.folder, s.computer);
    } else {
        cRet = "SHARED";
        os::write_file_atomic(kMarkerFile, stamp());
        if (s.show_ok == "1") box_b(s.folder, s.computer);
    }
    show_list(s);
    return cRet;
}

void APPSYS() {}

}  // namespace sharecheck
