// The report manager over an open table, as the printouts drive it, and the
// export library working on the current manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "maker/fravel.h"
#include "maker/tolmirx.h"
#include "maker/tolmirx_report.h"
#include "platform/dialogs/test_ui.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/process.h"
#include "platform/report/fr_output.h"
#include "platform/report/named_values.h"
#include "platform/xbase/table_ops.h"
#include "platform/xbase/workarea.h"
#include "support/folders_fixture.h"
#include "support/python.h"

namespace {

using namespace std::chrono;
using dialogs::BoxKind;
using report::fr::DateValue;
using report::fr::PreparedReport;
using report::fr::Value;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class RecordingPresenter : public report::fr::Presenter {
public:
    struct Print {
        PreparedReport report;
        bool show_dialog = false;
        bool english = false;
    };
    void preview(const PreparedReport& r, const report::fr::PreviewOptions& o) override {
        previews.push_back(r);
        options.push_back(o);
    }
    report::fr::PrintOutcome print(const PreparedReport& r, bool show_dialog, bool english) override {
        prints.push_back({r, show_dialog, english});
        return outcome;
    }
    std::vector<PreparedReport> previews;
    std::vector<report::fr::PreviewOptions> options;
    std::vector<Print> prints;
    report::fr::PrintOutcome outcome = report::fr::PrintOutcome::printed;
};

// Every text the report prints, page after page.
std::vector<std::string> texts(const PreparedReport& r) {
    std::vector<std::string> out;
    for (const auto& page : r.pages)
        for (const auto& item : page.items)
            if (item.kind == report::fr::Item::Kind::text) out.push_back(item.text);
    return out;
}

// A title with a named value, one line per record and the total of the amounts.
const char* const kTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="1" ReportOptions.Name="Proba">
  <Datasets>
    <item DataSetName="FR_DBF"/>
  </Datasets>
  <Variables/>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="30" Left="0" Top="20" Width="718.11">
      <TfrxMemoView Name="Naslov" Left="0" Top="0" Width="500" Height="20" Font.Name="Arial" Font.Height="-13" Text="Trebovanje [BRJ0]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="20" Left="0" Top="80" Width="718.11" DataSet="FR_DBF" DataSetName="FR_DBF" RowCount="0">
      <TfrxMemoView Name="Naziv" Left="0" Top="0" Width="300" Height="18" Font.Name="Arial" Font.Height="-13" Text="[FR_DBF.&#34;NAZIV_&#34;]"/>
      <TfrxMemoView Name="Kol" Left="400" Top="0" Width="100" Height="18" Font.Name="Arial" Font.Height="-13" HAlign="haRight" Text="[FR_DBF.&#34;KOL_&#34;]"/>
    </TfrxMasterData>
    <TfrxReportSummary Name="ReportSummary1" Height="20" Left="0" Top="140" Width="718.11">
      <TfrxMemoView Name="Ukupno" Left="400" Top="0" Width="100" Height="18" Font.Name="Arial" Font.Height="-13" HAlign="haRight" Text="Ukupno [SUM(&#60;FR_DBF.&#34;KOL_&#34;&#62;,MasterData1)]"/>
    </TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>
)";

