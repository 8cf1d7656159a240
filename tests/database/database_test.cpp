// The shared library's database layer: table names, the update flag, the
// program starter, the archive library, the requisition tables; and the
// object library it relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "database/document_indexes.h"
#include "database/document_names.h"
#include "database/maintenance.h"
#include "database/offer_names.h"
#include "database/update_flag.h"
#include "maker/tolmir.h"
#include "maker/ventorixo.h"
#include "ops/journal.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/files.h"
#include "platform/text/text.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "session/session.h"
#include "support/folders_fixture.h"
#include "support/kill_sweep.h"
#include "support/other_process.h"
#include "tables/layouts.h"
#include "tables/table_routines.h"

namespace {

// Drives the database routines with a test Ui in place of real dialogs and checks what they leave:
// names, session fields, table structures, index files and boxes. A test queues its answers in ui_
// first, then calls the routine that asks for them. The fixture selects warehouse 01, so the file
// names that follow the session carry 01. Routines that end the process, and simulated crashes,
// run in a child; only the files they change in the data folder reach the parent, which reads them
// back from disk.
class Database : public testsupport::FoldersTest {
protected:
    // The Ui has to exist before ScopedUi takes a reference to it. The callback turns each
    // complaint of the test Ui into a test failure.
    void SetUp() override {
        FoldersTest::SetUp();
        session::session().object.MAG = "01";
        ui_ = std::make_unique<dialogs::TestUi>([](const std::string& m) { ADD_FAILURE() << m; });
        scoped_ = std::make_unique<dialogs::ScopedUi>(*ui_);
    }
    // Undoes SetUp in reverse: the work areas are closed before the base fixture is torn down, and
    // scoped_ goes before the Ui it refers to.
    void TearDown() override {
        xbase::close_all();
        scoped_.reset();
        ui_.reset();
        FoldersTest::TearDown();
    }
    // The number of fields of the table.
    static std::size_t fields_of(const std::string& path) {
        xbase::UseOptions o;
        o.read_only = true;
        const xbase::UseResult r = xbase::use(path, "L", o);
        // The count is taken before close_area. A table that cannot be opened counts as 0 fields,
        // so the caller sees a wrong number instead of a crash.
        const std::size_t n = r ? r.area->structure().size() : 0;
        if (r) xbase::close_area(*r.area);
        return n;
    }
    // Flattens each box into one string, the title and then every line with "|" before it, so one
    // comparison covers both. An empty last line leaves a trailing "|".
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& b : ui_->boxes()) {
            std::string s = b.title;
            for (const auto& l : b.lines) s += "|" + l;
            out.push_back(s);
        }
        return out;
    }
    // Each row is code, name and type; PRG_CEN_ is VP for all of them. A failed ASSERT returns
    // from this helper only, so the calling test goes on with a register that may be incomplete.
    void write_objects(const std::vector<std::array<std::string, 3>>& rows) {
        const std::string path = data_dir_ + "/SP_OB.DBF";
        xbase::create_table(path, {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 25, 0}, {"OZNAK_", 'C', 2, 0},
                                   {"PRG_CEN_", 'C', 2, 0}});
        xbase::UseOptions o;
        o.mode = xbase::OpenMode::Exclusive;
        const xbase::UseResult r = xbase::use(path, "OB", o);
        ASSERT_TRUE(r);
        for (const auto& row : rows) {
            ASSERT_TRUE(r.area->append_blank());
            r.area->put("SIFRA_", xbase::Value(row[0]));
            r.area->put("NAZIV1_", xbase::Value(row[1]));
            r.area->put("OZNAK_", xbase::Value(row[2]));
            r.area->put("PRG_CEN_", xbase::Value("VP"));
        }
        xbase::close_area(*r.area);
    }
    std::unique_ptr<dialogs::TestUi> ui_;
    // Declared after ui_, so it is also destroyed before it when TearDown has not reset the two.
    std::unique_ptr<dialogs::ScopedUi> scoped_;
};

