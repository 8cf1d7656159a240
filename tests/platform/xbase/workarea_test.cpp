// Work areas: selection and aliases, moving with filters and hidden deleted
// records, locate, scopes, and the indexes kept current while records change.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "dbf_test_support.h"
#include "platform/text/text.h"
#include "platform/xbase/error.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"

namespace {

using namespace xbase;

// Builds small tables, moves through them in a work area and checks where each move stops, what
// the fields read there and what the indexes hold. make() writes a table and closes it again, the
// test reopens it under its own alias, and walk() turns a pass over it into a list of N_ values.
// Indexes are compared with an answer worked out separately: sorted_keys evaluates the key on each
// record and sorts the results, index_walk reads the index from end to end. Hiding deleted records
// is switched by a free function and not on an area, so a test that turns it on changes later
// moves too.
class WorkAreas : public xbtest::TableTest {
protected:
    // A table of n records: K_ = "k<i % 3>", N_ = i.
    void make(const std::string& name, int n) {
        create_table(data(name), {{"K_", 'C', 4, 0}, {"N_", 'N', 5, 0}, {"D_", 'D', 8, 0}});
        UseOptions o;
        o.mode = OpenMode::Exclusive;
        auto r = use(data(name), "MAKE", o);
        ASSERT_TRUE(r) << r.reason;
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(r.area->append_blank());
            // N_ equals the record number and is unique, while K_ repeats every three records: 1,
            // 4 and 7 share k1. That gives seeks and locates duplicates to step through.
            r.area->put("K_", Value("k" + std::to_string(i % 3)));
            r.area->put("N_", i);
        }
        close_area("MAKE");
    }
    std::vector<int> walk(WorkArea& a, bool backwards = false) {
        std::vector<int> out;
        if (backwards) {
            // Moving back from the first record sets bof() but stays on that record, so the flag
            // has to end the loop; the record number would never pass 1. With nothing visible both
            // flags are set and either loop returns an empty list.
            for (a.go_bottom(); !a.bof(); a.skip(-1)) out.push_back(int(a.num("N_")));
        } else {
            for (a.go_top(); !a.eof(); a.skip()) out.push_back(int(a.num("N_")));
        }
        return out;
    }
};

TEST_F(WorkAreas, SelectionAliasesAndTheGuard) {
    make("A.DBF", 2);
    make("B.DBF", 3);
    auto a = use(data("A.DBF"), "first");
    ASSERT_TRUE(a);
    // Neither extension nor alias is given: B.DBF is opened and the alias B comes from the file
    // name.
    auto b = use(data("B"), "");
    ASSERT_TRUE(b);
    EXPECT_EQ(a.area->number(), 1);
    EXPECT_EQ(b.area->number(), 2);
    EXPECT_EQ(b.area->alias(), "B");
    EXPECT_EQ(selected(), 2);
    // Aliases are compared without regard to case, so First collides with the open first.
    EXPECT_EQ(use(data("B.DBF"), "First").status, OpenStatus::AliasInUse);
    EXPECT_EQ(use(data("MISSING.DBF"), "M").status, OpenStatus::NotFound);
    {
        // The guard holds area 2 while FIRST is selected and closed inside the block. The selected
        // area is then empty and current() throws, until the end of the block brings area 2 back.
        SelectionGuard guard;
        ASSERT_TRUE(select("FIRST"));
        EXPECT_EQ(current().reccount(), 2u);
        close_area("FIRST");
        EXPECT_THROW(current(), Error);
    }
    EXPECT_EQ(selected(), 2);
    EXPECT_FALSE(select("first"));
    auto again = use(data("a.dbf"), "again");  // the free area 1 is reused
    EXPECT_EQ(again.area->number(), 1);
    close_all();
    EXPECT_EQ(area(1), nullptr);
    EXPECT_EQ(area(2), nullptr);
}