class ReportManager : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        testsupport::FoldersTest::SetUp();
        tolmirx::set_outside_opener([this](const std::string& what) { opened_.push_back(what); });
        xbase::set_deleted_hidden(true);
        template_ = write_program_file("PROBA.FR3", kTemplate);
        values_.declare("BRJ0", std::string("01-000123"));
    }
    void TearDown() override {
        tolmirx::set_outside_opener({});
        xbase::close_all();
        xbase::set_deleted_hidden(false);
        xbase::select(1);
        testsupport::FoldersTest::TearDown();
    }

    // The report table as the printouts leave it: opened exclusively as
    // FR_DBF, ordered by code, one record deleted and one filtered out; it is
    // selected and stands on its second record.
    xbase::WorkArea& report_table() {
        const std::string path = temp_dir_ + "/FD1.DBF";
        xbase::create_table(path, {{"SIFRA_", 'C', 5, 0},
                                   {"NAZIV_", 'C', 20, 0},
                                   {"KOL_", 'N', 10, 2},
                                   {"DATUM_", 'D', 8, 0},
                                   {"AKTIVAN_", 'L', 1, 0},
                                   {"OPIS_", 'M', 10, 0}});
        xbase::UseOptions exclusive;
        exclusive.mode = xbase::OpenMode::Exclusive;
        xbase::UseResult r = xbase::use(path, "FR_DBF", exclusive);
        EXPECT_TRUE(r) << r.reason;
        struct Row {
            const char* code;
            const char* name;
            double amount;
            xbase::Date date;
            bool active;
            const char* memo;
            bool deleted;
        };
        const std::vector<Row> rows = {
            {"P3", "Čaša", 2, 2024y / 3 / 5, true, "prva linija\r\ndruga", false},
            {"P1", "Sto", 3.5, xbase::empty_date(), false, "", false},
            {"P2", "Obrisano", 100, 2024y / 1 / 1, true, "", true},
            {"P4", "Izdvojeno", 50, 2024y / 1 / 2, true, "", false},
            {"P0", "Lampa", 4.5, 2023y / 12 / 31, false, "", false},
        };
        for (const Row& row : rows) {
            EXPECT_TRUE(r.area->append_blank());
            r.area->put("SIFRA_", xbase::Value(row.code));
            r.area->put("NAZIV_", xbase::Value(row.name));
            r.area->put("KOL_", xbase::Value(row.amount));
            r.area->put("DATUM_", xbase::Value(row.date));
            r.area->put("AKTIVAN_", xbase::Value(row.active));
            r.area->put("OPIS_", xbase::Value(row.memo));
            if (row.deleted) r.area->delete_record();
        }
        r.area->create_index(temp_dir_ + "/FI1.NTX", "SIFRA_");
        r.area->set_filter([](xbase::WorkArea& a) { return a.str("SIFRA_") != "P4   "; });
        r.area->go_to(2);
        return r.area.keep();
    }

    const dialogs::Box* error_box() const {
        const auto& b = ui_.boxes();
        for (auto it = b.rbegin(); it != b.rend(); ++it)
            if (it->kind == BoxKind::Error) return &*it;
        return nullptr;
    }

    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi active_{ui_};
    RecordingPresenter presenter_;
    report::fr::ScopedPresenter scoped_{presenter_};
    report::NamedValues::Scope values_{report::named_values()};
    std::vector<std::string> opened_;
    std::string template_;
};

TEST_F(ReportManager, ATableIsReadInItsOrderUnderItsFilterAndStaysWhereItWas) {
    xbase::WorkArea& t = report_table();
    const auto d = tolmirx::dataset_from_work_area("FR_DBF", t.number());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->name, "FR_DBF");
    EXPECT_THAT(d->fields, ElementsAre("SIFRA_", "NAZIV_", "KOL_", "DATUM_", "AKTIVAN_", "OPIS_"));
    ASSERT_EQ(d->rows.size(), 3u);  // P2 is deleted, P4 filtered out
    const std::vector<Value> lampa = {std::string("P0"), std::string("Lampa"), 4.5, DateValue{2023, 12, 31},
                                      false, std::string()};
    EXPECT_EQ(d->rows[0], lampa);
    EXPECT_EQ(d->rows[1][1], Value(std::string("Sto")));
    EXPECT_EQ(d->rows[1][3], Value(DateValue{}));
    EXPECT_EQ(d->rows[2][1], Value(std::string("Čaša")));
    EXPECT_EQ(d->rows[2][4], Value(true));
    EXPECT_EQ(d->rows[2][5], Value(std::string("prva linija\r\ndruga")));

    EXPECT_EQ(xbase::selected(), t.number());
    EXPECT_EQ(t.recno(), 2u);
    EXPECT_THAT(t.str("NAZIV_"), ::testing::StartsWith("Sto "));

    // Read from another selected area, and with the table past its end.
    xbase::select(t.number() + 3);
    t.go_bottom();
    t.skip(1);
    ASSERT_TRUE(t.eof());
    EXPECT_EQ(tolmirx::dataset_from_work_area("FR_DBF", t.number())->rows.size(), 3u);
    EXPECT_EQ(xbase::selected(), t.number() + 3);
    EXPECT_TRUE(t.eof());

    // Deleted records show while deletion hiding is off.
    xbase::set_deleted_hidden(false);
    EXPECT_EQ(tolmirx::dataset_from_work_area("FR_DBF", t.number())->rows.size(), 4u);
    EXPECT_FALSE(tolmirx::dataset_from_work_area("FR_DBF", t.number() + 3));
    EXPECT_FALSE(tolmirx::dataset_from_work_area("FR_DBF", 0));
}

