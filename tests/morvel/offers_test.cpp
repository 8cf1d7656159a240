// The offer of a customer order made from the order list's current order and
// deleted again, as a caller of the two public routines plays it: the copy of
// the four tables, the refusals, tables held by another process, and every
// write of both operations made to fail in turn.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "dead_journal.h"
#include "docs/base/numbering_lock.h"
#include "list_ops_fixture.h"
#include "maker/tolmir.h"
#include "orders/item_common.h"
#include "orders/offers.h"
#include "platform/dialogs/qt_ui.h"
#include "platform/os/ini.h"
#include "startup/offer_tables.h"
#include "support/box_probe.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/power_cut.h"
#include "support/other_process.h"
#include "support/qt_script_ui.h"
#include "support/when_modal.h"
#include "support/write_fault_sweep.h"

namespace lotest {
namespace {

// With the operation journals, which a reset removes too.
const std::vector<std::string> kOfferFiles = {"CSP_01", "CTP_01", "COP_01", "CCP_01", "OP-"};

// Fixture of the offer tests. Order records go in through the base fixture's helpers, the routines
// under test run on them, and the results are read back through separately opened areas, so a
// check sees what reached the tables and not the state of the routines' own areas. The one-letter
// table keys S, T, O and C stand for the order list, its items, descriptions and special data; the
// offer's counterparts are CSP_01, CTP_01, COP_01 and CCP_01. Tests move first_box_ forward so
// that shown() and boxes() speak only of the step being checked.
class OfferTest : public ListOpsTest {
protected:
    // Order 0001 with two items, their descriptions and its special data;
    // order 0002 with one item; the four offer tables empty and indexed.
    void SetUp() override {
        ListOpsTest::SetUp();
        startup::PONUDA_NAZIVI("01");
        startup::PONUDE_DATABAZA_CREATE_AND_INDEX();
        order("0001", day(2024, 5, 7), "Kupac jedan", 1500);
        order("0002", day(2024, 6, 1), "Kupac dva", 80);
        // The digit of the link ends the item's ROBS_: "L1" gives "0001" + '1' = "00011", "L2"
        // gives "00012". The item and its description carry the same LINK_, by which COP_01 is
        // indexed on the offer's side.
        for (const char* link : {"L1", "L2"}) {
            put('T', {{"BRJ0_", "C01-0001"},
                      {"DAT0_", day(2024, 5, 7)},
                      {"ROBS_", std::string("0001") + link[1]},
                      {"KOLI_", 2.5},
                      {"CENA_VPR_", 300.0},
                      {"VRED_VPR_", 750.0},
                      {"UUID_", "uuid-0001"},
                      {"LINK_", link}});
            // The line break inside the description is there on purpose: the making must carry a
            // text of several lines over unchanged, and the flow test compares it with the \r\n
            // included.
            put('O', {{"BRJ0_", "C01-0001"}, {"ROBS_", std::string("0001") + link[1]}, {"UUID_", "uuid-0001"},
                      {"LINK_", link}, {"OPIS_", std::string("Opis stavke ") + link + "\r\ndrugi red"}});
        }
        // The three notes are filled so that a copy which took them along would show: the offer's
        // notes must come out blank while the names and places are carried over.
        put('C', {{"BRJ0_", "C01-0001"}, {"NAZ0_", "Naručilac d.o.o."}, {"MES1_", "Kragujevac"},
                  {"NAZ2_", "Prima robu"}, {"NOTE_", "napomena"}, {"NOTE1_", "tekst iznad"},
                  {"NOTE2_", "tekst ispod"}, {"UUID_", "uuid-0001"}, {"TEFE_", true}});
        put('T', {{"BRJ0_", "C01-0002"}, {"ROBS_", "00020"}, {"UUID_", "uuid-0002"}, {"LINK_", "L3"}});
        // Boxes shown while the fixture was set up are left out of the comparisons that follow.
        first_box_ = ui_->boxes().size();
    }

    // Puts the list on an order as the user would before calling a public routine, which takes its
    // order from there. A deletion closes the list, so it is opened again when its area is gone.
    // An ASSERT here ends only this helper, not the test that called it.
    static void on_order(std::uint32_t recno) {
        if (!xbase::area("oSPISAK")) open_list();
        ASSERT_TRUE(xbase::select("oSPISAK"));
        list().go_to(recno);
    }

