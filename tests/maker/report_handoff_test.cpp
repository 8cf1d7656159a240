// The text report hand-off of the extended base library.
#include <gtest/gtest.h>

#include "maker/tolmirx.h"
#include "maker/tolmirx_text_file.h"
#include "platform/report/presenter.h"
#include "platform/text/codepage.h"
#include "support/folders_fixture.h"

namespace {

class RecordingPresenter : public report::Presenter {
public:
    void preview(const report::Document& d) override { previews.push_back(d.title); }
    report::PrintResult print(const report::Document& d) override {
        prints.push_back(d.title);
        return report::PrintResult::printed;
    }
    void message(const std::string& text, const std::string&) override { messages.push_back(text); }

    std::vector<std::string> previews, prints, messages;
};

class ReportHandOff : public testsupport::FoldersTest {
protected:
    RecordingPresenter presenter_;
    report::ScopedPresenter scoped_{presenter_};
};

TEST_F(ReportHandOff, ModeChoosesPreviewOrPrintAndAMissingTemplateGivesNoReport) {
    const std::string txt = tolmirx::CTXT();
    testsupport::spit(txt, text::to_cp1250("\r\n  NARUDŽBENICA C01-0001\r\n  Čaša 2 kom\r\n"));
    EXPECT_TRUE(tolmirx::ETXTFILE2FASTREPORT(txt, "", 1, "Consolas", 7, "P", "NARUDŽBENICA C01-0001"));
    EXPECT_TRUE(tolmirx::ETXTFILE2FASTREPORT(txt, "", 2, "Consolas", 10, "P", "T"));
    EXPECT_TRUE(tolmirx::ETXTFILE2FASTREPORT(txt, "", 0, "Lucida Console", 7, "P"));
    ASSERT_EQ(presenter_.previews.size(), 2u);
    EXPECT_EQ(presenter_.previews[0], "NARUDŽBENICA C01-0001");
    EXPECT_EQ(presenter_.prints.size(), 1u);

    EXPECT_FALSE(tolmirx::ETXTFILE2FASTREPORT(txt, program_dir_ + "\\REPORT\\NARUDZBENICA1.FR3", 1, "Consolas", 7,
                                              "P"));
    EXPECT_EQ(presenter_.previews.size(), 2u);
    EXPECT_EQ(presenter_.messages.size(), 1u);
    EXPECT_FALSE(tolmirx::ETXTFILE2FASTREPORT(temp_dir_ + "/none.txt", "", 1, "Consolas", 7, "P"));
}

TEST_F(ReportHandOff, AReportFileHasALineBreakAndTheMarginBeforeEveryLineInThePrintoutsCodePage) {
    const std::string file = tolmirx::CTXT();
    testsupport::spit(file, "old content");
    {
        tolmirx::ReportFile out(file);
        ASSERT_TRUE(out.ok());
        out.line(" ");
        out.line("Šifra");
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(testsupport::slurp(file), "\r\n \r\n" + text::to_cp1250("Šifra"));

    {
        tolmirx::ReportFile out(file, 2);
        out.line("FOOTER TEKST:");
        out.line("prvi\r\ndrugi");
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(testsupport::slurp(file), "\r\n  FOOTER TEKST:\r\n  prvi\r\ndrugi") << "inner breaks carry no margin";

    tolmirx::ReportFile none(temp_dir_ + "/nema/x.txt");
    EXPECT_FALSE(none.ok());
    none.line("x");
    EXPECT_FALSE(none.close());
}

}  // namespace
