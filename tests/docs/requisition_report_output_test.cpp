// The stored requisition through the installed report template, written as a
// PDF and as an Excel workbook, and read back with outside readers (poppler's
// pdftotext, python3-openpyxl).
#include <gtest/gtest.h>

#include <filesystem>

#include "docs/requisitions/requisition_report.h"
#include "maker/tolmirx.h"
#include "platform/os/process.h"
#include "requisition_fixture.h"
#include "support/folders_fixture.h"
#include "support/python.h"

namespace {

using reqtest::day;
using reqtest::kNumber;

class RequisitionReportFiles : public reqtest::RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        xbase::set_deleted_hidden(true);
        // The template the installation carries, as the demo installs it.
        const std::string demo = root_ + "/demo";
        std::filesystem::create_directories(demo + "/data");
        const os::RunResult run = os::run(MORVEL_DEMO_PATH, {demo, demo + "/data"}, true);
        ASSERT_TRUE(run.started) << run.error;
        ASSERT_EQ(run.exit_status, 0);
        std::filesystem::create_directories(program_dir_ + "/REPORT");
        std::filesystem::copy_file(demo + "/REPORT/" + docs::kRequisitionTemplate,
                                   program_dir_ + "/REPORT/" + docs::kRequisitionTemplate);
        tolmirx::set_outside_opener([this](const std::string& what) { opened_.push_back(what); });

        put("TS_01.DBF", {{"BRJ0_", kNumber}, {"DAT0_", day(2024, 5, 7)}, {"VAL1_", day(2024, 6, 1)},
                          {"BRJ1_", "C01-0007"}, {"DAT1_", day(2024, 5, 6)}, {"MAGS_", "01"},
                          {"MAGN_", "Magacin gotovih proizvoda"}, {"DOBS_", "0042"},
                          {"DOBN_", "Kupac sa dugim imenom za proveru d.o.o."}});
        put("XX_01.DBF", {{"BRJ0_", kNumber}, {"KOPRAVI_", "IZDAJE"}, {"NAZ1_", "Magacin materijala Sever"},
                          {"KOPRIMA_", "PRIMA"}, {"NAZ2_", "Proizvodni pogon Jug"}});
        // Two products; amounts as wide as their fields allow on a page.
        line("00102", "Stolica trpezarijska", 250, "20001", "Lepak za drvo PVA D3 5kg", "kg", 12.5, 1234.56);
        line("00101", "Sto hrastov 180x90", 4, "10001", "Hrastova daska 25mm I kl", "m2", 1250.125, 98765.43);
        line("00101", "Sto hrastov 180x90", 4, "01002", "Vijak za drvo 6x80 pocink", "kom", 96, 4.2);
        line("00102", "Stolica trpezarijska", 250, "10001", "Hrastova daska 25mm I kl", "m2", 87.5, 98765.43);
    }
    void TearDown() override {
        tolmirx::set_outside_opener({});
        xbase::set_deleted_hidden(false);
        RequisitionTest::TearDown();
    }
    static void line(const std::string& product, const std::string& product_name, double products,
                     const std::string& material, const std::string& name, const std::string& unit, double quantity,
                     double price) {
        put("TT_01.DBF", {{"BRJ0_", kNumber}, {"SIFRA_", product}, {"NAZIV_", product_name}, {"JMERE_", "kom"},
                          {"KOLIC_", products}, {"ROBS_", material}, {"ROBN_", name}, {"MERA_", unit},
                          {"KOLI_", quantity}, {"CENA_NAB_", price}, {"VRED_NAB_", quantity * price},
                          {"DAT0_", day(2024, 5, 7)}});
    }
    // The file the export opened in the system's viewer.
    std::string exported(const std::string& action) {
        opened_.clear();
        auto r = xbase::use(tables::data_path("TS_01.DBF"), "CALLER", {});
        EXPECT_TRUE(r) << r.reason;
        r.area->go_top();
        r.area.keep();
        EXPECT_TRUE(docs::PRINT_TREBOVANJE(action));
        xbase::close_all();
        EXPECT_EQ(opened_.size(), 1u);
        return opened_.empty() ? std::string() : opened_[0];
    }
    std::vector<std::string> opened_;
};

