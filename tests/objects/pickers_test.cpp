// The three object pickers, each with its own texts, and the choice routines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "maker/ventorixo.h"
#include "objects/external_choice.h"
#include "objects/object_list_box.h"
#include "objects/objects_picker.h"
#include "objects/register_fixture.h"
#include "objects/working_objects.h"
#include "platform/dialogs/keys.h"
#include "platform/os/files.h"
#include "platform/os/ini.h"

namespace {

using dialogs::BoxKind;
using ::testing::ElementsAre;

// Hands out a reference to the session, so paths set through it in SetUp are the ones the pickers
// see, and values they store can be read back here.
session::Session& S() { return session::session(); }

// Fixture for tests that script a window through `ui_`, call a picker, and then compare its return
// value, the last message box and the file on disk. The script has to be queued before the call,
// because the picker runs its dialog to the end before it returns.
class Pickers : public objtest::FirmTest {
protected:
    void SetUp() override {
        FirmTest::SetUp();
        write_usual_register();
        // These paths are set before each test body. Tests that call a picker without a path still
        // check the material file, while the production plant file is passed explicitly.
        S().OBJEKATEXTERNICFG = objects::material_warehouse_file();
        S().OBJEKATEXTERNIPRO = objects::production_plant_file();
    }
    // Returns a marker instead of failing when the file can't be read, so a comparison shows
    // "<missing>" rather than an empty text that could pass for an empty file.
    static std::string content(const std::string& path) {
        const auto b = os::read_file(path);
        return b ? *b : "<missing>";
    }
    // Reads the code from the active object file itself, so a test sees what was really stored
    // there and not a value held in memory.
    static std::string active_code() {
        return os::ini_read_text(ventorixo::active_object_file(), "OBJEKAT", "SIFRA");
    }
};

TEST_F(Pickers, BrowserOffersTheKindsInCodeOrderAndWritesTheConfirmedRow) {
    // The value -1 can't be a row count, so the later check also fails if the inspection never
    // runs.
    int rows = -1;
    ui_.window("LISTA EXTERNIH OBJEKATA")
        .inspect([&](dialogs::TestWindow& w) {
            rows = int(w.find("oBrowse")->source->row_count());
            EXPECT_EQ(w.current_row("oBrowse"), 0) << "no stored plant: the lowest code";
            EXPECT_EQ(w.caption(w.find("oBrowse") ? "RADNI PROIZVODNI POGON ILI MESTO UTROŠKA MATERIJALA" : ""),
                      "RADNI PROIZVODNI POGON ILI MESTO UTROŠKA MATERIJALA");
        })
        .choose_row("oBrowse", 1);
    const auto code = objects::EXTERNI_OBJEKAT("PJ", "RADNI PROIZVODNI POGON ILI MESTO UTROŠKA MATERIJALA", true,
                                               S().OBJEKATEXTERNIPRO, false);
    // Fails if a scripted window was never opened, which would mean that the checks inside it were
    // skipped.
    ui_.expect_done();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(code, "11");
    // The record is a two-character code, a space, the name padded to 25, a space and the kind.
    // "POGON 2" has 7 characters, so 18 spaces follow it, and the record is 31 long.
    EXPECT_EQ(content(S().OBJEKATEXTERNIPRO), "11 POGON 2" + std::string(18, ' ') + " PJ");
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->title, "Externi objekat u radu");
    EXPECT_THAT(last_box()->lines, ElementsAre("Uključen je externi objekat PJ", "( 11 )  POGON 2", ""));

    // Next time the cursor starts on the stored plant.
    ui_.window("LISTA EXTERNIH OBJEKATA")
        .inspect([](dialogs::TestWindow& w) { EXPECT_EQ(w.current_row("oBrowse"), 1); })
        .key(dialogs::kEsc);
    // Esc gives no value and leaves the record alone. The message then names the plant still
    // stored in the file.
    EXPECT_EQ(objects::EXTERNI_OBJEKAT("PJ", "", true, S().OBJEKATEXTERNIPRO, false), std::nullopt);
    EXPECT_THAT(last_box()->lines, ElementsAre("Nije promenjen externi objekat PJ", "( 11 )  POGON 2", ""));
    EXPECT_EQ(content(S().OBJEKATEXTERNIPRO), "11 POGON 2" + std::string(18, ' ') + " PJ");
}