TEST_F(ReportManager, ThePreviewShowsTheTemplateOverTheTableAsItIsAtShowTime) {
    xbase::WorkArea& t = report_table();
    auto owner = std::make_unique<tolmirx::FRREPORTMANAGER>();
    tolmirx::FRREPORTMANAGER* fr = owner.get();
    EXPECT_EQ(tolmirx::current_report_manager(), fr);
    fr->SetVisualActions(2);
    EXPECT_TRUE(fr->SetWorkArea("FR_DBF", t.number()));
    EXPECT_TRUE(fr->LoadFromFile(template_));
    EXPECT_TRUE(fr->has_template());

    // A line added after the binding is in the report.
    ASSERT_TRUE(t.append_blank());
    t.put("SIFRA_", xbase::Value("P5"));
    t.put("NAZIV_", xbase::Value("Polica"));
    t.put("KOL_", xbase::Value(10));
    t.go_to(2);

    fr->ShowReport();
    ASSERT_EQ(presenter_.previews.size(), 1u);
    const PreparedReport& shown = presenter_.previews[0];
    EXPECT_EQ(shown.pages.size(), 1u);
    const auto printed = texts(shown);
    EXPECT_THAT(printed, Contains("Trebovanje 01-000123"));
    for (const char* name : {"Lampa", "Sto", "Čaša", "Polica"}) EXPECT_THAT(printed, Contains(name));
    EXPECT_THAT(printed, Not(Contains("Obrisano")));
    EXPECT_THAT(printed, Not(Contains("Izdvojeno")));
    EXPECT_THAT(printed, Contains("Ukupno 20"));
    EXPECT_TRUE(presenter_.options[0].can_print);
    EXPECT_TRUE(presenter_.options[0].can_export);
    EXPECT_FALSE(presenter_.options[0].english);
    EXPECT_TRUE(ui_.boxes().empty());

    EXPECT_EQ(xbase::selected(), t.number());
    EXPECT_EQ(t.recno(), 2u);

    fr->ClearDataSets();
    EXPECT_EQ(fr->prepared(), nullptr);
    fr->DestroyFR();
    EXPECT_EQ(tolmirx::current_report_manager(), nullptr);
    fr->ShowReport();
    EXPECT_FALSE(fr->PrepareReport());
    EXPECT_FALSE(fr->SetWorkArea("FR_DBF", t.number()));
    EXPECT_FALSE(fr->LoadFromFile(template_));
    EXPECT_EQ(presenter_.previews.size(), 1u);
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST_F(ReportManager, TheVisualActionsChooseWhatThePreviewOffers) {
    xbase::WorkArea& t = report_table();
    tolmirx::FRREPORTMANAGER fr;
    ASSERT_TRUE(fr.SetWorkArea("FR_DBF", t.number()));
    ASSERT_TRUE(fr.LoadFromFile(template_));
    for (int mode : {0, 1, 2}) {
        fr.SetVisualActions(mode);
        fr.ShowReport();
    }
    fr.set_english(true);
    fr.ShowReport();
    ASSERT_EQ(presenter_.options.size(), 4u);
    EXPECT_FALSE(presenter_.options[0].can_print);
    EXPECT_FALSE(presenter_.options[0].can_export);
    EXPECT_TRUE(presenter_.options[1].can_print);
    EXPECT_FALSE(presenter_.options[1].can_export);
    EXPECT_TRUE(presenter_.options[2].can_print);
    EXPECT_TRUE(presenter_.options[2].can_export);
    EXPECT_TRUE(presenter_.options[3].english);
}

TEST_F(ReportManager, APrintShowsTheDialogTheOptionsAskForAndReportsAFailure) {
    xbase::WorkArea& t = report_table();
    tolmirx::FRREPORTMANAGER fr;
    fr.SetVisualActions(2);
    fr.SetWorkArea("FR_DBF", t.number());
    fr.LoadFromFile(template_);

    const bool old = fr.PrintOptions.SetShowDialog(true);
    EXPECT_FALSE(old);
    EXPECT_TRUE(fr.PrepareReport());
    ASSERT_NE(fr.prepared(), nullptr);
    EXPECT_TRUE(fr.Print(true));
    EXPECT_TRUE(fr.PrintOptions.SetShowDialog(old));
    ASSERT_EQ(presenter_.prints.size(), 1u);
    EXPECT_TRUE(presenter_.prints[0].show_dialog);
    EXPECT_FALSE(presenter_.prints[0].english);
    EXPECT_THAT(texts(presenter_.prints[0].report), Contains("Lampa"));
    EXPECT_TRUE(presenter_.previews.empty());

    // Without PrepareReport the print prepares itself; the dialog is off again.
    fr.ClearDataSets();
    fr.SetWorkArea("FR_DBF", t.number());
    presenter_.outcome = report::fr::PrintOutcome::cancelled;
    EXPECT_FALSE(fr.Print());
    ASSERT_EQ(presenter_.prints.size(), 2u);
    EXPECT_FALSE(presenter_.prints[1].show_dialog);
    EXPECT_THAT(texts(presenter_.prints[1].report), Contains("Čaša"));
    EXPECT_TRUE(ui_.boxes().empty());

    presenter_.outcome = report::fr::PrintOutcome::failed;
    EXPECT_FALSE(fr.Print());
    ASSERT_NE(error_box(), nullptr);
    EXPECT_THAT(error_box()->lines, ElementsAre("Štampanje nije uspelo."));

    EXPECT_EQ(xbase::selected(), t.number());
    EXPECT_EQ(t.recno(), 2u);
}

TEST_F(ReportManager, WithoutATemplateTheFieldsOfTheTableAreListed) {
    xbase::WorkArea& t = report_table();
    tolmirx::FRREPORTMANAGER fr;
    fr.SetVisualActions(2);
    // A later binding of the same name (any case) replaces the first.
    xbase::create_table(temp_dir_ + "/DRUGA.DBF", {{"X_", 'C', 3, 0}});
    const xbase::UseResult other = xbase::use(temp_dir_ + "/DRUGA.DBF", "DRUGA");
    ASSERT_TRUE(other);
    ASSERT_TRUE(fr.SetWorkArea("fr_dbf", other.area->number()));
    ASSERT_TRUE(fr.SetWorkArea("FR_DBF", t.number()));
    xbase::select(t.number());

    const std::string missing = program_dir_ + "/NEMA.FR3";
    EXPECT_FALSE(fr.LoadFromFile(missing));
    EXPECT_FALSE(fr.has_template());
    EXPECT_FALSE(fr.last_error().empty());
    EXPECT_EQ(fr.template_path(), missing);
    fr.ShowReport();
    ASSERT_EQ(presenter_.previews.size(), 1u);
    const auto listed = texts(presenter_.previews[0]);
    for (const char* name : {"Lampa", "Sto", "Čaša"}) EXPECT_THAT(listed, Contains(HasSubstr(name)));
    EXPECT_THAT(listed, Not(Contains(HasSubstr("Obrisano"))));
    EXPECT_TRUE(ui_.boxes().empty());  // the missing file is the caller's to report

    // A file that is not a template: the listing, and the reason in a box.
    const std::string damaged = write_program_file("LOSE.FR3", "<nije><sablon>");
    EXPECT_FALSE(fr.LoadFromFile(damaged));
    fr.ShowReport();
    ASSERT_EQ(presenter_.previews.size(), 2u);
    EXPECT_THAT(texts(presenter_.previews[1]), Contains(HasSubstr("Lampa")));
    ASSERT_NE(error_box(), nullptr);
    EXPECT_THAT(error_box()->lines, Contains(HasSubstr("Šablon izveštaja nije pročitan")));
    EXPECT_EQ(t.recno(), 2u);
}

TEST_F(ReportManager, WithoutABoundTableNothingIsShown) {
    xbase::WorkArea& t = report_table();
    tolmirx::FRREPORTMANAGER fr;
    EXPECT_FALSE(fr.SetWorkArea("FR_DBF", t.number() + 1));  // no table open there
    EXPECT_TRUE(fr.LoadFromFile(template_));
    fr.ShowReport();
    EXPECT_TRUE(presenter_.previews.empty());
    ASSERT_NE(error_box(), nullptr);
    EXPECT_THAT(error_box()->lines, ElementsAre("Izveštaju nije dodeljena nijedna tabela."));
    EXPECT_FALSE(fr.PrepareReport());
    EXPECT_FALSE(fr.Print(true));
    EXPECT_TRUE(presenter_.prints.empty());

    // Bound to a table that is closed before the show, without a template.
    tolmirx::FRREPORTMANAGER listing;
    EXPECT_EQ(tolmirx::current_report_manager(), &listing);
    ASSERT_TRUE(listing.SetWorkArea("FR_DBF", t.number()));
    xbase::close_area(t);
    const std::size_t boxes = ui_.boxes().size();
    listing.ShowReport();
    EXPECT_TRUE(presenter_.previews.empty());
    EXPECT_EQ(ui_.boxes().size(), boxes + 1);
    EXPECT_THAT(error_box()->lines, ElementsAre("Nema podataka za izveštaj."));

    // Nothing to save the designer's work under.
    listing.DesignReport();
    EXPECT_EQ(ui_.boxes().size(), boxes + 2);
    EXPECT_TRUE(ui_.windows().empty());
}

TEST_F(ReportManager, TheDesignerWorksOnTheTableAndTheSavedTemplateIsUsedFromThenOn) {
    xbase::WorkArea& t = report_table();
    tolmirx::FRREPORTMANAGER fr;
    fr.SetVisualActions(2);
    fr.SetWorkArea("FR_DBF", t.number());
    fr.LoadFromFile(template_);
    ui_.window("Dizajner izveštaja - PROBA.FR3")
        .select_node("tree", "Naslov: Trebovanje [BRJ0]")
        .type("text", "Zahtev [BRJ0]")
        .press("Primeni")
        .press("Pregled")
        .press("Sačuvaj")
        .press("Izlaz");
    fr.DesignReport();
    ui_.expect_done();
    ASSERT_EQ(presenter_.previews.size(), 1u);  // the designer's preview, over the table
    EXPECT_THAT(texts(presenter_.previews[0]), Contains("Zahtev 01-000123"));
    EXPECT_THAT(texts(presenter_.previews[0]), Contains("Lampa"));
    fr.ShowReport();
    ASSERT_EQ(presenter_.previews.size(), 2u);
    EXPECT_THAT(texts(presenter_.previews[1]), Contains("Zahtev 01-000123"));

    // A report without its file is designed from the listing and saved under the file's name.
    tolmirx::FRREPORTMANAGER fresh;
    fresh.SetWorkArea("FR_DBF", t.number());
    const std::string created = program_dir_ + "/NOVI.FR3";
    EXPECT_FALSE(fresh.LoadFromFile(created));
    ui_.window("Dizajner izveštaja - NOVI.FR3").press("Sačuvaj").press("Izlaz");
    fresh.DesignReport();
    ui_.expect_done();
    EXPECT_TRUE(os::file_exists(created));
    EXPECT_TRUE(fresh.has_template());
    EXPECT_TRUE(ui_.boxes().empty());
    EXPECT_EQ(xbase::selected(), t.number());
    EXPECT_EQ(t.recno(), 2u);
}

TEST_F(ReportManager, ATemplateInAnotherEncodingIsRefusedAndNeverSavedOver) {
    xbase::WorkArea& t = report_table();
    const std::string path = program_dir_ + "/UTF7.FR3";
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-7\"?><TfrxReport><TfrxReportPage Name=\"Page1\"/></TfrxReport>";
    testsupport::spit(path, bytes);
    tolmirx::FRREPORTMANAGER fr;
    fr.SetWorkArea("FR_DBF", t.number());
    EXPECT_FALSE(fr.LoadFromFile(path));
    EXPECT_FALSE(fr.has_template());
    // The designer does not open over it: a field list saved there would replace the user's file.
    fr.DesignReport();
    ui_.expect_done();
    ASSERT_EQ(ui_.boxes().size(), 1u);
    std::string said;
    for (const auto& l : ui_.boxes()[0].lines) said += l;
    EXPECT_NE(said.find("Šablon se ne može pročitati: " + path), std::string::npos) << said;
    EXPECT_EQ(testsupport::slurp(path), bytes);
}

TEST_F(ReportManager, TheNewestLiveManagerIsTheCurrentOne) {
    EXPECT_EQ(tolmirx::current_report_manager(), nullptr);
    {
        tolmirx::FRREPORTMANAGER first;
        {
            tolmirx::FRREPORTMANAGER second;
            EXPECT_EQ(tolmirx::current_report_manager(), &second);
            tolmirx::FRREPORTMANAGER third;
            third.DestroyFR();
            EXPECT_EQ(tolmirx::current_report_manager(), &second);
        }
        EXPECT_EQ(tolmirx::current_report_manager(), &first);
    }
    EXPECT_EQ(tolmirx::current_report_manager(), nullptr);
}

// The first line of text pdftotext reads from a PDF holding the word, or "".
std::string pdf_line_with(const std::string& pdf, const std::string& word, const std::string& folder) {
    std::string tool;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        if (os::file_exists(std::string(dir) + "/pdftotext")) {
            tool = std::string(dir) + "/pdftotext";
            break;
        }
    }
    if (tool.empty()) return "(no pdftotext)";
    const std::string out = folder + "/pdf.txt";
    const os::RunResult r = os::run(tool, {"-layout", "-enc", "UTF-8", pdf, out}, true);
    if (!r.started || r.exit_status != 0) return "";
    const std::string all = os::read_file(out).value_or("");
    std::size_t at = all.find(word);
    if (at == std::string::npos) return "";
    const std::size_t start = all.rfind('\n', at);
    const std::size_t end = all.find('\n', at);
    return all.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? end : end - start - 1);
}

