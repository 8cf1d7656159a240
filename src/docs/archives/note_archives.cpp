/*
 * Describes the goods issue and receipt archives to the shared archive window and runs them. The
 * receipt archive takes its warehouse from the session, while the issue archive asks for one,
 * looks it up in the object register and checks that its book exists. Callbacks in each
 * description lead to the routines at the end, which search, show help or delete a note. Deletion
 * here also carries a reindexing step, because these books, unlike the reservation and order
 * lists, name standing index files.
 */
#include "docs/archives/note_archives.h"

#include "docs/archives/archive_help_texts.h"
#include "docs/archives/archive_searches.h"
#include "docs/base/exchange_rate.h"
#include "docs/requisitions/note_printouts.h"
#include "docs/requisitions/requisition_common.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/guard.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"

namespace docs {
namespace {

std::vector<ArchiveColumn> note_columns(double kurs, const char* number, const char* date, const char* amount) {
    return {
        {"Broj;dokumenta", "BRJ0_", 12, {}, 1, number},
        {"Datum;dokumenta", "DAT0_", 12, {}, 1, date},
        {"Ukupan iznos", "ZBIR_", 0, "9,999,999,999.99", kurs, amount},
        {"F", "FLAG_", 1, {}, 1, "Kolona F = 1 : Dokument je Knjižen u Finansijsko knjigovodstvo"},
        {"R", "STAT_", 1, {}, 1, "Kolona R = 1 : Dokument je Knjižen u Robno knjigovodstvo"},
    };
}

ArchiveBook note_book(const std::string& prefix, const std::string& code, const std::string& lines_name,
                      const std::string& list_name) {
    const std::string list = prefix + "S_" + code, lines = prefix + "T_" + code;
    return {list + ".DBF",
            lines + ".DBF",
            {{list + "_B.NTX", "BRJ0_"}, {list + "_D.NTX", "DAT0_"}},
            {{lines + "_B.NTX", "BRJ0_"}},
            list_name,
            lines_name,
            "OBRIŠI DOKUMENT "};
}

// Catches table errors alone and gives them back as a failed outcome, so the caller has one way of
// reporting both a refusal and a broken table.
ops::Outcome guarded(const std::function<ops::Outcome()>& core, const std::string& title) {
    try {
        return core();
    } catch (const xbase::Error& e) {
        return ops::Outcome::failed(std::string("NIJE OBRISAN DOKUMENT;") + dialogs::failure_text(e), title);
    }
}

}  // namespace

// Resolves a typed answer to a warehouse of the object register; found is cleared first, so it
// never carries an earlier hit. A failed open of the register comes back as an outcome, while a
// table error may still be thrown to the caller.
ops::Outcome chosen_material_warehouse(const std::string& answer, std::optional<MaterialWarehouse>& found) {
    found.reset();
    const auto code = material_warehouse_code(answer);
    xbase::SetResult r =
        xbase::open_set({data_table("SP_OB.DBF", "OB", xbase::OpenMode::Shared, {}, "REGISTAR OBJEKATA")});
    if (!r) return ops::Outcome::of(r);
    // An answer that is no code is looked up as typed, so the register check can give its own
    // refusal; a hit on such a text is dropped below.
    ops::Outcome out = check_material_warehouse(r.set[0], code ? *code : text::trim(answer), found);
    // Only a code of one or two digits names a book.
    if (!code && found) {
        found.reset();
        return ops::Outcome::refused("Ne postoji magacin materijala:  " + text::trim(answer),
                                     "POGREŠNA ŠIFRA MAGACINA MATERIJALA", "V");
    }
    return out;
}

ArchiveBook goods_issue_book(const std::string& warehouse) {
    return note_book("F", warehouse, "IZDATNICA STAVKE", "ARHIVA IZDATNICA");
}
ArchiveBook receipt_book(const std::string& mag) { return note_book("K", mag, "PRIJEMNICA STAVKE", "ARHIVA PRIJEMNICA"); }

ArchiveWindow goods_issue_archive(const std::string& warehouse, const std::string& name, double kurs) {
    ArchiveWindow a;
    a.title = "ARHIVA IZDATNICA MATERIJALA";
    a.heading = "ARHIVA IZDATNICA MATERIJALA U PROIZVODNJU";
    // The header line is put together once, from copies, because the window asks for it after this
    // function has returned.
    a.line3 = [line = warehouse + " " + name] { return line; };
    a.list_file = "FS_" + warehouse + ".DBF";
    a.lines_file = "FT_" + warehouse + ".DBF";
    a.busy_name = "ARHIVA IZDATNICA";
    a.width = 63;
    a.columns = note_columns(kurs, "Kolona Broj dokumenta : Broj Izdatnice", "Kolona datum dokumenta : Datum Izdatnice",
                             "Kolona Ukupan iznos : Ukupan iznos cene materijala za ovu izdatnicu");
    a.print = [](const std::string& action) { PRINT_IZDATNICA(action, "ARHIVA IZDATNICA"); };
    a.remove = [warehouse](const ArchiveRecord& r, const std::function<void()>& close_list) {
        (void)issue_archive_routines::OBRISI1(warehouse, r, close_list);
    };
    a.by_number = [warehouse](xbase::WorkArea& list) { (void)issue_archive_routines::BROJ1(list, warehouse); };
    a.by_date = [](xbase::WorkArea& list) { (void)issue_archive_routines::DATUM1(list); };
    a.help = issue_archive_routines::HELP1;
    return a;
}

ArchiveWindow receipt_archive(const std::string& mag, double kurs) {
    ArchiveWindow a;
    a.title = "ARHIVA PRIJEMNICA PROIZVODA";
    a.heading = "ARHIVA PRIJEMNICA PROIZVODA IZ PROIZVODNJE";
    a.list_file = "KS_" + mag + ".DBF";
    a.lines_file = "KT_" + mag + ".DBF";
    a.busy_name = "ARHIVA PRIJEMNICA";
    a.width = 63;
    a.columns = note_columns(kurs, "Kolona Broj dokumenta : Broj Prijemnice", "Kolona datum dokumenta : Datum Prijemmnice",
                             "Kolona Ukupan iznos : Ukupan iznos planske cene proizvoda za ovu prijemnicu");
    a.print = [](const std::string& action) { PRINT_PRIJEMNICA(action, "ARHIVA PRIJEMNICA"); };
    a.remove = [mag](const ArchiveRecord& r, const std::function<void()>& close_list) {
        (void)receipt_archive_routines::OBRISI1(mag, r, close_list);
    };
    a.by_number = [mag](xbase::WorkArea& list) { (void)receipt_archive_routines::BROJ1(list, mag); };
    a.by_date = [](xbase::WorkArea& list) { (void)receipt_archive_routines::DATUM1(list); };
    a.help = receipt_archive_routines::HELP1;
    return a;
}

void PRINT_IZDATNICA(const std::optional<std::string>& action, const std::string& source) {
    // The printing may select other work areas; the guard brings back the window's list, on which
    // the next button press works.
    xbase::SelectionGuard keep;
    IZDATNICU_STAMPAJ(action, source);
}

void PRINT_PRIJEMNICA(const std::optional<std::string>& action, const std::string& source) {
    xbase::SelectionGuard keep;
    PRIJEMNICU_STAMPAJ(action, source);
}

bool ARHIVA_IZDATNICA() {
    xbase::SelectionGuard keep;
    for (;;) {
        // Asked again after each deletion, because the loop encloses the question; a blank answer
        // then ends with false, though a note may have been deleted.
        const std::string answer = tolmirx::EUPIS0("  ", "Šifra magacina:", "Magacin materijala|za Izdatnicu");
        if (text::is_blank(answer)) return false;
        std::optional<MaterialWarehouse> w;
        ops::Outcome chosen = ops::Outcome::failed({});
        try {
            chosen = chosen_material_warehouse(answer, w);
        } catch (const xbase::Error& e) {
            chosen = ops::Outcome::failed(std::string("REGISTAR OBJEKATA;") + dialogs::failure_text(e));
        }
        if (!ops::show(chosen) || !w) return false;
        const std::string code = w->SIFRA_;
        const std::string book = "FS_" + code + ".DBF";
        // Checked before the window runs, so that a warehouse without a book gets this message and
        // not the network one.
        if (!tables::data_file_exists(book)) {
            tolmir::C__GRESKA("Ne postoji knjiga izdatnica materijala: " + book,
                              "Magacin " + code + "  - nema knjige izdatnica materijala");
            return false;
        }
        // One window is run here and not run_archive, so a deletion leads back to the warehouse
        // question; the rate is read anew each time round.
        switch (run_archive_window(goods_issue_archive(code, w->NAZIV1_, DEVIZNI___KURS()))) {
            case ArchiveEnd::NotOpened: return false;
            case ArchiveEnd::Closed: return true;
            case ArchiveEnd::Deleted: break;
        }
    }
}

bool ARHIVA_PRIJEMNICA() {
    const std::string mag = session::session().object.MAG;
    if (!material_warehouse_code(mag)) {
        refuse_warehouse_code(mag);
        return false;
    }
    // The warehouse is fixed by the session, so run_archive can reopen the window by itself after
    // a deletion, with the rate read once.
    return run_archive(receipt_archive(mag, DEVIZNI___KURS()));
}

namespace issue_archive_routines {

bool OBRISI1(const std::string& warehouse, const ArchiveRecord& record, const std::function<void()>& close_list) {
    const ArchiveBook book = goods_issue_book(warehouse);
    // The first callback is the guarded deletion; the second rebuilds this warehouse's issue
    // indexes and is not covered by guarded, so a table error in it is not turned into an outcome
    // here.
    return confirm_and_delete(
        book, record, close_list, [&] { return guarded([&] { return delete_archived(book, record); }, book.list_name); },
        [&] {
            reindex_naming_passed_over([&] { return tables::IZDATNICA_INDEKSI_MAGACINA(warehouse); }, book.list_name);
        });
}

// An exact search: answer 12 in warehouse 05 looks for I05-0012 and accepts no other letter.
bool BROJ1(xbase::WorkArea& list, const std::string& warehouse) { return search_by_number(list, {"I", warehouse, false}); }
bool DATUM1(xbase::WorkArea& list) { return search_by_date(list); }
void HELP1() { (void)show_archive_help(goods_issue_archive_help()); }

}  // namespace issue_archive_routines

namespace receipt_archive_routines {

bool OBRISI1(const std::string& mag, const ArchiveRecord& record, const std::function<void()>& close_list) {
    const ArchiveBook book = receipt_book(mag);
    return confirm_and_delete(
        book, record, close_list, [&] { return guarded([&] { return delete_archived(book, record); }, book.list_name); },
        [&] { reindex_naming_passed_over([] { return tables::PRIJEMNICA_INDEKSI(); }, book.list_name); });
}

bool BROJ1(xbase::WorkArea& list, const std::string& mag) { return search_by_number(list, {"K", mag, false}); }
bool DATUM1(xbase::WorkArea& list) { return search_by_date(list); }
void HELP1() { (void)show_archive_help(receipt_archive_help()); }

}  // namespace receipt_archive_routines

}  // namespace docs
