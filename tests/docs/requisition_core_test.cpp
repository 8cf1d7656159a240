// The requisition's cores called directly with their tables and the order
// reference, each write of a core made to fail in turn: afterwards the tables
// hold the state before or the state after the faultless run, never a part.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "docs/requisitions/material_lists.h"
#include "docs/requisitions/requisition.h"
#include "docs/requisitions/requisition_archive.h"
#include "docs/archives/requisition_archive_window.h"
#include "ops/journal.h"
#include "platform/xbase/error.h"
#include "platform/xbase/file_io.h"
#include "requisition_fixture.h"
#include "archive_open.h"
#include "support/box_probe.h"
#include "support/other_process.h"
#include "support/full_disk_sweep.h"
#include "support/held_table.h"
#include "support/kill_sweep.h"
#include "support/power_cut.h"
#include "tables/layouts.h"

namespace {

using namespace reqtest;

class RequisitionCores : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        item("00101", 4, 1000, 1500);
        item("00102", 2.5, 200, 300);
        recipe("00101", "10001", 2.5, 10, 12, "11");
        recipe("00102", "10001", 1.2, 10, 12, "11");
        recipe("00101", "20001", 0.333, 3.33, 4, "12");
        // Another order's requisition and lists, which every store keeps.
        put("TT_01.DBF", {{"BRJ0_", "C01-0099"}, {"ROBS_", "99999"}}, {"TT_01_B.NTX"});
        put("2T_01.DBF", {{"BRJ0_", "C01-0099"}, {"ROBS_", "99999"}});
        put("TS_01.DBF", {{"BRJ0_", "C01-0099"}, {"ZBIR_", 5.0}}, {"TS_01_B.NTX", "TS_01_D.NTX"});
        put("2S_01.DBF", {{"BRJ0_", "C01-0099"}});
        open_order_list();
        order_ = *ops::OrderRef::at(*xbase::area("oSPISAK"));
        // The cores go by the reference, wherever the list stands.
        xbase::area("oSPISAK")->go_bottom();
        xbase::area("oSPISAK")->skip();
        run_.mag = "01";
        run_.scratch_file = "XT_01_T.DBF";
    }

    ops::Outcome make() {
        return docs::make_requisition_of(order_, order_.BRJ0_, order_.UUID_, session::session(), docs::documents_state());
    }
    ops::Outcome store() {
        xbase::SetResult r = xbase::open_set(docs::archive_tables("01", "XT_01_T.DBF"));
        if (!r) return ops::Outcome::of(r);
        ops::Outcome o = docs::store_requisition(r.set, docs::archive_order(order_, order_), std::nullopt);
        r.set.close();
        return o;
    }

    // A table's live records (the stored bytes of the fields named) and its record count, deleted ones included.
    static std::string table_state(const std::string& file, const std::vector<std::string>& fields) {
        std::string s;
        xbase::SelectionGuard keep;
        auto r = xbase::use(tables::data_path(file), "STATE", {});
        if (!r) return "cannot open " + file;
        s += file + " " + std::to_string(r.area->reccount()) + "\n";
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            if (r.area->deleted()) continue;
            for (const auto& f : fields) s += std::string(r.area->raw(r.area->field_index(f))) + "|";
            s += "\n";
        }
        xbase::close_area(*r.area);
        return s;
    }
    static std::string requisition_state() {
        return table_state("TT_01.DBF", {"BRJ0_", "ROBS_", "KOLI_", "LINK_"}) +
               table_state("TS_01.DBF", {"BRJ0_", "ZBIR_", "SIFRA_"}) +
               "by index " + std::to_string(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber)) + " " +
               std::to_string(found_by_index("TT_01.DBF", "TT_01_B.NTX", "C01-0099    ")) + " " +
               std::to_string(found_by_index("TS_01.DBF", "TS_01_B.NTX", kNumber)) + "\n";
    }

    // An index's entries in key order, each with the key of the record it
    // names: an index that still lists a record packed away, or misses one,
    // differs from one built from the table.
    static std::string index_state(const std::string& file, const std::string& index) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        o.indexes = {tables::data_path(index)};
        auto r = xbase::use(tables::data_path(file), "PEEKX", o);
        if (!r) return "cannot open " + index + "\n";
        xbase::NtxIndex& ix = r.area->index(1);
        std::string s = index + ":";
        std::string rec(std::size_t(r.area->table().record_length()), ' ');
        for (std::uint32_t n = ix.first(); n != 0; n = ix.next()) {
            s += " " + ix.current_key() + "@" + std::to_string(n) + "=";
            if (n > r.area->reccount()) {
                s += "none";
                continue;
            }
            r.area->table().read_record(n, rec.data());
            s += ix.key().evaluate(rec.data());
        }
        xbase::close_area(*r.area);
        return s + "\n";
    }
    // The requisition tables with every index.
    static std::string requisition_and_indexes() {
        return requisition_state() + index_state("TT_01.DBF", "TT_01_B.NTX") + index_state("TS_01.DBF", "TS_01_B.NTX") +
               index_state("TS_01.DBF", "TS_01_D.NTX");
    }
    // The list record of the stored requisition kNumber, 0 when none.
    static unsigned stored_at() {
        unsigned recno = 0;
        for (unsigned r = 1; const Fields& f : rows("TS_01.DBF")) {
            if (trimmed(f, "BRJ0_") == text::trim(kNumber)) recno = r;
            ++r;
        }
        return recno;
    }

    // Puts the order's status back through the list the caller holds open.
    static void set_order_status(const char* status) {
        xbase::WorkArea& l = *xbase::area("oSPISAK");
        const std::uint32_t at = l.eof() ? 0 : l.recno();
        l.go_to(1);
        ASSERT_TRUE(l.rlock());
        l.put("STAT_", xbase::Value(status));
        l.unlock();
        if (at) {
            l.go_to(at);
        } else {
            l.go_bottom();
            l.skip();
        }
    }

    // The data folder's files whose names start so, as bytes.
    std::map<std::string, std::string> snapshot(const std::vector<std::string>& prefixes) const {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(data_dir_)) {
            const std::string name = e.path().filename().string();
            for (const auto& p : prefixes)
                if (name.rfind(p, 0) == 0) out[name] = testsupport::slurp(e.path().string());
        }
        return out;
    }
    void restore(const std::map<std::string, std::string>& saved, const std::vector<std::string>& prefixes) const {
        for (const auto& [name, bytes] : snapshot(prefixes))
            if (!saved.count(name)) std::filesystem::remove(data_dir_ + "/" + name);
        for (const auto& [name, bytes] : saved) testsupport::spit(data_dir_ + "/" + name, bytes);
    }

    // Runs op once counting its writes, then once per write with that write
    // failing, each time from the same files; the state afterwards must be one
    // of the allowed ones (the one before and, when the run went through, the
    // one after the faultless run).
    void sweep(const char* what, const std::vector<std::string>& prefixes, const std::function<std::string()>& state,
               const std::function<ops::Outcome()>& op, const std::vector<std::string>& also = {}) {
        const auto saved = snapshot(prefixes);
        const std::string before = state();
        int writes = 0;
        xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) {
            ++writes;
            return false;
        });
        const ops::Outcome clean = op();
        xbase::testing::set_write_fault({});
        ASSERT_TRUE(clean.ok()) << what << ": " << clean.message();
        const std::string after = state();
        ASSERT_NE(before, after) << what;
        ASSERT_GT(writes, 0) << what;
        for (int k = 1; k <= writes; ++k) {
            restore(saved, prefixes);
            int n = 0;
            xbase::testing::set_write_fault([&](const std::string&, std::uint64_t, std::size_t) { return ++n == k; });
            bool done = false;
            try {
                done = op().ok();
            } catch (const xbase::Error&) {
            }
            xbase::testing::set_write_fault({});
            const std::string now = state();
            bool allowed = now == before || now == after;
            for (const auto& a : also) allowed = allowed || now == a;
            EXPECT_TRUE(allowed) << what << ", write " << k << " of " << writes << " failing:\n"
                                 << now << "before:\n" << before << "after:\n" << after;
            if (done) {
                EXPECT_EQ(now, after) << what << ", write " << k << " failing, yet done";
            }
        }
        restore(saved, prefixes);
    }

    ops::OrderRef order_;
    docs::ArchiveRun run_;
};

