// What the Qt windows show: boxes with the program's language on their buttons,
// the proposed answer as default, room for their title and every line; entry
// fields as wide as their pictures, numbers in them, texts from their start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_ui.h"

namespace {

using namespace dialogs;

// Runs fn on the modal box as soon as it is up, then closes whatever is open.
void when_box(std::function<void(QMessageBox*)> fn, int waited_ms = 0) {
    // fn is copied into the timer, since when_box returns at once and the box comes up only in the
    // call that follows it. fn has to close the box, or that call would not return. What fn
    // captures by reference stays alive, because the test is blocked in that call.
    QTimer::singleShot(10, [fn, waited_ms] {
        // A modal widget that is not a visible QMessageBox counts as no box yet, and the wait goes
        // on.
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); m && m->isVisible()) {
            fn(m);
            return;
        }
        // Looks come 10 ms apart; the count first passes 5000 at 5010, and then the test fails
        // instead of waiting on.
        if (waited_ms > 5000) {
            ADD_FAILURE() << "no box came";
            // Closing one modal widget can uncover another beneath it, so this goes on until none
            // is left and the blocked calls can return.
            while (QWidget* open = QApplication::activeModalWidget()) {
                open->close();
                QApplication::processEvents();
            }
            return;
        }
        when_box(fn, waited_ms + 10);
    });
}

// The order of the buttons in a box follows the platform, so the texts are sorted, and the & of
// the shortcuts is taken out. Expected lists must be in sorted order too: No before Yes.
QStringList texts(QMessageBox* m) {
    QStringList out;
    for (QAbstractButton* b : m->buttons()) out << b->text().remove(QLatin1Char('&'));
    out.sort();
    return out;
}

// The language set by one test would carry over to the next, so Serbian is put back after each.
class QtLook : public ::testing::Test {
protected:
    void TearDown() override { set_language(Language::Serbian); }
    QtUi qt_;
};

TEST_F(QtLook, BoxesSpeakTheProgramsLanguageAndProposeWhatWasAskedFor) {
    // A question proposes yes unless it is marked as a deletion; then the proposal is no, so a
    // hasty Enter deletes nothing.
    struct Case {
        Language language;
        bool deletion;
        QStringList buttons;
        const char* proposed;
    } cases[] = {
        {Language::Serbian, false, {"Da", "Ne"}, "Da"},
        {Language::Serbian, true, {"Da", "Ne"}, "Ne"},
        {Language::English, false, {"No", "Yes"}, "Yes"},
        {Language::English, true, {"No", "Yes"}, "No"},
    };
    for (const Case& c : cases) {
        set_language(c.language);
        Box q{BoxKind::Question, "BRISANJE", {"Brisanje dokumenta?"}, "", {}};
        q.deletion = c.deletion;
        QStringList seen;
        QString proposed;
        when_box([&](QMessageBox* m) {
            seen = texts(m);
            proposed = m->defaultButton() ? m->defaultButton()->text().remove(QLatin1Char('&')) : QString();
            // Enter takes the proposed answer.
            m->defaultButton()->click();
        });
        const bool yes = qt_.ask_yes_no(q);
        EXPECT_EQ(seen, c.buttons);
        EXPECT_EQ(proposed, QString::fromLatin1(c.proposed));
        EXPECT_EQ(yes, !c.deletion);
    }

    // Needed because the last case leaves English set.
    set_language(Language::Serbian);
    QStringList seen;
    when_box([&](QMessageBox* m) {
        seen = texts(m);
        m->accept();
    });
    qt_.message(Box{BoxKind::Info, "PORUKA", {"Gotovo"}, "", {}});
    EXPECT_EQ(seen, QStringList{"U redu"});
}

