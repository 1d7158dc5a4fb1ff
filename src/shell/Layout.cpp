#include "shell/Layout.h"
#include "shell/LayoutDetail.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>
#include <algorithm>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace layout {

namespace {

using detail::find;

void place(QWidget* wd, const R& r) {
    const QRect g = wd->geometry();
    wd->setGeometry(r.x == K ? g.x() : r.x, r.y == K ? g.y() : r.y, r.w == K ? g.width() : r.w,
                    r.h == K ? g.height() : r.h);
}

void setColumn(QWidget* top, const Column& c, bool wide) {
    auto* grid = find<QTableView>(top, c.grid);
    if (!grid) return;
    const int width = wide ? c.wide : c.medium;
    if (width < 0) grid->setColumnHidden(c.col, true);
    else grid->setColumnWidth(c.col, width);
}

bool isDataField(QWidget* wd) {
    return qobject_cast<QLabel*>(wd) || qobject_cast<QLineEdit*>(wd) || qobject_cast<QComboBox*>(wd) ||
           qobject_cast<QAbstractSpinBox*>(wd) || qobject_cast<QAbstractItemView*>(wd) ||
           qobject_cast<QPlainTextEdit*>(wd) || qobject_cast<QTextEdit*>(wd) || qobject_cast<QCalendarWidget*>(wd);
}


// Data fields, check boxes and radio buttons get the font; plain buttons keep
// theirs, so containers are walked, not given the font themselves.
void raiseFont(QWidget* parent) {
    for (QObject* o : parent->children()) {
        auto* wd = qobject_cast<QWidget*>(o);
        if (!wd) continue;
        auto* button = qobject_cast<QAbstractButton*>(wd);
        if (isDataField(wd) || qobject_cast<QCheckBox*>(wd) || qobject_cast<QRadioButton*>(wd)) {
            QFont f = wd->font();
            f.setPointSize(9);
            wd->setFont(f);
            // A label keeps its whole text in the larger font.
            if (auto* l = qobject_cast<QLabel*>(wd)) ui::fitLabel(l);
        } else if (!button) {
            raiseFont(wd);
        }
    }
}

void setText(QWidget* wd, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(wd)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(wd)) b->setText(text);
}

// The full-size panels (and what follows them) for the client area's size:
// the layouts' margins around them, however large the window.
void follow(Shell& w, bool wide) {
    QWidget* top = w.client->window();
    const QSize c = w.client->size();
    for (const FullPanel& p : w.layoutRows.fullPanels)
        if (QWidget* wd = find(top, p.name)) {
            if (wide) wd->setGeometry(2, 2, c.width() - 4, c.height() - 36);
            else if (p.atTwo) wd->setGeometry(2, 2, c.width() - 20, c.height() - 40);
            else wd->setGeometry(10, 10, c.width() - 20, c.height() - 40);
            // Its frame goes round it; a panel laid over all of it stays over all of it.
            if (auto* f = wd->findChild<QFrame*>(p.name + QStringLiteral("Shape"), Qt::FindDirectChildrenOnly))
                f->setGeometry(2, 2, wd->width() - 4, wd->height() - 4);
            for (QObject* o : wd->children())
                if (auto* over = qobject_cast<QWidget*>(o); over && over->property("hvxCovers").toBool()) over->setGeometry(wd->rect());
        }
    for (const auto& step : w.layoutRows.follow) step(c, wide);
}

// Follows the client area as the window is maximised, restored or resized.
class Follower : public QObject {
public:
    Follower(Shell& w, bool wide) : QObject(w.client), w_(w), wide_(wide) { setObjectName(QStringLiteral("hvxFollower")); }
    void setWide(bool wide) { wide_ = wide; }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == w_.client && e->type() == QEvent::Resize) follow(w_, wide_);
        return false;
    }

private:
    Shell& w_;
    bool wide_;
};

// The window takes the screen it stands on.
void fitWindow(Shell& w, bool wide) {
    QWidget* top = w.client->window();
    const QRect room = sysinfo::availableGeometry();
    const QSize client = clientArea(w);
    // The layout's own size where the screen has room for it; never more than the screen.
    w.client->setMinimumSize(client.boundedTo(wide ? QSize(1344, 690) : QSize(1004, 690)));
    w.client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w.client->resize(client);
    top->resize(room.size() - (top->frameGeometry().size() - top->size()));
    top->move(room.topLeft());
    if (top->isVisible()) top->setWindowState(top->windowState() | Qt::WindowMaximized);
    auto* follower = w.client->findChild<Follower*>(QStringLiteral("hvxFollower"), Qt::FindDirectChildrenOnly);
    if (!follower) {
        follower = new Follower(w, wide);
        w.client->installEventFilter(follower);
    }
    follower->setWide(wide);
}

