/*
 * Describes two archives to the shared archive window: the reservation lists and the order lists
 * of a material warehouse. Each description binds the warehouse code into callbacks, which lead to
 * the routines at the end and from there to the shared searches, help and deletion. The entry
 * functions check the session's warehouse code before a file name is made from it. The two differ
 * mainly in deletion: a reservation list is first compared with the shared reservations, an order
 * list is not.
 */
#include "docs/archives/list_archives.h"

#include "docs/archives/archive_help_texts.h"
#include "docs/archives/archive_searches.h"
#include "docs/base/exchange_rate.h"
#include "docs/requisitions/material_list_reservation.h"
#include "docs/requisitions/material_list_report.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/requisitions/requisition_printout.h"
#include "docs/requisitions/reservation_records.h"
#include "ops/order_ref.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"

namespace docs {
namespace {

// The rate divides the amount column alone; the mark column's heading and message are what the two
// archives vary.
std::vector<ArchiveColumn> list_columns(double kurs, const char* mark, const char* mark_message) {
    return {
        {"Broj;dokumenta", "BRJ0_", 12, {}, 1, "Kolona Broj dokumenta : Broj Proizvodnog naloga"},
        {"Datum;dokumenta", "DAT0_", 12, {}, 1, "Kolona datum dokumenta : Datum Proizvodnog naloga"},
        {"Ukupan iznos", "ZBIR_", 0, "9,999,999,999.99", kurs,
         "Kolona Ukupan iznos : Ukupan iznos cene materijala za ovu listu"},
        {mark, "FLAG_", 1, {}, 1, mark_message},
    };
}

// Prefix 1 with warehouse 05 gives 1S_05.DBF for the lists and 1T_05.DBF for their lines. The two
// empty braces leave the index sets empty, unlike the note books, which name standing index files.
// The display names are passed lines first but stored list first, so mind the order.
ArchiveBook list_book(const std::string& prefix, const std::string& mag, const std::string& lines_name,
                      const std::string& list_name, const std::string& question) {
    ArchiveBook book{prefix + "S_" + mag + ".DBF", prefix + "T_" + mag + ".DBF", {}, {}, list_name, lines_name, question};
    book.not_deleted = "NIJE OBRISANA LISTA ";
    return book;
}

// Turns a table error into a failed outcome with its text, so that the deletion reports it instead
// of throwing through the open window; other exceptions pass.
ops::Outcome guarded(const std::function<ops::Outcome()>& core, const std::string& title) {
    try {
        return core();
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(std::string("NIJE OBRISANA LISTA;") + dialogs::failure_text(e), title);
    }
}

}  // namespace

ArchiveBook reservation_list_book(const std::string& mag) {
    return list_book("1", mag, "REZERVACIJE", "ARHIVA REZERVACIJA", "OBRIŠI LISTU REZERVACIJA ");
}
ArchiveBook order_list_book(const std::string& mag) {
    return list_book("2", mag, "PORUDZBINE", "ARHIVA PORUDŽBINA", "OBRIŠI LISTU PORUDŽBINA ");
}

ArchiveWindow reservation_list_archive(const std::string& mag, double kurs) {
    ArchiveWindow a;
    a.title = "ARHIVA LISTI REZERVACIJA MATERIJALA";
    a.heading = "ARHIVA LISTI REZERVACIJA MATERIJALA";
    a.list_file = "1S_" + mag + ".DBF";
    a.lines_file = "1T_" + mag + ".DBF";
    a.busy_name = "ARHIVA REZERVACIJA";
    a.index_stem = "ii";
    a.columns = list_columns(kurs, "R", "Kolona R = x : Artikli materijala su rezervisani na zalihama");
    a.print = [](const std::string& action) { (void)PRINT_REZERVACIJE(action); };
    // Both buttons work on the list's current record, which the window keeps selected; the first
    // also answers to +, the second has no key.
    a.own_buttons = {
        {"bPostavi", "Postavi;rezervaciju", "Postavi rezervaciju za svaki od artikala sa ove liste", '+',
         [] { (void)OT_RESERVED_INSERT(); }},
        {"bPonisti", "Poništi;rezervaciju", "Poništi rezervaciju za svaki od artikala sa ove liste", 0,
         [] { (void)OT_RESERVED_DELETE(); }},
    };
    a.remove = [mag](const ArchiveRecord& r, const std::function<void()>& close_list) {
        (void)reservation_list_archive_routines::OBRISI1(mag, r, close_list);
    };
    a.by_number = [mag](xbase::WorkArea& list) { (void)reservation_list_archive_routines::BROJ1(list, mag); };
    a.by_date = [](xbase::WorkArea& list) { (void)reservation_list_archive_routines::DATUM1(list); };
    a.help = reservation_list_archive_routines::HELP1;
    return a;
}

ArchiveWindow order_list_archive(const std::string& mag, double kurs) {
    ArchiveWindow a;
    a.title = "ARHIVA LISTI PORUDŽBINA MATERIJALA";
    a.heading = "ARHIVA LISTI PORUDŽBINA MATERIJALA";
    a.list_file = "2S_" + mag + ".DBF";
    a.lines_file = "2T_" + mag + ".DBF";
    a.busy_name = "ARHIVA PORUDŽBINA";
    a.index_stem = "ii";
    a.columns = list_columns(kurs, "P", "Kolona P = x : Kreiran je dokument PORUDŽBENICA materijala");
    a.print = [](const std::string& action) { (void)PRINT_PORUDZBINA(action); };
    // No purchase order is made here: the two buttons only refresh the window.
    a.own_buttons = {
        {"bNapravi", "Napravi;porudžbinu", "Napravi dokument Porudzbenice za sve artikle sa ove liste", '+', [] {}},
        {"bPonisti", "Poništi;porudžbinu", "Poništi dokument Porudžbenice napravljen za sve artikle sa ove liste", 0,
         [] {}},
    };
    a.remove = [mag](const ArchiveRecord& r, const std::function<void()>& close_list) {
        (void)order_list_archive_routines::OBRISI1(mag, r, close_list);
    };
    a.by_number = [mag](xbase::WorkArea& list) { (void)order_list_archive_routines::BROJ1(list, mag); };
    a.by_date = [](xbase::WorkArea& list) { (void)order_list_archive_routines::DATUM1(list); };
    a.help = order_list_archive_routines::HELP1;
    return a;
}

ops::Outcome delete_reservation_list(const std::string& mag, const ArchiveRecord& record) {
    const ArchiveBook book = reservation_list_book(mag);
    // Answers whether the chosen list may go: done means no objection, which also holds when there
    // is no shared reservations table or the record gives no order reference. When records of the
    // list are still found there, the refusal names the list and tells the user to cancel the
    // reservation first.
    const auto still_reserved = [&](xbase::WorkArea&, xbase::WorkArea& list, xbase::WorkArea* reserved) {
        if (!reserved) return ops::Outcome::done();
        const auto header = ops::OrderRef::at(list);
        if (!header) return ops::Outcome::done();
        const ListHeader h = list_header(*header);
        if (!has_list_records(*reserved, h, mag))
            return ops::Outcome::done();
        return ops::Outcome::refused("Lista materijala " + text::trim(h.BRJ0_) + " od " + session_date(h.DAT0_) +
                                         ";postoji kao rezervisana na zalihama.;Pre brisanja liste poništi rezervaciju.",
                                     "KONTROLA");
    };
    // Without the shared list there is nothing reserved.
    std::optional<xbase::TableSpec> reserved;
    // The existence test comes first so that a missing table leaves the option empty; naming it
    // anyway would make the deletion depend on a file that need not exist.
    if (tables::data_file_exists(kReservationsFile))
        reserved = data_table(kReservationsFile, "RESERVED", xbase::OpenMode::Shared, {}, "Lista Rezervacija");
    return delete_archived(book, record, reserved, still_reserved);
}

bool ARHIVA_REZERVACIJA() {
    const std::string mag = session::session().object.MAG;
    // The code becomes part of the table names, so a session warehouse without a valid one is
    // refused before anything is opened.
    if (!material_warehouse_code(mag)) {
        refuse_warehouse_code(mag);
        return false;
    }
    // The rate is read once here and stays the divisor through each reopening after a deletion.
    return run_archive(reservation_list_archive(mag, DEVIZNI___KURS()));
}

bool ARHIVA_PORUDZBINA() {
    const std::string mag = session::session().object.MAG;
    if (!material_warehouse_code(mag)) {
        refuse_warehouse_code(mag);
        return false;
    }
    return run_archive(order_list_archive(mag, DEVIZNI___KURS()));
}

namespace reservation_list_archive_routines {

bool OBRISI1(const std::string& mag, const ArchiveRecord& record, const std::function<void()>& close_list) {
    const ArchiveBook book = reservation_list_book(mag);
    return confirm_and_delete(book, record, close_list, [&] {
        return guarded([&] { return delete_reservation_list(mag, record); }, book.list_name);
    });
}
// The true flag makes the search go through find_number with the warehouse code instead of the
// exact match. The X still appears in the number passed on and in the box of a miss: answer 12 in
// warehouse 05 gives X05-0012.
bool BROJ1(xbase::WorkArea& list, const std::string& mag) { return search_by_number(list, {"X", mag, true}); }
bool DATUM1(xbase::WorkArea& list) { return search_by_date(list); }
void HELP1() { (void)show_archive_help(reservation_list_archive_help()); }

}  // namespace reservation_list_archive_routines

namespace order_list_archive_routines {

bool OBRISI1(const std::string& mag, const ArchiveRecord& record, const std::function<void()>& close_list) {
    const ArchiveBook book = order_list_book(mag);
    // No check is passed here, so an order list goes without a look at the reservations.
    return confirm_and_delete(book, record, close_list, [&] {
        return guarded([&] { return delete_archived(book, record); }, book.list_name);
    });
}
bool BROJ1(xbase::WorkArea& list, const std::string& mag) { return search_by_number(list, {"X", mag, true}); }
bool DATUM1(xbase::WorkArea& list) { return search_by_date(list); }
void HELP1() { (void)show_archive_help(order_list_archive_help()); }

}  // namespace order_list_archive_routines

}  // namespace docs
