// Static texts (labels and message areas) and pictures.
#include <QLabel>

#include <algorithm>
#include <memory>

#include "platform/dialogs/qt_build.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_layout.h"
#include "platform/dialogs/qt_parts.h"

namespace dialogs {
namespace {

QWidget* make_text(BuildSite& site) {
    const Element* ep = &site.element;
    const PixelRect& r = site.place;
    auto* l = new QLabel(site.host);
    l->setWordWrap(ep->wrap);
    l->setAlignment(to_qt_align(ep->align) | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    // A text read on every focus change reports its failure once; as
    // the window is built it only shows blank (the refresh reports it).
    auto reported = std::make_shared<bool>(false);
    try {
        l->setText(label_text(ep->caption()));  // the size below is the text's
    } catch (...) {
    }
    QPointer<QLabel> lp = l;
    const bool auto_w = r.width <= 0, auto_h = r.height <= 0;
    // A message area names the element in use: its text follows the focus.
    site.on_focus_move([lp, ep, reported] {
        if (lp) lp->setText(label_text(caption_of(*ep, reported)));
    });
    site.on_refresh([lp, ep, auto_w, auto_h, reported] {
        if (!lp) return;
        lp->setText(label_text(caption_of(*ep, reported)));
        if (auto_w || auto_h) {
            const QSize hint = lp->sizeHint();
            lp->resize(auto_w ? hint.width() : lp->width(), auto_h ? hint.height() : lp->height());
        }
    });
    return l;
}

// A size the place leaves open is the text's; a given one never cuts its
// lines (a wrapped text keeps its width).
void fit_text(BuildSite& site, QWidget& w) {
    PixelRect& r = site.place;
    const QSize hint = w.sizeHint();
    if (r.width <= 0 || !site.element.wrap) r.width = std::max(r.width, hint.width());
    if (r.height <= 0 || !site.element.wrap) r.height = std::max(r.height, hint.height());
}

QWidget* make_picture(BuildSite& site) {
    PixelRect& r = site.place;
    auto* l = new QLabel(site.host);
    l->setAlignment(Qt::AlignCenter);
    const QPixmap pm = picture_pixmap(site.element.picture, QSize(r.width, r.height));
    l->setPixmap(pm);
    if (r.width <= 0 || r.height <= 0) {
        r.width = pm.width();
        r.height = pm.height();
    }
    return l;
}

}  // namespace

const Builder kTextBuilder{make_text, fit_text};
const Builder kPictureBuilder{make_picture};

}  // namespace dialogs