TEST_F(Database, NamesOfAKindForAnObject) {
    // The kind sets the first letter of each name and the object code follows the underscore: this
    // kind with "07" gives XS_07.DBF, KNJIGA PAZARA with "01" gives HS_01.DBF.
    const auto n = database::DBF_NTX_NAME("PROIZVODNI NALOG", "07");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Spi_dok, "XS_07.DBF");
    EXPECT_EQ(n->Sta_dokL, "XT_07_L.NTX");
    EXPECT_EQ(n->Spi_dod, "XC_07.DBF");
    EXPECT_EQ(n->Spi_dodDBT, "XC_07.DBT");
    EXPECT_EQ(database::DBF_NTX_NAME("KNJIGA PAZARA", "01")->Spi_dok, "HS_01.DBF");
    // The object code is used as it is.
    EXPECT_EQ(database::DBF_NTX_NAME("FAKTURA", " 1")->Spi_dok, "FS_ 1.DBF");
    // A kind is matched exactly. Another letter case or a leading blank yields an empty result,
    // and no box is shown, so the caller has to test the result before using it.
    EXPECT_FALSE(database::DBF_NTX_NAME("Faktura", "01"));
    EXPECT_FALSE(database::DBF_NTX_NAME(" FAKTURA", "01"));
    EXPECT_TRUE(ui_->boxes().empty());
}

TEST_F(Database, OfferNamesAndLayoutsFollowTheCustomerOrderTables) {
    // Fills the session's offer names; offer_names, called further down, returns the names to its
    // caller instead. Both have to agree on the same code.
    database::PONUDA_NAZIVI("07");
    const auto& s = session::session();
    const std::vector<std::string> names = {s.offers.Spi_dok,  s.offers.Spi_dokB,  s.offers.Spi_dokD,
                                            s.offers.Sta_dok,  s.offers.Sta_dokB,  s.offers.Sta_dokL,
                                            s.offers.Sta_memo, s.offers.Sta_memoL, s.offers.Sta_memoDBT,
                                            s.offers.Spi_dod,  s.offers.Spi_dodU,  s.offers.Spi_dodDBT};
    EXPECT_EQ(names, (std::vector<std::string>{"CSP_07.DBF", "CSP_07_B.NTX", "CSP_07_D.NTX", "CTP_07.DBF",
                                               "CTP_07_B.NTX", "CTP_07_L.NTX", "COP_07.DBF", "COP_07.NTX",
                                               "COP_07.DBT", "CCP_07.DBF", "CCP_07.NTX", "CCP_07.DBT"}));
    EXPECT_EQ(database::offer_names("07").Sta_dokL, "CTP_07_L.NTX");

    struct Layout {
        xbase::Structure offer, order;
        std::size_t fields;
        int bytes;
    };
    // The order's special data has one field more than the offer's, TEFE_ at the end. The
    // assertion makes sure that pop_back drops this field and no other, should the order layout
    // change.
    xbase::Structure special = tables::NARU_IZDAJE_PRIMA1();
    ASSERT_EQ(special.back().name, "TEFE_");
    special.pop_back();
    const Layout layouts[] = {
        {database::offer_list_layout(), tables::NARU_SPISAK1(), 27, 357},
        {database::offer_items_layout(), tables::NARU_STAVKE1(), 48, 679},
        {database::offer_descriptions_layout(), tables::NARU_OPIS_ARTIKLA1(), 10, 221},
        {database::offer_special_data_layout(), special, 41, 884},
    };
    // Comparing offer with order would still pass if both layouts changed together, so the field
    // count and the record width are pinned as numbers too.
    for (const Layout& l : layouts) {
        EXPECT_EQ(l.offer, l.order);
        EXPECT_EQ(l.offer.size(), l.fields);
        int bytes = 0;
        // The width is the sum of the field lengths alone, without the deletion mark that a DBF
        // record carries in front of its fields.
        for (const auto& f : l.offer) bytes += f.length;
        EXPECT_EQ(bytes, l.bytes) << l.fields << " fields";
    }
    // What the re-index of each table removes and builds.
    const auto files = database::offer_table_files(database::offer_names("07"));
    // The array is indexed by the kOffer constants, so their values have to match the order in
    // which offer_table_files fills it.
    EXPECT_EQ(files[database::kOfferItems].table, "CTP_07.DBF");
    EXPECT_STREQ(files[database::kOfferItems].removal_field, "BRJ0_");
    EXPECT_STREQ(files[database::kOfferDescriptions].removal_field, "UUID_");
    EXPECT_EQ(files[database::kOfferList].indexes.at(1).file, "CSP_07_D.NTX");
    EXPECT_EQ(files[database::kOfferList].indexes.at(1).key, "DAT0_");
    EXPECT_EQ(files[database::kOfferSpecialData].indexes.at(0).key, "UUID_");
}

