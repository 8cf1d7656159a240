// The goods-issue and goods-received note archives as a sibling program calls
// them: the warehouse prompt, the list in number order with its amounts and
// marks, the searches, the deletion with its restart, a table held elsewhere,
// and the instruction texts byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "archive_fixture.h"
#include "docs/archives/archive_help_texts.h"
#include "docs/archives/note_archives.h"
#include "platform/dialogs/keys.h"
#include "platform/report/presenter.h"
#include "platform/text/codepage.h"
#include "ops/journal.h"
#include "ops/outcome.h"
#include "support/held_table.h"
#include "archive_open.h"
#include "support/full_disk_sweep.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"
#include "support/write_fault_sweep.h"

namespace {

using archtest::day;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Plays whole sessions of the two archives through a scripted user interface: answers and keys are
// queued before the archive is called, since the call returns only when its windows have closed.
// The issue book of warehouse 11 is the pair FS_11 and FT_11, the received book of object 01 the
// pair KS_01 and KT_01, the list first and its lines second. Deletions are also called directly,
// to break them off at a write or to change the tables just before, and what is left is then read
// back. Further tests cover the help texts and printing from the window.
constexpr const char* kIssues = "ARHIVA IZDATNICA MATERIJALA";
constexpr const char* kReceipts = "ARHIVA PRIJEMNICA PROIZVODA";
constexpr int kDelete = dialogs::special_key(dialogs::vk::Delete);

class NoteArchives : public archtest::ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // Entered out of number order, so a list that merely followed the records would start with
        // I11-0012. That note has two lines, which gives 3 notes and 4 lines in book 11, the
        // counts checked after a refused deletion. By number, the rows from 0 are I11-0003,
        // I11-0012 and I11-0120.
        note("F11", "I11-0012    ", day(2024, 5, 7), 1234.56, {"M0001", "M0002"}, "1", "");
        note("F11", "I11-0003    ", day(2024, 5, 9), 50, {"M0003"}, "", "1");
        note("F11", "I11-0120    ", day(2024, 5, 7), 20, {"M0004"}, "x", "?");
        note("K01", "K01-0007    ", day(2024, 6, 1), 300, {"P0001"});
        note("K01", "K01-0002    ", day(2024, 6, 2), 400, {"P0002", "P0003"});
        first_box_ = ui_->boxes().size();
    }
};

