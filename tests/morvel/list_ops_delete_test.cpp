// Deleting one order or all of them, and the maintenance window's deletions
// of all documents and of a period.
#include <gtest/gtest.h>

#include "docs/lists/list_ops_delete.h"
#include "list_ops_fixture.h"
#include "maker/tolmir.h"
#include "orders/list_operations.h"
#include "orders/numbering.h"
#include "platform/os/ini.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "docs/lists/document_delete.h"
#include "docs/lists/list_ops_storno.h"
#include "support/box_probe.h"
#include "support/dead_rewrite.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"
#include "tables/layouts.h"
#include "support/write_fault_sweep.h"

namespace lotest {
namespace {

class ListOpsDeleteTest : public ListOpsTest {
protected:
    // Order 0001 with two items and their descriptions and special data, an
    // emptied item row, order 0002 with one item, and a row of another identity
    // that carries 0001's number.
    void SetUp() override {
        ListOpsTest::SetUp();
        order("0001");
        order("0002", day(2024, 6, 1));
        for (const char* link : {"L1", "L2"}) {
            put('T', {{"BRJ0_", "C01-0001"}, {"ROBS_", "00010"}, {"UUID_", "uuid-0001"}, {"LINK_", link}});
            put('O', {{"BRJ0_", "C01-0001"}, {"ROBS_", "00010"}, {"UUID_", "uuid-0001"}, {"LINK_", link},
                      {"OPIS_", std::string("opis ") + link}});
        }
        put('C', {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-0001"}});
        put('T', {{"ROBS_", "00099"}});  // emptied in the form: no number, no identity
        put('T', {{"BRJ0_", "C01-0002"}, {"ROBS_", "00020"}, {"UUID_", "uuid-0002"}, {"LINK_", "L3"}});
        put('O', {{"BRJ0_", "C01-0002"}, {"ROBS_", "00020"}, {"UUID_", "uuid-0002"}, {"LINK_", "L3"}});
        put('C', {{"BRJ0_", "C01-0002"}, {"UUID_", "uuid-0002"}});
        put('T', {{"BRJ0_", "C01-0001"}, {"ROBS_", "00030"}, {"UUID_", "uuid-other"}, {"LINK_", "L4"}});
        xbase::create_table(tables::data_path("0T_REZ.DBF"), tables::REZERVACIJE1());
        // Product reservations of items L1 and L3, and a material reservation
        // made for order 0001 in the materials warehouse.
        put('R', {{"BRJ0_", "C01-0001"}, {"MAGS_", "01"}, {"ROBS_", "00010"}, {"UUID_", "L1"}, {"KOLI_", 2.0}});
        put('R', {{"BRJ0_", "C01-0002"}, {"MAGS_", "01"}, {"ROBS_", "00020"}, {"UUID_", "L3"}, {"KOLI_", 1.0}});
        put('R', {{"BRJ0_", "C01-0001"}, {"MAGS_", "02"}, {"ROBS_", "00500"}, {"UUID_", "uuid-0001"}, {"KOLI_", 5.0}});
        open_list();
        list().go_to(1);
    }
    static std::vector<std::string> column(char table, const char* field) {
        std::vector<std::string> out;
        for (const Fields& f : rows(table)) out.push_back(text::trim(f.at(field).text()));
        return out;
    }
    // Each table's live records as each of its indexes finds them; an index
    // that misses a record, lists one twice or out of its key's order, or does
    // not find a record by its key fails the test.
    static std::string tables_state() {
        static const std::map<std::string, std::string> keys = {
            {"CS_01_B.NTX", "BRJ0_"}, {"CS_01_D.NTX", "DAT0_"}, {"CT_01_B.NTX", "BRJ0_"},
            {"CT_01_L.NTX", "LINK_"}, {"CO_01.NTX", "LINK_"},   {"CC_01.NTX", "UUID_"}};
        // Every record of the shared list, marked ones too, with what it reserves.
        std::string s = "0T_REZ.DBF\n";
        {
            xbase::SelectionGuard keep;
            auto r = xbase::use(tables::data_path("0T_REZ.DBF"), "PEEK");
            EXPECT_TRUE(r) << r.reason;
            if (!r) return s + "UNUSABLE\n";
            for (std::uint32_t n = 1; n <= r.area->reccount(); ++n) {
                xbase::WorkArea& a = *r.area;
                a.go_to(n);
                s += std::string(a.deleted() ? "* " : "  ") + text::trim(a.str("BRJ0_")) + "|" +
                     text::trim(a.str("UUID_")) + "|" + std::to_string(a.num("KOLI_")) +
                     (a.logical("FLAG_") ? "|R\n" : "|\n");
            }
            xbase::close_area(*r.area);
        }
        for (const char t : {'S', 'T', 'O', 'C'}) {
            const std::size_t live = rows(t).size();
            for (const std::string& ix : files(t).indexes) {
                xbase::SelectionGuard keep;
                xbase::UseOptions o;
                o.indexes = {tables::data_path(ix)};
                auto r = xbase::use(tables::data_path(files(t).dbf), "PEEK", o);
                EXPECT_TRUE(r) << r.reason;
                if (!r) return s + ix + " UNUSABLE\n";
                s += ix + "\n";
                std::size_t seen = 0;
                std::string last;
                for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
                    if (r.area->deleted()) continue;
                    xbase::WorkArea& a = *r.area;
                    // Dates in the index's order: year, month, day.
                    const std::string key = keys.at(ix) == "DAT0_" ? std::string(a.raw(a.field_index("DAT0_"))) : a.str(keys.at(ix));
                    EXPECT_FALSE(seen++ > 0 && key < last) << ix << " out of its key's order";
                    last = key;
                    s += text::trim(a.str("BRJ0_")) + "|" + text::trim(a.str("UUID_"));
                    if (a.field_index("LINK_") >= 0) s += "|" + text::trim(a.str("LINK_"));
                    s += "\n";
                }
                // Every live record is found by its key.
                const std::string field = keys.at(ix);
                const std::uint32_t count = r.area->reccount();
                for (std::uint32_t n = 1; n <= count; ++n) {
                    r.area->go_to(n);
                    if (r.area->deleted()) continue;
                    const xbase::Value key = r.area->get(field);
                    const bool found = r.area->seek(key, false) && r.area->get(field) == key;
                    EXPECT_TRUE(found) << ix << ": record " << n << " not found by its key";
                }
                EXPECT_EQ(seen, live) << ix << " does not hold every live record once";
                xbase::close_area(*r.area);
            }
        }
        return s;
    }
    // The next open of the order list: it opens, and the repair notes it showed.
    std::vector<std::string> reopened() {
        const std::size_t from = boxes().size();
        open_list();
        const std::vector<std::string> notes = testsupport::repair_notes(boxes(), from);
        xbase::close_all();
        return notes;
    }
    // The order list's Delete on the order of that identity, when it is there.
    bool delete_on(const std::string& uuid) {
        open_list();
        if (!list().locate([&](xbase::WorkArea& a) { return !a.deleted() && text::trim(a.str("UUID_")) == uuid; })) {
            xbase::close_all();
            return true;
        }
        ui_->answer_code("POTVRDA").answer_yes();
        return orders::SPISAK_BRISI_DOKUMENT();
    }
    void with_full_disk_from(int first_failing, const std::function<void()>& op) {
        int n = 0;
        xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) { return ++n >= first_failing; });
        op();
        xbase::testing::set_write_fault({});
    }
    static int writes_of(const std::function<void()>& op) {
        int n = 0;
        xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) {
            ++n;
            return false;
        });
        op();
        xbase::testing::set_write_fault({});
        return n;
    }
    static void forbid_deleting() {
        os::ini_write_text(tolmir::default_settings_file(), "TOLMIRX", "brisanje", "NE");
    }
};

