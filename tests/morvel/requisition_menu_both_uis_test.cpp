// "Formiraj Trebovanje Materijala" of the order list's material menu, on both
// Uis (the Qt Ui driven by real key and mouse events): the requisition of the
// current order is made from the recipes and stored, and the order marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "order_list_fixture.h"
#include "docs/requisitions/requisition.h"
#include "orders/list_commands.h"
#include "orders/order_list.h"
#include "platform/dialogs/keys.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "support/other_process.h"
#include "support/qt_script_ui.h"
#include "support/workstation.h"

namespace {

using namespace oltest;
using dialogs::special_key;
namespace vk = dialogs::vk;

// The other workstation's Ui: scripted, and waiting at the question before
// replacing a stored requisition until the test lets it go on.
class AtReplacementQuestion : public dialogs::TestUi {
public:
    // Failures here are printed and recorded in the caller's flag instead of going to ADD_FAILURE.
    // The workstation's function folds the flag into its return value, which the test reads
    // through join(). The flag and ws are held by reference and must outlive this Ui.
    AtReplacementQuestion(testsupport::Workstation& ws, bool& failed)
        : TestUi([&failed](const std::string& m) {
              std::fprintf(stderr, "other workstation: %s\n", m.c_str());
              failed = true;
          }),
          ws_(ws) {}
    bool ask_yes_no(const dialogs::Box& b) override {
        // The pause comes before the scripted answer is taken, so the other side stands still with
        // its making done and its archive not yet begun. Questions with other titles are answered
        // at once.
        if (b.title == "IZMENA POSTOJEĆEG TREBOVANJA") ws_.reached();
        return TestUi::ask_yes_no(b);
    }

private:
    testsupport::Workstation& ws_;
};

// The other workstation's Ui: scripted, and waiting at the confirmation code
// before replacing a stored requisition; then it cancels the code (Esc).
class AtCodePrompt : public dialogs::TestUi {
public:
    AtCodePrompt(testsupport::Workstation& ws, bool& failed)
        : TestUi([&failed](const std::string& m) {
              std::fprintf(stderr, "other workstation: %s\n", m.c_str());
              failed = true;
          }),
          ws_(ws) {}
    std::optional<std::string> ask_text(const dialogs::Prompt& p) override {
        // Prompts are told apart by title alone. If the title changes in the program, this Ui no
        // longer stops here and the test's wait_point() is never reached through it.
        if (p.title != "Šifra za potvrdu") return TestUi::ask_text(p);
        ws_.reached();
        // An empty optional is the cancelled prompt. The scripted answers are not consulted, so
        // the script for this Ui holds no code.
        return std::nullopt;
    }

private:
    testsupport::Workstation& ws_;
};

// The parameter picks the Ui: false keeps the scripted one from the base fixture, true replaces it
// with the Qt one. The test bodies are the same for both, so their scripts may use just what both
// Uis understand.
class RequisitionMenuOnBothUis : public OrderListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OrderListTest::SetUp();
        tables::RECEPTURA_DBF_CREATE({}, false);
        tables::NALOG_DBF_CREATE({}, false);
        tables::TREBOVANJE_DBF_CREATE({}, false);
        xbase::close_all();
        if (GetParam()) {
            // A scope is built on the Ui that ui_ owns, and assigning ui_ destroys that object.
            // The old scope therefore goes first, and a new one is made once the Qt Ui exists.
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        }
    }
    // Each box but the progress bars: its title and first line.
    std::vector<std::string> box_heads() {
        std::vector<std::string> heads;
        // A box without lines still gives an entry, its title followed by a colon and a space, so
        // the expected lists account for it.
        for (const dialogs::Box& b : boxes())
            if (b.kind != dialogs::BoxKind::Progress) heads.push_back(b.title + ": " + (b.lines.empty() ? "" : b.lines[0]));
        return heads;
    }
    // Appends one record to a data table. The index files are opened along with it so that the new
    // keys enter them; a record added without them could not be found through the index. An ASSERT
    // in here leaves this helper alone, and the calling test goes on.
    static void put(const std::string& file, const std::vector<std::pair<const char*, xbase::Value>>& fields,
                    const std::vector<std::string>& indexes) {
        // The fixture table is opened in an area of its own, and the guard gives the caller back
        // the area it had selected.
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        for (const auto& i : indexes) o.indexes.push_back(tables::data_path(i));
        auto r = xbase::use(tables::data_path(file), "FIXTURE", o);
        ASSERT_TRUE(r) << r.reason;
        ASSERT_TRUE(r.area->append_blank());
        for (const auto& [k, v] : fields) r.area->put(k, v);
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    // Order C01-0005 of one item, 3 of 00101, whose recipe takes 0.5 of 10001.
    void order_c01_0005() {
        put("CS_01.DBF",
            {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 5, 7)}, {"BRJ1_", "Ugovor 5"}, {"DAT1_", day(2024, 5, 6)},
             {"VAL1_", day(2024, 6, 1)}, {"DOBN_", "Kupac"}, {"UUID_", "uuid-5"}},
            index_files());
        put("CT_01.DBF",
            {{"BRJ0_", "C01-0005"}, {"ROBS_", "00101"}, {"ROBN_", "Sto"}, {"KOLI_", 3.0}, {"CENA_VPR_", 100.0},
             {"UUID_", "uuid-5"}, {"LINK_", "l1"}},
            {"CT_01_B.NTX", "CT_01_L.NTX"});
        put("YT_01.DBF", {{"DOBS_", "00101"}, {"ROBS_", "10001"}, {"KOLI_", 0.5}, {"CENA_VPR_", 2.0}, {"OPST_", "11"}},
            {"YT_01_B.NTX"});
    }
    // Reads the stored requisition lines with no index open, so they come in the order of their
    // records. Unlike the loop in the two-order test, it does not check deleted().
    static std::vector<std::pair<std::string, double>> stored_lines() {
        std::vector<std::pair<std::string, double>> out;
        auto r = xbase::use(tables::data_path("TT_01.DBF"), "PEEK", {});
        EXPECT_TRUE(r);
        // ASSERT macros need a void function, so a failed open is reported by EXPECT and ends here
        // with an empty list.
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            out.emplace_back(text::trim(r.area->str("ROBS_")), r.area->num("KOLI_"));
        xbase::close_area(*r.area);
        return out;
    }
};