TEST_F(NoteArchives, ThePromptOpensOnlyTheBookOfAMaterialWarehouse) {
    // Warehouse 12 stays in the register but loses its list table, so the last case gets past the
    // register check and fails on the missing book.
    std::filesystem::remove(tables::data_path("FS_12.DBF"));
    struct Case {
        const char* answer;
        const char* first_error;  // empty: no box
    };
    // A blank answer returns false without a box. One digit is filled up to two, 1 becoming 01,
    // and 01 is then refused because it isn't a material warehouse; letters and signs are looked
    // up as typed and not found.
    const std::vector<Case> cases = {
        {"  ", ""},
        {"1", "Ne postoji magacin materijala:  01"},  // the finished-goods warehouse
        {"21", "Ne postoji magacin materijala:  21"},
        {"ab", "Ne postoji magacin materijala:  ab"},
        {"**", "Ne postoji magacin materijala:  **"},
        {"../", "Ne postoji magacin materijala:  .."},  // the entry takes two characters
        {"12", "Ne postoji knjiga izdatnica materijala: FS_12.DBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        first_box_ = ui_->boxes().size();
        ui_->answer_text(c.answer);
        EXPECT_FALSE(docs::ARHIVA_IZDATNICA());
        ui_->expect_done();
        if (*c.first_error) {
            EXPECT_THAT(errors(), ElementsAre(c.first_error));
        } else {
            EXPECT_TRUE(errors().empty());
        }
    }
    // The listing names the material warehouses only.
    first_box_ = ui_->boxes().size();
    ui_->answer_text("01");
    EXPECT_FALSE(docs::ARHIVA_IZDATNICA());
    ASSERT_EQ(boxes_of(dialogs::BoxKind::Error).size(), 1u);
    EXPECT_THAT(boxes_of(dialogs::BoxKind::Error)[0].lines,
                ElementsAre("Ne postoji magacin materijala:  01", " ", "Postoje sledeći magacini materijala:",
                            "11 Limovi", "12 Boje", ""));
    EXPECT_EQ(xbase::area(docs::kArchiveAlias), nullptr);
}

TEST_F(NoteArchives, AnUnreadableRegisterRefusesWithTheNetworkMessage) {
    // The code 11 is a good one; what refuses it is that the register can't be opened while
    // another area has it exclusively.
    auto held = hold("SP_OB.DBF", xbase::OpenMode::Exclusive);
    ui_->answer_text("11");
    EXPECT_FALSE(docs::ARHIVA_IZDATNICA());
    ui_->expect_done();
    EXPECT_THAT(errors(), ElementsAre("Tabela ili fajl je u upotrebi na mreži."));
    EXPECT_THAT(shown(), ::testing::Contains(HasSubstr("[REGISTAR OBJEKATA]")));
}

TEST_F(NoteArchives, TheListRunsInNumberOrderWithAmountsInTheCurrencyAndMarksAsStored) {
    // The rate turns 1234.56 into 1234.56 / 117.5 = 10.507, shown as 10.51 in row 1, the row of
    // I11-0012.
    write_data_file("VENTORIX.INI", "[RECEPTURA]\r\ndevizni_kurs=117.5\r\n");
    std::vector<std::vector<std::string>> shown_cells;
    std::string line3;
    ui_->answer_text("11");
    ui_->window(kIssues).check_window([&](dialogs::Window& w) {
        for (int c = 0; c < 5; ++c) shown_cells.push_back(cells(w, c));
        for (const auto& e : w.dialog().elements)
            if (e.caption().starts_with("11 ")) line3 = e.caption();
        EXPECT_EQ(w.focused(), docs::kArchiveBrowseId);
    }).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_IZDATNICA());
    ui_->expect_done();
    ASSERT_EQ(shown_cells.size(), 5u);
    EXPECT_THAT(shown_cells[0], ElementsAre("I11-0003", "I11-0012", "I11-0120"));
    EXPECT_EQ(shown_cells[2][1], "           10.51");
    EXPECT_THAT(shown_cells[3], ElementsAre("", "1", "x"));
    EXPECT_THAT(shown_cells[4], ElementsAre("1", "", "?"));
    EXPECT_THAT(line3, HasSubstr("11 Limovi"));
    EXPECT_EQ(xbase::area(docs::kArchiveAlias), nullptr) << "the list is closed with the window";
}

TEST_F(NoteArchives, SearchesLookForTheBooksLetterAndCode) {
    std::vector<int> at;
    const auto row = [&](dialogs::Window& w) { at.push_back(current_row(w)); };
    ui_->answer_text("11");
    // The answers queued below are taken in turn: the first F2 takes 120, the second ab, and F3
    // takes both dates, since a refused date is asked for again. The book adds its own letter and
    // warehouse and fills the number to four digits. 07.05.2024 belongs to I11-0012 and I11-0120,
    // and the first of them by number is row 1.
    ui_->window(kIssues)
        .key(dialogs::function_key(2)).check_window(row)
        .key(dialogs::function_key(2)).check_window(row)
        .key(dialogs::function_key(3)).check_window(row)
        .key(dialogs::kEsc);
    ui_->answer_text("120");                                   // I11-0120
    ui_->answer_text("ab");                                    // I11-0000: none, the row stays
    ui_->answer_text("31.02.2024").answer_text("07.05.2024");  // refused, then the first of the date in number order
    EXPECT_TRUE(docs::ARHIVA_IZDATNICA());
    ui_->expect_done();
    EXPECT_THAT(at, ElementsAre(2, 2, 1));
    EXPECT_THAT(errors(), ElementsAre("Ne postoji broj I11-0000", "Neispravan datum"));

    // The goods-received book of the working object: no prompt, "K" + MAG.
    at.clear();
    ui_->window(kReceipts).key(dialogs::function_key(2)).check_window(row).key(dialogs::kEsc);
    ui_->answer_text("7");
    EXPECT_TRUE(docs::ARHIVA_PRIJEMNICA());
    ui_->expect_done();
    EXPECT_THAT(at, ElementsAre(1));
}

