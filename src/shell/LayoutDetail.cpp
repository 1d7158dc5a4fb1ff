/*
 * Scales the contents of the larger-font panels from their design places to the room available,
 * with table rows overriding the scaled result, then sets closing buttons in the corner and draws
 * frames. The design place is kept as a property on each widget, so scaling never builds on an
 * earlier result. placeContents hands each panel to a Placer, which walks down holder by holder
 * and passes on how much each has grown. closeButtons and frames work from the sizes this leaves,
 * so they belong after it.
 */
#include "shell/LayoutDetail.h"

#include <QtCore/QHash>
#include <QtCore/QVariant>
#include <QtWidgets/QLayout>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

#include "platform/ui/Ui.h"

namespace layout::detail {

namespace {

constexpr int kRow = 21;   // the height of a single-line control

// The design place, kept at the first call.
QRect designOf(QWidget* w) {
    // The first call must come before anything moves the widget, or the moved place would be taken
    // for the design.
    const QVariant v = w->property("hvxDesign");
    if (v.isValid()) return v.toRect();
    w->setProperty("hvxDesign", w->geometry());
    return w->geometry();
}

bool isShape(const QWidget* w) { return w->property("hvxShape").toBool(); }

bool singleLine(const QWidget* w) {
    // A label that wraps or shows a picture is not a single line, so it grows in both directions.
    if (auto* l = qobject_cast<const QLabel*>(w)) return !l->wordWrap() && l->pixmap().isNull();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// Each field of a row counts by itself: a row with only w = 300 keeps the scaled x, y and height.
QRect applied(const QRect& g, const R& r) {
    return QRect(r.x == K ? g.x() : r.x, r.y == K ? g.y() : r.y, r.w == K ? g.width() : r.w, r.h == K ? g.height() : r.h);
}

class Placer {
public:
    Placer(const Rows& rows, bool wide) {
        // A later row for the same name replaces the earlier one whole, including the fields it
        // leaves at K.
        for (const Place& p : rows.places) named_.insert(p.name, wide ? p.wide : p.medium);
    }

    // The children of a holder that has grown by (rx, ry) since its design.
    void children(QWidget* holder, qreal rx, qreal ry) {
        for (QObject* o : holder->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !isShape(w)) one(w, rx, ry);
        }
    }

private:
    QHash<QString, R> named_;

    void one(QWidget* w, qreal rx, qreal ry) {
        const QRect d = designOf(w);
        QRect g;
        if (singleLine(w) || qobject_cast<QPushButton*>(w)) {
            // Rows keep their order and their middle line; a field is a row high, a
            // label as high as its text and a button keeps its own height.
            const int h = qobject_cast<QPushButton*>(w) ? d.height()
                          : qobject_cast<QLabel*>(w)    ? std::max(d.height(), w->sizeHint().height())
                                                        : kRow;
            // With ry 1.5, a field designed at y 100 and 17 high has its middle at 108.5 * 1.5,
            // rounded to 163; at 21 high its top is then 163 - 10 = 153.
            const int middle = qRound((d.y() + d.height() / 2.0) * ry);
            int width = qRound(d.width() * rx);
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) width = std::max(width, w->sizeHint().width());
            g = QRect(qRound(d.x() * rx), middle - h / 2, width, h);
        } else {
            g = QRect(qRound(d.x() * rx), qRound(d.y() * ry), qRound(d.width() * rx), qRound(d.height() * ry));
        }
        // Rows override after scaling, so their numbers are final pixels within the holder and are
        // not multiplied by rx or ry.
        if (auto it = named_.constFind(w->objectName()); it != named_.constEnd() && !w->objectName().isEmpty()) g = applied(g, *it);
        w->setGeometry(g);
        // Taken from the final g, so a group that a row widens from 200 to 300 scales its own
        // controls by 1.5. A design side of zero gives factor 1 instead of a division by zero.
        const qreal gx = d.width() > 0 ? qreal(g.width()) / d.width() : 1, gy = d.height() > 0 ? qreal(g.height()) / d.height() : 1;
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) children(tabs->widget(i), gx, gy);
        } else if (holdsControls(w)) {
            children(w, gx, gy);
        }
        if (auto* l = qobject_cast<QLabel*>(w)) ui::fitText(l);
    }
};

bool isFullPanel(const Rows& rows, const QString& name) {
    for (const FullPanel& p : rows.fullPanels)
        if (p.name == name) return true;
    return false;
}

}  // namespace