TEST_P(RequisitionMenuOnBothUis, TheMaterialMenuMakesAndStoresTheRequisitionOfTheCurrentOrder) {
    put("CS_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 5, 7)}, {"BRJ1_", "Ugovor 5"}, {"DAT1_", day(2024, 5, 6)},
         {"VAL1_", day(2024, 6, 1)}, {"DOBN_", "Kupac"}, {"UUID_", "uuid-5"}},
        index_files());
    put("CT_01.DBF",
        {{"BRJ0_", "C01-0005"}, {"ROBS_", "00101"}, {"ROBN_", "Sto"}, {"KOLI_", 3.0}, {"CENA_VPR_", 100.0},
         {"UUID_", "uuid-5"}, {"LINK_", "l1"}},
        {"CT_01_B.NTX", "CT_01_L.NTX"});
    // The order is for 3 pieces, so the recipe's 0.5 and 4.0 per piece must come out as 1.5 and
    // 12.
    for (const auto& [material, quantity] : {std::pair{"10001", 0.5}, std::pair{"10002", 4.0}})
        put("YT_01.DBF",
            {{"DOBS_", "00101"}, {"ROBS_", material}, {"KOLI_", quantity}, {"CENA_VPR_", 2.0}, {"OPST_", "11"}},
            {"YT_01_B.NTX"});

    // The window steps and the answer are queued before SPISAK runs, since that call returns after
    // the window has been left. expect_done() then checks that the whole script was used.
    ui_->window("LOC | NARUDŽBENICE  ( 1 )").press("ooMenu2.4").press("Exit");
    ui_->answer_yes();
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();

    EXPECT_EQ(stored_lines(), (std::vector<std::pair<std::string, double>>{{"10001", 1.5}, {"10002", 12}}));
    auto r = xbase::use(list_file(), "CHECK", {});
    ASSERT_TRUE(r);
    EXPECT_EQ(text::trim(r.area->str("STAT_")), "TM");
    xbase::close_area(*r.area);
    const auto info = ui_->boxes_of(dialogs::BoxKind::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].title, "ARHIVA TREBOVANJA");
    EXPECT_EQ(info[0].lines[0], "FORMIRANO JE I ARHIVIRANO JE TREBOVANJE");
}

