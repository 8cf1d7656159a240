// The report designer driven through the scripted test Ui: edits reach the
// template file through the template's own edit functions, everything else the
// file holds survives, and leaving with unsaved changes asks first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "maker/tolmirx_designer.h"
#include "platform/dialogs/test_ui.h"
#include "support/folders_fixture.h"

namespace {

namespace fr = report::fr;
using dialogs::BoxKind;
using tolmirx::design_report;
using tolmirx::DesignSession;

// A small template in the usual layout of the format, with
// content this program does not lay out (script, data page, tags, an unknown
// object) that a save must keep.
const char* const kSample = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.0" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;end.">
  <Datasets>
    <item DataSetName="FR_DBF"/>
  </Datasets>
  <Variables>
    <item Name="naslov" Value="&#39;Trebovanje&#39;"/>
  </Variables>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="37.79528" Left="0" Top="18.89765" Width="718.1107">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="400" Height="18.89765" Font.Name="Arial" Font.Height="-13" Font.Style="1" HAlign="haCenter" TagStr="keep me" Text="Trebovanje [BRJ0]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" DataSetName="FR_DBF" Height="18.89765" Left="0" Top="94.48825" Width="718.1107" RowCount="0">
      <TfrxMemoView Name="Memo2" Left="0" Top="0" Width="200" Height="18.89765" Text="[FR_DBF.&#34;NAZIV_&#34;]"/>
      <TfrxLineView Name="Line1" Left="0" Top="18" Width="700" Height="0" Frame.Typ="4"/>
      <TfrxGadgetView Name="Gadget1" Left="300" Top="0" Width="10" Height="10" Foo="bar"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

constexpr const char* kTitle = "Dizajner izveštaja - PROBA.FR3";
constexpr const char* kMemo1 = "Memo1: Trebovanje [BRJ0]";
constexpr const char* kMemo2 = "Memo2: [FR_DBF.\"NAZIV_\"]";
constexpr const char* kMaster = "Podaci FR_DBF (MasterData1)";

const report::XmlNode* find_element(const report::XmlNode& n, const std::string& name) {
    if (n.attribute("Name") == name) return &n;
    for (const auto& c : n.children) {
        if (const report::XmlNode* f = find_element(c, name)) return f;
    }
    return nullptr;
}

const fr::Object* find_object(const fr::Template& t, const std::string& name) {
    for (const auto& p : t.pages) {
        for (const auto& b : p.bands) {
            for (const auto& o : b.objects) {
                if (o.name == name) return &o;
            }
        }
    }
    return nullptr;
}

const fr::Band* find_band(const fr::Template& t, const std::string& name) {
    for (const auto& p : t.pages) {
        for (const auto& b : p.bands) {
            if (b.name == name) return &b;
        }
    }
    return nullptr;
}

class Designer : public testsupport::FoldersTest {
protected:
    void SetUp() override {
        FoldersTest::SetUp();
        path_ = temp_dir_ + "/PROBA.FR3";
        testsupport::spit(path_, kSample);
        fr::Load l = fr::load_template(path_);
        ASSERT_TRUE(l.report) << l.error;
        report_ = std::move(*l.report);
    }

    DesignSession session() {
        DesignSession s{report_, path_, {}, {}, {}, false};
        s.datasets.push_back(fr::DataSet{"FR_DBF", {"SIFRA_", "NAZIV_"}, {}});
        s.named_value_names = {"BRJ0"};
        return s;
    }

    fr::Template reload() {
        fr::Load l = fr::load_template(path_);
        EXPECT_TRUE(l.report) << l.error;
        return l.report ? std::move(*l.report) : fr::Template{};
    }