bool holdsControls(const QWidget* w) {
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QStackedWidget*>(w))
        return false;
    // Its own layout places its controls, whatever size it is given.
    if (w->layout()) return false;
    // The label, scroll area and stacked widget turned away above are QFrames too, so they must be
    // tested first. The meta-object comparison accepts a plain QWidget but not a subclass with a
    // meta-object of its own.
    return qobject_cast<const QFrame*>(w) || qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QWidget::staticMetaObject;
}

namespace {
void restoreChildren(QWidget* holder) {
    for (QObject* o : holder->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        w->setGeometry(designOf(w));
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) restoreChildren(tabs->widget(i));   // a page is placed by its tabs
        } else if (holdsControls(w)) {
            restoreChildren(w);
        }
    }
}
}  // namespace

void restoreDesign(QWidget* panel) {
    panel->setGeometry(designOf(panel));
    restoreChildren(panel);
}

// Notes only the panels' own places, which placeContents divides by; a panel first noted after it
// was enlarged would yield too small a factor.
void rememberDesign(QWidget* top, const Rows& rows) {
    for (const QString& name : rows.largerFont)
        if (QWidget* panel = find(top, name)) designOf(panel);
}

void placeContents(QWidget* top, const Rows& rows, bool wide) {
    Placer placer(rows, wide);
    for (const QString& name : rows.largerFont) {
        QWidget* panel = find(top, name);
        if (!panel) continue;
        const QRect d = designOf(panel);
        // A full-size panel's contents fill the working area; a dialog's the room it is given.
        const QSize room = isFullPanel(rows, name) ? QSize(kWorkWidth, kWorkHeight) : panel->size();
        // A full-size panel designed 800 by 500 gives 984 / 800 = 1.23 and 650 / 500 = 1.3.
        placer.children(panel, qreal(room.width()) / d.width(), qreal(room.height()) / d.height());
    }
}

void closeButtons(QWidget* top, const Rows& rows) {
    for (const FullPanel& p : rows.fullPanels) {
        QWidget* panel = find(top, p.name);
        if (!panel) continue;
        for (QObject* o : panel->children()) {
            auto* b = qobject_cast<QPushButton*>(o);
            if (!b) continue;
            // The ampersand marks the shortcut letter, so "&Close" has to compare equal to
            // "Close".
            const QString text = b->text().remove(QLatin1Char('&'));
            if (text != QLatin1String("Close") && text != QLatin1String("Exit") && text != QLatin1String("Cancel")) continue;
            // Tests the design place, not the present one, so a button already moved is judged the
            // same way next time.
            if (designOf(b).y() < 350) continue;   // a Close at the top stays there
            // A button 75 by 25 lands at 893, 609, leaving 16 pixels to the right and below.
            b->move(kWorkWidth - 16 - b->width(), kWorkHeight - 16 - b->height());
        }
    }
}

void frames(QWidget* top, const Rows& rows) {
    auto frame = [](QWidget* holder) {
        const QString name = holder->objectName() + QStringLiteral("Shape");
        // Looking the frame up by name lets a repeated call resize the existing one instead of
        // adding another.
        auto* f = holder->findChild<QFrame*>(name, Qt::FindDirectChildrenOnly);
        if (!f) {
            f = new QFrame(holder);
            f->setObjectName(name);
            f->setFrameShape(QFrame::Box);
            // The mark keeps Placer from scaling the frame and the loop below from framing it as a
            // group, since a QFrame passes holdsControls.
            f->setProperty("hvxShape", true);
            // Drawn only: a click on a control a panel lowered beneath it reaches the control.
            f->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        f->setGeometry(2, 2, holder->width() - 4, holder->height() - 4);
        f->lower();
        // A child created under a parent already on screen stays hidden until it is shown.
        f->show();
    };
    for (const QString& name : rows.largerFont) {
        QWidget* panel = find(top, name);
        if (!panel) continue;
        frame(panel);
        for (QObject* o : panel->children()) {
            auto* group = qobject_cast<QWidget*>(o);
            // isHidden looks at the group's own state, so groups of a panel that is not open still
            // get their frames.
            if (group && !group->isWindow() && !isShape(group) && !group->isHidden() && !group->property("hvxOverlay").toBool() &&
                holdsControls(group) && !group->children().isEmpty())
                frame(group);
        }
    }
}

}  // namespace layout::detail
