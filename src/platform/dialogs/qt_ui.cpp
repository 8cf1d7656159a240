#include "platform/dialogs/qt_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "platform/dialogs/guard.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/mask.h"
#include "platform/dialogs/qt_browse_model.h"
#include "platform/dialogs/qt_convert.h"
#include "platform/dialogs/qt_layout.h"
#include "platform/text/text.h"
#include "platform/text/typed.h"

namespace dialogs {
namespace {

// A caption evaluated as the window is built or refreshed; a failing one shows
// blank and is reported, once until it reads again when `reported` is kept.
std::string caption_of(const Element& e, const std::shared_ptr<bool>& reported = nullptr) {
    try {
        std::string c = e.caption();
        if (reported) *reported = false;
        return c;
    } catch (...) {
        if (reported && *reported) return {};
        if (reported) *reported = true;
        report_failure(failure_of(std::current_exception()));
        return {};
    }
}

// Calls back when the watched widget loses the input focus; a callback that
// answers true keeps the event from the widget (a refused date stays as typed).
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject* parent, std::function<bool()> on_focus_out)
        : QObject(parent), on_focus_out_(std::move(on_focus_out)) {}
    FocusOutFilter(QObject* parent, std::function<void()> on_focus_out)
        : FocusOutFilter(parent, std::function<bool()>([f = std::move(on_focus_out)] {
                             f();
                             return false;
                         })) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && on_focus_out_ && !running_) {
            // A box or menu opening over the window is not leaving the field.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
                running_ = true;
                const bool keep = on_focus_out_();
                running_ = false;
                if (keep) return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> on_focus_out_;  // what leaving the widget runs
    bool running_ = false;                // the callback is running (it may move the focus)
};

// A field entered by the keyboard or by the program, or holding the focus as
// its window opens, has its whole text selected, so that what is typed
// replaces it (a full field would refuse every key otherwise); a click places
// the cursor as usual, and so does coming back from another window.
class SelectOnEntry : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            const bool first = !entered_;
            entered_ = true;
            if (why != Qt::MouseFocusReason && why != Qt::PopupFocusReason &&
                (why != Qt::ActiveWindowFocusReason || first)) {
                QPointer<QLineEdit> le = qobject_cast<QLineEdit*>(watched);
                QTimer::singleShot(0, watched, [le] {
                    if (le && le->hasFocus()) le->selectAll();
                });
            }
        }
        return false;
    }

private:
    bool entered_ = false;  // the field has had the focus before
};

// A full field padded with blanks (a character field shows its whole width)
// would take no key: a click into it drops the padding, so the cursor lands
// at most after the text, and a key typed into a field that is still full
// overwrites the character at the cursor.
class RoomToType : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* le = qobject_cast<QLineEdit*>(watched);
        if (!le || le->isReadOnly()) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            QPointer<QLineEdit> lp = le;
            // After the press has placed the cursor.
            QTimer::singleShot(0, le, [lp] {
                if (!lp || !lp->hasFocus() || lp->hasSelectedText() || lp->text().size() < lp->maxLength()) return;
                QString t = lp->text();
                while (t.endsWith(QLatin1Char(' '))) t.chop(1);
                if (t.size() == lp->text().size()) return;
                const int at = std::min(lp->cursorPosition(), int(t.size()));
                lp->setText(t);
                lp->setCursorPosition(at);
            });
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            if (!le->hasSelectedText() && le->text().size() >= le->maxLength() &&
                le->cursorPosition() < le->text().size()) {
                le->setSelection(le->cursorPosition(), 1);
            }
        }
        return false;
    }
};

// A date field: the date typed as dd.mm.yyyy into a masked line, kept as
// typed (a day the month does not have is refused when the field is left,
// never moved to another day), or picked from the calendar its button opens.
class DateLine : public QLineEdit {
public:
    explicit DateLine(QWidget* parent) : QLineEdit(parent) {
        setInputMask(QStringLiteral("99.99.9999; "));
        QAction* pick = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        pick->setObjectName(QStringLiteral("calendar"));
        connect(pick, &QAction::triggered, this, [this] { open_calendar(); });
    }
    void show_date(Date d) {
        const QSignalBlocker block(this);
        setText(d.ok() ? qs(typed_date(d)) : QString());
        setCursorPosition(0);
    }
    // What the field holds, blanks included ("  .  .    " when empty).
    std::string typed() const { return ss(displayText()); }

private:
    void open_calendar() {
        if (isReadOnly()) return;
        auto* popup = new QCalendarWidget(this);
        popup->setWindowFlags(Qt::Popup);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        if (const std::optional<Date> d = text::read_date(typed()); d && d->ok()) popup->setSelectedDate(to_qdate(*d));
        QPointer<DateLine> self = this;
        connect(popup, &QCalendarWidget::clicked, this, [self, popup](const QDate& q) {
            if (self) self->setText(q.toString(QStringLiteral("dd.MM.yyyy")));
            popup->close();
            if (self) self->setFocus(Qt::PopupFocusReason);
        });
        popup->move(mapToGlobal(QPoint(0, height())));
        popup->show();
    }
};

// Enter in a field moves on to the next one, as Tab does.
class EnterMovesOn : public QObject {
public:
    EnterMovesOn(QObject* parent, std::function<void()> move_on) : QObject(parent), move_on_(std::move(move_on)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        move_on_();
        return true;
    }

private:
    std::function<void()> move_on_;  // moves the focus to the next field
};

// Home and End of a browse go to its first and last row (a row is one record;
// the table view would move along the row's columns).
class BrowseKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::NoModifier || (key->key() != Qt::Key_Home && key->key() != Qt::Key_End)) return false;
        auto* view = qobject_cast<QTableView*>(watched);
        if (!view || !view->model() || view->model()->rowCount() == 0) return false;
        const int row = key->key() == Qt::Key_Home ? 0 : view->model()->rowCount() - 1;
        const QModelIndex to = view->model()->index(row, std::max(0, view->currentIndex().column()));
        view->setCurrentIndex(to);
        view->scrollTo(to);
        return true;
    }
};

constexpr int kMargin = 8;  // free pixels right and below the elements


void need_application() {
    if (!QApplication::instance()) throw std::logic_error("the Qt Ui needs a QApplication");
}

QIcon stock_icon(StockPicture p) {
    QStyle* st = QApplication::style();
    switch (p) {
        case StockPicture::Ok: return st->standardIcon(QStyle::SP_DialogOkButton);
        case StockPicture::Cancel: return st->standardIcon(QStyle::SP_DialogCancelButton);
        case StockPicture::Help: return st->standardIcon(QStyle::SP_DialogHelpButton);
        case StockPicture::Info: return st->standardIcon(QStyle::SP_MessageBoxInformation);
        case StockPicture::Warning: return st->standardIcon(QStyle::SP_MessageBoxWarning);
        case StockPicture::Error: return st->standardIcon(QStyle::SP_MessageBoxCritical);
        case StockPicture::Question: return st->standardIcon(QStyle::SP_MessageBoxQuestion);
        case StockPicture::None: break;
    }
    return {};
}