TEST_F(NoteArchives, DeleteTwiceThenEscReturnsOnceAndTheIndexesFollow) {
    // After Delete the archive starts over from the warehouse prompt, even when the question is
    // answered with no, so 11 has to be queued four times for four windows. The whole chain still
    // returns once, with true after the final Esc.
    ui_->answer_text("11");
    ui_->window(kIssues).key(kDelete);
    ui_->answer_no();
    ui_->answer_text("11");
    ui_->window(kIssues).key(dialogs::special_key(dialogs::vk::Down)).key(kDelete);  // I11-0012
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->answer_text("11");
    ui_->window(kIssues).key(kDelete);  // I11-0003
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->answer_text("11");
    std::vector<std::string> left;
    ui_->window(kIssues).check_window([&](dialogs::Window& w) { left = cells(w, 0); }).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_IZDATNICA());
    ui_->expect_done();
    EXPECT_EQ(ui_->windows().size(), 4u);
    EXPECT_THAT(left, ElementsAre("I11-0120"));
    EXPECT_THAT(numbers("FS_11.DBF"), ElementsAre("I11-0120"));
    EXPECT_THAT(numbers("FT_11.DBF"), ElementsAre("I11-0120"));
    // A seek through the index files gives 0 for a number that is gone. The tables read without
    // their indexes would look right even if an index still pointed at the old records.
    EXPECT_EQ(found_by_index("FT_11.DBF", "FT_11_B.NTX", "I11-0012    "), 0);
    EXPECT_EQ(found_by_index("FT_11.DBF", "FT_11_B.NTX", "I11-0120    "), 1);
    EXPECT_EQ(found_by_index("FS_11.DBF", "FS_11_B.NTX", "I11-0120    "), 1);
    const auto questions = boxes_of(dialogs::BoxKind::Question);
    ASSERT_GE(questions.size(), 1u);
    EXPECT_EQ(questions[0].lines.front(), "OBRIŠI DOKUMENT I11-0003    ");
    EXPECT_EQ(xbase::area(docs::kArchiveAlias), nullptr);
}

// Another workstation deletes a note between the window's showing and this
// deletion: the chosen note has moved or is gone. The box says the archive
// changed meanwhile, as the requisition archive's does (nothing is held, so
// no network message), and nothing more is deleted.
TEST_F(NoteArchives, ADeletionOfANoteMovedMeanwhileSaysTheArchiveChangedAndDeletesNothing) {
    struct Case {
        const char* chosen;
        const char* deleted_meanwhile;
        std::vector<std::string> left;
    };
    // The cases build on one another. In FS_11.DBF I11-0003 is record 2; the other deletion packs
    // away record 1, so the chosen note moves to record 1 and the remembered record number no
    // longer fits. Of the two notes left, the second case removes I11-0120 itself.
    const std::vector<Case> cases = {
        {"I11-0003    ", "I11-0012    ", {"I11-0003", "I11-0120"}},  // the chosen note moved up
        {"I11-0120    ", "I11-0120    ", {"I11-0003"}},              // the chosen note went
    };
    const docs::ArchiveBook book = docs::goods_issue_book("11");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        first_box_ = ui_->boxes().size();
        const docs::ArchiveRecord chosen{c.chosen, live_recno("FS_11.DBF", c.chosen)};
        // OBRISI1 takes this as its last argument and runs it before its own deletion. It looks up
        // its record number at that moment, while chosen keeps the one read before.
        const auto other_workstation = [&] {
            ASSERT_TRUE(docs::delete_archived(book, {c.deleted_meanwhile, live_recno("FS_11.DBF", c.deleted_meanwhile)}).ok());
        };
        ui_->answer_yes().answer_code("POTVRDA");
        EXPECT_FALSE(docs::issue_archive_routines::OBRISI1("11", chosen, other_workstation));
        ui_->expect_done();
        const auto shown_errors = boxes_of(dialogs::BoxKind::Error);
        ASSERT_EQ(shown_errors.size(), 1u);
        EXPECT_THAT(shown_errors[0].lines, ::testing::IsSupersetOf({"NIJE OBRISAN DOKUMENT " + text::trim(c.chosen),
                                                                    std::string("Arhiva je u međuvremenu promenjena.")}));
        EXPECT_EQ(numbers("FS_11.DBF"), c.left);
        // A note with several lines repeats its number in the lines table, in entry order, so the
        // numbers are sorted and made unique before they are compared.
        std::vector<std::string> lines = numbers("FT_11.DBF");
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        EXPECT_EQ(lines, c.left) << "the lines of the notes left stay";
    }
}

