/*
 * Keeps the user's material warehouse and production plant in small one-line files and in the
 * session's variables. The loaders go from path to file to parsed object to session. The start-up
 * checks add a comparison with the firm's objects of the allowed kinds and rewrite the file when
 * its code is not among them. A code of "00" stands for nothing chosen, and the last routine warns
 * while either object is in that state or has no name. Paths depend on the session's MAG, so it
 * must be set before any of the routines that build them.
 */
#include "objects/working_objects.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "objects/object_kinds.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/system.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace objects {

namespace {

session::Session& S() { return session::session(); }

// Sets the three variables of one working object from a stored object.
void load_into(const StoredObject& o, std::string& code, std::string& name, std::string& kind) {
    code = o.code;
    name = o.name;
    kind = o.kind;
}

}  // namespace

// ---- The per-user object files ----

std::string per_user_object_file(const std::string& extension) {
    // The user name becomes a folder and MAG a part of the file name. With MAG "01" and ".CFG" the
    // file is OBJEKATEXTERNI01.CFG in the user's folder under the program folder.
    const std::string user = os::safe_file_component(text::trim(tolmir::USER_NAME()));
    const std::string name = os::safe_file_component("OBJEKATEXTERNI" + S().object.MAG + extension);
    return os::join(os::join(tolmir::GDE_EXE(), user), name);
}

std::string material_warehouse_file() { return per_user_object_file(".CFG"); }
std::string production_plant_file() { return per_user_object_file(".PRO"); }

StoredObject parse_object_line(const std::string& content) {
    const std::string t = text::trim(content);
    // Positions count from 0: code at 0, name at 3, kind at 29, with a blank between them. A file
    // holding just "00" gives the code "00" and an empty name and kind.
    return StoredObject{text::mid(t, 0, 2), text::trim(text::mid(t, 3, 25)), text::trim(text::mid(t, 29, 2))};
}

StoredObject read_object_file(const std::string& path) {
    // One line of a code, a name and a kind; a longer file is not one.
    constexpr std::size_t kMost = 512;
    const auto found = os::find_file(path);
    // Failures from here on all end in an empty object, so callers see no difference between a
    // missing, an oversized and an unreadable file.
    if (!found) return {};
    const auto bytes = os::read_small_file(*found, kMost);
    if (!bytes) return {};
    // The file holds the register's texts as they are stored: Windows-1250.
    const std::string content = text::trim(text::from_cp1250(*bytes));
    // A damaged file names no object rather than one with control bytes in its code.
    if (os::has_control_char(content)) return {};
    return parse_object_line(content);
}

std::string object_line(const std::string& code, const std::string& name, const std::string& kind) {
    // The code must be two characters long: 2 + 1 + 25 + 1 puts the kind at position 29, where
    // parse_object_line looks for it.
    return code + " " + text::pad_right(text::trim(name), 25) + " " + kind;
}

bool write_object_file(const std::string& path, const std::string& content) {
    const std::string target = os::resolve_path(path);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    // The error code is not looked at, since a folder that could not be made shows in the result
    // of the write that follows.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    return os::write_file_atomic(target, text::to_cp1250(content));
}

// ---- Loaders ----

void SIF_MAG_MAT() {
    load_into(read_object_file(material_warehouse_file()), S().SIF_MAGMAT, S().NAZ_MAGMAT, S().TIP_MAGMAT);
}

void SIF_MAG_PRO() {
    load_into(read_object_file(production_plant_file()), S().SIF_MAGPRO, S().NAZ_MAGPRO, S().TIP_MAGPRO);
}

// ---- Start-up checks ----

