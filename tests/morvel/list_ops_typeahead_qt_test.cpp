// Keys typed on while the last prompt or box of the add or of a find (the
// program's own or the shared library's) was up are dropped when it returns, on the Qt Ui: they are still in
// the event queue when the box closes and must not reach the caller's window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <functional>
#include <string>

#include "docs/lists/list_ops_search.h"
#include "list_ops_fixture.h"
#include "orders/list_operations.h"
#include "support/qt_script_ui.h"

namespace lotest {
namespace {

// The caller's window: counts the keys that reach it.
class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// After the box or prompt of that title has closed, the user types on: a key
// queued for the caller's window.
class TypingOnUi : public testsupport::QtScriptUi {
public:
    TypingOnUi(QWidget& target, std::string after)
        : QtScriptUi([](const std::string& m) { ADD_FAILURE() << "[QtUi] " << m; }),
          target_(target),
          after_(std::move(after)) {}

    void message(const dialogs::Box& box) override {
        QtScriptUi::message(box);
        if (box.title == after_) type_on();
    }
    std::optional<std::string> ask_text(const dialogs::Prompt& prompt) override {
        std::optional<std::string> answer = QtScriptUi::ask_text(prompt);
        if (prompt.title == after_) type_on();
        return answer;
    }

private:
    void type_on() {
        QCoreApplication::postEvent(&target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    }
    QWidget& target_;
    std::string after_;
};

class TypeAhead : public ListOpsTest {
protected:
    void SetUp() override {
        ListOpsTest::SetUp();
        order("0001", day(2024, 5, 5));
        order("0002", day(2024, 5, 7));
        open_list();
        caller_.show();
    }
    KeyCounter caller_;
};

TEST_F(TypeAhead, KeysTypedOnAfterTheLastBoxOfAnAddOrAFindDoNotReachTheCallersWindow) {
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* answer;
        const char* last_box;  // the title after which the key is typed
    };
    const Case cases[] = {
        {"add", [] { orders::SPISAK_DODAJ_DOKUMENT(); }, "3", "OTVOREN"},
        {"add of a taken number", [] { orders::SPISAK_DODAJ_DOKUMENT(); }, "1", "STOP"},
        {"find by number", docs::SPISAK_BROJ_TRAZI, "2", "TRAŽI"},
        {"find of a missing number", docs::SPISAK_BROJ_TRAZI, "9", "GREŠKA"},
        {"find by date", docs::SPISAK_DATUM_TRAZI, "05.05.2024", "TRAŽI"},
        {"find of a missing date", docs::SPISAK_DATUM_TRAZI, "01.01.2020", "GREŠKA"},
        {"the program's own find by number", orders::SPISAK_BROJ_TRAZI, "2", "TRAŽI"},
        {"the program's own find by date", orders::SPISAK_DATUM_TRAZI, "05.05.2024", "TRAŽI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypingOnUi ui(caller_, c.last_box);
        dialogs::ScopedUi active(ui);
        xbase::select("oSPISAK");
        caller_.keys = 0;
        ui.answer_text(c.answer);
        c.run();
        ui.expect_done();
        ASSERT_FALSE(ui.boxes().empty());
        EXPECT_EQ(ui.boxes().back().title, c.last_box) << "the key was typed after the last box";
        // The caller's window takes its events again.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(caller_.keys, 0);
    }
}

}  // namespace
}  // namespace lotest
