/*
 * Turns a document kind and an object code into the file names of its tables and puts them into
 * the session. kind_letter finds the kind's letter, DBF_NTX_NAME builds the names from it, and
 * DOKUMENT_NAZIVI stores them through set_session_names. An unknown kind gives no letter, and that
 * empty result passes up to DOKUMENT_NAZIVI, which reports it.
 */
#include "database/document_names.h"

#include <array>
#include <utility>

#include "maker/tolmir.h"
#include "session/session.h"

namespace database {
namespace {

// The kinds in the order they are compared, each with its letter.
constexpr std::array<std::pair<std::string_view, char>, 11> kKinds = {{
    {"KALKULACIJA", 'K'},
    {"NIVELACIJA", 'N'},
    {"FAKTURA", 'F'},
    {"FAKTURA USLUGA", 'U'},
    {"INTERNI RACUN", 'R'},
    {"KNJIGA PAZARA", 'H'},
    {"NARUDZBENICA KUPCA", 'C'},
    {"PROIZVODNI NALOG", 'X'},
    {"PROIZVODNO TREBOVANJE", 'T'},
    {"PROIZVODNA RECEPTURA", 'Y'},
    {"PRODAJA ARTIKALA", 'W'},
}};

}  // namespace

std::optional<char> kind_letter(std::string_view kind) {
    for (const auto& [name, letter] : kKinds)
        if (kind == name) return letter;
    return std::nullopt;
}

std::optional<DocumentNames> DBF_NTX_NAME(std::string_view kind, const std::string& object) {
    const std::optional<char> letter = kind_letter(kind);
    if (!letter) return std::nullopt;
    const std::string l(1, *letter);
    // PROIZVODNI NALOG has the letter X, so with object 01 the list table is XS_01.DBF and the
    // items table XT_01.DBF.
    const std::string list = l + "S_" + object, items = l + "T_" + object;
    const std::string memo = l + "O_" + object, extra = l + "C_" + object;
    DocumentNames n;
    n.Spi_dok = list + ".DBF";
    n.Spi_dokB = list + "_B.NTX";
    n.Spi_dokD = list + "_D.NTX";
    n.Sta_dok = items + ".DBF";
    n.Sta_dokB = items + "_B.NTX";
    n.Sta_dokL = items + "_L.NTX";
    n.Sta_memo = memo + ".DBF";
    n.Sta_memoL = memo + ".NTX";
    n.Sta_memoDBT = memo + ".DBT";
    n.Spi_dod = extra + ".DBF";
    n.Spi_dodU = extra + ".NTX";
    n.Spi_dodDBT = extra + ".DBT";
    return n;
}

void set_session_names(const DocumentNames& n) { session::session().docs = n; }

bool DOKUMENT_NAZIVI(const std::string& kind, const std::string& object) {
    // Cleared before the lookup, so that a failed call cannot leave another kind's tables named in
    // the session.
    set_session_names({});
    const auto names = DBF_NTX_NAME(kind, object);
    if (!names) {
        tolmir::STOP("PROGRAMER ERROR", 1);
        return false;
    }
    set_session_names(*names);
    return true;
}

}  // namespace database
