// Leaving the order form stores its items, the reservations lowered to what
// the items still ask and the list's totals as one operation: killed before
// each write or with each write failing, the next open of the order list
// finds all of it or none; a row held elsewhere is given up and the totals
// count it as stored; a quantity lowered below its reservation frees the stock
// for the other orders at once (on both Uis, by real events).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include <algorithm>

#include "database/document_names.h"
#include "docs/lists/list_ops_delete.h"
#include "docs/requisitions/reservation_records.h"
#include "orders/order_copy.h"
#include "ops/order_ref.h"
#include "orders/item_dialog.h"
#include "orders/item_lines.h"
#include "orders/list_operations.h"
#include "orders/order_list.h"
#include "orders/order_save.h"
#include "orders/work_table.h"
#include "planning/work_list.h"
#include "planning_fixture.h"
#include "platform/dialogs/keys.h"
#include "support/box_probe.h"
#include "support/kill_sweep.h"
#include "morvel/dead_journal.h"
#include "docs/base/data_tables.h"
#include "support/power_cut.h"
#include "support/other_process.h"
#include "platform/text/codepage.h"
#include "support/qt_script_ui.h"
#include "support/write_fault_sweep.h"

namespace {

using namespace plantest;

bool link_is(xbase::WorkArea& a, const char* link) { return text::trim(a.str("LINK_")) == link; }

// Two orders of product 00103 (4 in stock): C01-0002 holds all 4 for its item
// "b" (accepted, nothing left to produce) and has a second item "c";
// C01-0001 asks 2 of it with nothing reserved.
class OrderFormSave : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        auto& s = session::session();
        s.object.OTIP = "P1";
        ASSERT_TRUE(database::DOKUMENT_NAZIVI("NARUDZBENICA KUPCA", "01"));
        article("00103", 4);
        article("00104", 9);
        order("0001", "order-0001");
        items("0001", "order-0001", {{"00103", 2, 0, 2, 100, "a"}});
        order("0002", "order-0002");
        items("0002", "order-0002", {{"00103", 4, 4, 0, 100, "b"}, {"00104", 2, 0, 2, 10, "c"}});
        reservation("01", "00103", "b", 4, "C01-0002");
        with_table(docs::kReservationsFile, [](xbase::WorkArea& a) {
            a.go_top();
            ASSERT_TRUE(a.rlock());
            a.put("FLAG_", true);
            a.put("KOLP_", 0.0);
        });
        with_table("CT_01.DBF", [](xbase::WorkArea& a) {
            ASSERT_TRUE(a.locate([](xbase::WorkArea& r) { return link_is(r, "b"); }));
            ASSERT_TRUE(a.rlock());
            a.put("TARI_", "R");
        });
    }

    // The form's save of C01-0002 as leaving the form runs it: item b lowered
    // to 1, item c's value changed, a new line L-NEW (once; unless
    // no_new_line). Returns the report; through_form: the form's write-back,
    // which tells the report, runs it (its outcome then says only whether it
    // stored every row).
    static orders::SaveReport save_order_0002(bool through_form = false, bool no_new_line = false) {
        struct Closer {
            ~Closer() { xbase::close_all(); }
        } closer;
        orders::SaveReport report;
        report.outcome = ops::Outcome::failed("not run");
        xbase::WorkArea& list = stand_on("0002");
        if (!list.rlock()) return report;
        const orders::DocumentContext doc = orders::document_context(session::session());
        {
            session::FormState form;
            xbase::AreaHandle work = orders::make_work_copy(list, doc, form);
            if (!work) return report;
            if (work->locate([](xbase::WorkArea& a) { return link_is(a, "b"); })) work->put("KOLI_", 1.0);
            if (work->locate([](xbase::WorkArea& a) { return link_is(a, "c"); })) {
                work->put("VRED_VPR_", 900.0);
                work->put("VRED_FBR_", 999.0);
            }
            if (!no_new_line && !work->locate([](xbase::WorkArea& a) { return link_is(a, "L-NEW"); })) {
                orders::open_new_line(*work, list);
                work->put("LINK_", "L-NEW");
                work->put("ROBS_", "00104");
                work->put("KOLI_", 3.0);
                work->put("VRED_VPR_", 20.0);
                work->put("VRED_FBR_", 30.0);
            }
            if (through_form)
                report.outcome = orders::write_back(list, *work, doc, &form) ? ops::Outcome::done()
                                                                             : ops::Outcome::failed("not stored");
            else
                report = orders::save_order(list, *work, doc);
        }
        return report;
    }
    static bool saved_whole() {
        const orders::SaveReport r = save_order_0002();
        return r.outcome.ok() && r.given_up == 0;
    }

    // The live records of a table as one of its indexes (or record order) finds them.
    static std::string indexed(const std::string& table, const std::string& index,
                               const std::function<std::string(xbase::WorkArea&)>& line) {
        std::string out = table + " " + index + "\n";
        with_table(
            table,
            [&](xbase::WorkArea& a) {
                for (a.go_top(); !a.eof(); a.skip())
                    if (!a.deleted()) out += line(a) + "\n";
            },
            index.empty() ? std::vector<std::string>{} : std::vector<std::string>{index});
        return out;
    }
    static std::string tables_state() {
        const auto item = [](xbase::WorkArea& a) {
            return text::trim(a.str("BRJ0_")) + "|" + text::trim(a.str("LINK_")) + "|" + std::to_string(a.num("KOLI_")) +
                   "|" + std::to_string(a.num("PPUD_")) + "|" + a.str("TARI_") + "|" + std::to_string(a.num("VRED_FBR_"));
        };
        const auto head = [](xbase::WorkArea& a) {
            return text::trim(a.str("BRJ0_")) + "|" + std::to_string(a.num("ZBIR_")) + "|" + std::to_string(a.num("PDV2_"));
        };
        const auto reserved = [](xbase::WorkArea& a) {
            return text::trim(a.str("UUID_")) + "|" + std::to_string(a.num("KOLI_")) + "|" +
                   std::to_string(a.num("KOLP_")) + "|" + (a.logical("FLAG_") ? "T" : "F");
        };
        return indexed("CT_01.DBF", "CT_01_B.NTX", item) + indexed("CT_01.DBF", "CT_01_L.NTX", item) +
               indexed("CS_01.DBF", "CS_01_B.NTX", head) + indexed("CS_01.DBF", "CS_01_D.NTX", head) +
               indexed(docs::kReservationsFile, "", reserved);
    }

    struct Stored {
        double reserved = -1, ordered = -1, ppud = -1;
    };
    static Stored stored(const char* link) {
        Stored s;
        each(docs::kReservationsFile, [&](xbase::WorkArea& a) {
            if (text::trim(a.str("UUID_")) == link) s.reserved = a.num("KOLI_");
        });
        each("CT_01.DBF", [&](xbase::WorkArea& a) {
            if (link_is(a, link)) {
                s.ordered = a.num("KOLI_");
                s.ppud = a.num("PPUD_");
            }
        });
        return s;
    }
    // Every record of the shared list, marked ones too: number, identity,
    // whether it is marked, its KOLI_ and FLAG_.
    struct Record {
        std::string number, identity;
        bool deleted = false;
        double quantity = 0;
        bool accepted = false;
        bool operator==(const Record&) const = default;
        friend std::ostream& operator<<(std::ostream& o, const Record& r) {
            return o << r.number << " " << r.identity << (r.deleted ? " marked " : " live ") << r.quantity
                     << (r.accepted ? " R" : " -");
        }
    };
    static std::vector<Record> reservation_records() {
        std::vector<Record> out;
        with_table(docs::kReservationsFile, [&](xbase::WorkArea& a) {
            for (std::uint32_t r = 1; r <= a.reccount(); ++r) {
                a.go_to(r);
                out.push_back({text::trim(a.str("BRJ0_")), text::trim(a.str("UUID_")), a.deleted(), a.num("KOLI_"),
                               a.logical("FLAG_")});
            }
        });
        return out;
    }
    static double list_total(const char* number, const char* field) {
        double v = -1;
        each("CS_01.DBF", [&](xbase::WorkArea& a) {
            if (text::trim(a.str("BRJ0_")) == number) v = a.num(field);
        });
        return v;
    }
};

