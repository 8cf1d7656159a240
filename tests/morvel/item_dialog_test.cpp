// The item dialog through the order form: an item added and given its article
// by code, by name prefix or from the article list, and an item opened to be
// seen or to be edited.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QRect>
#include <QWidget>

#include <string>

#include "articles/article_lookup.h"
#include "docs/articles/article_handoff.h"
#include "docs/articles/article_register.h"
#include "form_fixture.h"
#include "orders/item_dialog.h"
#include "orders/order_form.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"
#include "support/calendar_popup.h"
#include "support/qt_script_ui.h"

namespace {

using dialogs::BoxKind;
using formtest::FormTest;

constexpr const char* kTitle = "LOC | NARUDŽBENICA C01-0001 od 05.03.2024";
constexpr const char* kItem = orders::kItemDialogTitle;
constexpr const char* kRates = orders::kItemDialogTitle;

class ItemDialogTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        make_articles();
    }

    // The working object's article list: the order's two articles and two more.
    void make_articles() {
        xbase::create_table(data("OS_01.DBF"), docs::article_register_layout());
        auto r = xbase::use(data("OS_01.DBF"), "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        xbase::WorkArea& a = *r.area;
        const auto add = [&](const char* code, const char* name, const char* unit, double vpr, double mpr) {
            ASSERT_TRUE(a.append_blank());
            a.put("ROBS_", code);
            a.put("ROBN_", name);
            a.put("ROBK_", std::string("860") + code);
            a.put("PPUP_", 20.0);
            a.put("ZALI_", 7.0);
            a.put("MERA_", unit);
            a.put("CENA_VPR_", vpr);
            a.put("CENA_MPR_", mpr);
            a.put("MAGS_", "01");
        };
        add("00012", "MLEKO", "LIT", 80, 100);
        add("00020", "HLEB", "KOM", 40, 50);
        add("00031", "SIR", "KG", 300, 400);
        add("00045", "JOGURT", "KOM", 60, 70);
        a.create_index(data("OS_01_S.NTX"), "ROBS_");
        a.create_index(data("OS_01_N.NTX"), "ROBN_");
        xbase::close_area(a);
    }

    // The article program of the program folder: it records the line it was
    // handed and leaves `picked` (nothing when empty) in ARTIKAL.CFG.
    void fake_article_program(const std::string& picked) {
        const std::string cfg = docs::artikal_cfg_path();
        std::string script = "#!/bin/sh\ncp '" + cfg + "' '" + os::join(temp_dir_, "handed.txt") + "'\n";
        if (!picked.empty()) script += "printf '%s' '" + picked + "' > '" + cfg + "'\n";
        const std::string p = write_program_file("PELMAR.EXE", script);
        ::chmod(p.c_str(), 0755);
    }

    // Runs the form; its script was queued before.
    void run_form() {
        xbase::select("oSPISAK");
        orders::_DOKUMENT_OBRAZAC_TABELA();
        ui_.expect_done();
    }

    // The stored record of the item with that LINK_ (its fields as text).
    std::string stored(const std::string& link, const char* field) {
        xbase::SelectionGuard g;
        auto r = xbase::use(data("CT_01.DBF"), "chk", {xbase::OpenMode::Shared, true, {}});
        EXPECT_TRUE(r);
        if (!r) return {};
        std::string v = "<none>";
        if (r.area->locate([&](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == link; })) {
            const xbase::Value x = r.area->get(field);
            v = x.kind() == xbase::Value::Kind::Number ? std::to_string(x.number())
                : x.kind() == xbase::Value::Kind::Date ? std::to_string(int(x.date().year())) + "-" +
                                                              std::to_string(unsigned(x.date().month())) + "-" +
                                                              std::to_string(unsigned(x.date().day()))
                                                        : text::trim(x.text());
        }
        xbase::close_area(*r.area);
        return v;
    }

    // The row the form added last: the fourth of the items table.
    FormTest::Row added_row() {
        const auto rows = items_on_disk();
        EXPECT_EQ(rows.size(), 4u);
        return rows.size() == 4 ? rows[3] : FormTest::Row{};
    }

    bool shown(BoxKind kind, const std::string& title) const {
        for (const auto& b : ui_.boxes_of(kind))
            if (b.title == title) return true;
        return false;
    }

    static std::string trimmed(dialogs::TestWindow& w, const std::string& id) { return text::trim(w.value(id)); }
};

// "Dodaj;Add" then "Obradi;Edit": the new line's placeholder code is not in
// the list, so the dialog opens with its not-found box and a locked code field.
dialogs::TestUi::WindowScript& add_and_edit(dialogs::TestUi& ui) {
    return ui.window(kTitle).press("Dodaj;Add").press("Obradi;Edit");
}

