// The item edit transaction as a sibling program runs it: the item variables,
// the copy into the work table, the header carried into the rows and the
// write-back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "doc_caller_fixture.h"
#include "docs/lists/header_into_items.h"
#include "docs/lists/item_variables.h"
#include "docs/lists/item_work_table.h"
#include "platform/os/ini.h"
#include "support/other_process.h"

namespace {

using testsupport::trimmed;
using testsupport::ymd;
using ::testing::ElementsAre;

class ItemTransaction : public testsupport::DocumentCaller {
protected:
    // The work table's rows as "article:quantity:DRAL_".
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        // Leaves the work table at its end, so a test must move to a record before it reads fields
        // again. Quantities lose their decimals in the text built here.
        for (work().go_top(); !work().eof(); work().skip()) {
            out.push_back(trimmed(work().str("ROBS_")) + ":" + std::to_string(int(work().num("KOLI_"))) + ":" +
                          std::to_string(int(work().num("DRAL_"))));
        }
        return out;
    }
    // Counts the records of the whole items table, other documents' items included.
    std::uint32_t item_count() { return items().reccount(); }
};

TEST_F(ItemTransaction, VariablesCarryTheThirtyEightFieldsAndNothingElse) {
    add_document("N01-0001", ymd(2024, 3, 1));
    const std::uint32_t source = add_item("N01-0001", "00007", 3, 150);
    xbase::WorkArea& a = items();
    a.go_to(source);
    // Fields that are carried (STAT_, KLON_) and fields that are not (VRED_FBR_, DRAL_) are filled
    // with striking values, so that a lost or a surplus field shows up below.
    ASSERT_TRUE(a.rlock());
    a.put("STAT_", "odobreno");
    a.put("KLON_", std::string(100, 'k'));
    a.put("VRED_FBR_", 9.0);
    a.put("DRAL_", 12.0);
    a.unlock();

    docs::ItemVariables vars;
    // Fresh variables already answer with a zero or an empty date before any item is loaded.
    EXPECT_EQ(vars.number("KOLI"), 0);
    EXPECT_EQ(vars.date("DAT0"), xbase::empty_date());
    // The fill functions take no table; they work on the selected area and its current record.
    // That is why each call below follows a select and a move.
    xbase::select("oRACUNI");
    a.go_to(source);
    docs::NAPUNI_VARIJABLE_IZ_STAVKE(vars);
    // The text keeps the blanks that pad the field, so only its first eight characters are
    // compared.
    EXPECT_EQ(vars.text("_STAT").substr(0, 8), "odobreno");
    EXPECT_THROW(vars["STAT"], std::out_of_range) << "the status travels as _STAT only";
    EXPECT_EQ(vars.number("KOLI"), 3);

    // Into a fresh record: the carried fields equal, the others empty.
    xbase::select("oRADNA");
    ASSERT_TRUE(work().append_blank());
    docs::NAPUNI_STAVKU_IZ_VARIJABLI(vars);
    // Goes through the program's own field list, so a field added there is checked here too.
    for (const docs::ItemField& f : docs::item_fields()) EXPECT_EQ(work().get(f.field), a.get(f.field)) << f.field;
    // The source holds 9 in VRED_FBR_ and 12 in DRAL_, so the zeros prove that these fields were
    // left out.
    for (const char* f : {"CENA_FBR_", "VRED_FBR_", "DRAL_"}) EXPECT_EQ(work().num(f), 0) << f;
    for (const char* f : {"TARI_", "LINK_"}) EXPECT_EQ(trimmed(work().str(f)), "") << f;

    // Into an existing record: only the carried fields change.
    vars["KOLI"] = 5.0;
    vars["_STAT"] = std::string("novo");
    xbase::select("oRACUNI");
    a.go_to(source);
    // Unlike the record just appended to the work table, this one already exists in a shared table
    // and needs its lock before the write.
    ASSERT_TRUE(a.rlock());
    docs::NAPUNI_STAVKU_IZ_VARIJABLI(vars);
    a.unlock();
    a.go_to(source);
    EXPECT_EQ(a.num("KOLI_"), 5);
    EXPECT_EQ(trimmed(a.str("STAT_")), "novo");
    // The values not held in the variables survive the write, because the record is not emptied
    // first.
    EXPECT_EQ(a.num("DRAL_"), 12);
    EXPECT_EQ(a.num("VRED_FBR_"), 9);
    EXPECT_EQ(trimmed(a.str("LINK_")), "link-N01-0001-00007");
}