// Each write of the save made to fail in turn, then the save killed before
// each write and the order list opened again: items, totals and the
// reservation through every index as before or as saved, never a part.
// A power cut after each flush of the run leaves the same after the next
// open (the run whole once it said so), and every index it changed agrees
// with its table.
TEST_F(OrderFormSave, TheSaveIsWholeOrAbsentWhicheverWriteFailsOrWhereverItIsKilled) {
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "0T_REZ", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    const auto reset = [&] { testsupport::put_back_files(data_dir_, saved, prefixes); };
    // The next open: the order list's, which settles what a save left.
    const auto open_list = [&] {
        const std::size_t from = ui_->boxes().size();
        EXPECT_TRUE(orders::START___DBF_OSPISAK("NARUDZBENICA KUPCA", "01")) << "the order list opens";
        xbase::close_all();
        return testsupport::repair_notes(ui_->boxes(), from);
    };
    const auto opened_again = [&] {
        open_list();
        return tables_state();
    };

    reset();
    ASSERT_TRUE(saved_whole());
    const std::string after = tables_state();
    EXPECT_NE(after.find("C01-0002|b|1.000000|1.000000|R|0.000000"), std::string::npos) << after;
    EXPECT_NE(after.find("b|1.000000|0.000000|T"), std::string::npos) << after;
    EXPECT_NE(after.find("C01-0002|920.000000|1029.000000"), std::string::npos) << after;

    EXPECT_GE(testsupport::sweep_write_faults({"save", reset, opened_again, saved_whole}), 20);
    const testsupport::KillSweep sweep{"save", data_dir_, reset, tables_state, saved_whole, open_list, saved_whole};
    EXPECT_GE(testsupport::sweep_kills(sweep), 20);
    EXPECT_GE(testsupport::sweep_power_cuts(sweep), 8);
}

