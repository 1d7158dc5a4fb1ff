/*
 * Builds named Qt controls at fixed pixel places and keeps labels, captions and overlays in order
 * afterwards. The label makers share a label class that measures itself again when its font
 * changes and before it paints. Captions carry their control in a dynamic property, which later
 * serves to find the caption's text or to put it back against the control. Other helpers take the
 * contents of input controls as strings, connect change and click handlers, and run the event loop
 * while counting how deeply such runs are nested. Overlay groups work through an event filter
 * owned by the screen.
 */
#include "platform/ui/Ui.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <algorithm>
#include <utility>

namespace ui {

// One negative measure is enough to drop both: a width of 75 with a height of -1 gives the widget
// its own preferred size, not 75.
static void place(QWidget* w, int x, int y, int wd, int h) {
    if (wd < 0 || h < 0) {
        w->adjustSize();
        w->move(x, y);
    } else {
        w->setGeometry(x, y, wd, h);
    }
}

namespace {
// A label that shows its whole text whatever is written into it and in
// whatever font: it grows to its text (a caption left of its control grows to
// the left), and one placed without a width follows its text both ways.
class FitLabel : public QLabel {
public:
    // Follows shrinks as well as grows in width; AtLeast starts from the current width, so it
    // stays wide after a long text. The height only grows in both.
    enum class Width { Follows, AtLeast };
    FitLabel(const QString& text, QWidget* parent, Width width, bool growsLeft = false)
        : QLabel(text, parent), width_(width), growsLeft_(growsLeft) {}
    void fit() {
        // Wrapped text, rich text and pictures keep the size they were given.
        if (wordWrap() || textFormat() == Qt::RichText || !pixmap().isNull()) return;
        const QSize need = sizeHint();
        const int w = width_ == Width::Follows ? need.width() : std::max(width(), need.width());
        const int h = std::max(height(), need.height());
        // fit() runs from paintEvent(), so an unchanged size must end here, before the geometry is
        // touched again during painting.
        if (w == width() && h == height()) return;
        // QRect::right() is x + width - 1, hence the + 1. A label at x 100 and 50 wide that needs
        // 60 moves to 149 + 1 - 60 = 90, and its right edge stays put.
        setGeometry(growsLeft_ ? geometry().right() + 1 - w : x(), y(), w, h);
    }
protected:
    bool event(QEvent* e) override {
        // The base class handles the event first, so that the size hint read by fit() already
        // reflects the new font or style.
        const bool r = QLabel::event(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
            // A hidden label is measured when it shows: a font it may never
            // show in is not loaded for it.
            if (isHidden()) unfitted_ = true;
            else fit();
        } else if (e->type() == QEvent::Show && std::exchange(unfitted_, false)) {
            fit();
        }
        return r;
    }
    // A text written later shows whole from its first painting on.
    void paintEvent(QPaintEvent* e) override {
        fit();
        QLabel::paintEvent(e);
    }
private:
    Width width_;
    bool growsLeft_;
    bool unfitted_ = false;
};

FitLabel* makeFitLabel(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* l = new FitLabel(text, parent, w < 0 ? FitLabel::Width::Follows : FitLabel::Width::AtLeast);
    // Negative measures start at 0 and fit() then raises them to what the text needs; a given
    // width or height acts as a minimum.
    l->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    l->fit();
    return l;
}
}  // namespace

void fitText(QLabel* l) {
    // A null pointer or a label of another class fails the cast and is left alone.
    if (auto* f = dynamic_cast<FitLabel*>(l)) f->fit();
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    QLabel* l = makeFitLabel(parent, text, x, y, w, h);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* b = make<QPushButton>(parent, name, caption);
    place(b, x, y, w, h);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* e = make<QLineEdit>(parent, name);
    place(e, x, y, w, h);
    return e;
}

QLineEdit* passwordEdit(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* e = edit(parent, name, x, y, w, h);
    e->setEchoMode(QLineEdit::Password);
    // the original shows "*" for each character
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return e;
}

QComboBox* combo(QWidget* parent, const char* name, int x, int y, int w, int h, bool freeText) {
    auto* c = make<QComboBox>(parent, name);
    c->setEditable(freeText);
    // Without this, pressing Enter in the edit would add the typed text to the list.
    if (freeText) c->setInsertPolicy(QComboBox::NoInsert);
    place(c, x, y, w, h);
    return c;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* c = make<QCheckBox>(parent, name, caption);
    place(c, x, y, w, h);
    return c;
}


QDateEdit* dateEdit(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* d = make<QDateEdit>(parent, name);
    d->setDisplayFormat(kShortDate);
    d->setCalendarPopup(true);
    // The special text below shows only when the value equals the minimum, so the range has to
    // begin at the very day that stands for a missing date.
    d->setDateRange(kFirstDate, kLastDate);
    // Day 0 stands for a date not on file: it shows empty (a blank, as an
    // empty special text would show the date).
    d->setSpecialValueText(QStringLiteral(" "));
    d->setGeometry(x, y, w, h);
    return d;
}

void fitColumns(const QHash<QString, int>& lengths, std::initializer_list<std::pair<QLineEdit*, const char*>> edits) {
    for (const auto& [edit, column] : edits) {
        // The keys are looked up in lower case; a column that is not listed gives -1 and leaves
        // its edit's limit alone.
        const int n = lengths.value(QString::fromLatin1(column).toLower(), -1);
        // 32767 is QLineEdit's own default limit: a column of 40 gives 40, one of 100000 gives
        // 32767. Null edits are skipped.
        if (edit && n > 0) edit->setMaxLength(std::min(n, 32767));
    }
}

QLabel* placeCaptionLeft(QWidget* parent, const QString& caption, QWidget* control) {
    auto* l = new FitLabel(caption, parent, FitLabel::Width::Follows, true);
    l->adjustSize();
    // The control must already have its place, and parent should be its parent too, since x() and
    // y() count from there. A control at x 200 with a caption 50 wide puts the caption at 144,
    // leaving a gap of 6.
    l->move(control->x() - l->width() - 6, control->y() + 3);
    l->setProperty("hvxCaptionLeft", true);   // a larger font grows it to the left
    // captionOf() and fitLabel() find the control again through this property.
    l->setProperty("hvxCaptionOf", QVariant::fromValue(control));
    return l;
}

QString captionOf(const QWidget* control) {
    if (!control || !control->parentWidget()) return {};
    // Only siblings of the control are searched, so a caption created under another parent is not
    // found.
    for (const QLabel* l : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->property("hvxCaptionOf").value<QWidget*>() == control) {
            // Colons and the blanks around them go one at a time: "Name ::" becomes "Name :" and
            // then "Name".
            QString caption = l->text().trimmed();
            while (caption.endsWith(QLatin1Char(':'))) caption = caption.chopped(1).trimmed();
            return caption;
        }
    return {};
}

// The leading letter marks the kind of control and keeps an emptied field apart from no field at
// all: a cleared line edit gives "e", a read-only one a null string. Checkable buttons give just
// "1" or "0".
QString entry(const QWidget* w) {
    // The edit inside a list or a date field is part of it.
    if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget())) return {};
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly() ? QString() : QStringLiteral("e") + e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->isReadOnly() ? QString() : QStringLiteral("m") + m->toPlainText();
    if (auto* m = qobject_cast<const QTextEdit*>(w)) return m->isReadOnly() ? QString() : QStringLiteral("m") + m->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return QStringLiteral("c") + c->currentText();
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable()) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* d = qobject_cast<const QAbstractSpinBox*>(w)) return QStringLiteral("d") + d->text();
    return {};
}

