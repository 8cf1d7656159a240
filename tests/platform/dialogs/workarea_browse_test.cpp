// A browse over a work area: its rows in the controlling order with the filter
// and hidden deleted records applied, the current row, cells read without
// moving the record, refreshes after another area's changes that walk only
// when the list changed; and the Qt model, which signals changed rows and
// keeps its rows through a refresh that keeps the list's shape.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/qt_browse_model.h"
#include "platform/dialogs/qt_ui.h"
#include "platform/dialogs/workarea_source.h"
#include "platform/text/text.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"

namespace {

using dialogs::RowChange;
using dialogs::WorkAreaSource;
using Rows = std::vector<std::uint32_t>;

// Keys of records 1..6; by key the order is 4 2 6 5 3 1. Record 3 is deleted.
const char* const kKeys[] = {"f", "b", "e", "a", "d", "c"};

class BrowseSource : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        path_ = data_dir_ + "/ROWS.DBF";
        index_ = data_dir_ + "/ROWS.NTX";
        fresh();
    }
    void TearDown() override {
        xbase::set_deleted_hidden(false);
        xbase::close_all();
        FoldersTest::TearDown();
    }

    // The six records made anew, the list open on them (shared, by key).
    void fresh() {
        xbase::set_deleted_hidden(false);
        xbase::close_all();
        xbase::Table::create(path_, {{"K_", 'C', 6, 0}, {"N_", 'N', 5, 0}, {"D_", 'D', 8, 0}, {"M_", 'M', 10, 0}});
        {
            xbase::UseOptions o;
            o.mode = xbase::OpenMode::Exclusive;
            auto r = xbase::use(path_, "FILL", o);
            ASSERT_TRUE(r) << r.reason;
            for (int i = 0; i < 6; ++i) {
                ASSERT_TRUE(r.area->append_blank());
                r.area->put("K_", xbase::Value(kKeys[i]));
                r.area->put("N_", xbase::Value(double(i + 1)));
                r.area->put("M_", xbase::Value("note " + std::to_string(i + 1)));
            }
            r.area->go_to(3);
            r.area->delete_record();
            r.area->create_index(index_, "K_");
            xbase::close_area("FILL");
        }
        list_ = open("ROWS");
    }

    xbase::WorkArea* open(const std::string& alias, bool indexed = true) {
        xbase::SelectionGuard keep;
        xbase::UseOptions o;
        if (indexed) o.indexes = {index_};
        auto r = xbase::use(path_, alias, o);
        EXPECT_TRUE(r) << r.reason;
        return r ? &r.area.keep() : nullptr;
    }
    // Another user's area on the same table.
    xbase::WorkArea& other() {
        if (xbase::WorkArea* a = xbase::area("OTHER")) return *a;
        return *open("OTHER");
    }

    static Rows rows(const WorkAreaSource& s) {
        Rows out;
        for (int i = 0; i < s.row_count(); ++i) out.push_back(s.record_of(i));
        return out;
    }
    static int row_of(const Rows& rows, std::uint32_t rec) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == rec) return int(i);
        }
        return -1;
    }

    std::string path_, index_;
    xbase::WorkArea* list_ = nullptr;
};