namespace {

// Steps 2, 3 and 6 to 8 of both checks, over the allowed codes collected by
// the caller. The code variable is set to the corrected code.
void check_stored_code(const std::string& path, const std::vector<std::string>& allowed, const std::string& stored,
                       std::string& code_var, const std::string& empty_box) {
    // No allowed object at all: the choice is reset to "00" in the file and in the variable, and
    // the user is told.
    if (allowed.empty()) {
        write_object_file(path, "00");
        code_var = "00";
        tolmir::C__GRESKA(empty_box, "Stop", 0, "V");
        return;
    }
    // A stored code that is still allowed leaves the file untouched, with the name and kind in it.
    for (const std::string& c : allowed) {
        if (c == stored) return;
    }
    // The file now holds the code alone. Read again later, "03" gives an empty name, which
    // SIF_MAG_MAT_PRO counts as not chosen, so the user is asked to choose properly.
    write_object_file(path, allowed.front());
    code_var = allowed.front();
}

// Creates a missing file with "00", then reads it into the variables.
StoredObject load_or_create(const std::string& path, std::string& code, std::string& name, std::string& kind) {
    // After this a first start reads back the code "00" with an empty name and kind.
    if (!os::find_file(path)) write_object_file(path, "00");
    const StoredObject o = read_object_file(path);
    load_into(o, code, name, kind);
    return o;
}

const char* const kNoMaterialWarehouse =
    "Ne postoji u registru objekata formiran ni jedan magacin;"
    "materijala, repromaterijala, sirovina za proizvodnju, ili;"
    "drugi objekat sa materijalom koji se ugrađuje u proizvod.;"
    " ;"
    "ovaj Program neće raditi bez postojanja takvog magacina ;"
    "materijala i bez artikala materijala u tom magacinu.";

const char* const kNoPlant =
    "Ne postoji u registru objekata formiran;"
    "ni jedan proizvodni pogon odnosno mesto;"
    "utroška materijala ili repromaterijala.;"
    " ;"
    "Ovaj program neće raditi bez postojanja;"
    "proizvodnje ili mesta utroška materijala";

}  // namespace

void POSTAVI_SIFRU_MAGACINA_MATERIJALA() {
    xbase::SelectionGuard keep;
    const std::string path = material_warehouse_file();
    const StoredObject stored = load_or_create(path, S().SIF_MAGMAT, S().NAZ_MAGMAT, S().TIP_MAGMAT);
    S().aSP_OB = ventorixo::SYS_ARRAY_SPISKA_OBJEKATA();
    std::vector<std::string> allowed;
    for (const auto& row : S().aSP_OB) {
        // In a row of the list, element 0 is the code and element 2 the kind.
        if (kind_in(row[2], kStartMaterialKinds)) allowed.push_back(row[0]);
    }
    check_stored_code(path, allowed, stored.code, S().SIF_MAGMAT, kNoMaterialWarehouse);
}

void POSTAVI_SIFRU_MAGACINA_PROIZVODA() {
    xbase::SelectionGuard keep;
    const std::string path = production_plant_file();
    const StoredObject stored = load_or_create(path, S().SIF_MAGPRO, S().NAZ_MAGPRO, S().TIP_MAGPRO);
    std::vector<std::string> allowed;
    {
        // The inner block closes the register before check_stored_code can put up a box that waits
        // for the user.
        xbase::UseResult r = xbase::use(tables::data_path("SP_OB.DBF"), "", {});
        if (!r) {
            // A register that cannot be read is no register without plants:
            // the stored plant stays.
            tolmir::S_NET("SP_OB.DBF");
            return;
        }
        xbase::WorkArea& a = *r.area;
        for (a.go_top(); !a.eof(); a.skip()) {
            if (kind_in(a.str("OZNAK_"), kPlantKinds)) allowed.push_back(a.str("SIFRA_"));
        }
        r.area.close();
    }
    check_stored_code(path, allowed, stored.code, S().SIF_MAGPRO, kNoPlant);
}

