// The exchange rate as the library's printouts read it and as a document
// program's window sets it: the setting devizni_kurs of the data folder's
// VENTORIX.INI.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "docs/base/exchange_rate.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/ini.h"
#include "session/session.h"
#include "support/exchange_rate_cases.h"
#include "support/folders_fixture.h"

namespace {

// Gives each test a fresh session and a scripted Ui, with helpers that write and read the setting
// as raw text.
class ExchangeRateTest : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        session::reset_session();
    }
    // Without a rate the section is still written but the key is left out, which is a different
    // case from a key with an empty value.
    void store(const std::optional<std::string>& rate) {
        write_data_file("VENTORIX.INI", rate ? "[RECEPTURA]\r\ndevizni_kurs=" + *rate + "\r\n" : "[RECEPTURA]\r\n");
    }
    // Reads the text itself rather than the number, so a test can tell "117,5" from "117.5".
    std::optional<std::string> stored() const {
        return os::ini_get(data_dir_ + "/VENTORIX.INI", "RECEPTURA", "devizni_kurs");
    }

    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi scoped_{ui_};
};

TEST_F(ExchangeRateTest, StoredTextsReadAsTheirRate) {
    for (const auto& c : testsupport::kStoredRates) {
        SCOPED_TRACE(c.stored.value_or("<missing>"));
        store(c.stored);
        // A value planted beforehand: a call that returned the rate but did not set the session's
        // field would leave 99 here.
        session::session().nDKURS = 99;
        EXPECT_DOUBLE_EQ(docs::DEVIZNI___KURS(), c.rate);
        EXPECT_DOUBLE_EQ(session::session().nDKURS, c.rate);
    }
    // No settings file at all.
    std::remove((data_dir_ + "/VENTORIX.INI").c_str());
    EXPECT_DOUBLE_EQ(docs::DEVIZNI___KURS(), 1);
}

// A document program's window whose button sets the rate and whose text shows
// the rate as the printouts will read it.
void run_window(dialogs::TestUi& ui, const std::string& shown_after, const std::function<void()>& answers) {
    // The order matters: the window's steps are queued first, then the answers to the boxes its
    // button opens, and only read() plays them.
    dialogs::Dialog d;
    d.title = "DOKUMENT";
    // The caption is a function, so it can show the new rate after the button has run.
    // std::to_string gives six decimals, so 117.5 shows as "117.500000".
    d.add(dialogs::text(dialogs::grid(0, 0, 20, 1), [] { return std::to_string(docs::DEVIZNI___KURS()); }))
        .with_id("rate");
    d.add(dialogs::push_button(dialogs::grid(2, 0, 10, 1), "Kurs", [](dialogs::Window& w) { docs::DEVIZNI_KURS(&w); }))
        .with_id("kurs");
    ui.window("DOKUMENT").press("kurs").expect_caption("rate", shown_after).close();
    answers();
    dialogs::read(d);
}

TEST_F(ExchangeRateTest, EntryStoresTheRateAsTypedAndRefusesNoRate) {
    struct Case {
        std::string typed;
        std::optional<std::string> stored_after;
        std::string shown_after;
    };
    // Comma and point both serve as the decimal sign and are stored as typed. Zero, a negative
    // number, an empty entry and letters leave the earlier 100.
    const Case cases[] = {
        {"117,5", "117,5", "117.500000"}, {"  118.25 ", "118.25", "118.250000"}, {"0,5", "0,5", "0.500000"},
        {"0.5", "0.5", "0.500000"},       {"0", "100", "100.000000"},           {"-3", "100", "100.000000"},
        {"", "100", "100.000000"},        {"abc", "100", "100.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        store("100");
        const std::size_t before = ui_.boxes().size();
        run_window(ui_, c.shown_after, [&] { ui_.answer_yes().answer_text(c.typed); });
        ui_.expect_done();
        // Just the question and the prompt: a refused rate brings no message.
        ASSERT_EQ(ui_.boxes().size(), before + 2);
        const dialogs::Box& question = ui_.boxes()[before];
        EXPECT_EQ(question.title, "DEVIZNI KURS");
        EXPECT_EQ(question.lines, (std::vector<std::string>{
                                      "Zadati devizni KURS = 1 znači da se radi u RSD",
                                      "zadati devizni KURS > 1 znači da se radi u EUR...",
                                      "pa će u izveštajima biti prikazivani novčani iznosi",
                                      "po tom zadatom deviznom kursu = RSD : KURS",
                                  }));
        const dialogs::Box& prompt = ui_.boxes()[before + 1];
        EXPECT_EQ(prompt.kind, dialogs::BoxKind::Prompt);
        EXPECT_EQ(prompt.title, "DEVIZNI KURS");
        EXPECT_EQ(prompt.lines, std::vector<std::string>{"Dinara za EUR"});
        EXPECT_EQ(stored(), c.stored_after);
        // What was typed, trimmed, is proposed next time.
        const std::size_t first = c.typed.find_first_not_of(' ');
        // This holds for refused entries too: "abc" is remembered although the stored rate stays
        // 100. An entry without any character but blanks gives an empty text.
        EXPECT_EQ(docs::entered_rate(),
                  first == std::string::npos ? std::string() : c.typed.substr(first, c.typed.find_last_not_of(' ') - first + 1));
    }
}

TEST_F(ExchangeRateTest, AnswerNoAsksNothingMoreAndStoresNothing) {
    store("100");
    // Only the answer to the question is queued, since the prompt for the rate must not open after
    // a no.
    run_window(ui_, "100.000000", [&] { ui_.answer_no(); });
    EXPECT_EQ(stored(), "100");
    ui_.expect_done();
}

}  // namespace
