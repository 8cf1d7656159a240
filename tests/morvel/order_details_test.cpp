// The special-data window of an order: its pages filled from the firm's
// registers and by hand, the summary in the order's list record, the document
// page's date, records held by another workstation, the employees program's
// answer, the linked-document codes and the help text.
#include <gtest/gtest.h>

#include <filesystem>

#include "orders/list_commands.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"
#include "order_details_fixture.h"
#include "support/held_table.h"

namespace {

using namespace sdtest;
using orders::LinkChoice;

// The special-data record of order 0001 (the only one the tests look at).
Fields special_record(const std::vector<Fields>& rows) {
    for (const Fields& f : rows) {
        if (text::trim(f.at("UUID_").text()) == "uuid-0001") return f;
    }
    ADD_FAILURE() << "no special-data record of the order";
    return {};
}

std::string t(const Fields& f, const char* field) { return text::trim(f.at(field).text()); }

TEST_F(SpecialDataTest, SevenPagesFilledFromTheRegistersAndByHandReachTheRecordAndTheList) {
    customers();
    objects();
    employees();
    employees_program("3|ILIĆ NENAD");

    auto& w = ui_->window(kWindow);
    w.expect_colors("oTabMark1", dialogs::rgb(128, 0, 0), dialogs::rgb(128, 0, 0))
        .expect_colors("oTabMark2", std::nullopt, std::nullopt)
        .press("Kupac")
        .expect_value("OBJ0_", "0003")
        .type("NAU0_", "Hotelski kompleks")
        .type("DOK0_", "Ugovor")
        .type("BRO0_", "UG-2024-0001-XYZ")
        .set_date("DTD0_", day(2024, 4, 2))
        .set_date("DTI0_", day(2024, 6, 30))
        .press("oTabPage2")
        .expect_colors("oTabMark1", std::nullopt, std::nullopt)
        .expect_colors("oTabMark2", dialogs::rgb(128, 0, 0), dialogs::rgb(128, 0, 0))
        .press("Sopstveni;prodajni objekat")
        .type("NAU3_", "Ulaz B")
        .press("oTabPage3")
        .press("Odgovorno;Lice")
        .expect_value("OBJ1_", "0003")
        .press("oTabPage4")
        .press("Sopstveni;Objekat")
        .press("oTabPage5")
        .type("NOTE1_", "Poštovani,\nšaljemo narudžbenicu.")
        .type("NOTE2_", "Rok važenja 15 dana.")
        .press("oTabPage6")
        .type("NOTE_", "Kupac zvao 03.05. u 10h.")
        .press("oTabPage7")
        .expect_value("DOBS_", "0003")
        .expect_value("BRJ1_", "UG-2024-0001")
        .expect_value("MAGS_", "01")
        .press("aDO")
        .press("aDO")
        .press("aJOB")
        .type("KURS_", "117.5")
        .press("OK");
    ui_->window("Spisak kupaca").choose_row("oSifarnik", 2);
    ui_->window("Lista radnih objekata").choose_row("oBrowse", 0);  // kinds P1..R5: object 01
    ui_->window("Lista radnih objekata").choose_row("oBrowse", 0);  // kind PJ: object 21
    ui_->answer_choice(4).answer_choice(4).answer_choice(1);       // FK twice, then "R - U RADU"

    EXPECT_TRUE(open_window());
    ui_->expect_done();
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Error).empty());
    EXPECT_TRUE(program_ran());

    const Fields dp = special_record(rows('C'));
    EXPECT_EQ(t(dp, "BRJ0_"), "C01-0001");
    // Card 1 from the customer, with what was typed beside it.
    EXPECT_EQ(t(dp, "KOTREBA_"), "KUPAC");
    EXPECT_EQ(t(dp, "OBJ0_"), "0003");
    EXPECT_EQ(t(dp, "NAZ0_"), "HOTEL SREBRNO JEZERO");
    EXPECT_EQ(dp.at("MES0_").text(), "Bosna i Hercegovina | Vel") << "country and place cut to 25";
    EXPECT_EQ(t(dp, "ADR0_"), "Srebrno jezero bb");
    EXPECT_EQ(t(dp, "LIC0_"), "Ana Nikolić");
    EXPECT_EQ(t(dp, "TEL0_"), "012 654 321");
    EXPECT_EQ(t(dp, "MBR0_"), "20345678");
    EXPECT_EQ(t(dp, "PIB0_"), "106789012");
    EXPECT_EQ(t(dp, "NAU0_"), "Hotelski kompleks");
    EXPECT_EQ(t(dp, "DOK0_"), "Ugovor");
    EXPECT_EQ(t(dp, "BRO0_"), "UG-2024-0001") << "the number takes 12 characters";
    EXPECT_EQ(dp.at("DTD0_").date(), day(2024, 4, 2));
    EXPECT_EQ(dp.at("DTI0_").date(), day(2024, 6, 30));
    // Card 2 from the own object.
    EXPECT_EQ(t(dp, "KOUZIMA_"), "MAGACIN");
    EXPECT_EQ(t(dp, "OBJ3_"), "01");
    EXPECT_EQ(t(dp, "NAZ3_"), "MAGACIN GOTOVIH PROIZVODA");
    EXPECT_EQ(t(dp, "NAU3_"), "Ulaz B");
    EXPECT_EQ(t(dp, "MES3_"), "Kraljevo");
    EXPECT_EQ(t(dp, "LIC3_"), "Milan Jovanović");
    // Card 3 from the employees register, card 4 from the production plant.
    EXPECT_EQ(t(dp, "KOPRAVI_"), "ODGOVORNO LICE");
    EXPECT_EQ(t(dp, "OBJ1_"), "0003");
    EXPECT_EQ(t(dp, "NAZ1_"), "ILIĆ NENAD ZORAN") << "each part trimmed, one blank between";
    EXPECT_EQ(t(dp, "MES1_"), "STOLARIJA MORAVA DOO");
    EXPECT_EQ(t(dp, "ADR1_"), "Proizvodni pogon");
    EXPECT_EQ(t(dp, "LIC1_"), "Šef proizvodnje");
    EXPECT_EQ(t(dp, "TEL1_"), "036 123 458");
    EXPECT_EQ(t(dp, "KOPRIMA_"), "PROIZVODNJA");
    EXPECT_EQ(t(dp, "OBJ2_"), "21");
    EXPECT_EQ(t(dp, "NAZ2_"), "PROIZVODNI POGON");
    EXPECT_EQ(t(dp, "LIC2_"), "Nenad Ilić");
    // The texts, with the record's line ends.
    EXPECT_EQ(dp.at("NOTE1_").text(), "Poštovani,\r\nšaljemo narudžbenicu.");
    EXPECT_EQ(dp.at("NOTE2_").text(), "Rok važenja 15 dana.");
    EXPECT_EQ(dp.at("NOTE_").text(), "Kupac zvao 03.05. u 10h.");

    const Fields list = rows('S').at(0);
    EXPECT_EQ(t(list, "DOBS_"), "0003");
    EXPECT_EQ(t(list, "DOBN_"), "HOTEL SREBRNO JEZERO");
    EXPECT_EQ(t(list, "MAGS_"), "01");
    EXPECT_EQ(t(list, "MAGN_"), "Magacin gotovih proizvoda");
    EXPECT_EQ(t(list, "BRJ1_"), "UG-2024-0001");
    EXPECT_EQ(list.at("DAT1_").date(), day(2024, 4, 2));
    EXPECT_EQ(list.at("VAL1_").date(), day(2024, 6, 30));
    EXPECT_EQ(t(list, "DOBI_"), "01");
    EXPECT_EQ(t(list, "DOBM_"), "MAGACIN GOTOVIH PROIZVODA");
    EXPECT_EQ(t(list, "STAT_"), "FK,") << "a code already linked is not added again";
    EXPECT_EQ(t(list, "ZNAK_"), "R - U RADU");
    EXPECT_DOUBLE_EQ(list.at("KURS_").number(), 117.5);
    EXPECT_EQ(list.at("DAT0_").date(), day(2024, 5, 7));
}