    // Every live row of an offer table, in record order.
    static std::vector<Fields> offer_rows(const std::string& file) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path(file), "PEEK", {});
        std::vector<Fields> out;
        if (!r) {
            ADD_FAILURE() << "cannot read " << file << ": " << r.reason;
            return out;
        }
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            if (r.area->deleted()) continue;
            // The map is filled from the table's own structure, so a field the table does not have
            // is absent from it: count() gives 0 for it and at() throws.
            Fields f;
            for (int i = 0; i < r.area->field_count(); ++i) f[r.area->structure()[std::size_t(i)].name] = r.area->get(i);
            out.push_back(f);
        }
        xbase::close_area(*r.area);
        return out;
    }
    // Live records an index finds for a key, read on its own.
    static int found_by(const std::string& file, const std::string& index, const xbase::Value& key,
                        const char* field) {
        // Opens the table with just the one index, seeks the key and counts along the index order
        // until the key changes. It returns -1 when the table or index cannot be opened, which
        // keeps that case apart from 0, nothing found.
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.indexes = {tables::data_path(index)};
        auto r = xbase::use(tables::data_path(file), "PEEKI", o);
        if (!r) return -1;
        int n = 0;
        if (r.area->seek(key, false))
            for (; !r.area->eof(); r.area->skip()) {
                const xbase::Value v = r.area->get(field);
                // Text fields come back padded to their width ("C01-0001" with four blanks in
                // BRJ0_), so they are trimmed before the comparison and the key must be given
                // trimmed. Dates and numbers are compared as values. The first record with another
                // key ends the walk.
                if (v.kind() == xbase::Value::Kind::Text ? text::trim(v.text()) != key.text() : v != key) break;
                // A deleted record may still be in the index; it is passed over without ending the
                // walk.
                n += r.area->deleted() ? 0 : 1;
            }
        xbase::close_area(*r.area);
        return n;
    }
    // What the offer tables hold: their live rows' keys and texts, and what
    // each index finds of the order's offer.
    static std::string offer_state() {
        // Gives one string, so that a test can compare the tables before and after an operation in
        // a single check. Rows stand in record order, so a changed order counts as a difference.
        // Dates are left out: an offer made through run(), dated 1 July 2024, and one made by the
        // public routine today give the same text.
        std::string s;
        const std::pair<const char*, std::vector<const char*>> tables[] = {
            {"CSP_01.DBF", {"BRJ0_", "DOBO_", "UUID_", "ZBIR_"}},
            {"CTP_01.DBF", {"BRJ0_", "ROBS_", "KOLI_", "LINK_", "UUID_"}},
            {"COP_01.DBF", {"BRJ0_", "LINK_", "OPIS_", "UUID_"}},
            {"CCP_01.DBF", {"BRJ0_", "NAZ0_", "NOTE_", "UUID_"}},
        };
        for (const auto& [file, fields] : tables) {
            for (const Fields& f : offer_rows(file)) {
                s += file;
                for (const char* name : fields) {
                    const xbase::Value& v = f.at(name);
                    s += " " + (v.kind() == xbase::Value::Kind::Number ? std::to_string(v.number()) : text::trim(v.text()));
                }
                s += "\n";
            }
        }
        // The last line asks the indexes themselves, since rows can be right while an index misses
        // them. Whole for order 0001 it reads "by index 1 2 1 1 1": one list record, two items by
        // number, one item and one description for L1, one special record by identity. Other
        // offers do not change it as long as they share none of these keys.
        const xbase::Value number("C01-0001"), identity("uuid-0001"), l1("L1");
        s += "by index " + std::to_string(found_by("CSP_01.DBF", "CSP_01_B.NTX", number, "BRJ0_")) + " " +
             std::to_string(found_by("CTP_01.DBF", "CTP_01_B.NTX", number, "BRJ0_")) + " " +
             std::to_string(found_by("CTP_01.DBF", "CTP_01_L.NTX", l1, "LINK_")) + " " +
             std::to_string(found_by("COP_01.DBF", "COP_01.NTX", l1, "LINK_")) + " " +
             std::to_string(found_by("CCP_01.DBF", "CCP_01.NTX", identity, "UUID_")) + "\n";
        return s;
    }
    // An offer record put straight into an offer table, with its indexes.
    static void put_offer(const std::string& file, const std::vector<std::string>& indexes, const Fields& f) {
        // The indexes are opened together with the table so that the new record enters them as its
        // fields are put. An index left out of the list would not know the record, and a search
        // through it would miss it.
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const auto& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(file), "FIXTURE", o);
        ASSERT_TRUE(r) << r.reason;
        ASSERT_TRUE(r.area->append_blank());
        for (const auto& [k, v] : f) r.area->put(k, v);
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    static void put_offer_list(const Fields& f) { put_offer("CSP_01.DBF", {"CSP_01_B.NTX", "CSP_01_D.NTX"}, f); }
    static void put_offer_item(const Fields& f) { put_offer("CTP_01.DBF", {"CTP_01_B.NTX", "CTP_01_L.NTX"}, f); }

    // What a direct call of make_offer needs besides the order: the order's table names, the
    // offer's and the date. The date is fixed, where the public routine takes orders::today(). The
    // order's names are dereferenced unchecked, so the entry for "01" must exist.
    static orders::OfferRun run() {
        return {*database::DBF_NTX_NAME("NARUDZBENICA KUPCA", "01"), database::offer_names("01"), day(2024, 7, 1)};
    }
    static std::string trimmed_of(const std::vector<Fields>& rows, const char* field) {
        std::string s;
        for (const Fields& f : rows) s += text::trim(f.at(field).text()) + "|";
        return s;
    }

    // Boxes as shown() spells them: the kind, the title, then each line in brackets. A closing []
    // is an empty last line, and the runs of blanks before the number belong to the text, so both
    // must be kept to the letter.
    static constexpr const char* kMadeQuestion =
        "question FORMIRANJE PONUDE: [Iz NARUDŽBENICE broj   C01-0001] [formira se PONUDA broj C01-0001] []";
    static constexpr const char* kMade =
        "info PONUDA JE FORMIRANA: [Formirana je PONUDA broj C01-0001] [iz NARUDŽBENICE broj     C01-0001]";
    // Here [ ] is a line of one blank and [] an empty one; the two are different lines to the
    // comparison.
    static constexpr const char* kDeleteQuestion =
        "question BRISANJE PONUDE C01-0001: [Postoji formirana PONUDA broj C01-0001] [iz podataka NARUDŽBENICE broj "
        "C01-0001] [ ] [KOJA ĆE OVOM OPERACIJOM BITI OBRISANA] []";
    static constexpr const char* kDeleted = "info OBRISANO: [Obrisana je Ponuda broj C01-0001]";
};

// The flow on both Uis: the offer made, refused a second time, deleted, and
// made again.
class OfferFlow : public OfferTest, public ::testing::WithParamInterface<bool> {
protected:
    // The base set-up runs with the scripted test Ui and only then is the Ui exchanged. The scope
    // is ended before the Ui it refers to is replaced, and a new scope is opened on the new one.
    // The new Ui has shown nothing yet, so the count of boxes starts from 0 again.
    void SetUp() override {
        OfferTest::SetUp();
        if (GetParam()) {
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
            first_box_ = 0;
        }
    }
};

