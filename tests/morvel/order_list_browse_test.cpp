// The order browse's rows: records in the controlling order, kept in step
// with changes by this process and others, walked again only when the list
// changed; and the Qt model over them, checked by Qt's model tester.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "order_list_fixture.h"
#include "orders/order_browse.h"
#include "platform/dialogs/qt_browse_model.h"

namespace oltest {
namespace {

class OrderBrowseTest : public OrderListTest {
protected:
    void SetUp() override {
        OrderListTest::SetUp();
        add_three();
        xbase::UseOptions opt;
        opt.indexes = index_files();
        auto r = xbase::use(list_file(), orders::kListAlias, opt);
        ASSERT_TRUE(r);
        list_ = &r.area.keep();
        list_->go_top();
        source_ = std::make_shared<orders::OrderRowSource>(orders::kListAlias);
    }

    std::vector<std::uint32_t> rows() const {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < source_->row_count(); ++i) out.push_back(source_->record_of(i));
        return out;
    }

    // Another program's work area on the same table, with its indexes.
    static xbase::WorkArea& other() {
        if (xbase::WorkArea* a = xbase::area("OTHER")) return *a;
        xbase::SelectionGuard keep;
        xbase::UseOptions opt;
        opt.indexes = index_files();
        return xbase::use(list_file(), "OTHER", opt).area.keep();
    }

    xbase::WorkArea* list_ = nullptr;
    std::shared_ptr<orders::OrderRowSource> source_;
};

TEST_F(OrderBrowseTest, RowsFollowTheControllingOrderAndTheCurrentRecord) {
    EXPECT_EQ(rows(), (std::vector<std::uint32_t>{2, 3, 1}));  // 0001, 0002, 0003
    EXPECT_EQ(source_->current_row(), 0);
    source_->go_to_row(2);
    EXPECT_EQ(list_->recno(), 1u);
    EXPECT_EQ(source_->current_row(), 2);

    // The date order (F3's switch): 1 May, 5 May, 7 May.
    list_->set_order(2);
    source_->refresh();
    EXPECT_EQ(rows(), (std::vector<std::uint32_t>{3, 1, 2}));
    EXPECT_EQ(source_->current_row(), 1) << "the same record, now on another row";
    EXPECT_EQ(list_->recno(), 1u) << "reading the rows leaves the record where it was";

    list_->go_bottom();
    list_->skip(1);
    source_->refresh();
    EXPECT_TRUE(list_->eof());
    EXPECT_EQ(source_->current_row(), -1);
}

TEST_F(OrderBrowseTest, ChangesOfOtherProgramsShowOnRefreshAndAnUnchangedListIsNotWalkedAgain) {
    const std::uint64_t walks = source_->walks();
    source_->refresh();
    source_->refresh();
    EXPECT_EQ(source_->walks(), walks) << "nothing changed";

    // A field outside the key shows at once, without a walk.
    xbase::WorkArea& o = other();
    o.go_to(3);
    ASSERT_TRUE(o.rlock());
    o.put("DOBN_", xbase::Value("Promenjen kupac"));
    o.unlock();
    source_->refresh();
    EXPECT_EQ(source_->value(1, "DOBN_").text().substr(0, 15), "Promenjen kupac");

    // An appended order and a changed number change the rows.
    ASSERT_TRUE(o.append_blank());
    o.put("BRJ0_", xbase::Value("C01-0000"));
    o.unlock();
    o.go_to(1);
    ASSERT_TRUE(o.rlock());
    o.put("BRJ0_", xbase::Value("C01-0005"));
    o.unlock();
    source_->refresh();
    EXPECT_GT(source_->walks(), walks);
    EXPECT_EQ(rows(), (std::vector<std::uint32_t>{4, 2, 3, 1}));
    EXPECT_EQ(source_->current_row(), 1) << "the list still stands on 0001";

    // Our own change of a key, still unwritten in the area, counts too.
    ASSERT_TRUE(list_->rlock());
    list_->put("BRJ0_", xbase::Value("C01-0009"));
    source_->refresh();
    EXPECT_EQ(rows(), (std::vector<std::uint32_t>{4, 3, 1, 2}));
    EXPECT_EQ(source_->current_row(), 3);
    list_->unlock();
}

TEST_F(OrderBrowseTest, AClosedListShowsNoRows) {
    xbase::close_area(orders::kListAlias);
    source_->refresh();
    EXPECT_EQ(source_->row_count(), 0);
    EXPECT_EQ(source_->current_row(), -1);
    EXPECT_TRUE(source_->value(0, "BRJ0_").text().empty());
}

TEST_F(OrderBrowseTest, AScreenPaintedWhileAnOperationHasClosedTheListShowsBlankRows) {
    // The view still holds its three rows while a deletion's wait box or
    // network message is painted over it, with every table closed.
    dialogs::Element e = dialogs::browse(dialogs::grid(0, 0, 10, 10), source_, orders::order_columns(source_));
    dialogs::BrowseModel model(e);
    ASSERT_EQ(model.rowCount(), 3);
    xbase::close_all();
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString shown = model.data(model.index(0, column), Qt::DisplayRole).toString();
        EXPECT_TRUE(shown.trimmed().isEmpty() || shown == QStringLiteral("  .  .    ") || shown == QStringLiteral("RSD"))
            << column << ": " << shown.toStdString();
    }
}

TEST_F(OrderBrowseTest, TheQtModelPassesTheModelTesterThroughChanges) {
    dialogs::Element e = dialogs::browse(dialogs::grid(0, 0, 10, 10), source_, orders::order_columns(source_));
    dialogs::BrowseModel model(e);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 16);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("C01-0001    "));
    EXPECT_EQ(model.data(model.index(0, 8), Qt::DisplayRole).toString().trimmed(), QStringLiteral("1,500,000.00"));
    EXPECT_EQ(model.headerData(15, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("UUID"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("[1]\nBroj\ndokumenta"));

    xbase::WorkArea& o = other();
    ASSERT_TRUE(o.append_blank());
    o.put("BRJ0_", xbase::Value("C01-0004"));
    o.unlock();
    model.reload();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 0), Qt::DisplayRole).toString(), QStringLiteral("C01-0004    "));

    list_->set_order(2);
    model.reload();
    EXPECT_EQ(model.rowCount(), 4);
    xbase::close_area(orders::kListAlias);
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace oltest
