// The list window's row routines called from a sibling program's list: open
// in the form, the cancelled document, the row mark, the linked document, the
// items test and the browse presentation.
#include <gtest/gtest.h>

#include "docs/lists/list_row_ops.h"
#include "docs_list_fixture.h"

namespace doclists {
namespace {

using dialogs::BoxKind;

// A second handle of the list, as another station holds it.
struct OtherStation {
    std::unique_ptr<xbase::WorkArea> area;
    // The list is opened by the path that the session holds at this moment, so the kind must be
    // set before the object is made.
    OtherStation() {
        xbase::UseResult r;
        area = xbase::WorkArea::open_detached(tables::data_path(session::session().docs.Spi_dok), {}, r);
    }
    // A lock that is gained is given back at once, so asking does not block the routine under
    // test. False means that the row is held by somebody else.
    bool can_lock(std::uint32_t recno) {
        const bool ok = area->lock_record(recno);
        if (ok) area->unlock();
        return ok;
    }
};

class RowOpsTest : public DocsListTest {
protected:
    void TearDown() override {
        // The registered routines capture local variables of the tests by reference. They are
        // replaced by empty ones here so that no later call can reach variables that are gone.
        for (const char* n : {"OBRAZAC_PN", "OBRAZAC_PT", "OBRAZAC_PR"}) docs::register_form_routine(n, {});
        DocsListTest::TearDown();
    }
};

// The routine is called three times: with a free row, with a row locked elsewhere, and with a kind
// that has no form. The browse is refreshed in each case, hence 3 at the end, while the form
// opened once.
TEST_F(RowOpsTest, FormOpensWithTheRowLockedAndRefreshesTheBrowseOnEveryPath) {
    document({{"BRJ0_", "X01-0001"}, {"STAT_", "í"}});  // 25 wide: not the one-character mark
    xbase::WorkArea& list = open_list();
    list.go_top();
    OtherStation other;
    std::vector<std::string> opened;
    bool locked_while_open = false;
    // The lock is tested from inside the form routine, the only moment when it must be held. The
    // key arrives in its full width of 12 characters, with the trailing blanks.
    docs::register_form_routine("OBRAZAC_PN", [&](const std::string& sifra) {
        opened.push_back(sifra);
        locked_while_open = !other.can_lock(list.recno());
    });
    int refreshed = 0;
    const auto refresh = [&] { ++refreshed; };

    docs::SPISAK_OBRADI(refresh);
    EXPECT_EQ(opened, std::vector<std::string>{"X01-0001    "});
    EXPECT_TRUE(locked_while_open);
    EXPECT_TRUE(other.can_lock(list.recno())) << "released after the form";
    EXPECT_TRUE(boxes().empty());

    // Locked by another station: the network box, no form.
    ASSERT_TRUE(other.area->lock_record(list.recno()));
    docs::SPISAK_OBRADI(refresh);
    other.area->unlock();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Mreža");
    EXPECT_EQ(boxes()[0].lines, std::vector<std::string>{"Spisak dokumenata"});

    // A kind without a form routine.
    session::session().REFERAT = "RECEPTURA";
    // The row is free again here, so the routine gets as far as looking for a form. The box is
    // followed by a check that the lock was not left behind.
    docs::SPISAK_OBRADI(refresh);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].title, "SPISAK_OBRADI");
    EXPECT_EQ(boxes()[1].lines, std::vector<std::string>{"Programer"});
    EXPECT_TRUE(other.can_lock(list.recno())) << "the lock is released again";
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(refreshed, 3);
}

// The cancelled mark is tested twice, by _STAT_ alone and inside SPISAK_OBRADI, so the same tone
// and the same box are expected two times.
TEST_F(RowOpsTest, CancelledDocumentIsRefusedWithItsBoxAndNotLocked) {
    use_kind(kKalkulacija);  // STAT_ is one character wide here
    document({{"BRJ0_", "K01-0001"}, {"STAT_", "í"}});
    xbase::WorkArea& list = open_list();
    list.go_top();
    bool ran = false;
    docs::register_form_routine("OBRAZAC_PN", [&](const std::string&) { ran = true; });
    // A form routine is registered and the kind set to the production order, so that the form
    // stays closed because of the cancelled row and not for want of a routine.
    session::session().REFERAT = "PROIZVODNI NALOG";
    EXPECT_FALSE(docs::_STAT_());
    docs::SPISAK_OBRADI({});
    EXPECT_FALSE(ran);
    EXPECT_TRUE(OtherStation().can_lock(list.recno())) << "the row was not locked";
    using Tone = dialogs::TestUi::Tone;
    EXPECT_EQ(ui_->tones(), (std::vector<Tone>{{1200, 111}, {1200, 111}}));
    const auto b = boxes();
    ASSERT_EQ(b.size(), 2u);
    for (const auto& box : b) {
        EXPECT_EQ(box.kind, BoxKind::Error);
        EXPECT_EQ(box.title, "DOKUMENT JE PONIŠTEN");
        EXPECT_EQ(box.lines, (std::vector<std::string>{"PONIŠTENI DOKUMENT SE NE MOŽE KORISTITI",
                                                       "Obrišite ga iz spiska operacijom programa:",
                                                       "[ Održavanje ] i [ Rekonstrukcija podataka ]"}));
    }
    // The opposite case: a document with a blank STAT_ passes.
    xbase::close_all();
    use_kind(kKalkulacija);
    document({{"BRJ0_", "K01-0002"}, {"STAT_", " "}});
    open_list().go_top();
    EXPECT_TRUE(docs::_STAT_());
}