// The save flushes each file it wrote once, the items' indexes among them;
// only the journal is flushed more often (once a line it keeps).
TEST_F(OrderFormSave, TheSaveFlushesEachFileItWroteOnce) {
    auto flushed = std::make_shared<std::map<std::string, int>>();
    const std::string dir = data_dir_;
    xbase::testing::set_after_sync([flushed, dir](const xbase::File& f) {
        const std::filesystem::path p(f.path());
        if (p.parent_path() == std::filesystem::path(dir) && p.filename().string().rfind("OP-", 0) != 0)
            ++(*flushed)[p.filename().string()];
    });
    const bool saved = saved_whole();
    xbase::testing::set_after_sync({});
    ASSERT_TRUE(saved);
    for (const char* written : {"CT_01.DBF", "CT_01_B.NTX", "CT_01_L.NTX", "CS_01.DBF"})
        EXPECT_TRUE(flushed->count(written)) << written;
    for (const auto& [file, n] : *flushed) EXPECT_EQ(n, 1) << file;
}

// A writer killed between its write of the order items and their two
// indexes leaves both with a change in flight: the form's next save (its
// tables' open rebuilds them) and then a copy of the order go through, and
// every index finds the records the table holds.
TEST_F(OrderFormSave, AfterAWriterDiedWithAnIndexChangeInFlightTheSaveAndTheCopyGoThrough) {
    xbase::close_all();
    const pid_t dying = ::fork();
    if (dying == 0) {
        xbase::UseOptions o;
        o.indexes = {tables::data_path("CT_01_B.NTX"), tables::data_path("CT_01_L.NTX")};
        auto r = xbase::use(tables::data_path("CT_01.DBF"), "DYING", o);
        if (!r || !r.area->append_blank()) ::_exit(2);
        r.area->put("BRJ0_", "C01-0007");
        r.area->put("LINK_", "dead");
        xbase::testing::set_write_fault([](const std::string& path, std::uint64_t, std::size_t) {
            if (text::iequals(std::filesystem::path(path).extension().string(), ".NTX")) ::_exit(9);
            return false;
        });
        r.area->commit();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(dying, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;

    const orders::SaveReport saved = save_order_0002();
    EXPECT_TRUE(saved.outcome.ok()) << saved.outcome.message();
    {
        xbase::WorkArea& list = stand_on("0002");
        const auto source = ops::OrderRef::at(list);
        ASSERT_TRUE(source);
        const auto specs = orders::order_copy_tables(session::session());
        xbase::SetResult r = xbase::open_set(specs);
        ASSERT_TRUE(r) << r.reason;
        int links = 0;
        const orders::OrderCopy copy{"C01-0009", "copy-uuid", day(2024, 6, 1),
                                     [&] { return "copy-" + std::to_string(++links); }};
        const ops::Outcome copied = orders::copy_order(r.set, *source, copy);
        EXPECT_TRUE(copied.ok()) << copied.message();
        r.set.close();
        xbase::close_all();
    }
    const std::string after = tables_state();
    EXPECT_NE(after.find("C01-0002|b|1.000000|1.000000|R"), std::string::npos) << after;
    EXPECT_NE(after.find("C01-0007|dead|"), std::string::npos) << after;
    EXPECT_NE(after.find("C01-0009|copy-1|"), std::string::npos) << after;
    // Each index of the items holds every record once.
    const std::string by_number = after.substr(0, after.find("CT_01.DBF CT_01_L.NTX"));
    const std::string by_link = after.substr(after.find("CT_01.DBF CT_01_L.NTX"),
                                             after.find("CS_01.DBF") - after.find("CT_01.DBF CT_01_L.NTX"));
    EXPECT_EQ(std::count(by_number.begin(), by_number.end(), '\n'), std::count(by_link.begin(), by_link.end(), '\n'));
}

// A row held by another workstation is given up and keeps what it holds;
// the totals are those of the rows as stored, not of the work copy. A
// reservation record held elsewhere gives up its row alike, quantity and
// reservation both left as they were.
TEST_F(OrderFormSave, ARowGivenUpCountsInTheTotalsAsItIsStored) {
    struct Case {
        const char* what;
        std::string table;
        const char* held;  // the LINK_ (item) or UUID_ (reservation) of the record held
        double b_ordered, b_reserved, zbir, pdv2;
    };
    const Case cases[] = {
        {"item c held", "CT_01.DBF", "c", 1, 1, 20, 30},
        {"reservation of b held", docs::kReservationsFile, "b", 4, 4, 920, 1029},
    };
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "0T_REZ", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::put_back_files(data_dir_, saved, prefixes);
        testsupport::OtherProcess other([&] {
            auto r = xbase::use(tables::data_path(c.table), "HOLD", {});
            if (!r) return false;
            const char* field = c.table == "CT_01.DBF" ? "LINK_" : "UUID_";
            if (!r.area->locate([&](xbase::WorkArea& a) { return text::trim(a.str(field)) == c.held; })) return false;
            return r.area.keep().rlock();
        });
        ASSERT_TRUE(other.holding());
        const orders::SaveReport r = save_order_0002();
        other.end();
        EXPECT_TRUE(r.outcome.ok());
        EXPECT_EQ(r.given_up, 1);
        const Stored b = stored("b");
        EXPECT_DOUBLE_EQ(b.ordered, c.b_ordered);
        EXPECT_DOUBLE_EQ(b.ppud, c.b_reserved);
        EXPECT_DOUBLE_EQ(b.reserved, c.b_reserved);
        EXPECT_DOUBLE_EQ(list_total("C01-0002", "ZBIR_"), c.zbir);
        EXPECT_DOUBLE_EQ(list_total("C01-0002", "PDV2_"), c.pdv2);
        EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    }
}

// The order is changed in its form as a user does it: the list, the form's
// "Obradi" on the reserved item, the quantity typed, the form left. The
// correction box tells the new reservation; the reserved-articles list and the
// item hold it at once, and the other order's product dialog sees the three
// units freed.
class LoweredQuantityOnBothUis : public OrderFormSave, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OrderFormSave::SetUp();
        if (GetParam()) {
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
            first_box_ = 0;
        }
        special("0001", "order-0001");
        special("0002", "order-0002");
    }

    // From the list on C01-0002: its form opened `forms` times (edits scripts
    // what is done in them), then the production order made, "Dostupni i
    // Nedostajući" and the reservation window, whose row of item b is read
    // into window_row (ordered, reserved, PROIZVESTI) before the
    // ordered-products list.
    void plan_everything(int forms, const std::function<void()>& edits, std::vector<double>& window_row) {
        dialogs::TestUi::WindowScript& list = ui_->window("LOC | NARUDŽBENICE  ( 2 )").go_to_row("oBrowse", 1);
        for (int i = 0; i < forms; ++i) list.press("ARTIKLI;ARTICLES");
        list.press("Napravi Proizvodni nalog")
            .press("Dostupni i Nedostajući Proizvodi")
            .press("Napravi rezervaciju dostupnih proizvoda")
            .press("Exit");
        edits();
        ui_->answer_yes().answer_yes();  // both questions of the production order
        ui_->answer_yes();               // the report's explanation
        ui_->answer_yes();               // the reservation entry's question
        ui_->window("LOC | NARUDŽBENICA C01-0002 od 07.05.2024")
            .go_to_row("oBrowse", 0)
            .check_window(row_figures(window_row, {"KOLI_", "PPUD_", "EXTD_"}))
            .press("Poručeni proizvodi;Ordered products")
            .press("Exit");
        EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
        ui_->expect_done();
    }
    // After the list's reservation entry on the order of that number: its
    // window's REZERVIŠI, the product dialog's stock, reserved by others and
    // free read into free_seen, then the list run with every script played.
    void free_in_dialog(const std::string& number, std::vector<double>& free_seen) {
        ui_->answer_yes();  // the work list's question of the reservation entry
        ui_->window("LOC | NARUDŽBENICA " + number + " od 07.05.2024").press("REZERVIŠI;RESERVATION").press("Exit");
        ui_->window("REZERVISANJE PROIZVODA | PRODUCT RESERVATION")
            .check_window(row_figures(free_seen, {"RABD_", "RUCD_", "PPZD_"}))
            .press("Exit");
        EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
        ui_->expect_done();
    }
};