std::vector<std::string> AKTIVIRAJ_OBJEKATEXTERNI(const std::optional<std::string>& file) {
    xbase::SelectionGuard keep;
    const std::string path = file ? *file : material_warehouse_file();
    // The default here is "01", not the "00" of the start-up checks, because this routine goes on
    // to look the code up among the objects.
    if (!os::find_file(path)) write_object_file(path, "01");
    const StoredObject o = read_object_file(path);
    load_into(o, S().SIF_MAGMAT, S().NAZ_MAGMAT, S().TIP_MAGMAT);
    std::string code = o.code;
    if (text::is_blank(code)) {
        write_object_file(path, "01");
        code = "01";
    }
    // The leading number of the code, as two digits ("1 " and " 1" are "01", "A1" is "00").
    {
        const std::string t = text::trim_left(code);
        // The code has at most two characters, so n stays below 100: "7" gives 7 and then "07",
        // "12" stays "12". Only the local code is normalised; the session keeps the text as read.
        int n = 0;
        for (std::size_t i = 0; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && n < 100; ++i) {
            n = n * 10 + (t[i] - '0');
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", n % 100);
        code = buf;
    }
    S().aSP_OB = ventorixo::SYS_ARRAY_SPISKA_OBJEKATA();
    if (S().aSP_OB.empty()) return {};
    for (const auto& row : S().aSP_OB) {
        // The first object with the code decides, either by returning its data or by the box that
        // its kind cannot give components.
        if (row[0] != code) continue;
        if (kind_in(row[2], kComponentKinds)) return {row[0], row[1], row[2]};
        const std::string rule(34, '_');
        const std::string blanks(34, ' ');
        tolmir::C__GRESKA("Objekat (spisak artikala) i sa šifrom: " + code + ";" +
                              "nije tip objekta sa komponentama: ;" + rule + ";" + blanks + ";" +
                              "  M  Magacin materijala i sirovina;"
                              "  P  Magacin proizvoda i poluproizvoda;"
                              "  P6 Maloprodaja sopstvenih proizvoda ;"
                              "  R0 Maloprodaja trgovačke robe       ;"
                              "  U1 Maloprodaja ugostiteljskih usluga;" +
                              rule + ";" + blanks + ";" +
                              "Artikli se ne mogu koristiti kao komponente;"
                              "za zadati proizvod. Izaberite drugi Objekat;",
                          "STOP", 0, "G1");
        return {};
    }
    // Reached only when the firm has objects but none with this code.
    tolmir::C__GRESKA("U spisku objekata nema objekta sa šifrom " + code + ";", "STOP", 0, "G1");
    return {};
}

// ---- The working objects check box ----

namespace {

std::string named_line(const std::string& code, const std::string& name, const std::string& kind) {
    return "(" + code + ") " + text::pad_right(name, 25) + "  " + kind;
}

}  // namespace

void SIF_MAG_MAT_PRO(int) {
    const session::Session& s = S();
    // One bad half is enough for the box, which then shows both objects and their files so that
    // the user can see which one to change.
    const bool incomplete = text::is_blank(s.NAZ_MAGMAT) || text::is_blank(s.NAZ_MAGPRO) || s.SIF_MAGMAT == "00" ||
                            s.SIF_MAGPRO == "00";
    if (!incomplete) return;
    // The session's object variables are always texts; an empty code means the
    // working object was never set, shown as "xx".
    const std::string mag = s.object.MAG.empty() ? "xx" : s.object.MAG;
    const std::string& mag_naz = s.object.MAG_NAZ;
    // Blank only when neither the code nor the kind is set; a kind without a code is still shown.
    const std::string otip = s.object.MAG.empty() && s.object.OTIP.empty() ? "  " : s.object.OTIP;
    const std::string lines[] = {
        "Radni objekat programa je:",
        named_line(mag, mag_naz, otip),
        " ",
        "Radni magacin materijala je:",
        s.OBJEKATEXTERNICFG,
        named_line(s.SIF_MAGMAT, s.NAZ_MAGMAT, s.TIP_MAGMAT),
        " ",
        "Radni proizvodni pogon je:",
        s.OBJEKATEXTERNIPRO,
        named_line(s.SIF_MAGPRO, s.NAZ_MAGPRO, s.TIP_MAGPRO),
        std::string(39, '_'),
        "G R E Š K A",
        "Uključi odgovarajući magacin materijala",
        "i uključi odgovarajući proizvodni pogon",
        "za ovaj Radni objekat programa!        ",
        "",
    };
    std::string textual;
    for (const std::string& l : lines) textual += l + ";";
    // Sixteen lines joined by ";", the last one empty.
    textual.pop_back();
    tolmir::C__PROCITAJ(textual, "RADNI OBJEKTI PROGRAMA", 3333, "V", "R");
}

}  // namespace objects