TEST_F(ListOpsDeleteTest, GuardsRefuseInTheirOrderAndLeaveTheListOnItsRecord) {
    struct Case {
        const char* what;
        std::function<void(dialogs::TestUi&)> script;
        bool forbidden;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"deleting not permitted", [](dialogs::TestUi&) {}, true, {}},
        {"code cancelled", [](dialogs::TestUi& u) { u.cancel_code(); }, false,
         {kCodePrompt}},
        {"answer no", [](dialogs::TestUi& u) { u.answer_code("POTVRDA").answer_no(); }, false,
         {kCodePrompt,
          "question BRISANJE: [Briše se dokument broj C01-0001    ]"}},
    };
    for (const Case& c : cases) {
        first_box_ = ui_->boxes().size();
        if (c.forbidden) forbid_deleting();
        c.script(*ui_);
        EXPECT_FALSE(orders::SPISAK_BRISI_DOKUMENT()) << c.what;
        ui_->expect_done();
        EXPECT_EQ(shown(), c.boxes) << c.what;
        EXPECT_TRUE(xbase::area("oSPISAK")) << c.what << ": nothing was closed";
        EXPECT_EQ(list().recno(), 1u) << c.what;
        EXPECT_EQ(rows('S').size(), 2u) << c.what;
        EXPECT_FALSE(session::session().RE_START1) << c.what;
        os::ini_write_text(tolmir::default_settings_file(), "TOLMIRX", "brisanje", "");
    }
}