TEST_F(RequisitionCores, TheMakingFillsTheScratchWholeOrLeavesItEmpty) {
    ASSERT_TRUE(make().ok());
    const std::string made = table_state("XT_01_T.DBF", {"BRJ0_", "SIFRA_", "ROBS_", "KOLI_", "UUID_"});
    EXPECT_NE(made.find("C01-0007    |00102|10001|"), std::string::npos) << made;
    EXPECT_NE(made.find(kOrderUuid), std::string::npos) << made;
    ASSERT_TRUE(docs::empty_scratch(order_.BRJ0_, session::session(), docs::documents_state()).ok());
    // LINK_ is new on every run: the state leaves it out.
    const auto scratch_state = [] { return table_state("XT_01_T.DBF", {"BRJ0_", "SIFRA_", "ROBS_", "KOLI_", "VRED_VPR_"}); };
    const docs::RequisitionRun run{"01", false, order_.UUID_};
    sweep("making", {"XT_01_T"}, scratch_state, [&] {
        xbase::SetResult r = xbase::open_set(docs::making_tables(session::session(), docs::documents_state(), order_.BRJ0_));
        if (!r) return ops::Outcome::of(r);
        docs::MakeReport report;
        ops::Outcome o = docs::make_requisition(r.set, order_, run, report);
        r.set.close();
        EXPECT_TRUE(report.notes.empty());
        EXPECT_TRUE(report.last_had_recipe);
        return o;
    });
    EXPECT_EQ(requisition_state().find(kNumber), std::string::npos) << "the stored requisitions untouched";
}

