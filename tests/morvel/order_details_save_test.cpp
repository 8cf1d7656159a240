// The special-data save called directly with the order's special-data record
// and the order reference: each write made to fail in turn leaves the record
// as before or as saved, texts included, and the list's summary as before or
// copied; a list record held elsewhere gets nothing and says so.
#include <gtest/gtest.h>

#include "dead_journal.h"
#include "docs/requisitions/requisition_common.h"
#include "order_details_fixture.h"
#include "ops/journal.h"
#include "support/box_probe.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/pending_journal.h"
#include "support/power_cut.h"
#include "support/write_fault_sweep.h"

namespace {

using namespace sdtest;

constexpr const char* kSplit = "-- list\n";
const char* const kSummary[] = {"DOBS_", "DOBN_", "MAGS_", "MAGN_", "BRJ1_", "DAT1_", "VAL1_", "DOBI_", "DOBM_"};

// A field's value as text: dates as their day count, blank ones as "-".
std::string value_text(const xbase::Value& v) {
    if (v.kind() != xbase::Value::Kind::Date) return v.text();
    const xbase::Date d = v.date();
    return d.ok() ? std::to_string(std::chrono::sys_days(d).time_since_epoch().count()) : "-";
}

class SpecialDataSave : public SpecialDataTest {
protected:
    // The order's record holds a long text, to be shortened in its own blocks,
    // and a short one, which grows into new blocks.
    void SetUp() override {
        SpecialDataTest::SetUp();
        put('C', {{"BRJ0_", "C01-0001"},
                  {"UUID_", "uuid-0001"},
                  {"NAZ0_", "Stari naručilac"},
                  {"NOTE1_", std::string(700, 'h')},
                  {"NOTE_", "kratko"}});
        order_ = *ops::OrderRef::at(list());
        for (const char* f : kSummary) list_before_[f] = std::string(list().raw(list().field_index(f)));
    }

    // Opens the special data as the window does, on the order's locked record,
    // enters what the window would, and saves.
    ops::Outcome save() const { return save(order_); }
    ops::Outcome save(const ops::OrderRef& order) const {
        const session::Session& s = session::session();
        xbase::SetResult r = xbase::open_set({docs::data_table(s.docs.Spi_dod, orders::kSpecialAlias,
                                                               xbase::OpenMode::Shared, {{s.docs.Spi_dodU, "UUID_"}})});
        if (!r) return ops::Outcome::of(r);
        xbase::WorkArea& dp = r.set[0];
        EXPECT_EQ(orders::find_special_record(dp, order.BRJ0_, order.UUID_), orders::SpecialRecord::Found);
        EXPECT_TRUE(dp.rlock());
        dp.put("NAZ0_", "Novi naručilac");
        dp.put("OBJ0_", "0042");
        dp.put("BRO0_", "UG-7");
        dp.put("DTI0_", day(2024, 7, 1));
        ops::Outcome o = orders::save_special_data(dp, order, {{"NOTE1_", "Kraći tekst\r\nu dva reda"}, {"NOTE_", std::string(900, 'n')}},
                                                   {"01", "Magacin gotovih proizvoda"});
        r.set.close();
        return o;
    }

    // The window's save: DP and oSPISAK as the window holds them, UPDATETOTALS
    // called; false when an error got out of it.
    bool save_from_window() const {
        const session::Session& s = session::session();
        xbase::SetResult r = xbase::open_set({docs::data_table(s.docs.Spi_dod, orders::kSpecialAlias,
                                                               xbase::OpenMode::Shared, {{s.docs.Spi_dodU, "UUID_"}})});
        EXPECT_TRUE(r);
        if (!r) return false;
        xbase::WorkArea& dp = r.set[0];
        EXPECT_EQ(orders::find_special_record(dp, order_.BRJ0_, order_.UUID_), orders::SpecialRecord::Found);
        EXPECT_TRUE(dp.rlock());
        dp.put("NAZ0_", "Novi naručilac");
        dp.put("OBJ0_", "0042");
        dp.put("BRO0_", "UG-7");
        dp.put("DTI0_", day(2024, 7, 1));
        list().go_to(order_.recno);
        bool whole = true;
        try {
            orders::UPDATETOTALS({{"NOTE1_", "Kraći tekst\r\nu dva reda"}, {"NOTE_", std::string(900, 'n')}});
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            whole = false;
        }
        xbase::testing::set_write_fault({});
        r.set.close();
        return whole;
    }