// One order goes through the whole cycle, and each step builds on what the former left. The state
// after the first making, kept in made, is the measure for the refusal, which must not change it,
// and for the second making, which must give it again.
TEST_P(OfferFlow, AnOfferIsMadeFromTheOrderRefusedOnceMadeAndDeletedWithItsRecords) {
    on_order(1);
    const int caller = xbase::selected();
    // Answers are queued before the call, because the routine shows its box and waits for the
    // reply before it returns.
    ui_->answer_yes();
    EXPECT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    ui_->expect_done();
    EXPECT_EQ(shown(), (std::vector<std::string>{kMadeQuestion, kMade}));
    EXPECT_FALSE(ui_->wait_open());
    EXPECT_EQ(xbase::selected(), caller);
    EXPECT_EQ(list().recno(), 1u);
    EXPECT_FALSE(xbase::area("ooSPISAK")) << "the routine's tables are closed";

    // The offer is dated with the day it is made, not with the order's 7 May 2024; the items,
    // whose order rows carry that date too, are checked for the same below.
    const xbase::Date today = orders::today();
    const auto head = offer_rows("CSP_01.DBF");
    ASSERT_EQ(head.size(), 1u);
    // Compared untrimmed: the number is stored from the left and padded with blanks to 12 places.
    EXPECT_EQ(text_of(head[0], "BRJ0_"), "C01-0001    ");
    EXPECT_EQ(head[0].at("DAT0_").date(), today);
    EXPECT_EQ(trimmed(head[0], "DOBO_"), "PO");
    EXPECT_EQ(trimmed(head[0], "DOBN_"), "Kupac jedan");
    EXPECT_EQ(head[0].at("ZBIR_").number(), 1500);
    EXPECT_EQ(trimmed(head[0], "UUID_"), "uuid-0001");

    const auto items = offer_rows("CTP_01.DBF");
    ASSERT_EQ(items.size(), 2u) << "the other order's item stays out";
    for (const Fields& f : items) {
        EXPECT_EQ(f.at("DAT0_").date(), today);
        EXPECT_EQ(f.at("KOLI_").number(), 2.5);
        EXPECT_EQ(f.at("CENA_VPR_").number(), 300);
        EXPECT_EQ(trimmed(f, "UUID_"), "uuid-0001");
    }
    EXPECT_EQ(trimmed_of(items, "LINK_"), "L1|L2|");

    const auto descriptions = offer_rows("COP_01.DBF");
    ASSERT_EQ(descriptions.size(), 2u);
    EXPECT_EQ(text_of(descriptions[0], "OPIS_"), "Opis stavke L1\r\ndrugi red");
    EXPECT_EQ(trimmed_of(descriptions, "LINK_"), "L1|L2|");

    const auto special = offer_rows("CCP_01.DBF");
    ASSERT_EQ(special.size(), 1u);
    EXPECT_EQ(trimmed(special[0], "NAZ0_"), "Naručilac d.o.o.");
    EXPECT_EQ(trimmed(special[0], "MES1_"), "Kragujevac");
    EXPECT_EQ(trimmed(special[0], "NAZ2_"), "Prima robu");
    // All three notes held text in the order's record, so blanks here show that they were left
    // out. TEFE_, which was set too, is not even a field of the offer's table.
    for (const char* note : {"NOTE_", "NOTE1_", "NOTE2_"}) EXPECT_EQ(text_of(special[0], note), "") << note;
    EXPECT_FALSE(special[0].count("TEFE_"));
    // The order's own records are untouched.
    EXPECT_EQ(text_of(rows('C')[0], "NOTE_"), "napomena");
    // The mark PO in DOBO_ belongs to the offer's list record; the order's own stays blank.
    EXPECT_EQ(trimmed(rows('S')[0], "DOBO_"), "");
    const std::string made = offer_state();
    EXPECT_NE(made.find("by index 1 2 1 1 1"), std::string::npos) << made;

    // Made once: the second call tells so and writes nothing.
    first_box_ = ui_->boxes().size();
    EXPECT_FALSE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    ui_->expect_done();
    EXPECT_EQ(shown(), std::vector<std::string>{
                           "info PONUDA JE VEĆ FORMIRANA: [Postoji formirana PONUDA broj C01-0001] [Ako treba ponovo "
                           "formirati ovu PONUDU] [iz podataka NARUDŽBENICE broj C01-0001] [tada obrišite PONUDU iz "
                           "spiska ponuda] []"});
    EXPECT_EQ(offer_state(), made);

    // The deletion: permission, code, question; the program's tables closed.
    first_box_ = ui_->boxes().size();
    // The replies are taken in the order the routine asks: first the code, then the question.
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::PONUDU_OBRISI_IZ_NARUDZBENICE());
    ui_->expect_done();
    EXPECT_EQ(shown(), (std::vector<std::string>{kCodePrompt, kDeleteQuestion, kDeleted}));
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Question).back().deletion);
    EXPECT_TRUE(session::session().RE_START1);
    EXPECT_FALSE(xbase::area("oSPISAK")) << "the list window opens itself anew";
    EXPECT_FALSE(ui_->wait_open());
    // Equality with the bare index line says two things at once: no live row is left in the four
    // tables, and none of the indexes finds the order's offer any more.
    EXPECT_EQ(offer_state(), "by index 0 0 0 0 0\n");

    // The offer can be made again.
    on_order(1);
    first_box_ = ui_->boxes().size();
    ui_->answer_yes();
    EXPECT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    ui_->expect_done();
    // The remade offer equals the first one down to the order of its rows, so nothing of the
    // deleted one is left beside it.
    EXPECT_EQ(offer_state(), made);
}