TEST_F(Database, UpdateFlagIsDueUntilMarkedDone) {
    // Without a flag file the update counts as due. The session's _DBFUPDATE_ follows the returned
    // value, here and after the update is marked done.
    EXPECT_TRUE(database::__DBFUPDATE__CONTROL__());
    EXPECT_TRUE(session::session()._DBFUPDATE_);
    // Reading it does not consume it.
    EXPECT_TRUE(database::__DBFUPDATE__CONTROL__());
    // Asking must not create the file; DBFUPDATE_DONE is what writes it.
    EXPECT_FALSE(os::file_exists(database::update_flag_file()));
    ASSERT_TRUE(database::DBFUPDATE_DONE("morvel"));
    EXPECT_FALSE(database::__DBFUPDATE__CONTROL__());
    EXPECT_FALSE(session::session()._DBFUPDATE_);
    const std::string f = database::update_flag_file();
    // The program's name and its version are stored as one value with a blank between them.
    EXPECT_EQ(tolmir::INI_READ_C("DBFUPDATE", "_prog_", f), std::string("morvel ") + MORVEL_VERSION);
    // Put back to 0 by an administrator: due again.
    tolmir::INI_WRITE("N", "DBFUPDATE", "_dbfupdate_", 0.0, f);
    EXPECT_TRUE(database::__DBFUPDATE__CONTROL__());
}

TEST_F(Database, ProgramStarterReportsAMissingProgramAndRunsAnExistingOne) {
    // A missing program gives false and a box whose title is the third argument and whose second
    // line is the full path, joined with a backslash.
    EXPECT_FALSE(database::START_EXE_PROGRAMA("PELMAR.EXE", "A", "Spisak artikala", nullptr, false));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Spisak artikala|NEMA PROGRAMA:|" + program_dir_ + "\\PELMAR.EXE"});
    const std::string marker = temp_dir_ + "/ran";
    // PELMAR.EXE is expected to run the file "pelmar" of the program folder: lower case and
    // without the extension.
    const std::string script = program_dir_ + "/pelmar";
    testsupport::spit(script, "#!/bin/sh\necho \"$1\" > '" + marker + "'\n");
    // The script needs the execute permission, or the shell line at its top would never be used.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    EXPECT_TRUE(database::START_EXE_PROGRAMA("PELMAR.EXE", "A", "Spisak artikala", nullptr, false));
    // The marker is read right after the call, so the program must have finished by the time
    // START_EXE_PROGRAMA returns. Its content, "A", is the argument the script was given.
    EXPECT_EQ(testsupport::slurp(marker), "A\n");
}

TEST_F(Database, RequisitionScratchIsCreatedEmptyInItsLayout) {
    // The 01 in the name comes from the MAG that SetUp puts in the session.
    const std::string name = data_dir_ + "/XT_01_T.DBF";
    database::DBF2___TREBOVANJE();
    xbase::UseOptions o;
    o.read_only = true;
    {
        const xbase::UseResult r = xbase::use(name, "T", o);
        ASSERT_TRUE(r);
        // Compares the whole structure, not just the number of fields, so a changed field or a
        // changed order fails as well.
        EXPECT_EQ(r.area->structure(), tables::TREBOVANJE_STAVKE1());
        EXPECT_EQ(r.area->reccount(), 0u);
        xbase::close_area(*r.area);
    }
    EXPECT_TRUE(ui_->boxes().empty());
}

TEST_F(Database, FamilyLetterSelectsTheIndexesToRebuild) {
    tables::IZDATNICA_SPISAK2(std::nullopt, false);
    tables::IZDATNICA_STAVKE2(std::nullopt, false);
    tables::PRIJEMNICA_SPISAK2(std::nullopt, false);
    tables::PRIJEMNICA_STAVKE2(std::nullopt, false);
    database::DB_REFERATI_INDEKSI("X");
    // A letter that is no family's rebuilds nothing. This also shows that creating the tables left
    // no such index, so the files found below come from the rebuild.
    EXPECT_FALSE(os::file_exists(data_dir_ + "/FS_01_B.NTX"));
    database::DB_REFERATI_INDEKSI("F");
    EXPECT_TRUE(os::file_exists(data_dir_ + "/FS_01_B.NTX"));
    EXPECT_TRUE(os::file_exists(data_dir_ + "/FT_01_B.NTX"));
    // The goods-received tables exist as well, so this index is absent because F was asked for,
    // not because its table is missing.
    EXPECT_FALSE(os::file_exists(data_dir_ + "/KS_01_B.NTX"));
    database::DB_REFERATI_INDEKSI("K");
    EXPECT_TRUE(os::file_exists(data_dir_ + "/KS_01_D.NTX"));
}