// Another workstation has the scratch open: the first press is refused with the
// network message; pressed again once it is free, the requisition is made.
TEST_P(RequisitionMenuOnBothUis, ARequisitionRefusedForAHeldScratchIsMadeOnTheNextPress) {
    order_c01_0005();
    xbase::close_all();
    // The lambda runs on the other side and returns true once it has the scratch table open.
    // keep() leaves the area open after the local result goes out of scope, which is what makes
    // the table stay held.
    auto other = std::make_unique<testsupport::OtherProcess>([] {
        auto r = xbase::use(tables::data_path("XT_01_T.DBF"), "HELD", {});
        if (!r) return false;
        r.area.keep();
        return true;
    });
    ASSERT_TRUE(other->holding());

    ui_->window("LOC | NARUDŽBENICE  ( 1 )")
        .press("ooMenu2.4")
        .check_window([&](dialogs::Window&) {
            // Letting go between the two presses is what separates the refused attempt from the
            // successful one. The answer added here serves the second press.
            other.reset();
            ui_->answer_yes();
        })
        .press("ooMenu2.4")
        .press("Exit");
    // This answer is queued before the window opens, so it comes ahead of the one added in
    // check_window and goes to the first press.
    ui_->answer_yes();
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();

    EXPECT_EQ(box_heads(), (std::vector<std::string>{
                          "Formiraj trebovanje materijala: Formira se i arhivira se:",
                          "MREŽA: Tabela ili fajl je u upotrebi na mreži.",
                          "Formiraj trebovanje materijala: NIJE FORMIRANO TREBOVANJE",
                          "Formiraj trebovanje materijala: Formira se i arhivira se:",
                          "ARHIVA TREBOVANJA: FORMIRANO JE I ARHIVIRANO JE TREBOVANJE",
                      }));
    EXPECT_EQ(stored_lines(), (std::vector<std::pair<std::string, double>>{{"10001", 1.5}}));
}