TEST_F(RequisitionCores, EachBusyTableOfTheMakingIsNamedWithNothingLeftOpen) {
    struct Case {
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"XT_01_T.DBF", "TREBOVANJE C01-0007    "},  // the scratch, when it is emptied
        {"CT_01.DBF", "Proizvodni nalozi"},
        {"YT_01.DBF", "Recepture Proizvoda "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        xbase::UseOptions ex;
        ex.mode = xbase::OpenMode::Exclusive;
        auto busy = xbase::use(tables::data_path(c.file), "BUSY", ex);
        ASSERT_TRUE(busy);
        xbase::select("oSPISAK");
        const ops::Outcome o = make();
        EXPECT_EQ(o.kind(), ops::Outcome::Kind::Busy);
        EXPECT_EQ(o.message(), c.name);
        for (const char* alias : {"oSTAVKE", "TREBOVANJE", "RECEPTURA"}) EXPECT_EQ(xbase::area(alias), nullptr) << alias;
        EXPECT_EQ(xbase::current().alias(), "OSPISAK") << "the caller's selection";
    }
}

TEST_F(RequisitionCores, TheFirstStoreOfANumberIsWholeOrNothing) {
    ASSERT_TRUE(make().ok());
    sweep("first store", {"TT_01", "TS_01"}, requisition_state, [&] { return store(); });
}

TEST_F(RequisitionCores, ReplacingAStoredRequisitionLeavesTheOldOneOrTheNewOneWhole) {
    ASSERT_TRUE(make().ok());
    ASSERT_TRUE(store().ok());
    item("00103", 1, 10, 20);
    recipe("00103", "30001", 2, 1, 1, "11");
    ASSERT_TRUE(make().ok());
    sweep("replacement", {"TT_01", "TS_01"}, requisition_state, [&] { return store(); });
    // The archive as a whole, from the scratch check to the mark, with the question answered.
    ui_->answer_code("POTVRDA").answer_yes();
    ASSERT_TRUE(docs::archive_requisition(order_, order_, run_).ok());
    ui_->expect_done();
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 4);
    EXPECT_EQ(text::trim(order_status()), "TM");
}

// The order's "TM" mark is the archive's last write in its journal: a kill
// before any write leaves the requisition stored with the order marked, or
// neither, once the archive window's open has settled it.
// A power cut after each flush of the run leaves the same after the next
// open (the run whole once it said so), and every index it changed agrees
// with its table.
TEST_F(RequisitionCores, AnArchiveWithItsMarkOrADeletionKilledBeforeEachWriteIsWholeOrNotAtAllAfterTheNextOpen) {
    ASSERT_TRUE(make().ok());
    ASSERT_TRUE(store().ok());
    item("00103", 1, 10, 20);
    recipe("00103", "30001", 2, 1, 1, "11");
    ASSERT_TRUE(make().ok());
    const auto saved = snapshot({"TT_01", "TS_01"});
    const auto reset = [&] {
        for (const auto& [name, bytes] : snapshot({"TT_01", "TS_01"}))
            if (!saved.count(name)) std::filesystem::remove(data_dir_ + "/" + name);
        for (const auto& [name, bytes] : saved) testsupport::spit(data_dir_ + "/" + name, bytes);
        set_order_status("PP");
    };
    // The archive window's open alone settles what a kill left.
    const docs::ArchiveWindow window = docs::requisition_archive("01", 1);
    const auto repair = [&] {
        let_go_of_order();
        return archtest::open_archive_alone(*ui_, window);
    };
    // The archive replacing the stored requisition, with the question answered.
    const auto archive = [&] {
        let_go_of_order();
        ui_->answer_code("POTVRDA").answer_yes();
        return docs::archive_requisition(order_, order_, run_).ok();
    };
    const auto stored_and_marked = [] { return requisition_state() + "status " + stored_status() + "\n"; };
    reset();
    ASSERT_EQ(text::trim(stored_status()), "PP");
    const testsupport::KillSweep archive_sweep{"archive", data_dir_, reset, stored_and_marked, archive, repair, archive};
    EXPECT_GT(testsupport::sweep_kills(archive_sweep), 6);
    EXPECT_GT(testsupport::sweep_power_cuts(archive_sweep), 3);
    ASSERT_TRUE(archive());
    EXPECT_EQ(text::trim(stored_status()), "PP-TM") << "the whole run marks the order";
    // The deletion of the stored one from the archive, its tables and every index whole or not at all.
    const auto remove = [&] { return stored_at() > 0 && docs::delete_requisition("01", {kNumber, stored_at()}).ok(); };
    // Again after the repair: unless the repair finished it already.
    const auto again = [&] { return stored_at() == 0 || remove(); };
    EXPECT_GT(testsupport::sweep_kills({"deletion", data_dir_, reset, requisition_and_indexes, remove, repair, again}),
              3);
}