TEST_F(NoteArchives, ADeletionWithATableHeldElsewhereChangesNothing) {
    struct Case {
        const char* file;
        xbase::OpenMode mode;
        const char* named;
    };
    // A shared hold is enough to stop the deletion, so the deletion needs both tables to itself,
    // while the list window still opens beside such a hold. The exclusive hold on FT_11.DBF shows
    // that the window gets by without the lines.
    const std::vector<Case> cases = {
        {"FT_11.DBF", xbase::OpenMode::Exclusive, "IZDATNICA STAVKE"},
        {"FT_11.DBF", xbase::OpenMode::Shared, "IZDATNICA STAVKE"},
        {"FS_11.DBF", xbase::OpenMode::Shared, "ARHIVA IZDATNICA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        first_box_ = ui_->boxes().size();
        auto held = hold(c.file, c.mode);
        ui_->answer_text("11");
        ui_->window(kIssues).key(kDelete);
        ui_->answer_yes().answer_code("POTVRDA");
        ui_->answer_text("  ");
        docs::ARHIVA_IZDATNICA();
        ui_->expect_done();
        EXPECT_THAT(shown(), ::testing::Contains(HasSubstr(c.named)));
        held.reset();
        EXPECT_EQ(rows("FS_11.DBF").size(), 3u);
        EXPECT_EQ(rows("FT_11.DBF").size(), 4u);
    }
    // Deletion not allowed by the settings: nothing is asked.
    write_program_file("VENTORIX.INI", "[TOLMIRX]\r\nbrisanje=.F.\r\n");
    ui_->window(kReceipts).key(kDelete);
    ui_->window(kReceipts).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_PRIJEMNICA());
    ui_->expect_done();
    EXPECT_EQ(rows("KS_01.DBF").size(), 2u);
}

TEST_F(NoteArchives, AnotherProcessHoldingTheLinesStopsTheDeletionBeforeAnyChange) {
    const std::string lines = tables::data_path("FT_11.DBF");
    // Here a separate process has the lines open, so what stops the deletion can't be this
    // process's own record of its open areas. The hold is checked first, since without it the
    // deletion would go through.
    testsupport::OtherProcess other([&] { return testsupport::hold_table(lines, "HELD"); });
    ASSERT_TRUE(other.holding());
    ui_->answer_text("11");
    ui_->window(kIssues).key(kDelete);
    ui_->answer_yes().answer_code("POTVRDA");
    ui_->answer_text("  ");
    EXPECT_FALSE(docs::ARHIVA_IZDATNICA());
    ui_->expect_done();
    EXPECT_THAT(shown(), ::testing::Contains(HasSubstr("[IZDATNICA STAVKE]")));
    other.end();
    EXPECT_EQ(rows("FS_11.DBF").size(), 3u);
    EXPECT_EQ(rows("FT_11.DBF").size(), 4u);
}

TEST_F(NoteArchives, TheGoodsReceivedArchiveDeletesAndOpensAgainWithoutAPrompt) {
    // The warehouse comes from the working object, so the queue holds just the confirmation, and
    // the second window opens straight after the deletion.
    ui_->window(kReceipts).key(kDelete);  // K01-0002 first by number
    ui_->answer_yes().answer_code("POTVRDA");
    std::vector<std::string> left;
    ui_->window(kReceipts).check_window([&](dialogs::Window& w) { left = cells(w, 0); }).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_PRIJEMNICA());
    ui_->expect_done();
    EXPECT_THAT(left, ElementsAre("K01-0007"));
    EXPECT_THAT(numbers("KT_01.DBF"), ElementsAre("K01-0007"));
    EXPECT_EQ(found_by_index("KS_01.DBF", "KS_01_B.NTX", "K01-0002    "), 0);
}