TEST_F(ListOpsDeleteTest, DeletingOneRemovesItsRowsAndEmptiedRowsAndRebuildsTheIndexes) {
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::SPISAK_BRISI_DOKUMENT("ignored", "ignored"));
    ui_->expect_done();
    EXPECT_EQ(boxes().back().title, "OBRISANO");
    EXPECT_EQ(boxes().back().lines, std::vector<std::string>{"Obrisan je dokument broj C01-0001    "});
    EXPECT_TRUE(session::session().RE_START1);
    EXPECT_FALSE(xbase::area("oSPISAK")) << "every table is closed for the list to open itself again";
    EXPECT_FALSE(ui_->wait_open());

    EXPECT_EQ(column('S', "BRJ0_"), std::vector<std::string>{"C01-0002"});
    // The emptied row went; the row of another identity with the same number stayed.
    EXPECT_EQ(column('T', "LINK_"), (std::vector<std::string>{"L3", "L4"}));
    EXPECT_EQ(column('O', "LINK_"), std::vector<std::string>{"L3"});
    EXPECT_EQ(column('C', "UUID_"), std::vector<std::string>{"uuid-0002"});

    // The rebuilt indexes find the remaining rows by their keys.
    xbase::UseOptions o;
    o.indexes = {tables::data_path("CT_01_L.NTX"), tables::data_path("CT_01_B.NTX")};
    auto t = xbase::use(tables::data_path("CT_01.DBF"), "CHK", o);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t.area->seek(xbase::Value("L4"), false));
    EXPECT_EQ(t.area->str("ROBS_"), "00030");
    t.area->set_order(2);
    EXPECT_TRUE(t.area->seek(xbase::Value("C01-0002"), false));
    xbase::close_area(*t.area);
    o.indexes = {tables::data_path("CO_01.NTX")};
    auto m = xbase::use(tables::data_path("CO_01.DBF"), "CHK", o);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m.area->seek(xbase::Value("L3"), false));
    xbase::close_area(*m.area);
    o.indexes = {tables::data_path("CS_01_D.NTX")};
    auto s = xbase::use(tables::data_path("CS_01.DBF"), "CHK", o);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s.area->seek(xbase::Value(day(2024, 6, 1)), false));
}

TEST_F(ListOpsDeleteTest, OtherModeAsksNoQuestionAndShowsNoMessageButNeedsTheCode) {
    ui_->answer_code("POTVRDA");
    EXPECT_TRUE(orders::SPISAK_BRISI_DOKUMENT({}, {}, 2));
    ui_->expect_done();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, dialogs::BoxKind::Code);
    EXPECT_EQ(column('S', "BRJ0_"), std::vector<std::string>{"C01-0002"});
}

