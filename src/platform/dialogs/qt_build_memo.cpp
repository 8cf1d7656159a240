// Memos: the variable follows every change of the text.
#include <QPlainTextEdit>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_ui.h"

namespace dialogs {
namespace {

QWidget* make_memo(BuildSite& site) {
    const Element* ep = &site.element;
    auto* pe = new QPlainTextEdit(site.host);
    pe->setReadOnly(ep->read_only);
    QPointer<QPlainTextEdit> pp = pe;
    site.on_refresh([pp, ep] {
        if (!pp || !ep->get_text) return;
        // setPlainText emits textChanged; unblocked, a refresh would write the text back through
        // set_text with its line breaks already changed by static_text.
        const QSignalBlocker block(pp.data());
        pp->setPlainText(static_text(ep->get_text()));
    });
    QObject::connect(pe, &QPlainTextEdit::textChanged, &site.window, [pp, ep] {
        // The whole text is stored at each change. toPlainText parts lines with a line feed, so a
        // value that held CR LF gets LF once edited.
        if (pp && ep->set_text) guarded([&] { ep->set_text(ss(pp->toPlainText())); });
    });
    return pe;
}

}  // namespace

const Builder kMemoBuilder{make_memo};

}  // namespace dialogs
