/*
 * Looks for layout faults in a live widget tree and returns them as sentences, an empty list when
 * it finds none. screenFaults measures geometry and text on the way down through walk, walkTabs
 * and cut; coveredControls and reachableButtons instead ask which widget lies at a control's
 * centre. screenFaults and coveredControls turn tab pages to see what is on them and turn back
 * afterwards, so the tabs' change signals fire during a check. coveredControls needs a panel that
 * is really shown, since it skips what is not visible.
 */
#include "support/Screens.h"

#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabWidget>

#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

namespace {

// The widget's own name, or its text or kind where it has none.
QString ownName(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) {
        // An unnamed label reading Total is named "Total" with its quotes; an unnamed frame falls
        // through to its class, QFrame.
        if (auto* l = qobject_cast<const QLabel*>(w)) n = QLatin1Char('"') + l->text() + QLatin1Char('"');
        else if (auto* b = qobject_cast<const QAbstractButton*>(w)) n = QLatin1Char('"') + b->text() + QLatin1Char('"');
        else n = QString::fromLatin1(w->metaObject()->className());
    }
    return n;
}

QString nameOf(const QWidget* w) {
    // Gives the nearest named holder and the widget, as "PanNewRec/SaveRec"; pathOf below gives
    // the longer chain.
    const QString n = ownName(w);
    const QWidget* p = w->parentWidget();
    while (p && p->objectName().isEmpty()) p = p->parentWidget();
    return p ? p->objectName() + QLatin1Char('/') + n : n;
}

// A widget that holds controls of the panel (not a control whose children are its own parts).
bool holdsControls(const QWidget* w) {
    // Must come before the QFrame test: labels, scroll areas and stacked widgets are frames too,
    // and would otherwise be walked into.
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QStackedWidget*>(w))
        return false;
    // A bare QWidget is told by its exact meta-object, so a custom widget class with a meta-object
    // of its own is measured but not entered.
    return qobject_cast<const QFrame*>(w) || qobject_cast<const QGroupBox*>(w) ||
           w->metaObject() == &QWidget::staticMetaObject;
}

// Drawn over others by design: a panel opened over a screen, a frame around a group.
bool liesOver(const QWidget* w) { return w->property("hvxOverlay").toBool() || w->property("hvxShape").toBool(); }

QString plain(QString text) {
    // The ampersand marks a shortcut and is not drawn, so "&Save" is measured as "Save".
    text.remove(QLatin1Char('&'));
    return text;
}

// Why the widget's own text does not show whole, or empty.
QString cut(const QWidget* w) {
    // The first kind that fits decides and returns. A kind not listed, such as a combo box, yields
    // an empty answer.
    const QSize size = w->size();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return {};
        // A wrapped label can always grow downwards, so its height at the present width is what
        // counts, not its width.
        if (l->wordWrap()) return l->heightForWidth(size.width()) > size.height() ? QStringLiteral("its text is cut") : QString();
        const QSize need = l->sizeHint();
        if (need.width() > size.width() || need.height() > size.height())
            return QStringLiteral("shows \"%1\" in %2 x %3 where it needs %4 x %5")
                .arg(l->text()).arg(size.width()).arg(size.height()).arg(need.width()).arg(need.height());
        return {};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        // Both kinds derive from QAbstractButton, so the static cast holds for whichever matched.
        auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty()) return {};
        const bool radio = qobject_cast<const QRadioButton*>(w);
        const QStyle* st = b->style();
        const QFontMetrics fm(b->font());
        // Indicator, gap and text side by side: 13 + 6 + 80 needs 99 pixels. The style is asked
        // for the first two, as they differ between styles.
        const int needW = st->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b) +
                          st->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b) +
                          fm.horizontalAdvance(plain(b->text()));
        const int needH = fm.height();
        if (needW > size.width() || needH > size.height())
            return QStringLiteral("shows \"%1\" in %2 x %3 where it needs %4 x %5")
                .arg(b->text()).arg(size.width()).arg(size.height()).arg(needW).arg(needH);
        return {};
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty()) return {};
        const QFontMetrics fm(b->font());
        // The style's margin is counted once for each side of the text.
        const int margin = 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        const int needW = fm.horizontalAdvance(plain(b->text())) + margin, needH = fm.height();
        if (needW > size.width() || needH > size.height())
            return QStringLiteral("shows \"%1\" in %2 x %3 where it needs %4 x %5")
                .arg(b->text()).arg(size.width()).arg(size.height()).arg(needW).arg(needH);
        return {};
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A field shows the whole of what it holds (a message put into it, a member's data).
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return {};
        // The option is filled by hand because QLineEdit's initStyleOption is protected. The frame
        // width has to be in it, or the style would report more room for text than there is.
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
        const int need = QFontMetrics(e->font()).horizontalAdvance(e->text()) + 4;   // the edit's own side margins
        if (need > room.width()) return QStringLiteral("shows \"%1\" in %2 where it needs %3").arg(e->text()).arg(room.width()).arg(need);
        return {};
    }
    if (auto* t = qobject_cast<const QTableView*>(w)) {
        // Every shown column's heading whole.
        const QHeaderView* h = t->horizontalHeader();
        const QAbstractItemModel* m = t->model();
        QStringList cutHeads;
        // A table without a model ends the loop at once and has no fault.
        for (int c = 0; m && c < m->columnCount(); ++c) {
            const QString head = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (t->isColumnHidden(c) || head.isEmpty()) continue;
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.section = c;
            opt.text = head;
            opt.fontMetrics = QFontMetrics(h->font());
            // The style adds its own margins to the text, so the need is more than the bare text
            // width.
            const int need = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width();
            // Gathered over the columns, so one fault names every cut heading of the table.
            if (need > t->columnWidth(c)) cutHeads << QStringLiteral("\"%1\" (%2 where it needs %3)").arg(head).arg(t->columnWidth(c)).arg(need);
        }
        if (!cutHeads.isEmpty()) return QStringLiteral("cuts its headings ") + cutHeads.join(QStringLiteral(", "));
        return {};
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        // A title 100 pixels wide therefore needs a box of 120.
        const int need = QFontMetrics(g->font()).horizontalAdvance(plain(g->title())) + 20;
        if (!g->title().isEmpty() && need > size.width()) return QStringLiteral("its title \"%1\" is cut").arg(g->title());
    }
    return {};
}

