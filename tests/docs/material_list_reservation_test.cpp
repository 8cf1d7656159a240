// A reservation list put on reserve in the shared 0T_REZ.DBF and taken off it,
// as a sibling program calls the routines on its list: the shared list read
// record by record afterwards, a customer order's product records of the same
// number and date kept, the header's mark, what a declined question, a table
// held elsewhere and a list without lines leave, the records of a material
// the list made again no longer holds, and a run killed before each write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "docs/requisitions/material_list_reservation.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/pending_journal.h"
#include "support/repair_under_lock.h"
#include "support/write_fault_sweep.h"

namespace {

using archtest::day;
using archtest::Fields;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kList = "C01-0003    ";  // a production order made from a customer order keeps its number

class Reservation : public archtest::ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        put("1S_01.DBF", {{"BRJ0_", kList}, {"DAT0_", day(2024, 5, 7)}, {"UUID_", "list-uuid"}});
        put("1S_01.DBF", {{"BRJ0_", "X01-0004    "}, {"DAT0_", day(2024, 5, 8)}});  // a list without lines
        line(kList, "11", "M0001", 5, "kg", 10);
        line(kList, "12", "M0002", 2, "l", 3.5);
        line(kList, "11", "M0001", 1.5, "kg", 12);           // one key again: quantities summed
        line(kList, "01", "P0001", 9, "kom", 1);             // the finished-goods warehouse: not a material
        line("C01-0033    ", "11", "M0001", 4, "kg", 10);    // another list
        // The customer order's product reservation, same number and date.
        reserved({{"BRJ0_", kList}, {"DAT0_", day(2024, 5, 7)}, {"MAGS_", "01"}, {"ROBS_", "P0001"}, {"KOLI_", 3.0},
                  {"UUID_", "link-P0001"}});
        // Another list's material record.
        reserved({{"BRJ0_", "X01-0099    "}, {"DAT0_", day(2024, 5, 7)}, {"MAGS_", "11"}, {"ROBS_", "M0001"},
                  {"KOLI_", 7.0}});
        first_box_ = ui_->boxes().size();
    }
    void TearDown() override {
        list_.reset();
        ArchiveTest::TearDown();
    }
    // A list line, dated unlike its header.
    static void line(const std::string& number, const std::string& warehouse, const std::string& article, double q,
                     const std::string& unit, double price) {
        put("1T_01.DBF", {{"BRJ0_", number},
                          {"DAT0_", day(2024, 5, 1)},
                          {"OPST_", warehouse},
                          {"ROBS_", article},
                          {"KOLI_", q},
                          {"MERA_", unit},
                          {"CENA_VPR_", price}});
    }
    static void reserved(const Fields& f) { put("0T_REZ.DBF", f); }
    // Changes every line of the lines table.
    static void with_lines(const std::function<void(xbase::WorkArea&)>& change) {
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path("1T_01.DBF"), "CHANGE", {});
        ASSERT_TRUE(r);
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            ASSERT_TRUE(r.area->rlock());
            change(*r.area);
            r.area->unlock();
        }
    }

    // The list made again without one of its materials.
    static void without(const std::string& article) {
        with_lines([&](xbase::WorkArea& a) {
            if (text::trim(a.str("ROBS_")) == article) a.delete_record();
        });
    }

    // The sibling program's list, selected on the list of that number.
    void stand_on(const std::string& number) {
        list_.reset();
        auto r = xbase::use(tables::data_path("1S_01.DBF"), docs::kArchiveAlias, {});
        ASSERT_TRUE(r);
        ASSERT_TRUE(r.area->locate([&](xbase::WorkArea& a) { return a.str("BRJ0_") == number; }));
        xbase::select(r.area->number());
        list_ = std::move(r.area);
    }
    std::string flag(const std::string& number) {
        for (const auto& f : rows("1S_01.DBF"))
            if (f.at("BRJ0_").text() == number) return f.at("FLAG_").text();
        return "?";
    }
    // Each record of the shared list as "number|date|warehouse|article|quantity|unit|price|identity".
    std::vector<std::string> shared_list() {
        std::vector<std::string> out;
        for (const auto& f : rows("0T_REZ.DBF")) {
            char q[32];
            std::snprintf(q, sizeof q, "%.3f|%s|%.2f", num(f, "KOLI_"), trimmed(f, "MERA_").c_str(), num(f, "CENA_"));
            const xbase::Date d = f.at("DAT0_").date();
            out.push_back(trimmed(f, "BRJ0_") + "|" + (d.ok() ? std::to_string(unsigned(d.day())) : "-") + "|" +
                          trimmed(f, "MAGS_") + "|" + trimmed(f, "ROBS_") + "|" + q + "|" + trimmed(f, "UUID_"));
        }
        return out;
    }
    // The files of the shared list and the list header, put back as saved.
    struct Files {
        Reservation* test;
        std::vector<std::string> prefixes = {"0T_REZ", "1S_01"};
        std::shared_ptr<std::map<std::string, std::string>> saved = std::make_shared<std::map<std::string, std::string>>();
        void save() const { *saved = testsupport::folder_files(test->data_dir_, prefixes); }
        void operator()() const {
            test->list_.reset();
            testsupport::put_back_files(test->data_dir_, *saved, prefixes);
        }
    };
    // The list put on reserve, then made again without one of its materials.
    Files reserved_then_changed() {
        stand_on(kList);
        ui_->answer_yes();
        EXPECT_TRUE(docs::OT_RESERVED_INSERT());
        without("M0002");
        list_.reset();
        return Files{this};
    }
    xbase::AreaHandle list_;
};