TEST_F(ReportManager, ThePdfExportWritesTheReportUnderTheNumberAndOpensIt) {
    EXPECT_FALSE(fravel::FR_PDF("01-000123"));
    ASSERT_NE(error_box(), nullptr);
    EXPECT_THAT(error_box()->lines, ElementsAre("Nema pripremljenog izveštaja."));
    const std::size_t boxes = ui_.boxes().size();

    xbase::WorkArea& t = report_table();
    tolmirx::FRREPORTMANAGER fr;
    fr.SetVisualActions(2);
    fr.SetWorkArea("FR_DBF", t.number());
    fr.LoadFromFile(template_);
    const auto pdf = fravel::FR_PDF(" 01-000123 ");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(*pdf, os::join(os::temp_folder(), "01-000123.PDF"));
    EXPECT_THAT(opened_, ElementsAre(*pdf));
    EXPECT_THAT(pdf_line_with(*pdf, "Trebovanje", temp_dir_), HasSubstr("01-000123"));
    EXPECT_THAT(pdf_line_with(*pdf, "Lampa", temp_dir_), HasSubstr("4,5"));

    // A number cannot lead the file out of the temporary folder; no number has a name of its own.
    const auto unsafe = fravel::FR_PDF("../../x");
    ASSERT_TRUE(unsafe);
    EXPECT_EQ(std::filesystem::path(*unsafe).parent_path(), std::filesystem::path(os::temp_folder()));
    const auto unnumbered = fravel::FR_PDF("   ");
    ASSERT_TRUE(unnumbered);
    EXPECT_EQ(*unnumbered, os::join(os::temp_folder(), "IZVESTAJ.PDF"));
    EXPECT_EQ(ui_.boxes().size(), boxes);

    // A file that cannot be written is named in the box and not opened.
    std::filesystem::create_directory(os::join(os::temp_folder(), "ZAUZETO.PDF"));
    EXPECT_FALSE(fravel::FR_PDF("ZAUZETO"));
    ASSERT_EQ(ui_.boxes().size(), boxes + 1);
    EXPECT_THAT(error_box()->lines,
                ElementsAre("Izveštaj nije zapisan:", os::join(os::temp_folder(), "ZAUZETO.PDF")));
    EXPECT_EQ(opened_.size(), 3u);

    EXPECT_EQ(xbase::selected(), t.number());
    EXPECT_EQ(t.recno(), 2u);
}

