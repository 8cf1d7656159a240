// The Qt renderer draws a main window of the program's kind: every element lies
// inside the window and no caption is clipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include "main_window_sample.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_ui.h"

namespace {

// Draws the picture at 266 by 72, the size of the logo's place in main_window, so it needs no
// scaling.
std::string logo_png() {
    QImage img(266, 72, QImage::Format_RGB32);
    img.fill(QColor(110, 20, 30));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans Narrow"));
    f.setPointSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 4, 266, 40), Qt::AlignCenter, QStringLiteral("NARUDŽBINA KUPCA"));
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 42, 266, 24), Qt::AlignCenter, QStringLiteral("Customer Order"));
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // PNG data holds zero bytes; toStdString of a QByteArray goes by the length and keeps them.
    return bytes.toStdString();
}

// The text without the mnemonic marks, line by line.
QStringList shown_lines(QString text) {
    // A double && is a real ampersand, so it is put aside before the single ones go: "A && &B"
    // becomes "A & B".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.split(QLatin1Char('\n'));
}

// The window is shown and its events are handled before anything is measured, so that the sizes
// are those of the finished layout. The picture is saved first and can be looked at when a check
// fails.
TEST(QtRender, MainWindowFitsItsElementsAndClipsNoCaption) {
    sample::MainState state;
    dialogs::Dialog d = sample::main_window(state, logo_png());
    dialogs::QtWindow w(d);
    w.show();
    QApplication::processEvents();

    const QString png = QString::fromStdString(::testing::TempDir()) + QStringLiteral("main_window.png");
    ASSERT_TRUE(w.grab().save(png, "PNG")) << png.toStdString();
    std::printf("rendered %s\n", png.toLocal8Bit().constData());

    const QRect inside = w.rect();
    const auto widgets = w.canvas()->findChildren<QWidget*>();
    // 12 buttons, 2 panels, the logo and 4 texts make 19; helper widgets may add to them.
    ASSERT_GE(widgets.size(), 19);
    for (QWidget* c : widgets) {
        // Only named, visible widgets count. mapTo is needed for those in a panel, whose own place
        // is measured from the panel.
        if (!c->isVisibleTo(&w) || c->objectName().isEmpty()) continue;
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(inside.contains(r)) << c->objectName().toStdString() << " lies outside the window";
    }

    int buttons = 0;
    for (QPushButton* b : w.canvas()->findChildren<QPushButton*>()) {
        ++buttons;
        const QFontMetrics fm(b->font());
        const QStringList lines = shown_lines(b->text());
        int widest = 0;
        for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
        // The widest line must leave 8 pixels of the width and all lines together 6 of the height,
        // so a caption of three lines such as b4's is measured line by line.
        EXPECT_LE(widest + 8, b->width()) << b->objectName().toStdString() << ": " << b->text().toStdString();
        EXPECT_LE(int(lines.size()) * fm.lineSpacing() + 6, b->height()) << b->objectName().toStdString();
    }
    EXPECT_EQ(buttons, 12);
    for (QGroupBox* g : w.canvas()->findChildren<QGroupBox*>()) {
        EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(g->title()) + 16, g->width());
    }
    for (QLabel* l : w.canvas()->findChildren<QLabel*>()) {
        if (l->text().isEmpty()) continue;
        EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        EXPECT_LE(l->sizeHint().height(), l->height()) << l->text().toStdString();
        // A text inside a panel stays inside the panel.
        if (auto* panel = qobject_cast<QGroupBox*>(l->parentWidget())) {
            EXPECT_TRUE(panel->rect().contains(l->geometry())) << l->text().toStdString();
        }
    }

    // Layout of the rows: full, half and quarter widths in the text grid.
    const dialogs::GridMetrics g;
    // Half a pixel is added to round to the nearest one: with a row_px of 24, 8.2 rows are 196.8
    // and give 197.
    EXPECT_EQ(w.widget("b1")->geometry(), QRect(0, int(8.2 * g.row_px + 0.5), 40 * g.column_px, 3 * g.row_px));
    EXPECT_EQ(w.widget("b3")->x(), 20 * g.column_px);
    EXPECT_EQ(w.widget("b12")->geometry().left(), 30 * g.column_px);
    // Column 30 and a width of 10 end at column 40, the right edge of b1.
    EXPECT_EQ(w.widget("b12")->width(), 10 * g.column_px);
    EXPECT_EQ(w.widget("logo")->parentWidget(), w.widget("title_panel"));

    // Captions, fonts and colours as given.
    auto* b4 = qobject_cast<QPushButton*>(w.widget("b4"));
    EXPECT_EQ(b4->text(), QStringLiteral("Uključi Radni\nProizvodni pogon\n00"));
    // The sample asks for Archivo Narrow; the window is expected to show it in this family.
    EXPECT_EQ(b4->font().family(), QStringLiteral("Liberation Sans Narrow"));
    EXPECT_TRUE(b4->font().bold());
    // name gives the colour as #963355, the form looked for in the style sheet.
    EXPECT_TRUE(b4->styleSheet().contains(QColor(150, 51, 85).name()));
    EXPECT_EQ(qobject_cast<QPushButton*>(w.widget("b10"))->text(), QStringLiteral("&OBJEKAT"));
    EXPECT_EQ(w.widget("b10")->toolTip(), QStringLiteral("Spisak objekata firme i Promena objekta firme"));
    EXPECT_EQ(w.widget("firm")->palette().color(QPalette::WindowText), QColor(100, 30, 50));

    // The menu bar: its entries, and the enable conditions of the first submenu.
    ASSERT_NE(w.menu_bar(), nullptr);
    QStringList top;
    for (QAction* a : w.menu_bar()->actions()) top << a->text();
    // Kraj has an action and no items, yet stands in the bar like the other submenus.
    EXPECT_EQ(top, (QStringList{"LOC", "Opcije", "Help", "Kraj"}));
    auto* ads = w.findChild<QAction*>(QStringLiteral("ads"));
    auto* loc = w.findChild<QAction*>(QStringLiteral("loc"));
    ASSERT_TRUE(ads && loc);
    EXPECT_FALSE(ads->isEnabled());
    EXPECT_TRUE(loc->isEnabled());
    auto* help = w.findChild<QMenu*>(QStringLiteral("oMenu_HELP"));
    ASSERT_NE(help, nullptr);
    // Two items and the separator between them, which Qt counts as an action.
    ASSERT_EQ(help->actions().size(), 3);
    EXPECT_TRUE(help->actions()[1]->isSeparator());
}