TEST_F(Pickers, LeavingTheBrowserOrOkOnAnEmptyListWritesNothing) {
    ui_.window("LISTA EXTERNIH OBJEKATA").close();
    EXPECT_EQ(objects::EXTERNI_OBJEKAT(objects::kMaterialWarehouseKinds), std::nullopt);
    EXPECT_FALSE(os::file_exists(S().OBJEKATEXTERNICFG));
    // With no stored object the message keeps its fixed brackets and spaces around an empty code
    // and name.
    EXPECT_THAT(last_box()->lines, ElementsAre("Nije promenjen externi objekat ", "(  )  ", ""));

    // No row is offered for kind M8, so OK has nothing to confirm and must act like leaving the
    // window.
    ui_.window("LISTA EXTERNIH OBJEKATA").press("OK");
    EXPECT_EQ(objects::EXTERNI_OBJEKAT("M8"), std::nullopt);
    EXPECT_FALSE(os::file_exists(S().OBJEKATEXTERNICFG));
    ui_.expect_done();
}

// This routine returns a plain choice, not an optional. With the third argument false the file
// isn't written, yet the confirmation box still appears.
TEST_F(Pickers, BrowserWithoutActivationReturnsTheChoiceOnly) {
    ui_.window("LISTA EXTERNIH OBJEKATA").choose_row("oBrowse", 0);
    const objects::ObjectChoice c =
        objects::EXTERNI_OBJEKAT_UPIS_U_CFG_FAJL(objects::kMaterialWarehouseKinds, "X", false, S().OBJEKATEXTERNICFG);
    EXPECT_EQ(c, (objects::ObjectChoice{"03", "MAGACIN MATERIJALA", "M1"}));
    EXPECT_FALSE(os::file_exists(S().OBJEKATEXTERNICFG));
    EXPECT_EQ(last_box()->lines[0], "Uključen je externi objekat M1");
}

TEST_F(Pickers, AFileThatCannotBeWrittenGivesAnErrorNotTheConfirmation) {
    // The user's folder is taken by a plain file.
    const std::string folder = std::filesystem::path(S().OBJEKATEXTERNICFG).parent_path().string();
    // A plain file where the folder should be makes the write fail whatever the access rights are.
    testsupport::spit(folder, "x");
    ui_.window("LISTA EXTERNIH OBJEKATA").choose_row("oBrowse", 0);
    // A row was chosen, but the result is still empty: callers may treat a returned code as one
    // that has been saved.
    EXPECT_EQ(objects::EXTERNI_OBJEKAT(objects::kMaterialWarehouseKinds, "", true, S().OBJEKATEXTERNICFG, false),
              std::nullopt);
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->kind, BoxKind::Error);
    EXPECT_EQ(last_box()->lines[0], "Externi objekat nije upisan u fajl:");
}

TEST_F(Pickers, EachPickerReportsAMissingRegisterInItsOwnWords) {
    // The table is removed after SetUp wrote it, so the pickers find no register. Those returning
    // an optional give an empty one, the others false.
    std::filesystem::remove(data_dir_ + "/SP_OB.DBF");
    EXPECT_EQ(objects::EXTERNI_OBJEKAT(), std::nullopt);
    EXPECT_EQ(last_box()->title, "Nema Spiska objekata firme");
    EXPECT_THAT(last_box()->lines, ElementsAre("Formiraj spisak objekata firme", "iz programa: Registar Objekata", ""));
    EXPECT_FALSE(objects::EXTERNI_OBJEKAT_LISTBOX());
    EXPECT_EQ(last_box()->title, "STOP");
    EXPECT_THAT(last_box()->lines, ElementsAre("Nema spiska objekata firme"));
    EXPECT_EQ(objects::__LISTA_BROWSER_OBJEKATA(), std::nullopt);
    EXPECT_EQ(last_box()->title, "Nema Spiska objekata");
    EXPECT_THAT(last_box()->lines, ElementsAre("Formiraj spisak objekata firme", "iz programa: Registar Objekata."));
    EXPECT_FALSE(objects::EXTERNI_OBJEKAT_LISTBOX_SPISAK("R0", " ", "*", S().OBJEKATEXTERNICFG));
    EXPECT_EQ(last_box()->title, "PROGRAMER");
    // No list was opened: each call stopped at its message box.
    EXPECT_TRUE(ui_.windows().empty());
}

