/*
 * Reads and stores article descriptions in a register that is opened anew for each call and closed
 * when its handle goes out of scope. Each operation first checks that the files exist, then opens
 * them shared, looks for the code and works on OPIS_. The pre-fill copies the text into the
 * caller's current record and stays silent when the register is missing or busy, while the reading
 * and storing routines report such cases in a box. A selection guard gives the caller its work
 * area back on each path.
 */
#include "docs/articles/general_descriptions.h"

#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "tables/data_files.h"

namespace docs {
namespace {

constexpr const char* kRegister = "SP_ROBE_O.DBF";
constexpr const char* kRegisterMemo = "SP_ROBE_O.DBT";
constexpr const char* kRegisterIndex = "SP_ROBE_O.NTX";
constexpr const char* kRegisterName = "Registar opisa artikala";

// Checked before opening, so that a missing file is told apart from a busy register, which
// open_register reports by an empty handle.
bool register_complete() {
    return tables::data_file_exists(kRegister) && tables::data_file_exists(kRegisterMemo) &&
           tables::data_file_exists(kRegisterIndex);
}

void damage_box() {
    tolmir::C_GRESKA("Registar opisa artikala je oštećen.\rIz Registra Objekata izvršiti operaciju:\r"
                     "Rekonstrukcija svih objekata",
                     "STOP");
}

// Opens the register shared as "SPRO" with its index; empty when busy. A failed
// write on closing is dropped: the engine keeps the file whole.
xbase::AreaHandle open_register() {
    xbase::UseResult r =
        xbase::use(tables::data_path(kRegister), "SPRO", {xbase::OpenMode::Shared, false, {tables::data_path(kRegisterIndex)}});
    return std::move(r.area);
}

// Goes to the record of the code by a scan in index order (exact match).
bool find_code(xbase::WorkArea& a, const std::string& code) {
    // The scan covers the rest of the file from the current record, so without this step earlier
    // records would be missed. Codes are compared as whole strings: "12" does not find "00012",
    // and both callers then append a record.
    a.go_top();
    return a.locate([&](xbase::WorkArea& w) { return w.str("ROBS_") == code; }, xbase::Scope::rest());
}

}  // namespace

bool empty_text(const std::string& t) { return t.find_first_not_of(" \t\r\n") == std::string::npos; }

void OPIS_GENERALNI(const std::string& code) {
    xbase::SelectionGuard keep;
    // Taken before the register is opened, so the write below reaches the caller's record
    // whichever area is selected by then.
    xbase::WorkArea& d = xbase::current();
    if (!register_complete()) return;
    std::string found;
    {
        xbase::AreaHandle reg;
        try {
            reg = open_register();
        } catch (const xbase::Error&) {
            return;
        }
        if (!reg) return;
        // The text is copied out because the register closes at the end of this block, before the
        // caller's record is locked. For an unknown code it stays empty, and that empty text
        // replaces what the record held.
        if (reg->seek(xbase::Value(code), false)) found = text::trim(reg->str("OPIS_"));
    }
    if (d.rlock()) {
        d.put("OPIS_", found);
        d.unlock();
    }
}

std::optional<std::string> read_general_description(const std::string& code) {
    xbase::SelectionGuard keep;
    if (!register_complete()) {
        damage_box();
        return std::nullopt;
    }
    try {
        // The handle lives inside the try, so after an error the register is already closed when
        // the catch shows its box.
        const xbase::AreaHandle reg = open_register();
        if (!reg) {
            tolmir::S_NET(kRegisterName);
            return std::nullopt;
        }
        if (!find_code(*reg, code)) {
            // A failed append yields an empty text, not nullopt, so the caller sees an article
            // without a description.
            if (!reg->append_blank()) return std::string();
            reg->put("ROBS_", code);
        }
        return text::trim(reg->str("OPIS_"));
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
        return std::nullopt;
    }
}

// Failure and an empty description look the same here; a caller that must tell them apart needs
// read_general_description.
std::string OPIS_ARTIKLA_CITANJE(const std::string& code) { return read_general_description(code).value_or(""); }

std::string OPIS_ARTIKLA_PISANJE(const std::string& code, const std::string& text) {
    xbase::SelectionGuard keep;
    if (!register_complete()) {
        damage_box();
        return {};
    }
    try {
        const xbase::AreaHandle reg = open_register();
        if (!reg) {
            tolmir::S_NET(kRegisterName);
            return text;
        }
        if (find_code(*reg, code)) {
            if (reg->rlock()) {
                reg->put("OPIS_", std::string());
                reg->put("OPIS_", text);
                // Committed while the record is still locked, so whoever locks it next finds the
                // new text.
                xbase::commit_all();
                reg->unlock();
            } else {
                tolmir::S_NET(reg->str("ROBS_"));
            }
        } else if (reg->append_blank()) {
            reg->put("ROBS_", code);
            reg->put("OPIS_", text);
            xbase::commit_all();
        } else {
            tolmir::S_NET(kRegisterName);
        }
    } catch (const xbase::Error& e) {
        tolmir::C_GRESKA(dialogs::failure_text(e), "STOP");
    }
    // Reached after a successful store as well as after a refused lock, a failed append or an
    // error, so the returned text does not tell whether it was stored.
    return text;
}

}  // namespace docs