    // The list shows the summary of the record's last save, as it does between saves.
    void summary_of_the_last_save() {
        const session::Session& s = session::session();
        xbase::SetResult r = xbase::open_set({docs::data_table(s.docs.Spi_dod, "DPNOW", xbase::OpenMode::Shared)});
        ASSERT_TRUE(r);
        ASSERT_EQ(orders::find_special_record(r.set[0], order_.BRJ0_, order_.UUID_), orders::SpecialRecord::Found);
        list().go_to(order_.recno);
        ASSERT_EQ(orders::copy_summary(list(), r.set[0], {"01", "Magacin gotovih proizvoda"}), orders::CopyOutcome::Copied);
        for (const char* f : kSummary) list_before_[f] = std::string(list().raw(list().field_index(f)));
    }

    static std::string record_state() {
        std::string s;
        for (const Fields& f : rows('C')) {
            if (trimmed(f, "UUID_") != "uuid-0001") continue;
            for (const char* name : {"NAZ0_", "OBJ0_", "BRO0_", "DTI0_", "NOTE1_", "NOTE_"}) s += value_text(f.at(name)) + "|";
        }
        return s + "\n";
    }
    static std::string list_state() {
        std::string s;
        const Fields f = rows('S').at(0);
        for (const char* name : kSummary) s += value_text(f.at(name)) + "|";
        return s + "\n";
    }
    static std::string state() { return record_state() + kSplit + list_state(); }

    // The special-data files as set up (no journal a run left), and the list
    // record's summary as it was.
    void reset(const std::map<std::string, std::string>& files) {
        testsupport::put_back_files(data_dir_, files, {"CC_01", "OP-"});
        xbase::WorkArea& l = list();
        l.go_to(order_.recno);
        ASSERT_TRUE(l.rlock());
        for (const auto& [f, raw] : list_before_) l.put_raw(l.field_index(f), raw);
        l.unlock();
    }