TEST_F(ItemTransaction, CopyOutTakesTheDocumentsItemsInNumberOrder) {
    add_document("N01-0001", ymd(2024, 3, 1));
    add_document("N01-0002", ymd(2024, 3, 2));
    // The two documents' items are mixed on purpose: this document gets records 1, 3 and 4, so a
    // copy that ran on from the first record would pick up a foreign item.
    const std::uint32_t a = add_item("N01-0002", "00001", 1);
    add_item("N01-0001", "00009", 9);
    const std::uint32_t b = add_item("N01-0002", "00002", 2);
    const std::uint32_t c = add_item("N01-0002", "00003", 3);
    add_item("N01-00021", "00004", 4);  // a longer number is another document
    stand_on("N01-0002");
    // The copy is started with another area selected, to show that it finds its tables by alias
    // and selects the list when done.
    xbase::select("oRACUNI");

    docs::D_ODLEPI();
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    // DRAL_ of each copied row holds the record number of its item, which the write-back later
    // uses to find it: the rows are 00001:1:1, 00002:2:3 and 00003:3:4.
    EXPECT_THAT(rows(), ElementsAre("00001:1:" + std::to_string(a), "00002:2:" + std::to_string(b),
                                    "00003:3:" + std::to_string(c)));
    for (work().go_top(); !work().eof(); work().skip()) {
        // Follows the row's DRAL_ back to the item, so a wrong record number would show as
        // differing fields.
        items().go_to(std::uint32_t(work().num("DRAL_")));
        for (const docs::ItemField& f : docs::item_fields())
            EXPECT_EQ(work().get(f.field), items().get(f.field)) << f.field;
        EXPECT_EQ(work().num("CENA_FBR_"), 0) << "not a carried field";
    }
}

TEST_F(ItemTransaction, ADocumentWithoutItemsGetsFiveBlankRowsThatAreNotStored) {
    add_document("N01-0001", ymd(2024, 3, 1));
    // An item of another document keeps the items table from being empty; it must be neither
    // copied nor counted as this document's.
    add_item("N01-0009", "00001", 1);
    stand_on("N01-0001");
    docs::D_ODLEPI();
    // The blank rows have quantity 1 but no article, and their DRAL_ of 0 marks them as not yet
    // stored.
    EXPECT_THAT(rows(), ElementsAre(":1:0", ":1:0", ":1:0", ":1:0", ":1:0"));
    work().go_bottom();
    // The last row is checked, so the header values must have been put into every row up to the
    // end and not only into the first.
    EXPECT_EQ(trimmed(work().str("BRJ0_")), "N01-0001");
    EXPECT_EQ(work().date("DAT0_"), ymd(2024, 3, 1));
    EXPECT_EQ(work().date("DAT1_"), ymd(2024, 2, 1));
    EXPECT_EQ(work().date("VAL1_"), ymd(2024, 4, 30));
    EXPECT_EQ(work().str("FLAG_"), "=");
    EXPECT_EQ(trimmed(work().str("BRJ1_")), "") << "the linked number is not copied";
    work().go_top();
    EXPECT_EQ(work().recno(), 1u) << "stands on the first row";

    // Rows without an article are passed over and do not count as a failure, so the result is true
    // with nothing stored.
    EXPECT_TRUE(docs::D_ZALEPI());
    EXPECT_EQ(xbase::current().alias(), "OSPISAK");
    // Still only the other document's item.
    EXPECT_EQ(item_count(), 1u);
}