// The order's form is open on another workstation (its list record held): the
// requisition is stored, and a box, shown with the requisition tables let go,
// says that its mark is not written.
TEST_F(RequisitionCores, AnArchiveWhileTheOrdersRecordIsHeldElsewhereTellsTheMarkIsNotWritten) {
    ASSERT_TRUE(make().ok());
    xbase::close_all();
    testsupport::OtherProcess form([] { return testsupport::hold_first_record(tables::data_path("CS_01.DBF")); });
    ASSERT_TRUE(form.holding());
    testsupport::BoxProbeUi probing("OZNAKA NIJE UPISANA", [] {
        xbase::UseOptions ex;
        ex.mode = xbase::OpenMode::Exclusive;
        auto items = xbase::use(tables::data_path("TT_01.DBF"), "PROBE", ex);
        auto list = xbase::use(tables::data_path("TS_01.DBF"), "PROBE2", ex);
        return bool(items) && bool(list);
    }, [](const std::string& m) { ADD_FAILURE() << m; });
    {
        const dialogs::ScopedUi scoped(probing);
        open_order_list();
        order_ = *ops::OrderRef::at(*xbase::area("oSPISAK"));
        ASSERT_TRUE(docs::archive_requisition(order_, order_, run_).ok());
    }
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 3) << "stored all the same";
    EXPECT_EQ(found_by_index("TS_01.DBF", "TS_01_B.NTX", kNumber), 1);
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0) << "the store is whole without the mark";
    std::vector<std::vector<std::string>> told;
    for (const dialogs::Box& b : probing.boxes())
        if (b.title == "OZNAKA NIJE UPISANA") told.push_back(b.lines);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0], ::testing::ElementsAre("Oznaka TM nije upisana u spisak dokumenata",
                                                "Dokument " + text::trim(order_.BRJ0_) + " je zauzet na mreži."));
    EXPECT_EQ(probing.answers(), std::vector<bool>{true}) << "another workstation has the tables during the box";
    form.end();
    EXPECT_EQ(text::trim(stored_status()), "");
    // Once the form is closed the next archive marks it.
    ui_->answer_code("POTVRDA").answer_yes();
    ASSERT_TRUE(docs::archive_requisition(order_, order_, run_).ok());
    ui_->expect_done();
    EXPECT_EQ(text::trim(stored_status()), "TM");
}

// The order list of another folder (a sibling program's): the mark is
// written with the store, where the list is, and no journal of the data
// folder names that list, so that no repair writes a same-named table there.
TEST_F(RequisitionCores, AnArchiveMarksAnOrderListOfAnotherFolderWhereItIs) {
    ASSERT_TRUE(make().ok());
    xbase::close_all();
    const std::string other = root_ + "/orders";
    std::filesystem::create_directories(other);
    std::filesystem::copy_file(tables::data_path("CS_01.DBF"), other + "/CS_01.DBF");
    {
        // The data folder's list of the same name has a status of its own.
        xbase::UseOptions o;
        auto r = xbase::use(tables::data_path("CS_01.DBF"), "HERE", o);
        ASSERT_TRUE(r && r.area->rlock());
        r.area->put("STAT_", xbase::Value("PP"));
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    auto opened = xbase::use(other + "/CS_01.DBF", "oSPISAK", {});
    ASSERT_TRUE(opened) << opened.reason;
    opened.area.keep();
    const std::optional<ops::OrderRef> there = ops::OrderRef::at(*xbase::area("oSPISAK"));
    ASSERT_TRUE(there);
    // The journal is on the disk while the store writes: the tables it names then.
    std::string named;
    xbase::testing::set_write_fault([&](const std::string& path, std::uint64_t, std::size_t) {
        if (path.find("/OP-") == std::string::npos) {
            for (const auto& e : std::filesystem::directory_iterator(data_dir_)) {
                const std::string name = e.path().filename().string();
                if (name.rfind("OP-", 0) == 0 && e.path().extension() == ".JRN")
                    named = testsupport::slurp(e.path().string());
            }
        }
        return false;
    });
    const ops::Outcome archived = docs::archive_requisition(*there, there, run_);
    xbase::testing::set_write_fault({});
    ASSERT_TRUE(archived.ok()) << archived.message();
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 3);
    EXPECT_EQ(text::trim(xbase::area("oSPISAK")->str("STAT_")), "TM");
    xbase::close_all();
    EXPECT_EQ(text::trim(stored_status()), "PP") << "the data folder's list of the same name";
    ASSERT_FALSE(named.empty()) << "the journal was seen";
    EXPECT_EQ(named.find("CS_01"), std::string::npos) << named;
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
}

