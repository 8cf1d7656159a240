/*
 * Creates, converts, cleans and indexes the four offer tables of the working object. Thin wrappers
 * supply each table's layout, removal field and index keys to two shared helpers,
 * create_or_convert and clean_and_index; the routines at the end run the wrappers in sequence for
 * start-up, update and rebuild. File names come from session().offers, which PONUDA_NAZIVI fills
 * from MAG, so they have to be set before a table is touched. Tables always come before their
 * indexes, since indexing opens an existing table.
 */
#include "startup/offer_tables.h"

#include "maker/tolmir.h"
#include "platform/dialogs/guard.h"
#include "platform/os/system.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "tables/boxes.h"
#include "tables/cleanup.h"
#include "tables/data_files.h"
#include "tables/database.h"
#include "tables/structure_engine.h"

namespace startup {
namespace {

// Create or convert one offer table; the engine opens it in an area of its own.
void create_or_convert(const std::string& file, const std::string& fallback, const xbase::Structure& layout) {
    const xbase::SelectionGuard keep;
    // An empty name is no error: it selects the table of object 01. A caller that passes a session
    // name not yet set therefore works on that table, not on the working object's.
    const std::string name = file.empty() ? fallback : file;
    // A refusal by the engine ends the program, which is why the wrappers return nothing and their
    // callers go straight on to the next table.
    if (!tables::DBF_CREATE_UPDATE(name, layout, "DBFNTX", true, false)) tables::boxes::damaged_and_quit(name);
}

// Points to the caller's file name instead of copying it, so an entry must not outlive the call it
// was built for; the wrappers pass it as a temporary list.
struct OfferIndex {
    const std::string* file;
    const char* key;
};

// Clean-up and index of one offer table: exclusive open, records with an empty
// removal field deleted, pack, old index files erased, new ones built in order.
bool clean_and_index(const std::string& table, const char* removal_field, const std::vector<OfferIndex>& indexes) {
    xbase::UseOptions o;
    // Packing renumbers the records and the index files are replaced, so no other user may have
    // the table open meanwhile.
    o.mode = xbase::OpenMode::Exclusive;
    o.restore_selection = true;
    const std::string path = tables::data_path(table);
    try {
        xbase::UseResult r = xbase::use(path, "", o);
        if (!r) {
            // Only a table in use is noted for the later report; any other failure to open returns
            // false without a note.
            if (r.status == xbase::OpenStatus::InUse) tables::note_passed_over(table);
            return false;
        }
        // Removal comes before indexing because the indexes must refer to the record numbers left
        // after the pack.
        tables::remove_records_with_empty(*r.area, removal_field);
        // All old files go before the first new one is built. If building then fails, a file that
        // is still absent makes _5_DATABAZA_PONUDA try again at the next start.
        for (const auto& i : indexes) tables::erase_data_file(*i.file);
        for (const auto& i : indexes) r.area->create_index(tables::data_path(*i.file), i.key);
        r.area.close();
        return true;
    } catch (const xbase::Error& e) {
        // Reached for errors after the open too, so false from here does not mean the table is
        // unchanged: records may be gone and old index files erased.
        tolmir::EC_K();
        tolmir::C_GRESKA("NEUSPELO INDEKSIRANJE " + table + "\r" + dialogs::failure_text(e) + "\r", "INDEKSIRANJE NO");
        return false;
    }
}

}  // namespace

void PONUDE_SPISAK(const std::string& file) { create_or_convert(file, "CSP_01.DBF", offer_list_layout()); }
void PONUDE_STAVKE(const std::string& file) { create_or_convert(file, "CTP_01.DBF", offer_items_layout()); }
void PONUDE_STAVKE_OPIS(const std::string& file) {
    create_or_convert(file, "COP_01.DBF", offer_descriptions_layout());
}
void PONUDE_KOIZDAJE_KOPRIMA(const std::string& file) {
    create_or_convert(file, "CCP_01.DBF", offer_special_data_layout());
}

// Both indexes are built under one exclusive open, so a call made for one missing file renews the
// other as well.
bool PONUDE_SPISAK_NTX(const std::string& table, const std::string& number_index, const std::string& date_index) {
    return clean_and_index(table, database::kOfferRemovalField[database::kOfferList],
                           {{&number_index, "BRJ0_"}, {&date_index, "DAT0_"}});
}
bool PONUDE_STAVKE_NTX(const std::string& table, const std::string& number_index, const std::string& link_index) {
    return clean_and_index(table, database::kOfferRemovalField[database::kOfferItems],
                           {{&number_index, "BRJ0_"}, {&link_index, "LINK_"}});
}
bool PONUDE_STAVKE_OPIS_NTX(const std::string& table, const std::string& index) {
    return clean_and_index(table, database::kOfferRemovalField[database::kOfferDescriptions], {{&index, "LINK_"}});
}
bool PONUDE_KOIZDAJE_KOPRIMA_NTX(const std::string& table, const std::string& index) {
    return clean_and_index(table, database::kOfferRemovalField[database::kOfferSpecialData], {{&index, "UUID_"}});
}

bool _5_DATABAZA_PONUDA() {
    auto& s = session::session();
    // Done before the marker is tested, so the names are set even when the tables are left alone.
    PONUDA_NAZIVI(s.object.MAG);
    if (os::marker_exists("pro")) return true;
    const xbase::SelectionGuard keep;
    // Only missing tables are handled here; an existing one is not checked against its layout,
    // which is left to the update routines.
    if (!tables::data_file_exists(s.offers.Spi_dok)) PONUDE_SPISAK(s.offers.Spi_dok);
    if (!tables::data_file_exists(s.offers.Sta_dok)) PONUDE_STAVKE(s.offers.Sta_dok);
    if (!tables::data_file_exists(s.offers.Sta_memo)) PONUDE_STAVKE_OPIS(s.offers.Sta_memo);
    if (!tables::data_file_exists(s.offers.Spi_dod)) PONUDE_KOIZDAJE_KOPRIMA(s.offers.Spi_dod);
    const auto list = [&] { PONUDE_SPISAK_NTX(s.offers.Spi_dok, s.offers.Spi_dokB, s.offers.Spi_dokD); };
    const auto items = [&] { PONUDE_STAVKE_NTX(s.offers.Sta_dok, s.offers.Sta_dokB, s.offers.Sta_dokL); };
    // When both index files are missing, this call builds both and the next test finds nothing to
    // do; when only Spi_dokD is missing, the next line rebuilds the pair. The items below work the
    // same way.
    if (!tables::data_file_exists(s.offers.Spi_dokB)) list();
    if (!tables::data_file_exists(s.offers.Spi_dokD)) list();
    if (!tables::data_file_exists(s.offers.Sta_dokB)) items();
    if (!tables::data_file_exists(s.offers.Sta_dokL)) items();
    if (!tables::data_file_exists(s.offers.Sta_memoL)) PONUDE_STAVKE_OPIS_NTX(s.offers.Sta_memo, s.offers.Sta_memoL);
    if (!tables::data_file_exists(s.offers.Spi_dodU)) PONUDE_KOIZDAJE_KOPRIMA_NTX(s.offers.Spi_dod, s.offers.Spi_dodU);
    // The results of the index calls are not looked at, so a table in use does not stop the start.
    return true;
}

// The names must already be set: creation comes first here, and only the re-index at the end can
// set them.
void PONUDE_DATABAZA_CREATE_AND_INDEX() {
    const xbase::SelectionGuard keep;
    const auto& s = session::session();
    PONUDE_SPISAK(s.offers.Spi_dok);
    PONUDE_STAVKE(s.offers.Sta_dok);
    PONUDE_STAVKE_OPIS(s.offers.Sta_memo);
    PONUDE_KOIZDAJE_KOPRIMA(s.offers.Spi_dod);
    PONUDE_DATABAZA_INDEKSIRANJE();
}

void DBF_STRUCTURE_PONUDA_UPDATE() {
    const xbase::SelectionGuard keep;
    // Declining leaves names, tables and indexes untouched.
    if (!tolmir::C__NEDA("P O N U D E;Kontrola ispravnosti i izmena strukture baze podataka;"
                         "u slučaju instalacije nove verzije programa koja ima ;"
                         "izmenjenu strukturu i organizaciju baze podataka.;",
                         "SERVISNA OPERACIJA ZA ADMINISTRATORA"))
        return;
    const auto& s = session::session();
    PONUDA_NAZIVI(s.object.MAG);
    PONUDE_SPISAK(s.offers.Spi_dok);
    PONUDE_STAVKE(s.offers.Sta_dok);
    PONUDE_STAVKE_OPIS(s.offers.Sta_memo);
    PONUDE_KOIZDAJE_KOPRIMA(s.offers.Spi_dod);
    // Has to exist before the re-index starts, since it gathers the tables that clean_and_index
    // notes as in use.
    const tables::PassedOver passed;
    PONUDE_DATABAZA_INDEKSIRANJE();
    if (!passed.tables().empty()) {
        tables::boxes::passed_over("KONTROLA NIJE IZVRŠENA ZA SVE TABELE", passed.tables(),
                                   "SERVISNA OPERACIJA ZA ADMINISTRATORA");
        return;
    }
    tolmir::C__PORUKA("Kontrola izvršena", "OK");
}

// An empty Spi_dok stands for the whole set of names being unset. The four results are ignored, so
// one busy table does not keep the others from being rebuilt.
void PONUDE_DATABAZA_INDEKSIRANJE() {
    const xbase::SelectionGuard keep;
    const auto& s = session::session();
    // The data rebuild may run in a start that set no offer names (marker pro).
    if (s.offers.Spi_dok.empty()) PONUDA_NAZIVI(s.object.MAG);
    PONUDE_SPISAK_NTX(s.offers.Spi_dok, s.offers.Spi_dokB, s.offers.Spi_dokD);
    PONUDE_STAVKE_NTX(s.offers.Sta_dok, s.offers.Sta_dokB, s.offers.Sta_dokL);
    PONUDE_STAVKE_OPIS_NTX(s.offers.Sta_memo, s.offers.Sta_memoL);
    PONUDE_KOIZDAJE_KOPRIMA_NTX(s.offers.Spi_dod, s.offers.Spi_dodU);
}

}  // namespace startup