TEST_F(ItemDialogTest, AddedItemTakesATypedCodeAndIsPricedAndStored) {
    add_and_edit(ui_).key(dialogs::kEsc);
    ui_.window(kItem)
        .expect_enabled(articles::kCodeFieldId, false)
        .expect_value("KOLI_", "1.000")
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "31")
        .expect_value(articles::kCodeFieldId, "00031")
        .expect_enabled(articles::kCodeFieldId, false)
        .expect_value("MERA_", "KG ")
        .inspect([](dialogs::TestWindow& w) {
            // Priced at once with the new article's prices.
            EXPECT_EQ(trimmed(w, "VRED_VPR_"), "300.00");
            EXPECT_EQ(trimmed(w, "VRED_MPR_"), "400.00");
        })
        .type("CENA_FBR_", "10")
        .type("KOLI_", "3")
        .inspect([](dialogs::TestWindow& w) { EXPECT_EQ(trimmed(w, "VRED_FBR_"), "30.00"); })
        .press("Exit");
    run_form();
    EXPECT_TRUE(shown(BoxKind::Error, "STOP 00000"));  // the placeholder code on opening
    const FormTest::Row row = added_row();
    EXPECT_EQ(row.code, "00031");
    EXPECT_DOUBLE_EQ(row.qty, 3);
    EXPECT_DOUBLE_EQ(row.value, 30);
    const std::string link = text::trim(row.link);
    EXPECT_EQ(stored(link, "ROBN_"), "SIR");
    EXPECT_EQ(stored(link, "CENA_VPR_"), std::to_string(300.0));
    EXPECT_EQ(stored(link, "VRED_VPR_"), std::to_string(900.0));
    EXPECT_EQ(stored(link, "VAL1_"), "2024-3-20");  // the order's deadline
    EXPECT_EQ(ui_.boxes_of(BoxKind::Info).size(), 1u);  // "Dokument arhiviran"
}

// A code not in the list leaves the new line as it was; a code another line
// carries leaves it without a code, which the dialog does not let go.
TEST_F(ItemDialogTest, CodesNotInTheListOrOnAnotherLineTakeNoArticleIntoTheNewLine) {
    add_and_edit(ui_).key(dialogs::kEsc);
    ui_.window(kItem)
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "77")
        .expect_value(articles::kCodeFieldId, "00000")
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "12")  // the order's first line has it
        .expect_value(articles::kCodeFieldId, "     ")
        .press("Exit")
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "31")
        .press("Exit");
    run_form();
    EXPECT_TRUE(shown(BoxKind::Error, "STOP 00077"));
    EXPECT_TRUE(shown(BoxKind::Error, "GREŠKA - ERROR"));
    std::size_t refusals = 0;
    for (const auto& b : ui_.boxes_of(BoxKind::Error))
        refusals += b.title == "STOP" && b.lines == std::vector<std::string>{"Šifra artikla nije upisana"};
    EXPECT_EQ(refusals, 1u) << "Exit refused while the line had no code";
    const FormTest::Row row = added_row();
    EXPECT_EQ(row.code, "00031");
    EXPECT_EQ(stored(text::trim(row.link), "ROBN_"), "SIR");
    EXPECT_EQ(items_on_disk()[1].code, "00012");  // the line whose code was offered stays
}

TEST_F(ItemDialogTest, NamePrefixAndBlankCodeTakeTheArticleListsChoice) {
    struct Case {
        const char* typed;
        const char* picked;
        const char* code;  // taken into the line
    } cases[] = {
        {"SI", "00031", "00031"},
        {"", "00045", "00045"},
        {"JO", "", "00000"},  // left without a choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fake_article_program(*c.picked ? text::pad_right(c.picked, 6) + std::string(25, ' ') : std::string());
        add_and_edit(ui_).key(dialogs::kEsc);
        ui_.window(kItem).press("Šifra;artikla").type(articles::kCodeFieldId, c.typed).press("Exit");
        run_form();
        EXPECT_EQ(added_row().code, c.code);
        // The list was handed what was typed, as its search text.
        EXPECT_EQ(testsupport::slurp(os::join(temp_dir_, "handed.txt")),
                  text::pad_right(c.typed, 5) + std::string(26, ' '));
        // The next case adds to a fresh order.
        xbase::close_all();
        make_items();
        open_list();
    }
}

TEST_F(ItemDialogTest, SeeProtectsEveryEntryButFillsTheDeadlineAndKeepsTheRates) {
    ui_.window(kTitle).go_to_row("oBrowse", 0).press("Pregledaj;See").key(dialogs::kEsc);
    ui_.window(kItem)
        .expect_enabled("KOLI_", false)
        .expect_enabled("MERA_", false)
        .expect_enabled("VAL1_", false)
        .expect_enabled("CENA_FBR_", false)
        .expect_enabled("RSD_", false)
        .expect_enabled(articles::kCodeFieldId, false)
        .expect_enabled("Šifra;artikla", false)
        .expect_enabled("Šifarnik;artikala", false)
        .expect_enabled("Opis;artikla", true)
        .expect_enabled("Help", true)
        .expect_value("VAL1_", "20.03.2024")
        .press("Rabat;Akciza;PDV")
        .press("Exit");
    ui_.window(kRates).type("RABP_", "10").expect_value("RABD_", "20.00").press("OK");
    run_form();
    EXPECT_TRUE(ui_.boxes_of(BoxKind::Error).empty());
    EXPECT_EQ(stored("L-1", "VAL1_"), "2024-3-20");
    EXPECT_EQ(stored("L-1", "RABP_"), std::to_string(10.0));
    EXPECT_EQ(stored("L-1", "RABD_"), std::to_string(20.0));
    EXPECT_EQ(stored("L-2", "VAL1_"), "0-0-0");  // never opened
}