// A full disk at any write of the archive replacing a stored requisition, or
// of its deletion from the archive: a box tells it and the program goes on.
TEST_F(RequisitionCores, AnArchiveOrADeletionOnAFullDiskEndsWithABox) {
    ASSERT_TRUE(make().ok());
    ASSERT_TRUE(store().ok());
    // The new requisition differs from the stored one.
    item("00103", 1, 10, 20);
    recipe("00103", "30001", 2, 1, 1, "11");
    ASSERT_TRUE(make().ok());
    const auto saved = snapshot({"TT_01", "TS_01", "OP-"});
    const auto reset = [&] {
        restore(saved, {"TT_01", "TS_01", "OP-"});
        set_order_status("PP");
    };
    // The order's mark goes with the archive: stored and marked, or neither.
    const auto state = [] { return requisition_and_indexes() + "status " + stored_status() + "\n"; };
    const auto boxes = [&] { return ui_->boxes().size(); };
    // The first line of the last box against what the archive window's open leaves.
    const docs::ArchiveWindow window = docs::requisition_archive("01", 1);
    const auto told = [&](const std::string& done_line, const std::string& undone_line, const std::string& before,
                          const std::string& after) {
        return [&, done_line, undone_line, before, after] {
            const std::string said = ui_->boxes().back().lines.empty() ? "" : ui_->boxes().back().lines.front();
            (void)archtest::open_archive_alone(*ui_, window);
            const std::string found = state();
            const bool right = said == done_line     ? found == after
                               : said == undone_line ? found == before
                                                     : said.rfind("Tabela", 0) == 0 && found == before;
            if (!right) std::fprintf(stderr, "said \"%s\", found:\n%s", said.c_str(), found.c_str());
            return right;
        };
    };
    const auto archive = [&] {
        ui_->answer_code("POTVRDA").answer_yes();
        return ops::show(docs::archive_requisition(order_, order_, run_));
    };
    const auto remove = [&] { return ops::show(docs::delete_requisition("01", {kNumber, stored_at()})); };
    const auto states_of = [&](const std::function<bool()>& op) {
        reset();
        const std::string before = state();
        EXPECT_TRUE(op());
        const std::string after = state();
        reset();
        return std::pair{before, after};
    };
    const auto [before_archive, after_archive] = states_of(archive);
    EXPECT_GT(testsupport::sweep_full_disk(
                  {"archive", reset, archive, boxes,
                   told("TREBOVANJE " + text::trim(kNumber) + " JE ARHIVIRANO", "NIJE ARHIVIRANO TREBOVANJE",
                        before_archive, after_archive)}),
              6);
    const auto [before_removal, after_removal] = states_of(remove);
    EXPECT_GT(testsupport::sweep_full_disk({"deletion", reset, remove, boxes,
                                            told("DOKUMENT C01-0007 JE OBRISAN", "NIJE OBRISAN DOKUMENT " + std::string(kNumber),
                                                 before_removal, after_removal)}),
              3);
}