INSTANTIATE_TEST_SUITE_P(BothUis, OfferFlow, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

// The question and the closing box as the Qt Ui draws them (drawn into a PNG
// to be looked at): the question proposes Yes, Escape answers No.
TEST_F(OfferTest, TheQtUiAsksTheQuestionWithYesProposedAndEscapeDeclines) {
    dialogs::QtUi qt;
    const dialogs::ScopedUi active(qt);
    on_order(1);
    // Both values are copied out while the box is open, since it is gone when the routine returns.
    QString text;
    bool yes_proposed = false;
    // The watcher has to be set before the call: the routine blocks in the modal box, and the
    // handler runs from inside that wait.
    testsupport::when_modal(QStringLiteral("FORMIRANJE PONUDE"), [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        text = box->text();
        yes_proposed = box->defaultButton() == box->button(QMessageBox::Yes);
        const QString png = QString::fromStdString(::testing::TempDir()) + QStringLiteral("offer_question.png");
        EXPECT_TRUE(w->grab().save(png, "PNG"));
        std::printf("rendered %s\n", png.toLocal8Bit().constData());
        // The key comes last, because it closes the box; the text, the default button and the
        // picture have to be taken before it.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    // The Qt box joins the lines with line feeds, so the empty last line of the question shows as
    // the newline at the end.
    EXPECT_EQ(text.toStdString(), "Iz NARUDŽBENICE broj   C01-0001\nformira se PONUDA broj C01-0001\n");
    EXPECT_TRUE(yes_proposed);
    EXPECT_TRUE(offer_rows("CSP_01.DBF").empty());

    // Yes by Enter, then the closing box.
    testsupport::when_modal(QStringLiteral("FORMIRANJE PONUDE"), [&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Return);
        // The second watcher is set inside the first handler. The routine goes on to the closing
        // box only after this handler has returned, so the watcher is in place in time; set after
        // the call it would come too late, with the routine already waiting on that box.
        testsupport::when_modal(QStringLiteral("PONUDA JE FORMIRANA"), [](QWidget* done) {
            const QString png = QString::fromStdString(::testing::TempDir()) + QStringLiteral("offer_made.png");
            EXPECT_TRUE(done->grab().save(png, "PNG"));
            std::printf("rendered %s\n", png.toLocal8Bit().constData());
            QTest::keyClick(done, Qt::Key_Return);
        });
    });
    EXPECT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    EXPECT_EQ(offer_rows("CSP_01.DBF").size(), 1u);
}

// Order 0003 has a list record and nothing in the other three tables. That is no reason for a
// refusal: the offer is then its list record alone.
TEST_F(OfferTest, AnOrderWithoutItemsGivesTheListRecordAlone) {
    on_order(order("0003"));
    ui_->answer_yes();
    EXPECT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    ui_->expect_done();
    EXPECT_EQ(trimmed_of(offer_rows("CSP_01.DBF"), "BRJ0_"), "C01-0003|");
    EXPECT_TRUE(offer_rows("CTP_01.DBF").empty());
    EXPECT_TRUE(offer_rows("COP_01.DBF").empty());
    EXPECT_TRUE(offer_rows("CCP_01.DBF").empty());
    EXPECT_EQ(boxes().back().lines,
              (std::vector<std::string>{"Formirana je PONUDA broj C01-0003", "iz NARUDŽBENICE broj     C01-0003"}));
}

TEST_F(OfferTest, TheNumberIsComparedTrimmedAndOtherwiseExactly) {
    struct Case {
        const char* stored;
        bool deleted;
        bool found;
    };
    const Case cases[] = {
        {"C01-0001", false, true},   {"  C01-0001", false, true}, {"c01-0001", false, false},
        {"C01-00010", false, false}, {"C01-0001", true, false},   {"", false, false},
    };
    // Each case leaves one record in the table and looks for " C01-0001 ", itself with blanks on
    // both sides. Blanks around either number do not count. Letter case does, a longer number such
    // as "C01-00010" is no match for its beginning, and a deleted record is not found.
    for (const Case& c : cases) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        // Emptying a table with zap needs it open exclusively. No index is opened either, so what
        // is found here is found in the table itself.
        o.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(tables::data_path("CSP_01.DBF"), "CASE", o);
        ASSERT_TRUE(r);
        r.area->zap();
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("BRJ0_", xbase::Value(c.stored));
        if (c.deleted) r.area->delete_record();
        r.area->unlock();
        EXPECT_EQ(orders::offer_of_number(*r.area, " C01-0001 ").has_value(), c.found) << c.stored;
        xbase::close_area(*r.area);
    }
}

// Order 0001 has an offer and order 0002 has none, which lets one list of cases reach each point
// where the user or the settings stop an operation. Whatever the point, the list stays open on its
// record and the offer tables read as before.
TEST_F(OfferTest, AnsweringNoOrRefusingTheDeletionLeavesEverythingAsItWas) {
    on_order(1);
    ui_->answer_yes();
    ASSERT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    const std::string made = offer_state();
    struct Case {
        const char* what;
        std::function<void(dialogs::TestUi&)> script;
        bool forbidden;
        std::uint32_t order;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"making answered no", [](dialogs::TestUi& u) { u.answer_no(); }, false, 2,
         {"question FORMIRANJE PONUDE: [Iz NARUDŽBENICE broj   C01-0002] [formira se PONUDA broj C01-0002] []"}},
        {"no offer of the order", [](dialogs::TestUi&) {}, false, 2,
         {"info BRISANJE PONUDE C01-0002: [Ne postoji PONUDA za kupca broj  C01-0002] [napravljena iz NARUDŽBENICE "
          "broj C01-0002] []"}},
        {"deleting not permitted", [](dialogs::TestUi&) {}, true, 1, {}},
        {"code cancelled", [](dialogs::TestUi& u) { u.cancel_code(); }, false, 1, {kCodePrompt}},
        {"question answered no", [](dialogs::TestUi& u) { u.answer_code("POTVRDA").answer_no(); }, false, 1,
         {kCodePrompt, kDeleteQuestion}},
    };
    for (const Case& c : cases) {
        on_order(c.order);
        first_box_ = ui_->boxes().size();
        // Cleared for each case, since a deletion case before it will have set the flag.
        session::session().RE_START1 = false;
        // With "brisanje" set to NE in the settings the deletion ends without showing a box at
        // all, so that case expects an empty list. The entry is blanked at the end of the loop, or
        // the cases after it would be refused for the same reason.
        if (c.forbidden) os::ini_write_text(tolmir::default_settings_file(), "TOLMIRX", "brisanje", "NE");
        c.script(*ui_);
        // The operation is read off the case's description: one that begins with "making" runs the
        // making, any other the deletion. A new case has to be worded accordingly.
        const bool making = std::string(c.what).rfind("making", 0) == 0;
        EXPECT_FALSE(making ? orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE() : orders::PONUDU_OBRISI_IZ_NARUDZBENICE())
            << c.what;
        ui_->expect_done();
        EXPECT_EQ(shown(), c.boxes) << c.what;
        EXPECT_TRUE(xbase::area("oSPISAK")) << c.what << ": nothing was closed";
        EXPECT_EQ(list().recno(), c.order) << c.what;
        // The deletion sets RE_START1 even when it ends in a refusal; the making leaves it alone.
        EXPECT_EQ(session::session().RE_START1, !making) << c.what;
        EXPECT_EQ(offer_state(), made) << c.what;
        os::ini_write_text(tolmir::default_settings_file(), "TOLMIRX", "brisanje", "");
    }
}

