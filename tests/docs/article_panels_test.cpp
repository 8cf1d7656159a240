// The article panels of the production programs' item forms as a requisition
// or recipe program uses them: the work table open under oRADNA on the item,
// the user's material warehouse in the session, the panels appended to the
// program's element list and the window run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "docs/articles/article_handoff.h"
#include "docs/articles/article_record.h"
#include "docs/articles/article_register.h"
#include "docs/code_list/code_entry_panel.h"
#include "docs/articles/description_panel.h"
#include "docs/articles/production_order_hooks.h"
#include "docs/articles/stock_panel_switch.h"
#include "docs/articles/stock_price_panel.h"
#include "maker/tolmir.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/both_uis.h"
#include "support/folders_fixture.h"
#include "support/held_table.h"
#include "tables/layouts.h"

namespace {

using docs::ColourPair;

// The material warehouse 11 with two articles and a description of one, and
// a requisition's work table whose one item has no article yet.
class PanelsFixture : public testsupport::FoldersTest {
protected:
    // The working object is 01 of type P1 and the material warehouse 11 of type M1, so a panel
    // that reads the wrong one gives other results. The session is reset before these values go
    // in, and the tables come last because they need the folders of the base class.
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
        auto& s = session::session();
        s.object.MAG = "01";
        s.object.OTIP = "P1";
        s.REFERAT = "PROIZVODNO TREBOVANJE";
        s.SIF_MAGMAT = "11";
        s.NAZ_MAGMAT = "MAGACIN SIROVINA";
        s.TIP_MAGMAT = "M1";
        std::filesystem::create_directories(os::join(program_dir_, "DBF"));
        make_register();
        make_work_table();
    }
    // Tables are closed before the base class clears the folders away. The hooks are emptied
    // because tests put lambdas there that refer to their own local variables, which are gone by
    // now.
    void TearDown() override {
        xbase::close_all();
        docs::article_hooks() = {};
        FoldersTest::TearDown();
    }

    std::string data(const std::string& name) const { return os::join(data_dir_, name); }