TEST_P(LoweredQuantityOnBothUis, ALoweredQuantityGivesBackItsReservationAtOnce) {
    std::vector<double> free_seen;
    ui_->window("LOC | NARUDŽBENICE  ( 2 )")
        .go_to_row("oBrowse", 1)
        .press("ARTIKLI;ARTICLES")
        .go_to_row("oBrowse", 0)
        .press("Napravi rezervaciju dostupnih proizvoda")
        .press("Exit");
    ui_->window("LOC | NARUDŽBENICA C01-0002 od 07.05.2024").go_to_row("oBrowse", 0).press("Obradi;Edit").key(dialogs::kEsc);
    ui_->window(orders::kItemDialogTitle).type("KOLI_", "1", dialogs::Leave::Enter).press("Exit");
    free_in_dialog("C01-0001", free_seen);

    const Stored b = stored("b");
    EXPECT_DOUBLE_EQ(b.ordered, 1);
    EXPECT_DOUBLE_EQ(b.reserved, 1) << "0T_REZ.DBF KOLI_";
    EXPECT_DOUBLE_EQ(b.ppud, 1) << "the item's reserved figure";
    EXPECT_EQ(free_seen, (std::vector<double>{4, 1, 3})) << "stock, reserved by others, free for C01-0001";

    const auto corrections = [&] {
        std::vector<std::string> out;
        for (const dialogs::Box& x : boxes_of(dialogs::BoxKind::Error))
            if (x.title == "KOREKCIJA") out.insert(out.end(), x.lines.begin(), x.lines.end());
        return out;
    }();
    EXPECT_EQ(corrections, std::vector<std::string>{"KOREKCIJA REZERVACIJE NA IZNOS 1.00"});
}