// Another workstation (or a sibling program) changes the chosen list record
// between the choice and the deletion: nothing is deleted, and a box says why.
TEST_F(RequisitionCores, ADeletionWhoseListRecordChangedMeanwhileDeletesNothing) {
    ASSERT_TRUE(make().ok());
    ASSERT_TRUE(store().ok());
    const docs::ArchiveRecord chosen{kNumber, stored_at()};
    ASSERT_GT(chosen.recno, 0u);
    struct Case {
        const char* what;
        std::function<void(xbase::WorkArea&)> change;
    };
    const std::vector<Case> cases = {
        {"another number", [](xbase::WorkArea& a) { a.put("BRJ0_", xbase::Value("C01-0098")); }},
        {"marked deleted", [](xbase::WorkArea& a) { a.delete_record(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto saved = snapshot({"TT_01", "TS_01"});
        {
            xbase::SelectionGuard keep;
            auto list = xbase::use(tables::data_path("TS_01.DBF"), "OTHER", {});
            ASSERT_TRUE(list);
            list.area->go_to(chosen.recno);
            ASSERT_TRUE(list.area->rlock());
            c.change(*list.area);
            list.area->unlock();
        }
        const std::string changed = requisition_and_indexes();
        first_box_ = ui_->boxes().size();
        ui_->answer_yes().answer_code("POTVRDA");
        EXPECT_FALSE(docs::OBRISI1(chosen, {}));
        ui_->expect_done();
        EXPECT_EQ(requisition_and_indexes(), changed) << "nothing deleted";
        EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 3);
        EXPECT_THAT(shown(), ::testing::Contains(::testing::HasSubstr(
                                 "[NIJE OBRISANO TREBOVANJE C01-0007] [Arhiva trebovanja je u međuvremenu promenjena.]")));
        restore(saved, {"TT_01", "TS_01"});
    }
    // Unchanged, the same deletion goes through.
    ui_->answer_yes().answer_code("POTVRDA");
    EXPECT_TRUE(docs::OBRISI1(chosen, {}));
    ui_->expect_done();
    EXPECT_EQ(stored_at(), 0u);
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 0);
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", "C01-0099    "), 1);
}

// The replacement's journal write before its packs fails, and the program is
// killed at the next write: the packs are the journal's, so the next open
// finishes them and the tables hold the new requisition alone.
TEST_F(RequisitionCores, AReplacementWhoseMarkedWriteFailsLeavesItsPacksToTheNextOpen) {
    ASSERT_TRUE(make().ok());
    ASSERT_TRUE(store().ok());
    item("00103", 1, 10, 20);
    recipe("00103", "30001", 2, 1, 1, "11");
    ASSERT_TRUE(make().ok());
    const std::vector<std::string> prefixes = {"TT_01", "TS_01"};
    const auto saved = snapshot(prefixes);
    const auto reset = [&] {
        for (const auto& [name, bytes] : snapshot(prefixes))
            if (!saved.count(name)) std::filesystem::remove(data_dir_ + "/" + name);
        for (const auto& [name, bytes] : saved) testsupport::spit(data_dir_ + "/" + name, bytes);
    };
    const auto archive = [&] {
        ui_->answer_code("POTVRDA").answer_yes();
        return docs::archive_requisition(order_, order_, run_).ok();
    };
    ASSERT_TRUE(archive());
    const std::string replaced = requisition_state();
    reset();
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool failed = false;
        // The journal's write after its commit: the marks are made, the packs are next.
        const auto committed_on_disk = [&] {
            for (const auto& e : std::filesystem::directory_iterator(data_dir_)) {
                const std::string name = e.path().filename().string();
                if (name.rfind("OP-", 0) == 0 && e.path().extension() == ".JRN" &&
                    testsupport::slurp(e.path().string()).find("phase\tcommitted\n") != std::string::npos)
                    return true;
            }
            return false;
        };
        xbase::testing::set_write_fault([&](const std::string& path, std::uint64_t, std::size_t) {
            if (failed) ::_exit(9);
            if (path.find("/OP-") != std::string::npos && committed_on_disk()) failed = true;
            return failed;
        });
        bool done = false;
        try {
            done = archive();
        } catch (const std::exception&) {
        }
        ::_exit(done ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 9) << WEXITSTATUS(status);
    EXPECT_EQ(testsupport::journals_in(data_dir_), 1) << "the packs' journal stays";
    EXPECT_EQ(ops::repair_journals(data_dir_, {"TT_01.DBF", "TS_01.DBF"}).size(), 1u);
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    EXPECT_EQ(requisition_state(), replaced);
}

// An archive that died at its first write to the items, with another
// program's append to them after it: the next archive settles it under its
// own exclusive open, through its own tables, and stores the requisition whole
// beside the other program's record.
TEST_F(RequisitionCores, AnArchiveThatDiedIsSettledUnderTheNextArchivesOpen) {
    ASSERT_TRUE(make().ok());
    xbase::close_all();
    const pid_t pid = ::fork();
    if (pid == 0) {
        xbase::testing::set_write_fault([](const std::string& path, std::uint64_t off, std::size_t) {
            if (off >= 32 && text::iequals(std::filesystem::path(path).filename().string(), "TT_01.DBF")) ::_exit(9);
            return false;
        });
        open_order_list();
        const ops::OrderRef order = *ops::OrderRef::at(*xbase::area("oSPISAK"));
        (void)docs::archive_requisition(order, order, run_);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
    ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
    put("TT_01.DBF", {{"BRJ0_", "C01-0098"}, {"ROBS_", "99998"}}, {"TT_01_B.NTX"});
    // While the note is on the screen another workstation can have the
    // requisition tables: the box comes with them let go.
    testsupport::BoxProbeUi probing("NEDOVRŠENA OPERACIJA", [] {
        xbase::UseOptions ex;
        ex.mode = xbase::OpenMode::Exclusive;
        auto r = xbase::use(tables::data_path("TT_01.DBF"), "PROBE", ex);
        return bool(r);
    }, [](const std::string& m) { ADD_FAILURE() << m; });
    const dialogs::ScopedUi scoped(probing);
    open_order_list();
    order_ = *ops::OrderRef::at(*xbase::area("oSPISAK"));
    ASSERT_TRUE(docs::archive_requisition(order_, order_, run_).ok());
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
    std::vector<std::string> notes;
    for (const dialogs::Box& b : probing.boxes())
        if (b.title == "NEDOVRŠENA OPERACIJA")
            for (const std::string& line : b.lines)
                if (!text::trim(line).empty()) notes.push_back(line);
    EXPECT_EQ(notes, std::vector<std::string>{"Nedovršena operacija je poništena: trebovanje " + text::trim(kNumber)});
    EXPECT_EQ(probing.answers(), std::vector<bool>{true}) << "the other workstation has the tables during the box";
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 3);
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", "C01-0098    "), 1);
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", "C01-0099    "), 1);
}

TEST_F(RequisitionCores, TheArchiveRefusesAnEmptyScratchNamesABusyTableAndAsksBeforeReplacing) {
    EXPECT_EQ(docs::archive_requisition(order_, order_, run_).kind(), ops::Outcome::Kind::Refused) << "empty scratch";
    ASSERT_TRUE(make().ok());
    {
        xbase::UseOptions ex;
        ex.mode = xbase::OpenMode::Exclusive;
        auto busy = xbase::use(tables::data_path("TS_01.DBF"), "BUSY", ex);
        ASSERT_TRUE(busy);
        const ops::Outcome o = docs::archive_requisition(order_, order_, run_);
        EXPECT_EQ(o.kind(), ops::Outcome::Kind::Busy);
        EXPECT_EQ(o.message(), "ARHIVA TREBOVANJA") << "the table in use, by name";
    }
    ASSERT_TRUE(docs::archive_requisition(order_, order_, run_).ok());
    const std::string stored = requisition_state();
    ui_->answer_code("POTVRDA").answer_no();
    EXPECT_EQ(docs::archive_requisition(order_, order_, run_).kind(), ops::Outcome::Kind::Refused);
    ui_->expect_done();
    EXPECT_EQ(requisition_state(), stored);
    const auto questions = boxes_of(dialogs::BoxKind::Question);
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().title, "IZMENA POSTOJEĆEG TREBOVANJA");
}