TEST_F(OfferTest, AnOrderWithoutNumberOrIdentityGetsNoOfferAndDeletesNone) {
    on_order(1);
    ui_->answer_yes();
    ASSERT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    // An offer record with a blank identity, which a blank order identity
    // must not reach.
    put_offer_list({{"BRJ0_", "C01-0009"}});
    const std::string before = offer_state() + trimmed_of(offer_rows("CSP_01.DBF"), "BRJ0_");
    struct Case {
        const char* what;
        Fields order;
    };
    // The first case has a number that an existing offer carries too, so only the check of the
    // identity keeps the deletion from that offer. The second has an identity and no number.
    const Case cases[] = {
        {"blank identity", {{"BRJ0_", "C01-0009"}}},
        {"blank number", {{"UUID_", "uuid-0010"}}},
    };
    for (const Case& c : cases) {
        const std::uint32_t rec = put('S', c.order);
        // Both operations refuse such an order with a single error box. No answers are queued, as
        // neither may get as far as a question.
        for (const bool making : {true, false}) {
            on_order(rec);
            first_box_ = ui_->boxes().size();
            EXPECT_FALSE(making ? orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE() : orders::PONUDU_OBRISI_IZ_NARUDZBENICE())
                << c.what;
            ui_->expect_done();
            ASSERT_EQ(boxes().size(), 1u) << c.what;
            EXPECT_EQ(boxes()[0].kind, dialogs::BoxKind::Error) << c.what;
            EXPECT_EQ(boxes()[0].title, making ? "FORMIRANJE PONUDE" : "BRISANJE PONUDE") << c.what;
            EXPECT_EQ(boxes()[0].lines[0], "NARUDŽBENICA nema broj ili UUID dokumenta") << c.what;
            EXPECT_EQ(offer_state() + trimmed_of(offer_rows("CSP_01.DBF"), "BRJ0_"), before) << c.what;
        }
    }
    // The list standing at its end has no order at all.
    on_order(1);
    // One step past the last record leaves the list at its end, where there is no current order to
    // take.
    list().go_bottom();
    list().skip();
    first_box_ = ui_->boxes().size();
    EXPECT_FALSE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "FORMIRANJE PONUDE");
}