QPixmap picture_pixmap(const Picture& p, QSize size) {
    QPixmap pm;
    std::string bytes = p.bytes;
    if (bytes.empty() && p.resource) bytes = registered_picture(p.resource);
    if (!bytes.empty()) {
        pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size()));
    } else if (p.stock != StockPicture::None) {
        pm = stock_icon(p.stock).pixmap(size.isValid() && !size.isEmpty() ? size : QSize(16, 16));
    }
    if (!pm.isNull() && size.isValid() && !size.isEmpty() && pm.size() != size) {
        pm = pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return pm;
}

QIcon picture_icon(const Picture& p) {
    if (p.empty()) return {};
    if (p.stock != StockPicture::None && p.bytes.empty() && !p.resource) return stock_icon(p.stock);
    const QPixmap pm = picture_pixmap(p, {});
    return pm.isNull() ? QIcon() : QIcon(pm);
}

QString button_style(const std::optional<Color>& fg, const std::optional<Color>& bg) {
    if (!fg && !bg) return {};
    QString s = QStringLiteral("QPushButton {");
    if (bg) {
        const QColor c = to_qcolor(*bg);
        s += QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 3px; padding: 2px;")
                 .arg(c.name(), c.darker(150).name());
    }
    if (fg) s += QStringLiteral("color: %1;").arg(to_qcolor(*fg).name());
    s += QStringLiteral("}");
    if (bg) {
        const QColor c = to_qcolor(*bg);
        s += QStringLiteral(" QPushButton:pressed { background-color: %1; }").arg(c.darker(130).name());
        s += QStringLiteral(" QPushButton:focus { border: 2px solid %1; }").arg(c.lighter(170).name());
        s += QStringLiteral(" QPushButton:disabled { color: %1; }").arg(c.lighter(160).name());
    }
    return s;
}

void apply_colors(QWidget* w, const std::optional<Color>& fg, const std::optional<Color>& bg) {
    if (!fg && !bg) return;
    QPalette pal = w->palette();
    if (fg) {
        pal.setColor(QPalette::WindowText, to_qcolor(*fg));
        pal.setColor(QPalette::Text, to_qcolor(*fg));
        pal.setColor(QPalette::ButtonText, to_qcolor(*fg));
    }
    if (bg) {
        pal.setColor(QPalette::Window, to_qcolor(*bg));
        pal.setColor(QPalette::Base, to_qcolor(*bg));
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

void add_tree_items(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TreeNode>& nodes,
                    std::map<QTreeWidgetItem*, const TreeNode*>& index) {
    for (const auto& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, qs(n.caption));
        item->setData(0, Qt::UserRole, qs(n.number));
        index[item] = &n;
        add_tree_items(item, tree, n.children, index);
    }
}

std::string place_key(const std::string& parent, const Place& p) {
    return parent + "|" + std::to_string(p.row) + "|" + std::to_string(p.col) + "|" + std::to_string(p.width) + "|" +
           std::to_string(p.height);
}

// Pixels a browse placed at r must grow so that all its columns show, kept
// so that its window still fits the screen's width.
int browse_growth(const QTableView& view, const PixelRect& r, const QWidget* host, const QWidget* canvas) {
    int needed = 2 * view.frameWidth() + view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view) + 2;
    for (int c = 0; c < view.model()->columnCount(); ++c) needed += view.columnWidth(c);
    if (needed <= r.width) return 0;
    int left = r.x;  // from the window's left edge
    for (const QWidget* p = host; p && p != canvas; p = p->parentWidget()) left += p->x();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The window's frame and margins take about 40 pixels beside the canvas.
    const int room = screen ? screen->availableGeometry().width() - left - kMargin - 40 : needed;
    return std::max(0, std::min(needed, room) - r.width);
}

}  // namespace

// ---- QtWindow ----

QtWindow::QtWindow(Dialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
    need_application();
    guarded([&] { setWindowTitle(qs(dialog_.title())); });
    if (dialog_.font) setFont(to_qfont(*dialog_.font));
    apply_colors(this, dialog_.fg, dialog_.bg);
    if (dialog_.pointer != Pointer::Default) setCursor(to_qt_cursor(dialog_.pointer));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    canvas_ = new QWidget(this);
    canvas_->setObjectName(QStringLiteral("canvas"));
    layout->addWidget(canvas_);
    build(dialog_, canvas_, "", nullptr);
    build_menus(dialog_);
    focus_watch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now->window() != this || closing_) return;
        for (auto& u : text_updaters_) guarded(u);
    });
    fit_to_elements();
    refresh_enabled();
    if (QWidget* f = widget(dialog_.initial_focus)) f->setFocus();
}

QtWindow::~QtWindow() {
    disconnect(focus_watch_);
    // Widgets lose the focus while they are torn down; no field action may run
    // then, when the pages they belong to are already gone.
    for (auto& f : focus_filters_) delete f.data();
}

QWidget* QtWindow::widget(const std::string& id) const {
    if (id.empty()) return nullptr;
    const auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second.data();
}

QObject* QtWindow::object_of(const Element* e) const {
    const auto it = element_objects_.find(e);
    return it == element_objects_.end() ? nullptr : it->second.data();
}

std::vector<const Element*> QtWindow::elements() const {
    std::vector<const Element*> out;
    for (const auto& [e, obj] : element_objects_) {
        if (obj) out.push_back(e);
    }
    for (const auto& e : dialog_.elements) {
        if (e.kind == Kind::HotKey) out.push_back(&e);
    }
    return out;
}

QWidget* QtWindow::container_of(const std::string& parent, QWidget* fallback) const {
    if (parent.empty()) return fallback;
    QWidget* w = widget(parent);
    return w ? w : fallback;
}