QStringList entries(const QWidget* root) {
    QStringList out;
    if (!root) return out;
    // The test is for null, which is how entry() reports a widget that holds no input. The root
    // itself comes before its descendants.
    if (QString v = entry(root); !v.isNull()) out << v;
    for (const QWidget* w : root->findChildren<QWidget*>())
        if (QString v = entry(w); !v.isNull()) out << v;
    return out;
}

void fitLabel(QLabel* l) {
    if (l->text().isEmpty() || l->wordWrap()) return;
    const QSize hint = l->sizeHint();
    // A caption takes its exact hint, smaller or larger, and is placed anew from where the control
    // is now. Other labels only grow: one 80 wide stays so for a hint of 60 and becomes 95 for a
    // hint of 95.
    if (auto* control = l->property("hvxCaptionOf").value<QWidget*>()) {
        l->resize(hint);
        l->move(control->x() - hint.width() - 6, control->y() + 3);
    } else if (hint.width() > l->width()) {
        l->resize(hint.width(), std::max(l->height(), hint.height()));
    }
}

void fitLabels(QWidget* root) {
    for (QLabel* l : root->findChildren<QLabel*>()) fitLabel(l);
}

QLabel* captionAbove(QWidget* parent, const QString& caption, int x, int y) {
    // The caption's top lies 16 pixels above the control's: a y of 100 puts it at 84.
    return makeFitLabel(parent, caption, x, y - 16, -1, -1);
}

QFrame* hiddenPanel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    QFrame* f = panel(parent, name, x, y, w, h);
    f->setProperty("hvxOverlay", true);   // laid over the screen's own controls when it shows
    // An explicit hide keeps the panel closed when its parent is shown; otherwise it would appear
    // together with it.
    f->hide();
    return f;
}

QWidget* page(QTabWidget* tabs, const char* name, const QString& caption) {
    // It needs no parent here, because addTab() makes the tab widget its owner.
    auto* p = new QWidget();
    p->setObjectName(QString::fromLatin1(name));
    tabs->addTab(p, caption);
    return p;
}