TEST_F(SpecialDataTest, EmptySpecialDataLeavesTheListAndTheRecordIsFoundByItsIdentity) {
    // A record a deleted order left under the same number belongs to another identity.
    put('C', {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-old"}, {"NAZ0_", "Stari kupac"}, {"OBJ0_", "9999"}});
    ui_->window(kWindow).press("Exit");
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    EXPECT_TRUE(shown().empty());

    const std::vector<Fields> records = rows('C');
    ASSERT_EQ(records.size(), 2u) << "a record for the order's identity is appended";
    EXPECT_EQ(t(records[0], "NAZ0_"), "Stari kupac");
    const Fields added = special_record(records);
    EXPECT_EQ(t(added, "BRJ0_"), "C01-0001");
    EXPECT_EQ(t(added, "NAZ0_"), "");

    const Fields list = rows('S').at(0);
    EXPECT_EQ(t(list, "DOBS_"), "0001") << "an empty orderer does not wipe the list's";
    EXPECT_EQ(t(list, "DOBN_"), "Kupac");
    EXPECT_FALSE(list.at("DAT1_").date().ok());
    EXPECT_EQ(t(list, "MAGS_"), "01");
    EXPECT_EQ(t(list, "MAGN_"), "Magacin gotovih proizvoda");

    // The second opening takes that record again: nothing more is appended.
    ui_->window(kWindow).press("OK");
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    EXPECT_EQ(rows('C').size(), 2u);
    EXPECT_EQ(xbase::area("DP"), nullptr) << "the window closes its table";
    EXPECT_TRUE(text::iequals(xbase::current().alias(), "oSPISAK"));
}

TEST_F(SpecialDataTest, TheDocumentPageRefusesAnEmptyDateAndKeepsTheOrdersDate) {
    ui_->window(kWindow)
        .press("oTabPage7")
        .set_date("DAT0_", dialogs::Date{})
        .set_date("DAT0_", day(2024, 5, 9))
        .press("OK");
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    const auto errors = ui_->boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "Datum Dokumenta");
    EXPECT_EQ(errors[0].lines,
              (std::vector<std::string>{"Datum dokumenta mora biti upisan.", "Dokument bez datuma se ne čuva."}));
    EXPECT_EQ(rows('S').at(0).at("DAT0_").date(), day(2024, 5, 9));
}

TEST_F(SpecialDataTest, ARecordLockedByAnotherWorkstationShowsTheNetworkMessageAndNoWindow) {
    put('C', {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-0001"}});
    {
        xbase::SelectionGuard keep;
        ASSERT_TRUE(testsupport::hold_table(tables::data_path("CC_01.DBF"), "OTHER"));
        xbase::WorkArea& other = *xbase::area("OTHER");
        other.go_top();
        ASSERT_TRUE(other.rlock());
    }
    EXPECT_FALSE(open_window());
    EXPECT_EQ(shown(), (std::vector<std::string>{net("CC_01.DBF")}));
    EXPECT_EQ(xbase::area("DP"), nullptr);
    EXPECT_TRUE(text::iequals(xbase::current().alias(), "oSPISAK"));
    EXPECT_EQ(rows('C').size(), 1u);
}

TEST_F(SpecialDataTest, AListRecordLockedElsewhereKeepsItsValuesAndSaysSo) {
    customers();
    {
        xbase::SelectionGuard keep;
        ASSERT_TRUE(testsupport::hold_table(tables::data_path("CS_01.DBF"), "OTHER"));
        xbase::WorkArea& other = *xbase::area("OTHER");
        other.go_top();
        ASSERT_TRUE(other.rlock());
    }
    ui_->window(kWindow).press("Kupac").press("oTabPage7").type("KURS_", "5").press("Exit");
    ui_->window("Spisak kupaca").choose_row("oSifarnik", 0);
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    // The page's copy, the typed rate and the copy at closing.
    EXPECT_EQ(shown(), (std::vector<std::string>{net("Spisak dokumenata"), net("Spisak dokumenata"),
                                                 net("Spisak dokumenata")}));
    const Fields list = rows('S').at(0);
    EXPECT_EQ(t(list, "DOBN_"), "Kupac");
    EXPECT_DOUBLE_EQ(list.at("KURS_").number(), 0);
    EXPECT_EQ(t(special_record(rows('C')), "NAZ0_"), "NAMEŠTAJ CENTAR DOO") << "the special data is kept";
}

TEST_F(SpecialDataTest, TheListsDocumentButtonOpensTheWindowOnItsOrder) {
    ui_->window(kWindow).press("Exit");
    orders::DODATNI__PODACI__UPIS(orders::default_list_operations());
    ui_->expect_done();
    EXPECT_EQ(rows('C').size(), 1u);
}

// ---------------------------------------------------------------- the employees program

TEST(EmployeeAnswer, OnlyOneToFourDigitsChooseSomebody) {
    struct Case {
        std::optional<std::string> text;
        std::optional<int> number;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},            // no answer file
        {"", std::nullopt},                      // empty
        {"   \r\n", std::nullopt},               // blanks only
        {"*", std::nullopt},                     // nobody chosen
        {"*|7", std::nullopt},
        {"abc|7", std::nullopt},                 // not a number
        {"3a", std::nullopt},
        {"-3", std::nullopt},
        {"12345", std::nullopt},                 // longer than the card's four digits
        {"7", 7},
        {"12|ILIĆ|NENAD", 12},
        {std::string("\0\0 0042 \r\n", 10), 42}, // NUL characters and blanks do not count
        {" 9 |x", 9},
        {"0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? "\"" + *c.text + "\"" : std::string("no file"));
        EXPECT_EQ(orders::employee_answer(c.text), c.number);
    }
}

TEST_F(SpecialDataTest, TheEmployeesProgramsAnswerFillsTheIssuerCardOnlyWhenItNamesSomebody) {
    objects();
    struct Case {
        const char* name;
        bool register_there;                // RAD1.DBF
        bool program_there;                 // LUMERKA.EXE
        std::optional<std::string> answer;  // what the program leaves (none: no file)
        std::optional<std::string> stale;   // an answer file left from before
        const char* code;                   // OBJ1_ afterwards
        const char* name_after;             // NAZ1_ afterwards
        const char* box;                    // the error box, if any
    };
    const Case cases[] = {
        {"a number in both registers", true, true, "3|", std::nullopt, "0003", "ILIĆ NENAD ZORAN", nullptr},
        {"a number without a post", true, true, "7", std::nullopt, "0007", "MARKOVIĆ SNEŽANA JOVAN", nullptr},
        {"a number in neither", true, true, "55", std::nullopt, "0055", "", nullptr},
        {"nobody chosen", true, true, "*", std::nullopt, "X", "Ručno upisan", nullptr},
        {"no answer, a stale one left", true, true, std::nullopt, "3|", "X", "Ručno upisan", nullptr},
        {"an empty answer", true, true, "", std::nullopt, "X", "Ručno upisan", nullptr},
        {"a longer number", true, true, "12345", std::nullopt, "X", "Ručno upisan", nullptr},
        {"not a number", true, true, "ILIĆ", std::nullopt, "X", "Ručno upisan", nullptr},
        {"an answer longer than any", true, true, "3|" + std::string(5000, 'X'), std::nullopt, "X", "Ručno upisan",
         nullptr},
        {"no program", true, false, "3", std::nullopt, "X", "Ručno upisan", "Registar zaposlenih ne postoji"},
        {"no register", false, true, "3", std::nullopt, "X", "Ručno upisan", "Registar zaposlenih nije formiran"},
    };
    put('C', {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-0001"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"RAD1.DBF", "RAD5.DBF"}) tables::erase_data_file(f);
        std::filesystem::remove(os::join(program_dir_, "LUMERKA.EXE"));
        std::filesystem::remove(os::join(program_dir_, "ran.mark"));
        std::filesystem::remove(os::join(program_dir_, "lumerka.txt"));
        if (c.register_there) employees();
        if (c.program_there) employees_program(c.answer);
        if (c.stale) write_program_file("lumerka.txt", *c.stale);
        {
            // The card as the user typed it.
            xbase::SelectionGuard keep;
            auto r = xbase::use(tables::data_path("CC_01.DBF"), "SET", {});
            ASSERT_TRUE(r);
            r.area->go_top();
            ASSERT_TRUE(r.area->rlock());
            r.area->put("KOPRAVI_", "RUČNO");
            r.area->put("OBJ1_", "X");
            r.area->put("NAZ1_", "Ručno upisan");
            r.area.close();
        }
        const std::size_t before = ui_->boxes().size();
        ui_->window(kWindow).press("oTabPage3").press("Odgovorno;Lice").press("OK");
        EXPECT_TRUE(open_window());
        ui_->expect_done();

        const Fields dp = special_record(rows('C'));
        EXPECT_EQ(t(dp, "OBJ1_"), c.code);
        EXPECT_EQ(t(dp, "NAZ1_"), c.name_after);
        const bool filled = std::string(c.code) != "X";
        EXPECT_EQ(t(dp, "KOPRAVI_"), filled ? "ODGOVORNO LICE" : "RUČNO");
        EXPECT_EQ(program_ran(), c.register_there && c.program_there);
        std::vector<std::string> errors;
        for (std::size_t i = before; i < ui_->boxes().size(); ++i) {
            if (ui_->boxes()[i].kind == dialogs::BoxKind::Error) errors.push_back(ui_->boxes()[i].lines.at(0));
        }
        EXPECT_EQ(errors, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------- links and help

TEST(DocumentLinks, EachCodeOnceAndOnlyWhileItFits) {
    using R = LinkChoice::Result;
    struct Case {
        const char* stat;
        const char* entry;
        R result;
        const char* value;
    };
    const Case cases[] = {
        {"", "PN - Proizvodni nalog", R::Appended, "PN,"},
        {"  PF,  ", "FK - Faktura", R::Appended, "PF,FK,"},
        {"PO,", "PO - Ponuda", R::Present, "PO,"},
        {"PF,PO,", "PO - Ponuda", R::Present, "PF,PO,"},
        {"PO,", "  ", R::Blank, "PO,"},
        {"PO,PF,OT,FK,AR,PL,TL,", "PP - Porudzbina proizvoda", R::Appended, "PO,PF,OT,FK,AR,PL,TL,PP,"},
        {"PO,PF,OT,FK,AR,PL,TL,PP,", "RP - Rezervacija proizvod", R::NoRoom, "PO,PF,OT,FK,AR,PL,TL,PP,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stat) + " + " + c.entry);
        const LinkChoice got = orders::append_link(c.stat, c.entry);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.value, c.value);
    }
    EXPECT_EQ(orders::aDO().size(), 13u);
    EXPECT_EQ(orders::aJOB().size(), 10u);
}

TEST_F(SpecialDataTest, AFullLinkListRefusesAnotherCodeWithAMessage) {
    {
        xbase::SelectionGuard keep;
        xbase::WorkArea& l = list();
        ASSERT_TRUE(l.rlock());
        l.put("STAT_", "PO,PF,OT,FK,AR,PL,TL,PP,");
        l.unlock();
    }
    ui_->window(kWindow).press("oTabPage7").press("aDO").press("aJOB").press("OK");
    ui_->answer_choice(9).answer_choice(10);  // RP; the blank status
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    const auto errors = ui_->boxes_of(dialogs::BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, "Link na dokumenta");
    const Fields list_row = rows('S').at(0);
    EXPECT_EQ(t(list_row, "STAT_"), "PO,PF,OT,FK,AR,PL,TL,PP,");
    EXPECT_EQ(t(list_row, "ZNAK_"), "") << "the blank status entry empties the status";
}

TEST(SpecialDataHelp, TheTextNamesTheDocumentKindAndKeepsItsShape) {
    const std::string help = orders::order_details_help_text("NARUDZBENICA KUPCA");
    EXPECT_EQ(help.rfind("\r\n  POSEBNI PODACI ZA DOKUMENT NARUDZBENICA KUPCA\r\n", 0), 0u);
    const std::string end = "  10.10.2020\r\n\r\n\r\n";
    ASSERT_GE(help.size(), end.size());
    EXPECT_EQ(help.substr(help.size() - end.size()), end);
    std::size_t start = 2, lines = 0;
    while (start < help.size()) {
        const std::size_t stop = help.find("\r\n", start);
        const std::string line = help.substr(start, stop - start);
        EXPECT_LE(text::length(line), 79u) << line;
        if (!line.empty()) {
            EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
        }
        start = stop + 2;
        ++lines;
    }
    EXPECT_GT(lines, 150u);
}

TEST_F(SpecialDataTest, F1ShowsTheWindowsHelp) {
    ui_->window(kWindow).key(dialogs::function_key(1)).press("OK");
    EXPECT_TRUE(open_window());
    ui_->expect_done();
    const auto views = ui_->boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].title, "POSEBNI DODATNI PODACI ZA DOKUMENT");
    EXPECT_EQ(views[0].subtitle, "KNJIGA PROGRAMA");
}

}  // namespace

namespace {

using namespace sdtest;

TEST_F(SpecialDataTest, TheCopyReleasesOnlyTheLockItTookItself) {
    put('C', {{"BRJ0_", "C01-0001"}, {"UUID_", "uuid-0001"}, {"OBJ0_", "0007"}, {"NAZ0_", "Novi naručilac"}});
    xbase::SelectionGuard keep;
    xbase::UseResult r = xbase::use(tables::data_path("CC_01.DBF"), "SPEC", {});
    ASSERT_TRUE(r);
    r.area->go_top();
    xbase::WorkArea& l = list();
    const std::uint32_t rec = l.recno();

    EXPECT_EQ(orders::copy_summary(l, *r.area, {"01", "Magacin"}), orders::CopyOutcome::Copied);
    EXPECT_FALSE(l.is_locked(rec)) << "a lock taken for the copy goes with it";
    EXPECT_EQ(text::trim(l.str("DOBN_")), "Novi naručilac");

    ASSERT_TRUE(l.rlock());
    r.area->rlock();
    r.area->put("NAZ0_", "Drugi naručilac");
    EXPECT_EQ(orders::copy_summary(l, *r.area, {"01", "Magacin"}), orders::CopyOutcome::Copied);
    EXPECT_TRUE(l.is_locked(rec)) << "the caller's lock stays";
    l.unlock();
    EXPECT_EQ(text::trim(rows('S').at(0).at("DOBN_").text()), "Drugi naručilac");
}

}  // namespace