const char* const kProduct = "C01-0003|7|01|P0001|3.000||0.00|link-P0001";
const char* const kOther = "X01-0099|7|11|M0001|7.000||0.00|";

TEST_F(Reservation, ReservedAgainThenCancelledKeepingTheProductRecords) {
    stand_on(kList);
    ui_->answer_yes();
    EXPECT_TRUE(docs::OT_RESERVED_INSERT());
    ui_->expect_done();
    EXPECT_THAT(shared_list(), ElementsAre(kProduct, kOther, "C01-0003|7|11|M0001|6.500|kg|12.00|list-uuid",
                                           "C01-0003|7|12|M0002|2.000|l|3.50|list-uuid"));
    EXPECT_EQ(flag(kList), "x");
    EXPECT_THAT(shown(), ElementsAre("info KONTROLA: [Lista materijala C01-0003 od 07.05.2024] "
                                     "[ne postoji kao rezervisana na zalihama]",
                                     "question PITANJE: [Napravi Rezervaciju materijala po Listi materijala] "
                                     "[iz Proizvodnog naloga i Trebovanja materijala broj:] "
                                     "[               C01-0003     od     07.05.2024] []",
                                     HasSubstr("[REZERVISANO]")));

    // The list made again with another quantity: the record follows, nothing is added to it.
    with_lines([](xbase::WorkArea& a) {
        if (text::trim(a.str("ROBS_")) == "M0002") a.put("KOLI_", 3.0);
    });
    first_box_ = ui_->boxes().size();
    ui_->answer_yes();
    EXPECT_TRUE(docs::OT_RESERVED_INSERT());
    EXPECT_THAT(shown().front(), HasSubstr("[postoji kao rezervisana na zalihama,] [a ovim rezervisanjem će se ažurirati]"));
    EXPECT_THAT(shared_list(), ElementsAre(kProduct, kOther, "C01-0003|7|11|M0001|6.500|kg|12.00|list-uuid",
                                           "C01-0003|7|12|M0002|3.000|l|3.50|list-uuid"));

    // A check finds the list by its own records.
    EXPECT_TRUE(docs::OT_RESERVED_CONTROL());

    first_box_ = ui_->boxes().size();
    ui_->answer_yes();
    EXPECT_TRUE(docs::OT_RESERVED_DELETE());
    ui_->expect_done();
    EXPECT_THAT(shared_list(), ElementsAre(kProduct, kOther));
    EXPECT_EQ(flag(kList), " ");
    EXPECT_THAT(shown().back(), HasSubstr("[REZERVACIJA PONIŠTENA]"));
    EXPECT_FALSE(docs::OT_RESERVED_CONTROL()) << "the product record is not the list's";
    EXPECT_EQ(flag(kList), " ");
}

