// The order form's save, line deletion and emptying on a disk that fills at
// each of their writes in turn: each ends with its box and the program
// running, and once the next open settled what was left the tables hold
// what the box said: the deletion done where it says the next open finishes
// it, nothing of it elsewhere; the save whole where it says its rows are
// stored (its work table then closed), else not made (its edits kept). The
// full disk is told as one, never as a damaged file.
#include <gtest/gtest.h>

#include <filesystem>

#include "form_fixture.h"
#include "orders/item_lines.h"
#include "orders/order_list.h"
#include "platform/dialogs/guard.h"
#include "orders/order_save.h"
#include "orders/work_table.h"
#include "platform/text/text.h"
#include "support/full_disk_sweep.h"
#include "support/write_fault_sweep.h"

namespace {

using formtest::FormTest;

class FormFullDisk : public FormTest {
protected:
    std::string state() {
        std::string totals;
        {
            xbase::SelectionGuard g;
            auto r = xbase::use(data("CS_01.DBF"), "peekl", {xbase::OpenMode::Shared, true, {}});
            EXPECT_TRUE(r);
            if (r) totals = "PDV2_ " + std::to_string(int(r.area->num("PDV2_"))) + "\n";
            if (r) xbase::close_area(*r.area);
        }
        return indexed_rows("CT_01.DBF", "CT_01_B.NTX") + indexed_rows("CT_01.DBF", "CT_01_L.NTX") +
               indexed_rows("CO_01.DBF", "CO_01.NTX") + totals;
    }
    // The next open: the order list's, which settles the journals and builds
    // again an index a failed write left half changed; every table of the run closed.
    void settle() {
        try {
            xbase::close_all();
        } catch (const xbase::Error&) {
            // A record the failed run left unwritten goes with it.
        }
        EXPECT_TRUE(orders::START___DBF_OSPISAK("NARUDZBENICA KUPCA", "01"));
        xbase::close_all();
    }
};

TEST_F(FormFullDisk, EveryActionOfTheFormEndsWithItsBoxAndWhatTheBoxSaysIsWhatTheNextOpenLeaves) {
    const orders::DocumentContext doc = orders::document_context(session::session());
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    struct Case {
        const char* what;
        std::function<bool(xbase::WorkArea& list, xbase::WorkArea& work)> action;
        // What a box that says the action stands begins with (and tells that the next open
        // finishes it, or what else failed); none: the save, whole or not made.
        const char* stands;
    };
    const Case cases[] = {
        {"the save",
         [&](xbase::WorkArea& list, xbase::WorkArea& work) {
             // The edits as the form's commands make them: a failed write of the work table is their box.
             const bool edited = dialogs::guarded([&] {
                 if (!work.locate([](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == "L-2"; })) return;
                 work.put("VRED_FBR_", 70.0);
                 orders::open_new_line(work, list);
                 work.put("LINK_", "L-NEW");
                 work.put("ROBS_", "00044");
                 work.put("VRED_FBR_", 5.0);
                 work.commit();
             });
             return edited && orders::write_back(list, work, doc);
         },
         nullptr},
        {"deleting a line",
         [&](xbase::WorkArea& list, xbase::WorkArea& work) {
             work.go_top();  // L-1, with its description
             return orders::delete_line(work, &list, doc, work.str("UUID_"), work.str("LINK_"), work.str("ROBS_"), 0);
         },
         "Obrisan artikal 00012"},
        {"emptying the order",
         [&](xbase::WorkArea& list, xbase::WorkArea& work) { return orders::delete_all_lines(work, &list, doc, 0); },
         "Obrisani svi artikli"},
    };
    // Whether the work copy was made, and still open when the action ended: it keeps the edits not stored.
    bool work_made = false, work_kept = false;
    std::size_t first_box = 0;  // the boxes before the run
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reset = [&] {
            xbase::close_all();
            testsupport::put_back_files(data_dir_, saved, prefixes);
            open_list();
            ui_.answer_code("POTVRDA");  // the deletions' code
        };
        const auto op = [&] {
            xbase::WorkArea& list = *xbase::area("oSPISAK");
            session::FormState form;
            work_made = work_kept = false;
            first_box = ui_.boxes().size();
            xbase::AreaHandle work = orders::make_work_copy(list, doc, form);
            if (!work) return false;
            work_made = true;
            // The form's commands run under the Ui's guard, whose box tells what escapes them.
            bool done = false;
            const bool ended = dialogs::guarded([&] { done = c.action(list, *work); });
            done = done && ended;
            work_kept = xbase::area("oRADNA") != nullptr;
            // A write-back that failed keeps its work table open for the next try; the
            // test drops it (the form's own leaving writes it back and tells its failure).
            try {
                if (xbase::area("oRADNA")) xbase::close_area("oRADNA");
            } catch (const xbase::Error&) {
            }
            return done;
        };
        const auto [before, after] = testsupport::before_and_after(reset, op, [&] { return state(); });
        if (HasFailure()) return;
        const auto told_right = [&] {
            const dialogs::Box last = ui_.boxes().back();
            // The full disk is told as one, and no file is called damaged.
            bool full = false;
            for (std::size_t i = first_box; i < ui_.boxes().size(); ++i) {
                const dialogs::Box& b = ui_.boxes()[i];
                if (formtest::mentions(b, "OŠTEĆEN")) {
                    std::fprintf(stderr, "a box calls a file damaged: %s\n", b.lines.empty() ? "" : b.lines[0].c_str());
                    return false;
                }
                full = full || formtest::mentions(b, "NEMA MESTA NA DISKU");
            }
            if (!full) return false;
            settle();
            const std::string now = state();
            // The deletion's box after its rows were blanked, or after its journal
            // committed (then the next open finishes it), begins with what was deleted.
            const bool stands = c.stands && formtest::mentions(last, c.stands);
            // A save whose rows are stored says so, and keeps no work table to write back again.
            const bool stored = !c.stands && formtest::mentions(last, "Artikli su upisani");
            if (!c.stands ? (stored ? now == after && !work_kept : now == before && (work_kept || !work_made))
                          : (stands ? after : before) == now)
                return true;
            std::fprintf(stderr, "the box: %s\nleaves:\n%s", last.lines.empty() ? "" : last.lines[0].c_str(), now.c_str());
            return false;
        };
        EXPECT_GE(testsupport::sweep_full_disk({c.what, reset, op, [&] { return ui_.boxes().size(); }, told_right}),
                  4);
    }
}

