// The base libraries' boxes, prompts and helpers, through the scripted test Ui.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

#include "maker/dral.h"
#include "maker/tolmir.h"
#include "maker/tolmirx.h"
#include "platform/dialogs/test_ui.h"
#include "platform/text/codepage.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"

namespace {

using dialogs::BoxKind;
using ::testing::ElementsAre;

class Maker : public testsupport::FoldersTest {
protected:
    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi active_{ui_};

    const dialogs::Box& last_box() {
        static const dialogs::Box none;
        return ui_.boxes().empty() ? none : ui_.boxes().back();
    }
};

TEST_F(Maker, BoxesSplitTheirLinesByTheirFormAndTakeTheirOwnTitles) {
    struct Case {
        std::function<void()> call;
        BoxKind kind;
        std::string title;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {[] { tolmir::C_GRESKA("C:\\PRG\\LISTOVAR.EXE", "Nije nađen fajl"); }, BoxKind::Error, "Nije nađen fajl",
         {"C:\\PRG\\LISTOVAR.EXE"}},
        {[] { tolmir::C_PORUKA("1024\r768\r", "Size"); }, BoxKind::Info, "Size", {"1024", "768"}},
        {[] { tolmir::C_PROCITAJ("\r\nprvi\r\ndrugi\r\n", "Pomoć"); }, BoxKind::ReadOnly, "Pomoć", {"", "prvi", "drugi"}},
        {[] { tolmir::C__PORUKA("Promena firme;;samo kod samostalnog rada."); }, BoxKind::Info, "PORUKA",
         {"Promena firme", "", "samo kod samostalnog rada."}},
        {[] { tolmir::C__GRESKA("Nema stavki"); }, BoxKind::Error, "GREŠKA", {"Nema stavki"}},
        {[] { tolmir::C__PROCITAJ("a;b", "Naslov", 0, "G3"); }, BoxKind::ReadOnly, "Naslov", {"a", "b"}},
        {[] { tolmir::C__PROCITAJ("red 1;x\r\nred 2", "Pomoć", 0, "G1"); }, BoxKind::ReadOnly, "Pomoć",
         {"red 1;x", "red 2"}},
        {[] { tolmir::STOP("PROGRAMER ERROR", 1); }, BoxKind::Stop, "STOP", {"PROGRAMER ERROR"}},
        {[] { tolmir::S_NET("CS_01.DBF"); }, BoxKind::Error, "MREŽA",
         {"Tabela ili fajl je u upotrebi na mreži.", "CS_01.DBF", "Pokušajte ponovo kada ga drugi korisnik oslobodi."}},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(last_box().kind, c.kind);
        EXPECT_EQ(last_box().title, c.title);
        EXPECT_EQ(last_box().lines, c.lines);
    }
    tolmir::C__PROCITAJ("x", "Spisak", 0, "8.Consolas");
    ASSERT_TRUE(last_box().font);
    EXPECT_EQ(last_box().font->face, "Consolas");
    EXPECT_EQ(last_box().font->size, 8);
}

TEST_F(Maker, QuestionsGiveTheAnswerOfTheUser) {
    ui_.answer_yes().answer_no().answer_yes().answer_choice(3).answer_choice(2);
    EXPECT_TRUE(tolmir::C__NEDA("Brisati?;Delete?", "Brisanje", 0, "8.Consolas"));
    EXPECT_FALSE(tolmir::C_NEDA("Nastaviti?", "Pitanje"));
    EXPECT_TRUE(tolmir::F_ND("Prihvatiti rezervaciju?", "C01-0001", "", "Rezervacija"));
    EXPECT_EQ(tolmir::ALERTBOX("Izaberite;dokument", {"Povratnica", "Dokument", "Izlaz"}, "Veza"), 3);
    EXPECT_EQ(tolmir::ALERTBOX(nullptr, "Izaberite;dokument", {"Povratnica", "Dokument", "Izlaz"}, 121, "Veza"), 2)
        << "the owner and the option change nothing";
    EXPECT_EQ(last_box().title, "Veza");
    EXPECT_THAT(last_box().lines, ElementsAre("Izaberite", "dokument"));
    ui_.expect_done();
    const auto q = ui_.boxes_of(BoxKind::Question);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_THAT(q[0].lines, ElementsAre("Brisati?", "Delete?"));
    EXPECT_THAT(q[2].lines, ElementsAre("Prihvatiti rezervaciju?", "C01-0001"));
    EXPECT_THAT(ui_.boxes_of(BoxKind::Alert)[0].lines, ElementsAre("Izaberite", "dokument"));
}

TEST_F(Maker, TheConfirmationCodeTakesTheWordOrTheMasterCodeAndKeepsNoneInTheClear) {
    ui_.answer_code("  POTVRDA ").answer_code("potvrda").answer_code("7");
    EXPECT_TRUE(tolmir::C__SIFRA(1));
    EXPECT_FALSE(tolmir::C__SIFRA(1));
    EXPECT_FALSE(tolmir::C__SIFRA(5)) << "no master code is built in";
    ui_.expect_done();
    ASSERT_EQ(ui_.boxes_of(BoxKind::Error).size(), 2u);
    EXPECT_THAT(ui_.boxes_of(BoxKind::Error)[0].lines, ElementsAre("Netačna šifra"));

    ASSERT_TRUE(tolmir::set_master_code("7"));
    const std::string ini = testsupport::slurp(tolmir::default_settings_file());
    EXPECT_EQ(ini.find("kod_potvrde=7"), std::string::npos);
    EXPECT_NE(ini.find("kod_potvrde=sha256:"), std::string::npos);
    ui_.answer_code("7").answer_code("8").cancel_code();
    EXPECT_TRUE(tolmir::C__SIFRA(3));
    EXPECT_FALSE(tolmir::C__SIFRA(3));
    const std::size_t errors = ui_.boxes_of(BoxKind::Error).size();
    EXPECT_FALSE(tolmir::C__SIFRA(1));
    EXPECT_EQ(ui_.boxes_of(BoxKind::Error).size(), errors) << "a cancel shows no error";
    EXPECT_EQ(ui_.boxes_of(BoxKind::Code).size(), 6u);
    for (const auto& b : ui_.boxes()) {
        EXPECT_EQ(b.title, "Šifra za potvrdu");
        for (const auto& l : b.lines) {
            EXPECT_EQ(l.find('7'), std::string::npos);
            EXPECT_EQ(l.find('8'), std::string::npos);
        }
    }
    ASSERT_TRUE(tolmir::set_master_code(""));
    EXPECT_FALSE(tolmir::master_code_matches("7"));
}

TEST_F(Maker, SiblingProgramsStartFromTheProgramFolderAndAMissingOneIsReported) {
    EXPECT_FALSE(tolmir::START_EXE_PROGRAMA("PELMAR.EXE", "A", "Spisak artikala", nullptr, false));
    EXPECT_EQ(last_box().kind, BoxKind::Error);
    EXPECT_EQ(last_box().title, "Spisak artikala");
    EXPECT_THAT(last_box().lines, ElementsAre("Nema programa:", "PELMAR.EXE"));

    const std::string marker = temp_dir_ + "/argument";
    const std::string prog = write_program_file("BOLMERA", "#!/bin/sh\nprintf '%s' \"$1\" > '" + marker + "'\n");
    ASSERT_EQ(::chmod(prog.c_str(), 0755), 0);
    EXPECT_TRUE(tolmir::START_EXE_PROGRAMA("BOLMERA.EXE", "A B", "", nullptr, false));
    EXPECT_EQ(testsupport::slurp(marker), "A B") << "the argument reaches the program as one";
    EXPECT_FALSE(tolmir::START_EXE_PROGRAMA("../BOLMERA", "", "Kupci", nullptr, false));
}

TEST_F(Maker, NumbersQuantitiesAndDocumentBarcodes) {
    EXPECT_EQ(tolmir::NULA(10, 4), 2.5);
    EXPECT_EQ(tolmir::NULA(10, 0), 0);
    EXPECT_EQ(tolmir::KOLICINA__DECIMALI(12.5), "12.500");
    EXPECT_EQ(tolmir::KOLICINA__DECIMALI(-0.0001), "0.000");
    ASSERT_TRUE(tolmir::INI_WRITE("N", "TOLMIR", "decimale_kolicine", 0.0));
    EXPECT_EQ(tolmir::KOLICINA__DECIMALI(12.5), "12") << "rounded half to even by the printf rule";

    EXPECT_EQ(tolmir::ean13_check_digit("400638133393"), '1');  // a published EAN-13: 4006381333931
    const std::string ean = tolmir::MAKE_EAN13_FROM_BRJ0("C01-0042");
    EXPECT_EQ(ean, std::string("200003010042") + tolmir::ean13_check_digit("200003010042"));
    EXPECT_EQ(ean.size(), 13u);
    EXPECT_NE(tolmir::MAKE_EAN13_FROM_BRJ0("X01-0042"), ean) << "the kind letter is part of the code";

    EXPECT_EQ(tolmir::GOREDESNOPOS({300, 200}, {640, 480}, {10, 20}), (tolmir::Pos{650, 20}));
    EXPECT_EQ(tolmir::GORELEVOPOS({310, 370}, {1920, 1080}, {0, 0}), (tolmir::Pos{0, 0}));
    EXPECT_EQ(tolmir::TMP("ListP1", "DBF"), tolmir::TMP("ListP1", "DBF"));
    EXPECT_EQ(tolmir::TMP("ListP1", "DBF"), temp_dir_ + "/ListP1.DBF");

    const dialogs::Font f = tolmir::FONT_CODEPAGE(11, "Archivo Narrow", 238, true);
    EXPECT_EQ(f.face, "Archivo Narrow");
    EXPECT_TRUE(f.bold);
    EXPECT_EQ(f.installed_face(), "Liberation Sans Narrow");
}

TEST_F(Maker, WaitBoxesAndProgressBars) {
    tolmir::EC_K();  // closing none is harmless
    tolmir::EC_P("Formira se...");
    EXPECT_TRUE(ui_.wait_open());
    tolmir::EC_K();
    EXPECT_FALSE(ui_.wait_open());
    tolmirx::XGLISTA_START(3);
    for (int i = 0; i < 3; ++i) tolmirx::XGLISTA_COUNT();
    EXPECT_EQ(ui_.progress_steps(), 3);
    tolmirx::XGLISTA_END();
    tolmir::PROGRES1(2);
    tolmir::PROGRES2("stavka");
    EXPECT_TRUE(ui_.progress_open());
    tolmir::XRUN_STOP();
    EXPECT_FALSE(ui_.progress_open());
    EXPECT_THAT(ui_.boxes_of(BoxKind::Wait)[0].lines, ElementsAre("Formira se..."));
}

TEST_F(Maker, TheTextViewerShowsWindows1250AndUtf8Files) {
    const std::string cp = temp_dir_ + "/cp.txt";
    testsupport::spit(cp, text::to_cp1250("\r\n  ŠIFRA  NAZIV\r\n  00001  Čaša žuta\r\n"));
    const std::string utf = temp_dir_ + "/utf.txt";
    testsupport::spit(utf, "Đak ćuti\n");
    tolmirx::C_EDIT(cp, "Uputstvo", "", tolmir::FONT_CODEPAGE(10, "Consolas", 238, false));
    EXPECT_EQ(last_box().kind, BoxKind::TextView);
    EXPECT_THAT(last_box().lines, ElementsAre("\r", "  ŠIFRA  NAZIV\r", "  00001  Čaša žuta\r"));
    ASSERT_TRUE(last_box().font);
    tolmir::LISTAJ(cp);
    EXPECT_EQ(last_box().lines.size(), 3u);
    tolmirx::NOTEPAD2(utf, "FULL");
    EXPECT_THAT(last_box().lines, ElementsAre("Đak ćuti"));
    EXPECT_EQ(last_box().title, "Đak ćuti") << "a mode word is no title; the text's first line names the file";
    tolmirx::NOTEPAD2(utf, "HELP", 80);
    EXPECT_EQ(last_box().title, "HELP");
    tolmirx::C_EDIT(temp_dir_ + "/none.txt", "Uputstvo");
    EXPECT_EQ(last_box().kind, BoxKind::Error);
    EXPECT_EQ(tolmirx::CTXT().substr(0, temp_dir_.size()), temp_dir_);
    EXPECT_NE(tolmirx::CTXT(), tolmirx::CTXT());
}

TEST_F(Maker, EntriesAndThePeriodDialog) {
    using namespace std::chrono;
    ui_.answer_text("0042").cancel_text().answer_text("abc").answer_text("C01-0007");
    EXPECT_EQ(tolmirx::EUPIS(1.0, 4, "Broj dokumenta", "Upisati novi Broj dokumenta za novi dokument"), 42);
    EXPECT_EQ(tolmirx::EUPIS(1.0, 4, "Broj dokumenta", ""), 0) << "a cancel";
    EXPECT_EQ(tolmirx::EUPIS(9.0, 4, "Broj dokumenta", ""), 0) << "letters are kept out by the mask";
    EXPECT_EQ(tolmirx::EUPIS0("            ", "Traženje", "Broj|dokumenta"), "C01-0007");
    const auto prompts = ui_.boxes_of(BoxKind::Prompt);
    ASSERT_EQ(prompts.size(), 4u);
    EXPECT_EQ(prompts[0].title, "Broj dokumenta");

    dialogs::Date d1{year(2025), month(3), day(1)}, d2{year(2025), month(3), day(31)};
    ui_.answer_period({year(2025), month(2), day(28)}, {year(2025), month(2), day(1)}).cancel_period();
    EXPECT_TRUE(tolmirx::PERIOD_DATUMA2("Period pregleda", 0, d1, d2));
    EXPECT_EQ(d1, (dialogs::Date{year(2025), month(2), day(1)})) << "a backward period is turned round";
    EXPECT_EQ(d2, (dialogs::Date{year(2025), month(2), day(28)}));
    EXPECT_FALSE(tolmirx::PERIOD_DATUMA2("Period pregleda", 0, d1, d2));
    EXPECT_EQ(d1, (dialogs::Date{year(2025), month(2), day(1)}));
    EXPECT_THAT(ui_.boxes_of(BoxKind::Period)[0].lines, ElementsAre("01.03.2025", "31.03.2025"));
    ui_.expect_done();
}

TEST_F(Maker, SettingsOfTheExtendedLibraryAndTheInterfaceLibrary) {
    EXPECT_TRUE(tolmirx::DELCFG());
    ASSERT_TRUE(tolmir::INI_WRITE("L", "TOLMIRX", "brisanje", false));
    EXPECT_FALSE(tolmirx::DELCFG());

    dialogs::Dialog d;
    d.title = "Spisak";
    dialogs::TestWindow w(ui_, d);
    tolmirx::FULLSCREEN(w, "POSTAVI");
    EXPECT_FALSE(w.full_screen());
    tolmirx::FULLSCREEN(w, "");
    EXPECT_TRUE(w.full_screen());
    dialogs::TestWindow again(ui_, d);
    tolmirx::FULLSCREEN(again, "POSTAVI");
    EXPECT_TRUE(again.full_screen()) << "the state is kept for the next window";

    tolmirx::BROWSER_COLOR();
    const dialogs::Element b = dialogs::browse(dialogs::grid(1, 1, 10, 5), nullptr, {});
    ASSERT_TRUE(b.browse.current_bg);
    EXPECT_EQ(*b.browse.current_bg, dialogs::rgb(150, 51, 85));

    dialogs::ButtonStyle s = dral::BUTTONXP__OCONFIG2();
    s.bg = dialogs::rgb(5, 100, 70);
    const dialogs::Element ok =
        dialogs::push_button(dialogs::grid(0, 0, 10, 2), "OK", {}).with_style(s).with_picture(dral::BMP_OK());
    EXPECT_EQ(*ok.bg, dialogs::rgb(5, 100, 70));
    EXPECT_EQ(ok.picture.stock, dialogs::StockPicture::Ok);

    ui_.answer_text("ABC").cancel_text();
    EXPECT_EQ(dral::UPIS2017("          ", "Traženje po nazivu"), "ABC");
    EXPECT_EQ(dral::UPIS2017("          ", "Traženje po nazivu"), std::nullopt);
}

TEST_F(Maker, QuitEndsTheProgramAfterItsActions) {
    EXPECT_EXIT(
        {
            tolmir::at_quit([] { std::fputs("closing the session\n", stderr); });
            tolmir::QUIT_QUIT();
        },
        ::testing::ExitedWithCode(0), "closing the session");
}

}  // namespace