void choose(QComboBox* box, const QString& text) {
    // findText() gives -1 for an unknown text, which clears the selection and with it the edit of
    // an editable box. The text must therefore be written after the index is set.
    box->setCurrentIndex(box->findText(text));
    if (box->isEditable()) box->setEditText(text);
}

// Qt keeps override cursors on a stack, so these objects may nest: the wait cursor goes when the
// outermost one ends.
BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

QFrame* panel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    initPanel(f, name, x, y, w, h);
    return f;
}

void initPanel(QFrame* f, const char* name, int x, int y, int w, int h) {
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    // A plain child widget does not paint its own background, so controls beneath the panel would
    // show through.
    f->setAutoFillBackground(true);
    f->setGeometry(x, y, w, h);
}

QLabel* title(QWidget* parent, const char* name, const QString& text, int x, int y, int pointSize) {
    // Made without a width, the label follows its text, so the larger font set below makes it fit
    // itself again, at once or when it next shows if it is hidden.
    QLabel* l = label(parent, name, text, x, y);
    QFont f = l->font();
    f.setBold(true);
    if (pointSize > 0) f.setPointSize(pointSize);
    l->setFont(f);
    return l;
}

void setColor(QLabel* l, const char* color, bool bold) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(QString::fromLatin1(color)));
    l->setPalette(p);
    // Bold is only ever switched on here; passing false keeps the weight the label already has.
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
}
void setRed(QLabel* l, bool bold) { setColor(l, "red", bold); }
void setGreen(QLabel* l, bool bold) { setColor(l, "green", bold); }
void tell(QLabel* l, const QString& text, bool done) {
    setColor(l, done ? "green" : "red");
    l->setText(text);
}

void onChange(QLineEdit* e, std::function<void()> fn) {
    // textChanged is also sent for setText(), so a handler that writes a different text into its
    // own edit enters itself again. The edit is the connection's context, which ends the
    // connection along with it.
    QObject::connect(e, &QLineEdit::textChanged, e, [fn = std::move(fn)](const QString&) { fn(); });
}
void onChange(QComboBox* c, std::function<void()> fn) {
    QObject::connect(c, &QComboBox::currentTextChanged, c, [fn = std::move(fn)](const QString&) { fn(); });
}
void onClick(QPushButton* b, std::function<void()> fn) {
    QObject::connect(b, &QPushButton::clicked, b, [fn = std::move(fn)] { fn(); });
}
void onClick(QCheckBox* c, std::function<void()> fn) {
    // toggled is sent only when the state really changes: ticking a box that is already ticked
    // runs nothing.
    QObject::connect(c, &QCheckBox::toggled, c, [fn = std::move(fn)](bool) { fn(); });
}

namespace {
int pumping = 0;
}

namespace {
void runEvents(QEventLoop::ProcessEventsFlags flags) {
    // The count covers nested runs: a handler started by one pump() that calls pump() itself makes
    // the depth 2, and it falls back to 1 when the inner run returns.
    ++pumping;
    QCoreApplication::processEvents(flags);
    --pumping;
}
}  // namespace

void pump() { runEvents(QEventLoop::AllEvents); }

void pumpWithoutInput() { runEvents(QEventLoop::ExcludeUserInputEvents); }

int pumpDepth() { return pumping; }

class OverlayGroup::Watcher : public QObject {
public:
    Watcher(QWidget* screen) : QObject(screen), screen_(screen) { screen->installEventFilter(this); }
    // The pointers turn null when an overlay is deleted, and closeAll() passes over those.
    std::vector<QPointer<QWidget>> overlays;
    void closeAll(QWidget* except = nullptr) {
        for (const QPointer<QWidget>& o : overlays)
            if (o && o != except) o->hide();
    }
protected:
    // When B shows while A is open, B's event hides A and spares B. The hide event this causes
    // comes from A, not from the screen, so it sets off nothing further. Returning false lets each
    // event reach its widget as usual.
    bool eventFilter(QObject* o, QEvent* e) override {
        // Sent when show() or hide() is called, whether or not the window is on the screen.
        if (o == screen_ && e->type() == QEvent::HideToParent) closeAll();
        else if (e->type() == QEvent::ShowToParent && o != screen_) closeAll(static_cast<QWidget*>(o));
        return false;
    }
private:
    QWidget* screen_;
};

// The screen owns the watcher and deletes it, so add() and closeAll() may be called only while the
// screen exists.
OverlayGroup::OverlayGroup(QWidget* screen) : watcher_(new Watcher(screen)) {}
OverlayGroup::~OverlayGroup() = default;   // the watcher lives with its screen

void OverlayGroup::add(QWidget* overlay) {
    watcher_->overlays.emplace_back(overlay);
    // The filter reacts to later events only; adding an overlay that is already showing does not
    // close the others.
    overlay->installEventFilter(watcher_);
}

void OverlayGroup::closeAll() { watcher_->closeAll(); }

}  // namespace ui