TEST_F(Database, ObjectLibraryListsTheRegisterAndRemembersTheActiveObject) {
    // A missing register gives an empty list, not an error.
    EXPECT_TRUE(ventorixo::SYS_ARRAY_SPISKA_OBJEKATA().empty());
    write_objects({{"01", "GOTOVI A", "P1"}, {"02", "GOTOVI B", "P1"}, {"11", "REPRO", "M1"}});
    const auto rows = ventorixo::SYS_ARRAY_SPISKA_OBJEKATA();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (ventorixo::ObjectRow{"02", "GOTOVI B", "P1"}));

    // Choices count from 1 among the objects of the asked type: 2 picks the second P1 object, code
    // 02.
    ui_->answer_choice(2);
    const auto a = ventorixo::ADS__POSTAVI_OBJEKAT("P1", 1);
    EXPECT_TRUE(a.active);
    EXPECT_EQ(a.object.MAG, "02");
    EXPECT_EQ(a.object.PRG_CEN, "VP");
    EXPECT_EQ(ventorixo::AKTIVNI_OBJEKAT(), "02 GOTOVI B P1");
    EXPECT_TRUE(ventorixo::ADS__OBJEKAT_PROVERI());

    // Changing the object: the next activation takes the new one without asking.
    ui_->answer_choice(1);
    ventorixo::ADS__OBJEKAT("T", "T");
    EXPECT_EQ(ventorixo::OBJEKAT_AKTIVIRAJ().object.MAG, "01");
    ventorixo::ADS__OBJEKAT("F", "F");
    // Every scripted answer has to be used up here, since the next call must end without asking
    // anything.
    ui_->expect_done();

    // The register holds no PJ object, so there is nothing to choose from: the result is inactive,
    // its code is "**" and a box names the type.
    const auto none = ventorixo::ADS__POSTAVI_OBJEKAT("PJ", 1);
    EXPECT_FALSE(none.active);
    EXPECT_EQ(none.object.MAG, "**");
    EXPECT_EQ(boxes().back(), "OBJEKTI FIRME|Nema objekta tipa PJ");
}