void QtWindow::build(const Dialog& source, QWidget* container, const std::string& default_parent,
                     std::vector<QPointer<QObject>>* created) {
    const GridMetrics& g = dialog_.grid;
    std::map<std::string, int> toolbar_x;  // next free x in each toolbar
    for (const Element& e : source.elements) {
        if (e.kind == Kind::MenuBar || e.kind == Kind::Submenu || e.kind == Kind::MenuItem ||
            e.kind == Kind::MenuSeparator) {
            continue;  // built by build_menus
        }
        const Element* ep = &e;
        const std::string parent_id = e.parent.empty() ? default_parent : e.parent;
        QWidget* host = container_of(parent_id, container);
        PixelRect r = to_pixels(e.place, g);
        QWidget* w = nullptr;

        if (e.kind == Kind::HotKey) {
            const QKeySequence seq = to_key_sequence(e.key);
            if (seq.isEmpty()) continue;
            auto* sc = new QShortcut(seq, this);
            sc->setContext(Qt::WindowShortcut);
            connect(sc, &QShortcut::activated, this, [this, ep] { run(ep->action, focusWidget()); });
            if (created) created->push_back(sc);
            continue;
        }

        switch (e.kind) {
            case Kind::Text: {
                auto* l = new QLabel(host);
                l->setWordWrap(e.wrap);
                l->setAlignment(to_qt_align(e.align) | Qt::AlignTop);
                l->setTextFormat(Qt::PlainText);
                // A text read on every focus change reports its failure once; as
                // the window is built it only shows blank (the refresh reports it).
                auto reported = std::make_shared<bool>(false);
                try {
                    l->setText(label_text(e.caption()));  // the size below is the text's
                } catch (...) {
                }
                QPointer<QLabel> lp = l;
                const bool auto_w = r.width <= 0, auto_h = r.height <= 0;
                // A message area names the element in use: its text follows the focus.
                text_updaters_.push_back([lp, ep, reported] {
                    if (lp) lp->setText(label_text(caption_of(*ep, reported)));
                });
                updaters_.push_back([lp, ep, auto_w, auto_h, reported] {
                    if (!lp) return;
                    lp->setText(label_text(caption_of(*ep, reported)));
                    if (auto_w || auto_h) {
                        const QSize hint = lp->sizeHint();
                        lp->resize(auto_w ? hint.width() : lp->width(), auto_h ? hint.height() : lp->height());
                    }
                });
                w = l;
                break;
            }
            case Kind::GroupBox: {
                auto* gb = new QGroupBox(host);
                QPointer<QGroupBox> gp = gb;
                updaters_.push_back([gp, ep] {
                    if (gp) gp->setTitle(qs(ep->caption()));
                });
                w = gb;
                break;
            }
            case Kind::Picture: {
                auto* l = new QLabel(host);
                l->setAlignment(Qt::AlignCenter);
                const QPixmap pm = picture_pixmap(e.picture, QSize(r.width, r.height));
                l->setPixmap(pm);
                if (r.width <= 0 || r.height <= 0) {
                    r.width = pm.width();
                    r.height = pm.height();
                }
                w = l;
                break;
            }
            case Kind::PushButton: {
                auto* b = new QPushButton(host);
                b->setAutoDefault(false);
                b->setStyleSheet(button_style(e.fg, e.bg));
                if (!e.picture.empty()) b->setIcon(picture_icon(e.picture));
                QPointer<QPushButton> bp = b;
                updaters_.push_back([bp, ep] {
                    if (!bp) return;
                    bp->setText(button_text(ep->caption()));
                    bp->setShortcut(QKeySequence());  // the window's shortcuts press it
                });
                connect(b, &QPushButton::clicked, this, [this, ep, bp] { run(ep->action, bp); });
                {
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
                        auto* sc = new QShortcut(sq, this);
                        sc->setContext(Qt::WindowShortcut);
                        connect(sc, &QShortcut::activated, this, [bp] {
                            if (bp && bp->isEnabled() && bp->isVisible()) bp->click();
                        });
                        if (created) created->push_back(sc);
                    }
                }
                if (!parent_id.empty() && source.find(parent_id) && source.find(parent_id)->kind == Kind::Toolbar) {
                    // Buttons of a toolbar follow one another in the order they were
                    // added, each as wide as it asks (or as its caption needs).
                    b->setText(button_text(caption_of(e)));
                    const QSize hint = b->sizeHint();
                    int& x = toolbar_x[parent_id];
                    const int width = r.width > 0 ? std::max(1, r.width - 2) : hint.width() + 8;  // room for the gap
                    const int height = r.height > 0 ? std::min(r.height, host->height() - 4)
                                                    : std::max(hint.height(), host->height() - 4);
                    r = PixelRect{x + 2, 2, width, height};
                    x += r.width + 2;
                }
                w = b;
                break;
            }
            case Kind::Entry: {
                auto* le = new QLineEdit(host);
                const int len = mask_length(e.mask, e.width_chars);
                if (len > 0) le->setMaxLength(len);
                le->setReadOnly(e.read_only);
                if (entry_right_aligned(e)) le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // A protected field can be clicked (to copy its text); Tab passes it by.
                if (e.read_only) le->setFocusPolicy(Qt::ClickFocus);
                if (r.height <= 0) r.height = g.row_px;
                QPointer<QLineEdit> lp = le;
                auto show_value = [lp, ep] {
                    if (lp && ep->get_text) {
                        lp->setText(entry_text(*ep, ep->get_text()));
                        lp->setCursorPosition(0);  // the start of a long text
                    }
                };
                updaters_.push_back(show_value);
                // Typing only edits the field; its variable takes the value when the
                // field is left, as on every Ui.
                connect(le, &QLineEdit::textEdited, this, [lp, ep](const QString& t) {
                    if (!lp) return;
                    const std::string kept = apply_mask(ep->mask, ep->width_chars, ss(t));
                    if (qs(kept) != t) {
                        const int cur = lp->cursorPosition();
                        lp->setText(qs(kept));
                        lp->setCursorPosition(std::min(cur, int(lp->text().size())));
                    }
                });
                // The field's check, its setter and lost-focus action run whenever
                // the field is left, changed or not (Qt's editingFinished skips an
                // unchanged text); the field then shows its value as its getter
                // gives it. The focus goes where the user moved it.
                auto finish = [this, lp, ep, show_value] {
                    if (!lp || closing_) return;
                    // A number is read as the program shows it; a text that is
                    // no number the field holds is refused with a box.
                    const EntryReading reading =
                        lp->isReadOnly() ? EntryReading{ss(lp->text()), std::nullopt} : read_number_entry(ep->mask, ss(lp->text()));
                    const std::string& v = reading.text;
                    bool accepted = !reading.refusal;
                    if (reading.refusal) guarded([&] { ui().message(*reading.refusal); });
                    if (accepted && ep->valid && !guarded([&] { accepted = ep->valid(v); })) accepted = false;
                    if (!accepted) {
                        // Back in the field, its text selected: what is typed
                        // replaces it, as on entering the field.
                        QTimer::singleShot(0, lp, [lp] {
                            if (!lp) return;
                            lp->setFocus();
                            lp->selectAll();
                        });
                        return;
                    }
                    const bool stored = !ep->set_text || guarded([&] { ep->set_text(v); });
                    if (stored && ep->action) run(ep->action, nullptr);
                    guarded(show_value);
                };
                // Enter confirms the field and moves on, as Tab does.
                connect(le, &QLineEdit::returnPressed, this, [this, lp] {
                    if (lp && lp->hasFocus()) focusNextChild();
                });
                auto* filter = new FocusOutFilter(le, finish);
                le->installEventFilter(filter);
                le->installEventFilter(new SelectOnEntry(le));
                le->installEventFilter(new RoomToType(le));
                focus_filters_.push_back(filter);
                w = le;
                break;
            }
            case Kind::DateField: {
                auto* de = new DateLine(host);
                de->setReadOnly(e.read_only);
                if (r.height <= 0) r.height = g.row_px;
                QPointer<DateLine> dp = de;
                updaters_.push_back([dp, ep] {
                    if (dp && ep->get_date) dp->show_date(ep->get_date());
                });
                // Typing only edits the date; the field's variable takes it and
                // its lost-focus action runs once, when the field is left. A date
                // that does not exist is refused and stays to be corrected.
                auto finish_date = [this, dp, ep] {
                    if (!dp || closing_ || dp->isReadOnly()) return;
                    const DateReading reading = read_date_entry(dp->typed());
                    if (reading.refusal) {
                        guarded([&] { ui().message(*reading.refusal); });
                        QTimer::singleShot(0, dp, [dp] {
                            if (!dp) return;
                            dp->setFocus();
                            dp->selectAll();
                        });
                        return;
                    }
                    const bool stored = !ep->set_date || guarded([&] { ep->set_date(reading.date); });
                    if (stored && ep->action) run(ep->action, nullptr);
                    if (dp && ep->get_date) guarded([&] { dp->show_date(ep->get_date()); });
                };
                auto* date_filter = new FocusOutFilter(de, finish_date);
                de->installEventFilter(date_filter);
                de->installEventFilter(new SelectOnEntry(de));
                de->installEventFilter(new EnterMovesOn(de, [this, dp] {
                    if (dp && dp->hasFocus()) focusNextChild();
                }));
                focus_filters_.push_back(date_filter);
                w = de;
                break;
            }
            case Kind::Memo: {
                auto* pe = new QPlainTextEdit(host);
                pe->setReadOnly(e.read_only);
                QPointer<QPlainTextEdit> pp = pe;
                updaters_.push_back([pp, ep] {
                    if (!pp || !ep->get_text) return;
                    const QSignalBlocker block(pp.data());
                    pp->setPlainText(static_text(ep->get_text()));
                });
                connect(pe, &QPlainTextEdit::textChanged, this, [pp, ep] {
                    if (pp && ep->set_text) guarded([&] { ep->set_text(ss(pp->toPlainText())); });
                });
                w = pe;
                break;
            }
            case Kind::RadioGroup: {
                auto* box = new QWidget(host);
                auto* lay = new QVBoxLayout(box);
                lay->setContentsMargins(0, 0, 0, 0);
                auto* group = new QButtonGroup(box);
                for (std::size_t i = 0; i < e.options.size(); ++i) {
                    auto* rb = new QRadioButton(button_text(e.options[i]), box);
                    group->addButton(rb, int(i) + 1);
                    lay->addWidget(rb);
                }
                QPointer<QButtonGroup> gp = group;
                updaters_.push_back([gp, ep] {
                    if (!gp || !ep->get_choice) return;
                    const QSignalBlocker block(gp.data());
                    if (QAbstractButton* b = gp->button(ep->get_choice())) b->setChecked(true);
                });
                connect(group, &QButtonGroup::idToggled, this, [this, ep, box](int id, bool on) {
                    if (!on) return;
                    if (ep->set_choice && !guarded([&] { ep->set_choice(id); })) return;
                    if (ep->action) run(ep->action, box);
                });
                if (r.width <= 0 || r.height <= 0) {
                    const QSize hint = box->sizeHint();
                    if (r.width <= 0) r.width = hint.width();
                    if (r.height <= 0) r.height = hint.height();
                }
                w = box;
                break;
            }
            case Kind::CheckBox: {
                auto* cb = new QCheckBox(host);
                QPointer<QCheckBox> cp = cb;
                updaters_.push_back([cp, ep] {
                    if (!cp) return;
                    cp->setText(button_text(ep->caption()));
                    if (ep->get_checked) {
                        const QSignalBlocker block(cp.data());
                        cp->setChecked(ep->get_checked());
                    }
                });
                connect(cb, &QCheckBox::toggled, this, [this, cp, ep](bool on) {
                    if (ep->set_checked && !guarded([&] { ep->set_checked(on); })) return;
                    if (ep->action) run(ep->action, cp);
                });
                w = cb;
                break;
            }
            case Kind::TabPage: {
                const std::string key = place_key(parent_id, e.place);
                QTabWidget*& tabs = tab_sets_[key];
                if (!tabs) {
                    tabs = new QTabWidget(host);
                    tabs->setGeometry(r.x, r.y, r.width, r.height);
                    if (created) created->push_back(tabs);
                }
                auto* page = new QWidget();
                const int index = tabs->addTab(page, button_text(caption_of(e)));
                QPointer<QTabWidget> tp = tabs;
                updaters_.push_back([tp, index, ep] {
                    if (tp) tp->setTabText(index, button_text(ep->caption()));
                });
                page->setObjectName(qs(e.id));
                if (!e.id.empty()) widgets_[e.id] = page;
                element_objects_[ep] = page;
                if (e.enabled.has_value()) {
                    enablers_.push_back([tp, index, ep] {
                        if (tp) tp->setTabEnabled(index, ep->enabled());
                    });
                }
                continue;  // placed with its tab set
            }
            case Kind::Tree: {
                auto* t = new QTreeWidget(host);
                t->setHeaderHidden(true);
                t->setColumnCount(1);
                auto index = std::make_shared<std::map<QTreeWidgetItem*, const TreeNode*>>();
                add_tree_items(nullptr, t, e.nodes, *index);
                if (t->topLevelItemCount() > 0) {
                    // The first node stands current without being selected, so that
                    // taking the focus selects nothing and Down goes to the second.
                    const QSignalBlocker block(t);
                    t->setCurrentItem(t->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
                }
                QPointer<QTreeWidget> tp = t;
                auto select = [this, ep, tp, index](QTreeWidgetItem* item) {
                    const auto it = index->find(item);
                    if (it == index->end() || !ep->on_select) return;
                    const TreeNode* node = it->second;
                    run([ep, node](Window& win) { ep->on_select(win, *node); }, tp);
                };
                // The page follows the selection, by mouse or by the arrow keys; a
                // click on the node already selected selects it again.
                auto just_selected = std::make_shared<QTreeWidgetItem*>(nullptr);
                connect(t, &QTreeWidget::currentItemChanged, this,
                        [select, just_selected](QTreeWidgetItem* item, QTreeWidgetItem*) {
                            *just_selected = item;
                            if (item) select(item);
                        });
                connect(t, &QTreeWidget::itemClicked, this, [select, just_selected](QTreeWidgetItem* item, int) {
                    if (*just_selected == item) {
                        *just_selected = nullptr;
                        return;
                    }
                    select(item);
                });
                connect(t, &QTreeWidget::itemActivated, this, [select](QTreeWidgetItem* item, int) { select(item); });
                w = t;
                break;
            }
            case Kind::Browse: {
                auto* view = new QTableView(host);
                auto* model = new BrowseModel(e, view);
                view->installEventFilter(new BrowseKeys(view));
                view->setModel(model);
                view->setSelectionBehavior(QAbstractItemView::SelectRows);
                view->setSelectionMode(QAbstractItemView::SingleSelection);
                view->setEditTriggers(QAbstractItemView::NoEditTriggers);
                view->verticalHeader()->hide();
                view->horizontalHeader()->setVisible(e.headings);
                if (e.browse.font) view->setFont(to_qfont(*e.browse.font));
                QPalette pal = view->palette();
                if (e.browse.current_bg) pal.setColor(QPalette::Highlight, to_qcolor(*e.browse.current_bg));
                if (e.browse.current_fg) pal.setColor(QPalette::HighlightedText, to_qcolor(*e.browse.current_fg));
                if (e.browse.bg) pal.setColor(QPalette::Base, to_qcolor(*e.browse.bg));
                if (e.browse.fg) pal.setColor(QPalette::Text, to_qcolor(*e.browse.fg));
                view->setPalette(pal);
                if (e.browse.heading_fg || e.browse.heading_bg) {
                    // Header sections take their colours only from a style sheet in
                    // every style; the palette is not enough.
                    QString css = QStringLiteral("QHeaderView::section {");
                    if (e.browse.heading_fg) css += QStringLiteral(" color: %1;").arg(to_qcolor(*e.browse.heading_fg).name());
                    if (e.browse.heading_bg) {
                        css += QStringLiteral(" background-color: %1; border: 1px solid %2; padding: 1px 3px;")
                                   .arg(to_qcolor(*e.browse.heading_bg).name(),
                                        to_qcolor(*e.browse.heading_bg).darker(130).name());
                    }
                    css += QStringLiteral(" }");
                    view->horizontalHeader()->setStyleSheet(css);
                }
                const QFontMetrics fm(view->font());
                const int first = model->has_mark_column() ? 1 : 0;
                if (first) view->setColumnWidth(0, fm.horizontalAdvance(QLatin1Char('W')) + 8);
                model->set_quiet(true);
                size_columns(*view, e, first);
                model->set_quiet(false);
                // The browse, and the frames it lies in, as wide as its columns
                // ask, within the screen: the last columns are not cut.
                if (const int grow = browse_growth(*view, r, host, container); grow > 0) {
                    r.width += grow;
                    for (QWidget* p = host; p && p != container; p = p->parentWidget()) p->resize(p->width() + grow, p->height());
                }
                QPointer<QTableView> vp = view;
                // A refresh reloads the model; the current column stays, and the
                // row and column moves the reload makes are no user's. The
                // highlight follows the current record, and no record, none.
                auto reloading = std::make_shared<bool>(false);
                auto show_current = [vp, model, ep](int column) {
                    if (!vp || !ep->source) return;
                    const int row = ep->source->current_row();
                    if (row >= 0 && row < model->rowCount()) {
                        vp->setCurrentIndex(model->index(row, std::max(column, 0)));
                    } else if (vp->currentIndex().isValid()) {
                        vp->selectionModel()->clear();
                    }
                };
                updaters_.push_back([vp, model, show_current, reloading] {
                    if (!vp) return;
                    const int column = vp->currentIndex().isValid() ? vp->currentIndex().column() : 0;
                    *reloading = true;
                    model->reload();
                    show_current(column);
                    *reloading = false;
                });
                connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                        [ep, reloading](const QModelIndex& cur, const QModelIndex&) {
                            if (*reloading) return;
                            guarded([&] {
                                if (cur.isValid() && ep->source && cur.row() != ep->source->current_row()) {
                                    ep->source->go_to_row(cur.row());
                                }
                            });
                        });
                connect(view->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
                        [this, ep, first, reloading](const QModelIndex& cur, const QModelIndex&) {
                            if (*reloading) return;
                            const int column = cur.isValid() ? cur.column() - first : -1;
                            if (!ep->on_column || column < 0 || column >= int(ep->columns.size())) return;
                            run([ep, column](Window& win) { ep->on_column(win, column); }, nullptr);
                        });
                // The selection model stays the view's through every reload.
                connect(view, &QTableView::activated, this, [this, vp, ep](const QModelIndex& index) {
                    if (!index.isValid()) return;
                    if (ep->source && !guarded([&] { ep->source->go_to_row(index.row()); })) return;
                    if (ep->action) run(ep->action, vp);
                });
                w = view;
                break;
            }
            case Kind::Toolbar: {
                auto* f = new QFrame(host);
                f->setFrameShape(QFrame::StyledPanel);
                w = f;
                break;
            }
            default:
                continue;
        }

        w->setObjectName(qs(e.id));
        if (!e.id.empty()) widgets_[e.id] = w;
        if (e.font) {
            w->setFont(to_qfont(*e.font));
        } else if (source.font && &source != &dialog_) {
            w->setFont(to_qfont(*source.font));
        }
        if (e.kind == Kind::Text) {
            // A size the place leaves open is the text's; a given one never cuts
            // its lines (a wrapped text keeps its width).
            if (auto* l = qobject_cast<QLabel*>(w)) {
                const QSize hint = l->sizeHint();
                if (r.width <= 0 || !e.wrap) r.width = std::max(r.width, hint.width());
                if (r.height <= 0 || !e.wrap) r.height = std::max(r.height, hint.height());
            }
        }
        if (e.kind == Kind::Entry) {
            // At least as wide as the picture in the field's font.
            r.width = std::max(r.width, entry_width(*w, entry_chars(e, e.get_text ? e.get_text() : std::string())));
        } else if (e.kind == Kind::DateField) {
            r.width = std::max(r.width, date_width(*w));
        }
        if (e.kind != Kind::PushButton) apply_colors(w, e.fg, e.bg);
        if (e.colors && e.kind != Kind::PushButton) {
            // Colours evaluated again at every refresh, over the widget's own.
            QPointer<QWidget> wp = w;
            const QPalette own = w->palette();
            const bool own_fill = w->autoFillBackground();
            updaters_.push_back([wp, ep, own, own_fill] {
                if (!wp) return;
                const CellColors c = ep->colors();
                wp->setPalette(own);
                wp->setAutoFillBackground(own_fill);
                apply_colors(wp, c.fg, c.bg);
            });
        }
        element_objects_[ep] = w;
        if (e.pointer != Pointer::Default) w->setCursor(to_qt_cursor(e.pointer));
        if (!e.tooltip.empty()) w->setToolTip(qs(e.tooltip));
        if (host != container) keep_inside_panel(*host, r);
        w->setGeometry(r.x, r.y, std::max(r.width, 1), std::max(r.height, 1));
        if (e.enabled.has_value()) {
            QPointer<QWidget> wp = w;
            enablers_.push_back([wp, ep] {
                if (wp) wp->setEnabled(ep->enabled());
            });
        }
        if (e.visible.has_value()) {
            QPointer<QWidget> wp = w;
            enablers_.push_back([wp, ep] {
                if (wp) wp->setVisible(ep->visible());
            });
        }
        if (created) created->push_back(w);
    }
    // Captions and values of what was just built.
    for (auto& u : updaters_) guarded(u);
}

