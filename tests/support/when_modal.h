#pragma once
// Widget tests answer a modal window from inside its own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs fn on the modal widget of that title as soon as it is up; a widget that
// does not come within five seconds fails the test and every open modal widget
// is closed, so the test never hangs.
inline void when_modal(const QString& title, std::function<void(QWidget*)> fn, int waited_ms = 0) {
    QTimer::singleShot(10, [title, fn, waited_ms] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m->windowTitle() == title && m->isVisible()) {
            fn(m);
            return;
        }
        if (waited_ms > 5000) {
            ADD_FAILURE() << "no modal window \"" << title.toStdString() << "\" came";
            while (QWidget* open = QApplication::activeModalWidget()) {
                open->close();
                QApplication::processEvents();
            }
            return;
        }
        when_modal(title, fn, waited_ms + 10);
    });
}

}  // namespace testsupport