TEST_F(ReportManager, TheSpreadsheetExportTakesOnlyItsFormat) {
    xbase::WorkArea& t = report_table();
    tolmirx::FRREPORTMANAGER fr;
    fr.SetVisualActions(2);
    fr.SetWorkArea("FR_DBF", t.number());
    fr.LoadFromFile(template_);
    const std::string xls = os::join(os::temp_folder(), "01-000123.XLSX");

    EXPECT_FALSE(fravel::FR_EXCEL("PDFExport", "01-000123"));
    ASSERT_NE(error_box(), nullptr);
    EXPECT_THAT(error_box()->lines, ElementsAre("Nepoznat format izvoza:", "PDFExport"));
    EXPECT_FALSE(os::file_exists(xls));
    EXPECT_EQ(fr.prepared(), nullptr);

    const auto written = fravel::FR_EXCEL("xlsexport", "01-000123");
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, xls);
    EXPECT_THAT(opened_, ElementsAre(xls));
    // Read back by an independent reader: every text of the sheet.
    const auto sheet = testsupport::run_python(
        "import sys, openpyxl\n"
        "sys.stdout.reconfigure(encoding='utf-8')\n"
        "for row in openpyxl.load_workbook(sys.argv[1]).worksheets[0].iter_rows(values_only=True):\n"
        "    print(' '.join(str(v) for v in row if v is not None))\n",
        {xls});
    EXPECT_EQ(sheet.status, 0) << sheet.output;
    EXPECT_THAT(sheet.output, HasSubstr("Lampa"));
    EXPECT_THAT(sheet.output, HasSubstr("Čaša"));
    EXPECT_EQ(ui_.boxes().size(), 1u);
}

}  // namespace