TEST_F(QtLook, ABoxIsAsWideAsItsTitleAndKeepsItsEmptyLastLine) {
    const std::string title = "FORMIRANJE BAZE PODATAKA PROGRAMA";
    int width = 0, title_px = 0, with_empty = 0, without_empty = 0;
    // The same box is shown with and without the empty line; its one short text leaves the title
    // to set the width.
    for (const bool empty_last : {true, false}) {
        Box b{BoxKind::Info, title, {"Kratko"}, "", {}};
        if (empty_last) b.lines.push_back("");
        when_box([&](QMessageBox* m) {
            // The title bar is not drawn by the box itself, so the application font in bold serves
            // as the measure of the title.
            QFont bold = QApplication::font();
            bold.setBold(true);
            title_px = QFontMetrics(bold).horizontalAdvance(m->windowTitle());
            width = m->width();
            // qt_msgbox_label is the object name Qt itself gives to the text label of a
            // QMessageBox.
            auto* label = m->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            (empty_last ? with_empty : without_empty) = label->sizeHint().height();
            m->accept();
        });
        qt_.message(b);
        EXPECT_GT(width, title_px + 100) << "room for the title beside the title bar's buttons";
    }
    EXPECT_GT(with_empty, without_empty) << "the empty last line takes its row";
}

// A line wider than half the screen is not wrapped: the figure keeps its unit.
TEST_F(QtLook, ABoxKeepsALongLineWholeWithItsUnit) {
    const std::string line = "Rezervisana količina proizvoda koja je upisana 9,999,999,999.00 [ kom ]";
    QStringList shown;
    int label_width = 0, line_px = 0, height = 0, line_height = 0;
    when_box([&](QMessageBox* m) {
        auto* label = m->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        label_width = label->width();
        line_px = label->fontMetrics().horizontalAdvance(qs(line));
        height = label->height();
        line_height = label->fontMetrics().lineSpacing();
        m->accept();
    });
    qt_.message(Box{BoxKind::Error, "RESERVED", {"R E Z E R V A C I J A  N I J E  U  R E D U", line}, "", {}});
    EXPECT_GE(label_width, line_px) << "the line is shown whole on one row";
    // Were the long line wrapped, the text would take at least three rows, and this check would
    // fail.
    EXPECT_LT(height, 3 * line_height) << "two lines, two rows";
}