TEST_F(Reservation, WhatADeclineABusyTableOrAListWithoutLinesLeaves) {
    stand_on(kList);
    ui_->answer_yes();
    ASSERT_TRUE(docs::OT_RESERVED_INSERT());
    const auto reserved_list = shared_list();

    enum class Answer { None, Yes, No };
    struct Case {
        const char* name;
        const char* held;  // held exclusively elsewhere, or nothing
        Answer answer;     // to the question, when it comes
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"declined", nullptr, Answer::No, "[NIJE REZERVISANO]"},
        {"shared list held", "0T_REZ.DBF", Answer::Yes, "Lista Rezervacija"},
        {"lines held", "1T_01.DBF", Answer::None, "REZERVACIJE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first_box_ = ui_->boxes().size();
        xbase::AreaHandle held;
        if (c.held) held = hold(c.held, xbase::OpenMode::Exclusive);
        if (c.answer == Answer::Yes) ui_->answer_yes();
        if (c.answer == Answer::No) ui_->answer_no();
        EXPECT_FALSE(docs::OT_RESERVED_INSERT());
        ui_->expect_done();
        EXPECT_THAT(shown(), ::testing::Contains(HasSubstr(c.shown)));
        held.reset();
        EXPECT_EQ(shared_list(), reserved_list);
        EXPECT_EQ(flag(kList), "x") << "the mark stays as the shared list has it";
    }

    // A cancellation declined or with the shared list held changes nothing.
    first_box_ = ui_->boxes().size();
    ui_->answer_no();
    EXPECT_FALSE(docs::OT_RESERVED_DELETE());
    {
        auto held = hold("0T_REZ.DBF", xbase::OpenMode::Shared);
        ui_->answer_yes();
        EXPECT_FALSE(docs::OT_RESERVED_DELETE());
        EXPECT_THAT(shown().back(), HasSubstr("Lista Rezervacija"));
    }
    ui_->expect_done();
    EXPECT_EQ(shared_list(), reserved_list);

    // The header held by another user: refused before the shared list is written.
    {
        auto other = hold("1S_01.DBF", xbase::OpenMode::Shared);
        ASSERT_TRUE(other->locate([](xbase::WorkArea& a) { return a.str("BRJ0_") == kList; }));
        ASSERT_TRUE(other->rlock());
        first_box_ = ui_->boxes().size();
        ui_->answer_yes();
        EXPECT_FALSE(docs::OT_RESERVED_DELETE());
        EXPECT_THAT(shown(), ::testing::Contains(HasSubstr("Lista materijala C01-0003")));
        other->unlock();
    }
    EXPECT_EQ(shared_list(), reserved_list);

    // No lines: the box, nothing asked, nothing written; not reserved, nothing to cancel.
    stand_on("X01-0004    ");
    first_box_ = ui_->boxes().size();
    EXPECT_FALSE(docs::OT_RESERVED_INSERT());
    EXPECT_THAT(errors(), ElementsAre("NEMA ARTIKALA MATERIJALA ZA REZERVACIJU"));
    EXPECT_FALSE(docs::OT_RESERVED_DELETE());
    EXPECT_THAT(shown().back(), HasSubstr("[nije rezervisana na zalihama]"));
    ui_->expect_done();
    EXPECT_EQ(shared_list(), reserved_list);
}

TEST_F(Reservation, TheWritingStepTakesTheLinesOfAGivenTable) {
    xbase::create_table(tables::data_path("LINES.DBF"), {{"BRJ0_", 'C', 12, 0},
                                                         {"DAT0_", 'D', 8, 0},
                                                         {"OPST_", 'C', 2, 0},
                                                         {"ROBS_", 'C', 5, 0},
                                                         {"KOLI_", 'N', 13, 3},
                                                         {"MERA_", 'C', 3, 0},
                                                         {"CENA_VPR_", 'N', 13, 2}});
    put("LINES.DBF", {{"BRJ0_", "anything"}, {"OPST_", "12"}, {"ROBS_", "M0009"}, {"KOLI_", 4.0}, {"CENA_VPR_", 2.0}});
    stand_on(kList);
    ui_->answer_yes();
    EXPECT_TRUE(docs::OT_RESERVED_INSERT_("LINES.DBF"));
    ui_->expect_done();
    EXPECT_THAT(shared_list(), ElementsAre(kProduct, kOther, "C01-0003|7|12|M0009|4.000||2.00|list-uuid"));
    EXPECT_EQ(flag(kList), "x");
}

}  // namespace

