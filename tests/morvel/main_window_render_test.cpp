// The main window rendered on the offscreen platform: every button inside the
// window in its row and column, no caption clipped, the logo in its panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "maker/ventorixo.h"
#include "objects/register_fixture.h"
#include "objects/working_objects.h"
#include "platform/dialogs/qt_ui.h"
#include "platform/os/ini.h"
#include "startup/main_window.h"

namespace {

session::Session& S() { return session::session(); }

// Gives the caption as it is seen, without Qt's mnemonic marks. A doubled ampersand is a real one,
// so it is parked as \x01 while the single ones are removed: "A&&B &C" becomes "A&B C".
QStringList shown_lines(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.split(QLatin1Char('\n'));
}

class MainWindowRender : public objtest::FirmTest {};

TEST_F(MainWindowRender, ButtonsStandInTheirRowsAndColumnsAndNoCaptionIsClipped) {
    write_usual_register();
    os::ini_write_text(data_dir_ + "/FIRMA.INI", "FIRMA", "P_NAZIV", "Probna firma d.o.o.");
    os::ini_write_text(data_dir_ + "/FIRMA.INI", "FIRMA", "Godina_Rada", "2024");
    ventorixo::OBJEKAT_CFG_UPISI("01", "MAGACIN GOTOVIH PROIZVODA", "P1");
    S().object.XRADI = true;
    S().firm.P_NAZIV = "Probna firma d.o.o.";
    S().cLang = "[ Language Local ]";
    // Set directly, with no choice files behind them: the window is only built here, not run
    // through MAIN_MENI, and its captions need the codes.
    S().SIF_MAGMAT = "03";
    S().SIF_MAGPRO = "10";

    dialogs::Dialog d;
    startup::build_main_window(d);
    dialogs::QtWindow w(d);
    w.show();
    // Lets Qt handle the events that show() left pending before the window is grabbed and
    // measured.
    QApplication::processEvents();
    const QString png = QString::fromStdString(::testing::TempDir()) + QStringLiteral("morvel_main_window.png");
    ASSERT_TRUE(w.grab().save(png, "PNG"));
    std::printf("rendered %s\n", png.toLocal8Bit().constData());

    EXPECT_EQ(w.windowTitle(), QStringLiteral("LOC | NARUDŽBINA KUPCA"));
    const QRect inside = w.rect();
    for (QWidget* c : w.canvas()->findChildren<QWidget*>()) {
        // Widgets without an object name are passed over, as are hidden ones. The rest are mapped
        // to window coordinates, because their own positions are relative to their parents.
        if (!c->isVisibleTo(&w) || c->objectName().isEmpty()) continue;
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(inside.contains(r)) << c->objectName().toStdString() << " lies outside the window";
    }
    // Counted so that the loop cannot pass by finding no buttons.
    int buttons = 0;
    for (QPushButton* b : w.canvas()->findChildren<QPushButton*>()) {
        ++buttons;
        const QFontMetrics fm(b->font());
        int widest = 0;
        const QStringList lines = shown_lines(b->text());
        for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
        EXPECT_LE(widest + 8, b->width()) << b->objectName().toStdString();
        // Three lines at a line spacing of 15, for example, need a button at least 49 pixels high.
        EXPECT_LE(int(lines.size()) * fm.lineSpacing() + 4, b->height()) << b->objectName().toStdString();
    }
    EXPECT_EQ(buttons, 12);
    for (QGroupBox* g : w.canvas()->findChildren<QGroupBox*>())
        EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(g->title()) + 16, g->width());
    for (QLabel* l : w.canvas()->findChildren<QLabel*>()) {
        if (l->text().isEmpty()) continue;
        EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        if (auto* panel = qobject_cast<QGroupBox*>(l->parentWidget())) {
            // Both rectangles are in the panel's coordinates, so no mapping is needed.
            EXPECT_TRUE(panel->rect().contains(l->geometry())) << l->text().toStdString();
        }
    }

    // Rows at 8.2, 11.3 ... 23.7; full, half and quarter widths.
    const dialogs::GridMetrics g;
    // Adding 0.5 before the cast rounds to the nearest pixel: with a row_px of 18, row 8.2 gives
    // 147.6 and so 148, where a bare cast would give 147. Buttons are 3 rows high and their rows
    // are 3.1 apart, which leaves a gap of a tenth of a row.
    const auto at = [&](double row, double col, double width) {
        return QRect(int(col * g.column_px + 0.5), int(row * g.row_px + 0.5), int(width * g.column_px + 0.5),
                     3 * g.row_px);
    };
    const struct {
        const char* id;
        double row, col, width;
    } places[] = {{"b1", 8.2, 0, 40},   {"b2", 11.3, 0, 20},  {"b3", 11.3, 20, 20}, {"b4", 14.4, 0, 20},
                  {"b5", 14.4, 20, 20}, {"b6", 17.5, 0, 20},  {"b7", 17.5, 20, 20}, {"b8", 20.6, 0, 20},
                  {"b9", 20.6, 20, 20}, {"b10", 23.7, 0, 20}, {"b11", 23.7, 20, 10}, {"b12", 23.7, 30, 10}};
    for (const auto& p : places) EXPECT_EQ(w.widget(p.id)->geometry(), at(p.row, p.col, p.width)) << p.id;
    EXPECT_EQ(w.widget("oLogo")->parentWidget(), w.widget("title_panel"));
    EXPECT_EQ(w.widget("oLogo")->size(), QSize(266, 72));
    EXPECT_FALSE(qobject_cast<QLabel*>(w.widget("oLogo"))->pixmap().isNull());
    // The same caption is "Uključi Radni;Proizvodni pogon;10" in the dialog: each semicolon has
    // become a line break.
    EXPECT_EQ(qobject_cast<QPushButton*>(w.widget("b4"))->text(), QStringLiteral("Uključi Radni\nProizvodni pogon\n10"));
    // An assertion that stops the test, since the loop below uses the pointer.
    ASSERT_NE(w.menu_bar(), nullptr);
    QStringList top;
    for (QAction* a : w.menu_bar()->actions()) top << a->text();
    EXPECT_EQ(top, (QStringList{"LOC", "Opcije", "Firma", "Podaci", "Help", "Kraj"}));
}

}  // namespace