TEST_F(WorkAreas, MovingAtBothEndsWithFiltersAndDeletedRecords) {
    make("T.DBF", 6);
    auto r = use(data("T.DBF"), "T", {OpenMode::Exclusive, false, {}});
    WorkArea& a = *r.area;
    EXPECT_EQ(walk(a), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(walk(a, true), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    a.go_top();
    a.skip(-1);
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.recno(), 1u);
    a.go_bottom();
    a.skip();
    EXPECT_TRUE(a.eof());
    // The end position is one past the last record, 7 for six records. Fields read blank there and
    // a put is refused, and one step back returns to record 6.
    EXPECT_EQ(a.recno(), 7u);
    EXPECT_EQ(a.str("K_"), "    ");
    EXPECT_THROW(a.put("N_", 1), Error);
    a.skip(-1);
    EXPECT_EQ(a.recno(), 6u);
    // A record number beyond the table is no error; it leads to the same end position.
    a.go_to(99);
    EXPECT_TRUE(a.eof());

    a.go_to(2);
    a.delete_record();
    a.go_to(5);
    a.delete_record();
    // Deleting only marks a record, so all six are still walked until the switch below hides 2 and
    // 5.
    EXPECT_EQ(walk(a).size(), 6u);
    set_deleted_hidden(true);
    EXPECT_EQ(walk(a), (std::vector<int>{1, 3, 4, 6}));
    // The filter works on top of the hiding: 2 and 5 are gone already and the condition drops 1,
    // leaving 3, 4 and 6.
    a.set_filter([](WorkArea& w) { return w.num("N_") > 1; });
    EXPECT_EQ(walk(a), (std::vector<int>{3, 4, 6}));
    EXPECT_EQ(walk(a, true), (std::vector<int>{6, 4, 3}));
    a.go_to(1);  // go_to ignores the filter
    EXPECT_EQ(a.recno(), 1u);
    EXPECT_EQ(a.count(), 3u);
    a.set_filter([](WorkArea&) { return false; });
    a.go_top();
    // With no visible record there is nowhere to stand, so both ends are reported at once.
    EXPECT_TRUE(a.eof() && a.bof());
    a.clear_filter();
    set_deleted_hidden(false);
    a.go_to(2);
    a.recall();
    a.skip(0);
    EXPECT_FALSE(a.deleted());
}

TEST_F(WorkAreas, LocateScopesCountAndSum) {
    make("T.DBF", 10);
    // keep() leaves the area open after the temporary result is gone, so the reference stays good.
    WorkArea& a = use(data("T.DBF"), "T", {OpenMode::Exclusive, false, {}}).area.keep();
    // Fields come back at full width, so the comparison needs the two trailing blanks of a 4-wide
    // K_.
    const Predicate k1 = [](WorkArea& w) { return w.str("K_") == "k1  "; };
    EXPECT_TRUE(a.locate(k1));
    EXPECT_EQ(a.recno(), 1u);
    // The search resumes after the current match, going 1, 4, 7, 10. The next call runs off the
    // table and clears found().
    EXPECT_TRUE(a.continue_locate());
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_TRUE(a.continue_locate());
    EXPECT_TRUE(a.continue_locate());
    EXPECT_EQ(a.recno(), 10u);
    EXPECT_FALSE(a.continue_locate());
    EXPECT_TRUE(a.eof());
    EXPECT_FALSE(a.found());
    // A while condition stops the search where it fails.
    a.go_to(2);
    // The while condition is tested before the search condition: 2 and 3 do not match, and at
    // record 4 the search stops without a hit although 4 is a k1.
    EXPECT_FALSE(a.locate(k1, Scope::rest().as_long_as([](WorkArea& w) { return w.num("N_") < 4; })));
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_FALSE(a.eof());

    EXPECT_EQ(a.count(Scope::all().where(k1)), 4u);
    a.go_to(3);
    // The current record counts as the first of the four, so 3, 4, 5 and 6 are counted and the
    // position ends on 6.
    EXPECT_EQ(a.count(Scope::next(4)), 4u);
    EXPECT_EQ(a.recno(), 6u);
    EXPECT_EQ(a.count(Scope::record(9)), 1u);
    // Field names ignore case, so both columns add up the same field: 1 + 4 + 7 + 10 = 22.
    const auto sums = a.sum({"N_", "n_"}, Scope::all().where(k1));
    EXPECT_DOUBLE_EQ(sums[0], 1 + 4 + 7 + 10);
    EXPECT_DOUBLE_EQ(sums[1], sums[0]);
    EXPECT_THROW(a.sum({"K_"}), Error);
    // Replace all over a scope, and the record-to-array transfer.
    a.eval([](WorkArea& w) { w.put("N_", w.num("N_") * 10); }, Scope::all().where(k1));
    // The k1 records sum to 22 and become ten times as large, so the total of 55 grows by 9 * 22
    // to 253.
    EXPECT_DOUBLE_EQ(a.sum({"N_"})[0], 55 + 9 * (1 + 4 + 7 + 10));
    a.go_to(1);
    // Record 1 holds N_ = 10 after the replacement, and gather() writes its values over record 2.
    auto values = a.scatter();
    a.go_to(2);
    a.gather(values);
    EXPECT_DOUBLE_EQ(a.num("N_"), 10);
    EXPECT_EQ(a.str("K_"), "k1  ");
}

// Keys of every record in table order, sorted as the index must hold them.
std::vector<std::pair<std::string, std::uint32_t>> sorted_keys(WorkArea& a, int n) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    NtxIndex& ix = a.index(n);
    for (std::uint32_t r = 1; r <= a.reccount(); ++r) {
        // Moves the area, so the caller's position is lost and ends on the last record.
        a.go_to(r);
        // The key is evaluated on a whole record image: the deletion mark in the first byte, then
        // the raw bytes of the fields in order.
        std::string rec(1, a.deleted() ? '*' : ' ');
        for (int i = 0; i < a.field_count(); ++i) rec += a.raw(i);
        out.emplace_back(ix.key().evaluate(rec.data()), r);
    }
    // Pairs sort by key and then by record number, so the comparison with index_walk also demands
    // that equal keys stand in record order.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::pair<std::string, std::uint32_t>> index_walk(NtxIndex& ix) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    // Record number 0 marks the end, so an empty index gives an empty list.
    for (auto r = ix.first(); r != 0; r = ix.next()) out.emplace_back(ix.current_key(), r);
    return out;
}

