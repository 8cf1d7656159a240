/*
 * Checks the functions that read settings from VENTORIX.INI and, for several of them, copy the
 * result into the session. Most tests write a small file, call a reader, then compare its result,
 * the session field or the file itself. The file matters because some readers also write: the
 * variant setting stores a default on first start, and the code range readers put unusable bounds
 * back to zeros. The last test compares the lengths of two stamps built for the same user.
 */
#include "settings/readers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/ini.h"
#include "session/session.h"
#include "settings/stamp_permissions.h"
#include "support/exchange_rate_cases.h"
#include "support/folders_fixture.h"

namespace {

using session::session;

class ReadersTest : public testsupport::FoldersTest {
protected:
    std::string data_ini() const { return data_dir_ + "/VENTORIX.INI"; }
    std::string program_ini() const { return program_dir_ + "/VENTORIX.INI"; }
    // The key as the file holds it, read by the INI layer directly.
    std::optional<std::string> data_key(const std::string& section, const std::string& key) const {
        // Bypasses the readers under test, so corrections they write back are seen as they stand
        // in the file.
        return os::ini_get(data_ini(), section, key);
    }
    void data_file(const std::string& text) { write_data_file("VENTORIX.INI", text); }
};

TEST_F(ReadersTest, ExchangeRateTakesCommaOrPointAndFallsBackToOne) {
    for (const auto& c : testsupport::kStoredRates) {
        SCOPED_TRACE(c.stored.value_or("<missing>"));
        data_file(c.stored ? "[RECEPTURA]\r\ndevizni_kurs=" + *c.stored + "\r\n" : "[RECEPTURA]\r\n");
        // A value no case should leave behind, so the check below fails if the reader returns the
        // rate without storing it in the session.
        session().nDKURS = 99;
        EXPECT_DOUBLE_EQ(settings::DEVIZNI___KURS(), c.rate);
        EXPECT_DOUBLE_EQ(session().nDKURS, c.rate);
    }
}

TEST_F(ReadersTest, PrintFormComesFromTheDefaultFile) {
    EXPECT_FALSE(settings::TIP_STAMPE());
    // The result with an argument is a variant: 1 selects the text of stampa_txt_fajla, while 0
    // and 2 give a bool. std::get throws if the wrong alternative is asked for.
    EXPECT_EQ(std::get<std::string>(settings::TIP_STAMPE(1)), "");
    EXPECT_FALSE(std::get<bool>(settings::TIP_STAMPE(2)));

    write_program_file("VENTORIX.INI", "[FastReport]\r\nFastReport=.T.\r\nstampa_txt_fajla=FR3\r\n");
    // The data folder's file does not count for the print form.
    data_file("[FastReport]\r\nFastReport=.F.\r\nstampa_txt_fajla=TXT\r\n");
    EXPECT_TRUE(settings::TIP_STAMPE());
    EXPECT_EQ(std::get<std::string>(settings::TIP_STAMPE(1)), "FR3");
    EXPECT_TRUE(std::get<bool>(settings::TIP_STAMPE(2)));
    EXPECT_TRUE(std::get<bool>(settings::TIP_STAMPE(0)));
}

TEST_F(ReadersTest, ArticleDescriptionSettingIsReturnedAsStored) {
    EXPECT_EQ(settings::STAMPA__OPISA_ARTIKLA(), 0);
    // The number is not limited to 0 and 1: a stored 2 comes back as 2, while empty or non-numeric
    // text counts as 0.
    for (const auto& [stored, value] : std::vector<std::pair<std::string, double>>{
             {"1", 1}, {"0", 0}, {"2", 2}, {"", 0}, {"x", 0}}) {
        data_file("[FAKTURA]\r\nstampaj_opis_artikla=" + stored + "\r\n");
        EXPECT_EQ(settings::STAMPA__OPISA_ARTIKLA(), value) << stored;
    }
}

TEST_F(ReadersTest, VariantSettingIsReturnedAsStoredWithoutDefault) {
    EXPECT_EQ(settings::ON_VARIJANTA_PROIZVODA(), "");
    for (const std::string stored : {"DA", "da", "NE", "DAA"}) {
        data_file("[RECEPTURA]\r\nON_varijanta_proizvoda=" + stored + "\r\n");
        // The marker is replaced on each pass, which proves that the reader refreshes the session
        // and doesn't keep an earlier value.
        session().ON_varijanta_proizvoda = "?";
        EXPECT_EQ(settings::ON_VARIJANTA_PROIZVODA(), stored);
        EXPECT_EQ(session().ON_varijanta_proizvoda, stored);
    }
}

TEST_F(ReadersTest, FirstStartWritesTheVariantDefaultAndKeepsAStoredValue) {
    settings::declare_variant_setting();
    EXPECT_EQ(session().inif, data_dir_ + "\\ventorix.ini");
    // The session still holds what was found before the default was written. NE reaches it only
    // through the explicit read further down.
    EXPECT_EQ(session().ON_varijanta_proizvoda, "");
    // The file is reached as "ventorix.ini" and as "VENTORIX.INI" alike.
    EXPECT_EQ(os::ini_get(data_dir_ + "/ventorix.ini", "RECEPTURA", "ON_varijanta_proizvoda"), "NE");
    EXPECT_EQ(settings::ON_VARIJANTA_PROIZVODA(), "NE");

    data_file("[RECEPTURA]\r\nON_varijanta_proizvoda=DA\r\n");
    std::filesystem::remove(data_dir_ + "/ventorix.ini");
    settings::declare_variant_setting();
    // Here a value was already stored, so it is loaded at once and the file keeps it.
    EXPECT_EQ(session().ON_varijanta_proizvoda, "DA");
    EXPECT_EQ(data_key("RECEPTURA", "ON_varijanta_proizvoda"), "DA");
}

TEST_F(ReadersTest, CodeRangeReadersResetBothKeysUnlessFromIsAtLeastOneAndToAtMost99999) {
    struct Case {
        // nullopt leaves the key out of the file, as opposed to an empty string, which writes the
        // key without a value.
        std::optional<std::string> from, to;
        bool reset;
    };
    // The bounds are tested separately and never against each other: 30000 to 20000 is kept
    // although reversed, and 00001 to 00000 is kept because the upper bound has no minimum. One
    // bad bound resets both, so 00100 with 123456 becomes 00000 and 00000.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true}, {"00000", "05000", true},  {"00001", "00000", false},
        {"30000", "20000", false},          {"00100", "123456", true}, {"abc", "00500", true},
        {"", "", true},                     {"00001", "99999", false},
    };
    const auto& kinds = settings::code_ranges();
    // Must follow the order of code_ranges(), because one index picks both the reader and the kind
    // it is checked against.
    void (*const readers[])() = {settings::SIFRE_PROIZVODA, settings::SIFRE_MATERIJALA, settings::SIFRE_ROBE,
                                 settings::SIFRE_USLUGA};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const auto& kind = kinds[k];
        // The next kind in the list, wrapping from the last to the first, serves as the bystander.
        const auto& other = kinds[(k + 1) % kinds.size()];
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.caption) + " " + c.from.value_or("-") + " " + c.to.value_or("-"));
            std::string text = "[RECEPTURA]\r\n";
            if (c.from) text += std::string(kind.from.key) + "=" + *c.from + "\r\n";
            if (c.to) text += std::string(kind.to.key) + "=" + *c.to + "\r\n";
            text += std::string(other.from.key) + "=00000\r\n" + other.to.key + "=00007\r\n";
            data_file(text);
            readers[k]();
            // Dereferencing is fine here because the rows with a missing key are all reset rows.
            const std::string from = c.reset ? "00000" : *c.from;
            const std::string to = c.reset ? "00000" : *c.to;
            EXPECT_EQ(data_key("RECEPTURA", kind.from.key), from);
            EXPECT_EQ(data_key("RECEPTURA", kind.to.key), to);
            // The kind carries pointers to session members, so the same loop can check different
            // session fields for each kind.
            EXPECT_EQ(session().*(kind.from_var), from);
            EXPECT_EQ(session().*(kind.to_var), to);
            // Another kind's keys are never touched, even when they would be reset.
            EXPECT_EQ(data_key("RECEPTURA", other.from.key), "00000");
            // This is the telling check: a wrongful reset would turn 00007 into 00000, whereas the
            // lower bound is 00000 either way.
            EXPECT_EQ(data_key("RECEPTURA", other.to.key), "00007");
        }
    }
}

