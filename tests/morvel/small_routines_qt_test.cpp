// Small routines on the Qt Ui, driven by real keys and clicks: the confirmation
// prompt with its field in the prompt's font, and the spare object button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "docs/lists/edit_permissions.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/ui.h"
#include "session/session.h"
#include "startup/working_object.h"
#include "startup_fixture.h"
#include "support/when_modal.h"

namespace {

using testsupport::when_modal;

// The handler is registered before ZADAJ_SIFRU runs, since it has to act while the prompt is open.
// It types the word and presses Return, and the call then reports the confirmation.
TEST(ConfirmationPromptQt, TheWordTypedIntoTheCourierFieldConfirms) {
    dialogs::ScopedUi qt(dialogs::qt_ui());
    QFont field_font;
    when_modal(QStringLiteral("Cena"), [&field_font](QWidget* m) {
        auto* le = m->findChild<QLineEdit*>(QStringLiteral("entry"));
        ASSERT_NE(le, nullptr);
        // Copied by value, so the font can still be compared once the prompt and its field are
        // gone.
        field_font = le->font();
        EXPECT_EQ(le->echoMode(), QLineEdit::Password);
        le->setFocus();
        QTest::keyClicks(le, "Cena");
        QTest::keyClick(le, Qt::Key_Return);
    });
    EXPECT_TRUE(docs::ZADAJ_SIFRU("Cena"));
    // The wanted font goes through the same to_qfont conversion, so family and size are compared
    // as Qt fonts and not as the text "10.Courier Bold".
    const QFont want = dialogs::to_qfont(dialogs::font("10.Courier Bold"));
    EXPECT_EQ(field_font.family(), want.family());
    EXPECT_TRUE(field_font.bold());
    EXPECT_EQ(field_font.pointSizeF(), want.pointSizeF());
}

using SmallRoutinesQt = starttest::StartupTest;

TEST_F(SmallRoutinesQt, ObjectButtonClickedShowsTheFirmsObjectsAndTakesTheFocusBack) {
    write_objects(starttest::standard_firm());
    session::session().OBJEKTI_IZMENA = false;
    dialogs::Dialog d;
    d.title = "Objekti";
    // The id becomes the name by which the innermost handler finds this button to close the
    // dialog.
    d.add(dialogs::push_button(dialogs::grid(0, 30, 10, 2), "Kraj", [](dialogs::Window& w) { w.close(); }))
        .with_id("kraj");
    startup::__BUTTONS_OBJEKTA2(d, 0, 40, 2);
    dialogs::ScopedUi qt(dialogs::qt_ui());
    QString shown;
    bool focus_back = false;
    // Three handlers nest, each registered before the click that brings up its window: the dialog,
    // the box over it, then the dialog again after OK. The last one clicks "kraj", which lets
    // dialogs::read return. The locals captured by reference outlive them all, because read blocks
    // until then.
    when_modal(QStringLiteral("Objekti"), [&](QWidget* w) {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(startup::kObjectButtonId));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), QStringLiteral("Spisak objekata firme i izbor objekta"));
        when_modal(QStringLiteral("OBJEKTI FIRME"), [&, b](QWidget* box) {
            auto* mb = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(mb, nullptr);
            shown = mb->text();
            when_modal(QStringLiteral("Objekti"), [&, b](QWidget* again) {
                focus_back = again->focusWidget() == b;
                again->findChild<QPushButton*>(QStringLiteral("kraj"))->click();
            });
            mb->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(b, Qt::LeftButton);
    });
    dialogs::read(d);
    EXPECT_TRUE(shown.contains(QStringLiteral("MAGACIN GOTOVIH PROIZVODA"))) << shown.toStdString();
    EXPECT_TRUE(focus_back) << "the focus goes back to the object button";
}

}  // namespace