    // Leaves the tables closed on disk, as the code under test opens them itself. The two articles
    // differ in stock and in CENA_VPR_: one has 38 at 100, the other 0 at 150, which gives the
    // tests a case with stock and one without.
    void make_register() {
        xbase::create_table(data("OS_11.DBF"), docs::article_register_layout());
        auto r = xbase::use(data("OS_11.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        // ASSERT in here leaves the lambda alone, so a failed append marks the test as failed
        // without stopping make_register.
        const auto add = [&](const char* code, const char* name, double stock, double vpr) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("ROBS_", code);
            r.area->put("ROBN_", name);
            r.area->put("GRUP_", "20");
            r.area->put("DOBK_", std::string("KAT-") + code);
            r.area->put("MERA_", "kg");
            r.area->put("TARI_", "1");
            r.area->put("PPUP_", 20.0);
            r.area->put("ZALI_", stock);
            r.area->put("ROK_", 30);
            r.area->put("CENA_FAK_", 90.0);
            r.area->put("CENA_NAB_", 95.0);
            r.area->put("CENA_VPR_", vpr);
            r.area->put("CENA_MPR_", 120.0);
            r.area->put("CENA_DEV_", 0.85);
            r.area->put("DAT0_", xbase::Date{std::chrono::year{2025}, std::chrono::month{3}, std::chrono::day{5}});
        };
        add("00012", "LEPAK ZA DRVO", 38, 100);
        add("00020", "LAK", 0, 150);
        // The indexes are made after the records are in: the one ending in S by code, the one
        // ending in N by name.
        r.area->create_index(data("OS_11_S.NTX"), "ROBS_");
        r.area->create_index(data("OS_11_N.NTX"), "ROBN_");
        xbase::close_area(*r.area);

        xbase::create_table(data("SP_ROBE_O.DBF"), {{"ROBS_", 'C', 5, 0}, {"OPIS_", 'M', 10, 0}});
        auto d = xbase::use(data("SP_ROBE_O.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(d);
        // Only 00012 gets a description; 00020 has no record in this table.
        ASSERT_TRUE(d.area->append_blank());
        d.area->put("ROBS_", "00012");
        d.area->put("OPIS_", "Lepak D3 za drvo, kanta 5 kg");
        xbase::close_area(*d.area);
    }

    void make_work_table() {
        const std::string path = os::join(temp_dir_, "RADNA.DBF");
        xbase::create_table(path, tables::TREBOVANJE_STAVKE1());
        auto r = xbase::use(path, "oRADNA", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("BRJ0_", "T01-0001");
        r.area->put("KOLI_", 1.0);
        r.area->commit();
        // Without keep() the handle would close the area when this method returns; the later code
        // and radna() find it by its alias.
        r.area.keep();
    }

    // Needs the area that make_work_table left open; once the tables are closed the pointer taken
    // here would be null.
    xbase::WorkArea& radna() { return *xbase::area("oRADNA"); }

    // The fake article code list: writes the line into ARTIKAL.CFG (nothing
    // when the line is empty).
    void fake_article_program(const std::string& picked) {
        std::string script = "#!/bin/sh\n";
        if (!picked.empty()) script += "printf '%s' '" + picked + "' > '" + docs::artikal_cfg_path() + "'\n";
        const std::string p = write_program_file("PELMAR.EXE", script);
        ::chmod(p.c_str(), 0755);
    }

    // The raw text, because the tests compare the stored line itself and not just the value read
    // from it.
    std::string switch_file() const { return testsupport::slurp(os::join(program_dir_, "DBF/okvir3.cfg")); }
};

class PanelsTest : public PanelsFixture {
protected:
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

// The first argument chooses the action: 1 stores the second argument, false when it is left out,
// and 0 reads the file. The result is the value now in force, and a read also puts it and the
// file's text into the session.
TEST_F(PanelsTest, SwitchFileDecidesWhichPanelIsShown) {
    EXPECT_FALSE(docs::XOKVIR2());  // a new installation: the file is made in its false state
    EXPECT_EQ(switch_file(), ".F. = Prikaz Stanja na zalihama");
    EXPECT_TRUE(docs::XOKVIR2(1, true));
    EXPECT_EQ(switch_file(), ".T. = Prikaz Stanje na zalihama artikla u stavci dokumenta Referata");
    EXPECT_TRUE(docs::XOKVIR2(0));
    EXPECT_TRUE(session::session().xOkvir2);
    EXPECT_FALSE(docs::XOKVIR2(1));
    EXPECT_EQ(switch_file(), ".F. = Prikaz Stanje na zalihama artikla u stavci dokumenta Referata");
    EXPECT_FALSE(docs::XOKVIR2(2));  // leaves the file as it is
    EXPECT_EQ(switch_file(), ".F. = Prikaz Stanje na zalihama artikla u stavci dokumenta Referata");

    struct Case {
        std::string text;
        bool shown;
    };
    // A .F. in capitals anywhere in the text means false and everything else true. So a line that
    // starts with .T. but mentions .F. later is false, while the empty text and a small .f. are
    // true.
    for (const Case& c : std::vector<Case>{{".T. prvo, pa .F.", false}, {"", true}, {".f. malim slovima", true}}) {
        SCOPED_TRACE(c.text);
        testsupport::spit(os::join(program_dir_, "DBF/okvir3.cfg"), c.text);
        EXPECT_EQ(docs::XOKVIR2(0), c.shown);
        EXPECT_EQ(session::session().cTxt, c.text);
    }
    // A damaged file (control bytes, or longer than any switch line) reads as the empty text.
    for (const std::string& bad : {std::string(".F.\x01 Prikaz"), ".F. " + std::string(600, 'x')}) {
        testsupport::spit(os::join(program_dir_, "DBF/okvir3.cfg"), bad);
        EXPECT_TRUE(docs::XOKVIR2(0)) << bad.size();
        EXPECT_EQ(session::session().cTxt, "");
    }
    // Without the DBF folder nothing can be written and the empty text reads as true.
    std::filesystem::remove_all(os::join(program_dir_, "DBF"));
    // Reading does not fail here: the missing file counts as empty text, which by the rule above
    // is true.
    EXPECT_TRUE(docs::XOKVIR2(0));
}

TEST_F(PanelsTest, TheArticleChoiceFileHandsOverACodeOnlyFromASoundLine) {
    struct Case {
        std::string content;
        const char* code;
        const char* barcode;
    };
    // The control byte's literal is split in two because the hexadecimal escape would otherwise
    // take in the digit after it. The text with a NUL is built with its length, since from the
    // literal alone it would end at the NUL.
    const std::vector<Case> cases = {
        {"LEP01 8600123456789\r\n", "LEP01", "8600123456789"},
        {"LEP\x01" "1 8600123456789", "", ""},              // a control byte in the code
        {std::string("LEP01 86\0 0123", 15), "", ""},       // a NUL in the bar code
        {"LEP01 8600123456789" + std::string(600, ' '), "", ""},  // longer than any such line
    };
    // The user's folder has to exist before the choice file can be written into it.
    ASSERT_TRUE(docs::user_folder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.size());
        testsupport::spit(docs::artikal_cfg_path(), c.content);
        EXPECT_EQ(docs::ARTIKAL_CFG_CITAJ(), c.code);
        // Code and bar code stand or fall together: damage in the bar code alone also empties the
        // code, so no half-read article is handed over.
        EXPECT_EQ(session::session().cfg_abarcod, c.barcode);
    }
}

TEST_F(PanelsTest, PicturesAndColoursOfTheSwitchStockAndListRows) {
    EXPECT_EQ(docs::OZALIHE(false, "ZALIHE1", "ZALIHE2"), "ZALIHE2");
    EXPECT_EQ(docs::OZALIHE(true, "ZALIHE1", "ZALIHE2"), "ZALIHE1");

    struct Stock {
        const char* code;
        double stock;
        ColourPair colours;
    };
    // A blank code gets the normal pair even with a stock of -3, because there is no article to
    // warn about. With a code, 0 and -1 give the warning pair {7, 3}, and 0.001 is already enough
    // for the normal one.
    for (const Stock& c : std::vector<Stock>{{"     ", -3, {2, -2}}, {"00012", 0, {7, 3}}, {"00012", 0.001, {2, -2}},
                                             {"00012", -1, {7, 3}}}) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.stock));
        radna().put("ROBS_", c.code);
        session::session().xx_ZALI = c.stock;
        EXPECT_EQ(docs::ABOJASLOVA(), c.colours);
    }

    struct Row {
        const char* kind;
        std::string stat;
        ColourPair colours;
    };
    // The same mark X gives different pairs by the kind of document. For PROIZVODNI NALOG, an X
    // followed by 24 blanks and a small x both end in {1, 0}.
    for (const Row& c : std::vector<Row>{{"FAKTURA", "X", {1, 0}},
                                         {"PROIZVODNA RECEPTURA", "X", {3, 0}},
                                         {"PROIZVODNO TREBOVANJE", "X", {2, -2}},
                                         {"PROIZVODNI NALOG", "X" + std::string(24, ' '), {1, 0}},
                                         {"PROIZVODNI NALOG", "x", {1, 0}}}) {
        SCOPED_TRACE(std::string(c.kind) + " [" + c.stat + "]");
        EXPECT_EQ(docs::row_colours(c.kind, c.stat), c.colours);
    }
    // From the list row the caller's browse is drawing.
    session::session().REFERAT = "PROIZVODNA RECEPTURA";
    const std::string list = os::join(temp_dir_, "YS_01.DBF");
    xbase::create_table(list, {{"STAT_", 'C', 1, 0}});
    // Opening makes this the current area, which is where ABOJAX reads STAT_; the kind of document
    // comes from the session. The handle r keeps the area open until the test ends.
    auto r = xbase::use(list, "oSPISAK", {xbase::OpenMode::Exclusive, false, {}});
    ASSERT_TRUE(r);
    ASSERT_TRUE(r.area->append_blank());
    r.area->put("STAT_", "X");
    EXPECT_EQ(docs::ABOJAX(), (ColourPair{3, 0}));
}

// Adding the panel also has effects outside the dialog: it names the warehouse in the session, in
// the item's OPST_ and in the external object file, where 77 was written beforehand so that the
// change to 03 can be seen.
TEST_F(PanelsTest, StockPanelPointsTheItemAtTheMaterialWarehouse) {
    auto& s = session::session();
    s.SIF_MAGMAT = "03";
    docs::write_external_object("77");
    dialogs::Dialog d;
    d.add(dialogs::text(dialogs::grid(0, 0, 10, 1), std::string("caller")));
    docs::ARTIKAL_PRIKAZ_ZALIHA_PT(d);
    docs::ARTIKAL_PRIKAZ_ZALIHA_PT(d);  // a second call appends a second panel

    // The caller's one element plus two panels of 21: a frame and the 20 elements inside it.
    // Nothing is replaced on the second call.
    ASSERT_EQ(d.elements.size(), 1u + 2 * 21);
    EXPECT_EQ(d.elements[0].caption(), "caller");
    EXPECT_EQ(d.elements[1].id, docs::kStockFrameId);
    EXPECT_EQ(d.elements[1].caption(), "Zalihe objekta [ 03 ] MAGACIN SIROVINA");
    // The caption is worked out each time it is asked for, so a changed name appears without
    // building the panel again.
    s.NAZ_MAGMAT = "MAGACIN BOJA";  // the caption follows the session
    EXPECT_EQ(d.elements[1].caption(), "Zalihe objekta [ 03 ] MAGACIN BOJA");
    // Elements 2 to 21 are the contents of the first frame. Fields are noted by id and plain texts
    // by caption, which makes one list of the order in which they are drawn and passed through.
    std::vector<std::string> order;
    for (std::size_t i = 2; i <= 21; ++i) {
        const dialogs::Element& e = d.elements[i];
        EXPECT_EQ(e.parent, docs::kStockFrameId);
        order.push_back(e.kind == dialogs::Kind::Entry ? e.id : e.caption());
        if (e.kind == dialogs::Kind::Entry) {
            EXPECT_TRUE(e.read_only) << e.id;
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{
                         "PDV%", "Grupa", "Rok", "GET_xx_ZALI", "GET_xx_MERA", "GET_xx_DAT0", "GET_xx_TARI",
                         "GET_xx_PPUP", "GET_xx_GRUP", "GET_xx_ROK", "Fakturna cena         ",
                         "Nabavna cena          ", "Prosečna nabavna cena ", "Tržišna prodajna cena ",
                         "GET_xx_CENA_FAK", "GET_xx_CENA_NAB", "GET_xx_CENA_VPR", "GET_xx_CENA_MPR",
                         "GET_xx_CENA_DEV", "EUR"}));
    // Element 18 is the 17th entry of the list above, GET_xx_CENA_VPR, and element 14 the 13th,
    // its caption. Inserting an element before them shifts both numbers.
    EXPECT_DOUBLE_EQ(d.elements[18].place.col, 37);  // the average price's field, beside its caption at 36
    EXPECT_DOUBLE_EQ(d.elements[14].place.col, 36);
    EXPECT_EQ(s.IoB, "03");
    EXPECT_EQ(s.IoB_name, "MAGACIN SIROVINA");
    EXPECT_EQ(radna().str("OPST_"), "03");
    EXPECT_EQ(testsupport::slurp(docs::external_object_path()), "03");
}

TEST_F(PanelsTest, DescriptionPanelAfterTheStockPanelOfTheKind) {
    struct Case {
        const char* kind;
        std::size_t elements;
        int message_boxes;
    };
    // The hook holds a reference to this counter, which works because the hook is called only
    // within this test and TearDown empties it.
    int stock_panels_of_orders = 0;
    docs::article_hooks().artikal_prikaz_zaliha_PN = [&](dialogs::Dialog& GetLista) {
        ++stock_panels_of_orders;
        GetLista.add(dialogs::text(dialogs::grid(3.5, 0, 10, 1), std::string("PN zalihe")));
    };
    // The description panel brings 5 elements to each kind. In front of them stand 21 for the
    // requisition and the recipe, 1 from the hook for the production order, and none for a kind
    // the function does not know, which gets a message instead.
    for (const Case& c : std::vector<Case>{{"FAKTURA", 5, 1}, {"PROIZVODNO TREBOVANJE", 21 + 5, 0},
                                           {"PROIZVODNA RECEPTURA", 21 + 5, 0}, {"PROIZVODNI NALOG", 1 + 5, 0}}) {
        SCOPED_TRACE(c.kind);
        session::session().REFERAT = c.kind;
        const std::size_t before = ui_.boxes().size();
        dialogs::Dialog d;
        docs::PRIKAZ_ZALIHA_ARTIKLA(d);
        ASSERT_EQ(d.elements.size(), c.elements);
        // Counted from the end, since the number of elements in front of the description panel
        // differs by kind.
        EXPECT_EQ(d.elements[c.elements - 5].id, docs::kDescriptionFrameId);
        EXPECT_EQ(d.elements[c.elements - 5].caption(), " Opis Artikla");
        EXPECT_EQ(ui_.boxes().size(), before + std::size_t(c.message_boxes));
        if (c.message_boxes) {
            EXPECT_EQ(ui_.boxes().back().title, "PRIKAZ_ZALIHA_ARTIKLA");
            EXPECT_EQ(ui_.boxes().back().lines, std::vector<std::string>{"== GREŠKA U PROGRAMU =="});
        }
    }
    EXPECT_EQ(stock_panels_of_orders, 1);
    ASSERT_NE(docs::GetLista(), nullptr);

    const std::string help = docs::description_panel::help_text();
    // The first line has 25 characters, and with its carriage return and line feed 27.
    EXPECT_EQ(help.substr(0, 27), "Upis OPISA artikla [Opis]\r\n");
    const std::string last = "Opis artikla štampa se u dokumentu onako kako je upisan.";
    EXPECT_EQ(help.substr(help.size() - last.size()), last);
    // Fifteen line ends with text after the last one make sixteen lines, the number seen when the
    // help button is pressed in a later test.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 15);
    const std::size_t before = ui_.boxes().size();
    // A word that is not this panel's own shows no box.
    docs::description_panel::HELP_("naziv");
    EXPECT_EQ(ui_.boxes().size(), before);
}

// The hook notes which area is current while it runs: the work table, whose alias reads in
// capitals, although the caller had another table selected. Afterwards the caller's selection has
// to be back.
TEST_F(PanelsTest, DescriptionEditorRunsOnTheItemAndTheSelectionComesBack) {
    std::string selected_in_editor;
    docs::article_hooks().OPIS_ARTIKLA = [&] { selected_in_editor = xbase::current().alias(); };
    const std::string other = os::join(temp_dir_, "OTHER.DBF");
    xbase::create_table(other, {{"A_", 'C', 1, 0}});
    // Opening this table makes it the current area, so the call starts from a selection that is
    // not the item.
    ASSERT_TRUE(testsupport::hold_table(other, "oSPISAK", {xbase::OpenMode::Exclusive, false, {}}));
    const int caller = xbase::selected();
    docs::POZOVI_OPIS_ARTIKLA();
    EXPECT_EQ(selected_in_editor, "ORADNA");
    EXPECT_EQ(xbase::selected(), caller);
}

// No hook is set here, so the built-in editor opens, finds the record by the item's code and
// stores the text in the register's description table.
TEST_F(PanelsTest, GeneralDescriptionIsEditedInTheRegister) {
    radna().put("ROBS_", "00012");
    ui_.window("OPIS ARTIKLA 00012").type("OPIS_", "Lepak D4, vodootporan").press("ok");
    docs::POZOVI_OPIS_ARTIKLA();
    ui_.expect_done();
    // Opened anew, so that the text comes from the table and not from what the window still holds.
    auto r = xbase::use(data("SP_ROBE_O.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r.area->str("OPIS_"), "Lepak D4, vodootporan");
}

TEST_F(PanelsTest, ReadingTakesTheAverageByTheTypeOfTheWarehouseReadAndKeepsAStoredPrice) {
    // The material warehouse keeps average prices whatever the working object is.
    xbase::create_table(data("OT_11.DBF"), tables::stock_card_layout());
    {
        auto r = xbase::use(data("OT_11.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("ROBS_", "00012");
        r.area->put("DAT0_", xbase::Date{std::chrono::year{2025}, std::chrono::month{1}, std::chrono::day{9}});
        // One card with a quantity of 4 and a value of 330 gives the average 330 / 4 = 82.5
        // expected below.
        r.area->put("URO_", 4.0);
        r.area->put("DUG_", 330.0);
        r.area->create_index(data("OT_11_S.NTX"), tables::kStockCardKey);
        xbase::close_area(*r.area);
    }
    // Opens the register afresh for each look and lets it go on return, so it sees what was stored
    // and does not stand in the way of the next reading.
    const auto stored_vpr = [&](const char* code) {
        auto r = xbase::use(data("OS_11.DBF"), "chk", {xbase::OpenMode::Shared, true, {data("OS_11_S.NTX")}});
        EXPECT_TRUE(r);
        EXPECT_TRUE(r.area->seek(xbase::Value(code), false));
        return std::pair{r.area->num("CENA_PRO_"), r.area->num("CENA_VPR_")};
    };
    session::session().object.OTIP = "P1";  // the session's object would compute nothing
    docs::PODACI_O_ARTIKLU("00012", 1);
    ASSERT_TRUE(docs::PODACI_O_ARTIKLU("00012"));
    EXPECT_DOUBLE_EQ(session::session().xx_CENA_PRO, 82.5);
    // The computed average goes into both fields; before the reading CENA_VPR_ was 100.
    EXPECT_EQ(stored_vpr("00012"), (std::pair{82.5, 82.5}));
    // An article without cards has no average: its stored price stays.
    ASSERT_TRUE(docs::PODACI_O_ARTIKLU("00020"));
    EXPECT_DOUBLE_EQ(session::session().xx_CENA_PRO, 0);
    // No cards means no average, and writing the resulting 0 would have wiped the stored 150.
    EXPECT_EQ(stored_vpr("00020"), (std::pair{0.0, 150.0}));

    // A warehouse kept at selling prices computes nothing, whatever the session's
    // type: a new receipt would halve the average, the stored one stays.
    {
        // The index is opened with the table so that the new card enters it; otherwise a reading
        // by code would not find it.
        auto r = xbase::use(data("OT_11.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {data("OT_11_S.NTX")}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        r.area->put("ROBS_", "00012");
        r.area->put("DAT0_", xbase::Date{std::chrono::year{2025}, std::chrono::month{1}, std::chrono::day{10}});
        // A receipt of 4 without a value: counted in, the average would be 330 / 8 = 41.25.
        r.area->put("URO_", 4.0);
    }
    // The two types change places compared with the start: now the warehouse does not keep
    // averages while the working object does. An unchanged 82.5 shows that the warehouse's type
    // decides.
    session::session().TIP_MAGMAT = "R1";
    session::session().object.OTIP = "M1";
    ASSERT_TRUE(docs::PODACI_O_ARTIKLU("00012"));
    EXPECT_DOUBLE_EQ(session::session().xx_CENA_PRO, 82.5);
    EXPECT_EQ(stored_vpr("00012"), (std::pair{82.5, 82.5}));
    session::session().TIP_MAGMAT = "M1";
    ASSERT_TRUE(docs::PODACI_O_ARTIKLU("00012"));
    // With the type set back the same cards are computed again, so the 82.5 before came from the
    // type and not from a card that was overlooked.
    EXPECT_DOUBLE_EQ(session::session().xx_CENA_PRO, 41.25);
}

// The requisition's item window: the code panel and the two panels below it.
dialogs::Dialog item_window() {
    dialogs::Dialog d;
    d.title = "STAVKA TREBOVANJA";
    // Loads the article of the item's current code into the session values that the panels show. A
    // test that wants an item with a code must therefore put it into the work table before calling
    // item_window.
    docs::UCITAVANJE_ZALIHA_ARTIKLA_EXTERNO();
    docs::UPIS_SIFRE_ARTIKLA(d);
    docs::PRIKAZ_ZALIHA_ARTIKLA(d);
    // A second field of the caller's own, which gives the focus a place outside the panels.
    d.add(dialogs::entry(dialogs::grid(9.5, 0, 10, 1), session::session().yROBS)).with_id("KOLI");
    d.initial_focus = docs::kCodeId;
    return d;
}

// The typed 12 is filled up to 00012, found in the warehouse's register and copied into the item,
// after which the code field is closed to further typing. With the switch at false the stock panel
// is the one shown.
TEST_F(PanelsTest, TypedCodeFillsTheItemAndClosesTheCodeField) {
    docs::XOKVIR2(1, false);
    dialogs::Dialog d = item_window();
    ui_.window("STAVKA TREBOVANJA")
        .expect_enabled(docs::kCodeId, true)
        .type(docs::kCodeId, "12")
        .expect_value(docs::kCodeId, "00012")
        .expect_value(docs::kNameId, "LEPAK ZA DRVO            ")
        .expect_value(docs::kCatalogueId, "KAT-00012                ")
        .expect_value(docs::kStockFieldId, "38.000")
        .expect_enabled(docs::kCodeId, false)
        .check_window([](dialogs::Window& w) {
            // Both panels are in the dialog and the switch only decides which is visible, so the
            // description's frame and its text have to be hidden together.
            EXPECT_TRUE(w.shown(docs::kStockFrameId));
            EXPECT_FALSE(w.shown(docs::kDescriptionFrameId));
            EXPECT_FALSE(w.shown(docs::kDescriptionTextId));
        })
        .close();
    dialogs::read(d);
    ui_.expect_done();
    EXPECT_EQ(radna().str("ROBS_"), "00012");
    // The item records the material warehouse 11 it was taken from, not the working object 01.
    EXPECT_EQ(radna().str("OPST_"), "11");
    EXPECT_DOUBLE_EQ(radna().num("CENA_VPR_"), 100);
    // The description is loaded although its panel is hidden, so flipping the switch later needs
    // no new reading.
    EXPECT_EQ(session::session().xx_OPIS, "Lepak D3 za drvo, kanta 5 kg");
    EXPECT_EQ(testsupport::slurp(docs::external_object_path()), "11");
}

// Digits are a code: 77 becomes 00077, is missing, and gives a message. Letters open the code
// list, which is left without a choice. Both ways the field must stay open and keep the focus, or
// the user could not try again.
TEST_F(PanelsTest, CodeThatIsNotThereOrAnAbandonedPickLeavesNoCode) {
    dialogs::Dialog d = item_window();
    ui_.window("STAVKA TREBOVANJA")
        .type(docs::kCodeId, "77")
        .expect_enabled(docs::kCodeId, true)
        .expect_focus(docs::kCodeId)
        .type(docs::kCodeId, "LEP")
        .expect_value(docs::kCodeId, "     ")
        .expect_enabled(docs::kCodeId, true)
        .expect_focus(docs::kCodeId)
        .close();
    // The material warehouse's code list, left without a choice.
    ui_.window("11 |  MAGACIN SIROVINA M1 | Artikli=2").press("Izlaz;Esc");
    dialogs::read(d);
    ui_.expect_done();
    EXPECT_EQ(radna().str("ROBS_"), "     ");  // never "00000"
    const auto stops = ui_.boxes_of(dialogs::BoxKind::Error);
    // One message for the unknown code; giving up the choice adds none.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].title, "STOP 00077");
    EXPECT_EQ(stops[0].lines, (std::vector<std::string>{"U Spisku artikala objekta 11", "ne postoji šifra artikla 00077"}));
}

// LA places the list on LAK, code 00020. Its stock is 0, so the stock field shows the pair {7, 3}
// used for an article with nothing left.
TEST_F(PanelsTest, PickFromTheCodeListTakesTheArticle) {
    dialogs::Dialog d = item_window();
    ui_.window("STAVKA TREBOVANJA")
        .type(docs::kCodeId, "LA")
        .expect_value(docs::kCodeId, "00020")
        .expect_enabled(docs::kCodeId, false)
        .expect_colors(docs::kStockFieldId, docs::platform_colour(7), docs::platform_colour(3))
        .close();
    // The material warehouse's code list opens on the typed name and takes it over.
    ui_.window("11 |  MAGACIN SIROVINA M1 | Artikli=2").press("Preuzmi;ENTER");
    dialogs::read(d);
    ui_.expect_done();
    EXPECT_EQ(radna().str("ROBN_"), "LAK                      ");
}

// The code is in the work table before the window is built, so the field starts closed. The switch
// at true puts the description panel in the place of the stock panel.
TEST_F(PanelsTest, ItemWithACodeShowsItProtectedAndHelpButtonsShowTheirTexts) {
    radna().put("ROBS_", "00012");
    radna().put("ROBN_", "LEPAK ZA DRVO");
    docs::XOKVIR2(1, true);
    dialogs::Dialog d = item_window();
    ui_.window("STAVKA TREBOVANJA")
        .expect_enabled(docs::kCodeId, false)
        .expect_value(docs::kCodeId, "00012")
        .check_window([](dialogs::Window& w) {
            EXPECT_FALSE(w.shown(docs::kStockFrameId));
            EXPECT_TRUE(w.shown(docs::kDescriptionFrameId));
        })
        .expect_caption(docs::kDescriptionTextId, "Lepak D3 za drvo, kanta 5 kg")
        .press(docs::kCodeHelpId)
        .press(docs::kNameHelpId)
        .press(docs::kDescriptionHelpId)
        .close();
    dialogs::read(d);
    ui_.expect_done();
    const auto views = ui_.boxes_of(dialogs::BoxKind::ReadOnly);
    std::vector<std::string> titles;
    for (const auto& v : views) titles.push_back(v.title);
    // Three buttons give four boxes: the description button is answered by the code panel and by
    // the description panel, each with its own text under the same title.
    EXPECT_EQ(titles, (std::vector<std::string>{"ŠIFRA", "NAZIV", "OPIS", "OPIS"}));
    // Asserted, since the lines below index up to views[3].
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0].lines.size(), 15u);
    EXPECT_EQ(views[1].lines.size(), 8u);
    EXPECT_EQ(views[2].lines.size(), 17u);  // the code panel's description help
    EXPECT_EQ(views[3].lines.size(), 16u);  // the description panel's own
}

TEST_F(PanelsTest, ProductionOrderItemRunsTheProgramsLoader) {
    session::session().REFERAT = "PROIZVODNI NALOG";
    // Makes the working object the warehouse 11, the one the fixture has a register for.
    session::session().object.MAG = "11";
    std::vector<std::string> loaded;
    // For a production order the program's own loader takes the place of the shared one. It gets
    // the filled-up code, and the single entry expected below shows that it was not called for the
    // blank code when the window was built.
    docs::article_hooks().ucitavanje_zaliha_artikla = [&](const std::string& code) { loaded.push_back(code); };
    docs::article_hooks().artikal_prikaz_zaliha_PN = [](dialogs::Dialog&) {};
    dialogs::Dialog d = item_window();
    ui_.window("STAVKA TREBOVANJA").type(docs::kCodeId, "20").expect_enabled(docs::kCodeId, false).close();
    dialogs::read(d);
    ui_.expect_done();
    EXPECT_EQ(loaded, std::vector<std::string>{"00020"});
}

// The same flow on both Uis, the Qt one driven by real key events.
template <class P>
class PanelsBothUis : public PanelsFixture, public testsupport::OnBothUis<P> {};
// Runs each test of this suite once for each Ui type in the list, with readable names in place of
// numbers.
TYPED_TEST_SUITE(PanelsBothUis, testsupport::BothUis, testsupport::UiNames);

// The members come from base classes that depend on the template parameter, so they have to be
// reached through this->.
TYPED_TEST(PanelsBothUis, CodeEntryAndSwitchedPanels) {
    docs::XOKVIR2(1, false);
    dialogs::Dialog d = item_window();
    this->ui()
        .window("STAVKA TREBOVANJA")
        .type(docs::kCodeId, "12")
        .expect_value(docs::kNameId, "LEPAK ZA DRVO            ")
        .expect_value("GET_xx_CENA_VPR", "100.00")
        .expect_enabled(docs::kCodeId, false)
        .check_window([](dialogs::Window& w) {
            EXPECT_TRUE(w.shown(docs::kStockFrameId));
            EXPECT_TRUE(w.shown(docs::kStockFieldId));
            EXPECT_FALSE(w.shown(docs::kDescriptionFrameId));
            // The calling program flips the switch and shows its window again.
            docs::XOKVIR2(1, true);
            // Visibility is worked out anew on refresh; the dialog is not rebuilt, and the fields
            // inside a frame must follow the frame.
            w.refresh();
            EXPECT_FALSE(w.shown(docs::kStockFrameId));
            EXPECT_FALSE(w.shown(docs::kStockFieldId));
            EXPECT_TRUE(w.shown(docs::kDescriptionFrameId));
            EXPECT_TRUE(w.shown(docs::kDescriptionTextId));
        })
        .expect_caption(docs::kDescriptionTextId, "Lepak D3 za drvo, kanta 5 kg")
        .close();
    dialogs::read(d);
    this->ui().expect_done();
    EXPECT_EQ(this->radna().str("ROBS_"), "00012");
}

// The code field sounds its tone each time it gets the focus, and only then:
// not while the window opens on another field, nor once the code is taken.
TYPED_TEST(PanelsBothUis, TheCodeFieldSoundsItsToneWhenItGetsTheFocus) {
    docs::XOKVIR2(1, false);
    dialogs::Dialog d = item_window();
    // Starts on the other field, so the code field gets the focus for the first time when the
    // script types into it.
    d.initial_focus = "KOLI";
    std::size_t before_typing = 0;
    this->ui()
        .window("STAVKA TREBOVANJA")
        .check_window([&](dialogs::Window&) { before_typing = this->ui().tones().size(); })
        .type(docs::kCodeId, "12")
        .type("KOLI", "3")
        .expect_enabled(docs::kCodeId, false)
        .close();
    dialogs::read(d);
    this->ui().expect_done();
    EXPECT_EQ(before_typing, 0u);
    // Asserted before the first tone is read. One tone in all means that moving on to KOLI and
    // closing the code field sounded nothing more.
    ASSERT_EQ(this->ui().tones().size(), 1u);
    EXPECT_EQ(this->ui().tones()[0].frequency, 80);
}

}  // namespace
