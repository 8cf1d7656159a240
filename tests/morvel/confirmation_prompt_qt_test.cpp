// The confirmation prompt on the Qt Ui: typed into with real keys, its field in
// the prompt's font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include "docs/edit_permissions.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/ui.h"

namespace {

// Runs fn on the modal widget of that title once it is up; gives up (closing
// every modal widget) after five seconds so the test never hangs.
void when_modal(const QString& title, std::function<void(QWidget*)> fn, int waited_ms = 0) {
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

TEST(ConfirmationPromptQt, TheWordTypedIntoTheCourierFieldConfirms) {
    dialogs::ScopedUi qt(dialogs::qt_ui());
    QFont field_font;
    when_modal(QStringLiteral("Cena"), [&field_font](QWidget* m) {
        auto* le = m->findChild<QLineEdit*>(QStringLiteral("entry"));
        ASSERT_NE(le, nullptr);
        field_font = le->font();
        EXPECT_EQ(le->echoMode(), QLineEdit::Password);
        le->setFocus();
        QTest::keyClicks(le, "Cena");
        QTest::keyClick(le, Qt::Key_Return);
    });
    EXPECT_TRUE(docs::ZADAJ_SIFRU("Cena"));
    const QFont want = dialogs::to_qfont(dialogs::font("10.Courier Bold"));
    EXPECT_EQ(field_font.family(), want.family());
    EXPECT_TRUE(field_font.bold());
    EXPECT_EQ(field_font.pointSizeF(), want.pointSizeF());
}

}  // namespace
