/*
 * Drives the switches that allow or forbid a kind of edit and checks what each leaves behind. A
 * switch asks for its word, turns one session flag over and rewrites that key's entry in FS.CFG of
 * the program folder, while read_edit_permissions goes the other way, from the file to the flags.
 * Answers must be queued on the Ui before a routine is called, because the prompt takes them
 * during the call. The tests then compare the flag, the exact file text with its blanks, and the
 * boxes shown.
 */
#include "docs/lists/edit_permissions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "maker/tolmir.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/files.h"
#include "session/session.h"
#include "support/folders_fixture.h"

namespace {

using dialogs::BoxKind;
using session::session;
using testsupport::spit;

// A test Ui whose code prompt can also be cancelled, or can run something
// (another workstation's write) while it is open.
class PromptUi : public dialogs::TestUi {
public:
    // Messages the base hands to this callback become non-fatal failures, so the rest of the test
    // still runs.
    PromptUi() : TestUi([](const std::string& m) { ADD_FAILURE() << m; }) {}
    std::function<void()> while_open;
    bool cancel = false;
    // The callback runs before an answer is given, so its write is on disk when the routine goes
    // on. A cancelled prompt is recorded in prompts but does not reach the base, so it uses up no
    // queued answer.
    std::optional<std::string> ask_text(const dialogs::Prompt& prompt) override {
        if (while_open) while_open();
        prompts.push_back(prompt);
        if (cancel) return std::nullopt;
        return TestUi::ask_text(prompt);
    }
    std::vector<dialogs::Prompt> prompts;
};

class EditPermissionsTest : public testsupport::FoldersTest {
protected:
    std::string fs_cfg() const { return program_dir_ + "/FS.CFG"; }
    // The marker keeps a file that could not be read apart from an empty one in a failed
    // comparison.
    std::string file_text() const { return os::read_file(fs_cfg()).value_or("<none>"); }
    // Leaves out the code prompts, so that a test can count just the messages that followed them.
    std::vector<dialogs::Box> boxes_except_prompts() const {
        std::vector<dialogs::Box> out;
        for (const auto& b : ui_.boxes()) {
            if (b.kind != BoxKind::Code) out.push_back(b);
        }
        return out;
    }
    // Declared before scoped_, which refers to it: members are destroyed in reverse order, so the
    // Ui outlives its scope.
    PromptUi ui_;
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(EditPermissionsTest, EachSwitchConfirmsWithItsWordAndTurnsItsPermissionOverTwice) {
    struct Case {
        void (*routine)();
        const char* word;
        const char* key;
        // A pointer to member lets one loop check a different flag of the session for each switch.
        bool session::Session::*flag;
        const char* title;
    };
    using S = session::Session;
    const Case cases[] = {
        {docs::IZMENA_VALUTE, "Rok", "valuta", &S::prikaz_val1, "ROK"},
        {docs::IZMENA_CENE, "Cena", "cena", &S::prikaz_cena_fbr, "CENA"},
        {docs::IZMENA_RABATA, "Rabat", "rabat", &S::prikaz_rabp, "RABAT"},
        {docs::IZMENA_TAKSE, "taksa", "taksa", &S::prikaz_extp, "TAKSA-AKCIZA"},
        {docs::IZMENA_AKCIZE, "akciza", "akciza", &S::prikaz_intp, "AKCIZA"},
        {docs::IZMENA_PRO, "veza", "veza", &S::prikaz_pro, "ŠIFRA PROIZVODA"},
        {docs::IZMENA_POREZA, "Porez", "porez", &S::prikaz_ppup, "POREZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Both the file and the session start afresh: the flag decides which way a switch turns,
        // and the file is compared as a whole.
        std::filesystem::remove(fs_cfg());
        session::reset_session();
        const std::size_t before = ui_.boxes().size();

        ui_.answer_code(c.word);
        c.routine();
        EXPECT_EQ(file_text(), std::string(" ") + c.key + "=1");
        EXPECT_TRUE(session().*(c.flag));

        ui_.answer_code(c.word);
        c.routine();
        // Two blanks: taking "valuta=1" out of " valuta=1" leaves its leading blank, and then "
        // valuta=0" is appended.
        EXPECT_EQ(file_text(), std::string("  ") + c.key + "=0");
        EXPECT_FALSE(session().*(c.flag));

        // Two calls of two boxes each: the prompts stand at before and before + 2, the messages at
        // before + 1 and before + 3.
        ASSERT_EQ(ui_.boxes().size(), before + 4);
        EXPECT_EQ(ui_.boxes()[before].kind, BoxKind::Code);
        EXPECT_EQ(ui_.boxes()[before].title, c.word);
        EXPECT_EQ(ui_.boxes()[before + 1].kind, BoxKind::Info);
        EXPECT_EQ(ui_.boxes()[before + 1].title, c.title);
        EXPECT_EQ(ui_.boxes()[before + 1].lines, std::vector<std::string>{"IZMENA DOZVOLJENA"});
        EXPECT_EQ(ui_.boxes()[before + 3].lines, std::vector<std::string>{"IZMENA ZABRANJENA"});
    }
    // The prompt shows the word as its title and offers 20 places, echoing nothing.
    ASSERT_FALSE(ui_.prompts.empty());
    EXPECT_EQ(ui_.prompts[0].initial, std::string(20, ' '));
    EXPECT_TRUE(ui_.prompts[0].masked);
    ui_.expect_done();
}

TEST_F(EditPermissionsTest, TheConfirmationPromptsFieldIsInTenPointBoldCourier) {
    ui_.answer_code("Rok");
    // Called without a switch around it; the single box counted below shows that an accepted word
    // brings no message of its own.
    EXPECT_TRUE(docs::ZADAJ_SIFRU("Rok"));
    ASSERT_EQ(ui_.prompts.size(), 1u);
    ASSERT_TRUE(ui_.prompts[0].font.has_value());
    const dialogs::Font& f = *ui_.prompts[0].font;
    EXPECT_EQ(f.face, "Courier");
    EXPECT_EQ(f.size, 10);
    EXPECT_TRUE(f.bold);
    // The font keeps the face it was asked for, and the installed one is worked out separately.
    EXPECT_EQ(f.installed_face(), "Liberation Mono");
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].font, f);
    ui_.expect_done();
}

TEST_F(EditPermissionsTest, EntriesKeepTheOrderOfTheirLastSwitchAndTheBlanksOfRemovedOnes) {
    // The answers are taken in the order they are queued, one for each call below.
    ui_.answer_code("Cena").answer_code("Rabat").answer_code("Cena");
    docs::IZMENA_CENE();
    EXPECT_EQ(file_text(), " cena=1");
    docs::IZMENA_RABATA();
    EXPECT_EQ(file_text(), " cena=1 rabat=1");
    docs::IZMENA_CENE();
    // From " cena=1 rabat=1" the text "cena=1" goes and its blank stays, giving "  rabat=1"; the
    // new " cena=0" is then added at the end.
    EXPECT_EQ(file_text(), "  rabat=1 cena=0");
    EXPECT_FALSE(session().prikaz_cena_fbr);
    EXPECT_TRUE(session().prikaz_rabp);
}

TEST_F(EditPermissionsTest, OnlyTheExactWordOrTheMasterCodeConfirms) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Blanks around the word are ignored, but a blank inside it or a difference in case refuses
    // it. "#" is just a wrong word until set_master_code names it.
    const Case cases[] = {
        {"  Rok   ", true}, {"Rok", true}, {"rok", false}, {"ROK", false}, {"", false}, {"Ro k", false}, {"#", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        std::filesystem::remove(fs_cfg());
        // Starting from false, the flag ends up equal to accepted: a confirmed switch makes it
        // true, a refused one leaves it.
        session().prikaz_val1 = false;
        const std::size_t before = ui_.boxes().size();
        ui_.answer_code(c.typed);
        docs::IZMENA_VALUTE();
        EXPECT_EQ(session().prikaz_val1, c.accepted);
        EXPECT_EQ(os::file_exists(fs_cfg()), c.accepted);
        // Accepted or refused, exactly one message follows the prompt.
        ASSERT_EQ(ui_.boxes().size(), before + 2);
        const auto& shown = ui_.boxes()[before + 1];
        if (!c.accepted) {
            EXPECT_EQ(shown.kind, BoxKind::Error);
            EXPECT_EQ(shown.title, "Rok");
            EXPECT_EQ(shown.lines, std::vector<std::string>{"Netačna šifra"});
        }
    }
}

TEST_F(EditPermissionsTest, TheInstallationsMasterCodeAlsoConfirmsAndIsNeverShown) {
    ASSERT_TRUE(tolmir::set_master_code("#"));
    // The master code is trimmed like the word, and confirms a switch whose own word is different.
    ui_.answer_code(" # ");
    docs::IZMENA_CENE();
    EXPECT_TRUE(session().prikaz_cena_fbr);
    ui_.answer_code("##");
    docs::IZMENA_CENE();
    // Still true means refused: a confirmed second switch would have turned the flag back to
    // false. The code has to match whole, so "##" does not count as "#".
    EXPECT_TRUE(session().prikaz_cena_fbr);
    // No box carries what was typed.
    for (const auto& b : ui_.boxes()) {
        EXPECT_EQ(b.title.find('#'), std::string::npos);
        for (const auto& l : b.lines) EXPECT_EQ(l.find('#'), std::string::npos);
    }
    ASSERT_TRUE(tolmir::set_master_code(""));
    ui_.answer_code("#");
    docs::IZMENA_CENE();
    EXPECT_TRUE(session().prikaz_cena_fbr);
    EXPECT_EQ(ui_.boxes().back().lines, std::vector<std::string>{"Netačna šifra"});
}

TEST_F(EditPermissionsTest, CancelledPromptIsARefusalWithoutMessage) {
    ui_.cancel = true;
    docs::IZMENA_CENE();
    EXPECT_FALSE(session().prikaz_cena_fbr);
    EXPECT_FALSE(os::file_exists(fs_cfg()));
    // Unlike a wrong word, which brings an error box, a cancelled prompt ends the switch silently.
    EXPECT_TRUE(boxes_except_prompts().empty());
}

TEST_F(EditPermissionsTest, OtherTextSurvivesAndBothEntriesOfTheKeyGo) {
    spit(fs_cfg(), "x porez=0 foo=1 porez=1 cena=1");
    ui_.answer_code("Porez");
    docs::IZMENA_POREZA();
    // Each removed entry leaves the blank before it, hence two blanks after "x" and after "foo=1".
    // The single new entry goes to the end, whatever places the old ones had.
    EXPECT_EQ(file_text(), "x  foo=1  cena=1 porez=1");
}

TEST_F(EditPermissionsTest, TheSessionFlagDecidesNotTheFile) {
    spit(fs_cfg(), " cena=1");
    session().prikaz_cena_fbr = false;  // read before another workstation granted it
    ui_.answer_code("Cena");
    docs::IZMENA_CENE();
    // The flag was false, so the switch grants, although the file already held the grant; going by
    // the file would have written cena=0. The extra blank is that of the replaced entry.
    EXPECT_EQ(file_text(), "  cena=1");
    EXPECT_TRUE(session().prikaz_cena_fbr);
}

TEST_F(EditPermissionsTest, AnotherWorkstationsSwitchMadeWhileThePromptIsOpenSurvives) {
    spit(fs_cfg(), " cena=1");
    session().prikaz_cena_fbr = true;
    // The file has to be read after the prompt closes. Text read before it would lack rabat=1, and
    // writing it back would wipe out the other station's entry.
    ui_.while_open = [this] { spit(fs_cfg(), " cena=1 rabat=1"); };
    ui_.answer_code("Porez");
    docs::IZMENA_POREZA();
    EXPECT_EQ(file_text(), " cena=1 rabat=1 porez=1");
}

TEST_F(EditPermissionsTest, FailedWriteIsReportedAndLeavesFlagAndFile) {
    spit(fs_cfg(), " akciza=1");
    session().prikaz_intp = true;
    ui_.answer_code("akciza");
    // With zero writes let through, the switch's first write fails; the nullopt after the call
    // lifts the fault again.
    os::testing::fail_writes_after(0);
    docs::IZMENA_AKCIZE();
    os::testing::fail_writes_after(std::nullopt);
    // The flag must not run ahead of the file: when the new entry cannot be stored, the session
    // keeps the old state.
    EXPECT_TRUE(session().prikaz_intp);
    EXPECT_EQ(file_text(), " akciza=1");
    const auto shown = boxes_except_prompts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxKind::Error);
    EXPECT_EQ(shown[0].title, "AKCIZA");
    EXPECT_TRUE(ui_.boxes_of(BoxKind::Info).empty()) << "no new state may be told";
}