namespace {

// The case: reserved with M0001 and M0002, made again with M0001 only.
TEST_F(Reservation, AMaterialTheListNoLongerHoldsIsTakenOffReserveByTheNextReservationOrTheCancellation) {
    const char* const kM1 = "C01-0003|7|11|M0001|6.500|kg|12.00|list-uuid";
    const char* const kM2 = "C01-0003|7|12|M0002|2.000|l|3.50|list-uuid";
    stand_on(kList);
    ui_->answer_yes();
    ASSERT_TRUE(docs::OT_RESERVED_INSERT());
    ASSERT_THAT(shared_list(), ElementsAre(kProduct, kOther, kM1, kM2));
    const std::vector<std::string> reserved = shared_list();
    without("M0002");

    // The check still finds the list by its record of M0002 alone.
    without("M0001");
    EXPECT_TRUE(docs::OT_RESERVED_CONTROL());
    EXPECT_EQ(flag(kList), "x");
    const auto files = testsupport::folder_files(data_dir_, {"0T_REZ", "1T_01", "1S_01"});

    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "reserved again");
        list_.reset();
        testsupport::put_back_files(data_dir_, files, {"0T_REZ", "1T_01", "1S_01"});
        line(kList, "11", "M0001", 4, "kg", 12);  // the list made again: M0001 only
        stand_on(kList);
        first_box_ = ui_->boxes().size();
        ui_->answer_yes();
        EXPECT_TRUE(cancel ? docs::OT_RESERVED_DELETE() : docs::OT_RESERVED_INSERT());
        ui_->expect_done();
        if (cancel) {
            EXPECT_THAT(shared_list(), ElementsAre(kProduct, kOther));
            EXPECT_EQ(flag(kList), " ");
            EXPECT_FALSE(docs::OT_RESERVED_CONTROL());
        } else {
            EXPECT_THAT(shared_list(), ElementsAre(kProduct, kOther, "C01-0003|7|11|M0001|4.000|kg|12.00|list-uuid"));
            EXPECT_EQ(flag(kList), "x");
        }
    }
    EXPECT_NE(shared_list(), reserved);
}

// A reservation made again after the list lost a material, and a
// cancellation, each killed before each of its writes: after the next check
// the shared list and the header's mark hold the run whole or not at all.
TEST_F(Reservation, AReservationOrACancellationKilledBeforeEachWriteIsWholeOrNotAtAllAfterTheNextOpen) {
    const auto reset = reserved_then_changed();
    with_lines([](xbase::WorkArea& a) {
        if (text::trim(a.str("ROBS_")) == "M0001") a.put("KOLI_", 2.0);
    });
    reset.save();
    // The live records, how many the file holds (a pack counts) and the mark.
    const auto state = [&] {
        std::string s;
        {
            xbase::SelectionGuard keep;
            auto r = xbase::use(tables::data_path("0T_REZ.DBF"), "PEEKN", {});
            s += std::to_string(r ? r.area->reccount() : 0) + " records\n";
        }
        for (const std::string& r : shared_list()) s += r + "\n";
        return s + "mark " + flag(kList) + "\n";
    };
    const auto repair = [&] {
        stand_on(kList);
        const std::size_t from = ui_->boxes().size();
        docs::repair_reservation(*ops::OrderRef::at(*list_));
        list_.reset();
        return testsupport::repair_notes(ui_->boxes(), from);
    };
    for (const bool cancel : {false, true}) {
        const auto op = [&] {
            stand_on(kList);
            ui_->answer_yes();
            const bool done = cancel ? docs::OT_RESERVED_DELETE() : docs::OT_RESERVED_INSERT();
            list_.reset();
            return done;
        };
        // Again after the repair, unless the repair finished the cancellation.
        const auto again = [&] {
            if (op()) return true;
            stand_on(kList);
            const bool off = cancel && !docs::OT_RESERVED_CONTROL();
            list_.reset();
            return off;
        };
        EXPECT_GT(testsupport::sweep_kills({cancel ? "cancellation" : "reservation", data_dir_, reset, state, op,
                                            repair, again}),
                  4);
    }
}