// An order an older program wrote, without identity, takes its items by
// number: those without identity or with one no list record has; an item of
// its number that a list record owns stays, as do the other orders' rows.
TEST_F(ListOpsDeleteTest, AnOrderWithoutIdentityTakesItsItemsByNumber) {
    xbase::close_all();
    put('S', {{"BRJ0_", "C01-0003"}, {"DAT0_", day(2024, 7, 1)}});
    put('S', {{"BRJ0_", "C01-0004"}, {"DAT0_", day(2024, 7, 2)}});
    put('T', {{"BRJ0_", "C01-0003"}, {"ROBS_", "00040"}, {"LINK_", "L5"}});
    put('T', {{"BRJ0_", "C01-0003  "}, {"ROBS_", "00041"}, {"UUID_", "uuid-gone"}, {"LINK_", "L6"}});
    put('T', {{"BRJ0_", "C01-0003"}, {"ROBS_", "00042"}, {"UUID_", "uuid-0002"}, {"LINK_", "L7"}});
    put('T', {{"BRJ0_", "C01-0004"}, {"ROBS_", "00043"}, {"LINK_", "L8"}});
    open_list();
    list().go_to(3);
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::SPISAK_BRISI_DOKUMENT());
    EXPECT_EQ(column('S', "BRJ0_"), (std::vector<std::string>{"C01-0001", "C01-0002", "C01-0004"}));
    EXPECT_EQ(column('T', "LINK_"), (std::vector<std::string>{"L1", "L2", "L3", "L4", "L7", "L8"}));
    EXPECT_EQ(tables_state().find("UNUSABLE"), std::string::npos);
}

TEST_F(ListOpsDeleteTest, ABusyTableDeletesNothingAndNamesTheBusyTables) {
    xbase::UseOptions shared;
    xbase::UseResult r2, r4;
    auto items = xbase::WorkArea::open_detached(tables::data_path("CT_01.DBF"), shared, r2);
    auto special = xbase::WorkArea::open_detached(tables::data_path("CC_01.DBF"), shared, r4);
    ASSERT_TRUE(r2 && r4);
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_FALSE(orders::SPISAK_BRISI_DOKUMENT());
    items->close();
    special->close();
    EXPECT_EQ(shown().back(), net("Stavke artikala, Kupac-isporuka")) << "the busy tables by name, never by digit";
    EXPECT_FALSE(session::session().RE_START1);
    EXPECT_FALSE(ui_->wait_open());
    EXPECT_EQ(rows('S').size(), 2u);
    EXPECT_EQ(rows('T').size(), 5u);
    EXPECT_EQ(rows('O').size(), 3u);
}

TEST_F(ListOpsDeleteTest, DeletingAllEmptiesTheFourTablesAndTheNextNumberIsOne) {
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::SPISAK_BRISI_SVA_DOKUMENTA());
    ui_->expect_done();
    const auto b = shown();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1], "question BRISANJE: [Brišu se sva dokumenta iz spiska dokumenata]");
    EXPECT_EQ(b[2], "info OBRISANO: [Obrisana su sva dokumenta iz spiska dokumenata]");
    EXPECT_TRUE(session::session().RE_START1);
    for (char t : {'S', 'T', 'O', 'C'}) EXPECT_TRUE(rows(t).empty()) << t;
    open_list();
    EXPECT_EQ(orders::NOVI_BROJ(), 1);
    EXPECT_FALSE(list().seek(xbase::Value("C01-0001"), false));
}