TEST_F(ItemTransaction, WriteBackUpdatesCopiedRowsAndAppendsNewOnesOnce) {
    add_document("N01-0001", ymd(2024, 3, 1));
    const std::uint32_t first = add_item("N01-0001", "00001", 1);
    const std::uint32_t second = add_item("N01-0001", "00002", 2);
    stand_on("N01-0001");
    docs::D_ODLEPI();

    work().go_top();
    work().put("KOLI_", 11.0);
    // Three new rows: one complete, one with quantity 0 and one with a blank article. Both an
    // article and a quantity are needed for a row to be stored.
    for (auto [article, quantity] : {std::pair{"00005", 2.0}, {"00006", 0.0}, {"     ", 4.0}}) {
        ASSERT_TRUE(work().append_blank());
        work().put("BRJ0_", "N01-0001");
        work().put("ROBS_", article);
        work().put("KOLI_", quantity);
    }
    EXPECT_TRUE(docs::D_ZALEPI());
    ASSERT_EQ(item_count(), 3u) << "only the new row with an article and a quantity";
    items().go_to(first);
    EXPECT_EQ(items().num("KOLI_"), 11);
    // LINK_, CENA_FBR_ and TARI_ are not carried through the work table, so an update must leave
    // them as they were in the item.
    EXPECT_EQ(trimmed(items().str("LINK_")), "link-N01-0001-00001");
    EXPECT_EQ(items().num("CENA_FBR_"), 7.5);
    EXPECT_EQ(items().str("TARI_"), "A");
    items().go_to(second);
    EXPECT_EQ(items().num("KOLI_"), 2);
    // Two items existed before, so the appended one is record 3.
    items().go_to(3);
    EXPECT_EQ(trimmed(items().str("ROBS_")), "00005");
    EXPECT_EQ(items().num("KOLI_"), 2);

    // The appended row now names its item: a second write-back updates it.
    work().go_to(3);
    EXPECT_EQ(work().num("DRAL_"), 3);
    work().put("KOLI_", 8.0);
    EXPECT_TRUE(docs::D_ZALEPI());
    EXPECT_EQ(item_count(), 3u);
    items().go_to(3);
    EXPECT_EQ(items().num("KOLI_"), 8);
}

TEST_F(ItemTransaction, ALockedOrReplacedItemIsLeftAndTheOthersAreWritten) {
    add_document("N01-0001", ymd(2024, 3, 1));
    const std::uint32_t locked = add_item("N01-0001", "00001", 1);
    const std::uint32_t replaced = add_item("N01-0001", "00002", 2);
    const std::uint32_t free = add_item("N01-0001", "00003", 3);
    stand_on("N01-0001");
    docs::D_ODLEPI();
    // All rows get the same new quantity, so any item that still shows its old one was not
    // written.
    for (work().go_top(); !work().eof(); work().skip()) work().put("KOLI_", 50.0);

    // Another station holds the first item and has put another item into the
    // second one's record.
    auto other = xbase::use(items_path_, "other", {xbase::OpenMode::Shared, false, {items_index_}});
    ASSERT_TRUE(other);
    other.area->go_to(replaced);
    ASSERT_TRUE(other.area->rlock());
    // The record number stays valid while its content now belongs to another document. The
    // write-back must therefore look at the record before writing and not rely on DRAL_ alone.
    other.area->put("BRJ0_", "N01-0777");
    other.area->put("LINK_", "link-of-another-item");
    other.area->unlock();
    other.area->go_to(locked);
    // This lock is held until the write-back has returned.
    ASSERT_TRUE(other.area->rlock());

    // One row that could not be written is enough for false, although the rest was stored.
    EXPECT_FALSE(docs::D_ZALEPI());
    other.area->unlock();
    items().go_to(locked);
    EXPECT_EQ(items().num("KOLI_"), 1);
    items().go_to(replaced);
    EXPECT_EQ(items().num("KOLI_"), 2);
    EXPECT_EQ(trimmed(items().str("BRJ0_")), "N01-0777");
    // The third row comes after both refused ones, so this shows that the loop goes on past them.
    items().go_to(free);
    EXPECT_EQ(items().num("KOLI_"), 50);
}

