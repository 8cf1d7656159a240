// What a workstation that died in the middle of the order form's save or line
// deletion left is settled by the next open of that order's form, under the
// form's own record lock: another workstation holding the order keeps the
// form shut and the journal as it is; with the order free the journal is
// settled (a save's totals finished through the form's own list record), one
// note is shown, and while it is on the screen the others work on the other
// orders.
#include <gtest/gtest.h>

#include <filesystem>

#include "docs/base/numbering_lock.h"
#include "form_fixture.h"
#include "orders/item_lines.h"
#include "orders/list_commands.h"
#include "orders/order_save.h"
#include "orders/work_table.h"
#include "platform/text/text.h"
#include "platform/xbase/file_io.h"
#include "support/box_probe.h"
#include "support/kill_sweep.h"
#include "support/pending_journal.h"
#include "support/write_fault_sweep.h"

namespace {

using formtest::FormTest;
using formtest::OtherProcess;

bool named(const std::string& path, const char* file) {
    return text::iequals(std::filesystem::path(path).filename().string(), file);
}

class FormRepair : public FormTest {
protected:
    // In a child: the order's form as another workstation has it, the edit
    // done, then killed at the first write to file from the write_from-th on
    // (1: the first) while the action runs.
    int die_in(const std::function<void(xbase::WorkArea& list, xbase::WorkArea& work)>& action, const char* file,
               int write_from = 1) {
        xbase::close_all();
        const pid_t pid = ::fork();
        if (pid == 0) {
            open_list();
            xbase::WorkArea& list = *xbase::area("oSPISAK");
            // The header completed first, so that the save's own writes are the items' and the totals'.
            orders::complete_header(list);
            session::FormState form;
            xbase::AreaHandle work = orders::make_work_copy(list, orders::document_context(session::session()), form);
            if (!work) ::_exit(3);
            auto seen = std::make_shared<int>(0);
            xbase::testing::set_write_fault([file, write_from, seen](const std::string& path, std::uint64_t, std::size_t) {
                if (named(path, file) && ++*seen >= write_from) ::_exit(9);
                return false;
            });
            action(list, *work);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        open_list();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    double list_total(const char* field) {
        xbase::SelectionGuard g;
        auto r = xbase::use(data("CS_01.DBF"), "chkl", {xbase::OpenMode::Shared, true, {}});
        EXPECT_TRUE(r);
        const double v = r ? r.area->num(field) : -1;
        xbase::close_area("chkl");
        return v;
    }
    // L-2's value, the order's PDV2_, and whether L-1's rows are blanked.
    std::string state() {
        const auto rows = items_on_disk();
        std::string blanked = text::is_blank(rows[1].link) ? "L-1 blanked" : "L-1 stored";
        return "L-2 " + std::to_string(int(rows[2].value)) + ", PDV2_ " + std::to_string(int(list_total("PDV2_"))) +
               ", " + blanked;
    }
};

void edit_and_save(xbase::WorkArea& list, xbase::WorkArea& work) {
    ASSERT_TRUE(work.locate([](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == "L-2"; }));
    work.put("VRED_FBR_", 70.0);
    (void)orders::save_order(list, work, orders::document_context(session::session()));
}

void delete_first_line(xbase::WorkArea& list, xbase::WorkArea& work) {
    work.go_top();
    (void)orders::delete_line(work, &list, orders::document_context(session::session()), work.str("UUID_"),
                              work.str("LINK_"), work.str("ROBS_"), 0);
}

TEST_F(FormRepair, TheFormSettlesItsOrdersJournalUnderItsOwnLockAndNotWhileAnotherHoldsTheOrder) {
    struct Case {
        const char* what;
        std::function<void(xbase::WorkArea&, xbase::WorkArea&)> action;
        const char* killed_at;  // the file of the write the writer died at
        std::string dead;       // what the files hold once it died
        std::string settled;    // after the form's open settled it
        const char* note;       // how the note begins
    };
    const Case cases[] = {
        {"a save whose totals were left", edit_and_save, "CS_01.DBF", "L-2 70, PDV2_ 0, L-1 stored",
         "L-2 70, PDV2_ 270, L-1 stored", "Nedovršena operacija je završena"},
        {"a save stopped in its rows", edit_and_save, "CT_01.DBF", "L-2 50, PDV2_ 0, L-1 stored",
         "L-2 50, PDV2_ 0, L-1 stored", "Nedovršena operacija je poništena"},
        {"a deletion stopped after the description", delete_first_line, "CT_01.DBF", "L-2 50, PDV2_ 0, L-1 stored",
         "L-2 50, PDV2_ 0, L-1 blanked", "Nedovršena operacija je završena"},
    };
    const std::vector<std::string> prefixes = {"CS_01", "CT_01", "CO_01", "OP-"};
    const auto saved = testsupport::folder_files(data_dir_, prefixes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xbase::close_all();
        testsupport::put_back_files(data_dir_, saved, prefixes);
        ui_.answer_code("POTVRDA");  // the deletion's, in the child
        ASSERT_EQ(die_in(c.action, c.killed_at), 9);
        ASSERT_EQ(testsupport::journals_in(data_dir_), 1);
        ASSERT_EQ(state(), c.dead);

        // Another workstation has the order open in its form: ours stays shut, the journal as it is.
        {
            xbase::close_all();
            OtherProcess other([&] {
                auto r = xbase::use(data("CS_01.DBF"), "hold", {xbase::OpenMode::Shared, false, {}});
                return r && r.area.keep().rlock();
            });
            ASSERT_TRUE(other.holding());
            auto r = xbase::use(data("CS_01.DBF"), "oSPISAK",
                                {xbase::OpenMode::Shared, false, {data("CS_01_B.NTX"), data("CS_01_D.NTX")}});
            ASSERT_TRUE(r);
            r.area.keep();
            const std::size_t from = ui_.boxes().size();
            bool opened = false;
            orders::DOKUMENT_OBRAZAC_TABELA([&] { return opened = orders::D_ODLEPI(); });
            EXPECT_FALSE(opened);
            ASSERT_EQ(ui_.boxes().size(), from + 1);
            EXPECT_TRUE(formtest::mentions(ui_.boxes().back(), "Dokument broj C01-0001"));
            EXPECT_EQ(testsupport::journals_in(data_dir_), 1);
            EXPECT_EQ(state(), c.dead);
        }

        // The order free: the form's open settles it, one note while only the form's own
        // record lock is held, and another workstation adds an order and edits another one meanwhile.
        open_list();
        testsupport::BoxProbeUi probe("NEDOVRŠENA OPERACIJA", [&] {
            auto l = xbase::use(data("CS_01.DBF"), "other", {xbase::OpenMode::Shared, false, {}});
            if (!l || !l.area->locate([](xbase::WorkArea& a) { return text::trim(a.str("BRJ0_")) == "C01-0003"; }))
                return false;
            auto i = xbase::use(data("CT_01.DBF"), "otheri", {xbase::OpenMode::Shared, false, {}});
            if (!i || !i.area->locate([](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == "L-9"; }))
                return false;
            const docs::NumberingLock adding(*l.area, std::chrono::milliseconds(200));
            return l.area->rlock() && i.area->rlock() && adding.held();
        });
        {
            const dialogs::ScopedUi scoped(probe);
            ASSERT_TRUE(orders::D_ODLEPI());
        }
        xbase::close_area("oRADNA");
        const std::vector<std::string> notes = testsupport::repair_notes(probe.boxes(), 0);
        ASSERT_EQ(notes.size(), 1u) << (notes.empty() ? std::string() : notes.back());
        EXPECT_EQ(notes[0].rfind(c.note, 0), 0u) << notes[0];
        EXPECT_EQ(probe.answers(), std::vector<bool>{true});
        EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
        EXPECT_EQ(state(), c.settled);
        EXPECT_TRUE(xbase::area("oSPISAK")->is_locked(xbase::area("oSPISAK")->recno())) << "the form's lock is kept";
    }
}

// A journal left over the order's tables that the form cannot settle (a step
// only another part of the program finishes): the form's save and its
// deletion of a line or of every line stop with its note under the form's
// lock and write nothing.
TEST_F(FormRepair, AJournalLeftPendingOverTheOrdersTablesStopsTheSaveAndTheDeletions) {
    const orders::DocumentContext doc = orders::document_context(session::session());
    struct Case {
        const char* what;
        std::function<bool(xbase::WorkArea& list, xbase::WorkArea& work)> op;
    };
    const Case cases[] = {
        {"save", [&](xbase::WorkArea& list, xbase::WorkArea& work) {
             EXPECT_TRUE(work.locate([](xbase::WorkArea& a) { return text::trim(a.str("LINK_")) == "L-2"; }));
             work.put("VRED_FBR_", 70.0);
             return orders::write_back(list, work, doc);
         }},
        {"one line", [&](xbase::WorkArea& list, xbase::WorkArea& work) {
             work.go_top();
             return orders::delete_line(work, &list, doc, work.str("UUID_"), work.str("LINK_"), work.str("ROBS_"), 0);
         }},
        {"every line", [&](xbase::WorkArea& list, xbase::WorkArea& work) {
             return orders::delete_all_lines(work, &list, doc, 0);
         }},
    };
    xbase::WorkArea& list = *xbase::area("oSPISAK");
    testsupport::leave_pending_journal({data("CS_01.DBF"), data("CT_01.DBF"), data("CO_01.DBF")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session::FormState form;
        xbase::AreaHandle work = orders::make_work_copy(list, doc, form);
        ASSERT_TRUE(work);
        ui_.answer_code("POTVRDA");  // the deletions'
        testsupport::check_fenced(data_dir_, {"CS_01", "CT_01", "CO_01"}, ui_, [&] { return c.op(list, *work); });
    }
}

}  // namespace
