// Push buttons (also along a toolbar) and the window's hot keys.
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <vector>

#include "platform/dialogs/keys.h"
#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_parts.h"
#include "platform/dialogs/qt_ui.h"

namespace dialogs {
namespace {

// Enter presses the focused button, as Space does. The buttons are not
// auto-default: that would let Enter in any field press the last of them.
class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        auto* b = qobject_cast<QPushButton*>(watched);
        if (!b || !b->isEnabled()) return false;
        b->click();
        return true;
    }
};

QWidget* make_push_button(BuildSite& site) {
    const Element& e = site.element;
    const Element* ep = &e;
    QtWindow* win = &site.window;
    auto* b = new QPushButton(site.host);
    b->setAutoDefault(false);
    b->installEventFilter(new EnterPresses(b));
    b->setStyleSheet(button_style(e.fg, e.bg));
    if (!e.picture.empty()) b->setIcon(picture_icon(e.picture));
    QPointer<QPushButton> bp = b;
    site.on_refresh([bp, ep] {
        if (!bp) return;
        bp->setText(button_text(ep->caption()));
        bp->setShortcut(QKeySequence());  // the window's shortcuts press it
    });
    QObject::connect(b, &QPushButton::clicked, win, [win, ep, bp] { BuildSite::run(*win, ep->action, bp); });
    // The key of the button and the letter its caption marks both press it.
    // Qt's own mnemonics are not used: not every platform theme turns them on.
    std::vector<QKeySequence> seqs;
    if (const QKeySequence k = to_key_sequence(e.key); !k.isEmpty()) seqs.push_back(k);
    if (seqs.size() == 1 && seqs[0] == QKeySequence(Qt::Key_Return)) seqs.emplace_back(Qt::Key_Enter);
    const Caption c = parse_caption(caption_of(e));
    if (c.accelerator) {
        const QKeySequence m(QKeyCombination(Qt::AltModifier, Qt::Key(*c.accelerator)));
        if (std::find(seqs.begin(), seqs.end(), m) == seqs.end()) seqs.push_back(m);
    }
    for (const auto& sq : seqs) {
        auto* sc = new QShortcut(sq, win);
        sc->setContext(Qt::WindowShortcut);
        QObject::connect(sc, &QShortcut::activated, win, [bp] {
            if (bp && bp->isEnabled() && bp->isVisible()) bp->click();
        });
        site.keep(sc);
    }
    const std::string& parent_id = site.parent_id;
    if (!parent_id.empty() && site.source.find(parent_id) && site.source.find(parent_id)->kind == Kind::Toolbar) {
        // Buttons of a toolbar follow one another in the order they were
        // added, each as wide as it asks (or as its caption needs).
        PixelRect& r = site.place;
        b->setText(button_text(caption_of(e)));
        const QSize hint = b->sizeHint();
        int& x = site.toolbar_x[parent_id];
        const int width = r.width > 0 ? std::max(1, r.width - 2) : hint.width() + 8;  // room for the gap
        const int height = r.height > 0 ? std::min(r.height, site.host->height() - 4)
                                        : std::max(hint.height(), site.host->height() - 4);
        r = PixelRect{x + 2, 2, width, height};
        x += r.width + 2;
    }
    return b;
}

QWidget* make_hot_key(BuildSite& site) {
    const Element* ep = &site.element;
    const QKeySequence seq = to_key_sequence(ep->key);
    if (seq.isEmpty()) return nullptr;
    QtWindow* win = &site.window;
    auto* sc = new QShortcut(seq, win);
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, win, [win, ep] { BuildSite::run(*win, ep->action, win->focusWidget()); });
    site.keep(sc);
    return nullptr;
}

}  // namespace

const Builder kPushButtonBuilder{make_push_button, nullptr, false};
const Builder kHotKeyBuilder{make_hot_key};

}  // namespace dialogs
