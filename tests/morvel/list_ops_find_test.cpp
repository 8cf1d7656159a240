// Finding an order by number (F2) and by date (F3), in the main program's form
// and in the shared library's form the other programs call.
#include <gtest/gtest.h>

#include "docs/lists/list_ops_search.h"
#include "list_ops_fixture.h"
#include "orders/list_operations.h"

namespace lotest {
namespace {

class ListOpsFindTest : public ListOpsTest {
protected:
    void SetUp() override {
        ListOpsTest::SetUp();
        put('S', {{"BRJ0_", "C01-0003"}, {"DAT0_", day(2024, 5, 5)}, {"UUID_", "u3"}});
        put('S', {{"BRJ0_", "C01-0001"}, {"DAT0_", day(2024, 5, 7)}, {"UUID_", "u1"}});
        put('S', {{"BRJ0_", "C01-0005"}, {"DAT0_", day(2024, 5, 7)}, {"DOBN_", "== PONISTENO =="}, {"UUID_", "u5"}});
        put('S', {{"BRJ0_", "C01-0002"}, {"UUID_", "u2"}});  // no date
        open_list();
    }
    std::string at() { return list().eof() ? "(end)" : text::trim(list().str("BRJ0_")); }
};

TEST_F(ListOpsFindTest, ByNumberFindsMovesToTheTopOnZeroAndStaysWhenMissing) {
    struct Case {
        const char* typed;
        std::string stands_on;
        std::vector<std::string> boxes;  // after the prompt
    };
    const Case cases[] = {
        {"5", "C01-0005", {}},  // a cancelled order is found too
        {"1", "C01-0001", {}},
        {"0", "C01-0001", {}},  // the first by number
        {"9", "C01-0003", {"error GREŠKA: [Ne postoji dokument broj C01-0009]"}},
    };
    for (const Case& c : cases) {
        list().set_order(0);
        list().go_to(1);  // C01-0003
        list().set_order(2);
        first_box_ = ui_->boxes().size();
        ui_->answer_text(c.typed);
        orders::SPISAK_BROJ_TRAZI();
        auto b = shown();
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(b[0], "prompt TRAŽI: [Broj dokumenta]");
        b.erase(b.begin());
        EXPECT_EQ(b, c.boxes) << c.typed;
        EXPECT_EQ(at(), c.stands_on) << c.typed;
        EXPECT_EQ(list().order(), 1) << c.typed;
    }
}

TEST_F(ListOpsFindTest, ByDateFindsTheFirstOfTheDateAndKeepsTheDateOrder) {
    struct Case {
        std::vector<const char*> answers;  // to the prompts in turn; nullptr: cancelled
        std::string stands_on;
        std::vector<std::string> boxes;
    };
    const std::string prompt = "prompt TRAŽI: [Datum dokumenta]";
    const std::string refused = "error NEISPRAVAN DATUM: [\"31.02.2024\" nije datum.] [Datum se upisuje kao dd.mm.gggg.]";
    const Case cases[] = {
        {{"07.05.2024"}, "C01-0001", {prompt}},
        {{"05.05.2024"}, "C01-0003", {prompt}},
        {{nullptr}, "C01-0002", {prompt}},  // empty: the first in date order, the undated one
        {{"06.05.2024"}, "C01-0005", {prompt, "error GREŠKA: [Ne postoji dokument sa datumom 06.05.2024]"}},
        // A date that does not exist is no search: it is refused and asked again.
        {{"31.02.2024", "05.05.2024"}, "C01-0003", {prompt, refused, prompt}},
        {{"31.02.2024", nullptr}, "C01-0002", {prompt, refused, prompt}},
    };
    for (const Case& c : cases) {
        list().set_order(0);
        list().go_to(3);  // C01-0005, 7 May
        first_box_ = ui_->boxes().size();
        for (const char* answer : c.answers) {
            if (answer)
                ui_->answer_text(answer);
            else
                ui_->cancel_text();
        }
        orders::SPISAK_DATUM_TRAZI();
        const std::string what = c.answers[0] ? c.answers[0] : "cancel";
        EXPECT_EQ(shown(), c.boxes) << what;
        EXPECT_EQ(at(), c.stands_on) << what;
        EXPECT_EQ(list().order(), 2);
    }
}

TEST_F(ListOpsFindTest, SharedLibraryFormSelectsTheListSearchesZeroAndStaysWhenMissing) {
    list().go_to(1);
    xbase::select(20);  // another area is selected when a sibling program calls
    ui_->answer_text("0");
    docs::SPISAK_BROJ_TRAZI();
    EXPECT_EQ(xbase::selected(), 20);
    EXPECT_EQ(shown().back(), "error GREŠKA: [Ne postoji dokument broj C01-0000]");
    EXPECT_EQ(at(), "C01-0003") << "a failed search leaves the list on its record";
    ui_->answer_text("2");
    docs::SPISAK_BROJ_TRAZI();
    EXPECT_EQ(at(), "C01-0002");
    ui_->answer_text("05.05.2024");
    docs::SPISAK_DATUM_TRAZI();
    EXPECT_EQ(at(), "C01-0003");
    EXPECT_EQ(list().order(), 2);
    ui_->answer_text("01.01.2020");
    docs::SPISAK_DATUM_TRAZI();
    EXPECT_EQ(at(), "C01-0003");
    EXPECT_EQ(shown().back(), "error GREŠKA: [Ne postoji dokument sa datumom 01.01.2020]");
}

// The shared library's searches sound a tone of 50 Hz when they find the
// document; the main program's own sound none.
TEST_F(ListOpsFindTest, OnlyTheSharedLibrarysFindSoundsATone) {
    struct Case {
        void (*find)();
        const char* typed;
        std::vector<int> tones;
    } cases[] = {
        {docs::SPISAK_BROJ_TRAZI, "2", {50}},           {docs::SPISAK_BROJ_TRAZI, "9", {}},
        {docs::SPISAK_DATUM_TRAZI, "05.05.2024", {50}}, {docs::SPISAK_DATUM_TRAZI, "01.01.2020", {}},
        {orders::SPISAK_BROJ_TRAZI, "2", {}},           {orders::SPISAK_DATUM_TRAZI, "05.05.2024", {}},
    };
    for (const Case& c : cases) {
        xbase::select("oSPISAK");
        const std::size_t before = ui_->tones().size();
        ui_->answer_text(c.typed);
        c.find();
        std::vector<int> sounded;
        for (std::size_t i = before; i < ui_->tones().size(); ++i) sounded.push_back(ui_->tones()[i].frequency);
        EXPECT_EQ(sounded, c.tones) << c.typed;
    }
}

}  // namespace
}  // namespace lotest
