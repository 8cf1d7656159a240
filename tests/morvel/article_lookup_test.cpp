// Reading an article into the item's article variables, and taking a code
// into an order line through the article frame of an item window.
#include "article_test_fixture.h"

#include "articles/article_lookup.h"
#include "docs/code_list/article_activation.h"
#include "docs/articles/article_record.h"
#include "platform/os/files.h"
#include "platform/text/text.h"
#include "support/held_table.h"

namespace articletest {
namespace {

using dialogs::BoxKind;

// Lookups are tested in two ways: by calling the reading functions directly and checking the
// session variables, or by running a whole item window through run_item_window and checking the
// line it leaves behind.
class ArticleLookupTest : public ArticleTest {
protected:
    // The item window as the item dialog puts it together: frame, panel and
    // the change-code button.
    // nested appends the scripts of windows the item window opens.
    void run_item_window(const std::function<void(dialogs::TestUi::WindowScript&)>& script,
                         const std::function<void()>& nested = {}) {
        xbase::select("oRADNA");
        // The article of the current line is loaded before the dialog is built, so callers must
        // place the working table on the right record first.
        articles::ARTIKAL1_UCITAVANJE_ZALIHA_ARTIKLA();
        dialogs::Dialog d;
        d.title = "STAVKA";
        articles::ARTIKAL3_UPIS_SIFRE_ARTIKLA(d);
        articles::ARTIKAL2_PRIKAZ_ZALIHA_ARTIKLA(d);
        d.add(dialogs::push_button(dialogs::grid(13, 0, 10, 2), "Šifra;artikla",
                                   [](dialogs::Window& w) { articles::OPEN_CODE_FIELD(w); }));
        // Scripts are queued before dialogs::read, which plays them. The item window's script
        // comes first and nested ones after it, in the order the windows open.
        script(ui_.window("STAVKA"));
        if (nested) nested();
        dialogs::read(d);
        ui_.expect_done();
    }
    // Looks for an exact title among the boxes of one kind, so other boxes shown on the way do not
    // disturb the check.
    bool shown(BoxKind k, const std::string& title) const {
        for (const auto& b : ui_.boxes_of(k))
            if (b.title == title) return true;
        return false;
    }
};

TEST_F(ArticleLookupTest, ReadFillsEveryVariableWithTheDescriptionAndRestoresTheSelection) {
    xbase::select("oRADNA");
    // The same code that succeeds without a second argument gives false when 1 is passed.
    ASSERT_FALSE(articles::ARTIKAL4_PODACI_O_ARTIKLU("00012", 1));
    ASSERT_TRUE(articles::ARTIKAL4_PODACI_O_ARTIKLU("00012"));
    const auto& s = session::session();
    EXPECT_EQ(s.xx_ROBS, "00012");
    EXPECT_EQ(s.xx_ROBN, text::pad_right("MLEKO", 25));
    EXPECT_EQ(s.xx_DOBK, text::pad_right("KAT-00012", 25));
    EXPECT_EQ(s.xx_ROBK, text::pad_right("86000012", 25));
    EXPECT_EQ(s.xx_MERA, "KOM");
    EXPECT_EQ(s.xx_TARI, "3");
    EXPECT_DOUBLE_EQ(s.xx_ZALI, 5.125);
    EXPECT_DOUBLE_EQ(s.xx_PPUP, 20);
    EXPECT_DOUBLE_EQ(s.xx_ROK, 30);
    EXPECT_DOUBLE_EQ(s.xx_CENA_VPR, 80);
    EXPECT_DOUBLE_EQ(s.xx_CENA_MPR, 100);
    EXPECT_DOUBLE_EQ(s.xx_CENA_DEV, 0.85);
    EXPECT_EQ(s.xx_DAT0, (xbase::Date{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}}));
    // The description arrives with its outer blanks, while the item's description window offers it
    // trimmed.
    EXPECT_EQ(s.xx_OPIS, "  Mleko 2,8% mm, litar  ");
    EXPECT_EQ(xbase::current().alias(), "ORADNA");
    // The article list must not stay open after the read, and the selection must be back on the
    // working table.
    EXPECT_EQ(xbase::area("oRTIKLI"), nullptr);
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(ArticleLookupTest, MissingCodeKeepsThePreviousArticleAloneButTheLoaderEmptiesIt) {
    ASSERT_TRUE(articles::ARTIKAL4_PODACI_O_ARTIKLU("00012"));
    // A code the list lacks shows a box and returns false but leaves the variables alone, so a
    // caller that ignores the result still sees article 00012.
    EXPECT_FALSE(articles::ARTIKAL4_PODACI_O_ARTIKLU("00077"));
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].title, "STOP 00077");
    EXPECT_EQ(ui_.boxes()[0].lines,
              (std::vector<std::string>{"U Spisku artikala objekta 01", "ne postoji šifra artikla 00077"}));
    EXPECT_EQ(session::session().xx_ROBS, "00012");