// A line deleted while the work table's writes fail from one of them on (its
// row stays in the work table, marked as deleted or not): its stored rows are
// blanked all the same, and the next save stores that line nowhere.
TEST_F(FormFullDisk, ADeletedLineStaysDeletedWhicheverWriteOfTheWorkTableFails) {
    const orders::DocumentContext doc = orders::document_context(session::session());
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    session::FormState form;
    // Fails the work table's writes from the k-th on (none: 0), counting them.
    int writes = 0;
    const auto fail_work_from = [&](int k) {
        writes = 0;
        const std::string work_file = std::filesystem::path(form.RADNA).filename().string();
        xbase::testing::set_write_fault([&writes, k, work_file](const std::string& path, std::uint64_t, std::size_t) {
            if (path.find(work_file) == std::string::npos) return false;
            return ++writes >= k && k > 0;
        });
    };
    // The deletion of L-1 (with its description) and then the form's leaving; the save's outcome.
    const auto delete_then_save = [&](int k) {
        xbase::close_all();
        testsupport::put_back_files(data_dir_, saved, prefixes);
        open_list();
        ui_.answer_code("POTVRDA");
        xbase::WorkArea& list = *xbase::area("oSPISAK");
        xbase::AreaHandle work = orders::make_work_copy(list, doc, form);
        if (!work) return false;
        fail_work_from(k);
        work->go_top();
        (void)dialogs::guarded([&] {
            orders::delete_line(*work, &list, doc, work->str("UUID_"), work->str("LINK_"), work->str("ROBS_"), 0);
        });
        xbase::testing::set_write_fault({});
        const bool stored = orders::write_back(list, *work, doc, &form);
        try {
            if (xbase::area("oRADNA")) xbase::close_area("oRADNA");
        } catch (const xbase::Error&) {
        }
        return stored;
    };
    ASSERT_TRUE(delete_then_save(0));
    const int count = writes;
    ASSERT_GT(count, 1);
    const std::string after = indexed_rows("CT_01.DBF", "CT_01_L.NTX");
    ASSERT_EQ(after.find("L-1"), std::string::npos) << after;
    for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE(k);
        (void)delete_then_save(k);
        settle();
        const std::string now = indexed_rows("CT_01.DBF", "CT_01_L.NTX");
        EXPECT_EQ(now.find("00012"), std::string::npos) << "the deleted line stored again:\n" << now;
        EXPECT_EQ(now, after);
    }
}

}  // namespace