TEST(QtRender, DisabledButtonsFollowTheirConditionAndCaptionsTheRefresh) {
    sample::MainState state;
    // Set before the window is built, so the first enable states already follow it; b10 was added
    // without the condition.
    state.XRADI = false;
    dialogs::Dialog d = sample::main_window(state);
    dialogs::QtWindow w(d);
    EXPECT_FALSE(w.widget("b1")->isEnabled());
    EXPECT_FALSE(w.widget("b9")->isEnabled());
    EXPECT_TRUE(w.widget("b10")->isEnabled());

    // Both values change without the window being told; nothing moves until refresh reads the
    // closures again.
    state.SIF_MAGMAT = "07";
    state.XRADI = true;
    auto* b5 = qobject_cast<QPushButton*>(w.widget("b5"));
    EXPECT_TRUE(b5->text().endsWith(QStringLiteral("\n00"))) << "a caption changes only on refresh";
    w.refresh();
    EXPECT_TRUE(b5->text().endsWith(QStringLiteral("\n07")));
    EXPECT_TRUE(w.widget("b1")->isEnabled());
}

// A date field shows its last digit clear of its calendar button, at the
// width its grid gives and at the least it is widened to.
TEST(QtRender, ADateFieldsDigitsStayClearOfItsCalendarButton) {
    dialogs::Date date = std::chrono::year{2026} / 12 / 28;
    // One column cannot hold the ten characters of the date, so that pass measures the field at
    // its least width.
    for (const double columns : {1.0, 10.0}) {
        dialogs::Dialog d;
        d.title = "Datum";
        d.add(dialogs::date_field(dialogs::grid(1, 1, columns, 1), date)).with_id("dat");
        dialogs::QtWindow w(d);
        w.show();
        QApplication::processEvents();
        auto* field = qobject_cast<QLineEdit*>(w.widget("dat"));
        ASSERT_TRUE(field);
        ASSERT_EQ(field->displayText(), QStringLiteral("28.12.2026"));
        // Where the text starts when nothing is scrolled away, and where it would end.
        field->setCursorPosition(0);
        const int text_start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        const int text_end = text_start + QFontMetrics(field->font()).horizontalAdvance(field->displayText());
        // Starts at the field's right edge and moves left to the leftmost visible child, so the
        // text is held clear of all of them.
        int button_left = field->width();
        for (QWidget* c : field->findChildren<QWidget*>())
            if (c->isVisible()) button_left = std::min(button_left, c->geometry().left());
        EXPECT_LT(text_end + 2, button_left) << columns << " columns";
    }
}

}  // namespace