TEST_F(BrowseSource, RowsAreTheVisibleRecordsInTheControllingOrderAndCellsLeaveTheRecordAlone) {
    struct Case {
        const char* name;
        bool indexed;
        bool even_only;  // a filter on N_
        bool hide_deleted;
        Rows rows;
    };
    const Case cases[] = {
        {"record order", false, false, false, {1, 2, 3, 4, 5, 6}},
        {"index order", true, false, false, {4, 2, 6, 5, 3, 1}},
        {"filter", true, true, false, {4, 2, 6}},
        {"deleted hidden", true, false, true, {4, 2, 6, 5, 1}},
        {"filter and deleted hidden in record order", false, true, true, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list_->set_order(c.indexed ? 1 : 0);
        if (c.even_only) list_->set_filter([](xbase::WorkArea& a) { return int(a.num("N_")) % 2 == 0; });
        else list_->clear_filter();
        xbase::set_deleted_hidden(c.hide_deleted);
        for (const std::uint32_t current : {5u, 4u}) {
            list_->go_to(current);
            WorkAreaSource source("ROWS");
            EXPECT_EQ(rows(source), c.rows);
            EXPECT_EQ(list_->recno(), current) << "walking the rows keeps the record";
            EXPECT_EQ(source.current_row(), row_of(c.rows, current));
            for (int i = 0; i < source.row_count(); ++i) {
                const std::uint32_t rec = c.rows[std::size_t(i)];
                EXPECT_EQ(source.value(i, "k_").text(), std::string(kKeys[rec - 1]) + "     ");
                EXPECT_EQ(source.value(i, "N_").number(), double(rec));
                EXPECT_EQ(source.value(i, "M_").text(), "note " + std::to_string(rec));
            }
            EXPECT_EQ(list_->recno(), current) << "cells are read without moving";
            EXPECT_FALSE(list_->eof());
            source.go_to_row(0);
            EXPECT_EQ(list_->recno(), c.rows.front());
            EXPECT_EQ(source.current_row(), 0);
        }
        // At the end: no current row, and reading cells keeps the area there.
        list_->go_bottom();
        list_->skip(1);
        WorkAreaSource at_end("ROWS");
        EXPECT_EQ(at_end.current_row(), -1);
        EXPECT_EQ(dialogs::field_column(std::make_shared<WorkAreaSource>("ROWS"), "N_", "", 5).text(0),
                  std::to_string(c.rows.front()));
        EXPECT_TRUE(list_->eof());
    }
    list_->clear_filter();
    WorkAreaSource source("ROWS");
    EXPECT_TRUE(source.value(0, "NO_SUCH_").text().empty());
    EXPECT_TRUE(source.value(99, "K_").text().empty());
    xbase::close_area("ROWS");
    EXPECT_TRUE(source.value(0, "K_").text().empty()) << "a closed area shows blank cells";
    source.refresh();
    EXPECT_EQ(source.row_count(), 0);
    EXPECT_EQ(source.current_row(), -1);
}

TEST_F(BrowseSource, ARefreshFollowsAnotherAreasChangesAndWalksOnlyWhenTheListChanged) {
    struct Case {
        const char* name;
        bool hide_deleted;
        std::function<void(xbase::WorkArea& other, xbase::WorkArea& own)> change;
        Rows rows;
        std::optional<RowChange> replaced;  // nullopt: the rows were not walked
    };
    const auto put = [](xbase::WorkArea& a, std::uint32_t rec, const char* field, const xbase::Value& v) {
        a.go_to(rec);
        ASSERT_TRUE(a.rlock());
        a.put(field, v);
        a.unlock();
    };
    const Case cases[] = {
        {"nothing", false, [](xbase::WorkArea&, xbase::WorkArea&) {}, {4, 2, 6, 5, 3, 1}, std::nullopt},
        {"a field outside the key", false,
         [&](xbase::WorkArea& o, xbase::WorkArea&) { put(o, 2, "N_", xbase::Value(42.0)); }, {4, 2, 6, 5, 3, 1},
         std::nullopt},
        {"an append", false,
         [](xbase::WorkArea& o, xbase::WorkArea&) {
             ASSERT_TRUE(o.append_blank());
             o.put("K_", xbase::Value("bb"));
             o.unlock();
         },
         {4, 2, 7, 6, 5, 3, 1}, RowChange{2, 0, 1}},
        {"a key changed", false, [&](xbase::WorkArea& o, xbase::WorkArea&) { put(o, 1, "K_", xbase::Value("aa")); },
         {4, 1, 2, 6, 5, 3}, RowChange{1, 5, 5}},
        {"a deletion while deleted records are hidden", true,
         [](xbase::WorkArea& o, xbase::WorkArea&) {
             o.go_to(6);
             ASSERT_TRUE(o.rlock());
             o.delete_record();
             o.unlock();
         },
         {4, 2, 5, 1}, RowChange{2, 1, 0}},
        {"our own key change not yet written", false,
         [](xbase::WorkArea&, xbase::WorkArea& own) {
             own.go_to(5);
             ASSERT_TRUE(own.rlock());
             own.put("K_", xbase::Value("z"));
         },
         {4, 2, 6, 3, 1, 5}, RowChange{3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        xbase::set_deleted_hidden(c.hide_deleted);
        list_->go_to(5);
        WorkAreaSource source("ROWS");
        const Rows before = rows(source);
        const std::uint64_t walks = source.walks();
        c.change(other(), *list_);
        EXPECT_EQ(rows(source), before) << "rows change only on refresh";
        source.refresh();
        EXPECT_EQ(rows(source), c.rows);
        EXPECT_EQ(source.last_change(), c.replaced.value_or(RowChange{}));
        if (!c.hide_deleted) {
            EXPECT_EQ(source.walks(), walks + (c.replaced ? 1 : 0));
        }
        EXPECT_EQ(list_->recno(), 5u);
        EXPECT_EQ(source.current_row(), row_of(c.rows, 5)) << "the highlight stays on the current record";
        for (int i = 0; i < source.row_count(); ++i) {
            xbase::WorkArea& o = other();
            o.go_to(c.rows[std::size_t(i)]);
            EXPECT_EQ(source.value(i, "K_").text(), list_->recno() == o.recno() ? list_->str("K_") : o.str("K_"));
            EXPECT_EQ(source.value(i, "N_").number(), o.num("N_")) << "row " << i;
        }
        list_->unlock();
    }
}

// ---------------------------------------------------------------- Qt model

struct Signals {
    explicit Signals(dialogs::BrowseModel& m)
        : changed(&m, &QAbstractItemModel::dataChanged),
          reset(&m, &QAbstractItemModel::modelReset),
          inserted(&m, &QAbstractItemModel::rowsInserted),
          removed(&m, &QAbstractItemModel::rowsRemoved) {}
    void clear() {
        changed.clear();
        reset.clear();
        inserted.clear();
        removed.clear();
    }
    QSignalSpy changed, reset, inserted, removed;
};

// The first and last row of each signal in the spy.
std::vector<std::pair<int, int>> ranges(const QSignalSpy& spy) {
    std::vector<std::pair<int, int>> out;
    for (const auto& args : spy) out.emplace_back(args.at(1).toInt(), args.at(2).toInt());
    return out;
}

TEST_F(BrowseSource, TheModelSignalsChangedRowsAndReplacedOnesAndResetsOnlyWhenNoRowIsKept) {
    struct Case {
        const char* name;
        bool hide_deleted;
        std::function<void(xbase::WorkArea& other, xbase::WorkArea& own)> change;
        std::vector<std::pair<int, int>> inserted, removed;
        bool reset;
    };
    const Case cases[] = {
        {"nothing", false, [](xbase::WorkArea&, xbase::WorkArea&) {}, {}, {}, false},
        {"a field outside the key", false,
         [](xbase::WorkArea& o, xbase::WorkArea&) {
             o.go_to(2);
             ASSERT_TRUE(o.rlock());
             o.put("N_", xbase::Value(42.0));
             o.unlock();
         },
         {}, {}, false},
        {"an append", false,
         [](xbase::WorkArea& o, xbase::WorkArea&) {
             ASSERT_TRUE(o.append_blank());
             o.put("K_", xbase::Value("bb"));
             o.unlock();
         },
         {{2, 2}}, {}, false},
        {"a deletion while deleted records are hidden", true,
         [](xbase::WorkArea& o, xbase::WorkArea&) {
             o.go_to(6);
             ASSERT_TRUE(o.rlock());
             o.delete_record();
             o.unlock();
         },
         {}, {{2, 2}}, false},
        {"a key moved", false,
         [](xbase::WorkArea& o, xbase::WorkArea&) {
             o.go_to(6);
             ASSERT_TRUE(o.rlock());
             o.put("K_", xbase::Value("ee"));
             o.unlock();
         },
         {{2, 4}}, {{2, 4}}, false},
        {"the order switched", false, [](xbase::WorkArea&, xbase::WorkArea& own) { own.set_order(0); }, {}, {}, true},
        {"the area closed", false, [](xbase::WorkArea&, xbase::WorkArea&) { xbase::close_area("ROWS"); }, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        xbase::set_deleted_hidden(c.hide_deleted);
        list_->go_to(5);
        auto source = std::make_shared<WorkAreaSource>("ROWS");
        dialogs::Element e = dialogs::browse(dialogs::grid(0, 0, 20, 10), source,
                                             {dialogs::field_column(source, "K_", "K", 6),
                                              dialogs::field_column(source, "N_", "N", 5)});
        dialogs::BrowseModel model(e);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        Signals spy(model);
        c.change(other(), *list_);
        model.reload();
        EXPECT_EQ(spy.reset.size(), c.reset ? 1 : 0);
        EXPECT_EQ(ranges(spy.inserted), c.inserted);
        EXPECT_EQ(ranges(spy.removed), c.removed);
        if (!c.reset) {
            ASSERT_EQ(spy.changed.size(), 1);
            EXPECT_EQ(spy.changed.at(0).at(0).value<QModelIndex>(), model.index(0, 0));
            EXPECT_EQ(spy.changed.at(0).at(1).value<QModelIndex>(), model.index(model.rowCount() - 1, 1));
        }
        ASSERT_EQ(model.rowCount(), source->row_count());
        for (int i = 0; i < model.rowCount(); ++i) {
            EXPECT_EQ(model.data(model.index(i, 0), Qt::DisplayRole).toString().toStdString(),
                      text::trim_right(source->value(i, "K_").text()));
        }
        spy.clear();
        model.reload();
        EXPECT_EQ(spy.reset.size() + spy.inserted.size() + spy.removed.size(), 0) << "a second reload changes nothing";
        EXPECT_EQ(spy.changed.size(), model.rowCount() > 0 ? 1 : 0);
    }
}

TEST_F(BrowseSource, AWindowsRefreshKeepsTheScrollAndTheHighlightOnTheCurrentRecord) {
    {
        xbase::WorkArea& o = other();
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(o.append_blank());
            o.put("K_", xbase::Value("m" + std::to_string(1000 + i)));
            o.put("N_", xbase::Value(double(i)));
        }
        o.unlock();
    }
    list_->go_to(200);  // key m1193: after a..f and m1000..m1192
    auto source = std::make_shared<WorkAreaSource>("ROWS");
    ASSERT_EQ(source->current_row(), 199);
    dialogs::Dialog d;
    d.title = "Rows";
    d.add(dialogs::browse(dialogs::grid(0, 0, 30, 10), source,
                          {dialogs::field_column(source, "K_", "K", 6), dialogs::field_column(source, "N_", "N", 5)}))
        .with_id("rows");
    dialogs::QtWindow w(d);
    w.show();
    auto* view = qobject_cast<QTableView*>(w.widget("rows"));
    ASSERT_NE(view, nullptr);
    w.refresh();
    ASSERT_EQ(view->currentIndex().row(), 199);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 3);
    const int scrolled = view->verticalScrollBar()->value();

    // Another user changes a field of a row on the screen: the row shows it
    // and the view stays where it was.
    xbase::WorkArea& o = other();
    o.go_to(201);
    ASSERT_TRUE(o.rlock());
    o.put("N_", xbase::Value(777.0));
    o.unlock();
    w.refresh();
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(view->currentIndex().row(), 199);
    EXPECT_EQ(view->model()->data(view->model()->index(200, 1)).toString(), QStringLiteral("777"));
    EXPECT_EQ(list_->recno(), 200u);

    // An order filed in before the current one: the highlight moves down with its record.
    ASSERT_TRUE(o.append_blank());
    o.put("K_", xbase::Value("a0"));
    o.unlock();
    w.refresh();
    EXPECT_EQ(view->currentIndex().row(), 200);
    EXPECT_EQ(source->record_of(view->currentIndex().row()), 200u);
    EXPECT_EQ(list_->recno(), 200u) << "the reload moves no record";

    // Another user files the current order elsewhere: its row is removed and
    // inserted again, and the highlight goes with it.
    o.go_to(200);
    ASSERT_TRUE(o.rlock());
    o.put("K_", xbase::Value("a1"));
    o.unlock();
    w.refresh();
    EXPECT_EQ(list_->recno(), 200u) << "the removal of the current row moves no record";
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_EQ(source->current_row(), 2);

    // The area at its end: no highlight.
    list_->go_bottom();
    list_->skip(1);
    w.refresh();
    EXPECT_FALSE(view->currentIndex().isValid());
    EXPECT_TRUE(list_->eof());
}

}  // namespace
