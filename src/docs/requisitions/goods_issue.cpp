#include "docs/requisitions/goods_issue.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "docs/base/numbering_lock.h"
#include "docs/requisitions/requisition.h"
#include "docs/requisitions/requisition_common.h"
#include "docs/base/settings_keys.h"
#include "maker/tolmir.h"
#include "ops/journal.h"
#include "ops/undo.h"
#include "platform/dialogs/guard.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "session/session.h"
#include "tables/data_files.h"
#include "tables/family_routines.h"
#include "tables/layouts.h"

namespace docs {
namespace {

constexpr const char* kNoteName = "IZDATNICA MATERIJALA";

int position(const xbase::Structure& layout, const char* name) {
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (text::iequals(layout[i].name, name)) return int(i);
    return -1;
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + ";";
    return s;
}

ops::Outcome damaged_book(const std::string& IMAG) {
    return ops::Outcome::refused(join({"OŠTEĆENI PODACI IZDATNICA MATERIJALA", "za objekat magacina materijala sa šifrom:",
                                       "                           " + IMAG, "Startuj program za IZDATNICE MATERIJALA",
                                       "iz tog objekta, pa iz tog programa izvrši", "operaciju:",
                                       "           [Rekonstrukcija podataka]",
                                       "zatim iz ovog programa ponovi ovu operaciju", ""}),
                                 "OSTEĆENJE PODATAKA IZDATNICA MATERIJALA", "11.Verdana");
}

ops::Outcome number_taken(const std::string& warehouse, const std::string& number, const std::string& order,
                          const std::string& name) {
    const std::string n = text::trim(number);
    return ops::Outcome::refused(join({"M A G A C I N  " + warehouse, " ", name, "dokument broj " + n,
                                       "formiran je iz proizvodnog naloga: ", "               " + order,
                                       "postoji u spisku dokumenata referata:", name, " ",
                                       "Da bi se ponovo formirao pod istim brojem",
                                       "dokument se prvo mora obrisati iz spiska."}),
                                 "Postoji : " + name + " broj " + n, "V");
}

std::string unavailable(const std::string& warehouse) { return "Izdatnica za magacin " + warehouse + " nedostupna"; }

struct WaitCloser {
    ~WaitCloser() { tolmir::EC_K(); }
};

// Stores the values of a requisition line into the book's fields of the same
// names (texts cut to the book's width); fields the book lacks are dropped.
void put_by_name(xbase::WorkArea& dst, const xbase::Structure& layout, const std::vector<xbase::Value>& v) {
    for (std::size_t i = 0; i < layout.size() && i < v.size(); ++i) {
        const int to = dst.field_index(layout[i].name);
        if (to < 0 || dst.structure()[std::size_t(to)].type != layout[i].type) continue;
        dst.put(to, v[i]);
    }
}

}  // namespace

std::optional<Plant> working_plant(const std::string& SIF_MAGPRO, const std::string& NAZ_MAGPRO) {
    const std::string code = text::trim(SIF_MAGPRO);
    if (code.empty() || code == "00") return std::nullopt;
    return Plant{code, text::trim(NAZ_MAGPRO)};
}

std::vector<WarehouseLines> total_by_warehouse(const std::vector<std::vector<xbase::Value>>& lines,
                                               const xbase::Structure& layout, std::vector<std::string>& refused) {
    static const char* const summed[] = {"KOLI_", "VRED_FAK_", "VRED_NAB_", "VRED_VPR_", "VRED_MPR_", "DKUR_", "RABD_"};
    std::vector<int> sums;
    for (const char* name : summed)
        if (const int p = position(layout, name); p >= 0) sums.push_back(p);
    const int opst = position(layout, "OPST_");
    const int robs = position(layout, "ROBS_");

    std::map<std::string, std::map<std::string, NoteLine>> groups;
    std::set<std::string> refused_seen;
    for (const auto& v : lines) {
        const std::string raw = v[std::size_t(opst)].text();
        const auto code = material_warehouse_code(raw);
        if (!code) {
            if (refused_seen.insert(raw).second) refused.push_back(raw);
            continue;
        }
        auto& by_article = groups[*code];
        const std::string article = v[std::size_t(robs)].text();
        auto it = by_article.find(article);
        if (it == by_article.end()) {
            by_article.emplace(article, NoteLine{v});
            continue;
        }
        for (int p : sums)
            it->second.values[std::size_t(p)] =
                xbase::Value(it->second.values[std::size_t(p)].number() + v[std::size_t(p)].number());
    }
    std::vector<WarehouseLines> out;
    for (auto& [code, by_article] : groups) {
        WarehouseLines w{code, {}};
        for (auto& [article, l] : by_article) w.lines.push_back(std::move(l));
        out.push_back(std::move(w));
    }
    return out;
}

std::string BROJ_IZDATNICE(const std::optional<std::string>& cMag, const std::optional<std::string>& cBRJ0) {
    const auto code = material_warehouse_code(cMag.value_or("00"));
    if (!code) return {};
    const long n = std::lround(text_number(text::mid(cBRJ0.value_or("0000"), 4, 4)));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04ld", n);
    return "I" + *code + "-" + digits;
}

ops::Outcome check_note_number(const std::string& book_list, const std::string& warehouse,
                               const std::string& number, const std::string& order, const std::string& name) {
    bool taken = false;
    {
        xbase::SetResult list = xbase::open_set({data_table(book_list, "ISPISAK", xbase::OpenMode::Shared, {}, name)});
        if (!list) return ops::Outcome::of(list);
        // A note a crash left half made is settled under the lock first, so
        // that its number is free again; its note is shown once the lock went.
        NumberingLock numbering(list.set[0]);
        if (!numbering.held()) return ops::Outcome::busy(unavailable(warehouse));
        taken = note_number_taken(list.set[0], number);
    }
    return taken ? number_taken(warehouse, number, order, name) : ops::Outcome::done();
}

bool note_number_taken(xbase::WorkArea& list, const std::string& number) {
    for (list.go_top(); !list.eof(); list.skip())
        if (!list.deleted() && same_number(list.str("BRJ0_"), number)) return true;
    return false;
}

std::string PROMENI_BROJ_DOKUMENTA(const std::string& IBRJ0, const std::string& cOrder, const std::string& cName) {
    const DocumentsState& st = documents_state();
    return ops::show(check_note_number(st.ISpi_dok, st.IMAG, IBRJ0, cOrder, cName)) ? IBRJ0 : " ";
}

Note note_of(const std::string& warehouse, const std::string& number, const std::string& order,
             const WarehouseLines& w, const Plant& plant) {
    Note n;
    n.warehouse = warehouse;
    n.number = number;
    n.order = order;
    n.plant = plant;
    n.date = xbase::empty_date();
    if (!w.lines.empty()) {
        n.requisition = w.lines.front().values[line::BRJ0_].text();
        n.date = w.lines.front().values[line::DAT0_].date();
    }
    const std::string mark = text::from_cp1250("\xFE");
    for (const NoteLine& l : w.lines) {
        std::vector<xbase::Value> v = l.values;
        v[line::BRJ0_] = xbase::Value(number);
        v[line::DAT0_] = xbase::Value(n.date);
        v[line::BRJ1_] = v[line::SIFRA_];
        v[line::DAT1_] = xbase::Value(n.date);
        v[line::OPST_] = v[line::MAGS_];
        v[line::DOBO_] = xbase::Value("R");
        v[line::MAGS_] = xbase::Value(warehouse);
        v[line::GRUP_] = xbase::Value(" ");
        v[9] = xbase::Value("6");  // ZNAK_
        v[line::FLAG_] = xbase::Value(mark);
        v[11] = xbase::Value(mark);  // STAT_
        n.total += v[line::VRED_VPR_].number();
        n.lines.push_back(std::move(v));
    }
    return n;
}

std::vector<xbase::TableSpec> note_tables(const std::string& warehouse) {
    return {data_table("FT_" + warehouse + ".DBF", "ISTAVKE", xbase::OpenMode::Shared,
                       {{"FT_" + warehouse + "_B.NTX", "BRJ0_"}}, unavailable(warehouse)),
            data_table("FS_" + warehouse + ".DBF", "ISPISAK", xbase::OpenMode::Shared,
                       {{"FS_" + warehouse + "_B.NTX", "BRJ0_"}, {"FS_" + warehouse + "_D.NTX", "DAT0_"}},
                       unavailable(warehouse))};
}

ops::Outcome store_note(xbase::TableSet& book, const Note& note, ops::Journal* journal, NoteMark* mark) {
    xbase::WorkArea& items = book[kNoteItems];
    xbase::WorkArea& list = book[kNoteList];
    // Another workstation making a note of the number waits for this lock, so
    // the number checked below stays free until the note is in.
    NumberingLock numbering(list);
    if (!numbering.held()) return ops::Outcome::busy(unavailable(note.warehouse));
    if (note_number_taken(list, note.number)) return number_taken(note.warehouse, note.number, note.order, kNoteName);

    const xbase::Structure layout = tables::TREBOVANJE_STAVKE1();
    ops::UndoList undo;
    std::optional<OrderMarkStep> marking;
    try {
        if (mark) marking.emplace(mark->order_list, "IM", journal, mark->table);
        if (journal) {
            // Others may append to the book meanwhile: the note's records are told by their number.
            journal->appending(kNoteItems, items.reccount() + 1, "BRJ0_", note.number);
            journal->appending(kNoteList, list.reccount() + 1, "BRJ0_", note.number);
            journal->write();
        }
        undo.appending(items);
        for (const auto& v : note.lines) {
            if (!items.append_blank()) throw xbase::Error(items.path(), "append refused");
            put_by_name(items, layout, v);
        }
        items.unlock();
        items.commit();
        undo.appending(list);
        if (!list.append_blank()) throw xbase::Error(list.path(), "append refused");
        list.put("BRJ0_", xbase::Value(note.number));
        list.put("DAT0_", xbase::Value(note.date));
        list.put("BRJ1_", xbase::Value(note.requisition));
        list.put("DAT1_", xbase::Value(note.date));
        list.put("VAL1_", xbase::Value(note.date));
        list.put("DOBS_", xbase::Value(note.plant.code));
        list.put("DOBO_", xbase::Value("R"));
        list.put("DOBN_", xbase::Value(note.plant.name));
        list.put("MAGS_", xbase::Value(note.warehouse));
        list.put("MAGN_", xbase::Value("MATERIJAL ZA PROIZVODNJU"));
        list.put("OPST_", xbase::Value("00"));
        list.put("ZNAK_", xbase::Value(" "));
        list.put("FLAG_", xbase::Value(" "));
        list.put("STAT_", xbase::Value(" "));
        list.put("DKUR_", xbase::Value(0.0));
        list.put("ZBIR_", xbase::Value(note.total));
        list.unlock();
        list.commit();
        if (marking) marking->write(undo);
    } catch (const xbase::Error& e) {
        // An index whose write failed refuses further use, which would stop
        // the undo at its first move: the book is taken back without its
        // indexes (a deletion changes no key), and the set closes it after.
        for (xbase::WorkArea* a : {&items, &list}) {
            try {
                a->clear_indexes();
            } catch (const xbase::Error&) {
            }
        }
        if (undo.undo() && journal) journal->close();
        return ops::Outcome::failed("NIJE FORMIRANA IZDATNICA MATERIJALA " + text::trim(note.number) + ";" + dialogs::failure_text(e),
                                    kNoteName);
    }
    undo.commit();
    if (journal) journal->close();
    if (mark) mark->not_marked = marking->not_marked();
    return ops::Outcome::done();
}

ops::Outcome make_note(const std::string& warehouse, const std::string& number, const std::string& order,
                       const WarehouseLines& w, const NoteRun& run, DocumentsState& st, NoteMark* mark) {
    const auto code = material_warehouse_code(warehouse);
    if (!code) {
        refuse_warehouse_code(warehouse);
        return ops::Outcome::refused();
    }
    const std::string& IMAG = *code;
    st.IMAG = IMAG;
    st.ISpi_dok = "FS_" + IMAG + ".DBF";
    st.ISpi_dokB = "FS_" + IMAG + "_B.NTX";
    st.ISpi_dokD = "FS_" + IMAG + "_D.NTX";
    st.ISta_dok = "FT_" + IMAG + ".DBF";
    st.ISta_dokB = "FT_" + IMAG + "_B.NTX";

    if (!tables::data_file_exists(st.ISpi_dok)) {
        return ops::Outcome::refused(
            join({"NEMA KNJIGE IZDATNICA MATERIJALA", "za objekat magacina materijala sa šifrom:",
                  "                           " + IMAG, " ", "Startuj program za IZDATNICE MATERIJALA",
                  "iz tog objekta, a on će formirati tu knjigu,", "pa iz ovog programa ponovi ovu operaciju.", ""}),
            "NEMA KNJIGE IZDATNICA MATERIJALA", "11.Verdana");
    }
    if (!tables::data_file_exists(st.ISta_dok)) return damaged_book(IMAG);
    // A book whose index files are gone or unusable is indexed again for its own warehouse.
    if (!ensure_indexes(note_tables(IMAG), [&IMAG] { return tables::IZDATNICA_INDEKSI_MAGACINA(IMAG); }))
        return damaged_book(IMAG);

    if (ops::Outcome free = check_note_number(st.ISpi_dok, IMAG, number, order, kNoteName); !free.ok()) return free;

    std::string source;
    if (run.referat == "PROIZVODNI NALOG") {
        source = "iz PROIZVODNOG NALOGA ";
    } else if (run.referat == "PROIZVODNO TREBOVANJE") {
        source = "iz PROIZVODNOG TREBOVANJA ";
    } else {
        tolmir::STOP("Programer se negde zezno", 1);
        return ops::Outcome::refused();
    }
    if (!tolmir::C__NEDA("Formira se:;" + std::string(kNoteName) + " " + text::trim(number) + ";za magacin materijala " +
                             IMAG + ";" + source + text::trim(order),
                         std::string("Formira se ") + kNoteName, 0, "V"))
        return ops::Outcome::refused();

    const Note note = note_of(IMAG, number, order, w, run.plant);
    {
        WaitCloser wait;
        tolmir::EC_P("FORMIRANJE IZDATNICE MATERIJALA " + number);
        const std::vector<xbase::TableSpec> tables = note_tables(IMAG);
        xbase::SetResult book = xbase::open_set(tables);
        if (!book) return ops::Outcome::of(book);
        // The order's mark is the note's last write, in its journal.
        std::vector<xbase::TableSpec> journaled = tables;
        if (mark) {
            mark->table = -1;
            if (const auto order_list = order_list_table(mark->order_list, tables.front())) {
                mark->table = int(journaled.size());
                journaled.push_back(*order_list);
            }
        }
        ops::Journal journal("goods-issue-note", "izdatnica materijala " + text::trim(number), journaled);
        ops::Outcome stored = store_note(book.set, note, &journal, mark);
        book.set.close();
        if (!stored.ok()) return stored;
        tolmir::EC_K("GENERISANJE IZDATNICE MATERIJALA " + number + " ZAVRSENO");
    }
    st.izdaj = true;
    const std::string n = text::trim(number);
    return ops::Outcome::done(join({"FORMIRANA JE IZDATNICA MATERIJALA " + n, "Izdatnica se nalazi kao dokument u programu:",
                                    "IZDATNICA MATERIJALA za magacin materijala " + IMAG, " ",
                                    "Iz programa IZDATNICA MATERIJALA izdatnica se može",
                                    "pregledati, menjati, obrisati i automatski knjižiti", "u poslovne knjige firme.", ""}),
                              "IZDATNICA MATERIJALA Br." + n, "V");
}

bool IZDATNICA(const std::string& IMAG, std::string cNo, const std::string& cOrder, const WarehouseLines& w,
               const Plant& plant) {
    const session::Session& s = session::session();
    return ops::show(make_note(IMAG, cNo, cOrder, w, NoteRun{s.object.MAG, s.REFERAT, plant}, documents_state()));
}

ops::Outcome issue_notes(const std::string& number, const NoteRun& run, DocumentsState& st, NoteMark* mark) {
    std::vector<std::vector<xbase::Value>> lines;
    {
        xbase::SetResult req = xbase::open_set(
            {data_table("TT_" + run.mag + ".DBF", "TREBOVANJA", xbase::OpenMode::Shared, {}, "ARHIVA TREBOVANJA")});
        if (!req) return ops::Outcome::of(req);
        WaitCloser wait;
        tolmir::EC_P();
        for (xbase::WorkArea& r = req.set[0]; !r.eof(); r.skip()) {
            if (!r.deleted() && r.str("BRJ0_") == number) {
                lines.push_back(r.scatter());
                lines.back().resize(line::kFields);
            }
        }
    }
    if (lines.empty()) {
        return ops::Outcome::refused("Ne postoji Trebovanje materijala broj: " + number + ";" +
                                         "Izdatnica materijala se ne može formirati." + ";" + " ",
                                     "NE POSTOJI TREBOVANJE");
    }
    std::vector<std::string> refused;
    const auto warehouses = total_by_warehouse(lines, tables::TREBOVANJE_STAVKE1(), refused);
    for (const std::string& code : refused) refuse_warehouse_code(code);
    for (const WarehouseLines& w : warehouses) {
        st.IBRJ0 = BROJ_IZDATNICE(w.code, number);
        st.IMAG = w.code;
        // Each warehouse's outcome is told before the next one is asked.
        ops::show(make_note(st.IMAG, st.IBRJ0, number, w, run, st, mark));
        // A later note marks the order when this one could not.
        if (mark && st.izdaj && !mark->not_marked) mark = nullptr;
    }
    return ops::Outcome::done();
}

bool IZDATNICU_NAPRAVI(const std::string& BRJ0, const Plant& plant) {
    const session::Session& s = session::session();
    return ops::show(issue_notes(BRJ0, NoteRun{s.object.MAG, s.REFERAT, plant}, documents_state()));
}

ops::Outcome issue_notes_of(const ops::OrderRef& order, const std::optional<ops::OrderRef>& order_list,
                            const NoteRun& run, DocumentsState& st) {
    ops::Outcome made = ops::Outcome::done();
    std::optional<NoteMark> mark;
    if (order_list) mark.emplace(NoteMark{*order_list, std::nullopt, -1});
    try {
        made = issue_notes(order.BRJ0_, run, st, mark ? &*mark : nullptr);
    } catch (const xbase::Error& e) {
        made = ops::Outcome::failed(std::string("NIJE FORMIRANA IZDATNICA MATERIJALA;") + dialogs::failure_text(e), kNoteName);
    }
    // Each note marks the order in its own journal; a mark not written (the
    // record held elsewhere) is told with the run's own box.
    if (!st.izdaj || !mark || !mark->not_marked) return made;
    const std::optional<std::string> not_marked = mark->not_marked;
    if (!made.ok() || made.message().empty()) {
        tolmir::C__GRESKA(*not_marked, kMarkNotWritten);
        return made.ok() ? ops::Outcome::refused() : made;
    }
    return ops::Outcome::failed(made.message() + ";" + *not_marked, made.title(), made.style());
}

void IZDATNICU_NAPRAVI_() {
    const auto order = ops::OrderRef::selected();
    if (!order) return;
    DocumentsState& st = documents_state();
    st.izdaj = false;
    const session::Session& s = session::session();
    const std::optional<Plant> plant = working_plant(s.SIF_MAGPRO, s.NAZ_MAGPRO);
    if (!plant) {
        tolmir::C_GRESKA("Nije upisana šifra proizvodnog pogona", "Stop");
        return;
    }
    xbase::WorkArea* list = xbase::area("oSPISAK");
    ops::show(issue_notes_of(*order, list ? ops::OrderRef::at(*list) : std::nullopt,
                             NoteRun{s.object.MAG, s.REFERAT, *plant}, st));
}

}  // namespace docs
