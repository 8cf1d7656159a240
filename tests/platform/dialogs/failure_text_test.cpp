// What the user reads for a failure: the cause in the program's words and the
// file's bare name, for errors the table engine really throws.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/dialogs/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"

namespace {

// Makes the table engine fail on real files, or on a simulated full disk, and compares the words
// the user would read. The text_of helper runs the failing step and turns the caught exception
// into text, while open supplies an exclusive work area in the test's own folder.
class FailureText : public testsupport::FoldersTest {
protected:
    void TearDown() override {
        // The write fault is set through a free function and outlasts the test, so it is cleared
        // here even when an ASSERT ended the test early.
        xbase::testing::set_write_fault({});
        FoldersTest::TearDown();
    }
    // The text of what fn throws; fails the test when it throws nothing.
    std::string text_of(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            const std::string t = dialogs::failure_text(e);
            // Must stay inside the handler, as current_exception is null outside it.
            EXPECT_EQ(dialogs::failure_of(std::current_exception()).text, t) << "the windows' failures read alike";
            // The message may name the file but not its folder.
            EXPECT_EQ(t.find(data_dir_), std::string::npos) << t;
            return t;
        }
        ADD_FAILURE() << "nothing was thrown";
        return {};
    }
    std::unique_ptr<xbase::WorkArea> open(const std::string& name) {
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult r;
        return xbase::WorkArea::open_detached(data_dir_ + "/" + name, o, r);
    }
};

TEST_F(FailureText, TheEnginesCausesInTheProgramsWords) {
    // Ten bytes are less than the 32-byte header of a DBF file.
    write_data_file("KRATKA.DBF", "0123456789");
    EXPECT_EQ(text_of([&] { open("KRATKA.DBF"); }), "OŠTEĆEN JE FAJL KRATKA.DBF");

    xbase::create_table(data_dir_ + "/OPIS.DBF", {{"OPIS_", 'M', 10, 0}});
    // A memo field keeps its text in the DBT file beside the table.
    std::filesystem::remove(data_dir_ + "/OPIS.DBT");
    EXPECT_EQ(text_of([&] { open("OPIS.DBF"); }), "NEDOSTAJE MEMO FAJL TABELE OPIS.DBF");

    xbase::create_table(data_dir_ + "/BROJ.DBF", {{"KOLI_", 'N', 2, 0}});
    auto broj = open("BROJ.DBF");
    ASSERT_TRUE(broj);
    ASSERT_TRUE(broj->append_blank());
    // A numeric field two wide cannot hold five digits.
    EXPECT_EQ(text_of([&] { broj->put("KOLI_", xbase::Value(12345.0)); }), "VREDNOST NE STAJE U POLJE FAJLA BROJ.DBF");

    // Every write now fails, and 7 fits the field, so only the disk can be the cause.
    xbase::testing::set_write_fault([](const std::string&, std::uint64_t, std::size_t) { return true; });
    EXPECT_EQ(text_of([&] {
                  broj->put("KOLI_", xbase::Value(7.0));
                  broj->commit();
              }),
              "NEMA MESTA NA DISKU ZA FAJL BROJ.DBF");
    // Cleared before close, so that closing does not meet the fault.
    xbase::testing::set_write_fault({});
    broj->close();

    // Not the engine's: its own text.
    EXPECT_EQ(text_of([] { throw std::runtime_error("nešto drugo"); }), "nešto drugo");
}

}  // namespace