// A note of either book to delete, and its archive window.
struct DeletionCase {
    docs::ArchiveBook book;
    const char* number;
    docs::ArchiveWindow window;
};
std::vector<DeletionCase> deletion_cases() {
    return {{docs::goods_issue_book("11"), "I11-0012    ", docs::goods_issue_archive("11", "Materijal", 1)},
            {docs::receipt_book("01"), "K01-0002    ", docs::receipt_archive("01", 1)}};
}

// A deletion from either book killed before each of its writes (the
// journal's, the marks', the packs'): the archive window's next open alone
// finishes it with its note,
// so that the list, the lines and their indexes hold the note whole or not at
// all, and the other notes stay.
TEST_F(NoteArchives, ADeletionKilledBeforeEachWriteIsWholeOrAbsentAfterTheNextOpen) {
    for (const DeletionCase& c : deletion_cases()) {
        SCOPED_TRACE(c.book.list);
        const docs::ArchiveBook& book = c.book;
        const std::string number = c.number;
        // The first two letters take in both the tables and the index files of the book, which
        // have to be put back together: an old table beside a newer index wouldn't match. OP-
        // takes in the journals.
        const std::vector<std::string> prefixes = {book.list.substr(0, 2), book.lines.substr(0, 2), "OP-"};
        const auto saved = testsupport::folder_files(data_dir_, prefixes);
        const auto state = [&] {
            std::string s;
            for (const std::string& file : {book.list, book.lines})
                for (const std::string& n : numbers(file)) s += file + " " + n + "\n";
            // The list is looked up only through an index on BRJ0_, because a note number can't be
            // sought under another key; the lines are looked up through each of their indexes.
            for (const auto& ix : book.list_indexes)
                if (ix.key == "BRJ0_") s += ix.file + " " + std::to_string(found_by_index(book.list, ix.file, number));
            for (const auto& ix : book.lines_indexes)
                s += " " + ix.file + " " + std::to_string(found_by_index(book.lines, ix.file, number));
            return s + "\n";
        };
        // The record number is looked up anew on each use, since a pack or a reset can change it;
        // 0 means that the note isn't there.
        const auto at = [&] { return live_recno(book.list, number); };
        const auto remove = [&] { return at() > 0 && docs::delete_archived(book, {number, at()}).ok(); };
        const auto repair = [&] { return archtest::open_archive_alone(*ui_, c.window); };
        // Again after the repair: unless the repair finished it already.
        const auto again = [&] { return at() == 0 || remove(); };
        EXPECT_GT(testsupport::sweep_kills({"deletion", data_dir_,
                                            [&] { testsupport::put_back_files(data_dir_, saved, prefixes); }, state,
                                            remove, repair, again}),
                  3);
    }
}

// A full disk at any write of a deletion from either book: a box tells it,
// the program goes on, and the archive's next open leaves what the box said.
TEST_F(NoteArchives, ADeletionOnAFullDiskEndsWithABoxThatSaysWhatTheNextOpenLeaves) {
    for (const DeletionCase& c : deletion_cases()) {
        const docs::ArchiveBook& book = c.book;
        SCOPED_TRACE(book.list);
        const std::string n = c.number;
        const auto remove = [&] { return ops::show(docs::delete_archived(book, {n, live_recno(book.list, n)})); };
        EXPECT_GT(sweep_deletion_on_full_disk(book, remove, c.window), 3);
    }
}