TEST_F(QtLook, EntryFieldsShowTheirPictureWholeAndTextsFromTheirStart) {
    std::string amount = "7900.00", name = "STOLICA TAPACIRANA SA NASLONOM ZA RUKE", code = "00000", quantity = "2.000", rate = "20.00";
    Dialog d;
    d.title = "Polja";
    d.font = font("11.Consolas");
    // The mask has 18 characters and the place only 8 columns; no alignment is given, yet the
    // digits are expected on the right.
    d.add(entry(grid(1, 1, 8, 1), amount)).with_id("amount").with_mask("999,999,999,999.99").as_read_only();
    d.add(entry(grid(2, 1, 10, 1), name)).with_id("name");
    d.add(entry(grid(3, 1, 0, 1), code)).with_id("code").with_mask("99999");
    d.add(entry(grid(4, 1, 0, 1), quantity)).with_id("quantity").with_width(15).with_align(Align::Right);
    d.add(text(grid(5, 1, 0, 0), "PLC Proizvođačka;Planska Cena")).with_id("caption");
    d.add(entry(grid(6, 1, 0, 1), rate)).with_id("rate").with_mask("99").with_align(Align::Right);
    QtWindow w(d);
    w.show();
    QApplication::processEvents();

    auto* a = qobject_cast<QLineEdit*>(w.widget("amount"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QStringLiteral("7,900.00"));
    EXPECT_TRUE(a->alignment() & Qt::AlignRight);
    // The whole picture fits, though the place gave the field less.
    EXPECT_GE(a->width(), a->fontMetrics().horizontalAdvance(QStringLiteral("999,999,999,999.99")) + 4);

    auto* n = qobject_cast<QLineEdit*>(w.widget("name"));
    EXPECT_EQ(n->cursorPosition(), 0) << "a long text shows its start";

    auto* c = qobject_cast<QLineEdit*>(w.widget("code"));
    EXPECT_EQ(c->text(), QStringLiteral("00000")) << "a code of digits is no number";

    auto* q = qobject_cast<QLineEdit*>(w.widget("quantity"));
    EXPECT_TRUE(q->alignment() & Qt::AlignRight);
    // with_width(15) asks for room for 15 characters, measured here in nines, with 4 pixels to
    // spare.
    EXPECT_GE(q->width(), q->fontMetrics().horizontalAdvance(QString(15, QLatin1Char('9'))) + 4);

    // A number field's two-digit picture shows the number, not its first two characters.
    EXPECT_EQ(qobject_cast<QLineEdit*>(w.widget("rate"))->text(), QStringLiteral("20"));

    auto* l = qobject_cast<QLabel*>(w.widget("caption"));
    // The semicolon in a caption becomes a line break, so the label has to be two rows high.
    EXPECT_EQ(l->text(), QStringLiteral("PLC Proizvođačka\nPlanska Cena"));
    EXPECT_GE(l->height(), 2 * l->fontMetrics().height());
}

TEST_F(QtLook, TheMessageAreaFollowsTheCurrentColumnOfTheGrid) {
    Dialog d;
    d.title = "Stavke";
    std::vector<Column> cols(3);
    for (int i = 0; i < 3; ++i) {
        cols[std::size_t(i)].heading = "[" + std::to_string(i + 1) + "]";
        cols[std::size_t(i)].width = 8;
        // i is captured by value, as the loop is over when the view asks for a cell; row 1 of
        // column 2 shows 12.
        cols[std::size_t(i)].text = [i](int row) { return std::to_string(row * 10 + i); };
        // The message holds CR LF between its lines; the label is expected to show LF alone.
        cols[std::size_t(i)].message = "[" + std::to_string(i + 1) + "] kolona\r\n[" + std::to_string(i + 1) + "] column";
    }
    // One shared number links grid and text: the grid's callback writes it, and the text's closure
    // uses it as an index into columns, so it has to stay from 0 to 2.
    auto current = std::make_shared<int>(0);
    auto rows = std::make_shared<ArraySource>([] { return 3; });
    Element& grid_element = d.add(browse(grid(0, 0, 40, 6), rows, cols)).with_id("oBrowse");
    // The column is stored before the refresh, since the refresh computes the text anew from it.
    grid_element.on_column = [current](Window& w, int column) {
        *current = column;
        w.refresh();
    };
    d.add(text(grid(7, 0, 40, 3), [&d, current] { return d.find("oBrowse")->columns[std::size_t(*current)].message; }))
        .with_id("oMsgBox")
        .with_wrap();
    d.initial_focus = "oBrowse";
    QtWindow w(d);
    w.show();
    QApplication::processEvents();
    auto* view = qobject_cast<QTableView*>(w.widget("oBrowse"));
    auto* msg = qobject_cast<QLabel*>(w.widget("oMsgBox"));
    ASSERT_TRUE(view && msg);
    view->setFocus();
    // Row 1 rather than 0, so that a refresh that threw the selection back to the start would be
    // noticed below.
    view->setCurrentIndex(view->model()->index(1, 0));
    EXPECT_EQ(msg->text(), QStringLiteral("[1] kolona\n[1] column"));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(msg->text(), QStringLiteral("[2] kolona\n[2] column"));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(msg->text(), QStringLiteral("[3] kolona\n[3] column"));
    EXPECT_EQ(view->currentIndex().row(), 1) << "the refresh keeps the row";
    EXPECT_EQ(view->currentIndex().column(), 2) << "and the column";
    // Both lines fit the area.
    EXPECT_GE(msg->height(), 2 * msg->fontMetrics().height());
}

}  // namespace