TEST_F(ReadersTest, CodeFieldTextIsStoredAsExactlyFiveDigits) {
    // Short input is padded on the left, with leading blanks giving way to zeros. Six digits are
    // not cut down but replaced: 123456 becomes 00000, not 12345 or 23456.
    const std::pair<const char*, const char*> cases[] = {
        {"42", "00042"}, {"", "00000"}, {"  7", "00007"}, {"99999", "99999"}, {"00000", "00000"}, {"123456", "00000"},
    };
    for (const auto& [typed, stored] : cases) EXPECT_EQ(settings::five_digit_code(typed), stored) << typed;
}

TEST_F(ReadersTest, NodeCaptionChoosesTheCodeRangeKind) {
    ASSERT_NE(settings::code_range_for("Šifre Robe"), nullptr);
    EXPECT_STREQ(settings::code_range_for("Šifre Robe")->from.key, "od_sifre_robe");
    EXPECT_STREQ(settings::code_range_for("Šifre Usluga")->to.key, "do_sifre_us");
    // Captions are matched whole and by case; without a match the result is null, so callers have
    // to test it before use.
    EXPECT_EQ(settings::code_range_for("šifre robe"), nullptr);
    EXPECT_EQ(settings::code_range_for("Roba"), nullptr);
}

}  // namespace

namespace {

TEST(MainProgramStamp, HasTenDigitsWhereTheLibrarysHasTwelve) {
    session::reset_session();
    // Must be set before the stamp is made, since user 3 supplies its first two digits, "03".
    session::session().KORISNIK = 3;
    const std::string stamp = settings::STAV();
    ASSERT_EQ(stamp.size(), 10u);
    EXPECT_EQ(stamp.substr(0, 2), "03");
    EXPECT_EQ(docs::STAV().size(), 12u);
}

}  // namespace