TEST_F(RequisitionCores, StoringAMaterialListLeavesTheOldListOrTheNewOneWhole) {
    ASSERT_TRUE(make().ok());
    ASSERT_TRUE(store().ok());
    std::vector<std::vector<xbase::Value>> lines;
    {
        xbase::SetResult tt = xbase::open_set({docs::data_table("TT_01.DBF", "TT", xbase::OpenMode::Shared)});
        ASSERT_TRUE(tt);
        for (xbase::WorkArea& a = tt.set[0]; !a.eof(); a.skip())
            if (a.str("BRJ0_") == kNumber) lines.push_back(a.scatter());
    }
    ASSERT_EQ(lines.size(), 3u);
    const auto store_list = [&](const std::vector<std::vector<xbase::Value>>& l) {
        xbase::SetResult r = xbase::open_set(docs::material_list_tables("01", "PORUDZBINA"));
        if (!r) return ops::Outcome::of(r);
        ops::Outcome o = docs::store_material_list(r.set, order_, l);
        r.set.close();
        return o;
    };
    ASSERT_TRUE(store_list({lines.front()}).ok());
    const auto list_state = [] {
        return table_state("2T_01.DBF", {"BRJ0_", "ROBS_", "KOLI_", "FLAG_"}) +
               table_state("2S_01.DBF", {"BRJ0_", "ZBIR_", "BRJ1_"});
    };
    EXPECT_NE(list_state().find("|Ugovor 12"), std::string::npos) << "the header from the order's record";
    sweep("order list", {"2T_01", "2S_01"}, list_state, [&] { return store_list(lines); });
    // In use elsewhere: busy, named by its file, nothing changed.
    const std::string before = list_state();
    xbase::UseOptions ex;
    ex.mode = xbase::OpenMode::Exclusive;
    auto busy = xbase::use(tables::data_path("2S_01.DBF"), "BUSY", ex);
    ASSERT_TRUE(busy);
    const ops::Outcome o = docs::store_material_list(order_, lines, "01", "PORUDZBINA");
    EXPECT_EQ(o.kind(), ops::Outcome::Kind::Busy);
    EXPECT_EQ(o.message(), "2S_01.DBF");
    busy.area.close();
    EXPECT_EQ(list_state(), before);
}