TEST_F(WorkAreas, IndexesStayCurrentThroughAppendsChangesDeletesAndPack) {
    make("T.DBF", 0);
    WorkArea& a = use(data("T.DBF"), "T", {OpenMode::Exclusive, false, {}}).area.keep();
    // This key uses both fields, so a change to either one moves the entry; the second index
    // depends on N_ alone.
    a.create_index(data("T_K"), "K_+STR(N_,5)");
    a.create_index(data("T_N.NTX"), "N_");
    a.set_order(1);
    // The fixed seed repeats the same run of changes each time, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(a.append_blank());
        a.put("K_", Value(std::string(1, char('a' + rng() % 5))));
        a.put("N_", int(rng() % 1000));
    }
    for (int i = 0; i < 200; ++i) {
        a.go_to(1 + rng() % 300);
        // Every third step deletes; of the others, odd steps change K_ and even ones N_. Field and
        // value are chosen by the same test so that their types agree.
        if (i % 3 == 0) a.delete_record();
        else a.put(i % 2 ? "K_" : "N_", i % 2 ? Value(std::string(1, char('a' + rng() % 5))) : Value(int(rng() % 1000)));
    }
    a.commit();
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(index_walk(a.index(n)), sorted_keys(a, n)) << n;
        // Records marked deleted keep their index entries, so the count is still 300 until pack()
        // removes them and renumbers the rest.
        EXPECT_EQ(a.index(n).verify(), 300u);
    }
    a.pack();
    EXPECT_LT(a.reccount(), 300u);
    for (int n = 1; n <= 2; ++n) EXPECT_EQ(index_walk(a.index(n)), sorted_keys(a, n)) << n;
    // Closed and opened again with both indexes in a fixed order.
    close_area("T");
    auto r = use(data("T.DBF"), "T", {OpenMode::Shared, false, {data("T_K.NTX"), data("t_n")}});
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(r.area->order(), 1);
    EXPECT_EQ(r.area->index_count(), 2);
    // Building an open index again replaces it in the area, which goes on with the new file.
    r.area->set_order(0);
    // No index was in control, and rebuilding the second one makes it controlling without adding a
    // third.
    r.area->create_index(data("T_N.NTX"), "N_");
    EXPECT_EQ(r.area->index_count(), 2);
    EXPECT_EQ(r.area->order(), 2);
    ASSERT_TRUE(r.area->append_blank());
    // Earlier values stay below 1000, so this key belongs at the very end of the rebuilt index.
    r.area->put("N_", 5000);
    r.area->unlock();
    EXPECT_EQ(index_walk(r.area->index(2)), sorted_keys(*r.area, 2));
}