// Declared ahead because walkTabs and walk call each other.
void walk(QWidget* holder, QStringList& faults);

void walkTabs(QTabWidget* tabs, QStringList& faults) {
    const int was = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        // A page that is not current is hidden, so walk would find nothing visible to measure on
        // it.
        tabs->setCurrentIndex(i);
        QWidget* page = tabs->widget(i);
        // Rendering the window settles the layout of the page just turned to; before that its
        // widgets may still have old sizes.
        page->window()->grab();
        walk(page, faults);
    }
    tabs->setCurrentIndex(was);
}

void walk(QWidget* holder, QStringList& faults) {
    std::vector<QWidget*> shown;
    for (QObject* o : holder->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Visibility is asked relative to the holder, so a panel whose own window is not on screen
        // can be checked. Dialogs and other windows are left out, as their position is not within
        // the holder.
        if (!w || w->isWindow() || !w->isVisibleTo(holder)) continue;
        shown.push_back(w);
        // Geometry is in the holder's coordinates: in a holder 100 wide, a child at x 60 and 50
        // wide ends at 109, past the last pixel 99.
        if (!holder->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 reaches out of %2 (%3,%4 %5 x %6 in %7 x %8)")
                          .arg(nameOf(w), nameOf(holder))
                          .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                          .arg(holder->width()).arg(holder->height());
        const QString why = cut(w);
        if (!why.isEmpty()) faults << nameOf(w) + QLatin1Char(' ') + why;
        // Tab controls go first because their pages have to be turned; other controls are measured
        // without looking at their inner parts.
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) walkTabs(tabs, faults);
        else if (holdsControls(w)) walk(w, faults);
    }
    // Two controls side by side may touch; a pixel's overlap is the rounding of a font.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            // Pairs are of direct children of one holder, each pair once. One overlay of the two
            // is enough to excuse the overlap.
            if (liesOver(shown[i]) || liesOver(shown[j])) continue;
            const QRect both = shown[i]->geometry().intersected(shown[j]->geometry());
            // Both sides must exceed one pixel: an overlap of 30 x 1 passes, one of 2 x 2 is a
            // fault.
            if (both.width() > 1 && both.height() > 1)
                faults << QStringLiteral("%1 overlaps %2").arg(nameOf(shown[i]), nameOf(shown[j]));
        }
}

}  // namespace

const std::vector<QSize>& checkedScreens() {
    static const std::vector<QSize> screens = {{1024, 600}, {1366, 768}, {1920, 1080}};
    return screens;
}

std::string describeScreen() {
    // The size comes from sysinfo, where a test can set it, and not from the display itself.
    const QSize s = sysinfo::screenSize();
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()).toStdString();
}

QStringList screenFaults(QWidget* panel) {
    QStringList faults;
    panel->window()->grab();   // labels size themselves as they paint
    // walk looks at the children of what it is given, so the panel's own place and text are
    // checked here.
    if (QWidget* holder = panel->parentWidget(); holder && !holder->rect().contains(panel->geometry()))
        faults << QStringLiteral("%1 reaches out of %2 (%3,%4 %5 x %6 in %7 x %8)")
                      .arg(nameOf(panel), nameOf(holder))
                      .arg(panel->x()).arg(panel->y()).arg(panel->width()).arg(panel->height())
                      .arg(holder->width()).arg(holder->height());
    const QString why = cut(panel);
    if (!why.isEmpty()) faults << nameOf(panel) + QLatin1Char(' ') + why;
    if (auto* tabs = qobject_cast<QTabWidget*>(panel)) walkTabs(tabs, faults);
    else walk(panel, faults);
    return faults;
}