// The quantity of the reserved item b is raised, lowered and raised again in
// the form; then the production order, the reservation window, the
// ordered-products list and "Dostupni i Nedostajući" all ask of production
// what is ordered less what is reserved now: 5 ordered, 1 reserved, 4.
TEST_P(LoweredQuantityOnBothUis, RaisedLoweredAndRaisedAgainEveryPlanAsksTheSameMissingQuantity) {
    report_template();
    const char* form = "LOC | NARUDŽBENICA C01-0002 od 07.05.2024";
    const auto edit_b = [&](const char* quantity) {
        ui_->window(form).go_to_row("oBrowse", 0).press("Obradi;Edit").key(dialogs::kEsc);
        ui_->window(orders::kItemDialogTitle).type("KOLI_", quantity, dialogs::Leave::Enter).press("Exit");
    };
    std::vector<double> window_row;
    plan_everything(3, [&] {
        edit_b("6");
        edit_b("1");
        edit_b("5");
    }, window_row);

    const Stored b = stored("b");
    EXPECT_DOUBLE_EQ(b.ordered, 5);
    EXPECT_DOUBLE_EQ(b.reserved, 1) << "lowered to 1, not raised back";
    std::vector<std::pair<std::string, double>> made;
    each("XT_01.DBF", [&](xbase::WorkArea& a) {
        if (text::trim(a.str("BRJ0_")) == "C01-0002") made.emplace_back(text::trim(a.str("LINK_")), a.num("KOLI_"));
    });
    EXPECT_EQ(made, (std::vector<std::pair<std::string, double>>{{"b", 4}, {"c", 2}})) << "the production order";
    EXPECT_EQ(window_row, (std::vector<double>{5, 1, 4})) << "the reservation window: ordered, reserved, PROIZVESTI";

    // The two printouts: "Dostupni i Nedostajući" first, the ordered products after.
    ASSERT_EQ(presenter_.files.size(), 2u);
    const std::string missing = text::from_cp1250(testsupport::slurp(presenter_.files[0]));
    const std::size_t p7 = missing.find("[P7]");
    ASSERT_NE(p7, std::string::npos);
    const std::string after = missing.substr(p7);
    EXPECT_NE(after.find("00103 PROIZVOD                  kom         4.00"), std::string::npos) << after;
    EXPECT_NE(after.find("00104 PROIZVOD                  kom         2.00"), std::string::npos) << after;
    EXPECT_EQ(ordered_list_rows(presenter_.files[1]),
              (std::vector<std::pair<std::string, std::string>>{{"00103", "4.00"}, {"00104", "2.00"}}))
        << "the ordered-products list";
}

