#pragma once
// A test Ui that draws each window with the Qt renderer (offscreen), hands it
// to a check, then closes it; and a widget's place on its window.
#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace testsupport