// A full disk at any write of a reservation or its cancellation: a box tells
// it and the program goes on (the header's mark is written under its record
// lock, whose release writes it), and what the last box says is what the
// next open leaves: the run whole where it says it is done (or finished by
// that open), else the shared list and the mark as they were.
TEST_F(Reservation, AReservationOrACancellationOnAFullDiskEndsWithABoxThatSaysWhatTheNextOpenLeaves) {
    auto reset = reserved_then_changed();
    reset.save();
    const auto state = [&] {
        std::string s;
        for (const std::string& r : shared_list()) s += r + "\n";
        return s + "mark " + flag(kList) + "\n";
    };
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancellation" : "reservation");
        const auto op = [&] {
            stand_on(kList);
            ui_->answer_yes();
            const bool done = cancel ? docs::OT_RESERVED_DELETE() : docs::OT_RESERVED_INSERT();
            list_.reset();
            return done;
        };
        const auto [before, after] = testsupport::before_and_after(reset, op, state);
        if (HasFailure()) return;
        const auto told_right = [&] {
            const dialogs::Box last = ui_->boxes().back();
            const bool not_done = std::any_of(last.lines.begin(), last.lines.end(), [](const std::string& l) {
                return l.find("NIJE") != std::string::npos;
            });
            list_.reset();
            try {
                xbase::close_all();
            } catch (const xbase::Error&) {
            }
            stand_on(kList);
            docs::repair_reservation(*ops::OrderRef::at(*list_));
            list_.reset();
            const std::string now = state();
            if (now == (not_done ? before : after)) return true;
            std::fprintf(stderr, "the box: %s\nleaves:\n%s", last.lines.empty() ? "" : last.lines[0].c_str(), now.c_str());
            return false;
        };
        EXPECT_GT(testsupport::sweep_full_disk({cancel ? "cancellation" : "reservation", reset, op,
                                                [&] { return ui_->boxes().size(); }, told_right}),
                  4);
    }
}

// A stopped reservation or cancellation is settled under the header's record
// lock that serialises the check and the write: while another workstation
// holds the header (its form open) the journal stays and nothing is written;
// with the record free the run settles it, is done, and tells the repair once
// the lock is let go.
// A journal left over the shared list and the list header that no
// reservation step finishes: the check, the reservation and the cancellation
// stop with its note, before their question, and write nothing.
TEST_F(Reservation, AJournalLeftPendingOverItsTablesStopsTheCheckTheReservationAndTheCancellation) {
    reserved_then_changed();
    testsupport::leave_pending_journal({tables::data_path("0T_REZ.DBF"), tables::data_path("1S_01.DBF")});
    struct Case {
        const char* what;
        bool (*op)();
    };
    for (const Case c : {Case{"check", docs::OT_RESERVED_CONTROL}, Case{"reservation", docs::OT_RESERVED_INSERT},
                         Case{"cancellation", docs::OT_RESERVED_DELETE}}) {
        SCOPED_TRACE(c.what);
        // A Ui of its own: the answer a stop leaves unasked goes with it.
        dialogs::TestUi ui;
        const dialogs::ScopedUi scoped(ui);
        testsupport::check_fenced(data_dir_, {"0T_REZ", "1S_01"}, ui, [&] {
            stand_on(kList);
            ui.answer_yes();
            const bool done = c.op();
            list_.reset();
            return done;
        });
    }
}

TEST_F(Reservation, AStoppedRunIsSettledOnlyUnderTheHeadersRecordLock) {
    auto reset = reserved_then_changed();
    reset.save();
    const auto header = [] { return testsupport::hold_first_record(tables::data_path("1S_01.DBF")); };
    for (const bool cancel : {false, true}) {
        testsupport::check_repair_under_lock({cancel ? "cancellation" : "reservation", data_dir_, reset,
                                              [&](dialogs::TestUi& ui) {
                                                  stand_on(kList);
                                                  ui.answer_yes();
                                                  bool done = cancel ? docs::OT_RESERVED_DELETE()
                                                                     : docs::OT_RESERVED_INSERT();
                                                  // A repair that finished the cancellation leaves nothing to cancel.
                                                  if (!done && cancel && testsupport::journals_in(data_dir_) == 0) {
                                                      stand_on(kList);
                                                      done = !docs::OT_RESERVED_CONTROL() && flag(kList) == " ";
                                                  }
                                                  list_.reset();
                                                  return done;
                                              },
                                              // Past its commit, the repair writes the shared list only.
                                              header, header, true},
                                             *ui_);
    }
}

}  // namespace
