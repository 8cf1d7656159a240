// The header tooltips and the form help a sibling program shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "docs/lists/header_help.h"
#include "docs_list_fixture.h"
#include "platform/os/folders.h"
#include "maker/tolmirx.h"
#include "platform/os/files.h"
#include "platform/text/codepage.h"

namespace doclists {
namespace {

// The kind is compared to the last character. "PROIZVODNA RECEPTURA" gets the recipe texts, while
// the same words with one trailing blank get the general ones, like the production order.
TEST_F(DocsListTest, PartnerTooltipsFollowTheRecipeKindExactly) {
    struct Case {
        const char* referat;
        const char* dobs_start;
        const char* dobn;
    };
    const Case cases[] = {
        {"PROIZVODNA RECEPTURA", "Šifra Proizvoda koji se proizvodi po ovoj recepturi.;",
         "Naziv Proizvoda koji se proizvodi po ovoj recepturi.;Preuzima se iz spiska-šifarnika - gotovih proizvoda."},
        {"PROIZVODNA RECEPTURA ", "Šifra sopstvenog proizvodnog pogona iz koga;",
         "Naziv sopstvenog proizvodnog pogona u koji;se šalje repromaterijal iz ovog objekta"},
        {"PROIZVODNI NALOG", "Šifra sopstvenog proizvodnog pogona iz koga;",
         "Naziv sopstvenog proizvodnog pogona u koji;se šalje repromaterijal iz ovog objekta"},
    };
    for (const Case& c : cases) {
        // The tooltip routines take no argument and read the kind from the session, so it has to
        // be set before each call.
        session::session().REFERAT = c.referat;
        EXPECT_TRUE(docs::TOOLTIP_DOBS().starts_with(c.dobs_start)) << c.referat;
        EXPECT_EQ(docs::TOOLTIP_DOBN(), c.dobn) << c.referat;
        EXPECT_EQ(docs::TOOLTIP_DOBS(), docs::TOOLTIP_DOBS());
    }
    // The loop ended on the production order, so the recipe kind is set again for the comparison
    // of the full text.
    session::session().REFERAT = "PROIZVODNA RECEPTURA";
    EXPECT_EQ(docs::TOOLTIP_DOBS(),
              "Šifra Proizvoda koji se proizvodi po ovoj recepturi.;upisuje se kao broj od 00001-99999, ili se umesto;"
              "šifre upiše prazno i pritisne se taster Enter,;da se otvori spisak-šifarnik gotovih proizvoda.");
}

TEST_F(DocsListTest, FieldTooltipsAreTheFormsTexts) {
    EXPECT_EQ(docs::TOOLTIP_DAT0(),
              "Datum Dokumenta mora biti upisan i mora biti:;- jedan od datuma GODINE RADA koju ste zadali,;  kao "
              "godinu u kojoj su dozvoljena knjiženja.");
    EXPECT_EQ(docs::TOOLTIP_VAL1(),
              "Rok prijema proizvoda;je krajnji rok predaje;gotovog proizvoda iz;Proizvodnog pogona u;Magacin gotovih "
              "proizvoda.");
    EXPECT_EQ(docs::TOOLTIP_MAGS(), "Šifra i Naziv magacina gotovih proizvoda;za koji se radi ovaj dokument.");
    EXPECT_EQ(docs::TOOLTIP_DAT1(), "Datum dokumenta za vezu je datum;izdavanja upisan na dokumentu za vezu");
    const std::string brj0 = docs::TOOLTIP_BRJ0();
    // Three semicolons divide the text into four parts.
    EXPECT_EQ(std::count(brj0.begin(), brj0.end(), ';'), 3);
    EXPECT_TRUE(docs::TOOLTIP_VEZA().ends_with(";narudžbenica, ugovor, trebovanje..."));
}

// The help goes through a file: HELPOBRAZAC writes the lines to the temporary folder and shows
// them in the text viewer. The test therefore checks the box, then the lines themselves, then the
// bytes that were written.
TEST_F(DocsListTest, FormHelpIsWrittenInTheCodePageAndShownUnderItsTitle) {
    docs::HELPOBRAZAC();
    ui_->expect_done();
    ASSERT_EQ(ui_->boxes().size(), 1u);
    const dialogs::Box& shown = ui_->boxes()[0];
    EXPECT_EQ(shown.kind, dialogs::BoxKind::TextView);
    EXPECT_EQ(shown.title, "NASLOV DOKUMENTA I TABELA DOKUMENTA");
    EXPECT_EQ(shown.subtitle, "NASLOV DOKUMENTA I TABELA DOKUMENTA");
    ASSERT_TRUE(shown.font.has_value());

    // The program's file name is handed in and appears as the third line, since the indexes count
    // from 0. A line added or removed in the text shifts the indexes tested below.
    const auto lines = docs::form_help_lines(os::running_program_file_name());
    ASSERT_EQ(lines.size(), 47u);
    EXPECT_EQ(lines[2], "  " + os::running_program_file_name());
    // The blank at the end belongs to the text and is compared too.
    EXPECT_EQ(lines[16], "  Sa tasterom [F12] u datum dokumenta upisuje se sistemski datum. ");
    EXPECT_EQ(lines[26], "  mogu se na dalje ručno korigovati. Izvršena korekcija ostaje kao trajna.");
    EXPECT_EQ(lines[43], "  (tok kalkulisanja) nabavke, prijema, prenosa, izdavanja i prodaje.");

    // The file the viewer showed: the lines in code page 1250, each ending CR LF.
    std::vector<std::string> files;
    // The file is found by listing the folder, so this works only while the help is the one file
    // in it. The count is asserted before files[0] is used.
    for (const auto& e : std::filesystem::directory_iterator(temp_dir_)) files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    // A file that can't be read gives an empty string, which then fails the comparison below.
    const std::string bytes = os::read_file(files[0]).value_or("");
    std::string want;
    for (const auto& l : lines) want += l + "\r\n";
    EXPECT_EQ(bytes, text::to_cp1250(want));
    // In UTF-8 č takes the two bytes C4 8D, in code page 1250 the single byte E8. Finding E8 shows
    // that the text was converted and that the sample really holds such a letter.
    EXPECT_NE(bytes.find('\xe8'), std::string::npos) << "č as code page 1250 writes it";
}

}  // namespace
}  // namespace doclists