TEST_F(ItemTransaction, ARefusedAppendLeavesTheRowUnstoredAndTheResultFalse) {
    add_document("N01-0001", ymd(2024, 3, 1));
    const std::uint32_t stored = add_item("N01-0001", "00001", 1);
    stand_on("N01-0001");
    docs::D_ODLEPI();
    work().go_top();
    // One changed row and one new row are waiting, so the later retry has both an update and an
    // append to do.
    work().put("KOLI_", 6.0);
    ASSERT_TRUE(work().append_blank());
    work().put("ROBS_", "00008");
    work().put("KOLI_", 1.0);

    auto other = xbase::use(items_path_, "other", {xbase::OpenMode::Shared, false, {items_index_}});
    ASSERT_TRUE(other);
    // The file lock of the other area covers the whole table, so no record can be added while it
    // is held.
    ASSERT_TRUE(other.area->flock());
    EXPECT_FALSE(docs::D_ZALEPI());
    other.area->unlock();
    EXPECT_EQ(item_count(), 1u);
    work().go_bottom();
    // Had DRAL_ been set in spite of the refused append, the retry would try to update an item
    // that does not exist.
    EXPECT_EQ(work().num("DRAL_"), 0) << "still a new row: the next write-back appends it";

    EXPECT_TRUE(docs::D_ZALEPI());
    EXPECT_EQ(item_count(), 2u);
    // The retry brings the changed quantity of the existing item as well as the new row.
    items().go_to(stored);
    EXPECT_EQ(items().num("KOLI_"), 6);
}

TEST_F(ItemTransaction, AMissingAliasIsReportedAndNothingIsTouched) {
    add_document("N01-0001", ymd(2024, 3, 1));
    // Only the work table is missing; the list and the items stay open, and both functions must
    // still stop before using them.
    xbase::close_area("oRADNA");
    EXPECT_FALSE(docs::D_ZALEPI());
    docs::D_ODLEPI();
    ASSERT_EQ(ui_.boxes_of(dialogs::BoxKind::Error).size(), 2u);
    EXPECT_THAT(ui_.boxes()[0].lines, ElementsAre("Nije otvorena tabela oRADNA"));
    // The first box comes from D_ZALEPI, which was called first, and carries the function's name
    // as its title.
    EXPECT_EQ(ui_.boxes()[0].title, "D_ZALEPI");
}

// The header into the rows, by kind.
class HeaderIntoItems : public testsupport::DocumentCaller {
protected:
    void SetUp() override {
        // The base class opens the tables, so it has to run before the document is added.
        DocumentCaller::SetUp();
        add_document("N01-0005", ymd(2024, 5, 5));
        ASSERT_TRUE(list().rlock());
        list().put("DOBO_", "P");
        list().put("SIFRA_", "00077");
        list().put("NAZIV_", "Sto hrastov");
        list().put("JMERE_", "kom");
        list().put("KOLIC_", 12.0);
        list().put("KLON_", "klon zaglavlja");
        // 99 differs from the real total of the rows, so the tests can tell whether the total was
        // written.
        list().put("ZBIR_", 99.0);
        list().unlock();
        fill_rows();
    }
    // Puts back two rows with old values that differ from the header's. Because an earlier call
    // changes the rows, a test that carries the header more than once needs this before each call.
    void fill_rows() {
        work().zap();
        // The values add up to 150.75, the total expected in the list record.
        for (double value : {100.25, 50.5}) {
            ASSERT_TRUE(work().append_blank());
            work().put("BRJ0_", "N01-0004");
            work().put("VAL1_", ymd(2020, 1, 1));
            work().put("BRJ1_", "stari");
            work().put("VRED_VPR_", value);
        }
    }
    void all_rows(const std::function<void()>& check) {
        // The check runs on the current row, and the work table stands at its end afterwards.
        for (work().go_top(); !work().eof(); work().skip()) check();
    }
};