QStringList reachableButtons(QWidget* top) {
    QStringList out;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(top) || b->objectName().isEmpty()) continue;
        // childAt gives the deepest visible child at the button's centre, or null when that point
        // is outside top.
        QWidget* hit = top->childAt(b->mapTo(top, b->rect().center()));
        // A child of the button counts as the button. One whose centre is covered or out of bounds
        // is left out of the list, not reported.
        if (hit != b && !b->isAncestorOf(hit)) continue;
        QString path = b->objectName();
        // Goes up to top but leaves its name out, so the paths are relative to the widget passed
        // in.
        for (QWidget* p = b->parentWidget(); p && p != top; p = p->parentWidget())
            if (!p->objectName().isEmpty()) path = p->objectName() + QLatin1Char('/') + path;
        out << path;
    }
    return out;
}

namespace {

// What an operator clicks or types into; a part of one (a combo box's field,
// a list's scroll bar) counts as its own.
bool takesInput(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

bool partOfAnother(const QWidget* w, const QWidget* top) {
    // A combo box's edit field is found under the combo box and skipped, so one control is not
    // judged twice.
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (takesInput(p)) return true;
    return false;
}

// The widget under its named holders, as "Members/Receipts/PanNewRec/SaveRec".
QString pathOf(const QWidget* w) {
    QStringList parts{ownName(w)};
    // Names beginning with qt_ are Qt's own, such as a scroll area's viewport, and would only
    // clutter the path.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) parts.prepend(p->objectName());
    return parts.join(QLatin1Char('/'));
}

// The part of the widget its holders leave on the window, in the window's coordinates.
QRect shownPart(const QWidget* w) {
    const QWidget* window = w->window();
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    // Cut down by one holder after another: a control at y 90 and 40 high in a holder 100 high
    // keeps 10 rows, and its centre is taken from those. The result is empty when it is scrolled
    // out of sight.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r;
}

// Whether what the pointer finds lies in a panel laid over the control: a
// frame that paints its own background hides the control from the eye as
// well, by design. A frame drawn only, a label or another control does not.
bool panelOver(const QWidget* at, const QWidget* c) {
    // Stops at the first holder the two share, since a background behind both hides nothing. When
    // at is null the answer is false.
    for (const QWidget* p = at; p && !p->isAncestorOf(c); p = p->parentWidget())
        if (p->autoFillBackground() && qobject_cast<const QFrame*>(p) && !qobject_cast<const QLabel*>(p) && !takesInput(p)) return true;
    return false;
}

void clickControls(QWidget* holder, QSet<const QWidget*>& seen, QStringList& faults) {
    QWidget* window = holder->window();
    for (QWidget* c : holder->findChildren<QWidget*>()) {
        // findChildren goes through every depth, so a control can turn up again when its page is
        // visited; seen has it judged once.
        if (seen.contains(c) || !c->isVisible() || !takesInput(c) || partOfAnother(c, holder)) continue;
        const QRect part = shownPart(c);
        // Left out of seen, so it can still be judged if a later visit finds it showing.
        if (part.isEmpty()) continue;   // scrolled out of its list or page
        seen.insert(c);
        // The widget the window hands a press at that point to, as QApplication::widgetAt
        // finds it within the window (the offscreen screen, 800 x 600, holds no larger one).
        const QWidget* at = window->childAt(part.center());
        // When the centre lies outside the window, at is null and the fault reads "covered by
        // nothing".
        if (at != c && !c->isAncestorOf(at) && !panelOver(at, c))
            faults << QStringLiteral("%1 is covered by %2").arg(pathOf(c), at ? pathOf(at) : QStringLiteral("nothing"));
    }
    // Each page of a tab control in turn, and the tab controls on it.
    for (QTabWidget* tabs : holder->findChildren<QTabWidget*>()) {
        // Tab controls on a hidden page are passed over here and met when the recursion turns to
        // that page.
        if (!tabs->isVisible() || seen.contains(tabs)) continue;
        seen.insert(tabs);
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The page that was current has been judged by the loop above.
            if (!tabs->isTabVisible(i) || i == was) continue;
            tabs->setCurrentIndex(i);
            clickControls(tabs->widget(i), seen, faults);
        }
        // Put back before the next tab control is tried, so that one is still visible if it lies
        // on the page first shown.
        tabs->setCurrentIndex(was);
    }
}

}  // namespace

QStringList coveredControls(QWidget* panel) {
    QStringList faults;
    // One set serves the whole recursion; a fresh one per page would report controls twice.
    QSet<const QWidget*> seen;
    clickControls(panel, seen, faults);
    return faults;
}

void screenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("HVX_SCREENSHOTS");
    // Without the variable no picture is taken, so tests can call this freely.
    if (dir.isEmpty()) return;
    // Creates missing parent folders too, since save does not make them.
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace testing_hvx
