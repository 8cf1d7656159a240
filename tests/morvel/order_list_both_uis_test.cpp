// The order list on both Uis (the test Ui, and the Qt Ui driven by real key
// and mouse events): the mouse and the keys move the current order, not only
// the highlight; the order deleted is the current one, the list shows it gone
// and its title counts the orders left.
#include <gtest/gtest.h>

#include "order_list_fixture.h"
#include "orders/list_commands.h"
#include "orders/order_list.h"
#include "platform/dialogs/keys.h"
#include "platform/text/text.h"
#include "support/qt_script_ui.h"

namespace {

using namespace oltest;
using orders::kBrowseId;
using dialogs::special_key;
namespace vk = dialogs::vk;

class OrderListOnBothUis : public OrderListTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OrderListTest::SetUp();
        if (GetParam()) {
            scoped_.reset();
            ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
            scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
        }
    }

    static std::vector<std::string> numbers_left() {
        std::vector<std::string> out;
        xbase::UseOptions o;
        o.indexes = index_files();
        auto r = xbase::use(list_file(), "CHECK", o);
        EXPECT_TRUE(r);
        if (!r) return out;
        for (r.area->go_top(); !r.area->eof(); r.area->skip()) {
            if (!r.area->deleted()) out.push_back(text::trim(r.area->str("BRJ0_")));
        }
        xbase::close_area(*r.area);
        return out;
    }
};

TEST_P(OrderListOnBothUis, MouseAndKeysMoveTheCurrentOrderWhichIsTheOneDeleted) {
    add_three();
    ui_->window(kTitle3)
        .go_to_row(kBrowseId, 2)
        .expect_value(kBrowseId, "2")
        .key(special_key(vk::Up))
        .expect_value(kBrowseId, "1")
        .key(special_key(vk::Home))
        .expect_value(kBrowseId, "0")
        .key(special_key(vk::End))
        .expect_value(kBrowseId, "2")
        .key(special_key(vk::PageUp))
        .expect_value(kBrowseId, "0")
        .key(special_key(vk::PageDown))
        .expect_value(kBrowseId, "2")
        .key(special_key(vk::Up))
        .press("Briši;Delete");
    ui_->answer_code("POTVRDA").answer_yes();
    ui_->window("LOC | NARUDŽBENICE  ( 2 )").expect_value(kBrowseId, "0").expect_title("LOC | NARUDŽBENICE  ( 2 )").press("Exit");
    EXPECT_TRUE(orders::SPISAK());
    ui_->expect_done();
    // Rows go by number: the second row, order 0002, is gone.
    EXPECT_EQ(numbers_left(), (std::vector<std::string>{"C01-0001", "C01-0003"}));
    const auto questions = ui_->boxes_of(dialogs::BoxKind::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].lines, (std::vector<std::string>{"Briše se dokument broj C01-0002    "}));
    EXPECT_TRUE(ui_->boxes_of(dialogs::BoxKind::Error).empty()) << ui_->boxes_of(dialogs::BoxKind::Error)[0].lines[0];
}

INSTANTIATE_TEST_SUITE_P(BothUis, OrderListOnBothUis, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "QtUi" : "TestUi"; });

}  // namespace