void QtWindow::build_menus(const Dialog& source) {
    auto has_children = [&](const std::string& id) {
        for (const auto& x : source.elements) {
            if (x.parent == id && (x.kind == Kind::MenuItem || x.kind == Kind::MenuSeparator || x.kind == Kind::Submenu)) {
                return true;
            }
        }
        return false;
    };
    std::string bar_id;
    for (const Element& e : source.elements) {
        const Element* ep = &e;
        if (e.kind == Kind::MenuBar) {
            if (!menu_bar_) {
                menu_bar_ = new QMenuBar(this);
                layout()->setMenuBar(menu_bar_);
            }
            bar_id = e.id;
            continue;
        }
        if (e.kind != Kind::Submenu && e.kind != Kind::MenuItem && e.kind != Kind::MenuSeparator) continue;
        if (!menu_bar_) continue;  // menus need a bar
        QMenu* parent_menu = nullptr;
        if (const auto it = menus_.find(e.parent); it != menus_.end()) parent_menu = it->second;
        QAction* action = nullptr;
        if (e.kind == Kind::Submenu && has_children(e.id)) {
            auto* m = new QMenu(button_text(caption_of(e)), this);
            m->setObjectName(qs(e.id));
            if (parent_menu) {
                parent_menu->addMenu(m);
            } else {
                menu_bar_->addMenu(m);
            }
            connect(m, &QMenu::aboutToShow, this, [this] { refresh_enabled(); });
            menus_[e.id] = m;
            action = m->menuAction();
        } else if (e.kind == Kind::MenuSeparator) {
            if (parent_menu) parent_menu->addSeparator();
            continue;
        } else {
            // An item, or a submenu without items that acts when chosen.
            action = new QAction(button_text(caption_of(e)), this);
            action->setObjectName(qs(e.id));
            if (!e.picture.empty()) action->setIcon(picture_icon(e.picture));
            if (parent_menu) {
                parent_menu->addAction(action);
            } else {
                menu_bar_->addAction(action);
            }
            connect(action, &QAction::triggered, this, [this, ep] {
                if (ep->action) run(ep->action, focusWidget());
            });
        }
        element_objects_[ep] = action;
        QPointer<QAction> ap = action;
        updaters_.push_back([ap, ep] {
            if (ap) ap->setText(button_text(ep->caption()));
        });
        if (e.enabled.has_value()) {
            enablers_.push_back([ap, ep] {
                if (ap) ap->setEnabled(ep->enabled());
            });
        }
    }
}