TEST_F(WorkAreas, SeekExactSoftAndDuplicates) {
    make("T.DBF", 9);  // keys k1 k2 k0 k1 k2 k0 ...
    WorkArea& a = use(data("T.DBF"), "T", {OpenMode::Exclusive, false, {}}).area.keep();
    a.create_index(data("T_K"), "K_");
    a.create_index(data("T_N"), "N_");
    a.set_order(1);
    EXPECT_TRUE(a.seek(Value("k1")));
    EXPECT_EQ(a.recno(), 1u);
    std::vector<int> dups;
    // Equal keys follow each other in record order, so skipping on from the first k1 gives 1, 4
    // and 7.
    while (!a.eof() && a.str("K_") == "k1  ") {
        dups.push_back(int(a.num("N_")));
        a.skip();
    }
    EXPECT_EQ(dups, (std::vector<int>{1, 4, 7}));
    EXPECT_FALSE(a.seek(Value("k15")));
    EXPECT_TRUE(a.eof());
    // k15 falls between k1 and k2. A plain miss goes to the end, while a soft one stands on the
    // next higher key; for z there is none, so even the soft seek ends at eof().
    EXPECT_FALSE(a.seek(Value("k15"), true));
    EXPECT_FALSE(a.eof());
    EXPECT_EQ(a.str("K_"), "k2  ");
    EXPECT_FALSE(a.seek(Value("z"), true));
    EXPECT_TRUE(a.eof());
    EXPECT_TRUE(a.seek(Value("k")));  // a prefix
    EXPECT_EQ(a.str("K_"), "k0  ");
    // Both ends of the index order.
    a.go_top();
    a.skip(-1);
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.str("K_"), "k0  ");
    a.go_bottom();
    // The last record in key order is the k2 with the highest number, 8 of 2, 5 and 8, not the
    // table's last record.
    EXPECT_EQ(a.recno(), 8u);
    a.skip();
    EXPECT_TRUE(a.eof());
    a.skip(-1);
    EXPECT_EQ(a.recno(), 8u);
    // Numeric keys, hidden deleted records and a changed key moving the record.
    a.set_order(2);
    EXPECT_TRUE(a.seek(Value(5)));
    a.delete_record();
    set_deleted_hidden(true);
    EXPECT_FALSE(a.seek(Value(5)));
    EXPECT_FALSE(a.seek(Value(5), true));  // soft: a miss that stands on the next visible record
    EXPECT_FALSE(a.eof());
    EXPECT_EQ(a.num("N_"), 6);
    // The area stands on 6, and the new key moves that record behind 9. The step back is taken
    // from the new place, so it gives 9 and not 4.
    a.put("N_", 100);
    a.skip(-1);
    EXPECT_EQ(a.num("N_"), 9);
    // A logical value cannot be looked up in a numeric index, and without a controlling index no
    // seek is possible.
    EXPECT_THROW(a.seek(Value(true)), Error);
    a.set_order(0);
    EXPECT_THROW(a.seek(Value("k1")), Error);
}