TEST_F(Pickers, ArticleListRunsOnTheFilesObjectAndPutsTheWorkingObjectBack) {
    // The working object is 01 and the file holds 05, so a switch left in place would show as 05
    // in the last check.
    ASSERT_TRUE(ventorixo::OBJEKAT_CFG_UPISI("01", "MAGACIN GOTOVIH PROIZVODA", "P1"));
    ASSERT_TRUE(objects::write_object_file(S().OBJEKATEXTERNICFG, "05 MAGACIN SIROVINA          M2"));
    EXPECT_TRUE(objects::EXTERNI_OBJEKAT_OTVORI_SPISAK_ARTIKALA(S().OBJEKATEXTERNICFG));
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->title, "Spisak artikala");
    EXPECT_THAT(last_box()->lines, ElementsAre("NEMA PROGRAMA:", program_dir_ + "/PELMAR.EXE"));
    EXPECT_EQ(active_code(), "01");
}

TEST_F(Pickers, AnObjectNameWithALineBreakIsNotWrittenAndTheFileStaysAsItWas) {
    ASSERT_TRUE(ventorixo::OBJEKAT_CFG_UPISI("01", "MAGACIN GOTOVIH PROIZVODA", "P1"));
    const std::string before = testsupport::slurp(ventorixo::active_object_file());
    // In an INI file the line break would end the name, and the rest would be read as a new
    // section with its own key. The whole update is refused.
    EXPECT_FALSE(ventorixo::OBJEKAT_CFG_UPISI("05", "x\r\n[SERVER]\r\ndb_adresa=/elsewhere", "M2"));
    EXPECT_FALSE(ventorixo::OBJEKAT_CFG_UPISI("05\n", "SIROVINE", "M2"));
    // Compares the full text, because a partial write could leave the code at 01 and still change
    // the name or kind.
    EXPECT_EQ(testsupport::slurp(ventorixo::active_object_file()), before);
    EXPECT_EQ(active_code(), "01");
}

TEST(MaterialKinds, TheSettingChoosesTheKindsOfItsOwnTable) {
    EXPECT_EQ(objects::material_kinds_for_setting(0), "M1,M2,M3,M4,M5,M6,M7");
    EXPECT_EQ(objects::material_kinds_for_setting(1), "P1,P2,P3,P4,P5");
    EXPECT_EQ(objects::material_kinds_for_setting(2), "R0,P6");
    EXPECT_EQ(objects::material_kinds_for_setting(3), "U1");
    // A number without its own row gives the widest list: the 15 kinds of settings 0 to 3, plus
    // M8, which none of them offers.
    EXPECT_EQ(objects::material_kinds_for_setting(7), "R0,P6,U1,M1,M2,M3,M4,M5,M6,M7,M8,P1,P2,P3,P4,P5");
}

TEST_F(Pickers, RecipeWarehouseChoiceFollowsTheSetting) {
    // Setting 2 stands for "R0,P6", and the register has one object among those kinds, so a single
    // row is expected.
    os::ini_write_number(data_dir_ + "/VENTORIX.INI", "RECEPTURA", "lista_objekata_materijala", 2);
    int offered = -1;
    // The button handler opens the list while the host is still running, so the second script is
    // used up between the press and the close of the first.
    ui_.window("host").press("choose").close();
    ui_.window("LISTA EXTERNIH OBJEKATA")
        .inspect([&](dialogs::TestWindow& w) { offered = w.find("oBrowse")->source->row_count(); })
        .choose_row("oBrowse", 0);
    dialogs::Dialog host;
    host.title = "host";
    host.add(dialogs::push_button(dialogs::grid(0, 0, 10, 1), "choose",
                                  [](dialogs::Window& w) { objects::IZABERI_MAGACIN_MATERIJALA(w, "choose"); }))
        .with_id("choose");
    dialogs::read(host);
    ui_.expect_done();
    EXPECT_EQ(offered, 1) << "only the shop of kind R0";
    // The routine returns nothing here; the choice is read from the session fields.
    EXPECT_EQ(S().SIF_MAGMAT, "20");
    EXPECT_EQ(S().NAZ_MAGMAT, "PRODAVNICA");
}