void QtWindow::fit_to_elements() {
    // The elements always fit: a frame smaller than they need grows.
    int w = 0, h = 0;
    for (QWidget* c : canvas_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w = std::max(w, c->geometry().right() + 1);
        h = std::max(h, c->geometry().bottom() + 1);
    }
    w += kMargin;
    h += kMargin;
    if (dialog_.frame) {
        const PixelRect f = to_pixels(*dialog_.frame, dialog_.grid);
        canvas_->setMinimumSize(std::max(f.width, w), std::max(f.height, h));
        if (f.x || f.y) move(f.x, f.y);
    } else {
        canvas_->setMinimumSize(w, h);
    }
    adjustSize();
}

void QtWindow::run(const Action& action, QWidget* raiser) {
    if (!action) return;
    QPointer<QWidget> back = raiser;
    focus_moved_ = false;
    ++acting_;
    // No failure may unwind through Qt's event loop.
    guarded([&] { action(*this); });
    --acting_;
    refresh_enabled();
    if (!focus_moved_ && back && !closing_) back->setFocus();
}

void QtWindow::refresh_enabled() {
    for (auto& en : enablers_) guarded(en);
}

void QtWindow::close() {
    closing_ = true;
    done(0);
}

bool QtWindow::may_close() {
    bool may = true;
    if (dialog_.may_close) guarded([&] { may = dialog_.may_close(*this); });
    return may;
}