TEST_F(EditPermissionsTest, FileLivesInTheProgramFolderWhateverTheCurrentFolder) {
    const auto cwd = std::filesystem::current_path();
    // The current folder is moved to one other than the program folder, so a path relative to it
    // would create FS.CFG there.
    std::filesystem::current_path(data_dir_);
    ui_.answer_code("veza");
    docs::IZMENA_PRO();
    // The current folder belongs to the whole process, so it is put back before the checks and
    // does not carry over into later tests.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(file_text(), " veza=1");
    EXPECT_FALSE(std::filesystem::exists(data_dir_ + "/FS.CFG"));
}

TEST_F(EditPermissionsTest, ReaderGrantsByPlainSubstringAndKeepsTheTwoKeylessFlagsTrue) {
    // A key is granted if its "=1" text occurs anywhere: "taksa=1" grants even with "taksa=0"
    // after it, and "xrabat=1" contains "rabat=1".
    spit(fs_cfg(), " cena=1 xrabat=1 porez=0 taksa=1 taksa=0");
    docs::read_edit_permissions();
    const auto& s = session();
    EXPECT_FALSE(s.prikaz_val1);
    EXPECT_TRUE(s.prikaz_cena_fbr);
    EXPECT_TRUE(s.prikaz_rabp);  // glued to other letters, still found
    EXPECT_FALSE(s.prikaz_ppup);
    EXPECT_TRUE(s.prikaz_extp);
    EXPECT_FALSE(s.prikaz_intp);
    EXPECT_FALSE(s.prikaz_pro);
    EXPECT_TRUE(s.prikaz_koli);
    EXPECT_TRUE(s.prikaz_rabd);

    std::filesystem::remove(fs_cfg());
    docs::read_edit_permissions();
    // A missing file takes back the grant read a moment ago rather than leaving the flag as it
    // was.
    EXPECT_FALSE(session().prikaz_cena_fbr);
    EXPECT_TRUE(session().prikaz_koli);
}

TEST_F(EditPermissionsTest, OdnuleSaysValueMustBeAboveZero) {
    // The routine is given no value to test: the call itself shows the box and returns false.
    EXPECT_FALSE(docs::ODNULE());
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].kind, BoxKind::Error);
    EXPECT_EQ(ui_.boxes()[0].title, "STOP");
    EXPECT_EQ(ui_.boxes()[0].lines, std::vector<std::string>{"Mora biti veća od nule"});
}

}  // namespace
