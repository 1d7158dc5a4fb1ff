#include "shell/Layout.h"
#include "shell/LayoutDetail.h"
#include "shell/Stretch.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>
#include <algorithm>
#include <vector>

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

// The room the contents of a full-size panel are laid out for: the working
// area of a large layout, or the panel's design; more where a table places a
// control beyond it.
QSize baseRoom(QWidget* panel, ScreenClass c) {
    QSize room = c == ScreenClass::Wide || c == ScreenClass::Medium ? QSize(detail::kWorkWidth, detail::kWorkHeight)
                                                                   : panel->property("hvxDesign").toRect().size();
    const QSize least = room;
    for (QObject* o : panel->children()) {
        auto* wd = qobject_cast<QWidget*>(o);
        if (!wd || wd->isWindow() || wd->property("hvxShape").toBool()) continue;
        // A dialog laid over the panel keeps its size wherever it goes.
        const QRect g = wd->geometry();
        if (wd->property("hvxOverlay").toBool() && (g.width() < 0.75 * least.width() || g.height() < 0.75 * least.height())) continue;
        room = room.expandedTo(QSize(g.right() + 3, g.bottom() + 3));
    }
    return room;
}

// The client area the layout of a class is made for.
QSize designClient(ScreenClass c) {
    if (c == ScreenClass::Wide) return {1344, 690};
    if (c == ScreenClass::Medium) return {1004, 690};
    return {797, 517};
}

// A panel that covers the main area at design fills the client area; a
// smaller one keeps its size, as a dialog does.
bool fills(QWidget* panel, ScreenClass c) {
    if (c == ScreenClass::Wide || c == ScreenClass::Medium) return true;
    const QRect d = panel->property("hvxDesign").toRect();
    return d.width() >= 700 && d.height() >= 440;
}

// The panels the layout places: the full-size ones, and the dialogs lying
// straight on the client area (not the ticker).
struct Panels {
    std::vector<std::pair<QWidget*, bool>> full;   // panel, atTwo
    std::vector<QWidget*> dialogs;
};

Panels panelsOf(Shell& w) {
    Panels out;
    QWidget* top = w.client->window();
    for (const FullPanel& p : w.layoutRows.fullPanels)
        if (QWidget* wd = find(top, p.name); wd && wd->parentWidget() == w.client) out.full.emplace_back(wd, p.atTwo);
    const std::vector<QWidget*> all = detail::scope ? *detail::scope : std::vector<QWidget*>();
    for (QObject* o : w.client->children()) {
        auto* wd = qobject_cast<QFrame*>(o);
        if (!wd || wd->isWindow() || (detail::scope && std::find(all.begin(), all.end(), wd) == all.end())) continue;
        if (std::none_of(out.full.begin(), out.full.end(), [&](const auto& f) { return f.first == wd; })) out.dialogs.push_back(wd);
    }
    return out;
}

// The full-size panels fill the client area (with the layout's margins round
// them), their contents follow; the dialogs keep their place to the window's
// middle. Runs again whenever the client area changes its size.
void follow(Shell& w, ScreenClass c) {
    const QSize client = w.client->size();
    const QSize design = designClient(c);
    const QPoint shift((client.width() - design.width()) / 2, (client.height() - design.height()) / 2);
    auto asDialog = [&](QWidget* wd) {
        // A dialog larger than the client area (a small screen) takes what there is.
        const QRect d = wd->property("hvxDialog").toRect();
        const QSize size = d.size().boundedTo(client);
        const bool resized = wd->size() != size;
        wd->setGeometry(std::max(0, std::min(d.x() + shift.x(), client.width() - size.width())),
                        std::max(0, std::min(d.y() + shift.y(), client.height() - size.height())), size.width(), size.height());
        if (resized) stretch::fit(wd);
    };
    const Panels panels = panelsOf(w);
    for (const auto& [wd, atTwo] : panels.full) {
        if (!wd->property("hvxBaseRoom").isValid()) continue;   // not laid out yet
        if (!fills(wd, c)) {
            asDialog(wd);
            continue;
        }
        const QRect d = wd->property("hvxDesign").toRect();
        if (c == ScreenClass::Wide) wd->setGeometry(2, 2, client.width() - 4, client.height() - 36);
        else if (c == ScreenClass::Medium && atTwo) wd->setGeometry(2, 2, client.width() - 20, client.height() - 40);
        else if (c == ScreenClass::Medium) wd->setGeometry(10, 10, client.width() - 20, client.height() - 40);
        else wd->setGeometry(d.x(), d.y(), std::max(0, std::min(d.width() + client.width() - design.width(), client.width() - d.x())),
                             std::max(0, std::min(d.height() + client.height() - design.height(), client.height() - d.y())));
        stretch::fit(wd);
    }
    for (QWidget* wd : panels.dialogs)
        if (wd->property("hvxDialog").isValid()) asDialog(wd);
    for (const auto& step : w.layoutRows.follow) step(client, c);
}