void large(Shell& w, bool wide) {
    QWidget* top = w.client->window();
    const Rows& rows = w.layoutRows;
    detail::rememberDesign(top, rows);
    // The window and its client area (a panel built later finds them laid out).
    if (!detail::scope) fitWindow(w, wide);
    follow(w, wide);
    for (const auto& [control, text] : rows.captions)
        if (QWidget* wd = find(top, control)) setText(wd, text);
    for (const QString& name : rows.largerFont)
        if (QWidget* wd = find(top, name)) raiseFont(wd);

    // The panels' contents for the working area, then the places the tables give.
    detail::placeContents(top, rows, wide);
    detail::closeButtons(top, rows);
    for (const Place& p : rows.places)
        if (QWidget* wd = find(top, p.name)) place(wd, wide ? p.wide : p.medium);

    for (const Column& c : rows.columns) setColumn(top, c, wide);

    for (const QString& name : rows.maxHeight21)
        if (QWidget* wd = find(top, name)) wd->setMaximumHeight(21);
    for (const QString& name : rows.maxHeight19)
        if (QWidget* wd = find(top, name)) wd->setMaximumHeight(19);
    for (const auto& [name, h] : rows.heightOnly)
        if (QWidget* wd = find(top, name)) wd->resize(wd->width(), h);
    for (const QString& name : rows.minHeight21)
        if (QWidget* wd = find(top, name)) wd->setMinimumHeight(21);
    for (const QString& name : rows.readOnly)
        if (auto* e = find<QLineEdit>(top, name)) e->setReadOnly(true);
    for (const auto& step : rows.large) step(wide);
    detail::frames(top, rows);
    for (const QString& name : rows.broughtToFront)
        if (QWidget* wd = find(top, name)) wd->raise();
    follow(w, wide);
}

void screen600(Shell& w) {
    const Rows& rows = w.layoutRows;
    QWidget* details = find(w.client->window(), rows.high600Parent);
    if (!details) return;
    for (const QString& name : rows.high600)
        if (auto* wd = details->findChild<QWidget*>(name)) wd->resize(wd->width(), 16);
}

}  // namespace

ScreenClass classify(QSize s) {
    if (s.width() >= 1360 && s.height() >= 768) return ScreenClass::Wide;
    if (s.width() >= 1024 && s.width() < 1200 && s.height() >= 768) return ScreenClass::Medium;
    if (s.height() == 600) return ScreenClass::High600;
    return ScreenClass::None;
}

void apply(Shell& w) {
    // A panel built later is laid out alone; otherwise this is a new attempt
    // at the login, whose gate steps follow.
    struct Scope {
        ~Scope() { detail::scope = nullptr; }
    } scoped;
    if (!w.progress.scope.empty()) {
        detail::scope = &w.progress.scope;
    } else {
        w.progress.laidOut = true;
        w.progress.gates.clear();
    }
    const ScreenClass c = classify(sysinfo::screenSize());
    if (c == ScreenClass::Wide || c == ScreenClass::Medium) large(w, c == ScreenClass::Wide);
    for (const Column& col : w.layoutRows.hiddenAlways) setColumn(w.client->window(), col, true);
    if (c == ScreenClass::High600) screen600(w);
}

QSize clientArea(Shell& w) {
    QWidget* top = w.client->window();
    // What the window system and the menu bar take of the screen's room.
    const QSize frame = top->frameGeometry().size() - top->size();
    int menu = 0;
    if (auto* mw = qobject_cast<QMainWindow*>(top); mw && mw->menuWidget()) menu = mw->menuWidget()->sizeHint().height();
    return (sysinfo::availableGeometry().size() - frame - QSize(0, menu)).expandedTo(QSize(0, 0));
}

void centre(QWidget& window) {
    const QSize screen = sysinfo::screenSize();
    window.adjustSize();
    const QSize size = window.frameGeometry().size();
    window.move(std::max(0, (screen.width() - size.width()) / 2), std::max(0, (screen.height() - size.height()) / 2));
}

}  // namespace layout