TEST_F(Pickers, ListBoxWritesTheTakenRowAndNamesItsKind) {
    const std::string file = program_dir_ + "/ana/OBJEKATEXTERNI01.PRO";
    int rows = -1;
    ui_.window("DRUGI RADNI OBJEKAT")
        .inspect([&](dialogs::TestWindow& w) {
            rows = w.find("oListBox")->source->row_count();
            EXPECT_EQ(w.caption("IZABERI DRUGI RADNI OBJEKAT"), "IZABERI DRUGI RADNI OBJEKAT");
        })
        .press("Help")
        .choose_row("oListBox", 1);
    EXPECT_TRUE(objects::EXTERNI_OBJEKAT_LISTBOX("PJ", file));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(content(file), "11 POGON 2" + std::string(18, ' ') + " PJ");
    EXPECT_EQ(S().SIF_MAGPRO, "11");
    EXPECT_EQ(S().TIP_MAGPRO, "PJ");
    const auto& boxes = ui_.boxes();
    // Help adds its box before the row is taken, so the help text is first and the confirmation
    // second. The size is asserted because both are indexed below.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "DRUGI RADNI OBJEKAT:");
    EXPECT_THAT(boxes[0].lines, ElementsAre("Za aktivan Radni objekat: ", "01 MAGACIN GOTOVIH PROIZVODA", "iz referata: ",
                                            "", "Neophodan je i objekat: ", "IZABERI DRUGI RADNI OBJEKAT", " ",
                                            "Izabrani objekat sa ovog spiska", "koristiće se od strane programa", " "));
    EXPECT_EQ(boxes[1].title, "Dodatni Radni Objekat");
    EXPECT_THAT(boxes[1].lines, ElementsAre("U program je uključen objekat:", "Radni proizvodni pogon", "(11)  POGON 2", ""));

    // Kraj writes nothing: a missing file stays missing.
    const std::string none = program_dir_ + "/ana/OBJEKATEXTERNI.CFG";
    ui_.window("DRUGI RADNI OBJEKAT").press("Kraj");
    // Leaving with this button returns false and creates no file.
    EXPECT_FALSE(objects::EXTERNI_OBJEKAT_LISTBOX("M1,M2", none, "*"));
    EXPECT_FALSE(os::file_exists(none));
    ui_.expect_done();
}

TEST_F(Pickers, ListBoxArticleListNeedsAMaterialWarehouse) {
    const std::string file = program_dir_ + "/ana/X.CFG";
    // The stored kind PJ is a production one, so the article list is refused even though the file
    // exists and holds a well-formed record.
    ASSERT_TRUE(objects::write_object_file(file, "10 POGON 1                   PJ"));
    EXPECT_EQ(objects::EXTERNI_OBJEKAT_LISTBOX_SPISAKARTIKALA(file), std::nullopt);
    EXPECT_THAT(last_box()->lines, ElementsAre("Magacin materijala isključen", "Uključi magacin materijala"));
}

TEST_F(Pickers, WorkingObjectsPickerHandsBackTheChoiceAndActivatesOnRequest) {
    ui_.window("Lista radnih objekata").choose_row("oBrowse", 1);
    // Kinds M1 and M2 put 03 before 05, so row 1 is 05. The true argument also makes it the
    // working object.
    const auto c = objects::__LISTA_BROWSER_OBJEKATA("M1,M2", true);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (objects::ObjectChoice{"05", "MAGACIN SIROVINA", "M2"}));
    EXPECT_EQ(active_code(), "05");

    ui_.window("Lista radnih objekata").press("Prekid  [Esc]");
    EXPECT_EQ(objects::__LISTA_BROWSER_OBJEKATA("PJ", true), std::nullopt);
    // Key 13 is Enter. Kinds are matched by case, so "pj" finds no rows although "PJ" has two, and
    // Enter on the empty list gives no choice.
    ui_.window("Lista radnih objekata").key(13);
    EXPECT_EQ(objects::__LISTA_BROWSER_OBJEKATA("pj", true), std::nullopt) << "a choice on an empty list";
    // Neither abandoned call touched the working object set by the first one.
    EXPECT_EQ(active_code(), "05");
    ui_.expect_done();
}

}  // namespace