    dialogs::TestUi ui_{[](const std::string& m) { ADD_FAILURE() << m; }};
    dialogs::ScopedUi active_{ui_};
    std::string path_;
    fr::Template report_;
};

TEST_F(Designer, AnEditedTextAndPositionAreSavedAndTheRestOfTheFileIsKept) {
    ui_.window(kTitle)
        .expect_enabled("left", false)
        .select_node("tree", kMemo1)
        .expect_caption("props", "Svojstva - Memo1")
        .expect_value("text", "Trebovanje [BRJ0]")
        .expect_value("left", "0.00")
        .expect_value("width", "105.83")
        .expect_value("halign", "2")
        .expect_value("bold", "1")
        .type("text", "Zahtev [BRJ0]\nred 2")
        .type("left", "12,5")
        .press("Primeni")
        .select_node("tree", "Memo1: Zahtev [BRJ0]")  // the tree follows the new text
        .press("Sačuvaj")
        .press("Izlaz");
    DesignSession s = session();
    EXPECT_TRUE(design_report(s));
    ui_.expect_done();
    EXPECT_TRUE(ui_.boxes().empty());

    const fr::Template saved = reload();
    const fr::Object* memo = find_object(saved, "Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text, "Zahtev [BRJ0]\r\nred 2");
    EXPECT_NEAR(memo->left, 12.5 * fr::kUnitsPerMm, 0.01);
    EXPECT_NEAR(memo->width, 400, 0.01);  // untouched fields keep the file's exact value
    EXPECT_TRUE(memo->font.bold);
    EXPECT_EQ(memo->halign, fr::HAlign::center);
    const report::XmlNode* node = find_element(saved.document, "Memo1");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->attribute("TagStr"), "keep me");
    const report::XmlNode* gadget = find_element(saved.document, "Gadget1");
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->attribute("Foo"), "bar");
    EXPECT_NE(find_element(saved.document, "Data"), nullptr);
    EXPECT_EQ(saved.document.attribute("ScriptText.Text"), "begin\r\nend.");
    ASSERT_EQ(saved.variables.size(), 1u);
    EXPECT_EQ(saved.variables[0].value, "'Trebovanje'");
}

TEST_F(Designer, ABandHeightChangesAndANewTextTakesInsertedFields) {
    // One script for the designer; the windows and questions it opens follow in order.
    ui_.window(kTitle)
        .select_node("tree", kMaster)
        .expect_enabled("left", false)
        .expect_enabled("text", false)
        .expect_enabled("Obriši", false)
        .expect_value("height", "5.00")
        .type("height", "8")
        .press("Primeni")
        .press("Dodaj tekst")
        .expect_caption("props", "Svojstva - Memo3")
        .expect_value("left", "0.00")
        .expect_value("top", "0.00")
        .expect_value("width", "40.00")
        .expect_value("text", "")
        .expect_focus("text")
        .press("Ubaci polje")
        .press("Ubaci polje")
        .expect_value("text", "[FR_DBF.\"NAZIV_\"][BRJ0]")
        .press("Primeni")
        .press("Sačuvaj")
        .press("Izlaz");
    ui_.window("Ubaci polje").choose_row("fields", 1);
    ui_.window("Ubaci polje").go_to_row("fields", 2).press("Ubaci");
    DesignSession s = session();
    EXPECT_TRUE(design_report(s));
    ui_.expect_done();

    const fr::Template saved = reload();
    const fr::Band* band = find_band(saved, "MasterData1");
    ASSERT_NE(band, nullptr);
    EXPECT_NEAR(band->height, 8 * fr::kUnitsPerMm, 0.01);
    ASSERT_EQ(band->objects.size(), 4u);
    const fr::Object& added = band->objects.back();
    EXPECT_EQ(added.kind, fr::ObjectKind::memo);
    EXPECT_EQ(added.text, "[FR_DBF.\"NAZIV_\"][BRJ0]");
    EXPECT_NEAR(added.left, 0, 0.01);
    EXPECT_NEAR(added.width, 40 * fr::kUnitsPerMm, 0.01);
    EXPECT_NEAR(find_object(saved, "Memo2")->width, 200, 0.01);
}

