// The per-user object files, their loaders and start-up checks, and the
// working objects check box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "objects/object_kinds.h"
#include "objects/sibling_programs.h"
#include "objects/working_objects.h"
#include "objects/register_fixture.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/text/codepage.h"
#include "support/held_table.h"

namespace {

using dialogs::BoxKind;
using objtest::FirmTest;
using ::testing::ElementsAre;

session::Session& S() { return session::session(); }

class WorkingObjects : public FirmTest {
protected:
    // The path is asked for anew at each call because it follows the session's MAG: with "01" the
    // file is OBJEKATEXTERNI01.CFG.
    std::string cfg() const { return objects::material_warehouse_file(); }
    std::string pro() const { return objects::production_plant_file(); }
    // An absent file gives a text no object file holds, so it cannot be mistaken for an empty one.
    static std::string content(const std::string& path) {
        const auto b = os::read_file(path);
        return b ? *b : "<missing>";
    }
};

TEST_F(WorkingObjects, FilesLieInTheUsersFolderUnderTheProgramFolderWithTheObjectCode) {
    const std::string user = os::safe_file_component(os::user_name());
    EXPECT_EQ(cfg(), program_dir_ + "/" + user + "/OBJEKATEXTERNI01.CFG");
    EXPECT_EQ(pro(), program_dir_ + "/" + user + "/OBJEKATEXTERNI01.PRO");
    // A code from the register cannot lead the path elsewhere.
    S().object.MAG = "/..";
    // Joined as it stands, "/.." would make OBJEKATEXTERNI a folder of its own, and the parent of
    // the path would no longer be the user's folder.
    EXPECT_EQ(std::filesystem::path(cfg()).parent_path().string(), program_dir_ + "/" + user);
}

TEST_F(WorkingObjects, TheReadingRuleCutsTheTrimmedContent) {
    struct Case {
        std::string content;
        objects::StoredObject read;
    };
    // The content is trimmed first, then cut by position: two characters of code, a blank, 25 of
    // name, a blank and two of kind. "11 P" ends long before the kind's place, character 30, so
    // the P is taken as a name.
    const std::vector<Case> cases = {
        {"03 MAGACIN MATERIJALA        M1", {"03", "MAGACIN MATERIJALA", "M1"}},
        {"05", {"05", "", ""}},
        {"", {"", "", ""}},
        {"  7 ", {"7", "", ""}},
        {"\r\n10 POGON 1                   PJ\r\n", {"10", "POGON 1", "PJ"}},
        {"11 P", {"11", "P", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(objects::parse_object_line(c.content), c.read) << c.content;
    // A missing file reads the same as an empty one.
    EXPECT_EQ(objects::read_object_file(program_dir_ + "/none.CFG"), (objects::StoredObject{}));
    // Files as another program may leave them: a line end is fine, control
    // bytes or a file longer than any line hand over nothing.
    const std::vector<Case> files = {
        {"03 MAGACIN MATERIJALA        M1\r\n", {"03", "MAGACIN MATERIJALA", "M1"}},
        {"0\x01 MAGACIN MATERIJALA        M1", {}},
        {std::string("03\0MAGACIN", 10), {}},
        {"03 MAGACIN\tMATERIJALA       M1", {}},
        {"03 MAGACIN MATERIJALA        M1" + std::string(600, ' '), {}},
    };
    // spit gets no help with the folder here, whereas write_object_file creates it itself.
    std::filesystem::create_directories(std::filesystem::path(cfg()).parent_path());
    for (const Case& c : files) {
        // The last file would be a good line once trimmed, so its refusal shows that the length,
        // 31 + 600 = 631 bytes, is judged before trimming. The one with a zero byte is built with
        // an explicit length, as it would otherwise end after "03".
        testsupport::spit(cfg(), c.content);
        EXPECT_EQ(objects::read_object_file(cfg()), c.read) << c.content.size() << " bytes";
    }
}

TEST_F(WorkingObjects, AFullLineHas31CharactersWithTheNameCutOrPadded) {
    // The name is trimmed before it is padded, so the leading blanks do not shift it.
    EXPECT_EQ(objects::object_line("03", "  MAGACIN MATERIJALA ", "M1"), "03 MAGACIN MATERIJALA        M1");
    const std::string line = objects::object_line("05", "MAGACIN SIROVINA ZA PROIZVODNJU 1", "M2");
    // The name is cut after 25 characters, inside the word, which keeps the kind in its place: 2 +
    // 1 + 25 + 1 + 2 = 31.
    EXPECT_EQ(line, "05 MAGACIN SIROVINA ZA PROIZ M2");
    EXPECT_EQ(line.size(), 31u);
    // Written in the register's code page, without a line end, the user folder created.
    ASSERT_TRUE(objects::write_object_file(cfg(), objects::object_line("03", "ŠEĆER", "M1")));
    // Padding counts characters, not UTF-8 bytes: the name has 5 characters, so 20 blanks fill it
    // to 25 and one more separates the kind. Counted as its 7 UTF-8 bytes it would get two blanks
    // fewer, and the kind would be read from the wrong place.
    EXPECT_EQ(content(cfg()), text::to_cp1250("03 ŠEĆER" + std::string(21, ' ') + "M1"));
    EXPECT_EQ(objects::read_object_file(cfg()), (objects::StoredObject{"03", "ŠEĆER", "M1"}));
}

TEST_F(WorkingObjects, FirstStartOfAUserTakesTheFirstMaterialWarehouse) {
    write_register({{"03", "MAGACIN MATERIJALA", "M1"}, {"05", "MAGACIN SIROVINA", "M2"}, {"10", "POGON", "PJ"}});
    objects::POSTAVI_SIFRU_MAGACINA_MATERIJALA();
    // A replacement is stored as the bare code, without name or kind.
    EXPECT_EQ(content(cfg()), "03");
    EXPECT_EQ(S().SIF_MAGMAT, "03");
    // The session's list takes in the whole register, the plant included, not just the warehouses.
    EXPECT_EQ(S().aSP_OB.size(), 3u);
    objects::SIF_MAG_MAT();
    EXPECT_EQ(S().SIF_MAGMAT, "03");
    // The loader takes name and kind from the file alone; with only "03" in it both stay empty,
    // although the register knows them.
    EXPECT_EQ(S().NAZ_MAGMAT, "");
    EXPECT_EQ(S().TIP_MAGMAT, "");
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(WorkingObjects, StartCheckKeepsAStoredWarehouseAndReplacesAVanishedOne) {
    const std::string line = "05 MAGACIN SIROVINA          M2";
    write_register({{"03", "MAGACIN MATERIJALA", "M1"}, {"05", "MAGACIN SIROVINA", "M2"}});
    ASSERT_TRUE(objects::write_object_file(cfg(), line));
    objects::POSTAVI_SIFRU_MAGACINA_MATERIJALA();
    // A code still found in the register leaves the file untouched, name and kind included.
    EXPECT_EQ(content(cfg()), line);
    EXPECT_EQ(S().NAZ_MAGMAT, "MAGACIN SIROVINA");

    // The register is written again without 05, so the stored code no longer names an object.
    write_register({{"03", "MAGACIN MATERIJALA", "M1"}});
    objects::POSTAVI_SIFRU_MAGACINA_MATERIJALA();
    EXPECT_EQ(content(cfg()), "03");
    // The name stays as read until the next load.
    EXPECT_EQ(S().SIF_MAGMAT, "03");
    EXPECT_EQ(S().NAZ_MAGMAT, "MAGACIN SIROVINA");

    // A shop alone counts as the material warehouse at start.
    write_register({{"20", "PRODAVNICA", "R0"}, {"10", "POGON", "PJ"}});
    objects::POSTAVI_SIFRU_MAGACINA_MATERIJALA();
    EXPECT_EQ(content(cfg()), "20");
}

TEST_F(WorkingObjects, StartChecksWithoutAnAllowedObjectWriteNoObjectAndStop) {
    // K1 counts neither as a material warehouse nor as a plant, so this one register stops both
    // checks.
    write_register({{"01", "MAGACIN GOTOVIH PROIZVODA", "K1"}});
    objects::POSTAVI_SIFRU_MAGACINA_MATERIJALA();
    // "00" stands for no object chosen, in the file as in the session.
    EXPECT_EQ(content(cfg()), "00");
    EXPECT_EQ(S().SIF_MAGMAT, "00");
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->kind, BoxKind::Error);
    EXPECT_EQ(last_box()->title, "Stop");
    EXPECT_THAT(last_box()->lines,
                ElementsAre("Ne postoji u registru objekata formiran ni jedan magacin",
                            "materijala, repromaterijala, sirovina za proizvodnju, ili",
                            "drugi objekat sa materijalom koji se ugrađuje u proizvod.", " ",
                            "ovaj Program neće raditi bez postojanja takvog magacina ",
                            "materijala i bez artikala materijala u tom magacinu."));

    objects::POSTAVI_SIFRU_MAGACINA_PROIZVODA();
    EXPECT_EQ(content(pro()), "00");
    EXPECT_EQ(S().SIF_MAGPRO, "00");
    EXPECT_EQ(last_box()->title, "Stop");
    // Both stops have the same title, so it is these lines that show a second box came up.
    EXPECT_THAT(last_box()->lines,
                ElementsAre("Ne postoji u registru objekata formiran", "ni jedan proizvodni pogon odnosno mesto",
                            "utroška materijala ili repromaterijala.", " ", "Ovaj program neće raditi bez postojanja",
                            "proizvodnje ili mesta utroška materijala"));
}

TEST_F(WorkingObjects, PlantCheckTakesTheFirstStoredPlantAndLeavesABusyRegisterAlone) {
    write_usual_register();
    // A stored "00" is treated as no choice and replaced; of the plants 10 and 11 the one stored
    // first is taken.
    ASSERT_TRUE(objects::write_object_file(pro(), "00"));
    objects::POSTAVI_SIFRU_MAGACINA_PROIZVODA();
    EXPECT_EQ(content(pro()), "10");
    EXPECT_TRUE(ui_.boxes().empty());

    // Code 12 is not in the register, so a check that could read it would replace this line with
    // "10". That it survives shows the busy case is kept apart from a vanished plant.
    ASSERT_TRUE(objects::write_object_file(pro(), "12 POGON 3                   PJ"));
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    ASSERT_TRUE(testsupport::hold_table(data_dir_ + "/SP_OB.DBF", "HELD", ex));
    // Taken after the table is held, since opening it may itself change the selected area.
    const int selected = xbase::selected();
    objects::POSTAVI_SIFRU_MAGACINA_PROIZVODA();
    EXPECT_EQ(content(pro()), "12 POGON 3                   PJ") << "a busy register is no register without plants";
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->kind, BoxKind::Error);
    EXPECT_EQ(xbase::selected(), selected);
}

TEST_F(WorkingObjects, ActivatingAStoredObjectForSiblingPrograms) {
    write_register({{"01", "MAGACIN REPROMATERIJALA", "M3"}, {"07", "GOTOVI", "P2"}, {"10", "POGON", "PJ"}});
    // No file: "01" is written and checked.
    EXPECT_EQ(objects::AKTIVIRAJ_OBJEKATEXTERNI(), (std::vector<std::string>{"01", "MAGACIN REPROMATERIJALA", "M3"}));
    EXPECT_EQ(content(cfg()), "01");
    EXPECT_EQ(S().SIF_MAGMAT, "01");

    const std::string other = program_dir_ + "/X.CFG";
    ASSERT_TRUE(objects::write_object_file(other, "7"));
    // The stored "7" is looked up as "07", and a finished-goods warehouse of kind P2 is accepted
    // here.
    EXPECT_EQ(objects::AKTIVIRAJ_OBJEKATEXTERNI(other), (std::vector<std::string>{"07", "GOTOVI", "P2"}));
    EXPECT_TRUE(ui_.boxes().empty());

    // Object 10 exists in the register but is a plant, so it is refused for its kind with a long
    // box, not reported as unknown.
    ASSERT_TRUE(objects::write_object_file(other, "10 POGON                     PJ"));
    EXPECT_TRUE(objects::AKTIVIRAJ_OBJEKATEXTERNI(other).empty());
    ASSERT_NE(last_box(), nullptr);
    EXPECT_EQ(last_box()->title, "STOP");
    // The count is asserted first because the lines are then read by index, up to 12.
    ASSERT_EQ(last_box()->lines.size(), 14u);
    EXPECT_EQ(last_box()->lines[0], "Objekat (spisak artikala) i sa šifrom: 10");
    EXPECT_EQ(last_box()->lines[2], std::string(34, '_'));
    EXPECT_EQ(last_box()->lines[3], std::string(34, ' '));
    EXPECT_EQ(last_box()->lines[12], "za zadati proizvod. Izaberite drugi Objekat");

    ASSERT_TRUE(objects::write_object_file(other, "A1"));
    EXPECT_TRUE(objects::AKTIVIRAJ_OBJEKATEXTERNI(other).empty());
    // A code that is not a number is looked up as 00, which is why the message names 00 and not
    // A1.
    EXPECT_THAT(last_box()->lines, ElementsAre("U spisku objekata nema objekta sa šifrom 00", ""));
}

// The session is filled by hand, so these tests need neither register nor object files; the two
// paths serve only as text for the box. The base SetUp has to run first, as it sets the program's
// own object shown on top.
class CheckBox : public WorkingObjects {
protected:
    void SetUp() override {
        WorkingObjects::SetUp();
        S().OBJEKATEXTERNICFG = "/p/ana/OBJEKATEXTERNI01.CFG";
        S().OBJEKATEXTERNIPRO = "/p/ana/OBJEKATEXTERNI01.PRO";
        S().SIF_MAGMAT = "03";
        S().NAZ_MAGMAT = "MAGACIN MATERIJALA";
        S().TIP_MAGMAT = "M1";
        S().SIF_MAGPRO = "10";
        S().NAZ_MAGPRO = "POGON 1";
        S().TIP_MAGPRO = "PJ";
    }
};

TEST_F(CheckBox, ShowsNothingWhenBothObjectsAreChosen) {
    objects::SIF_MAG_MAT_PRO(1);
    EXPECT_TRUE(ui_.boxes().empty());
    S().SIF_MAGMAT = "0";  // not exactly "00"
    objects::SIF_MAG_MAT_PRO(1);
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(CheckBox, NamesTheThreeObjectsWhenOneIsMissing) {
    S().NAZ_MAGMAT.clear();
    S().TIP_MAGMAT.clear();
    S().SIF_MAGPRO = "00";
    // Longer than 25 characters on purpose: the box cuts it to "MAGACIN GOTOVIH PROIZVODA".
    // Shorter names are filled to 25, then come two blanks and the kind, so the emptied warehouse
    // name still leaves a line of full width up to the kind.
    S().object.MAG_NAZ = "MAGACIN GOTOVIH PROIZVODA I POLUPROIZVODA";
    objects::SIF_MAG_MAT_PRO(1);
    ASSERT_EQ(ui_.boxes().size(), 1u);
    const dialogs::Box& b = ui_.boxes()[0];
    EXPECT_EQ(b.kind, BoxKind::ReadOnly);
    EXPECT_EQ(b.title, "RADNI OBJEKTI PROGRAMA");
    EXPECT_THAT(b.lines, ElementsAre("Radni objekat programa je:", "(01) MAGACIN GOTOVIH PROIZVODA  P1", " ",
                                     "Radni magacin materijala je:", "/p/ana/OBJEKATEXTERNI01.CFG",
                                     "(03) " + std::string(25, ' ') + "  ", " ", "Radni proizvodni pogon je:",
                                     "/p/ana/OBJEKATEXTERNI01.PRO", "(00) POGON 1                    PJ",
                                     std::string(39, '_'), "G R E Š K A", "Uključi odgovarajući magacin materijala",
                                     "i uključi odgovarajući proizvodni pogon", "za ovaj Radni objekat programa!        ", ""));

    S().object.MAG.clear();
    objects::SIF_MAG_MAT_PRO(1);
    // An empty code is shown as xx, so the brackets keep their width.
    EXPECT_EQ(ui_.boxes().back().lines[1].substr(0, 5), "(xx) ");
}

TEST(ObjectKinds, KindTextsFollowTheGroupsInOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"M8", "Radni magacin materijala"},   {"P3", "Radni magacin gotovih proizvoda"},
        {"PJ", "Radni proizvodni pogon"},     {"P6", "Radna prodavnica proizvoda"},
        {"R0", "Radna prodavnica robe"},      {"R7", "Radni magacin veleprodaje PNC"},
        {"K3", "Radni MP komision"},          {"K4", "Radni VP komision"},
        {"U1", "Radni MP uslužni objekat"},   {"U2", "Radni VP uslužni objekat"},
        {"P", "Radni magacin gotovih proizvoda"}, {"", "Radni objekat nije izabran"},
        {"pj", "Radni objekat nije izabran"},
    };
    // A lone "P" gets the finished-goods text, as P3 does, while lower case "pj" counts as no kind
    // at all.
    for (const auto& [kind, t] : cases) EXPECT_EQ(objects::kind_text(kind), t) << kind;
}

TEST(SiblingOwner, AClosedWindowIsNeverHandedOn) {
    // Clears any main window left in the session, so that the first call below has nothing to fall
    // back on.
    session::reset_session();
    session::WindowRef stale;
    {
        session::OpenWindow list;
        // The reference outlives the block and its OpenWindow, which makes it stale for the rest
        // of the test.
        stale = list.ref();
        EXPECT_EQ(stale.get(), nullptr) << "names no window before it opened";
    }
    EXPECT_EQ(objects::owner_or_main(stale), nullptr);
    dialogs::TestUi ui;
    dialogs::Dialog d;
    d.title = "main";
    dialogs::Window* seen = nullptr;
    // Declared outside the dialog's block so that it is still alive at the final comparison, which
    // asks main_window for its window again.
    session::OpenWindow main;
    // A window to bind exists only once the dialog opens, so the main window is registered, and
    // the fallback tried, from inside this callback.
    d.on_open = [&](dialogs::Window& w) {
        main.bind(w);
        session::session().main_window = main.ref();
        seen = objects::owner_or_main(stale);
    };
    // Scripted before the dialog is read, so that it closes and read returns.
    ui.window("main").close();
    {
        dialogs::ScopedUi active(ui);
        dialogs::read(d);
    }
    // Checked on its own because two null pointers would also pass the comparison that follows.
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(seen, session::session().main_window.get());
}

}  // namespace