void QtWindow::closeEvent(QCloseEvent* event) {
    if (!closing_ && !may_close()) {
        event->ignore();
        return;
    }
    closing_ = true;
    QDialog::closeEvent(event);
}

void QtWindow::reject() {
    // Esc, when no element of the window takes it.
    if (!closing_ && !may_close()) return;
    closing_ = true;
    QDialog::reject();
}

void QtWindow::refresh() {
    guarded([&] { setWindowTitle(qs(dialog_.title())); });
    for (auto& u : updaters_) guarded(u);
    refresh_enabled();
}

void QtWindow::focus(const std::string& id) {
    if (QWidget* w = widget(id)) {
        w->setFocus();
        focus_moved_ = true;
    }
}

std::string QtWindow::focused() const {
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        const std::string name = ss(w->objectName());
        if (!name.empty() && widgets_.count(name)) return name;
    }
    return {};
}

PixelSize QtWindow::size() const { return {width(), height()}; }

PixelSize QtWindow::element_size(const std::string& id) const {
    QWidget* w = widget(id);
    return w ? PixelSize{w->width(), w->height()} : PixelSize{};
}

bool QtWindow::shown(const std::string& id) const {
    QWidget* w = widget(id);
    return w && w->isVisibleTo(const_cast<QtWindow*>(this));
}