// Another workstation is between its making and its archive (at the question
// before replacing its order's stored requisition): it holds the scratch, so
// this one's making is refused with the network message naming it, and the
// list keeps the keys. Once the other has stored its requisition, the next
// press makes this one's; each stored requisition holds its own order's lines.
TEST_P(RequisitionMenuOnBothUis, AMakingRefusedWhileAnotherIsBeforeItsArchiveIsMadeNextAndBothAreRight) {
    for (const char* n : {"C01-0005", "C01-0006"})
        put("CS_01.DBF",
            {{"BRJ0_", n}, {"DAT0_", day(2024, 5, 7)}, {"BRJ1_", "Ugovor"}, {"DAT1_", day(2024, 5, 6)},
             {"VAL1_", day(2024, 6, 1)}, {"DOBN_", "Kupac"}, {"UUID_", std::string("uuid-") + n}},
            index_files());
    // Expected quantities are quantity x per_unit: 3 x 0.5 = 1.5 for the first order and 2 x 1.5 =
    // 3.0 for the second. Different materials make it visible if lines of one order end up under
    // the other.
    const struct {
        const char *number, *product, *material;
        double quantity, per_unit;
    } lines[] = {{"C01-0005", "00101", "10001", 3, 0.5}, {"C01-0006", "00102", "20001", 2, 1.5}};
    for (const auto& l : lines) {
        put("CT_01.DBF",
            {{"BRJ0_", l.number}, {"ROBS_", l.product}, {"ROBN_", "Proizvod"}, {"KOLI_", l.quantity},
             {"UUID_", std::string("uuid-") + l.number}, {"LINK_", std::string("l-") + l.number}},
            {"CT_01_B.NTX", "CT_01_L.NTX"});
        put("YT_01.DBF", {{"DOBS_", l.product}, {"ROBS_", l.material}, {"KOLI_", l.per_unit}, {"OPST_", "11"}},
            {"YT_01_B.NTX"});
    }
    // An older stored line for C01-0006 is what brings the other workstation to the replacement
    // question. C01-0005 has none, so the making here meets no such question.
    put("TT_01.DBF", {{"BRJ0_", "C01-0006"}, {"ROBS_", "OLD"}}, {"TT_01_B.NTX"});
    xbase::close_all();

    testsupport::Workstation other([](testsupport::Workstation& ws) {
        bool failed = false;
        AtReplacementQuestion ui(ws, failed);
        dialogs::ScopedUi scoped(ui);
        // The answers follow the order of the boxes: the question whether to make it, the
        // confirmation code, then the replacement question at which this Ui first pauses.
        ui.answer_yes().answer_code("POTVRDA").answer_yes();
        // The list as its window opens it, which names the order's tables too.
        const auto& s = session::session();
        if (!orders::START___DBF_OSPISAK(s.REFERAT, s.object.MAG)) return false;
        xbase::select(orders::kListAlias);
        // The other workstation must work on C01-0006, as the test's own window takes row 0,
        // C01-0005. With the same order on both sides, mixed-up lines could not be told apart.
        if (!xbase::current().locate([](xbase::WorkArea& a) { return text::trim(a.str("BRJ0_")) == "C01-0006"; }))
            return false;
        const bool made = docs::TREBOVANJE_NAPRAVI_OBRISI();
        xbase::close_all();
        ui.expect_done();
        // Both parts are needed: the making can succeed while the script reported a failure, and
        // the printed message alone would not fail the test.
        return made && !failed;
    });
    // The list is not opened until the other side has reached its question. Without this wait the
    // first press could come before the scratch is held and would not be refused.
    ASSERT_TRUE(other.wait_point()) << "the other is at its question";

    ui_->window("LOC | NARUDŽBENICE  ( 2 )")
        .go_to_row(orders::kBrowseId, 0)
        .press("ooMenu2.4")
        .check_window([&](dialogs::Window&) {
            other.go();
            // join() waits for the other side to finish, so its requisition is stored and its
            // tables are closed before the second press.
            EXPECT_TRUE(other.join()) << "the other stored its requisition";
            ui_->answer_yes();
        })
        .expect_focus(orders::kBrowseId)
        .key(special_key(vk::Down))
        .expect_value(orders::kBrowseId, "1")
        .key(special_key(vk::Up))
        .expect_value(orders::kBrowseId, "0")
        .press("ooMenu2.4")
        .press("Exit");
    ui_->answer_yes();
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();

    EXPECT_EQ(box_heads(), (std::vector<std::string>{
                          "Formiraj trebovanje materijala: Formira se i arhivira se:",
                          "MREŽA: Tabela ili fajl je u upotrebi na mreži.",
                          "Formiraj trebovanje materijala: NIJE FORMIRANO TREBOVANJE",
                          "Formiraj trebovanje materijala: Formira se i arhivira se:",
                          "ARHIVA TREBOVANJA: FORMIRANO JE I ARHIVIRANO JE TREBOVANJE",
                      }));
    for (const dialogs::Box& b : boxes()) {
        if (b.title == "MREŽA") {
            // The name carries the order being made here, C01-0005, not the C01-0006 that the
            // other workstation is working on.
            EXPECT_EQ(text::trim(b.lines.at(1)), "TREBOVANJE C01-0005") << "the scratch, by name";
        }
    }

    std::vector<std::string> stored;
    auto r = xbase::use(tables::data_path("TT_01.DBF"), "PEEK", {});
    ASSERT_TRUE(r);
    for (r.area->go_top(); !r.area->eof(); r.area->skip())
        if (!r.area->deleted())
            stored.push_back(text::trim(r.area->str("BRJ0_")) + " " + text::trim(r.area->str("ROBS_")) + " " +
                             text::transform(r.area->num("KOLI_"), "9.9"));
    xbase::close_area(*r.area);
    // The other workstation stored first, so its line comes first in record order. The OLD line is
    // no longer among the undeleted records.
    EXPECT_EQ(stored, (std::vector<std::string>{"C01-0006 20001 3.0", "C01-0005 10001 1.5"}));
}