TEST_F(WorkAreas, AFieldReadFromAnotherRecordsBytesIsWhatGetGivesThere) {
    create_table(data("F.DBF"), {{"C_", 'C', 6, 0}, {"N_", 'N', 7, 2}, {"D_", 'D', 8, 0}, {"L_", 'L', 1, 0}, {"M_", 'M', 10, 0}});
    auto r = use(data("F.DBF"), "F");
    ASSERT_TRUE(r) << r.reason;
    WorkArea& a = *r.area;
    ASSERT_TRUE(a.append_blank());
    a.put("C_", Value("Žito"));
    a.put("N_", Value(-12.25));
    a.put("D_", Value(Date{std::chrono::year{2024}, std::chrono::month{2}, std::chrono::day{29}}));
    a.put("L_", Value(true));
    a.put("M_", Value("dugačka beleška"));
    ASSERT_TRUE(a.append_blank());  // all blank, no memo block
    a.unlock();
    for (std::uint32_t rec : {1u, 2u}) {
        SCOPED_TRACE(rec);
        std::string bytes(std::size_t(a.table().record_length()), ' ');
        a.table().read_record(rec, bytes.data());
        a.go_bottom();
        // At the end position the area's own fields are blank, so correct values can come only
        // from the bytes passed in.
        a.skip(1);  // read from the end, as a browse does
        std::vector<Value> read;
        for (int i = 0; i < a.field_count(); ++i) read.push_back(a.field_in(bytes, i));
        EXPECT_TRUE(a.eof()) << "reading moves nothing";
        a.go_to(rec);
        for (int i = 0; i < a.field_count(); ++i) EXPECT_EQ(read[std::size_t(i)], a.get(i)) << a.structure()[std::size_t(i)].name;
    }
    // A memo field of blanks refers to no memo block and reads as empty text. A buffer shorter
    // than the record is refused, and so is position 5, as the five fields count from 0.
    EXPECT_EQ(a.field_in(std::string(std::size_t(a.table().record_length()), ' '), 4).text(), "");
    EXPECT_THROW(a.field_in("short", 0), Error);
    EXPECT_THROW(a.field_in(std::string(std::size_t(a.table().record_length()), ' '), 5), Error);
}

// A number read by position is what get() gives, whatever bytes the field
// holds, at the end of the table, with a change not yet written, and for a
// field of another type (which get() refuses as a number too).
TEST_F(WorkAreas, ANumberReadByPositionIsWhatGetGives) {
    create_table(data("N.DBF"), {{"C_", 'C', 4, 0}, {"N_", 'N', 8, 2}, {"W_", 'N', 3, 0}});
    auto r = use(data("N.DBF"), "N");
    ASSERT_TRUE(r) << r.reason;
    WorkArea& a = *r.area;
    // Bytes as other programs leave them: signs, padding, a comma, garbage after the digits.
    for (const char* bytes : {"   12.25", "  -0.50 ", "- 3.5   ", "    1,75", "        ", "12x4    ", "+7      ", "00000003"}) {
        ASSERT_TRUE(a.append_blank());
        a.put_raw(1, bytes);
    }
    a.unlock();
    // get() is the yardstick here, so odd bytes such as 12x4 need no fixed answer, only the same
    // one by position, by name and through get().
    for (a.go_top(); !a.eof(); a.skip()) {
        SCOPED_TRACE(std::string(a.raw(1)));
        EXPECT_EQ(a.num(1), a.get(1).number());
        EXPECT_EQ(a.num(1), a.num("N_"));
    }
    EXPECT_EQ(a.num(1), 0.0) << "blank at the end";
    a.go_to(2);
    // The default open is shared, so the record is locked before the put.
    ASSERT_TRUE(a.rlock());
    a.put("W_", 125);
    EXPECT_EQ(a.num(2), 125.0) << "the change not yet written";
    // Record 2 holds -0.50 with a blank after it, and the pending change to W_ leaves this field's
    // reading alone.
    EXPECT_EQ(a.num(1), -0.5);
    a.unlock();
    EXPECT_THROW((void)a.num(0), Error) << "a text is no number";
    // Positions run from 0 to 2, so 3 and -1 lie just outside on either side.
    EXPECT_THROW((void)a.num(3), Error);
    EXPECT_THROW((void)a.num(-1), Error);
}

}  // namespace