void QtWindow::read_into(const std::string& panel_id, const Dialog& page) {
    QWidget* panel = widget(panel_id);
    if (!panel) throw std::logic_error("no panel \"" + panel_id + "\" in window \"" + dialog_.title() + "\"");
    // The latest page replaces the one built there before.
    for (auto& obj : page_objects_[panel_id]) {
        if (!obj) continue;
        if (auto* w = qobject_cast<QWidget*>(obj.data())) w->hide();
        std::erase_if(element_objects_, [&](const auto& eo) {
            for (QObject* o = eo.second.data(); o; o = o->parent()) {
                if (o == obj.data()) return true;
            }
            return false;
        });
        obj->deleteLater();
    }
    page_objects_[panel_id].clear();
    pages_.push_back(std::make_unique<Dialog>(page));
    Dialog& copy = *pages_.back();
    std::vector<QPointer<QObject>>& created = page_objects_[panel_id];
    build(copy, panel, panel_id, &created);
    for (auto& obj : created) {
        auto* w = qobject_cast<QWidget*>(obj.data());
        if (w && w->parentWidget() == panel) {
            // The page covers the panel: the panel's own caption does not show through.
            w->setAutoFillBackground(true);
            w->show();
        }
    }
    refresh_enabled();
    if (copy.on_open) guarded([&] { copy.on_open(*this); });
}

void QtWindow::expand_all(const std::string& tree_id) {
    if (auto* t = qobject_cast<QTreeWidget*>(widget(tree_id))) {
        t->setUpdatesEnabled(false);
        t->expandAll();
        t->setUpdatesEnabled(true);
    }
}

void QtWindow::set_full_screen(bool on) {
    if (on) {
        showMaximized();
    } else {
        showNormal();
    }
}

bool QtWindow::full_screen() const { return isMaximized() || isFullScreen(); }

// ---- QtUi ----

QWidget* QtUi::top_window() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        if (*it) return it->data();
    }
    return QApplication::activeWindow();
}

void QtUi::read(Dialog& dialog) {
    need_application();
    QtWindow w(dialog, top_window());
    open_.push_back(&w);
    if (dialog.on_open) {
        QTimer::singleShot(0, &w, [&w, &dialog] { guarded([&] { dialog.on_open(w); }); });
    }
    if (dialog.timer.action && dialog.timer.interval.count() > 0) {
        auto* timer = new QTimer(&w);
        timer->setInterval(int(dialog.timer.interval.count()));
        QObject::connect(timer, &QTimer::timeout, &w, [&w, &dialog] {
            // Only while the window itself waits for the user: not inside one
            // of its actions, nor under a box or another window.
            if (w.acting() || QApplication::activeModalWidget() != &w) return;
            guarded([&] { dialog.timer.action(w); });
        });
        timer->start();
    }
    w.exec();
    std::erase_if(open_, [&](const QPointer<QtWindow>& p) { return !p || p.data() == &w; });
}

namespace {

QMessageBox::Icon icon_of(BoxKind k) {
    switch (k) {
        case BoxKind::Error: return QMessageBox::Critical;
        case BoxKind::Stop: return QMessageBox::Warning;
        case BoxKind::Question: return QMessageBox::Question;
        case BoxKind::ReadOnly: return QMessageBox::NoIcon;
        default: return QMessageBox::Information;
    }
}

QString box_text(const Box& box) {
    QStringList lines;
    for (const auto& l : box.lines) lines << qs(l);
    return lines.join(QLatin1Char('\n'));
}

void prepare(QMessageBox& mb, const Box& box) {
    mb.setIcon(icon_of(box.kind));
    mb.setWindowTitle(qs(box.title));
    mb.setText(box_text(box));
    mb.setTextFormat(Qt::PlainText);
    if (box.font) {
        // The text label of the box takes the caller's font.
        for (QLabel* l : mb.findChildren<QLabel*>()) l->setFont(to_qfont(*box.font));
    }
}

}  // namespace

void QtUi::message(const Box& box) {
    need_application();
    QMessageBox mb(top_window());
    prepare(mb, box);
    mb.setStandardButtons(QMessageBox::Ok);
    name_standard_buttons(mb);
    fit_box_to_title(mb);
    mb.exec();
}

bool QtUi::ask_yes_no(const Box& box) {
    need_application();
    QMessageBox mb(top_window());
    prepare(mb, box);
    mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    mb.setDefaultButton(box.deletion ? QMessageBox::No : QMessageBox::Yes);
    mb.setEscapeButton(QMessageBox::No);
    name_standard_buttons(mb);
    fit_box_to_title(mb);
    return mb.exec() == QMessageBox::Yes;
}

int QtUi::ask_choice(const Box& box, const std::vector<std::string>& buttons) {
    need_application();
    QMessageBox mb(top_window());
    prepare(mb, box);
    std::vector<QAbstractButton*> added;
    for (const auto& b : buttons) added.push_back(mb.addButton(qs(text::trim(b)), QMessageBox::AcceptRole));
    if (added.empty()) added.push_back(mb.addButton(QMessageBox::Ok));
    mb.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
    // Esc leaves the box without a choice (none of its buttons is pressed).
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), &mb);
    QObject::connect(esc, &QShortcut::activated, &mb, [&mb] { mb.done(0); });
    name_standard_buttons(mb);
    fit_box_to_title(mb);
    mb.exec();
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (mb.clickedButton() == added[i]) return int(i) + 1;
    }
    return 0;
}

int QtUi::ask_menu(const Box& box, const std::vector<std::string>& entries, int default_entry) {
    need_application();
    QWidget* anchor = QApplication::focusWidget();
    if (!anchor) anchor = top_window();
    QMenu menu(anchor);
    menu.setObjectName(QStringLiteral("menu"));
    menu.setTitle(qs(box.title));
    if (box.font) menu.setFont(to_qfont(*box.font));
    std::vector<QAction*> named;
    for (const auto& e : entries) {
        if (e.empty()) {
            menu.addSeparator();
        } else {
            named.push_back(menu.addAction(button_text(e)));
        }
    }
    QAction* proposed = default_entry >= 1 && default_entry <= int(named.size()) ? named[std::size_t(default_entry - 1)] : nullptr;
    if (proposed) menu.setDefaultAction(proposed);
    // At the lower-left corner of the element that asked, kept on the screen.
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(1, anchor->height() + 1)) : QCursor::pos();
    if (proposed) menu.setActiveAction(proposed);
    QAction* chosen = menu.exec(at);
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (named[i] == chosen) return int(i) + 1;
    }
    return 0;
}