TEST_F(RequisitionReportFiles, ThePdfShowsEveryLineWithTheProductAndRequisitionTotals) {
    const std::string pdf = exported("PDF");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const os::CaptureResult text = os::capture(os::find_tool("pdftotext"), {"-layout", pdf, "-"});
    ASSERT_TRUE(text.run.started);
    const std::string& t = text.output;
    for (const char* expected :
         {"TREBOVANJE MATERIJALA", "Broj: C01-0007", "07.05.2024", "Rok:", "01.06.2024", "Magacin materijala Sever",
          "Proizvodni pogon Jug", "Proizvod: 00101 Sto hrastov 180x90", "Proizvod: 00102 Stolica trpezarijska",
          "Hrastova daska 25mm I kl", "Vijak za drvo 6x80 pocink", "Lepak za drvo PVA D3 5kg",
          // each line's value as stored: 1250.125 x 98765.43, rounded
          "123.469.133,18",
          // the products: 123469133.18 + 403.20, and 8641975.13 + 15432.00
          "123.469.536,38", "8.657.407,13",
          // the whole requisition
          "132.126.943,51", "Materijal izdao", "Materijal primio", "Strana 1 / 1"})
        EXPECT_NE(t.find(expected), std::string::npos) << expected << "\n" << t;
}

// The archive's header as the archive writes it, without the warehouse's name:
// the printout names the working object all the same.
TEST_F(RequisitionReportFiles, AHeaderWithoutTheWarehouseNamePrintsTheWorkingObjectsName) {
    {
        auto r = xbase::use(tables::data_path("TS_01.DBF"), "HEAD", {});
        ASSERT_TRUE(r) << r.reason;
        r.area->go_top();
        ASSERT_TRUE(r.area->rlock());
        r.area->put("MAGN_", xbase::Value(std::string()));
        r.area->unlock();
        xbase::close_area(*r.area);
    }
    session::session().object.MAG_NAZ = "MAGACIN GOTOVIH PROIZVODA P1";
    const std::string pdf = exported("PDF");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const os::CaptureResult text = os::capture(os::find_tool("pdftotext"), {"-layout", pdf, "-"});
    ASSERT_TRUE(text.run.started);
    EXPECT_NE(text.output.find("MAGACIN GOTOVIH PROIZVODA P1"), std::string::npos) << text.output;
}

TEST_F(RequisitionReportFiles, TheWorkbookHoldsTheLinesAsNumbersAndTheDatesAsDates) {
    const std::string xlsx = exported("EXCEL");
    ASSERT_TRUE(std::filesystem::exists(xlsx)) << xlsx;
    // A code with a leading zero stays a text; dd.mm.yyyy cells are dates.
    const char* script = R"(
import sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = [[c.value for c in r if c.value is not None] for r in ws.iter_rows()]
rows = [r for r in rows if r]
dates = sorted(v for r in rows for v in r if isinstance(v, datetime.datetime))
assert dates == [datetime.datetime(2024, 5, 6), datetime.datetime(2024, 5, 7), datetime.datetime(2024, 6, 1)], dates
lines = [r for r in rows if isinstance(r[0], str) and r[0].endswith('.') and r[0][:-1].isdigit()]
assert lines == [
    ['1.', 10001, 'Hrastova daska 25mm I kl', 'm2', 1250.125, 98765.43, 123469133.18],
    ['2.', '01002', 'Vijak za drvo 6x80 pocink', 'kom', 96, 4.2, 403.2],
    ['3.', 20001, 'Lepak za drvo PVA D3 5kg', 'kg', 12.5, 1234.56, 15432],
    ['4.', 10001, 'Hrastova daska 25mm I kl', 'm2', 87.5, 98765.43, 8641975.13]], lines
sums = [r[-1] for r in rows if 'Ukupno za proizvod:' in r]
assert sums == [123469536.38, 8657407.13], sums
assert [r[-1] for r in rows if 'Ukupno trebovanje:' in r] == [132126943.51], rows
print('ok')
)";
    const testsupport::PyResult r = testsupport::run_python(script, {xlsx});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ok"), std::string::npos) << r.output;
}

}  // namespace