    ops::OrderRef order_;
    std::map<std::string, std::string> list_before_;
};

TEST_F(SpecialDataSave, EachFailedWriteLeavesTheRecordAndTheSummaryWholeBeforeOrAfter) {
    const auto files = testsupport::folder_files(data_dir_, {"CC_01", "OP-"});
    const int writes = testsupport::sweep_write_faults(
        {"save", [&] { reset(files); }, state, [&] { return save().ok(); },
         // The list's copy is a step of its own: the special data saved with the
         // list as it was is whole, as when another workstation holds the list record.
         [](const std::string& before, const std::string& after) {
             return std::vector<std::string>{after.substr(0, after.find(kSplit)) + before.substr(before.find(kSplit))};
         }});
    EXPECT_GE(writes, 4) << "two texts, the record and the list record";
    ASSERT_TRUE(save().ok());
    const std::string saved = record_state();
    EXPECT_NE(saved.find("Novi naručilac"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Kraći tekst\r\nu dva reda|" + std::string(900, 'n')), std::string::npos) << saved;
    EXPECT_EQ(trimmed(rows('S').at(0), "DOBN_"), "Novi naručilac");
    EXPECT_EQ(trimmed(rows('S').at(0), "BRJ1_"), "UG-7");
}

TEST_F(SpecialDataSave, AListRecordHeldElsewhereGetsNothingWhileTheSpecialDataIsSaved) {
    const std::string list_before = list_state();
    {
        xbase::SelectionGuard keep;
        ASSERT_TRUE(testsupport::hold_table(tables::data_path("CS_01.DBF"), "OTHER"));
        xbase::WorkArea& other = *xbase::area("OTHER");
        other.go_top();
        ASSERT_TRUE(other.rlock());
    }
    const ops::Outcome o = save();
    EXPECT_EQ(o.kind(), ops::Outcome::Kind::Busy);
    EXPECT_EQ(o.message(), "Spisak dokumenata");
    EXPECT_EQ(list_state(), list_before);
    EXPECT_NE(record_state().find("Novi naručilac"), std::string::npos);
    EXPECT_FALSE(list().is_locked(order_.recno));
}

// The save killed before each write, and the power cut after each of its
// flushes: the next open leaves the record and the list's summary whole, a
// record never pointing past its memo file's end.
TEST_F(SpecialDataSave, ASaveKilledBeforeEachWriteLeavesTheSummaryOfTheRecordAfterTheNextOpen) {
    const orders::WorkingObject object{"01", "Magacin gotovih proizvoda"};
    {
        // The list shows the summary of the last save, as it does between saves.
        const session::Session& s = session::session();
        xbase::SetResult r = xbase::open_set({docs::data_table(s.docs.Spi_dod, "DPNOW", xbase::OpenMode::Shared)});
        ASSERT_TRUE(r);
        ASSERT_EQ(orders::find_special_record(r.set[0], order_.BRJ0_, order_.UUID_), orders::SpecialRecord::Found);
        list().go_to(order_.recno);
        ASSERT_EQ(orders::copy_summary(list(), r.set[0], object), orders::CopyOutcome::Copied);
        for (const char* f : kSummary) list_before_[f] = std::string(list().raw(list().field_index(f)));
    }
    const auto files = testsupport::folder_files(data_dir_, {"CC_01", "OP-"});
    const testsupport::KillSweep save_sweep{
        "special-data save", data_dir_, [&] { reset(files); }, state,
        [&] {
            // The child's own list: a lock through the parent's would outlive it.
            auto own = xbase::use(tables::data_path("CS_01.DBF"), "KLIST", {});
            if (!own) return false;
            own.area->go_to(order_.recno);
            const auto order = ops::OrderRef::at(*own.area);
            return order && save(*order).ok();
        },
        [&] { return ops::repair_journals(data_dir_, {"CC_01.DBF"}, orders::special_data_finishers()); },
        [&] { return save().ok(); }};
    const int kills = testsupport::sweep_kills(save_sweep);
    EXPECT_GT(testsupport::sweep_power_cuts(save_sweep), 3);
    EXPECT_GE(kills, 4) << "the journal, two texts, the record and the list record";
}

// A full disk: every write from the n-th on fails, the put-back's too. The
// window's save tells the error in its box and lets nothing out, in this
// process and in a child per point; after the next open's repair the record
// and the list's summary agree, the save whole or not made.
TEST_F(SpecialDataSave, OnAFullDiskTheBoxTellsTheErrorAndTheNextOpenLeavesTheSummaryOfTheRecord) {
    session::session().object.MAG = "01";
    session::session().object.MAG_NAZ = "Magacin gotovih proizvoda";
    summary_of_the_last_save();
    const auto files = testsupport::folder_files(data_dir_, {"CC_01", "OP-"});
    reset(files);
    const std::string before = state();
    int writes = 0;
    xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) {
        ++writes;
        return false;
    });
    ASSERT_TRUE(save_from_window());
    const std::string after = state();
    ASSERT_NE(before, after);
    ASSERT_GE(writes, 4);
    for (int from = 1; from <= writes; ++from) {
        SCOPED_TRACE("writes from " + std::to_string(from) + " of " + std::to_string(writes) + " failing");
        reset(files);
        first_box_ = ui_->boxes().size();
        int n = 0;
        xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) { return ++n >= from; });
        EXPECT_TRUE(save_from_window());
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back().kind, dialogs::BoxKind::Error) << shown().back();
        (void)ops::repair_journals(data_dir_, {"CC_01.DBF"}, orders::special_data_finishers());
        EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
        const std::string now = state();
        EXPECT_TRUE(now == before || now == after) << now << "before:\n" << before << "after:\n" << after;
    }
    // The same in a child process per point, as the user meets it: the program
    // goes on (no exception out of a destructor ends it).
    const auto told_right = [&] {
        try {
            xbase::close_all();
        } catch (const xbase::Error&) {
        }
        open_list();
        (void)ops::repair_journals(data_dir_, {"CC_01.DBF"}, orders::special_data_finishers());
        const std::string now = state();
        return now == before || now == after;
    };
    EXPECT_GE(testsupport::sweep_full_disk({"special-data save", [&] { reset(files); },
                                            [&] {
                                                const std::size_t from = ui_->boxes().size();
                                                return save_from_window() && ui_->boxes().size() == from;
                                            },
                                            [&] { return ui_->boxes().size(); }, told_right}),
              4);
}