TEST_F(ListOpsDeleteTest, MaintenanceDeletesThePeriodsOrdersWithTheirRowsOrAll) {
    xbase::close_all();
    const docs::DeleteResult r = docs::delete_documents_of_period(day(2024, 6, 30), day(2024, 6, 1), std::nullopt);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.documents, 1u);
    EXPECT_EQ(column('S', "BRJ0_"), std::vector<std::string>{"C01-0001"});
    // The emptied item row goes as with every deletion.
    EXPECT_EQ(column('T', "LINK_"), (std::vector<std::string>{"L1", "L2", "L4"}));
    EXPECT_EQ(column('O', "LINK_"), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(column('C', "UUID_"), std::vector<std::string>{"uuid-0001"});
    EXPECT_EQ(column('R', "UUID_"), (std::vector<std::string>{"L1", "uuid-0001"})) << "L3's reservation goes with it";
    EXPECT_TRUE(boxes().empty()) << "the maintenance window asks and reports itself";

    // A busy table: nothing is done, so no completion box may follow.
    xbase::UseResult held;
    auto memo = xbase::WorkArea::open_detached(tables::data_path("CO_01.DBF"), {}, held);
    ASSERT_TRUE(held);
    EXPECT_FALSE(docs::delete_all_documents(std::nullopt).done);
    EXPECT_EQ(shown().back(), net("Opis artikla"));
    memo->close();
    const docs::DeleteResult all = docs::delete_all_documents(std::nullopt);
    EXPECT_TRUE(all.done);
    EXPECT_EQ(all.documents, 1u);
    for (char t : {'S', 'T', 'O', 'C'}) EXPECT_TRUE(rows(t).empty()) << t;
}

// The order list's Delete killed before each of its writes, and then on a
// disk full from each write on: after the next open of the list every table
// and index holds the order whole or not at all, the list opens and the
// repair is told; a full disk says "BRISANJE NIJE USPELO".
TEST_F(ListOpsDeleteTest, TheDeleteKeyLeavesTheOrderWholeOrGoneWhereverItStops) {
    xbase::close_all();
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "CC_01", "0T_REZ", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] {
        xbase::close_all();
        testsupport::put_back_files(data_dir_, saved, prefixes);
    };
    const auto op = [&] { return delete_on("uuid-0001"); };
    {
        reset();
        ASSERT_TRUE(op());
        EXPECT_EQ(column('R', "UUID_"), (std::vector<std::string>{"L3", "uuid-0001"}))
            << "the item's product reservation goes, the material reservation stays";
    }
    EXPECT_GT(testsupport::sweep_kills({"the Delete key", data_dir_, reset, tables_state, op, [&] { return reopened(); },
                                        op}),
              10);

    reset();
    const std::string before = tables_state();
    const int writes = writes_of([&] { EXPECT_TRUE(op()); });
    const std::string after = tables_state();
    ASSERT_NE(before, after);
    for (int k = 1; k <= writes; ++k) {
        reset();
        const std::size_t from = boxes().size();
        session::session().RE_START1 = false;
        bool done = true;
        with_full_disk_from(k, [&] { done = op(); });
        EXPECT_FALSE(done) << "full from write " << k;
        const auto errors = boxes();
        ASSERT_GT(errors.size(), from);
        EXPECT_EQ(errors.back().title, "BRISANJE") << "full from write " << k;
        EXPECT_EQ(errors.back().lines.at(0), "BRISANJE NIJE USPELO") << "full from write " << k;
        EXPECT_FALSE(session::session().RE_START1);
        const std::vector<std::string> notes = reopened();
        const std::string now = tables_state();
        EXPECT_TRUE(now == before || now == after) << "full from write " << k << ":\n" << now;
        // Marks the full disk kept from being taken back are finished, and said so,
        // in the box too.
        const bool to_finish = errors.back().lines.size() > 1 &&
                               errors.back().lines[1] == "brisanje završava sledeće otvaranje spiska dokumenata";
        EXPECT_EQ(to_finish, now == after) << "full from write " << k;
        if (now == after) {
            ASSERT_EQ(notes.size(), 1u) << "full from write " << k;
            EXPECT_EQ(notes[0], "Nedovršena operacija je završena: brisanje dokumenta C01-0001");
        }
        EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
        if (HasFailure()) break;
    }

    // A full disk as it is met: records are written over in place, while no
    // new file (the journal's, a pack's) gets its bytes. Until a table is
    // packed the deletion is taken back: the order stays, and the box says so.
    const auto new_files = [](int first_failing) {
        auto n = std::make_shared<int>(0);
        return [n, first_failing](const std::string& path, std::uint64_t, std::size_t) {
            return path.find(".tmp-") != std::string::npos && ++*n >= first_failing;
        };
    };
    int kept = 0;
    for (int k = 1;; ++k) {
        reset();
        session::session().RE_START1 = false;
        xbase::testing::set_write_fault(new_files(k));
        const bool done = op();
        xbase::testing::set_write_fault({});
        if (done) break;
        EXPECT_EQ(boxes().back().lines.at(0), "BRISANJE NIJE USPELO") << "no new file from " << k;
        const bool left = testsupport::journals_in(data_dir_) > 0;
        const std::vector<std::string> notes = reopened();
        const std::string now = tables_state();
        if (now == before) {
            ++kept;
            EXPECT_FALSE(left) << "no new file from " << k << ": taken back whole";
        } else {
            EXPECT_EQ(now, after) << "no new file from " << k;
            EXPECT_EQ(notes.size(), 1u) << "no new file from " << k;
        }
        if (HasFailure()) break;
    }
    EXPECT_GE(kept, 3) << "the journal's writes and the first pack's";
    reset();
}

