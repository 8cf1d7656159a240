// The dialog pack's behaviour, one script per case, played on the test Ui and
// on the Qt Ui with real key and mouse events: the error policy, fields left
// with Tab and Enter, numeric masks, date fields, colours, browse and tree keys
// and every kind of box.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <stdexcept>

#include "platform/dialogs/keys.h"
#include "platform/dialogs/mask.h"
#include "platform/xbase/error.h"
#include "support/both_uis.h"

namespace {

using namespace dialogs;
using ::testing::ElementsAre;
using testsupport::OnBothUis;

// Each test builds a Dialog whose elements hold lambdas over the test's local variables, queues a
// script of user steps on ui.window(title), and then calls read(d), during which the script is
// played against the window. Steps and answers to boxes must therefore be queued before read, and
// each script ends by pressing a button that closes the window. Afterwards expect_done is called
// and the test compares the locals, and often the recorded boxes, with what the steps should have
// left. The last test needs no window: it checks the numeric mask functions directly.
template <class P>
class BothUis : public ::testing::Test, public OnBothUis<P> {};
// The first BothUis is the fixture above, the second the type list in testsupport. Each TYPED_TEST
// is compiled and run once per type in that list, and because the base class depends on the type,
// the tests have to write this->ui().
TYPED_TEST_SUITE(BothUis, testsupport::BothUis, testsupport::UiNames);

// Gives the text the number fields show, so 5 becomes "5.00". snprintf never writes past the
// buffer: a longer text would be cut at 31 characters.
std::string two_decimals(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

TYPED_TEST(BothUis, AnEscapingErrorBecomesABoxAndTheWindowStaysUsable) {
    auto& ui = this->ui();
    // The elements capture these locals by reference, so they must outlive read(d) and can be
    // checked after it.
    double amount = 5;
    int pressed = 0;
    Dialog d;
    d.title = "Greške";
    d.add(entry(grid(1, 1, 12, 1), [&] { return two_decimals(amount); },
                [&](const std::string& t) {
                    // Thrown before the assignment, so amount keeps 5 and the getter shows "5.00"
                    // again.
                    if (t == "13") throw std::runtime_error("numeric overflow: 13 does not fit");
                    amount = std::stod(t);
                }))
        .with_id("amount");
    d.add(entry(grid(3, 1, 12, 1), [] { return std::string("x"); }, [](const std::string&) {})).with_id("other");
    d.add(push_button(grid(5, 1, 12, 2), "Kvar", [](Window&) { throw std::logic_error("type mismatch"); }))
        .with_id("fail");
    d.add(push_button(grid(5, 14, 12, 2), "Zaključano", [](Window&) { throw xbase::LockError("/data/SPISAK.DBF", "not locked"); }))
        .with_id("locked");
    // Pressed after the three failures; its count proves that the window still takes input.
    d.add(push_button(grid(5, 28, 12, 2), "Broj", [&](Window&) { ++pressed; })).with_id("count");
    d.add(push_button(grid(8, 1, 12, 2), "Kraj", [](Window& w) { w.close(); })).with_id("end");
    ui.window("Greške")
        .press("fail")
        .press("locked")
        .type("amount", "13")
        .expect_value("amount", "5.00")  // the record is left as it was
        .type("amount", "7")
        .expect_value("amount", "7.00")
        .press("count")
        .press("end");
    read(d);
    ui.expect_done();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(amount, 7);
    const auto errors = ui.boxes_of(BoxKind::Error);
    // An ASSERT, because the lines below index the vector and must not run on a shorter one.
    ASSERT_EQ(errors.size(), 3u);
    // The boxes come in script order: the Kvar button, the locked button, then the setter that
    // refused 13.
    EXPECT_EQ(errors[0].title, "GREŠKA");
    EXPECT_THAT(errors[0].lines, ElementsAre("type mismatch"));
    // A LockError gets a title of its own, while the two standard exceptions share GREŠKA.
    EXPECT_EQ(errors[1].title, "MREŽA");
    EXPECT_EQ(errors[2].title, "GREŠKA");
    EXPECT_THAT(errors[2].lines, ElementsAre("numeric overflow: 13 does not fit"));
}

TYPED_TEST(BothUis, FailingCellTextsAndRowSourcesAreReportedNotThrown) {
    auto& ui = this->ui();
    Dialog d;
    d.title = "Spisak";
    // Three rows, numbered 0 to 2.
    auto rows = std::make_shared<ArraySource>([] { return 3; });
    Column c;
    c.heading = "Broj";
    c.text = [](int row) -> std::string {
        // Only row 1 fails, so the list can still go to row 2 and show its value.
        if (row == 1) throw std::runtime_error("damaged record");
        return std::to_string(row);
    };
    d.add(browse(grid(1, 1, 20, 6), rows, {c})).with_id("list");
    // The second source of failure is a caption that throws whenever it is asked for.
    d.add(text(grid(8, 1, 20, 1), [] () -> std::string { throw std::runtime_error("no caption"); })).with_id("t");
    d.add(push_button(grid(9, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    ui.window("Spisak").go_to_row("list", 2).expect_value("list", "2").press("Kraj");
    read(d);
    ui.expect_done();
    // A lower bound: the test does not fix how many boxes the failing cell and the failing caption
    // produce between them.
    EXPECT_GE(ui.boxes_of(BoxKind::Error).size(), 1u);
}

TYPED_TEST(BothUis, FieldsLeftWithTabOrEnterStoreRunTheirActionAndShowTheirPicture) {
    auto& ui = this->ui();
    double quantity = 1, price = 0;
    int actions = 0;
    Dialog d;
    d.title = "Stavka";
    // The mask of width 9 with 2 decimals leaves six whole digits, a point and two decimals.
    // 123456.5 just fits as "123456.50", while 12345678.5 has eight whole digits and is refused.
    d.add(entry(grid(1, 1, 16, 1), [&] { return two_decimals(quantity); }, [&](const std::string& t) { quantity = std::stod(t); }))
        .with_id("KOLI_")
        .with_mask(numeric_mask(9, 2))
        .with_action([&](Window& w) {
            ++actions;
            // VRED_ is worked out from the other two fields, so the window has to be refreshed for
            // it to follow a new quantity.
            w.refresh();
        });
    d.add(entry(grid(3, 1, 16, 1), [&] { return two_decimals(price); }, [&](const std::string& t) { price = std::stod(t); }))
        .with_id("CENA_")
        .with_mask(numeric_mask(9, 2));
    // The setter is empty, as nothing can be typed into a read-only field; its value is computed
    // from quantity and price each time it is asked for.
    d.add(entry(grid(5, 1, 16, 1), [&] { return two_decimals(quantity * price); }, {}))
        .with_id("VRED_")
        .as_read_only();
    d.add(push_button(grid(7, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    d.initial_focus = "KOLI_";
    ui.window("Stavka")
        .type("KOLI_", "2")
        .expect_value("KOLI_", "2.00")
        .expect_focus("CENA_")
        .type("CENA_", "7900", Leave::Enter)
        .expect_value("CENA_", "7900.00")
        .type_refused("KOLI_", "12345678.5")  // more digits than the field holds
        .expect_value("KOLI_", "12345678.5")   // kept to be corrected
        .type("KOLI_", "123456.5", Leave::Enter)
        .expect_value("KOLI_", "123456.50")
        .press("Kraj");
    read(d);
    ui.expect_done();
    EXPECT_EQ(quantity, 123456.5);
    EXPECT_EQ(price, 7900);
    // KOLI_ is typed into three times, but the refused 12345678.5 does not run the action, which
    // leaves the runs for 2 and 123456.5.
    EXPECT_EQ(actions, 2) << "the action runs once per leaving";
}

// Leaving a field runs one sequence on both Uis: the number is read, the
// field's check sees it, the setter stores it, the action runs (here it works
// out the amount the window shows) and the field shows its value again. A
// refused reading comes before the check, a refused check before the setter,
// a failing setter before the action; a date field reads, stores and acts.
TYPED_TEST(BothUis, LeavingAFieldReadsChecksStoresAndActsInOneOrder) {
    using namespace std::chrono;
    auto& ui = this->ui();
    // The check, the setter, the action and the date steps all write to this one list, so it holds
    // their order across both fields.
    std::vector<std::string> calls;
    double quantity = 1, amount = 0;
    const double price = 2.5;
    Date delivery = 2026y / March / 1d;
    Dialog d;
    d.title = "Stavka";
    d.add(entry(grid(1, 1, 16, 1), [&] { return two_decimals(quantity); },
                [&](const std::string& t) {
                    // Logged before the throw, so a failing setter still leaves its "store 13"
                    // entry while the missing "act" after it shows that the action was skipped.
                    calls.push_back("store " + t);
                    if (t == "13") throw std::runtime_error("13 komada se ne isporucuje");
                    quantity = std::stod(t);
                }))
        .with_id("KOLI_")
        .with_mask(numeric_mask(9, 2))
        .with_valid([&](const std::string& t) {
            // The check is given the number already read, not the raw typing: "1,250.5" arrives
            // here as "1250.5".
            calls.push_back("check " + t);
            // The empty test comes first so that t[0] is looked at only when there is a character.
            return t.empty() || t[0] != '-';
        })
        .with_action([&](Window& w) {
            calls.push_back("act");
            // For 1250.5 this gives 1250.5 * 2.5 = 3126.25, the caption expected below. After the
            // failing 13 it stays at that value because the action does not run.
            amount = quantity * price;
            w.refresh();
        });
    d.add(text(grid(3, 1, 16, 1), [&] { return two_decimals(amount); })).with_id("IZNOS_");
    // Where the focus goes after each field: a field left unchanged runs its
    // own steps again on the Qt Ui, as a user's Tab does.
    d.add(entry(grid(3, 20, 8, 1), [] { return std::string(); }, [](const std::string&) {})).with_id("next");
    // The reference from add is used only to wrap the setter just below, before another element is
    // added to the dialog.
    Element& date = d.add(date_field(grid(5, 1, 14, 1), delivery))
                        .with_id("DATI_")
                        .with_action([&](Window&) { calls.push_back("act date"); });
    // The init capture copies the field's own setter before the assignment replaces it. Calling
    // date.set_date from inside the new lambda would call the lambda itself without end.
    date.set_date = [&, store = date.set_date](Date v) {
        calls.push_back("store date");
        store(v);
    };
    d.add(push_button(grid(7, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    d.initial_focus = "KOLI_";
    ui.window("Stavka")
        .type_refused("KOLI_", "-2")     // the check says no
        .type_refused("KOLI_", "1.2.5")  // no number: refused before the check
        .type("KOLI_", "1,250.5")        // read, checked, stored, acted
        .expect_value("KOLI_", "1250.50")
        .expect_caption("IZNOS_", "3126.25")
        .type("KOLI_", "13")             // the setter fails: no action
        .expect_value("KOLI_", "1250.50")
        .expect_caption("IZNOS_", "3126.25")
        .type_refused("DATI_", "30.02.2026")
        .set_date("DATI_", 2026y / April / 2d)
        .expect_value("DATI_", "02.04.2026")
        .press("Kraj");
    read(d);
    ui.expect_done();
    // The refused texts leave gaps here: "-2" gets as far as the check, while "1.2.5" and
    // 30.02.2026 leave no entry at all.
    EXPECT_THAT(calls, ElementsAre("check -2", "check 1250.5", "store 1250.5", "act", "check 13", "store 13",
                                   "store date", "act date"));
    // Still the value stored before 13, whose setter threw before assigning.
    EXPECT_EQ(quantity, 1250.5);
    EXPECT_EQ(delivery, 2026y / April / 2d);
    std::vector<std::string> titles;
    for (const Box& b : ui.boxes()) titles.push_back(b.title);
    // The check that said no to -2 shows no box, so four failed leavings give three boxes: 1.2.5,
    // the setter's 13 and the date.
    ASSERT_EQ(titles.size(), 3u) << "the two refused readings and the failing setter";
    EXPECT_EQ(titles[0], "NEISPRAVAN BROJ");
    EXPECT_EQ(titles[2], "NEISPRAVAN DATUM");
    // Contains lets the box carry other lines beside the exception's message.
    EXPECT_THAT(ui.boxes()[1].lines, ::testing::Contains("13 komada se ne isporucuje"));
}

// Numbers as the program shows them and with the decimal comma are read
// whole; a text that could mean another number, or one with more digits than
// the field holds, is refused with a box and stays to be corrected.
TYPED_TEST(BothUis, ANumberFieldReadsWhatTheProgramShowsAndRefusesAnythingElse) {
    auto& ui = this->ui();
    std::vector<std::string> taken;
    Dialog d;
    d.title = "Cena";
    // The getter always shows "0.00" and the setter only collects, so the list holds exactly the
    // text handed over for each number, with no rounding through a double.
    d.add(entry(grid(1, 1, 18, 1), [] { return std::string("0.00"); }, [&](const std::string& t) { taken.push_back(t); }))
        .with_id("CENA_")
        .with_mask(numeric_mask(13, 2));
    d.add(push_button(grid(3, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    // Pairs what is typed with the plain text the setter should get: group commas go, a decimal
    // comma becomes a point, and blanks and trailing zeros are dropped. 9999999999.99 fills the 13
    // places of the field, ten whole digits, a point and two decimals.
    struct Taken {
        const char* typed;
        const char* plain;
    } const takes[] = {{"1,250.50", "1250.5"}, {"1250,50", "1250.5"}, {"-1,234,567.25", "-1234567.25"},
                       {" 7 ", "7"},           {"0,5", "0.5"},       {"9999999999.99", "9999999999.99"}};
    // These include a point used for groups before a decimal comma, commas that do not part groups
    // of three, two points, eleven whole digits where ten fit, three decimals where two fit, and a
    // sign with no digits.
    const char* const refused[] = {"1.250,50", "1,25,0", "1.2.5", "12345678901", "1.234", "-,"};
    auto& script = ui.window("Cena");
    std::vector<std::string> expected;
    // The expected list is filled in the same loop as the script, so a new row in the table needs
    // no other change.
    for (const Taken& t : takes) {
        script.type("CENA_", t.typed);
        expected.push_back(t.plain);
    }
    // After a refusal the text and the focus both stay, and the next round types over what was
    // left there.
    for (const char* r : refused) script.type_refused("CENA_", r).expect_value("CENA_", r).expect_focus("CENA_");
    // The field still holds the refused "-," at this point, so a good number goes in before the
    // window is closed.
    script.type("CENA_", "5").press("Kraj");
    expected.push_back("5");
    read(d);
    ui.expect_done();
    EXPECT_EQ(taken, expected);
    const auto boxes = ui.boxes_of(BoxKind::Error);
    // The first line of each box is gathered so that a wrong count prints which boxes did come up.
    std::string shown;
    for (const Box& b : boxes) shown += b.lines.at(0) + " | ";
    // One box per refused text and in the same order, so boxes[i] belongs to refused[i].
    ASSERT_EQ(boxes.size(), std::size(refused)) << shown;
    for (const Box& b : boxes) EXPECT_EQ(b.title, "NEISPRAVAN BROJ");
    EXPECT_THAT(boxes[0].lines, ElementsAre("\"1.250,50\" nije broj.", "Broj se upisuje kao 1250.50, 1,250.50 ili 1250,50."));
    // Box 3 belongs to 12345678901, which is a number but too long, so its text differs from "nije
    // broj" although the title is the same.
    EXPECT_EQ(boxes[3].lines[0], "Broj 12345678901 ne staje u polje:");
}

// A character field shows its whole width, padded with blanks: a click puts
// the cursor after its text, and what is typed there is taken.
TYPED_TEST(BothUis, AClickIntoAPaddedTextFieldTakesWhatIsTyped) {
    auto& ui = this->ui();
    // Starts as twelve blanks, the way an empty character field looks.
    std::string opis(12, ' ');
    Dialog d;
    d.title = "Opis";
    d.add(entry(grid(1, 1, 0, 1), [&] { return opis; }, [&](const std::string& t) {
                opis = t;
                // Pads the stored text back to the full width, and would cut a longer one to it.
                opis.resize(12, ' ');
            }))
        .with_id("opis")
        .with_width(12);
    d.add(entry(grid(3, 1, 0, 1), [] { return std::string(); }, [](const std::string&) {})).with_id("next");
    d.add(push_button(grid(5, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    // The focus starts elsewhere, so it is the click that enters the field.
    d.initial_focus = "next";
    // The second click must land after "Sto" and not after the blanks: " hrast" then gives "Sto
    // hrast", nine characters, and three blanks fill the twelve.
    ui.window("Opis").click_and_type("opis", "Sto").click_and_type("opis", " hrast").press("Kraj");
    read(d);
    ui.expect_done();
    EXPECT_EQ(opis, "Sto hrast   ");
}

// A click into a number field lets the typed number replace the one shown
// (not "50.00" from 5 typed before "0.00"); a click into a blank date takes
// its digits from the first place, wherever the click fell.
TYPED_TEST(BothUis, AClickIntoANumberOrABlankDateTakesWhatIsTypedWhole) {
    using namespace std::chrono;
    auto& ui = this->ui();
    double amount = 0;
    // A value-initialised date has month 0 and day 0, so it is no valid date and the field starts
    // blank.
    Date date{};
    Dialog d;
    d.title = "Klik";
    d.add(entry(grid(1, 1, 16, 1), [&] { return two_decimals(amount); }, [&](const std::string& t) { amount = std::stod(t); }))
        .with_id("KOLI_")
        .with_mask(numeric_mask(9, 2));
    d.add(date_field(grid(3, 1, 14, 1), date)).with_id("dat");
    d.add(entry(grid(5, 1, 14, 1), [] { return std::string(); }, [](const std::string&) {})).with_id("next");
    d.add(push_button(grid(7, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    d.initial_focus = "next";
    // 12.5 is typed while the field shows "5.00" and has to replace all of it. The date is typed
    // as eight digits without points, which the field places as 28.02.2026.
    ui.window("Klik")
        .click_and_type("KOLI_", "5")
        .expect_value("KOLI_", "5.00")
        .click_and_type("KOLI_", "12.5")
        .expect_value("KOLI_", "12.50")
        .click_and_type("dat", "28022026")
        .press("Kraj");
    read(d);
    ui.expect_done();
    EXPECT_EQ(amount, 12.5);
    EXPECT_EQ(date, 2026y / February / 28d);
}

// A date that does not exist is refused, never moved to another day; in a
// date field and in the period dialog.
TYPED_TEST(BothUis, ADateThatDoesNotExistIsRefusedAndKeepsTheFocus) {
    using namespace std::chrono;
    auto& ui = this->ui();
    Date date = 2026y / March / 1d;
    // Empty until the Period button's action has returned, and tested before it is dereferenced
    // below.
    std::optional<Period> period;
    Dialog d;
    d.title = "Datum";
    d.add(date_field(grid(1, 1, 14, 1), date)).with_id("dat");
    d.add(entry(grid(3, 1, 14, 1), [] { return std::string(); }, [](const std::string&) {})).with_id("next");
    // The question is asked from inside the button's action. By then the field has stored
    // 28.02.2026, so that is the day offered for both ends.
    d.add(push_button(grid(5, 1, 12, 2), "Period", [&](Window&) { period = ui.ask_period("PERIOD", {date, date}); }));
    d.add(push_button(grid(5, 14, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    d.initial_focus = "next";
    ui.window("Datum")
        .type_refused("dat", "31.02.2026")
        .expect_focus("dat")
        .set_date("dat", 2026y / February / 28d)
        .press("Period")
        .press("Kraj");
    // Chrono builds 31 February without complaint, so the impossible date reaches the dialog. One
    // question uses up both answers: the first is refused, the second accepted.
    ui.answer_period(2026y / February / 31d, 2026y / March / 31d).answer_period(2026y / February / 1d, 2026y / February / 28d);
    read(d);
    ui.expect_done();
    EXPECT_EQ(date, 2026y / February / 28d);
    ASSERT_TRUE(period);
    EXPECT_EQ(period->first, 2026y / February / 1d);
    EXPECT_EQ(period->last, 2026y / February / 28d);
    const auto boxes = ui.boxes_of(BoxKind::Error);
    // One box from the field and one from the period dialog; both were given 31.02.2026, so their
    // texts are the same.
    ASSERT_EQ(boxes.size(), 2u);
    for (const Box& b : boxes) {
        EXPECT_EQ(b.title, "NEISPRAVAN DATUM");
        EXPECT_THAT(b.lines, ElementsAre("\"31.02.2026\" nije datum.", "Datum se upisuje kao dd.mm.gggg."));
    }
}

TYPED_TEST(BothUis, ADateFieldRunsItsActionOnceWhenLeft) {
    auto& ui = this->ui();
    Date date{std::chrono::year{2026}, std::chrono::month{3}, std::chrono::day{1}};
    // The action reads the bound variable, so each entry also proves that the date was stored
    // before the action ran.
    std::vector<Date> seen;
    Dialog d;
    d.title = "Datum";
    d.add(date_field(grid(1, 1, 14, 1), date)).with_id("dat").with_action([&](Window&) { seen.push_back(date); });
    d.add(entry(grid(3, 1, 14, 1), [] { return std::string(); }, [](const std::string&) {})).with_id("next");
    d.add(push_button(grid(5, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    d.initial_focus = "next";
    const Date typed{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{24}};
    // The same date is entered twice, first left with the default key and then with Enter. The
    // second entry changes nothing, yet the action must run again.
    ui.window("Datum")
        .set_date("dat", typed)
        .expect_value("dat", "24.12.2026")
        .expect_focus("next")
        .set_date("dat", typed, Leave::Enter)
        .expect_focus("next")
        .press("Kraj");
    read(d);
    ui.expect_done();
    ASSERT_EQ(seen.size(), 2u) << "never while typing, once on each leaving";
    EXPECT_EQ(seen[0], typed);
    EXPECT_EQ(seen[1], typed);
}

TYPED_TEST(BothUis, AnEmptyDateFieldTakesATypedDateAndStaysEmptyWhenPassedThrough) {
    auto& ui = this->ui();
    // Bound to a field that only gets and loses the focus; any store on the way through would show
    // up in it.
    Date empty{};
    Date date{};
    Dialog d;
    d.title = "Prazan datum";
    d.add(date_field(grid(1, 1, 14, 1), empty)).with_id("untouched");
    d.add(date_field(grid(3, 1, 14, 1), date)).with_id("dat");
    d.add(entry(grid(5, 1, 14, 1), [] { return std::string(); }, [](const std::string&) {})).with_id("next");
    d.add(push_button(grid(7, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    d.initial_focus = "next";
    const Date typed{std::chrono::year{2027}, std::chrono::month{1}, std::chrono::day{15}};
    ui.window("Prazan datum")
        .check_window([](Window& w) {
            // Entering and leaving without typing.
            w.focus("untouched");
            // Moving the focus away leaves the field, and with nothing typed this must neither
            // store a date nor be refused as a wrong one.
            w.focus("next");
        })
        .set_date("dat", typed)
        .expect_value("dat", "15.01.2027")
        .expect_value("untouched", "  .  .    ")
        .press("Kraj");
    read(d);
    ui.expect_done();
    EXPECT_EQ(date, typed);
    // Still no valid date, so the blanks between the points were not turned into one.
    EXPECT_FALSE(empty.ok());
}

TYPED_TEST(BothUis, ColoursAreEvaluatedAtEveryRefresh) {
    auto& ui = this->ui();
    int stock = 5;
    Dialog d;
    d.title = "Zalihe";
    d.add(entry(grid(1, 1, 12, 1), [&] { return std::to_string(stock); }, {}))
        .with_id("stock")
        .as_read_only()
        .with_colors_when([&] {
            // With 5 in stock the second colour is left unset; once the button makes it -2 both
            // colours are given.
            return stock <= 0 ? CellColors{palette(0), palette(3)} : CellColors{palette(2), std::nullopt};
        });
    d.add(push_button(grid(3, 1, 12, 2), "Minus", [&](Window& w) {
        stock = -2;
        // Stock is a plain variable the window does not watch, so the new value and colours need
        // this refresh.
        w.refresh();
    }));
    d.add(push_button(grid(3, 14, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    ui.window("Zalihe")
        .expect_colors("stock", palette(2), std::nullopt)
        .press("Minus")
        .expect_value("stock", "-2")
        .expect_colors("stock", palette(0), palette(3))
        .press("Kraj");
    read(d);
    ui.expect_done();
}

TYPED_TEST(BothUis, BrowseAndTreeKeysMoveTheCurrentRowAndNode) {
    auto& ui = this->ui();
    // Four rows, 0 to 3, which is why End and PageDown stop at 3 and Up on row 0 stays there.
    auto rows = std::make_shared<ArraySource>([] { return 4; });
    Column c;
    c.heading = "Red";
    c.width = 6;
    // The cell text differs from the row number on purpose of the checks: the value expected from
    // the list is the bare "2", not "R2".
    c.text = [](int row) { return "R" + std::to_string(row); };
    std::vector<std::string> selected;
    Dialog d;
    d.title = "Kretanje";
    d.add(browse(grid(1, 1, 20, 10), rows, {c})).with_id("list");
    d.add(tree(grid(1, 22, 20, 10), {{"A", "", {{"A1", "", {}}, {"A2", "", {}}}}, {"B", "", {}}},
               [&](Window&, const TreeNode& n) { selected.push_back(n.caption); }))
        .with_id("tree");
    d.add(push_button(grid(12, 1, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    // With every branch open the nodes run A, A1, A2, B, and the arrow keys step through them in
    // that order.
    d.on_open = [](Window& w) { w.expand_all("tree"); };
    ui.window("Kretanje")
        .go_to_row("list", 1)
        .key(special_key(vk::Down))
        .expect_value("list", "2")
        .key(special_key(vk::End))
        .expect_value("list", "3")
        .key(special_key(vk::Home))
        .expect_value("list", "0")
        .key(special_key(vk::PageDown))
        .expect_value("list", "3")
        .key(special_key(vk::PageUp))
        .expect_value("list", "0")
        .key(special_key(vk::Up))
        .expect_value("list", "0")
        .select_node("tree", "A1")
        .key(special_key(vk::Down))
        .key(special_key(vk::Down))
        .key(special_key(vk::Up))
        .press("Kraj");
    read(d);
    ui.expect_done();
    // Selecting A1 by the script counts as the first selection; Down, Down and Up then add A2, B
    // and A2 again.
    EXPECT_THAT(selected, ElementsAre("A1", "A2", "B", "A2"));
}

TYPED_TEST(BothUis, EveryKindOfBoxIsShownAnsweredAndRecorded) {
    auto& ui = this->ui();
    std::vector<std::string> log;
    const Date first{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{1}};
    const Date last{std::chrono::year{2026}, std::chrono::month{6}, std::chrono::day{30}};
    Dialog d;
    d.title = "Poruke";
    d.add(push_button(grid(1, 1, 12, 2), "Sve", [&](Window&) {
        // The local ui hides the function of the same name, so the program's current Ui has to be
        // reached with its namespace.
        dialogs::ui().message({BoxKind::Info, "PORUKA", {"Obaveštenje"}, "", {}});
        dialogs::ui().message({BoxKind::Error, "GREŠKA", {"Greška"}, "", {}});
        dialogs::ui().message({BoxKind::Stop, "STOP", {"Stop"}, "", {}});
        dialogs::ui().message({BoxKind::ReadOnly, "PROČITAJ", {"Tekst"}, "", {}});
        log.push_back(dialogs::ui().ask_yes_no({BoxKind::Question, "PITANJE", {"Da?"}, "", {}}) ? "yes" : "no");
        log.push_back(dialogs::ui().ask_yes_no({BoxKind::Question, "PITANJE", {"Ne?"}, "", {}}) ? "yes" : "no");
        log.push_back(std::to_string(dialogs::ui().ask_choice({BoxKind::Alert, "IZBOR", {"Izaberi"}, "", {}},
                                                              {"Prvi", "Drugi", "Treći"})));
        // The mask takes digits only, so the scripted "42x" comes back as "42".
        log.push_back(dialogs::ui().ask_text({"UNOS", "Broj:", "", 6, "999999", false, {}}).value_or("cancelled"));
        log.push_back(dialogs::ui().ask_text({"UNOS", "Broj:", "", 6, "", false, {}}).value_or("cancelled"));
        // The call with the flag set is answered by answer_code and recorded as a Code box, where
        // the two above it are Prompt boxes.
        log.push_back(dialogs::ui().ask_text({"ŠIFRA", "Šifra:", "", 8, "", true, {}}).value_or("cancelled"));
        const auto p = dialogs::ui().ask_period("PERIOD", {first, first});
        // The question offers first for both ends, so a period ending on last can only come from
        // the scripted answer.
        log.push_back(p && p->first == first && p->last == last ? "period" : "no period");
        log.push_back(dialogs::ui().ask_period("PERIOD", {first, first}) ? "period" : "no period");
        dialogs::ui().show_text({"PREGLED", "TEKST", "prvi red\ndrugi red", {}});
    }));
    d.add(push_button(grid(1, 14, 12, 2), "Kraj", [](Window& w) { w.close(); }));
    ui.window("Poruke").press("Sve").press("Kraj");
    // The answers are queued in the order the button asks; the plain messages and the text view
    // need none.
    ui.answer_yes().answer_no().answer_choice(2).answer_text("42x").cancel_text().answer_code("tajna");
    ui.answer_period(first, last).cancel_period();
    read(d);
    ui.expect_done();
    EXPECT_THAT(log, ElementsAre("yes", "no", "2", "42", "cancelled", "tajna", "period", "no period"));
    std::vector<BoxKind> kinds;
    for (const auto& b : ui.boxes()) kinds.push_back(b.kind);
    // Cancelled boxes are recorded too, which is why Prompt and Period each appear twice.
    EXPECT_THAT(kinds, ElementsAre(BoxKind::Info, BoxKind::Error, BoxKind::Stop, BoxKind::ReadOnly, BoxKind::Question,
                                   BoxKind::Question, BoxKind::Alert, BoxKind::Prompt, BoxKind::Prompt, BoxKind::Code,
                                   BoxKind::Period, BoxKind::Period, BoxKind::TextView));
}

TEST(NumericMask, TypingKeepsWhatANumberIsWrittenWithUpToTheFieldsWidth) {
    struct Case {
        int width, decimals;
        const char* typed;
        const char* kept;
    };
    // Typing keeps every digit, sign and separator up to the field's width
    // with its groups; leaving the field reads them (the cases above).
    const Case cases[] = {
        {13, 3, "12345678901", "12345678901"}, {13, 3, "2", "2"}, {13, 3, "-12345678901.12345", "-12345678901.12"},
        {13, 2, "1,5", "1,5"},                 {5, 1, "99.99", "99.99"}, {4, 0, "12345", "1234"},
        {10, 2, "abc7.5x", "7.5"},             {10, 2, "", ""},          {13, 2, " -1,250.50", "-1,250.50"},
    };
    // Where digits are cut, as many stay as the field is wide: 13 in "-12345678901.12" with the
    // sign and point on top, and 4 of "12345". Letters and blanks are dropped.
    for (const Case& c : cases) {
        const std::string mask = numeric_mask(c.width, c.decimals);
        EXPECT_EQ(apply_mask(mask, 0, c.typed), c.kept) << c.width << "," << c.decimals << " " << c.typed;
    }
    // The width counts the point: nine digits, a point and three decimals make 13. Without
    // decimals there is no point and all four places are digits.
    EXPECT_EQ(numeric_mask(13, 3), "999999999.999");
    EXPECT_EQ(numeric_mask(4, 0), "9999");
}

}  // namespace