TEST_F(HeaderIntoItems, EachKindTakesItsFieldsAndTheTotalIsStored) {
    struct Case {
        const char* kind;
        double tip_trebovanja;
        // Each flag names a group of fields that the kind takes from the header: BRJ0_ and MAGS_,
        // then BRJ1_, then SIFRA_ and KOLIC_, then KLON_ and DOBO_.
        bool numbers, links, product, klon;
    } cases[] = {
        {"PROIZVODNI NALOG", 0, true, true, false, false},
        {"PROIZVODNO TREBOVANJE", 0, true, true, true, true},
        {"PROIZVODNO TREBOVANJE", 1, true, true, false, false},
        {"PROIZVODNA RECEPTURA", 0, true, false, false, true},
        {"RECEPTURA", 0, true, false, false, true},
        {"KALKULACIJA", 0, false, false, false, false},
    };
    const std::string ini = os::join(data_dir_, "VENTORIX.INI");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.tip_trebovanja));
        fill_rows();
        session::session().REFERAT = c.kind;
        // Written for each case, so the setting of the case before cannot leak in. It is what
        // separates the two PROIZVODNO TREBOVANJE cases: 0 takes the product and KLON_, 1 takes
        // neither.
        ASSERT_TRUE(os::ini_write_number(ini, "TREBOVANJE", "tip_trebovanja", c.tip_trebovanja));
        stand_on("N01-0005");
        ASSERT_TRUE(list().rlock());
        // The total of the previous case is overwritten, so each case must store 150.75 itself.
        list().put("ZBIR_", 99.0);
        list().unlock();
        docs::ItemVariables caller;
        docs::D_SRAVNI("oSPISAK", "oRADNA", &caller);
        EXPECT_EQ(xbase::current().alias(), "OSPISAK");
        EXPECT_EQ(work().recno(), 1u);
        // The caller's variable gets the header's KLON for all kinds tried, even where the rows do
        // not take the field.
        EXPECT_EQ(trimmed(caller.text("KLON")), "klon zaglavlja");
        all_rows([&] {
            EXPECT_EQ(trimmed(work().str("BRJ0_")), c.numbers ? "N01-0005" : "N01-0004");
            EXPECT_EQ(work().str("MAGS_"), c.numbers ? "01" : "  ");
            EXPECT_EQ(trimmed(work().str("BRJ1_")), c.links ? "VEZA-05" : "stari");
            // The due date has no flag of its own: it goes along with the product, and PROIZVODNI
            // NALOG takes it without the product.
            const bool due = std::string(c.kind) == "PROIZVODNI NALOG" || c.product;
            EXPECT_EQ(work().date("VAL1_"), due ? ymd(2024, 4, 30) : ymd(2020, 1, 1));
            EXPECT_EQ(trimmed(work().str("SIFRA_")), c.product ? "00077" : "");
            EXPECT_EQ(work().num("KOLIC_"), c.product ? 12 : 0);
            EXPECT_EQ(trimmed(work().str("KLON_")), c.klon ? "klon zaglavlja" : "");
            EXPECT_EQ(trimmed(work().str("DOBO_")), c.klon ? "P" : "");
        });
        // A move by zero stays on the record but makes the area fetch it again, so the stored
        // total is compared.
        list().skip(0);
        // KALKULACIJA takes no header fields at all, yet its total is stored too.
        EXPECT_DOUBLE_EQ(list().num("ZBIR_"), 150.75);
    }
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(HeaderIntoItems, SalesChangeNothingAndAnEmptyTableTotalsZero) {
    session::session().REFERAT = "PRODAJA ARTIKALA";
    stand_on("N01-0005");
    // The variables are optional; here and below the call is made without them.
    docs::D_SRAVNI("oSPISAK", "oRADNA");
    work().go_top();
    EXPECT_EQ(trimmed(work().str("BRJ0_")), "N01-0004");
    list().skip(0);
    // For this kind the total is left alone as well, unlike KALKULACIJA.
    EXPECT_EQ(list().num("ZBIR_"), 99);

    session::session().REFERAT = "PROIZVODNI NALOG";
    work().zap();
    docs::D_SRAVNI("oSPISAK", "oRADNA");
    list().skip(0);
    // With no rows the sum is 0 and is still written over the old 99.
    EXPECT_EQ(list().num("ZBIR_"), 0);
}