TEST_F(Designer, DeletingAsksFirstAndKeepsTheBand) {
    ui_.window(kTitle)
        .select_node("tree", kMemo2)
        .press("Obriši")
        .expect_caption("props", "Svojstva - Memo2")
        .press("Obriši")
        .expect_caption("props", "Svojstva - MasterData1")
        .press("Sačuvaj")
        .press("Izlaz");
    ui_.answer_no().answer_yes();
    DesignSession s = session();
    EXPECT_TRUE(design_report(s));
    ui_.expect_done();
    const auto questions = ui_.boxes_of(BoxKind::Question);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].lines, std::vector<std::string>{"Obrisati objekat Memo2?"});

    const fr::Template saved = reload();
    EXPECT_EQ(find_object(saved, "Memo2"), nullptr);
    EXPECT_NE(find_object(saved, "Line1"), nullptr);
    EXPECT_NE(find_band(saved, "MasterData1"), nullptr);
}

TEST_F(Designer, AWrongNumberIsRefusedAndLeavingWithoutSavingKeepsTheFile) {
    const std::string before = testsupport::slurp(path_);
    ui_.window(kTitle)
        .select_node("tree", kMemo1)
        .type("text", "Nesto drugo")
        .type("left", "1x")
        .press("Primeni")
        .type("left", "3")
        .type("width", "-5")
        .press("Primeni")
        .inspect([this](dialogs::TestWindow&) {
            const fr::Object* memo = find_object(report_, "Memo1");
            ASSERT_NE(memo, nullptr);
            EXPECT_EQ(memo->text, "Trebovanje [BRJ0]");  // nothing of a refused apply reaches the template
            EXPECT_NEAR(memo->left, 0, 0.01);
        })
        .type("width", "50")
        .press("Primeni")
        .close()  // the close box asks; "cancel" keeps the window open
        .press("Izlaz");
    ui_.answer_choice(3).answer_choice(2);
    DesignSession s = session();
    EXPECT_FALSE(design_report(s));
    ui_.expect_done();

    const auto errors = ui_.boxes_of(BoxKind::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].lines, std::vector<std::string>{"Neispravan broj u polju Levo: 1x"});
    EXPECT_EQ(errors[1].lines, std::vector<std::string>{"Vrednost u polju Širina mora biti između 0 i 5000 mm."});
    const auto asked = ui_.boxes_of(BoxKind::Alert);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].lines, std::vector<std::string>{"Sačuvati izmene?"});
    EXPECT_EQ(testsupport::slurp(path_), before);
    // "Don't save" gives the caller the template back as it was.
    EXPECT_EQ(find_object(report_, "Memo1")->text, "Trebovanje [BRJ0]");
}

TEST_F(Designer, ATemplateNamedTheWindowsWayIsShownAndSavedUnderItsOwnName) {
    ui_.window(kTitle).select_node("tree", kMemo1).type("top", "2").press("Sačuvaj").press("Izlaz");
    DesignSession s = session();
    s.save_path = temp_dir_ + "\\proba.fr3";  // as callers write it: folder, backslash, any letter case
    EXPECT_TRUE(design_report(s));
    ui_.expect_done();
    EXPECT_NEAR(find_object(reload(), "Memo1")->top, 2 * fr::kUnitsPerMm, 0.01);
}

TEST_F(Designer, AFailedSaveSaysWhyAndKeepsTheWindowOpen) {
    ui_.window(kTitle).select_node("tree", kMemo1).type("top", "2").press("Sačuvaj").press("Izlaz");
    ui_.answer_choice(2);
    DesignSession s = session();
    s.save_path = temp_dir_ + "/nema/PROBA.FR3";
    EXPECT_FALSE(design_report(s));
    ui_.expect_done();
    const auto errors = ui_.boxes_of(BoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_GE(errors[0].lines.size(), 2u);
    EXPECT_EQ(errors[0].lines[0], "Izveštaj nije sačuvan.");
    EXPECT_FALSE(errors[0].lines[1].empty());
}

TEST_F(Designer, ThePreviewGetsTheTemplateAsItStandsInEnglish) {
    std::string previewed;
    ui_.window("Report designer - PROBA.FR3")
        .select_node("tree", "Master data FR_DBF (MasterData1)")
        .select_node("tree", kMemo2)
        .expect_caption("props", "Properties - Memo2")
        .type("text", "Shown")
        .press("Preview")  // applies what was typed first
        .press("Exit");
    ui_.answer_choice(2);
    DesignSession s = session();
    s.english = true;
    s.preview = [&previewed](const fr::Template& t) {
        const fr::Object* o = find_object(t, "Memo2");
        previewed = o ? o->text : "none";
    };
    EXPECT_FALSE(design_report(s));
    ui_.expect_done();
    EXPECT_EQ(previewed, "Shown");
    const auto asked = ui_.boxes_of(BoxKind::Alert);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].lines, std::vector<std::string>{"Save changes?"});
}