// A mark that is not blank is cleared and a blank one becomes "+": from "PO" the presses give two
// blanks, then "+ ". The third press would clear it again, but the row is locked elsewhere and the
// mark stays.
TEST_F(RowOpsTest, MarkTogglesAndALockedRowStaysAsItWas) {
    document({{"BRJ0_", "X01-0001"}, {"OPST_", "PO"}});
    xbase::WorkArea& list = open_list();
    list.go_top();
    docs::SPISAK_OZNAKA();
    EXPECT_EQ(list.str("OPST_"), "  ");
    docs::SPISAK_OZNAKA();
    EXPECT_EQ(list.str("OPST_"), "+ ");
    OtherStation other;
    ASSERT_TRUE(other.area->lock_record(list.recno()));
    docs::SPISAK_OZNAKA();
    EXPECT_EQ(list.str("OPST_"), "+ ");
    // The failed press shows no box, unlike SPISAK_OBRADI on a locked row; the tone still sounds.
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(ui_->tones().size(), 3u) << "a tone on every press";
    EXPECT_EQ(ui_->tones()[0].frequency, 100);
    other.area->unlock();
    xbase::close_all();
    // The table was closed first, so this reads the stored mark.
    EXPECT_EQ(rows(session::session().docs.Spi_dok)[0].at("OPST_").text(), "+ ");
}

TEST_F(RowOpsTest, LinkBoxShowsThePartnerAndTheLinkedDocument) {
    document({{"BRJ0_", "X01-0001"}, {"DOBS_", "00017"}, {"DOBN_", "Pogon 17"}, {"BRJ1_", "C01-0042"},
              {"DAT1_", day(2024, 5, 7)}, {"VAL1_", day(2024, 6, 1)}});
    open_list().go_top();
    // The answer is queued beforehand because the box waits for a choice.
    ui_->answer_choice(1);
    docs::SPISAK_VIDI_VEZU();
    ui_->expect_done();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Veza sa dokumentom");
    // The name is padded to 40 characters and the number keeps its field width, which explains the
    // gap before "od". The last line is a single blank.
    EXPECT_EQ(boxes()[0].lines,
              (std::vector<std::string>{"Sifra          : 00017",
                                        "Naziv          : " + text::pad_right("Pogon 17", 40),
                                        "Broj dokumenta : C01-0042     od 07.05.2024", "Rok placanja   : 01.06.2024", " "}));
}

// Only the items table gets a row and the list stays empty, so the answer can come from the items
// alone. A number that is found passes silently; a missing one brings the STOP box.
TEST_F(RowOpsTest, ItemsTestSeeksTheNumberAndRestoresTheSelectedArea) {
    item({{"BRJ0_", "X01-0001"}});
    xbase::WorkArea& list = open_list();
    open_items();
    EXPECT_TRUE(docs::IMA_STA_("X01-0001"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(docs::IMA_STA_("X01-0002"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "STOP");
    EXPECT_EQ(boxes()[0].lines, std::vector<std::string>{"Dokument nema podataka"});
    EXPECT_EQ(xbase::selected(), list.number());
}

TEST_F(RowOpsTest, BrowsePresentationIsSetAndReleased) {
    // Called without an argument, the routine leaves no presentation set, the same result as with
    // 0 at the end.
    docs::PODESI_BROWSER();
    EXPECT_FALSE(session::session().aBrowPres.has_value());
    docs::PODESI_BROWSER(1);
    // The value is asserted before it is dereferenced, and the count before the pairs are indexed.
    ASSERT_TRUE(session::session().aBrowPres.has_value());
    const auto& p = *session::session().aBrowPres;
    ASSERT_EQ(p.size(), 13u);
    EXPECT_EQ(p.front(), std::make_pair(117, 0));
    EXPECT_EQ(p[6], std::make_pair(107, 16));
    EXPECT_EQ(p.back(), std::make_pair(129, 10));
    docs::PODESI_BROWSER(0);
    EXPECT_FALSE(session::session().aBrowPres.has_value());
}

}  // namespace
}  // namespace doclists