// The calling form holds its list record locked while D_SRAVNI completes the
// items: the total is written under that lock and the lock stays, so a second
// workstation cannot take the same document; once the form lets go it can.
TEST_F(HeaderIntoItems, TheFormsLockOnTheListRecordStaysAndASecondWorkstationIsRefused) {
    session::session().REFERAT = "PROIZVODNI NALOG";
    stand_on("N01-0005");
    const std::uint32_t record = list().recno();
    ASSERT_TRUE(list().rlock());  // the form's lock
    docs::D_SRAVNI("oSPISAK", "oRADNA");
    EXPECT_TRUE(list().is_locked(record)) << "the form still holds its record";
    list().skip(0);
    EXPECT_DOUBLE_EQ(list().num("ZBIR_"), 150.75);
    // The attempt runs in a process of its own, so the lock is tested between processes and not
    // just between two areas of this one.
    const auto try_record = [this, record] {
        return testsupport::OtherProcess([this, record] {
            auto r = xbase::use(list_path_, "other", {xbase::OpenMode::Shared, false, {}});
            if (!r) return false;
            r.area->go_to(record);
            // keep() leaves the area open after this function returns; otherwise r would close it
            // and a lock just taken would be lost.
            return r.area.keep().rlock();
        });
    };
    {
        // The inner block ends the second process before the test goes on.
        testsupport::OtherProcess second = try_record();
        EXPECT_FALSE(second.holding()) << "the second workstation is refused the record";
    }
    // The core alike: under the held lock the total is stored and the lock stays.
    fill_rows();
    const docs::HeaderCarryResult r = docs::carry_header_into_items(list(), work(), {"PROIZVODNI NALOG", true});
    // The core reports through its result instead of a box: whether the total was stored, and its
    // value.
    EXPECT_TRUE(r.total_stored);
    EXPECT_DOUBLE_EQ(r.total, 150.75);
    EXPECT_TRUE(list().is_locked(record));
    // The next header write of the form goes through under its lock.
    list().put("ZBIR_", 1.0);
    list().unlock();
    {
        // The same attempt that failed before succeeds after the unlock, so the earlier refusal
        // came from the form's lock and not from the attempt itself.
        testsupport::OtherProcess second = try_record();
        EXPECT_TRUE(second.holding()) << "released by the form, not by D_SRAVNI";
    }
    EXPECT_TRUE(ui_.boxes().empty());
}

// A second process holds the list record while D_SRAVNI runs: the items are
// completed, the total is not written, and the network message says why.
TEST_F(HeaderIntoItems, ARecordHeldByAnotherProcessKeepsItsTotalAndTheItemsAreCompleted) {
    session::session().REFERAT = "PROIZVODNI NALOG";
    stand_on("N01-0005");
    const std::uint32_t record = list().recno();
    testsupport::OtherProcess other([this, record] {
        auto r = xbase::use(list_path_, "other", {xbase::OpenMode::Shared, false, {}});
        if (!r) return false;
        r.area->go_to(record);
        return r.area.keep().rlock();
    });
    // Without this the test could pass or fail for the wrong reason, as the record might not be
    // locked at all.
    ASSERT_TRUE(other.holding());
    docs::D_SRAVNI("oSPISAK", "oRADNA");
    // The lock is released before the results are read.
    other.end();
    // Completing the rows does not depend on the list record's lock; only the total does.
    all_rows([&] { EXPECT_EQ(trimmed(work().str("BRJ0_")), "N01-0005"); });
    list().skip(0);
    EXPECT_EQ(list().num("ZBIR_"), 99);
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].title, "MREŽA");
    EXPECT_THAT(ui_.boxes()[0].lines, ::testing::Contains("spisak dokumenata"));
}

TEST_F(HeaderIntoItems, ALockedListRecordKeepsItsTotalAndSaysSo) {
    stand_on("N01-0005");
    // The lock is held by a second area of this same process this time. No index is opened, as a
    // record number is enough to reach the record.
    auto other = xbase::use(list_path_, "other", {xbase::OpenMode::Shared, false, {}});
    ASSERT_TRUE(other);
    other.area->go_to(list().recno());
    ASSERT_TRUE(other.area->rlock());
    docs::D_SRAVNI("oSPISAK", "oRADNA");
    other.area->unlock();
    all_rows([&] { EXPECT_EQ(trimmed(work().str("BRJ0_")), "N01-0005"); });
    list().skip(0);
    // The old total stays while the rows already have the new number, so the two can disagree
    // until a later call succeeds; the network message tells the user.
    EXPECT_EQ(list().num("ZBIR_"), 99);
    ASSERT_EQ(ui_.boxes().size(), 1u);
    EXPECT_EQ(ui_.boxes()[0].title, "MREŽA");
    EXPECT_THAT(ui_.boxes()[0].lines, ::testing::Contains("spisak dokumenata"));
}

}  // namespace