// C01-0002, which holds all 4 of product 00103, is deleted from the order
// list: its product records leave the shared list with it (a material
// reservation of its number stays), and C01-0001's product dialog finds the
// 4 free.
TEST_P(LoweredQuantityOnBothUis, ADeletedOrderGivesItsReservedStockBack) {
    reservation("02", "00103", "material-of-0002", 3, "C01-0002");
    std::vector<double> free_seen;
    ui_->window("LOC | NARUDŽBENICE  ( 2 )").go_to_row("oBrowse", 1).press("Briši;Delete");
    ui_->answer_code("POTVRDA").answer_yes();
    ui_->window("LOC | NARUDŽBENICE  ( 1 )")
        .go_to_row("oBrowse", 0)
        .press("Napravi rezervaciju dostupnih proizvoda")
        .press("Exit");
    free_in_dialog("C01-0001", free_seen);

    EXPECT_EQ(free_seen, (std::vector<double>{4, 0, 4})) << "stock, reserved by others, free for C01-0001";
    std::vector<std::string> left;
    each(docs::kReservationsFile, [&](xbase::WorkArea& a) {
        left.push_back(text::trim(a.str("BRJ0_")) + " " + text::trim(a.str("UUID_")));
    });
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"C01-0001 a", "C01-0002 material-of-0002"}));
    // Marked only after it is blanked: a program reading marked records sees nothing reserved by it.
    for (const Record& r : reservation_records()) {
        if (r.identity == "b") {
            EXPECT_EQ(r, (Record{"C01-0002", "b", true, 0, false}));
        }
    }
    EXPECT_TRUE(boxes_of(dialogs::BoxKind::Error).empty()) << boxes_of(dialogs::BoxKind::Error)[0].lines[0];
}

// The storno of the whole order C01-0002 frees what its items hold reserved
// (the record stays, blanked, for an acceptance to come; a material
// reservation of its number is left alone); lifting the storno leaves it free.
TEST_F(OrderFormSave, TheStornoOfAnOrderFreesItsProductReservationsAndItsLiftingLeavesThemFree) {
    reservation("02", "00103", "material-of-0002", 3, "C01-0002");
    stand_on("0002");
    const std::vector<Record> freed = {{"C01-0002", "b", false, 0, false},
                                       {"C01-0002", "material-of-0002", false, 3, false}};
    EXPECT_TRUE(orders::STORNOD());
    EXPECT_DOUBLE_EQ(stored("b").ordered, -4);
    EXPECT_EQ(reservation_records(), freed);
    EXPECT_TRUE(orders::STORNOD());
    EXPECT_DOUBLE_EQ(stored("b").ordered, 4);
    EXPECT_EQ(reservation_records(), freed);
    const auto infos = boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].title, "STORNO IZVRŠEN");
    EXPECT_EQ(infos[1].title, "STORNO UKINUT");
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
}

// A product record another workstation holds locked: the storno is done and
// told, then the network message names the reservation list, whose record
// keeps its figure (the next work list of the order corrects it).
TEST_F(OrderFormSave, AStornoWhoseReservationIsHeldElsewhereIsDoneAndSaysSo) {
    stand_on("0002");
    testsupport::OtherProcess other([] {
        auto r = xbase::use(tables::data_path(docs::kReservationsFile), "HOLD", {});
        if (!r || !r.area->locate([](xbase::WorkArea& a) { return text::trim(a.str("UUID_")) == "b"; })) return false;
        return r.area.keep().rlock();
    });
    ASSERT_TRUE(other.holding());
    EXPECT_TRUE(orders::STORNOD());
    other.end();
    EXPECT_DOUBLE_EQ(stored("b").ordered, -4);
    EXPECT_DOUBLE_EQ(stored("b").reserved, 4);
    const std::vector<dialogs::Box>& all = boxes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].title, "STORNO IZVRŠEN");
    EXPECT_EQ(all[1].kind, dialogs::BoxKind::Error);
    EXPECT_TRUE(std::any_of(all[1].lines.begin(), all[1].lines.end(),
                            [](const std::string& l) { return l.find("LISTA REZERVACIJA") != std::string::npos; }))
        << all[1].lines.at(0);
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
}