    radna().go_to(2);  // the new line, code 00000, which the list lacks
    articles::ARTIKAL1_UCITAVANJE_ZALIHA_ARTIKLA();
    const auto& s = session::session();
    // The emptied code is four blanks, although article codes have five characters. Compare
    // against this exact value when testing for no article.
    EXPECT_EQ(s.xx_ROBS, "    ");
    EXPECT_DOUBLE_EQ(s.xx_CENA_MPR, 0);
    EXPECT_EQ(s.xx_OPIS, "");
    EXPECT_EQ(s.IoB, "01");
}

TEST_F(ArticleLookupTest, GuardsAndKindsGiveFalseWithTheirBoxes) {
    // Each row names a warehouse, document kind, code and build, with the box titles expected in
    // order. A blank code fails silently, while an empty warehouse or a kind the build does not
    // serve gives a box titled after the function. The six-character code 123456 gives the STOP
    // box.
    struct Case {
        std::string mag, kind, code;
        docs::ArticleBuild build;
        std::vector<std::string> titles;
    } cases[] = {
        {"01", "NARUDZBENICA KUPCA", "     ", docs::ArticleBuild::Program, {}},
        {"", "NARUDZBENICA KUPCA", "00012", docs::ArticleBuild::Program, {"ARTIKAL4_PODACI_O_ARTIKLU"}},
        {"01", "FAKTURA", "00012", docs::ArticleBuild::Program, {"ARTIKAL4_PODACI_O_ARTIKLU"}},
        {"01", "NARUDZBENICA KUPCA", "00012", docs::ArticleBuild::SharedLibrary, {"PODACI_O_ARTIKLU"}},
        {"01", "NARUDZBENICA KUPCA", "123456", docs::ArticleBuild::Program, {"STOP 123456"}},
    };
    for (const auto& c : cases) {
        // A fresh ui for each row keeps the boxes of earlier rows out of the comparison.
        dialogs::TestUi ui;
        dialogs::ScopedUi scoped(ui);
        session::session().object.MAG = c.mag;
        session::session().REFERAT = c.kind;
        // The variables are emptied before each read, so the blank code checked below shows that a
        // refused read filled nothing.
        docs::declare_article_variables();
        EXPECT_FALSE(docs::read_article(c.code, 2, c.build, nullptr)) << c.kind << c.code;
        std::vector<std::string> t;
        for (const auto& b : ui.boxes()) t.push_back(b.title);
        EXPECT_EQ(t, c.titles) << c.kind << c.code;
        EXPECT_EQ(session::session().xx_ROBS, "    ");
    }
    // This kind is served by the shared library's read. The warehouse is still "01" from the last
    // row of the table.
    session::session().REFERAT = "PROIZVODNI NALOG";
    EXPECT_TRUE(docs::PODACI_O_ARTIKLU("00020"));
}

