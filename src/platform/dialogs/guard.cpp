/*
 * Stops exceptions at the edge of a callback and turns them into messages. guarded() catches,
 * failure_of() sorts what was caught into a Failure worded by failure_text(), and report_failure()
 * hands that to the installed reporter or, when there is none, to a Box shown through ui(). One
 * reporter is shared by the whole program, and setting it replaces the former one for later
 * failures.
 */
#include "platform/dialogs/guard.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>

#include "platform/dialogs/ui.h"
#include "platform/xbase/error.h"

namespace dialogs {
namespace {

// Built on first use, so a reporter can be installed even while other static objects are still
// being initialised.
FailureReporter& reporter() {
    static FailureReporter r;
    return r;
}

void default_report(const Failure& f) {
    Box b;
    b.kind = BoxKind::Error;
    b.title = f.lock ? "MREŽA" : "GREŠKA";
    b.lines = {f.text};
    ui().message(b);
}

std::string bare_name(const std::string& path) {
    // Both separators count. A path that ends in one gives an empty name.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool says(const std::string& what, std::initializer_list<const char*> words) {
    // One matching fragment is enough, and the case of letters matters.
    for (const char* w : words)
        if (what.find(w) != std::string::npos) return true;
    return false;
}

// What a refused write tells of the file or folder it was for: no right to
// write there, or a read-only disk.
std::string refusal(bool read_only_disk, const std::string& path) {
    // With an error code the folder test gives false instead of throwing when the path cannot be
    // examined; such a path is then named as a file.
    std::error_code ec;
    const std::string what = (std::filesystem::is_directory(path, ec) ? "FOLDER " : "FAJL ") + bare_name(path);
    return read_only_disk ? "DISK JE SAMO ZA ČITANJE ZA " + what : "NEMA PRAVA UPISA ZA " + what;
}

// The table engine's cause, read from its message, in the program's words.
std::string engine_text(const xbase::Error& e) {
    const std::string name = bare_name(e.path());
    // The texts below would have a gap where the name belongs, so the engine's own message is
    // shown instead.
    if (name.empty()) return std::string("GREŠKA U RADU SA TABELOM: ") + e.what();
    // The exception's type is tested before its wording, since the type holds whatever the message
    // says.
    if (dynamic_cast<const xbase::DiskFullError*>(&e)) return "NEMA MESTA NA DISKU ZA FAJL " + name;
    if (dynamic_cast<const xbase::NoWriteRightError*>(&e)) return refusal(false, e.path());
    if (dynamic_cast<const xbase::ReadOnlyDiskError*>(&e)) return refusal(true, e.path());
    if (dynamic_cast<const xbase::LockError*>(&e)) return "FAJL " + name + " JE ZAUZEO DRUGI KORISNIK";
    const std::string what = e.what();
    // From here the cause is found by fragments of the engine's messages and the first matching
    // group wins. A message reworded so that no group matches falls to the general text at the
    // end.
    if (says(what, {"another program", "being rebuilt", "rebuilt on another key"}))
        return "FAJL " + name + " JE U UPOTREBI U DRUGOM PROGRAMU";
    if (says(what, {"damaged", "not an NTX index", "shorter than", "does not match", "no longer agrees",
                    "half changed", "unsupported field type"}))
        return "OŠTEĆEN JE FAJL " + name;
    if (says(what, {"too large", "is full"})) return "FAJL " + name + " JE DOSTIGAO NAJVEĆU VELIČINU";
    // Must stand before the next test, whose "is missing" also matches this message and would
    // blame the table's file instead of its memo file.
    if (says(what, {"memo file"}) && says(what, {"is missing"})) return "NEDOSTAJE MEMO FAJL TABELE " + name;
    if (says(what, {"is missing", "cannot open"})) return "FAJL " + name + " NE POSTOJI ILI NIJE DOSTUPAN";
    if (says(what, {"overflow", "type mismatch", "plain value", "memo text cannot"}))
        return "VREDNOST NE STAJE U POLJE FAJLA " + name;
    return "GREŠKA U ČITANJU ILI UPISU FAJLA " + name;
}

}  // namespace

std::string open_refusal_text(xbase::OpenStatus status, const std::string& path) {
    if (status == xbase::OpenStatus::NoAccess) return refusal(false, path);
    if (status == xbase::OpenStatus::ReadOnlyDisk) return refusal(true, path);
    return {};
}

std::string failure_text(const std::exception& error) {
    if (const auto* e = dynamic_cast<const xbase::Error*>(&error)) return engine_text(*e);
    if (const auto* e = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        return "GREŠKA U RADU SA FAJLOM " + bare_name(e->path1().string());
    return error.what();
}

void set_failure_reporter(FailureReporter r) { reporter() = std::move(r); }

Failure failure_of(std::exception_ptr error) {
    // Rethrowing brings back the type behind the pointer, which must not be null. LockError is
    // caught before its base Error, or the lock flag would be lost.
    try {
        std::rethrow_exception(error);
    } catch (const xbase::LockError& e) {
        // The file keeps its full path here; just the text is cut to the bare name.
        return {true, failure_text(e), e.path()};
    } catch (const xbase::Error& e) {
        return {false, failure_text(e), e.path()};
    } catch (const std::exception& e) {
        return {false, failure_text(e), {}};
    } catch (...) {
        return {false, "unknown error", {}};
    }
}

void report_failure(const Failure& failure) noexcept {
    try {
        if (reporter()) {
            reporter()(failure);
        } else {
            default_report(failure);
        }
    } catch (const std::exception& e) {
        // The original failure is written first, so it is not lost behind the reporter's own. No
        // box is tried again, as showing one may be what failed.
        std::fprintf(stderr, "%s (and its report failed: %s)\n", failure.text.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s (and its report failed)\n", failure.text.c_str());
    }
}

bool guarded(const std::function<void()>& fn) noexcept {
    try {
        // An empty function counts as a normal end.
        if (fn) fn();
        return true;
    } catch (...) {
        report_failure(failure_of(std::current_exception()));
        return false;
    }
}

}  // namespace dialogs