// The instruction texts: the file as written, CP1250 with CR LF, an empty
// first and last line, no line over 80 characters, the quoted lines in place.
TEST_F(NoteArchives, EachInstructionTextIsWrittenByteForByte) {
    struct Case {
        const docs::ArchiveHelp& help;
        const char* title;
        std::size_t lines;
        std::vector<std::pair<std::size_t, std::string>> quoted;  // line number (from 1), line
    };
    const std::string issue_heading = "   ARHIVA IZDATNICA MATERIJALA IZ MAGACINA MATERIJALA U PROIZVODNJU";
    const std::vector<Case> cases = {
        {docs::goods_issue_archive_help(),
         "ARHIVA IZDATNICA MATERIJALA IZ MAGACINA MATERIJALA U PROIZVODNJU",
         36,
         {{2, issue_heading},
          {3, "   " + std::string(64, '=')},
          {5, "   Funkcija arhive je da u digitalnom obliku čuva proizvodna dokumenta:"},
          {7, std::string(23, ' ') + "IZDATNICA MATERIJALA"},
          {11, "     [ Formiraj Proizvodnu Dokumentaciju iz Proizvodnog naloga ]"},
          {12, std::string(17, ' ') + "[ Formiraj Izdatnicu materijala ]"},
          {25, "   pod istim brojem i datumom koji ima i Proizvodni Nalog:"},
          {27, "   proizvodni nalog je   ------>  X96-1234 datum 10.10.2021"},
          {28, "   izdatnica materijala je ---->  I33-1234 datum 10.10.2021"},
          {31, "   33 je šifra magacina materijala čiji dokument je Izdatnica materijala"}}},
        {docs::receipt_archive_help(),
         "ARHIVA PRIJEMNICA PROIZVODA IZ PROIZVODNJE U MAGACIN PROIZVODA",
         36,
         {{2, "   ARHIVA PRIJEMNICA PROIZVODA IZ PROIZVODNJE U MAGACIN GOTOVIH PROIZVODA"},
          {3, "   " + std::string(70, '=')},
          {12, std::string(17, ' ') + "[ Formiraj Prijemnicu Proizvoda ]"},
          {25, "   proizvoda pod istim brojem i datumom koji ima i Proizvodni Nalog."},
          {28, "   prijemnica proizvoda je ---->  K96-1234 datum 10.10.2021"},
          {31, "      i čiji dokument je Prijemnica proizvoda"}}},
        {docs::reservation_list_archive_help(),
         "ARHIVA LISTI REZERVACIJA MATERIJALA PO PROIZVODNIM NALOZIMA",
         38,
         {{3, "   " + std::string(59, '=')},
          {7, std::string(13, ' ') + "LISTE REZERVACIJA MATERIJALA PO PROIZVODNIM NALOZIMA"},
          {11, std::string(12, ' ') + "[ 4. Lista za Porudžbinu i Rezervaciju materijala ]"},
          {36, "   Taster [F2] = traži po broju dokumenta"},
          {37, "   Taster [F3] = Traži po datumu dokumenta"}}},
        {docs::order_list_archive_help(),
         "ARHIVA LISTI PORUDŽBINA MATERIJALA PO PROIZVODNIM NALOZIMA",
         46,
         {{2, "   ARHIVA LISTI PORUDŽBINA MATERIJALA PO PROIZVODNIM NALOZIMA"},
          {3, "   " + std::string(59, '=')},
          {26, "   Količine na zalihama su prethodno umanjene za rezervisane količine."},
          {44, "   Taster [F2] = traži po broju dokumenta"},
          {45, "   Taster [F3] = Traži po datumu dokumenta"}}},
    };
    const auto& reservation = docs::reservation_list_archive_help().lines;
    const auto& order = docs::order_list_archive_help().lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        first_box_ = ui_->boxes().size();
        const std::string file = docs::show_archive_help(c.help);
        const auto views = boxes_of(dialogs::BoxKind::TextView);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].title, c.title);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Split at CR LF: every line ends in one, the first and the last are empty.
        std::vector<std::string> lines;
        // from is the start of the current line and moves past each CR LF. If it ends at the size
        // of the text, nothing follows the last line end; a text of just two CR LF pairs would
        // give two empty lines.
        std::size_t from = 0;
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", from)) {
            lines.push_back(text::from_cp1250(bytes.substr(from, at - from)));
            from = at + 2;
        }
        EXPECT_EQ(from, bytes.size()) << "the text ends in CR LF";
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front(), "");
        EXPECT_EQ(lines.back(), "");
        // The lines are joined again with CR LF and encoded back; a byte that doesn't survive the
        // way to UTF-8 and back shows up as a difference.
        std::string utf8;
        for (const auto& l : lines) utf8 += l + "\r\n";
        EXPECT_EQ(text::to_cp1250(utf8), bytes) << "Windows-1250 throughout";
        EXPECT_EQ(bytes.find('\n', 0), 1u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The limit is in characters and the line is UTF-8 by now, where letters such as Š and
            // Ž take two bytes, so the size in bytes wouldn't do.
            EXPECT_LE(text::length(lines[i]), 80u) << "line " << i + 1;
            EXPECT_TRUE(lines[i].empty() || lines[i].starts_with("   ")) << "line " << i + 1;
            // Two empty lines in a row are allowed only at the very end: i > 0 keeps i - 1 in
            // range, and i + 1 < size leaves out the last line, which has to be empty and may
            // follow an empty one.
            EXPECT_FALSE(i > 0 && i + 1 < lines.size() && lines[i].empty() && lines[i - 1].empty()) << "line " << i + 1;
        }
        for (const auto& [n, l] : c.quoted) EXPECT_EQ(lines[n - 1], l) << "line " << n;
    }
    // The order list's shared lines are the reservation list's.
    EXPECT_EQ(order[11], reservation[11]);
    EXPECT_EQ(order[12], reservation[12]);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(order[17 + i], reservation[16 + i]) << i;
    EXPECT_EQ(order[35], reservation[27]);
    EXPECT_EQ(order[36], reservation[28]);
}