// Another workstation replaces the order's stored requisition and stops at the
// confirmation code; this one's press is refused with the network message; the
// other cancels the code (Esc) while it shows; the failure box that follows
// says what held the scratch; the next press here makes and stores the
// requisition.
TEST_P(RequisitionMenuOnBothUis, AMakingRefusedWhileAnotherIsAtItsCodePromptSaysWhyAndIsMadeOnceTheOtherCancels) {
    order_c01_0005();
    // With a stored line for the same order, both workstations are led to the confirmation code.
    // As the other one cancels, the line is still there for the second press here.
    put("TT_01.DBF", {{"BRJ0_", "C01-0005"}, {"ROBS_", "OLD"}}, {"TT_01_B.NTX"});
    xbase::close_all();

    testsupport::Workstation other([](testsupport::Workstation& ws) {
        bool failed = false;
        AtCodePrompt ui(ws, failed);
        dialogs::ScopedUi scoped(ui);
        // One answer is enough: after the first question comes the code prompt, which this Ui
        // cancels by itself.
        ui.answer_yes();
        const auto& s = session::session();
        if (!orders::START___DBF_OSPISAK(s.REFERAT, s.object.MAG)) return false;
        xbase::select(orders::kListAlias);
        const bool made = docs::TREBOVANJE_NAPRAVI_OBRISI();
        xbase::close_all();
        ui.expect_done();
        // The cancelled code must make the call return false, so success on this side means that
        // nothing was made and the script reported no failure.
        return !made && !failed;
    });
    ASSERT_TRUE(other.wait_point()) << "the other is at its code prompt";

    ui_->window("LOC | NARUDŽBENICE  ( 1 )")
        .press("ooMenu2.4")
        .check_window([&](dialogs::Window&) {
            other.go();
            EXPECT_TRUE(other.join()) << "the other cancelled";
            // The second press replaces the line still stored, so it needs three answers: yes to
            // making, the code, and yes to replacing. The first press uses the single yes queued
            // before SPISAK.
            ui_->answer_yes().answer_code("POTVRDA").answer_yes();
        })
        .press("ooMenu2.4")
        .press("Exit");
    ui_->answer_yes();
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();

    EXPECT_EQ(box_heads(), (std::vector<std::string>{
                          "Formiraj trebovanje materijala: Formira se i arhivira se:",
                          "MREŽA: Tabela ili fajl je u upotrebi na mreži.",
                          "Formiraj trebovanje materijala: NIJE FORMIRANO TREBOVANJE",
                          "Formiraj trebovanje materijala: Formira se i arhivira se:",
                          "Šifra za potvrdu: Za potvrdu upišite reč POTVRDA ili šifru za potvrdu",
                          "IZMENA POSTOJEĆEG TREBOVANJA: Postoji Trebovanje broj C01-0005",
                          "ARHIVA TREBOVANJA: FORMIRANO JE I ARHIVIRANO JE TREBOVANJE",
                      }));
    // The refusal, read after the other has let go, says what held the scratch then.
    const std::vector<dialogs::Box> shown = boxes();
    // Boxes are searched by first line because several share the same title. The copy in shown
    // keeps the iterator valid for the checks that follow.
    const auto refused = std::find_if(shown.begin(), shown.end(), [](const dialogs::Box& b) {
        return !b.lines.empty() && b.lines[0] == "NIJE FORMIRANO TREBOVANJE";
    });
    ASSERT_NE(refused, shown.end());
    // The whole text is compared, with the order's number and date on the second line and the
    // empty line at the end. The wording is in the past tense, so it stays true after the other
    // user has let go.
    EXPECT_EQ(refused->lines, (std::vector<std::string>{"NIJE FORMIRANO TREBOVANJE", "   C01-0005 07.05.2024",
                                                        "Trebovanje u izradi XT_01_T.DBF je tada držao",
                                                        "drugi korisnik, koji formira ili arhivira",
                                                        "trebovanje za objekat 01.", "Pokušajte ponovo kada on završi.",
                                                        ""}));
    // A single line of 3 x 0.5 = 1.5 shows that the OLD line was replaced and not added to.
    EXPECT_EQ(stored_lines(), (std::vector<std::pair<std::string, double>>{{"10001", 1.5}}));
}

// The generator turns the parameter into a readable test name suffix. Names must be unique within
// the suite and may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothUis, RequisitionMenuOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