std::optional<std::string> QtUi::ask_text(const Prompt& prompt) {
    need_application();
    QDialog d(top_window());
    d.setWindowTitle(qs(prompt.title));
    auto* lay = new QVBoxLayout(&d);
    if (!prompt.label.empty()) {
        QString label = qs(prompt.label);
        label.replace(QLatin1Char('|'), QLatin1Char('\n')).replace(QLatin1Char(';'), QLatin1Char('\n'));
        lay->addWidget(new QLabel(label, &d));
    }
    auto* le = new QLineEdit(&d);
    le->setObjectName(QStringLiteral("entry"));
    const int width = prompt.width > 0 ? prompt.width : int(text::length(prompt.initial));
    const int len = mask_length(prompt.mask, width);
    if (len > 0) le->setMaxLength(len);
    if (prompt.masked) {
        le->setEchoMode(QLineEdit::Password);
    } else {
        le->setText(qs(prompt.initial));
    }
    const QFont mono = prompt.font ? to_qfont(*prompt.font) : QFont(QStringLiteral("DejaVu Sans Mono"));
    le->setFont(mono);
    le->setMinimumWidth(QFontMetrics(mono).horizontalAdvance(QLatin1Char('0')) * std::max(len, 10) + 16);
    lay->addWidget(le);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    name_standard_buttons(*bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addWidget(bb);
    fit_to_title(d);
    le->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return apply_mask(prompt.mask, width, ss(le->text()));
}

std::optional<Period> QtUi::ask_period(const std::string& title, const Period& proposal) {
    need_application();
    QDialog d(top_window());
    d.setWindowTitle(qs(title));
    auto* form = new QFormLayout(&d);
    auto make = [&](Date v) {
        auto* de = new DateLine(&d);
        de->show_date(v.ok() ? v : from_qdate(QDate::currentDate()));
        return de;
    };
    auto* from = make(proposal.first);
    auto* to = make(proposal.last);
    from->setObjectName(QStringLiteral("first"));
    to->setObjectName(QStringLiteral("last"));
    for (DateLine* de : {from, to}) {
        de->setMinimumWidth(date_width(*de));
        de->installEventFilter(new SelectOnEntry(de));
    }
    const bool en = language() == Language::English;
    form->addRow(en ? QStringLiteral("From date:") : QStringLiteral("Od datuma:"), from);
    form->addRow(en ? QStringLiteral("To date:") : QStringLiteral("Do datuma:"), to);
    // A date typed that does not exist is refused where it was typed and keeps
    // the focus; so is one still there on OK.
    auto just_refused = std::make_shared<bool>(false);
    auto refused = [just_refused](DateLine* de) {
        // An empty bound is no period either.
        const DateReading reading = read_date_entry(de->typed(), false);
        if (!reading.refusal) return false;
        *just_refused = true;
        guarded([&] { ui().message(*reading.refusal); });
        QPointer<DateLine> back = de;
        QTimer::singleShot(0, de, [back, just_refused] {
            *just_refused = false;
            if (!back) return;
            back->setFocus();
            back->selectAll();
        });
        return true;
    };
    for (DateLine* de : {from, to}) {
        de->installEventFilter(new FocusOutFilter(de, [de, refused] { refused(de); }));
    }
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    name_standard_buttons(*bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, [&d, from, to, refused, just_refused] {
        if (*just_refused || refused(from) || refused(to)) return;
        d.accept();
    });
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(bb);
    fit_to_title(d);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return Period{read_date_entry(from->typed()).date, read_date_entry(to->typed()).date};
}

void QtUi::show_text(const TextView& view) {
    need_application();
    QDialog d(top_window());
    d.setWindowTitle(qs(view.subtitle.empty() ? view.title : view.title + " - " + view.subtitle));
    auto* lay = new QVBoxLayout(&d);
    auto* te = new QPlainTextEdit(&d);
    te->setObjectName(QStringLiteral("text"));
    te->setReadOnly(true);
    te->setLineWrapMode(QPlainTextEdit::NoWrap);
    te->setFont(to_qfont(view.font ? *view.font : font("10.Consolas")));
    te->setPlainText(static_text(view.text));
    lay->addWidget(te);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    name_standard_buttons(*bb);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addWidget(bb);
    const QFontMetrics fm(te->font());
    d.resize(fm.horizontalAdvance(QLatin1Char('0')) * 96 + 40, fm.lineSpacing() * 32 + 60);
    d.exec();
}

void QtUi::wait_open(const std::string& t) {
    need_application();
    if (!wait_) {
        wait_ = new QDialog(top_window(), Qt::Dialog | Qt::FramelessWindowHint);
        auto* lay = new QVBoxLayout(wait_);
        auto* l = new QLabel(wait_);
        l->setObjectName(QStringLiteral("text"));
        l->setMargin(16);
        lay->addWidget(l);
    }
    wait_->findChild<QLabel*>(QStringLiteral("text"))->setText(qs(t.empty() ? "Sačekajte..." : t));
    wait_->adjustSize();
    wait_->show();
    QApplication::processEvents();
}

void QtUi::wait_close() {
    if (wait_) delete wait_.data();
}

void QtUi::progress_open(const std::string& title, int total) {
    need_application();
    progress_close();
    auto* d = new QDialog(top_window());
    d->setWindowTitle(qs(title));
    auto* lay = new QVBoxLayout(d);
    auto* l = new QLabel(d);
    l->setObjectName(QStringLiteral("text"));
    lay->addWidget(l);
    auto* bar = new QProgressBar(d);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setRange(0, std::max(total, 1));
    bar->setValue(0);
    bar->setMinimumWidth(320);
    lay->addWidget(bar);
    progress_ = d;
    progress_value_ = 0;
    d->show();
    QApplication::processEvents();
}

void QtUi::progress_step(const std::string& t) {
    if (!progress_) return;
    auto* bar = progress_->findChild<QProgressBar*>(QStringLiteral("bar"));
    ++progress_value_;
    bar->setValue(std::min(progress_value_, bar->maximum()));
    if (!t.empty()) progress_->findChild<QLabel*>(QStringLiteral("text"))->setText(qs(t));
    QApplication::processEvents();
}

void QtUi::progress_close() {
    if (progress_) delete progress_.data();
}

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

void QtUi::drop_typeahead() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;  // no windows, no keys
    KeyEater eater;
    app->installEventFilter(&eater);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    app->removeEventFilter(&eater);
}

// The desktop's bell: pitch and length are not under the program's control.
void QtUi::beep(int, int) { QApplication::beep(); }

PixelSize QtUi::desktop_size() const {
    need_application();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {screen->size().width(), screen->size().height()};
}

void QtUi::set_windows_enabled(bool enabled) {
    for (auto& w : open_) {
        if (w) w->setEnabled(enabled);
    }
    if (QApplication::instance()) QApplication::processEvents();
}

Ui& qt_ui() {
    static QtUi u;
    return u;
}

}  // namespace dialogs