// The text reports of the note printouts: the mode and the report file's text.
class TextReports : public report::Presenter {
public:
    // The number tells how a report came out, 1 for a preview and 2 for a print, and the text
    // beside it is the path of the report's file, which the test opens itself. print answers
    // printed, so the caller goes on as after a real printout.
    void preview(const report::Document& d) override { shown.push_back({1, d.source_file}); }
    report::PrintResult print(const report::Document& d) override {
        shown.push_back({2, d.source_file});
        return report::PrintResult::printed;
    }
    void message(const std::string&, const std::string&) override {}
    std::vector<std::pair<int, std::string>> shown;
};

TEST_F(NoteArchives, EnterPreviewsAndTabPrintsTheMarkedNoteOfEitherBook) {
    TextReports reports;
    // reports takes the presenter's place until the test ends. scoped is declared after it and so
    // is destroyed first, which means that reports outlives its time as presenter.
    report::ScopedPresenter scoped(reports);
    const auto printed_text = [&](std::size_t i) {
        std::ifstream in(reports.shown.at(i).second, std::ios::binary);
        return text::from_cp1250(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    };
    ui_->answer_text("11");
    // The list starts on row 0, so Down goes to I11-0012. Enter and Tab must both leave the window
    // open with the row where it was, or the later keys would meet another note.
    ui_->window(kIssues)
        .key(dialogs::special_key(dialogs::vk::Down))  // I11-0012
        .key(dialogs::vk::Return)
        .key(dialogs::vk::Tab)
        .check_window([&](dialogs::Window& w) { EXPECT_EQ(current_row(w), 1); })
        .expect_focus(docs::kArchiveBrowseId)
        .key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_IZDATNICA());
    ui_->window(kReceipts).key(dialogs::vk::Tab).key(dialogs::kEsc);  // K01-0002
    EXPECT_TRUE(docs::ARHIVA_PRIJEMNICA());
    ui_->expect_done();
    // Three reports in order: the preview and the print of I11-0012, then the print of K01-0002,
    // the row that is marked when the received book opens.
    ASSERT_EQ(reports.shown.size(), 3u) << ::testing::PrintToString(shown());
    EXPECT_EQ(reports.shown[0].first, 1);
    EXPECT_EQ(reports.shown[1].first, 2);
    EXPECT_EQ(reports.shown[2].first, 2);
    EXPECT_THAT(printed_text(0), HasSubstr("I11-0012"));
    EXPECT_THAT(printed_text(2), HasSubstr("K01-0002"));
    EXPECT_THAT(shown(), ::testing::Contains(HasSubstr("Izdatnica za magacin materijala:  11")));
}

TEST_F(NoteArchives, F1ShowsTheArchivesOwnText) {
    ui_->answer_text("11");
    ui_->window(kIssues).key(dialogs::function_key(1)).expect_focus(docs::kArchiveBrowseId).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_IZDATNICA());
    ui_->window(kReceipts).key(dialogs::function_key(1)).key(dialogs::kEsc);
    EXPECT_TRUE(docs::ARHIVA_PRIJEMNICA());
    ui_->expect_done();
    // The two views come in the order of the calls, issues first, so the titles also show that
    // neither archive picks up the other's text.
    const auto views = boxes_of(dialogs::BoxKind::TextView);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].title, docs::goods_issue_archive_help().title);
    EXPECT_EQ(views[1].title, docs::receipt_archive_help().title);
}

}  // namespace
