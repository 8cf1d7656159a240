#include "orders/keyboard_buffer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

namespace orders {
namespace {

// Swallows key events while the pending events are delivered.
class KeyEater : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut: return true;
            default: return false;
        }
    }
};

}  // namespace

void drop_typeahead() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;  // no windows, no keys
    KeyEater eater;
    app->installEventFilter(&eater);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    app->removeEventFilter(&eater);
}

}  // namespace orders
