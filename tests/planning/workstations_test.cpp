// Two workstations on the production side of one data folder: the test is one
// (on the Qt Ui for the reservations), a forked child with its own temporary
// folder, tables and scripted Ui the other. They meet at points and then do the
// same thing at once: reserve the same article for two orders, make the
// production order of one order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "planning/production_order.h"
#include "planning/reservation.h"
#include "planning/work_list.h"
#include "planning_fixture.h"
#include "platform/os/folders.h"
#include "support/qt_script_ui.h"
#include "support/workstation.h"

namespace {

using namespace plantest;

constexpr const char* kDialog = "REZERVISANJE PROIZVODA | PRODUCT RESERVATION";
constexpr const char* kArticle = "00104";
constexpr double kStock = 15;
constexpr double kWanted = 10;  // each order's, above half the stock

std::string window_of(const std::string& number) { return "LOC | NARUDŽBENICA C01-" + number + " od 07.05.2024"; }

// The child's own temporary folder: the work list is a per-user file.
bool own_temp_folder() {
    const std::string folder = os::temp_folder() + "-second";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || ::setenv(os::kTempDirVar, folder.c_str(), 1) != 0) return false;
    os::reset_folders();
    return true;
}

// A scripted Ui that runs `at` when it is asked the question of that title,
// before the answer: the user about to click.
class QuestionUi : public dialogs::TestUi {
public:
    QuestionUi(std::string title, std::function<void()> at, FailureHandler on_failure = {})
        : TestUi(std::move(on_failure)), title_(std::move(title)), at_(std::move(at)) {}
    bool ask_yes_no(const dialogs::Box& b) override {
        if (b.title == title_ && at_) at_();
        return TestUi::ask_yes_no(b);
    }

private:
    std::string title_;
    std::function<void()> at_;
};

bool has_title(const std::vector<dialogs::Box>& boxes, std::size_t from, const std::string& title) {
    for (std::size_t i = from; i < boxes.size(); ++i)
        if (boxes[i].title == title) return true;
    return false;
}

class ProductionWorkstations : public PlanningTest {
protected:
    // What the shared list holds reserved of the article, and for one item.
    static double reserved_sum() {
        double sum = 0;
        each(docs::kReservationsFile, [&](xbase::WorkArea& a) {
            if (text::trim(a.str("MAGS_")) == "01" && text::trim(a.str("ROBS_")) == kArticle) sum += a.num("KOLI_");
        });
        return sum;
    }
    static double reserved_for(const std::string& link) {
        double q = -1;
        each(docs::kReservationsFile, [&](xbase::WorkArea& a) {
            if (text::trim(a.str("UUID_")) == link) q = a.num("KOLI_");
        });
        return q;
    }
    // Every reservation of the article and every item's back to nothing.
    static void nothing_reserved() {
        with_table(docs::kReservationsFile, [](xbase::WorkArea& a) {
            for (a.go_top(); !a.eof(); a.skip()) {
                ASSERT_TRUE(a.rlock());
                a.put("KOLI_", 0.0);
                a.put("KOLP_", 0.0);
                a.put("FLAG_", false);
            }
        });
        with_table("CT_01.DBF", [](xbase::WorkArea& a) {
            for (a.go_top(); !a.eof(); a.skip()) {
                ASSERT_TRUE(a.rlock());
                a.put("PPUD_", 0.0);
                a.put("TARI_", std::string(" "));
            }
        });
    }

    // The reservation of kWanted for the order's only item, through the window
    // and the product dialog; before_ok runs with the entry typed, before OK.
    static void script_reservation(dialogs::TestUi& ui, const std::string& number, std::function<void()> before_ok) {
        ui.answer_yes();
        ui.window(window_of(number)).press("REZERVIŠI;RESERVATION").press("Exit");
        ui.window(kDialog)
            .type("PPUD_", "10")
            .check_window([before_ok = std::move(before_ok)](dialogs::Window&) { before_ok(); })
            .press("OK;PRIHVATI;ACCEPT");
    }

    // After one acceptance: it was told, and the item's record holds what it
    // was told: the entry, or the correction to the stock left free.
    static bool accepted_as_told(const dialogs::TestUi& ui, std::size_t from, const std::string& link) {
        if (!has_title(ui.boxes(), from, "OK")) return false;
        const bool corrected = has_title(ui.boxes(), from, "RESERVED");
        return reserved_for(link) == (corrected ? kStock - kWanted : kWanted);
    }
};