namespace {

// A failure inside a window's callback: a record another user holds is the
// network message naming the table, any other error the error box.
TEST_F(Maker, AFailingCallbackShowsTheNetworkMessageForALockAndTheErrorBoxOtherwise) {
    dialogs::Dialog d;
    d.title = "Spisak";
    d.add(dialogs::push_button(dialogs::grid(1, 1, 10, 2), "Upis", [](dialogs::Window&) {
        xbase::WorkArea& a = xbase::current();
        a.put("BRJ0_", "C01-0002");  // the record is not locked in a shared open
    }));
    d.add(dialogs::push_button(dialogs::grid(3, 1, 10, 2), "Kvar", [](dialogs::Window&) {
        throw std::runtime_error("numeric overflow");
    }));
    d.add(dialogs::push_button(dialogs::grid(5, 1, 10, 2), "Kraj", [](dialogs::Window& w) { w.close(); }));
    const std::string path = data_dir_ + "/CS_01.DBF";
    xbase::create_table(path, {{"BRJ0_", 'C', 12, 0}});
    {
        auto r = xbase::use(path, "mk", {xbase::OpenMode::Exclusive, false, {}});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->append_blank());
        xbase::close_area(*r.area);
    }
    auto r = xbase::use(path, "LIST", {xbase::OpenMode::Shared, false, {}});
    ASSERT_TRUE(r);
    r.area->go_top();
    ui_.window("Spisak").press("Upis").press("Kvar").press("Kraj");
    dialogs::read(d);
    ui_.expect_done();
    xbase::close_area(*r.area);
    ASSERT_EQ(ui_.boxes().size(), 2u);
    EXPECT_EQ(ui_.boxes()[0].title, "MREŽA");
    EXPECT_THAT(ui_.boxes()[0].lines, ElementsAre("Tabela ili fajl je u upotrebi na mreži.", "CS_01.DBF",
                                                  "Pokušajte ponovo kada ga drugi korisnik oslobodi."));
    EXPECT_EQ(ui_.boxes()[1].title, "GREŠKA");
    EXPECT_THAT(ui_.boxes()[1].lines, ElementsAre("numeric overflow"));
}

}  // namespace