// The journal cannot be written (its file's writes fail, the tables' do not):
// the save ends with its box and writes nothing, so that no record is ever
// saved without the journal that finishes its summary.
TEST_F(SpecialDataSave, AJournalThatCannotBeWrittenEndsTheSaveWithItsBoxAndWritesNothing) {
    session::session().object.MAG = "01";
    session::session().object.MAG_NAZ = "Magacin gotovih proizvoda";
    summary_of_the_last_save();
    const std::string before = state();
    int journal_writes = 0;
    xbase::testing::set_write_fault([&](const std::string& path, std::uint64_t, std::size_t) {
        const bool journal = path.substr(path.find_last_of('/') + 1).rfind("OP-", 0) == 0;
        journal_writes += journal;
        return journal;
    });
    first_box_ = ui_->boxes().size();
    ASSERT_TRUE(save_from_window());
    EXPECT_GT(journal_writes, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().back().kind, dialogs::BoxKind::Error) << shown().back();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    // The disk free again, the same entries are saved.
    ASSERT_TRUE(save().ok());
    EXPECT_NE(record_state().find("Novi naručilac"), std::string::npos);
    EXPECT_EQ(trimmed(rows('S').at(0), "BRJ1_"), "UG-7");
}

// A save that died before it copied the summary, while another workstation
// holds the order's list record: the window's next save writes the special
// data and leaves the journal as it is, with no box of a repair that could
// not be done; with the record free it settles the journal under the lock it
// takes and shows the note once it let that lock go.
TEST_F(SpecialDataSave, ADeadSavesSummaryIsSettledUnderTheListRecordsLockAndNotWhileAnotherHoldsIt) {
    session::session().object.MAG = "01";
    session::session().object.MAG_NAZ = "Magacin gotovih proizvoda";
    const auto hold_order_record = [] {
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "OTHER", {});
        if (!r) return false;
        r.area->go_top();
        return r.area.keep().rlock();
    };
    {
        testsupport::OtherProcess other(hold_order_record);
        ASSERT_TRUE(other.holding());
        testsupport::leave_dead_journal([&] {
            xbase::TableSpec l, d;
            l.path = tables::data_path("CS_01.DBF");
            d.path = tables::data_path(session::session().docs.Spi_dod);
            ops::Journal j("special-data", "posebni podaci porudžbine C01-0001", {l, d});
            j.finishing("special-data-summary", {std::to_string(order_.recno), order_.BRJ0_, order_.UUID_, "1", "01",
                                                 "Magacin gotovih proizvoda"});
            j.commit();
        });
        first_box_ = ui_->boxes().size();
        ASSERT_TRUE(save_from_window());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(boxes()[0].title, "NEDOVRŠENA OPERACIJA") << shown()[0];
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1);
    }
    testsupport::BoxProbeUi probe("NEDOVRŠENA OPERACIJA", hold_order_record);
    {
        const dialogs::ScopedUi scoped(probe);
        ASSERT_TRUE(save_from_window());
    }
    EXPECT_EQ(probe.answers(), std::vector<bool>{true});
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    const std::vector<std::string> notes = testsupport::repair_notes(probe.boxes(), 0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "Nedovršena operacija je završena: posebni podaci porudžbine C01-0001");
    EXPECT_EQ(trimmed(rows('S').at(0), "DOBN_"), "Novi naručilac");
}