TEST_F(ProductionWorkstations, TwoAcceptancesOfOneArticleAtOnceNeverReserveMoreThanTheStock) {
    article(kArticle, kStock);
    for (const char* n : {"0001", "0002"}) {
        const std::string uuid = order(n, std::string("order-") + n);
        special(n, uuid);
        items(n, uuid, {{kArticle, kWanted, 0, 0, 100, n == std::string("0001") ? "a" : "b"}});
    }
    constexpr int kRounds = 8;

    testsupport::Workstation other([](testsupport::Workstation& self) {
        if (!own_temp_folder()) return false;
        dialogs::TestUi ui([](const std::string& m) { std::fprintf(stderr, "second workstation: %s\n", m.c_str()); });
        dialogs::ScopedUi scoped(ui);
        stand_on("0002");
        for (int round = 0; round < kRounds; ++round) {
            self.reached();  // the test has reset the figures
            if (!planning::RADNA_LISTA_PROIZVODA__()) return false;
            const std::size_t from = ui.boxes().size();
            script_reservation(ui, "0002", [&self] { self.reached(); });
            planning::PROIZVODI_REZERVISANJE();
            if (!ui.failures().empty() || !accepted_as_told(ui, from, "b")) {
                // What the user met instead, for the failure's report.
                for (std::size_t i = from; i < ui.boxes().size(); ++i) {
                    const dialogs::Box& b = ui.boxes()[i];
                    std::fprintf(stderr, "second workstation, round %d: box \"%s\": %s\n", round, b.title.c_str(),
                                 b.lines.empty() ? "" : b.lines.front().c_str());
                }
                return false;
            }
        }
        xbase::close_all();
        return true;
    });

    scoped_.reset();
    ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    first_box_ = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(other.wait_point()) << "the other workstation is between two acceptances";
        if (round > 0) {
            EXPECT_DOUBLE_EQ(reserved_sum(), kStock) << "one got its entry, the other what was left";
        }
        xbase::close_all();
        nothing_reserved();
        other.go();
        ASSERT_TRUE(other.wait_point()) << "the other workstation's dialog shows 15 free and 10 typed";
        stand_on("0001");
        ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
        const std::size_t from = ui_->boxes().size();
        script_reservation(*ui_, "0001", [&other] { other.go(); });
        planning::PROIZVODI_REZERVISANJE();
        ui_->expect_done();
        xbase::close_all();
        EXPECT_TRUE(accepted_as_told(*ui_, from, "a"));
    }
    EXPECT_TRUE(other.join()) << "each of the other's acceptances was told as stored";
    EXPECT_DOUBLE_EQ(reserved_sum(), kStock);
}

// A window open for a while works from what is free now: the other
// workstation reserves the whole stock, so this one's entry is corrected to
// nothing; the other cancels; the product dialog opened again in the same
// window shows the stock free and takes the entry whole.
TEST_F(ProductionWorkstations, AReservationWindowLeftOpenSeesStockAnotherUserFreed) {
    constexpr const char* kChairs = "00102";
    article(kChairs, 12);
    for (const char* n : {"0006", "0007"}) {
        const std::string uuid = order(n, std::string("order-") + n);
        special(n, uuid);
        items(n, uuid, {{kChairs, 12, 0, 0, 100, std::string("item-") + n}});
    }

    testsupport::Workstation other([](testsupport::Workstation& self) {
        if (!own_temp_folder()) return false;
        dialogs::TestUi ui([](const std::string& m) { std::fprintf(stderr, "second workstation: %s\n", m.c_str()); });
        dialogs::ScopedUi scoped(ui);
        stand_on("0006");
        self.reached();  // to reserve
        if (!planning::RADNA_LISTA_PROIZVODA__()) return false;
        ui.answer_yes();
        ui.window(window_of("0006")).press("REZERVIŠI;RESERVATION").press("Exit");
        ui.window(kDialog).type("PPUD_", "12").press("OK;PRIHVATI;ACCEPT");
        planning::PROIZVODI_REZERVISANJE();
        if (reserved_for("item-0006") != 12) return false;
        self.reached();  // to cancel
        ui.answer_yes();
        ui.window(window_of("0006")).press("Ukini rezervaciju;Cancel reservation").press("Exit");
        planning::PROIZVODI_REZERVISANJE();
        xbase::close_all();
        return ui.failures().empty() && reserved_for("item-0006") == 0;
    });

    scoped_.reset();
    ui_ = std::make_unique<testsupport::QtScriptUi>([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; });
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    first_box_ = 0;
    stand_on("0007");
    ASSERT_TRUE(planning::RADNA_LISTA_PROIZVODA__());
    std::vector<double> free_at_opening;
    const auto look = [&free_at_opening](dialogs::Window&) {
        free_at_opening.push_back(xbase::area(planning::kWorkListAlias)->num("PPZD_"));
    };
    ui_->answer_yes();
    ui_->window(window_of("0007"))
        .check_window([&other](dialogs::Window&) {
            ASSERT_TRUE(other.wait_point());
            other.go();
            ASSERT_TRUE(other.wait_point()) << "the other has reserved all 12";
        })
        .press("REZERVIŠI;RESERVATION")
        .check_window([&other](dialogs::Window&) {
            other.go();
            EXPECT_TRUE(other.join()) << "the other has cancelled its 12";
        })
        .press("REZERVIŠI;RESERVATION")
        .press("Exit");
    ui_->window(kDialog).check_window(look).type("PPUD_", "12").press("OK;PRIHVATI;ACCEPT");
    ui_->window(kDialog)
        .check_window(look)
        .expect_value("PPZD_", "12.00")
        .type("PPUD_", "12")
        .press("OK;PRIHVATI;ACCEPT");
    planning::PROIZVODI_REZERVISANJE();
    ui_->expect_done();
    xbase::close_all();

    EXPECT_EQ(free_at_opening, (std::vector<double>{0, 12})) << "read again at each opening";
    EXPECT_DOUBLE_EQ(reserved_for("item-0007"), 12);
    EXPECT_DOUBLE_EQ(reserved_for("item-0006"), 0);
    double ppud = -1;
    std::string mark;
    each("CT_01.DBF", [&](xbase::WorkArea& a) {
        if (text::trim(a.str("LINK_")) == "item-0007") {
            ppud = a.num("PPUD_");
            mark = a.str("TARI_");
        }
    });
    EXPECT_DOUBLE_EQ(ppud, 12);
    EXPECT_EQ(mark, "R");
    int corrections = 0;
    for (const dialogs::Box& b : ui_->boxes()) corrections += b.title == "RESERVED";
    EXPECT_EQ(corrections, 1) << "only the first entry, while the other held the stock";
}