// Runs fn on the modal window as soon as it is up; gives up after a while so
// the test never hangs.
void when_modal(std::function<void(QWidget*)> fn, int waited_ms = 0) {
    QTimer::singleShot(10, [fn, waited_ms] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) {
            QApplication::processEvents();  // the tree is built once the window is open
            fn(m);
            return;
        }
        if (waited_ms > 5000) {
            ADD_FAILURE() << "the designer did not come";
            return;
        }
        when_modal(fn, waited_ms + 10);
    });
}

class QtDesigner : public Designer {
protected:
    void SetUp() override {
        Designer::SetUp();
        dialogs::set_ui(nullptr);  // the Qt Ui, under the test Ui of the fixture
    }
};

// Sibling widgets of each panel must not overlap, must lie inside it and must
// show their whole caption.
void expect_laid_out(QWidget* container) {
    std::vector<QWidget*> kids;
    for (QWidget* c : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (c->isVisible()) kids.push_back(c);
    }
    const QRect inside = container->rect();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const std::string name = kids[i]->objectName().toStdString() + " in " + container->objectName().toStdString();
        EXPECT_TRUE(inside.contains(kids[i]->geometry())) << name << " lies outside";
        for (std::size_t j = i + 1; j < kids.size(); ++j) {
            EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                << name << " overlaps " << kids[j]->objectName().toStdString();
        }
        if (auto* l = qobject_cast<QLabel*>(kids[i])) {
            EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        }
        if (auto* c = qobject_cast<QCheckBox*>(kids[i])) {
            EXPECT_LE(c->sizeHint().width(), c->width()) << c->text().toStdString();
        }
        if (auto* b = qobject_cast<QPushButton*>(kids[i])) {
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
        }
        if (auto* g = qobject_cast<QGroupBox*>(kids[i])) {
            EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width()) << g->title().toStdString();
            expect_laid_out(g);
        }
    }
}

TEST_F(QtDesigner, TheWindowIsLaidOutWithoutOverlapsAndATreeClickShowsTheObject) {
    for (const bool english : {false, true}) {
        bool reached = false;
        when_modal([&](QWidget* w) {
            reached = true;
            auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tree"));
            ASSERT_NE(tree, nullptr);
            const QString caption = QString::fromUtf8(kMemo1);
            const auto items = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(items.size(), 1);
            EXPECT_TRUE(items[0]->parent()->isExpanded());
            emit tree->itemClicked(items[0], 0);
            auto* width = w->findChild<QLineEdit*>(QStringLiteral("width"));
            ASSERT_NE(width, nullptr);
            EXPECT_EQ(width->text(), QStringLiteral("105.83"));
            EXPECT_TRUE(width->isEnabled());

            const QString png = QString::fromStdString(::testing::TempDir()) +
                                (english ? QStringLiteral("designer_en.png") : QStringLiteral("designer.png"));
            EXPECT_TRUE(w->grab().save(png, "PNG"));
            QWidget* canvas = w->findChild<QWidget*>(QStringLiteral("canvas"));
            ASSERT_NE(canvas, nullptr);
            expect_laid_out(canvas);
            w->close();  // nothing changed: closes without asking
        });
        DesignSession s = session();
        s.english = english;
        EXPECT_FALSE(design_report(s));
        EXPECT_TRUE(reached);
    }
}

}  // namespace