// The maintenance's "Brisanje svih dokumenata" takes the same way: the
// orders' product records are blanked and marked, the material one stays.
TEST_F(OrderFormSave, DeletingAllDocumentsFreesTheOrdersProductReservations) {
    reservation("02", "00103", "material-of-0002", 3, "C01-0002");
    const docs::DeleteResult r = docs::delete_all_documents(std::nullopt);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(reservation_records(), (std::vector<Record>{{"C01-0002", "b", true, 0, false},
                                                          {"C01-0002", "material-of-0002", false, 3, false}}));
    EXPECT_EQ(count("CT_01.DBF"), 0);
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
}

// The corrections the boxes told, in order.
std::vector<std::string> corrections_told(const std::vector<dialogs::Box>& errors) {
    std::vector<std::string> out;
    for (const dialogs::Box& x : errors)
        if (x.title == "KOREKCIJA") out.insert(out.end(), x.lines.begin(), x.lines.end());
    return out;
}

// A sibling program's goods-issue note took 3 of the 4 units of 00103 that
// C01-0002's item b holds reserved and accepted. The production order's work
// list corrects the reservation to the 1 left, in the shared list too, and
// then the production order, "Dostupni i Nedostajući", the reservation
// window and the ordered-products list all ask 3 of production.
TEST_P(LoweredQuantityOnBothUis, StockFallenBelowAnAcceptedReservationIsCorrectedForEveryPlan) {
    report_template();
    with_table("OS_01.DBF", [](xbase::WorkArea& a) {
        ASSERT_TRUE(a.locate([](xbase::WorkArea& r) { return text::trim(r.str("ROBS_")) == "00103"; }));
        ASSERT_TRUE(a.rlock());
        a.put("ZALI_", 1.0);
    });
    std::vector<double> window_row;
    plan_everything(0, [] {}, window_row);

    EXPECT_DOUBLE_EQ(stored("b").reserved, 1) << "0T_REZ.DBF KOLI_ corrected to the stock left";
    std::vector<std::pair<std::string, double>> made;
    each("XT_01.DBF", [&](xbase::WorkArea& a) { made.emplace_back(text::trim(a.str("LINK_")), a.num("KOLI_")); });
    EXPECT_EQ(made, (std::vector<std::pair<std::string, double>>{{"b", 3}, {"c", 2}})) << "the production order";
    EXPECT_EQ(window_row, (std::vector<double>{4, 1, 3})) << "the reservation window: ordered, reserved, PROIZVESTI";
    ASSERT_EQ(presenter_.files.size(), 2u);
    const std::string missing = text::from_cp1250(testsupport::slurp(presenter_.files[0]));
    const std::size_t p7 = missing.find("[P7]");
    ASSERT_NE(p7, std::string::npos);
    EXPECT_NE(missing.find("00103 PROIZVOD                  kom         3.00", p7), std::string::npos)
        << missing.substr(p7);
    EXPECT_EQ(ordered_list_rows(presenter_.files[1]),
              (std::vector<std::pair<std::string, std::string>>{{"00103", "3.00"}, {"00104", "2.00"}}))
        << "the ordered-products list";
    // Told once: the later builds find the record corrected.
    EXPECT_EQ(corrections_told(boxes_of(dialogs::BoxKind::Error)),
              std::vector<std::string>{"KOREKCIJA REZERVACIJE NA IZNOS 1.00"});
}