TEST_F(Database, ManualReplacementAsksTwiceThenConvertsEverythingAndEnds) {
    session::session().REFERAT = "NARUDZBENICA KUPCA";
    const std::string list = data_dir_ + "/CS_01.DBF";
    // A table of one field stands for the old layout, so the field count tells whether the
    // replacement took place: 1 before it, the size of NARU_SPISAK1 after it.
    xbase::create_table(list, {{"BRJ0_", 'C', 12, 0}});
    const auto fields = [&] { return fields_of(list); };
    // No, then a refused code: nothing changes.
    ui_->answer_no();
    database::DBF_INIT();
    // The second question is a confirmation code. Cancelling it has to stop the replacement just
    // as a "no" to the first question does.
    ui_->answer_yes().cancel_code();
    database::DBF_INIT();
    EXPECT_EQ(fields(), 1u);
    EXPECT_EQ(ui_->boxes()[0].title, "Nova verzija databaze PROGRAMA");
    EXPECT_EQ(ui_->boxes()[0].lines[0], "Z A M E N A  D A T A B A Z E  P R O G R A M A");
    // The session's document names are set from REFERAT and the warehouse even though both
    // attempts were refused.
    EXPECT_EQ(session::session().docs.Spi_dok, "CS_01.DBF");

    ui_->answer_yes().answer_code(tolmir::kConfirmationWord);
    // DBF_INIT ends the program with code 0 once the tables are converted. EXPECT_EXIT runs it in
    // a child process, so this test goes on and can look at the converted file.
    EXPECT_EXIT(database::DBF_INIT(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(fields(), tables::NARU_SPISAK1().size());
}

// The replacement copies the live records only: a journal a dead
// workstation left over the tables is settled before it, and one that cannot
// be settled here (a step only another part of the program finishes) stops
// it before anything changes, its note shown.
TEST_F(Database, ManualReplacementSettlesAJournalLeftOverItsTablesFirstOrStops) {
    session::session().REFERAT = "NARUDZBENICA KUPCA";
    const std::string list = data_dir_ + "/CS_01.DBF";
    xbase::create_table(list, {{"BRJ0_", 'C', 12, 0}});
    // Adds one record and gives up its lock and the area, so that a later open is not held up by
    // them. False means that the table could not be opened or extended.
    const auto append = [&](const char* number) {
        const xbase::UseResult r = xbase::use(list, "A", {});
        if (!r || !r.area->append_blank()) return false;
        r.area->put("BRJ0_", xbase::Value(number));
        r.area->unlock();
        xbase::close_area(*r.area);
        return true;
    };
    const auto fields = [&] { return fields_of(list); };
    // The record numbers in file order, with "*" before a deleted one, so a record that is only
    // marked deleted differs from one that is gone.
    const auto numbers = [&] {
        std::string out;
        const xbase::UseResult r = xbase::use(list, "L", {});
        for (r.area->go_top(); !r.area->eof(); r.area->skip())
            out += std::string(r.area->deleted() ? "*" : "") + text::trim(r.area->str("BRJ0_")) + " ";
        xbase::close_area(*r.area);
        return out;
    };
    ASSERT_TRUE(append("C01-0001"));
    const std::vector<xbase::TableSpec> tables = {{list, "L", xbase::OpenMode::Exclusive, {}, {}}};
    // _exit ends the child without running destructors, so the journal is never closed in the
    // normal way and its file stays behind, as after a crash. Code 9 proves that the child got
    // that far.
    ASSERT_EQ(testsupport::run_in_child([&] {
                  ops::Journal j("test", "zbir", tables);
                  j.finishing("order-form-totals");
                  j.commit();
                  ::_exit(9);
              }),
              9);
    // In a process of its own: a replacement that went on would end it.
    ui_->answer_yes().answer_code(tolmir::kConfirmationWord);
    // Only 5 passes: 6 means that the boxes were wrong, and 0 is the code with which DBF_INIT ends
    // the process after a replacement. The boxes are checked inside the child because the parent's
    // Ui never sees them.
    EXPECT_EQ(testsupport::run_in_child([&] {
                  database::DBF_INIT();
                  const auto shown = boxes();
                  const bool told =
                      std::find(shown.begin(), shown.end(),
                                "NEDOVRŠENA OPERACIJA|Nedovršena operacija nije popravljena: zbir (ne može se završiti "
                                "odavde)|") != shown.end() &&
                      shown.back() == "Nova verzija databaze PROGRAMA|ZAMENA BAZE PODATAKA NIJE IZVRŠENA";
                  ::_exit(told ? 5 : 6);
              }),
              5);
    // The refusal leaves everything in place: the journal is still there, the table has its one
    // field and the record is untouched.
    EXPECT_EQ(testsupport::journals_in(data_dir_), 1);
    EXPECT_EQ(fields(), 1u);
    EXPECT_EQ(numbers(), "C01-0001 ");

    // One that can be settled here: an append a dead workstation began is
    // taken back, then the tables are replaced.
    for (const auto& e : std::filesystem::directory_iterator(data_dir_))
        if (e.path().filename().string().rfind("OP-", 0) == 0) std::filesystem::remove(e.path());
    // The journal is written before the append, so a crash between the two still leaves a trace.
    // The table holds one record, so the append makes record 2. Code 3 keeps a failed append apart
    // from the intended end with 9.
    ASSERT_EQ(testsupport::run_in_child([&] {
                  ops::Journal j("test", "dodavanje", tables);
                  j.appending(0, 2);
                  j.write();
                  if (!append("C01-0009")) ::_exit(3);
                  ::_exit(9);
              }),
              9);
    // The half-done append really is in the table at this point; without this check the settling
    // below could pass with nothing to take back.
    EXPECT_EQ(numbers(), "C01-0001 C01-0009 ");
    ui_->answer_yes().answer_code(tolmir::kConfirmationWord);
    EXPECT_EXIT(database::DBF_INIT(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(fields(), tables::NARU_SPISAK1().size());
    // No journal remains: the leftover one was settled, and the replacement left none of its own.
    EXPECT_EQ(testsupport::journals_in(data_dir_), 0);
}

}  // namespace