// A dead storno's journal over the order's tables: while another workstation
// has the descriptions open the deletion is refused and settles nothing; with
// them free it settles the journal under its exclusive open, shows the note
// with the tables let go and deletes the order.
TEST_F(ListOpsDeleteTest, AStopLeftOverTheTablesIsSettledOnlyUnderTheExclusiveOpen) {
    xbase::close_all();
    testsupport::leave_dead_rewrite(
        docs::storno_journal_tables(tables::data_path("CT_01.DBF"), tables::data_path("CS_01.DBF")), 0, 1, "LINK_",
        "ROBS_", xbase::Value("99999"), "storno dokumenta C01-0001");
    ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
    const std::string uuid = text_of(rows('S').at(0), "UUID_");  // as the list stores it
    {
        testsupport::OtherProcess other([] { return testsupport::hold_table(tables::data_path("CO_01.DBF"), "HELD"); });
        ASSERT_TRUE(other.holding());
        const docs::DeleteResult r = docs::delete_document(uuid, 1);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.busy, "3");
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1) << "nothing settled without the tables";
        EXPECT_EQ(column('T', "ROBS_").at(0), "99999");
    }
    scoped_.reset();
    ui_ = std::make_unique<testsupport::BoxProbeUi>(
        "NEDOVRŠENA OPERACIJA",
        [] {
            auto r = xbase::use(tables::data_path("CS_01.DBF"), "OTHER", {});
            return bool(r);
        },
        [](const std::string& m) { ADD_FAILURE() << m; });
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    first_box_ = 0;
    const docs::DeleteResult r = docs::delete_document(uuid, 1);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    EXPECT_EQ(static_cast<testsupport::BoxProbeUi&>(*ui_).answers(), std::vector<bool>{true})
        << "the tables are free while the note is up";
    const auto b = shown();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], "info NEDOVRŠENA OPERACIJA: [Nedovršena operacija je poništena: storno dokumenta C01-0001] []");
    EXPECT_EQ(column('T', "ROBS_"), (std::vector<std::string>{"00020", "00030"}));
}