TEST_F(OfferTest, TheDeletionRemovesTheOfferFoundByItsOwnIdentityAndTheKeylessRecords) {
    // The offer of number 0001 was made from an earlier order of that number.
    put_offer_list({{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-earlier"}});
    // The deletion finds the offer by the order's number, but goes on with the identity in the
    // offer's list record. The order is uuid-0001 and these records are uuid-earlier; a deletion
    // by the order's identity would leave them all behind.
    put_offer_item({{"BRJ0_", "C01-0001"}, {"ROBS_", "00001"}, {"UUID_", "uuid-earlier"}, {"LINK_", "E1"}});
    put_offer("COP_01.DBF", {"COP_01.NTX"}, {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-earlier"}, {"LINK_", "E1"}});
    put_offer("CCP_01.DBF", {"CCP_01.NTX"}, {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-earlier"}});
    // Another offer stays; records the re-index removes go with the deletion.
    put_offer_list({{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 2, 2)}, {"UUID_", "uuid-0005"}});
    put_offer_item({{"BRJ0_", "C01-0005"}, {"ROBS_", "00005"}, {"UUID_", "uuid-0005"}, {"LINK_", "F1"}});
    // An item without a number, though with the identity of the offer that stays; the deletion's
    // clean-up takes it.
    put_offer_item({{"ROBS_", "00006"}, {"UUID_", "uuid-0005"}, {"LINK_", "F2"}});
    // The description has a number and a link but no identity, and it is expected to go as well,
    // while item F1 of the same offer, which has its identity, stays.
    put_offer("COP_01.DBF", {"COP_01.NTX"}, {{"BRJ0_", "C01-0005"}, {"LINK_", "F1"}});
    on_order(1);
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::PONUDU_OBRISI_IZ_NARUDZBENICE());
    ui_->expect_done();
    EXPECT_EQ(boxes().back().lines, std::vector<std::string>{"Obrisana je Ponuda broj C01-0001"});
    EXPECT_EQ(trimmed_of(offer_rows("CSP_01.DBF"), "UUID_"), "uuid-0005|");
    EXPECT_EQ(trimmed_of(offer_rows("CTP_01.DBF"), "LINK_"), "F1|");
    EXPECT_TRUE(offer_rows("COP_01.DBF").empty());
    EXPECT_TRUE(offer_rows("CCP_01.DBF").empty());
    // Packed, with indexes built anew over what is left.
    {
        auto r = xbase::use(tables::data_path("CTP_01.DBF"), "PEEK", {});
        ASSERT_TRUE(r);
        // The record count includes records only marked as deleted, so 1 shows that the table was
        // packed: it held E1, F1 and F2, and F1 is left.
        EXPECT_EQ(r.area->reccount(), 1u);
        xbase::close_area(*r.area);
    }
    // Packing gives the records new numbers, so an index not built anew would point to the wrong
    // ones. F1 was the second record and is now the first, and has to be found there.
    EXPECT_EQ(found_by("CTP_01.DBF", "CTP_01_L.NTX", xbase::Value("F1"), "LINK_"), 1);
    EXPECT_EQ(found_by("CSP_01.DBF", "CSP_01_D.NTX", xbase::Value(day(2024, 2, 2)), "DAT0_"), 1);
    EXPECT_EQ(found_by("CSP_01.DBF", "CSP_01_B.NTX", xbase::Value("C01-0005"), "BRJ0_"), 1);
    // Now the order's own offer can be made.
    on_order(1);
    ui_->answer_yes();
    EXPECT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    ui_->expect_done();
}

TEST_F(OfferTest, AnOfferDeletedElsewhereAfterTheQuestionIsToldAndNothingElseGoes) {
    on_order(1);
    const auto order = *ops::OrderRef::at(list());
    ui_->answer_yes();
    ASSERT_TRUE(orders::make_offer(order, run()).ok());
    put_offer_item({{"ROBS_", "00006"}, {"UUID_", "uuid-0005"}, {"LINK_", "F2"}});  // no number
    first_box_ = ui_->boxes().size();
    ui_->answer_code("POTVRDA").answer_yes();
    // Between the question and the exclusive opens another workstation
    // deletes every record of the offer.
    const auto deleted_elsewhere = [] {
        // Plays the other workstation with a shared open, which is why each record is locked
        // before it is marked as deleted. The records are chosen by identity, so the item with
        // link F2 is not touched here.
        for (const char* file : {"CSP_01.DBF", "CTP_01.DBF", "COP_01.DBF", "CCP_01.DBF"}) {
            xbase::SelectionGuard keep;
            auto r = xbase::use(tables::data_path(file), "ELSEWHERE", {});
            ASSERT_TRUE(r);
            for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
                if (text::trim(r.area->str("UUID_")) != "uuid-0001") continue;
                ASSERT_TRUE(r.area->rlock());
                r.area->delete_record();
            }
            r.area.close();
        }
    };
    // The last argument is a step that the deletion runs once the question is answered and before
    // it opens the tables exclusively. The test uses it to change the tables at just that moment.
    // The offer has to be looked for again afterwards, and its absence ends in a refusal with the
    // usual message.
    const ops::Outcome o = orders::delete_offer(order.BRJ0_, order.UUID_, database::offer_names("01"), deleted_elsewhere);
    EXPECT_EQ(o.kind(), ops::Outcome::Kind::Refused);
    ui_->expect_done();
    EXPECT_EQ(shown().back(), "info BRISANJE PONUDE C01-0001: [Ne postoji PONUDA za kupca broj  C01-0001] "
                              "[napravljena iz NARUDŽBENICE broj C01-0001] []");
    EXPECT_FALSE(ui_->wait_open());
    // The keyless item, which only the deletion's clean-up would remove, stays.
    EXPECT_EQ(trimmed_of(offer_rows("CTP_01.DBF"), "LINK_"), "F2|");
}

// Both offers have a blank identity, so a deletion that matched on it would take C01-0007 and its
// item G1 as well. With nothing in UUID_ the number has to decide.
TEST_F(OfferTest, AnOfferWithABlankIdentityLosesOnlyItsOwnNumbersRecords) {
    put_offer_list({{"BRJ0_", "C01-0001"}});
    put_offer_item({{"BRJ0_", "C01-0001"}, {"ROBS_", "00001"}, {"LINK_", "E1"}});
    put_offer_list({{"BRJ0_", "C01-0007"}});
    put_offer_item({{"BRJ0_", "C01-0007"}, {"ROBS_", "00007"}, {"LINK_", "G1"}});
    on_order(1);
    ui_->answer_code("POTVRDA").answer_yes();
    EXPECT_TRUE(orders::PONUDU_OBRISI_IZ_NARUDZBENICE());
    ui_->expect_done();
    EXPECT_EQ(trimmed_of(offer_rows("CSP_01.DBF"), "BRJ0_"), "C01-0007|");
    EXPECT_EQ(trimmed_of(offer_rows("CTP_01.DBF"), "LINK_"), "G1|");
}

// Each table the routines open, held by another process: the network message
// names it and no offer table changes.
TEST_F(OfferTest, ATableHeldByAnotherProcessStopsTheMakingAndTheDeletionBeforeAnyWrite) {
    on_order(1);
    ui_->answer_yes();
    ASSERT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
    const std::string made = offer_state();
    // This process lets go of its tables first; otherwise its own shared opens would keep the
    // other process from an exclusive one.
    xbase::close_all();

    const auto exclusive = [](const char* file) {
        return [file] {
            xbase::UseOptions o;
            o.mode = xbase::OpenMode::Exclusive;
            return testsupport::hold_table(tables::data_path(file), "HELD", o);
        };
    };
    // A shared open is enough against the deletion, which needs the tables exclusively. The second
    // letter of the file name makes the alias, "CTP_01.DBF" giving "HT", so the four tables can be
    // open side by side under different aliases.
    const auto shared = [](std::vector<const char*> files) {
        return [files] {
            for (const char* f : files)
                if (!testsupport::hold_table(tables::data_path(f), std::string("H") + f[1])) return false;
            return true;
        };
    };
    struct Case {
        bool making;
        std::uint32_t order;
        std::function<bool()> hold;
        std::string message;
        std::function<void(dialogs::TestUi&)> script;
    };
    const auto yes = [](dialogs::TestUi& u) { u.answer_yes(); };
    const auto confirmed = [](dialogs::TestUi& u) { u.answer_code("POTVRDA").answer_yes(); };
    // The script shows where the refusal falls: cases without one stop before anything is asked,
    // the others after the confirmation. In the deletion's message the digits are the places of
    // the held tables in the order list, items, descriptions, special data: 24 is CTP_01 with
    // CCP_01, 1234 is all four.
    const Case cases[] = {
        {true, 2, exclusive("CSP_01.DBF"), "SPISAK PONUDA", {}},
        {true, 2, exclusive("CT_01.DBF"), "Stavke materijala", yes},
        {true, 2, exclusive("CO_01.DBF"), "Opis artikla", yes},
        {true, 2, exclusive("CC_01.DBF"), "Kupac-isporuka", yes},
        {true, 2, exclusive("CTP_01.DBF"), "Stavke materijala", yes},
        {true, 2, exclusive("COP_01.DBF"), "Opis artikla", yes},
        {true, 2, exclusive("CCP_01.DBF"), "Kupac-isporuka", yes},
        // Another workstation making an offer holds the numbering lock: the
        // offer is looked for under it, before the question.
        {true, 2,
         [] {
             // Static, so that the lock outlives this function; a local one would be released on
             // return. The table is kept open for the same reason, since the lock is held on it.
             static std::unique_ptr<docs::NumberingLock> held;
             xbase::UseResult r = xbase::use(tables::data_path("CSP_01.DBF"), "HELD", {});
             if (!r) return false;
             held = std::make_unique<docs::NumberingLock>(*r.area);
             r.area.keep();
             return held->held();
         },
         "Spisak natudžbenica", {}},
        {false, 1, exclusive("CSP_01.DBF"), "SPISAK PONUDA", {}},
        {false, 1, shared({"CTP_01.DBF", "CCP_01.DBF"}), "Stavka: 24", confirmed},
        {false, 1, shared({"CSP_01.DBF", "CTP_01.DBF", "COP_01.DBF", "CCP_01.DBF"}), "Stavka: 1234", confirmed},
    };
    for (const Case& c : cases) {
        on_order(c.order);
        testsupport::OtherProcess other(c.hold);
        ASSERT_TRUE(other.holding()) << c.message;
        first_box_ = ui_->boxes().size();
        if (c.script) c.script(*ui_);
        EXPECT_FALSE(c.making ? orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE() : orders::PONUDU_OBRISI_IZ_NARUDZBENICE())
            << c.message;
        ui_->expect_done();
        ASSERT_FALSE(shown().empty()) << c.message;
        EXPECT_EQ(shown().back(), net(c.message)) << c.message;
        EXPECT_FALSE(ui_->wait_open()) << c.message;
        // The other process has to end before the state is read, because offer_state opens the
        // same tables and could not while one is held exclusively.
        other.end();
        EXPECT_EQ(offer_state(), made) << c.message;
    }
}

// A making that died after the offer's list record, while another
// workstation holds the offer list's numbering lock: the next making is
// refused and the half-made offer stays as it is (it is settled under that
// lock or an exclusive open, never before); with the lock free the making
// settles it first, shows the note with no lock held (another workstation's
// making may take the lock meanwhile), and makes the offer whole.
TEST_F(OfferTest, AHalfMadeOfferIsSettledUnderTheMakingsLockAndNotWhileAnotherHoldsIt) {
    const auto take_numbering_lock = [] { return testsupport::take_numbering_lock(tables::data_path("CSP_01.DBF")); };
    on_order(1);
    {
        testsupport::OtherProcess other(take_numbering_lock);
        ASSERT_TRUE(other.holding());
        // Leaves what a making leaves when its process dies right after the list record: a journal
        // that announces the record, the record itself with just its number, and no items.
        testsupport::leave_dead_journal([] {
            const auto specs = orders::offer_tables(database::offer_names("01"), xbase::OpenMode::Shared);
            auto r = xbase::use(specs[0].path, "DYING", {});
            ASSERT_TRUE(r);
            ops::Journal j("offer", "formiranje ponude C01-0001", specs);
            // The journal is told in advance which record will be added: table 0 of the specs, the
            // offer list, at one past the present count, so record 1 in the empty table.
            j.appending(0, r.area->reccount() + 1, "BRJ0_", "C01-0001");
            // Written before the append, so that there is no moment at which the record exists
            // without a journal to account for it.
            j.write();
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("BRJ0_", "C01-0001");
            r.area->commit();
        });
        ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
        ASSERT_EQ(offer_rows("CSP_01.DBF").size(), 1u) << "the offer's list record, without its items";
        on_order(1);
        EXPECT_FALSE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().back(), net("Spisak natudžbenica"));
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1);
        EXPECT_EQ(offer_rows("CSP_01.DBF").size(), 1u);
    }
    // When the box with this title appears, the probe tries to take the numbering lock. The single
    // true among its answers below means that the box came up once and that the lock was free
    // while it was shown.
    testsupport::BoxProbeUi probe("NEDOVRŠENA OPERACIJA", take_numbering_lock);
    {
        const dialogs::ScopedUi scoped(probe);
        probe.answer_yes();
        on_order(1);
        EXPECT_TRUE(orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE());
        probe.expect_done();
    }
    EXPECT_EQ(probe.answers(), std::vector<bool>{true});
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    // One list record and not two: the half-made one did not stay beside the new one.
    EXPECT_EQ(offer_rows("CSP_01.DBF").size(), 1u);
    EXPECT_EQ(offer_rows("CTP_01.DBF").size(), 2u);
    ASSERT_FALSE(probe.boxes().empty());
    EXPECT_EQ(probe.boxes().front().title, "NEDOVRŠENA OPERACIJA");
    EXPECT_EQ(probe.boxes().back().title, "PONUDA JE FORMIRANA");
}

TEST_F(OfferTest, EveryWriteOfTheMakingFailingLeavesTheOfferWholeOrAbsent) {
    on_order(1);
    const auto order = *ops::OrderRef::at(list());
    const auto saved = testsupport::folder_files(data_dir_, kOfferFiles);
    // Before each run the saved files are put back, so each failure starts from the same empty
    // offer tables. The answer is queued inside the run, as every run asks its question anew.
    const int writes = testsupport::sweep_write_faults(
        {"making", [&] { testsupport::put_back_files(data_dir_, saved, kOfferFiles); }, offer_state,
         [&] {
             ui_->answer_yes();
             return orders::make_offer(order, run()).ok();
         }});
    // Guards against a sweep that passes because it met hardly any writes to fail.
    EXPECT_GT(writes, 6);
    ui_->expect_done();
    EXPECT_EQ(list().recno(), 1u);
}

TEST_F(OfferTest, EveryWriteOfTheDeletionFailingLeavesTheOfferWholeOrGone) {
    on_order(1);
    const auto order = *ops::OrderRef::at(list());
    ui_->answer_yes();
    ASSERT_TRUE(orders::make_offer(order, run()).ok());
    // Another offer, which stays.
    put_offer_list({{"BRJ0_", "C01-0005"}, {"UUID_", "uuid-0005"}});
    put_offer_item({{"BRJ0_", "C01-0005"}, {"ROBS_", "00005"}, {"UUID_", "uuid-0005"}, {"LINK_", "F1"}});
    // Saved after the offer and its neighbour are in place, so every run has the same offer to
    // delete.
    const auto saved = testsupport::folder_files(data_dir_, kOfferFiles);
    const int writes = testsupport::sweep_write_faults(
        {"deletion", [&] { testsupport::put_back_files(data_dir_, saved, kOfferFiles); }, offer_state,
         [&] {
             ui_->answer_code("POTVRDA").answer_yes();
             return orders::delete_offer(order.BRJ0_, order.UUID_, database::offer_names("01"), [] {}).ok();
         }});
    EXPECT_GT(writes, 6);
    ui_->expect_done();
}

// The making and the deletion on a disk that fills at each of their writes in
// turn: each ends with its box and the program running, and once the next open
// settled what was left the offer is as the box says: not made when the
// making failed; deleted when the deletion's box says so, whole otherwise.
TEST_F(OfferTest, OnAFullDiskTheMakingAndTheDeletionEndWithTheBoxThatSaysWhatIsLeft) {
    // An error from closing the tables is swallowed so that the settling still takes place; the
    // settling is what brings the tables to a state that can be judged.
    const auto settle = [] {
        try {
            xbase::close_all();
        } catch (const xbase::Error&) {
        }
        orders::settle_offer_tables(database::offer_names("01"));
    };
    // Counts the boxes from the start of the test and not from first_box_, so it grows with each
    // box whichever run shows it.
    const auto shown_count = [&] { return ui_->boxes().size(); };
    const auto make = [&] {
        // The order has to be chosen in each run, because the reset before it closes all areas,
        // the list among them.
        on_order(1);
        ui_->answer_yes();
        return orders::PONUDU_NAPRAVI_IZ_NARUDZBENICE();
    };
    const auto remove = [&] {
        on_order(1);
        ui_->answer_code("POTVRDA").answer_yes();
        return orders::PONUDU_OBRISI_IZ_NARUDZBENICE();
    };
    const auto empty = testsupport::folder_files(data_dir_, kOfferFiles);
    // The tables are closed before their files are replaced underneath them. The returned function
    // holds the saved files by reference, so the map passed in must live until the sweep is over.
    const auto back_to = [&](const std::map<std::string, std::string>& files) {
        return [this, &files] {
            xbase::close_all();
            testsupport::put_back_files(data_dir_, files, kOfferFiles);
        };
    };
    back_to(empty)();
    const std::string none = offer_state();
    EXPECT_GT(testsupport::sweep_full_disk({"making", back_to(empty), make, shown_count,
                                            testsupport::as_before_once_settled(none, settle, offer_state)}),
              6);
    ASSERT_TRUE(make());
    const auto made = testsupport::folder_files(data_dir_, kOfferFiles);
    const std::string whole = offer_state();
    EXPECT_GT(testsupport::sweep_full_disk({"deletion", back_to(made), remove, shown_count,
                                            [&] {
                                                // The last box is copied before the settling, which
                                                // may show a note of its own and so become the last
                                                // one.
                                                const dialogs::Box last = ui_->boxes().back();
                                                const bool deleted = !last.lines.empty() &&
                                                                     last.lines[0] == "Obrisana je Ponuda broj C01-0001";
                                                settle();
                                                // The box decides what is expected: the empty state
                                                // if it announced the deletion, the whole offer in
                                                // any other case, so a box that says the wrong thing
                                                // fails the check as surely as a damaged table.
                                                return offer_state() == (deleted ? none : whole);
                                            }}),
              6);
}

// Both operations killed before each of their writes (the journal's, the
// records', the indexes'): the next settling of the offer tables, with its
// note box, leaves the offer whole or absent, and the operation runs again.
// A power cut after each flush of the run leaves the same after the next
// open (the run whole once it said so), and every index it changed agrees
// with its table.
TEST_F(OfferTest, TheMakingAndTheDeletionKilledBeforeEachWriteAreWholeOrAbsentAfterTheNextOpen) {
    on_order(1);
    const auto order = *ops::OrderRef::at(list());
    // Another offer, which both keep.
    put_offer_list({{"BRJ0_", "C01-0005"}, {"UUID_", "uuid-0005"}});
    put_offer_item({{"BRJ0_", "C01-0005"}, {"ROBS_", "00005"}, {"UUID_", "uuid-0005"}, {"LINK_", "F1"}});
    // Looks only at the list record's number, which is enough to choose whether an operation still
    // has to run; whether the offer is whole is judged by offer_state.
    const auto offered = [] { return trimmed_of(offer_rows("CSP_01.DBF"), "BRJ0_").find("C01-0001") != std::string::npos; };
    // The next open's settling: its notes are the lines of the box it shows.
    const auto settle = [&] {
        // Only boxes shown from here on are searched for notes, or those of earlier runs would be
        // counted again.
        const std::size_t from = boxes().size();
        orders::settle_offer_tables(database::offer_names("01"));
        return testsupport::repair_notes(boxes(), from);
    };
    const auto make = [&] {
        ui_->answer_yes();
        return orders::make_offer(order, run()).ok();
    };
    const auto remove = [&] {
        ui_->answer_code("POTVRDA").answer_yes();
        return orders::delete_offer(order.BRJ0_, order.UUID_, database::offer_names("01"), [] {}).ok();
    };

    // Empty of order 0001's offer only; the neighbour C01-0005 is in these files and so comes back
    // with each reset.
    const auto empty = testsupport::folder_files(data_dir_, kOfferFiles);
    // The last function is the second run after the settling. If the settling finished the offer,
    // making it again would be refused, so the making runs only when the offer is absent.
    const testsupport::KillSweep making_sweep{"making", data_dir_,
                                              [&] { testsupport::put_back_files(data_dir_, empty, kOfferFiles); },
                                              offer_state, make, settle, [&] { return offered() || make(); }};
    EXPECT_GT(testsupport::sweep_kills(making_sweep), 6);
    // The same sweep description serves the power cuts; only the point at which a run is broken
    // off differs, after a flush in place of before a write.
    EXPECT_GT(testsupport::sweep_power_cuts(making_sweep), 3);
    ASSERT_TRUE(make());
    // A keyless item, which only the deletion removes.
    put_offer_item({{"ROBS_", "00006"}, {"UUID_", "uuid-0005"}, {"LINK_", "F2"}});
    const auto made = testsupport::folder_files(data_dir_, kOfferFiles);
    // The mirror of the making's sweep: here the second run is needed only while the offer is
    // still there.
    EXPECT_GT(testsupport::sweep_kills({"deletion", data_dir_,
                                        [&] { testsupport::put_back_files(data_dir_, made, kOfferFiles); },
                                        offer_state, remove, settle, [&] { return !offered() || remove(); }}),
              6);
    ui_->expect_done();
    const std::vector<dialogs::Box> notes = boxes();
    // Whole or absent would also hold if each broken deletion were simply undone. This asks for at
    // least one note of a deletion carried to its end, so that the finishing path is known to have
    // run.
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const dialogs::Box& b) {
        return !b.lines.empty() && b.lines[0] == "Nedovršena operacija je završena: brisanje ponude C01-0001";
    })) << "no kill left a deletion to finish";
}

}  // namespace
}  // namespace lotest