// C01-0002's item b, holding all 4 units, is cancelled in its form (storno)
// and the form left: its reservation is freed, and C01-0001's product dialog
// finds the 4 free. Its storno lifted again, b asks 4 once more and holds
// nothing until a reservation is accepted again.
TEST_P(LoweredQuantityOnBothUis, AStornoGivesTheReservedStockBackAndItsLiftingLeavesItFree) {
    const char* form = "LOC | NARUDŽBENICA C01-0002 od 07.05.2024";
    std::vector<double> free_seen;
    ui_->window("LOC | NARUDŽBENICE  ( 2 )")
        .go_to_row("oBrowse", 1)
        .press("ARTIKLI;ARTICLES")
        .check_window([](dialogs::Window&) {
            const Stored b = stored("b");
            EXPECT_DOUBLE_EQ(b.ordered, -4) << "the storno is stored";
            EXPECT_DOUBLE_EQ(b.reserved, 0) << "and its reservation freed";
        })
        .press("ARTIKLI;ARTICLES")
        .go_to_row("oBrowse", 0)
        .press("Napravi rezervaciju dostupnih proizvoda")
        .press("Exit");
    ui_->window(form).go_to_row("oBrowse", 0).press("Storno;Cancel").key(dialogs::kEsc);
    ui_->window(form).go_to_row("oBrowse", 0).press("Storno;Cancel").key(dialogs::kEsc);
    free_in_dialog("C01-0001", free_seen);

    EXPECT_EQ(free_seen, (std::vector<double>{4, 0, 4})) << "stock, reserved by others, free for C01-0001";
    const Stored b = stored("b");
    EXPECT_DOUBLE_EQ(b.ordered, 4) << "the storno lifted";
    EXPECT_DOUBLE_EQ(b.reserved, 0) << "nothing reserved until accepted again";
    EXPECT_DOUBLE_EQ(b.ppud, 0);
}

// Alt+Delete empties the order list: the orders' product records in the
// shared list are blanked and marked with them (a material reservation of
// C01-0002 stays), and a new order's product dialog finds all 4 units free.
TEST_P(LoweredQuantityOnBothUis, DeletingEveryOrderGivesTheirReservedStockBack) {
    reservation("02", "00103", "material-of-0002", 3, "C01-0002");
    ui_->window("LOC | NARUDŽBENICE  ( 2 )").key(dialogs::alt_key(dialogs::vk::Delete));
    ui_->answer_code("POTVRDA").answer_yes();
    ui_->window("LOC | NARUDŽBENICE  ( 0 )").press("Exit");
    EXPECT_TRUE(orders::SPISAK(orders::default_list_operations()));
    ui_->expect_done();
    EXPECT_EQ(count("CS_01.DBF"), 0);
    EXPECT_EQ(count("CT_01.DBF"), 0);

    order("0003", "order-0003");
    items("0003", "order-0003", {{"00103", 3, 0, 3, 100, "d"}});
    std::vector<double> free_seen;
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("Napravi rezervaciju dostupnih proizvoda").press("Exit");
    free_in_dialog("C01-0003", free_seen);

    EXPECT_EQ(free_seen, (std::vector<double>{4, 0, 4})) << "stock, reserved by others, free for C01-0003";
    EXPECT_EQ(reservation_records(), (std::vector<Record>{{"C01-0002", "b", true, 0, false},
                                                          {"C01-0002", "material-of-0002", false, 3, false},
                                                          {"C01-0003", "d", false, 0, false}}));
}

INSTANTIATE_TEST_SUITE_P(Uis, LoweredQuantityOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("QtUi") : std::string("TestUi"); });

// A reservation list's operation that a writer left half done is settled
// under the list's lock by the save that lowers a reservation; its note shows
// once the save let go of every table it wrote, its item rows too (another
// workstation locks them while the note is on the screen).
TEST_F(OrderFormSave, TheReservationListsRepairNoteShowsWithTheItemRowsLetGo) {
    testsupport::leave_dead_journal([] {
        const xbase::TableSpec reservations =
            docs::data_table(docs::kReservationsFile, "REZ", xbase::OpenMode::Shared, {}, "LISTA REZERVACIJA");
        ops::Journal j("reservation-test", "proba rezervacija", {reservations});
        j.write();
    });
    const auto lock_b = [] {
        auto r = xbase::use(tables::data_path("CT_01.DBF"), "HOLD", {xbase::OpenMode::Shared, false, {}});
        if (!r || !r.area->locate([](xbase::WorkArea& a) { return link_is(a, "b"); })) return false;
        return r.area.keep().rlock();
    };
    testsupport::BoxProbeUi probe("NEDOVRŠENA OPERACIJA", lock_b);
    {
        const dialogs::ScopedUi scoped(probe);
        // No line appended: an append would let go of the rows' locks before the end.
        EXPECT_TRUE(save_order_0002(true, true).outcome.ok());
    }
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    EXPECT_DOUBLE_EQ(stored("b").ppud, 1);
    EXPECT_EQ(probe.answers(), std::vector<bool>{true}) << "the note came under the save's item rows";
}

}  // namespace
