#pragma once
// A test Ui that draws each window with the Qt renderer (offscreen), hands it
// to a check, then closes it; and a widget's place on its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QRect>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include <functional>
#include <string>

#include "platform/dialogs/qt_ui.h"
#include "platform/dialogs/test_ui.h"

namespace testsupport {

class RenderUi : public dialogs::TestUi {
public:
    explicit RenderUi(std::function<void(dialogs::QtWindow&)> check)
        : TestUi([](const std::string& m) { ADD_FAILURE() << m; }), check_(std::move(check)) {}
    void read(dialogs::Dialog& dialog) override {
        dialogs::QtWindow w(dialog);
        if (dialog.on_open) dialog.on_open(w);
        w.show();
        QApplication::processEvents();
        check_(w);
        ++windows_;
    }
    int windows_ = 0;

private:
    std::function<void(dialogs::QtWindow&)> check_;
};

inline QRect on_window(QWidget* w, QWidget* top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

// Whether a title bar as wide as the window, with its icon and its minimise,
// maximise and close buttons laid out by the style, has room for the whole
// title in the desktop's font, bold.
inline bool title_shown_whole(QWidget* window) {
    QStyleOptionTitleBar bar;
    bar.initFrom(window);
    bar.text = window->windowTitle();
    bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                        Qt::WindowCloseButtonHint;
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, window->frameGeometry().width(), window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect label = window->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, window);
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(bar.text) <= label.width();
}

}  // namespace testsupport
