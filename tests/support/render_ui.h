#pragma once
// A test Ui that draws each window with the Qt renderer (offscreen), hands it
// to a check, then closes it; and a widget's place on its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QRect>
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

// Whether a title bar as wide as the window has room for the whole title in
// the desktop's font, bold, beside a frame icon of 30 pixels and three buttons
// of 46 (the widest of the common desktops).
inline bool title_shown_whole(QWidget* window) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 30 + 3 * 46 <= window->frameGeometry().width();
}

}  // namespace testsupport