// Another workstation archiving the order's requisition holds the requisition
// tables from its "is one stored?" to its last write: an archive here meanwhile
// is told they are busy and stores nothing; afterwards it finds the other's requisition
// and asks before replacing it.
TEST_F(RequisitionCores, AnArchiveWhileAnotherWorkstationStoresTheNumberStoresNothingAndThenAsks) {
    ASSERT_TRUE(make().ok());
    xbase::close_all();
    testsupport::Workstation other([this](testsupport::Workstation& ws) {
        pause_at_first_write(ws, "TT_01.DBF");
        open_order_list();
        const ops::OrderRef order = *ops::OrderRef::at(*xbase::area("oSPISAK"));
        const bool stored = docs::archive_requisition(order, order, run_).ok();
        xbase::close_all();
        return stored;
    });
    ASSERT_TRUE(other.wait_point());
    open_order_list();
    order_ = *ops::OrderRef::at(*xbase::area("oSPISAK"));
    const ops::Outcome meanwhile = docs::archive_requisition(order_, order_, run_);
    EXPECT_EQ(meanwhile.kind(), ops::Outcome::Kind::Busy);
    EXPECT_EQ(meanwhile.message(), "TREBOVANJE");
    EXPECT_EQ(requisition_state().find(kNumber), std::string::npos) << "nothing of this one stored";
    other.go();
    ASSERT_TRUE(other.join());
    const std::string theirs = requisition_state();
    EXPECT_EQ(found_by_index("TT_01.DBF", "TT_01_B.NTX", kNumber), 3);

    ui_->answer_code("POTVRDA").answer_no();
    EXPECT_EQ(docs::archive_requisition(order_, order_, run_).kind(), ops::Outcome::Kind::Refused);
    ui_->expect_done();
    EXPECT_EQ(requisition_state(), theirs);
    ASSERT_EQ(boxes_of(dialogs::BoxKind::Question).size(), 1u);
}

// The same for a material list: both list tables are held from the check of
// the stored list to the last write, so a store here meanwhile is refused as
// busy and the number keeps one list.
TEST_F(RequisitionCores, AMaterialListStoredWhileAnotherWorkstationStoresItIsRefusedAndOneListStays) {
    ASSERT_TRUE(make().ok());
    ASSERT_TRUE(store().ok());
    std::vector<std::vector<xbase::Value>> lines;
    for (const Fields& f : rows("TT_01.DBF")) {
        if (f.at("BRJ0_").text() != kNumber) continue;
        lines.emplace_back();
        for (const xbase::FieldDef& d : tables::TREBOVANJE_STAVKE1()) lines.back().push_back(f.at(d.name));
    }
    ASSERT_EQ(lines.size(), 3u);
    xbase::close_all();
    testsupport::Workstation other([&lines](testsupport::Workstation& ws) {
        pause_at_first_write(ws, "2T_01.DBF");
        open_order_list();
        const ops::OrderRef order = *ops::OrderRef::at(*xbase::area("oSPISAK"));
        const bool stored = docs::store_material_list(order, lines, "01", "PORUDZBINA").ok();
        xbase::close_all();
        return stored;
    });
    ASSERT_TRUE(other.wait_point());
    open_order_list();
    order_ = *ops::OrderRef::at(*xbase::area("oSPISAK"));
    const ops::Outcome meanwhile = docs::store_material_list(order_, lines, "01", "PORUDZBINA");
    EXPECT_EQ(meanwhile.kind(), ops::Outcome::Kind::Busy);
    EXPECT_EQ(meanwhile.message(), "2T_01.DBF");
    other.go();
    ASSERT_TRUE(other.join());
    std::size_t items = 0, heads = 0;
    for (const Fields& f : rows("2T_01.DBF")) items += f.at("BRJ0_").text() == kNumber;
    for (const Fields& f : rows("2S_01.DBF")) heads += f.at("BRJ0_").text() == kNumber;
    EXPECT_EQ(items, 3u);
    EXPECT_EQ(heads, 1u);
}

}  // namespace
