/*
 * Checks both directions of the settings pages: writing a choice puts its keys into the right
 * VENTORIX.INI, and opening a page turns the stored text back into an option index. Data and
 * program folders each have their own file, so the tests read the files directly to see where a
 * value landed. Code range fields are covered as well, since they write padded numbers instead of
 * fixed texts.
 */
#include "settings/choices.h"

#include <gtest/gtest.h>

#include "platform/os/ini.h"
#include "session/session.h"
#include "support/folders_fixture.h"

namespace {

class ChoicesTest : public testsupport::FoldersTest {
protected:
    // A key as the file of that folder holds it.
    std::optional<std::string> key(const std::string& folder, const std::string& section, const std::string& k) const {
        // Goes straight to the file rather than through the settings readers, so a defaulted value
        // can't pass for a stored one. An absent key comes back as nullopt.
        return os::ini_get(folder + "/VENTORIX.INI", section, k);
    }
};

TEST_F(ChoicesTest, EveryChoiceWritesItsKeysIntoItsFile) {
    struct Expect {
        const std::vector<settings::Choice>* page;
        // Index into the page's vector, and also the number the matching selected function returns
        // for that option.
        std::size_t option;
        bool in_data;  // else the program folder's (the default) file
        const char* section;
        const char* key;
        const char* stored;
        const char* second_key;  // the print form writes two keys
        const char* second_stored;
    };
    const Expect cases[] = {
        {&settings::price_display_choices(), 0, true, "PARNOK.EXE", "ne_prikazuj_cene", ".T.", nullptr, nullptr},
        {&settings::price_display_choices(), 1, true, "PARNOK.EXE", "ne_prikazuj_cene", ".F.", nullptr, nullptr},
        {&settings::quantity_display_choices(), 1, true, "PARNOK.EXE", "prikazuj_deo_kolicine", ".T.", nullptr,
         nullptr},
        {&settings::print_form_choices(), 0, false, "FastReport", "FastReport", ".T.", "stampa_txt_fajla", "FR3"},
        {&settings::print_form_choices(), 1, false, "FastReport", "FastReport", ".F.", "stampa_txt_fajla", "TXT"},
        {&settings::article_description_choices(), 0, true, "FAKTURA", "stampaj_opis_artikla", "1", nullptr, nullptr},
        {&settings::article_description_choices(), 1, true, "FAKTURA", "stampaj_opis_artikla", "0", nullptr, nullptr},
        {&settings::product_variant_choices(), 0, true, "RECEPTURA", "ON_varijanta_proizvoda", "DA", nullptr, nullptr},
        {&settings::product_variant_choices(), 1, true, "RECEPTURA", "ON_varijanta_proizvoda", "NE", nullptr, nullptr},
        {&settings::material_stock_price_choices(), 0, true, "RECEPTURA", "cena_zaliha_materijala", "PNCN", nullptr,
         nullptr},
        {&settings::material_stock_price_choices(), 1, true, "RECEPTURA", "cena_zaliha_materijala", "PNCB", nullptr,
         nullptr},
        {&settings::material_stock_price_choices(), 2, true, "RECEPTURA", "cena_zaliha_materijala", "PLCM", nullptr,
         nullptr},
    };
    // The files are not cleared between rows, so a later row must overwrite an earlier one:
    // ne_prikazuj_cene goes from .T. to .F. in the same data file.
    for (const auto& c : cases) {
        const auto& choice = (*c.page)[c.option];
        SCOPED_TRACE(choice.caption);
        settings::write_choice(choice);
        const std::string& folder = c.in_data ? data_dir_ : program_dir_;
        const std::string& other = c.in_data ? program_dir_ : data_dir_;
        EXPECT_EQ(key(folder, c.section, c.key), c.stored);
        // The key must be missing from the other folder altogether, because a stray copy there
        // would go unnoticed by readers of the right file.
        EXPECT_EQ(key(other, c.section, c.key), std::nullopt);
        if (c.second_key) {
            EXPECT_EQ(key(folder, c.section, c.second_key), c.second_stored);
        }
    }
}

TEST_F(ChoicesTest, PagesOpenOnTheStoredValue) {
    // Nothing stored: the empty values of the keys decide.
    EXPECT_EQ(settings::price_display_selected(), 1);
    EXPECT_EQ(settings::print_form_selected(), 1);
    EXPECT_EQ(settings::article_description_selected(), 1);
    EXPECT_EQ(settings::product_variant_selected(), 1);
    // Unlike the two-way pages above, which open on their second option when nothing is stored,
    // this one opens on its first.
    EXPECT_EQ(settings::material_stock_price_selected(), 0);

    write_data_file("VENTORIX.INI",
                    "[PARNOK.EXE]\r\nne_prikazuj_cene=.T.\r\n[FAKTURA]\r\nstampaj_opis_artikla=2\r\n"
                    "[RECEPTURA]\r\nON_varijanta_proizvoda=da\r\ncena_zaliha_materijala=PNCB\r\n");
    write_program_file("VENTORIX.INI", "[FastReport]\r\nFastReport=.T.\r\nstampa_txt_fajla=TXT\r\n");
    EXPECT_EQ(settings::price_display_selected(), 0);
    EXPECT_EQ(settings::print_form_selected(), 0);         // stampa_txt_fajla plays no part
    EXPECT_EQ(settings::article_description_selected(), -1);  // neither 0 nor 1
    EXPECT_EQ(settings::product_variant_selected(), 1);     // case counts
    // Asking for the selected option also loads the raw text into the session, even when it
    // matches no option exactly.
    EXPECT_EQ(session::session().ON_varijanta_proizvoda, "da");
    EXPECT_EQ(settings::material_stock_price_selected(), 1);

    // Only the exact text PLCM gives 2, and PNCB gave 1 above; everything else lands on 0. PLCMX
    // rules out a prefix match and plcm a match that ignores case.
    for (const auto& [stored, option] : std::vector<std::pair<std::string, int>>{
             {"PLCM", 2}, {"PNCN", 0}, {"plcm", 0}, {"XYZ", 0}, {"PLCMX", 0}}) {
        write_data_file("VENTORIX.INI", "[RECEPTURA]\r\ncena_zaliha_materijala=" + stored + "\r\n");
        EXPECT_EQ(settings::material_stock_price_selected(), option) << stored;
    }
}

TEST_F(ChoicesTest, CodeFieldWritesItsOwnKeyOnly) {
    write_data_file("VENTORIX.INI", "[RECEPTURA]\r\ndo_sifre_proizvoda=00500\r\n");
    // The typed "42" is padded to five digits before it is stored, while the upper bound written
    // beforehand keeps its 00500.
    settings::write_code_field(docs::keys::od_sifre_proizvoda, "42");
    EXPECT_EQ(key(data_dir_, "RECEPTURA", "od_sifre_proizvoda"), "00042");
    EXPECT_EQ(key(data_dir_, "RECEPTURA", "do_sifre_proizvoda"), "00500");
    // An emptied field is stored as zeros; the key is neither removed nor left blank.
    settings::write_code_field(docs::keys::do_sifre_proizvoda, "");
    EXPECT_EQ(key(data_dir_, "RECEPTURA", "do_sifre_proizvoda"), "00000");
}

}  // namespace
