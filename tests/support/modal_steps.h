#pragma once
// A user at the Qt Ui's modal windows, one after another: each step waits for
// the modal window it names, looks at it as it shows on the screen and answers
// it with real key and mouse events. The steps run from the event loops of the
// windows themselves, so a flow of nested boxes plays to its end as the
// program runs it; a window that does not come in time is a failure, and every
// open modal window is closed then, so a test never hangs.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ModalSteps {
public:
    using Failure = std::function<void(const std::string&)>;
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    explicit ModalSteps(Failure on_failure) : state_(std::make_shared<State>()) {
        state_->fail = std::move(on_failure);
    }
    // A flow left unfinished is watched no more: no later test sees its failure.
    ~ModalSteps() { state_->stopped = true; }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // The next modal window that is_it takes: act answers it.
    ModalSteps& then(std::string what, Match is_it, Act act) {
        state_->steps.push_back({std::move(what), std::move(is_it), std::move(act), false});
        return *this;
    }
    // Any number of modal windows that is_it takes (none too), each answered by
    // act, until the next step's window comes.
    ModalSteps& each(std::string what, Match is_it, Act act) {
        state_->steps.push_back({std::move(what), std::move(is_it), std::move(act), true});
        return *this;
    }
    // Begins watching; the first step's window may come at any time later.
    void start() { poll(state_, 0); }
    // Every step met its window.
    bool finished() const {
        if (state_->late) return false;
        std::size_t i = state_->next;
        while (i < state_->steps.size() && state_->steps[i].many) ++i;
        return i == state_->steps.size();
    }

    // A message box by its title and its text as shown, its lines joined by
    // line breaks; its text must show whole on the screen.
    static Match box(std::string title, std::string text) {
        return [title = std::move(title), text = std::move(text)](QWidget* m) {
            auto* mb = qobject_cast<QMessageBox*>(m);
            return mb && mb->windowTitle() == QString::fromStdString(title) &&
                   mb->text() == QString::fromStdString(text);
        };
    }
    // True when the text label of the box is as wide as its text and the box
    // lies on the screen.
    static bool shows_whole(QWidget* m) {
        auto* label = m->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || label->width() < label->sizeHint().width()) return false;
        const QScreen* screen = m->screen();
        return !screen || screen->availableGeometry().contains(m->frameGeometry());
    }
    static void key(QWidget* m, Qt::Key k) { QTest::keyClick(m, k); }

private:
    struct Step {
        std::string what;
        Match is_it;
        Act act;
        bool many;
    };
    struct State {
        Failure fail;
        std::vector<Step> steps;
        std::size_t next = 0;
        bool stopped = false;  // no more looks
        bool late = false;     // a step's window did not come
        QPointer<QWidget> answered;  // the window the last step answered, while it closes
    };
    std::shared_ptr<State> state_;  // shared with the looks still to come
    static constexpr int kPollMs = 10;
    static constexpr int kPatienceMs = 10000;

    // A fresh timer for each look: a timer does not fire again while its own
    // handler runs, and the handler runs a step that opens nested windows.
    static void poll(const std::shared_ptr<State>& s, int waited) {
        QTimer::singleShot(kPollMs, qApp, [s, waited] {
            if (s->stopped) return;
            if (s->late) {
                // The flow goes on to windows no step answers: each is closed.
                close_modal_windows();
                poll(s, 0);
                return;
            }
            if (s->next == s->steps.size()) return;
            QWidget* m = QApplication::activeModalWidget();
            const bool fresh = m && m->isVisible() && m != s->answered.data();
            const Step* step = fresh ? find(*s, m) : nullptr;
            if (step) {
                s->answered = m;
                poll(s, 0);
                make_active(m);
                step->act(m);
                return;
            }
            if (waited > kPatienceMs) {
                std::string up;
                if (m) {
                    up = " (\"" + m->windowTitle().toStdString() + "\" is up";
                    if (auto* mb = qobject_cast<QMessageBox*>(m)) up += ", reading \"" + mb->text().toStdString() + "\"";
                    up += ")";
                }
                s->fail("no modal window came for the step: " + s->steps[s->next].what + up);
                s->late = true;
                close_modal_windows();
                poll(s, 0);
                return;
            }
            poll(s, waited + kPollMs);
        });
    }

    static void close_modal_windows() {
        while (QWidget* open = QApplication::activeModalWidget()) {
            open->close();
            if (auto* d = qobject_cast<QDialog*>(open)) d->done(0);
            QApplication::processEvents();
        }
    }

    // Keys and clicks find the window active, as the desktop makes it.
    static void make_active(QWidget* w) {
        for (int tries = 0; tries < 200 && !w->isActiveWindow(); ++tries) {
            w->activateWindow();
            QTest::qWait(5);
        }
    }

    // The step the window meets: the current one, or past repeatable ones the
    // next that takes it.
    static const Step* find(State& s, QWidget* m) {
        for (std::size_t i = s.next; i < s.steps.size(); ++i) {
            const Step& step = s.steps[i];
            if (step.is_it(m)) {
                s.next = step.many ? i : i + 1;
                return &step;
            }
            if (!step.many) break;
        }
        return nullptr;
    }
};

}  // namespace testsupport