// Follows the client area as the window is maximised, restored or resized.
class Follower : public QObject {
public:
    Follower(Shell& w, ScreenClass c) : QObject(w.client), w_(w), class_(c) { setObjectName(QStringLiteral("hvxFollower")); }
    void setClass(ScreenClass c) { class_ = c; }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == w_.client && e->type() == QEvent::Resize) follow(w_, class_);
        return false;
    }

private:
    Shell& w_;
    ScreenClass class_;
};

// The window takes the screen it stands on, whatever its size.
void fitWindow(Shell& w, ScreenClass c) {
    QWidget* top = w.client->window();
    const QRect room = sysinfo::availableGeometry();
    const QSize client = clientArea(w);
    // The layout's own size where the screen has room for it; never more than the screen.
    w.client->setMinimumSize(client.boundedTo(designClient(c)));
    w.client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window's own limits follow at once (a smaller room than the design's included).
    if (QLayout* l = top->layout()) {
        l->invalidate();
        l->activate();
    }
    w.client->resize(client);
    top->resize(room.size() - (top->frameGeometry().size() - top->size()));
    top->move(room.topLeft());
    if (top->isVisible()) top->setWindowState(top->windowState() | Qt::WindowMaximized);
    auto* follower = w.client->findChild<Follower*>(QStringLiteral("hvxFollower"), Qt::FindDirectChildrenOnly);
    if (!follower) {
        follower = new Follower(w, c);
        w.client->installEventFilter(follower);
    }
    follower->setClass(c);
}

// The tables of a large layout, over the panels at the room of the working area.
void large(Shell& w, bool wide) {
    QWidget* top = w.client->window();
    const Rows& rows = w.layoutRows;
    detail::rememberDesign(top, rows);
    for (const auto& [control, text] : rows.captions)
        if (QWidget* wd = find(top, control)) setText(wd, text);
    for (const QString& name : rows.largerFont)
        if (QWidget* wd = find(top, name)) raiseFont(wd);

    // The panels' contents for the working area, then the places the tables
    // give. Both large layouts place them for the same working area (the
    // medium table's places): the room a wide screen has beyond it is the
    // stretch's to share out, not the wide table's.
    detail::placeContents(top, rows, false);
    detail::closeButtons(top, rows);
    for (const Place& p : rows.places)
        if (QWidget* wd = find(top, p.name)) place(wd, p.medium);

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
    const bool isLarge = c == ScreenClass::Wide || c == ScreenClass::Medium;
    // Every layout starts from the design, so a second press of Enter gives the
    // same result; the full-size panels lie at the room their contents are laid out for.
    const Panels panels = panelsOf(w);
    for (const auto& [wd, atTwo] : panels.full) {
        detail::restoreDesign(wd);
        if (isLarge) wd->resize(detail::kWorkWidth, detail::kWorkHeight);
    }
    for (QWidget* wd : panels.dialogs) detail::restoreDesign(wd);
    if (isLarge) large(w, c == ScreenClass::Wide);
    for (const Column& col : w.layoutRows.hiddenAlways) setColumn(w.client->window(), col, true);
    if (c == ScreenClass::High600) screen600(w);
    // A dialog keeps the place the tables give it, to the window's middle.
    for (QWidget* wd : panels.dialogs) {
        wd->setProperty("hvxDialog", wd->geometry());
        stretch::keepBase(wd, wd->size());
    }
    for (const auto& [wd, atTwo] : panels.full) {
        if (!fills(wd, c)) wd->setProperty("hvxDialog", wd->geometry());
        stretch::keepBase(wd, baseRoom(wd, c));
    }
    if (!detail::scope) fitWindow(w, c);
    follow(w, c);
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
    const QRect room = sysinfo::availableGeometry();
    window.adjustSize();
    const QSize size = window.frameGeometry().size();
    // Where the window is larger than the room, its top left stays on the screen.
    window.move(room.x() + std::max(0, (room.width() - size.width()) / 2), room.y() + std::max(0, (room.height() - size.height()) / 2));
}

}  // namespace layout