// A journal left over the special data's tables that the save cannot settle
// (a step only another part of the program finishes): the save stops with its
// note, and neither the record nor the list's summary is written, under the
// list record's lock and while another workstation holds that record alike.
TEST_F(SpecialDataSave, AJournalLeftPendingOverItsTablesStopsTheSaveWhichWritesNothing) {
    testsupport::leave_pending_journal(
        {tables::data_path("CS_01.DBF"), tables::data_path(session::session().docs.Spi_dod)});
    testsupport::check_fenced(data_dir_, {"CC_01", "CS_01"}, *ui_, [&] { return save().ok(); });
    testsupport::OtherProcess other([] {
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "OTHER", {});
        if (!r) return false;
        r.area->go_top();
        return r.area.keep().rlock();
    });
    ASSERT_TRUE(other.holding());
    testsupport::check_fenced(data_dir_, {"CC_01", "CS_01"}, *ui_, [&] { return save().ok(); });
}

// A journal of a save that committed, left by a program that stopped, whose
// record numbers are not numbers: the repair says it cannot settle it, keeps
// it and changes nothing.
TEST_F(SpecialDataSave, AMalformedRecordNumberInTheJournalIsToldAsAJournalNotSettled) {
    const session::Session& s = session::session();
    struct Case {
        int arg;  // 0: the list record, 3: the special-data record
        const char* value;
    };
    for (const Case c : {Case{0, "x"}, Case{0, ""}, Case{0, "12x"}, Case{0, "-1"}, Case{0, "99999999999"},
                         Case{0, "0"}, Case{3, "1 "}, Case{3, "+1"}}) {
        SCOPED_TRACE(std::string("argument ") + std::to_string(c.arg) + " \"" + c.value + "\"");
        for (const auto& e : std::filesystem::directory_iterator(data_dir_))
            if (e.path().filename().string().rfind("OP-", 0) == 0) std::filesystem::remove(e.path());
        const std::string before = state();
        std::vector<std::string> args = {std::to_string(order_.recno), order_.BRJ0_, order_.UUID_, "1", "01",
                                         "Magacin gotovih proizvoda"};
        args[std::size_t(c.arg)] = c.value;
        {
            xbase::TableSpec l, d;
            l.path = tables::data_path("CS_01.DBF");
            l.alias = "_JRNLIST";
            d.path = tables::data_path(s.docs.Spi_dod);
            d.alias = "_JRNDP";
            ops::Journal j("special-data", "posebni podaci porudžbine C01-0001", {l, d});
            j.finishing("special-data-summary", args);
            j.commit();
        }  // not closed: left for the next open
        ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
        std::vector<std::string> notes;
        try {
            notes = ops::repair_journals(data_dir_, {"CC_01.DBF"}, orders::special_data_finishers());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped the repair: " << e.what();
        }
        // Why, on a line of its own: both do not fit in one.
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0], "Nedovršena operacija nije popravljena: posebni podaci porudžbine C01-0001");
        EXPECT_EQ(notes[1].rfind("(", 0), 0u) << notes[1];
        EXPECT_EQ(testsupport::journals_in(data_dir_), 1);
        EXPECT_EQ(state(), before);
    }
}

}  // namespace