TEST_F(ItemDialogTest, EditByTabChangesTheLineAndTheOrdersCurrency) {
    ui_.window(kTitle).go_to_row("oBrowse", 1).key(dialogs::vk::Tab).key(dialogs::kEsc);
    ui_.window(kItem)
        .expect_enabled("KOLI_", true)
        .type("KOLI_", "0")  // an item with an article code never has none
        .expect_value("KOLI_", "1.000")
        .type("CENA_FBR_", "45")
        .inspect([](dialogs::TestWindow& w) { EXPECT_EQ(trimmed(w, "VRED_FBR_"), "45.00"); })
        .type("MERA_", "PAK")
        .type("RSD_", "eur")
        .press("Exit");
    run_form();
    EXPECT_EQ(stored("L-2", "MERA_"), "PAK");
    EXPECT_EQ(stored("L-2", "VRED_FBR_"), std::to_string(45.0));
    EXPECT_EQ(xbase::area("oSPISAK")->str("RSD_"), "EUR");
    EXPECT_EQ(stored("L-1", "VRED_FBR_"), std::to_string(200.0));
}

// On the Qt Ui the deadline's calendar has its title, and the rates dialog
// opens under the item dialog's left edge, a quarter of its height down.
TEST_F(ItemDialogTest, OnTheScreenTheDeadlinesCalendarHasItsTitleAndTheRatesOpenUnderTheItem) {
    testsupport::QtScriptUi qt([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
    dialogs::ScopedUi active(qt);
    QRect item, rates;
    const auto frame_into = [](QRect& into) {
        return [&into](dialogs::Window& w) { into = dynamic_cast<QWidget&>(w).frameGeometry(); };
    };
    qt.window(kTitle).go_to_row("oBrowse", 1).key(dialogs::vk::Tab).key(dialogs::kEsc);
    qt.window(kItem)
        .check_window(testsupport::calendar_titles({{"VAL1_", "Datum isteka roka"}}))
        .check_window(frame_into(item))
        .press("Rabat;Akciza;PDV")
        .press("Exit");
    qt.window(kRates).check_window(frame_into(rates)).press("OK");
    xbase::select("oSPISAK");
    orders::_DOKUMENT_OBRAZAC_TABELA();
    qt.expect_done();
    ASSERT_FALSE(item.isEmpty());
    EXPECT_EQ(rates.left(), item.left());
    EXPECT_NEAR(rates.top(), item.top() + item.height() / 4.0, 1);
}

TEST_F(ItemDialogTest, ExitRefusesALineWithoutAnArticle) {
    ui_.window(kTitle)
        .inspect([](dialogs::TestWindow&) { xbase::area("oRADNA")->put("ROBS_", "     "); })
        .press("Obradi;Edit")
        .key(dialogs::kEsc);
    ui_.window(kItem)
        .type("KOLI_", "0")
        .press("Exit")
        .inspect([](dialogs::TestWindow& w) { EXPECT_FALSE(w.closed()); })
        .type("KOLI_", "2")
        .close()
        .inspect([](dialogs::TestWindow& w) { EXPECT_FALSE(w.closed()) << "the close box checks as Exit does"; })
        .press("Šifra;artikla")
        .type(articles::kCodeFieldId, "45")
        .press("Exit");
    run_form();
    const auto errors = ui_.boxes_of(BoxKind::Error);
    std::vector<std::string> stops;
    for (const auto& b : errors)
        if (b.title == "STOP") stops.push_back(b.lines.empty() ? std::string() : b.lines[0]);
    EXPECT_EQ(stops, (std::vector<std::string>{"Količina neispravna", "Šifra artikla nije upisana"}));
    EXPECT_EQ(stored("L-1", "ROBS_"), "00045");
    EXPECT_EQ(stored("L-1", "KOLI_"), std::to_string(2.0));
}

TEST_F(ItemDialogTest, AVoidedLineOpensNoDialog) {
    ui_.window(kTitle)
        .inspect([](dialogs::TestWindow&) { xbase::area("oRADNA")->put("BRJ0_", "PONISTENO"); })
        .press("Obradi;Edit")
        .press("Pregledaj;See")
        .key(dialogs::kEsc);
    run_form();
    EXPECT_EQ(ui_.windows(), (std::vector<std::string>{kTitle}));
    const auto errors = ui_.boxes_of(BoxKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(formtest::mentions(errors[0], "Stavka je poništena - ne može se koristiti"));
    EXPECT_EQ(stored("L-1", "VAL1_"), "0-0-0");  // not touched
}

}  // namespace