// Each of the list's deletions on a full disk from each of its writes on, in
// a process of its own: it ends with "BRISANJE NIJE USPELO" and the program
// going on, and the next open of the list leaves what the box says: the
// documents whole, or, when it says the next open finishes the deletion, gone.
TEST_F(ListOpsDeleteTest, EveryDeletionOnAFullDiskEndsWithABoxThatSaysWhatTheNextOpenLeaves) {
    xbase::close_all();
    put('S', {{"BRJ0_", "C01-0003"}, {"DAT0_", day(2024, 6, 5)}});
    const auto reset = testsupport::files_put_back(data_dir_, {"CS_01", "CT_01", "CO_01", "CC_01", "0T_REZ", "OP-"});
    reset();
    const std::string uuid = text_of(rows('S').at(0), "UUID_");
    struct Case {
        const char* what;
        std::function<bool()> op;
    };
    const Case cases[] = {
        {"one order", [&] { return docs::delete_document(uuid, 1).done; }},
        // Given an identity under the journal before its commit.
        {"an order without identity", [] { return docs::delete_document("", 3).done; }},
        {"all orders", [] { return docs::delete_all_documents(std::nullopt).done; }},
        {"a period", [] { return docs::delete_documents_of_period(day(2024, 6, 1), day(2024, 6, 30), std::nullopt).done; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const std::string before = tables_state();
        ASSERT_TRUE(c.op());
        const std::string after = tables_state();
        const auto told_right = [&] {
            const dialogs::Box last = ui_->boxes().back();
            try {
                xbase::close_all();
            } catch (const xbase::Error&) {
            }
            (void)reopened();
            const bool finished = last.lines.size() > 1 && last.lines[1] == docs::kDeletionLeftToFinish;
            return !last.lines.empty() && last.lines[0] == "BRISANJE NIJE USPELO" &&
                   tables_state() == (finished ? after : before);
        };
        EXPECT_GT(testsupport::sweep_full_disk({c.what, reset, c.op, [&] { return ui_->boxes().size(); }, told_right}),
                  4);
    }
}

// Emptying the four tables killed before each write: the next open of the
// list empties the rest.
TEST_F(ListOpsDeleteTest, DeletingAllIsFinishedByTheNextOpenWhereverItStops) {
    xbase::close_all();
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "CC_01", "0T_REZ", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] {
        xbase::close_all();
        testsupport::put_back_files(data_dir_, saved, prefixes);
    };
    const auto op = [] { return docs::delete_all_documents(std::nullopt).done; };
    {
        reset();
        ASSERT_TRUE(op());
        EXPECT_EQ(column('R', "UUID_"), (std::vector<std::string>{"uuid-0001"}))
            << "every order's product reservation goes, the material reservation stays";
    }
    EXPECT_GT(testsupport::sweep_kills({"deleting all", data_dir_, reset, tables_state, op, [&] { return reopened(); },
                                        op}),
              4);
}

// The maintenance window's period deletion, with an order of the period that
// has no identity, killed before each write and on a full disk: the next open
// finishes or takes it back, and it can be run again.
TEST_F(ListOpsDeleteTest, ThePeriodDeletionIsWholeOrAbsentAndCanBeRunAgain) {
    xbase::close_all();
    put('S', {{"BRJ0_", "C01-0003"}, {"DAT0_", day(2024, 6, 5)}});
    put('S', {{"BRJ0_", "C01-0004"}, {"DAT0_", day(2024, 7, 5)}, {"UUID_", "uuid-0004"}});
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "CC_01", "0T_REZ", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] {
        xbase::close_all();
        testsupport::put_back_files(data_dir_, saved, prefixes);
    };
    const auto op = [] { return docs::delete_documents_of_period(day(2024, 6, 1), day(2024, 6, 30), std::nullopt).done; };
    EXPECT_GT(testsupport::sweep_kills({"the period deletion", data_dir_, reset, tables_state, op,
                                        [&] { return reopened(); }, op}),
              10);

    reset();
    const std::string before = tables_state();
    const int writes = writes_of([&] { EXPECT_TRUE(op()); });
    const std::string after = tables_state();
    EXPECT_EQ(column('S', "BRJ0_"), (std::vector<std::string>{"C01-0001", "C01-0004"}));
    for (int k = 1; k <= writes; ++k) {
        reset();
        bool done = true;
        with_full_disk_from(k, [&] { done = op(); });
        EXPECT_FALSE(done) << "full from write " << k;
        EXPECT_EQ(boxes().back().lines.at(0), "BRISANJE NIJE USPELO") << "full from write " << k;
        (void)reopened();
        const std::string now = tables_state();
        EXPECT_TRUE(now == before || now == after) << "full from write " << k << ":\n" << now;
        EXPECT_TRUE(op()) << "run again";
        EXPECT_EQ(tables_state(), after) << "full from write " << k << ", run again";
        if (HasFailure()) break;
    }
    reset();
}

}  // namespace
}  // namespace lotest