TEST_F(ArticleLookupTest, MaterialReadNamesTheWarehouseOnTheItemItIsGivenOnly) {
    auto& s = session::session();
    s.REFERAT = "PROIZVODNO TREBOVANJE";
    s.SIF_MAGMAT = "01";
    s.TIP_MAGMAT = "P1";  // no average from the stock cards
    for (const bool given : {false, true}) {
        radna().go_to(1);
        // The field is blanked before each pass, so "01" can only come from the read in that pass.
        // Without an item the read still succeeds and fills the variables but writes no warehouse,
        // even though the working table stands on the same record.
        radna().put("OPST_", "  ");
        docs::declare_article_variables();
        EXPECT_TRUE(docs::read_article("00012", 2, docs::ArticleBuild::Program, given ? &radna() : nullptr));
        EXPECT_EQ(radna().str("OPST_"), given ? "01" : "  ") << given;
        EXPECT_EQ(s.xx_ROBS, "00012") << given;
    }
}

TEST_F(ArticleLookupTest, InvoiceRuleWritesTheItemItIsGivenWhateverTableIsSelected) {
    auto& s = session::session();
    s.REFERAT = "FAKTURA";
    s.xx_CENA_VPR = 8;
    s.xx_CENA_MPR = 9;
    s.xx_CENA_PRO = 7.25;
    // Opening this table takes the selection away from the working table, so a rule that wrote to
    // the selected area instead of the item it is given would fail here.
    xbase::UseResult other = xbase::use(data("SP_ROBE_O.DBF"), "OTHER", {});  // selected now
    ASSERT_TRUE(other);
    // M1 and R6 take the stock average as PLACE stores it.
    const struct {
        // The inputs 8, 9 and 7.25 differ, so each result shows its source. R1 puts 8 in both
        // fields, M1 puts the average 7.25 in both, and R6 puts 9 in CENA_DEV_ but 7.25 in
        // CENA_VPR_.
        const char* type;
        double dev, vpr;
    } cases[] = {{"R1", 8, 8}, {"M1", 7.25, 7.25}, {"R6", 9, 7.25}};
    for (const auto& c : cases) {
        s.object.OTIP = c.type;
        radna().go_to(1);
        docs::price_rule_FK(&radna());
        EXPECT_DOUBLE_EQ(radna().num("CENA_DEV_"), c.dev) << c.type;
        EXPECT_DOUBLE_EQ(radna().num("CENA_VPR_"), c.vpr) << c.type;
    }
    EXPECT_EQ(xbase::current().alias(), "OTHER");
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(ArticleLookupTest, ListHeldByAnotherProgramReadsNothingWithoutABox) {
    OtherProcess other([&] {
        // An exclusive hold makes the read's own open fail. The result is a plain false, with the
        // variables still as declared, so the caller has to tell the user if that is wanted.
        return testsupport::hold_table(data("OS_01.DBF"), "held", {xbase::OpenMode::Exclusive, false, {}});
    });
    ASSERT_TRUE(other.holding());
    docs::declare_article_variables();
    EXPECT_FALSE(articles::ARTIKAL4_PODACI_O_ARTIKLU("00012"));
    EXPECT_TRUE(ui_.boxes().empty());
    EXPECT_EQ(session::session().xx_ROBS, "    ");
}

TEST_F(ArticleLookupTest, PurchasePricedObjectTakesTheAverageFromTheStockCards) {
    xbase::create_table(data("OT_01.DBF"), {{"ROBS_", 'C', 5, 0},
                                            {"DAT0_", 'D', 8, 0},
                                            {"URO_", 'N', 13, 3},
                                            {"IRO_", 'N', 13, 3},
                                            {"DUG_", 'N', 15, 2},
                                            {"POT_", 'N', 15, 2},
                                            {"CENA_FAK_", 'N', 13, 2},
                                            {"CENA_NAB_", 'N', 13, 2},
                                            {"CENA_VPR_", 'N', 13, 2},
                                            {"CENA_MPR_", 'N', 13, 2},
                                            {"CENA_DEV_", 'N', 13, 2}});
    {
        auto r = xbase::use(data("OT_01.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        // Two receipts for the same article: 10 units worth 70 and 5 units worth 50. The average
        // is (70 + 50) / (10 + 5) = 8, whereas averaging the two unit prices, 7 and 10, would give
        // 8.5.
        for (auto [in, value] : {std::pair{10.0, 70.0}, std::pair{5.0, 50.0}}) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("ROBS_", "00012");
            r.area->put("DAT0_", xbase::Date{std::chrono::year{2024}, std::chrono::month{1}, std::chrono::day{2}});
            r.area->put("URO_", in);
            r.area->put("DUG_", value);
        }
        // The index is built after the records are in. Its key joins the code and the date, so the
        // cards of one article stand together in date order.
        r.area->create_index(data("OT_01_S.NTX"), "ROBS_+DTOS(DAT0_)");
        xbase::close_area(*r.area);
    }
    // A finished-goods object never computes it.
    ASSERT_TRUE(articles::ARTIKAL4_PODACI_O_ARTIKLU("00012"));
    EXPECT_DOUBLE_EQ(session::session().xx_CENA_PRO, 0);

    // Only the object's type changes between the two reads, so it alone decides whether the
    // average is computed.
    session::session().object.OTIP = "PJ";
    ASSERT_TRUE(articles::ARTIKAL4_PODACI_O_ARTIKLU("00012"));
    EXPECT_DOUBLE_EQ(session::session().xx_CENA_PRO, 8);
    auto r = xbase::use(data("OS_01.DBF"), "chk", {xbase::OpenMode::Shared, true, {data("OS_01_S.NTX")}});
    ASSERT_TRUE(r);
    ASSERT_TRUE(r.area->seek(xbase::Value("00012"), false));
    EXPECT_DOUBLE_EQ(r.area->num("CENA_PRO_"), 8);
    // The read also writes to the article list: the average replaces the former 80 in CENA_VPR_
    // and is stored in CENA_PRO_ too.
    EXPECT_DOUBLE_EQ(r.area->num("CENA_VPR_"), 8);
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(ArticleLookupTest, TypedCodesTakeTheArticleWithItsPrices) {
    // All three entries must end as 00012: "12" is filled with zeros on the left, "12A" loses its
    // letter, and the full code stays as it is.
    for (const std::string typed : {"12", "12A", "00012"}) {
        radna().go_to(2);
        // The line is reset on each pass, otherwise the code taken in the pass before would
        // satisfy the checks.
        radna().put("ROBS_", "00000");
        run_item_window([&](auto& w) {
            w.press("Šifra;artikla").type(articles::kCodeFieldId, typed).expect_value(articles::kCodeFieldId, "00012")
                .expect_value(articles::kStockFieldId, "5.125")  // right-aligned in its picture
                .expect_value("xx_CENA_MPR", "100.00")
                .expect_enabled(articles::kCodeFieldId, false)
                .close();
        });
        xbase::WorkArea& w = radna();
        // Taking the article must leave the working table on the line being edited and not on
        // another one.
        EXPECT_EQ(w.recno(), 2u);
        EXPECT_EQ(w.str("ROBS_"), "00012") << typed;
        EXPECT_EQ(w.str("ROBN_"), text::pad_right("MLEKO", 25));
        EXPECT_EQ(w.str("BCOD_"), text::pad_right("86000012", 25));
        EXPECT_EQ(w.str("MERA_"), "KOM");
        EXPECT_DOUBLE_EQ(w.num("PPUP_"), 20);
        EXPECT_DOUBLE_EQ(w.num("CENA_VPR_"), 80);
        EXPECT_DOUBLE_EQ(w.num("CENA_MPR_"), 100);
        EXPECT_DOUBLE_EQ(w.num("CENA_DEV_"), 100);  // the sales price, not the foreign one
        EXPECT_EQ(session::session().yROBS, "00012");
    }
}

TEST_F(ArticleLookupTest, CodeNotInTheListLeavesTheLineAsItWas) {
    for (const std::string typed : {"77", "99999"}) {
        radna().go_to(2);
        // The whole record is compared afterwards, so a price or name written before the code was
        // refused would show up.
        const auto before = radna().scatter();
        run_item_window([&](auto& w) { w.press("Šifra;artikla").type(articles::kCodeFieldId, typed).close(); });
        EXPECT_EQ(radna().scatter(), before) << typed;
        // The box names the code in its normalised form, so typing 77 looks for "STOP 00077".
        EXPECT_TRUE(shown(BoxKind::Error, "STOP " + docs::normalize_article_code(typed))) << typed;
    }
}

// The refused line keeps its article data but no code, and the field is
// locked until the change-code button opens it.
TEST_F(ArticleLookupTest, CodeOfAnotherLineIsRefusedAndTheLineKeepsItsDataWithoutACode) {
    radna().go_to(2);
    auto before = radna().scatter();
    int redraws = 0;
    // Counts how often the window asks for the list of lines to be redrawn; one refused code must
    // cause exactly one redraw.
    session::session().oBrowse1 = [&] { ++redraws; };
    run_item_window([&](auto& w) {
        w.press("Šifra;artikla").type(articles::kCodeFieldId, "20").expect_enabled(articles::kCodeFieldId, false)
            .expect_value(articles::kCodeFieldId, "     ")
            .press("Šifra;artikla")
            .expect_enabled(articles::kCodeFieldId, true)
            .expect_focus(articles::kCodeFieldId)
            .close();
    });
    EXPECT_EQ(radna().str("ROBS_"), "     ");
    // The code is the one field that changed, so it is put back by hand before the whole record is
    // compared.
    radna().put("ROBS_", "00000");
    EXPECT_EQ(radna().scatter(), before) << "every field but the code as it was";
    EXPECT_EQ(redraws, 1);
    const auto errors = ui_.boxes_of(BoxKind::Error);
    ASSERT_FALSE(errors.empty());
    const dialogs::Box& box = errors.back();
    EXPECT_EQ(box.title, "GREŠKA - ERROR");
    ASSERT_EQ(box.lines.size(), 17u);
    EXPECT_EQ(box.lines[0], "S T O P  Š I F R A 00020");
    EXPECT_EQ(box.lines[8], "S T O P  C O D E 00020");
    EXPECT_EQ(box.lines[15], "products.");

    // The line's own code is never a duplicate.
    radna().go_to(1);
    run_item_window([&](auto& w) { w.press("Šifra;artikla").type(articles::kCodeFieldId, "00020").close(); });
    EXPECT_EQ(radna().str("ROBS_"), "00020");
    // No new error box may appear, so the count stays what it was after the refused code.
    EXPECT_EQ(ui_.boxes_of(BoxKind::Error).size(), errors.size());
}

TEST_F(ArticleLookupTest, NamePrefixOpensTheArticleListAndTakesItsChoice) {
    fake_article_program(std::string("00012 ") + std::string(25, ' '));
    radna().go_to(2);
    run_item_window([&](auto& w) {
        w.press("Šifra;artikla").type(articles::kCodeFieldId, "MLE").expect_value(articles::kCodeFieldId, "00012").close();
    });
    EXPECT_EQ(radna().str("ROBS_"), "00012");
    EXPECT_DOUBLE_EQ(radna().num("CENA_DEV_"), 100);
    // The typed letters reach the list padded to five characters and followed by 26 blanks. That
    // makes 31 characters, the same length as the answer.
    EXPECT_EQ(testsupport::slurp(os::join(temp_dir_, "handed.txt")), "MLE  " + std::string(26, ' '));
}

TEST_F(ArticleLookupTest, ListLeftWithoutAChoiceOrMissingTakesNoArticle) {
    radna().go_to(2);
    const auto before = radna().scatter();
    // The file still holds the letters handed over and no chosen code, which must count as leaving
    // without a choice.
    fake_article_program("");  // leaves the file as it found it
    run_item_window([&](auto& w) { w.press("Šifra;artikla").type(articles::kCodeFieldId, "MLE").close(); });
    EXPECT_EQ(radna().scatter(), before);

    std::remove(os::join(program_dir_, "PELMAR.EXE").c_str());
    // An empty entry asks for the list just as letters do, and with the program gone that ends in
    // a box and an unchanged line.
    run_item_window([&](auto& w) { w.press("Šifra;artikla").type(articles::kCodeFieldId, "").close(); });
    EXPECT_EQ(radna().scatter(), before);
    EXPECT_TRUE(shown(BoxKind::Error, "Spisak artikala"));
}

TEST_F(ArticleLookupTest, MaterialLineLeftWithoutAPickKeepsNoCodeAndTheFieldOpen) {
    auto& s = session::session();
    // For this kind, letters open the code list of the material warehouse set below, in a window
    // of its own, instead of the separate list program.
    s.REFERAT = "PROIZVODNA RECEPTURA";
    s.SIF_MAGMAT = "01";
    s.NAZ_MAGMAT = "MAGACIN";
    s.TIP_MAGMAT = "M1";
    radna().go_to(2);
    run_item_window(
        [&](auto& w) {
            w.press("Šifra;artikla")
                .type(articles::kCodeFieldId, "MLE")
                .expect_enabled(articles::kCodeFieldId, true)
                .expect_focus(articles::kCodeFieldId)
                .close();
        },
        // The material warehouse's code list, left without a choice.
        [&] { ui_.window("01 |  MAGACIN M1 | Artikli=2").press("Izlaz;Esc"); });
    EXPECT_EQ(radna().str("ROBS_"), "     ");  // not "00000", which is no article
    // The warehouse is written to the line even though no article was picked.
    EXPECT_EQ(radna().str("OPST_"), "01");

    // A code typed as a number still takes its article.
    run_item_window([&](auto& w) { w.type(articles::kCodeFieldId, "12").expect_value(articles::kCodeFieldId, "00012").close(); });
    EXPECT_EQ(radna().str("ROBN_"), "MLEKO                    ");
}

TEST_F(ArticleLookupTest, HandOffFolderThatCannotBeMadeIsABoxAndNothingPicked) {
    fake_article_program(std::string("00012 ") + std::string(25, ' '));
    // Cuts the hand-off file's path at its last slash to get the folder.
    const std::string folder = docs::artikal_cfg_path().substr(0, docs::artikal_cfg_path().rfind('/'));
    // A plain file in the folder's place means the folder cannot be created, whatever rights the
    // user running the test has.
    testsupport::spit(folder, "a file where the folder should be");
    radna().go_to(2);
    const auto before = radna().scatter();
    run_item_window([&](auto& w) { w.press("Šifra;artikla").type(articles::kCodeFieldId, "MLE").close(); });
    EXPECT_EQ(radna().scatter(), before);
    bool boxed = false;
    // Both title and lines must match, because other boxes may carry the same short title.
    for (const auto& b : ui_.boxes_of(BoxKind::Error))
        boxed |= b.title == "STOP" && b.lines == std::vector<std::string>{"Nemoguc pristup području:", folder};
    EXPECT_TRUE(boxed);
    EXPECT_FALSE(os::file_exists(os::join(temp_dir_, "handed.txt")));  // the list never opened
}

TEST_F(ArticleLookupTest, PanelShowsTheArticleAndColoursTheStock) {
    // The warning colour starts at zero: 0.001 is shown plainly, 0 and -2 are coloured. The last
    // row has a blank code, so there is no article to warn about even though the stock stored for
    // 00012 is negative.
    struct Case {
        std::string code;
        double stock;
        bool warning;
    } cases[] = {{"00012", 0.001, false}, {"00012", 0, true}, {"00012", -2, true}, {"     ", -2, false}};
    for (const auto& c : cases) {
        radna().go_to(2);
        radna().put("ROBS_", c.code);
        auto r = xbase::use(data("OS_01.DBF"), "upd", {xbase::OpenMode::Shared, false, {data("OS_01_S.NTX")}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->seek(xbase::Value("00012"), false));
        // The table is open for sharing, so the record is locked before the stock is changed.
        // Closing the area ends the change before the item window reads the list.
        ASSERT_TRUE(r.area->rlock());
        r.area->put("ZALI_", c.stock);
        xbase::close_area(*r.area);
        run_item_window([&](auto& w) {
            w.inspect([&](dialogs::TestWindow& win) {
                 const dialogs::Element* e = win.find(articles::kStockFieldId);
                 // Inside the lambda a failed ASSERT only leaves the lambda, which is enough to
                 // keep the checks below from running for an element that is not there.
                 ASSERT_NE(e, nullptr);
                 // Only the presence of a background colour is tested, so the shade can change
                 // without breaking this.
                 EXPECT_EQ(win.colors(articles::kStockFieldId).bg.has_value(), c.warning) << c.code << " " << c.stock;
                 EXPECT_EQ(win.caption(articles::kPanelId), "Zalihe objekta (01) GOTOVI PROIZVODI");
             })
                .close();
        });
    }
    // The values of the last article read, in their pictures.
    radna().go_to(2);
    radna().put("ROBS_", "00012");
    run_item_window([&](auto& w) {
        // Numbers are right-aligned in pictures of fixed width, so 20 shows as five characters and
        // 30 as three; the leading blanks belong to the expected text.
        w.expect_value("xx_PPUP", "   20")
            .expect_value("xx_DAT0", "05.03.2024")
            .expect_value("xx_ROK", " 30")
            .expect_value("xx_GRUP", "10")
            .expect_value("xx_CENA_VPR", "80.00")
            .expect_value("xx_CENA_DEV", "0.85")
            .expect_value(articles::kCatalogueFieldId, text::pad_right("KAT-00012", 25))
            .close();
    });
    EXPECT_EQ(session::session().oCena_zak.get(), nullptr);
}

TEST_F(ArticleLookupTest, SharedLibraryRulesActOnlyForTheirKinds) {
    radna().go_to(2);
    docs::declare_article_variables();
    auto& s = session::session();
    // Each source price has its own value, so a number found in the line can be traced to the
    // variable it came from.
    s.xx_CENA_FAK = 1;
    s.xx_CENA_NAB = 2;
    s.xx_CENA_VPR = 3;
    s.xx_CENA_MPR = 4;
    s.xx_CENA_PRO = 9;
    const auto before = radna().scatter();
    docs::ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_PN();  // customer orders are not the shared library's
    docs::ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_IR();
    // Neither rule may touch the line while the document is of another kind, so the full record is
    // compared.
    EXPECT_EQ(radna().scatter(), before);

    s.REFERAT = "INTERNI RACUN";
    s.object.OTIP = "M3";
    docs::ARTIKAL_AKTIVIRAJ_SIFARNIK_ARTIKALA_IR();
    // For this kind and type, CENA_DEV_ takes the average 9, CENA_FAK_ takes the 2 of xx_CENA_NAB
    // and not the 1 of xx_CENA_FAK, and CENA_VPR_ becomes 0 although its variable holds 3.
    EXPECT_DOUBLE_EQ(radna().num("CENA_DEV_"), 9);
    EXPECT_DOUBLE_EQ(radna().num("CENA_FAK_"), 2);
    EXPECT_DOUBLE_EQ(radna().num("CENA_NAB_"), 2);
    EXPECT_DOUBLE_EQ(radna().num("CENA_VPR_"), 0);
}

}  // namespace
}  // namespace articletest