TEST_F(ProductionWorkstations, TwoMakingsOfOneOrdersProductionOrderAtOnceMakeOne) {
    constexpr int kOrders = 6;
    auto number = [](int i) { return "000" + std::to_string(i + 1); };
    article(kArticle, 0);
    for (int i = 0; i < kOrders; ++i) {
        const std::string uuid = order(number(i), "order-" + number(i));
        special(number(i), uuid);
        items(number(i), uuid, {{kArticle, 4, 0, 0, 100, "item-" + number(i)}});
    }
    // Each side tells one of the two outcomes: made, or already made.
    auto told = [](const dialogs::TestUi& ui, std::size_t from) {
        return has_title(ui.boxes(), from, "OK") != has_title(ui.boxes(), from, "POSTOJI PROIZVODNI NALOG");
    };

    testsupport::Workstation other([&](testsupport::Workstation& self) {
        if (!own_temp_folder()) return false;
        QuestionUi ui("NAPRAVI PROIZVODNI NALOG", [&self] { self.reached(); },
                      [](const std::string& m) { std::fprintf(stderr, "second workstation: %s\n", m.c_str()); });
        dialogs::ScopedUi scoped(ui);
        for (int i = 0; i < kOrders; ++i) {
            stand_on(number(i));
            const std::size_t from = ui.boxes().size();
            ui.answer_yes();
            planning::PN1_NAPRAVI__();
            xbase::close_all();
            if (!ui.failures().empty() || !told(ui, from)) return false;
        }
        return true;
    });

    scoped_.reset();
    ui_ = std::make_unique<QuestionUi>(
        "NAPRAVI PROIZVODNI NALOG",
        [&other] {
            // Both users have the question up; both click at once.
            ASSERT_TRUE(other.wait_point());
            other.go();
        },
        [](const std::string& m) { ADD_FAILURE() << m; });
    scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    first_box_ = 0;
    for (int i = 0; i < kOrders; ++i) {
        SCOPED_TRACE(number(i));
        stand_on(number(i));
        const std::size_t from = ui_->boxes().size();
        ui_->answer_yes();
        planning::PN1_NAPRAVI__();
        ui_->expect_done();
        xbase::close_all();
        EXPECT_TRUE(told(*ui_, from));
    }
    EXPECT_TRUE(other.join()) << "the other was told each time too";
    for (int i = 0; i < kOrders; ++i) {
        const std::string uuid = "order-" + number(i);
        int list = 0, lines = 0, issuer = 0;
        each("XS_01.DBF", [&](xbase::WorkArea& a) { list += text::trim(a.str("UUID_")) == uuid; });
        each("XT_01.DBF", [&](xbase::WorkArea& a) { lines += text::trim(a.str("UUID_")) == uuid; });
        each("XX_01.DBF", [&](xbase::WorkArea& a) { issuer += text::trim(a.str("UUID_")) == uuid; });
        EXPECT_EQ(list, 1) << number(i);
        EXPECT_EQ(lines, 1) << number(i);
        EXPECT_EQ(issuer, 1) << number(i);
    }
}

}  // namespace
