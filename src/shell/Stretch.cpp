#include "shell/Stretch.h"

#include <QtCore/QVariant>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "shell/LayoutDetail.h"

namespace layout::stretch {

namespace {

constexpr double kFieldSlope = 3;     // a field grows to three times its width at most
constexpr double kLeastSlope = 0.2;   // what is left of empty room and grids when room is short
constexpr double kLarge = 0.75;       // a sub-panel this much of its holder's room stands for all of it

struct Seg {
    double len;
    bool fixed = false, grows = false, widens = false;
    double slope = 1;
};

// Raises the slope of the picked segments evenly, each to its cap, until
// `amount` is placed; returns what could not be.
double spread(std::vector<Seg>& segs, const std::function<bool(const Seg&)>& pick, const std::function<double(const Seg&)>& cap,
              double amount) {
    while (amount > 1e-6) {
        double len = 0, room = std::numeric_limits<double>::infinity();
        for (const Seg& s : segs)
            if (pick(s) && s.slope < cap(s) - 1e-9) {
                len += s.len;
                room = std::min(room, cap(s) - s.slope);
            }
        if (len <= 1e-9) break;
        const double inc = std::min(amount / len, room);
        for (Seg& s : segs)
            if (pick(s) && s.slope < cap(s) - 1e-9) s.slope += inc;
        amount -= inc * len;
    }
    return amount;
}

}  // namespace

Axis::Axis(double base, double room, const std::vector<Span>& spans) {
    base = std::max(base, 0.0);
    from_ = {0, base};
    to_ = {0, base};
    const double extra = room - base;
    if (base <= 0 || std::abs(extra) < 0.5) return;
    std::vector<double> cuts{0, base};
    for (const Span& s : spans)
        for (double x : {s.from, s.to})
            if (x > 0 && x < base) cuts.push_back(x);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Seg> segs;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        Seg g{cuts[i + 1] - cuts[i]};
        const double mid = (cuts[i] + cuts[i + 1]) / 2;
        for (const Span& s : spans)
            if (s.from < mid && mid < s.to && !(s.hiddenText && extra > 0)) {
                if (s.grows) g.grows = true;
                else if (s.widens) g.widens = true;
                else g.fixed = true;
            }
        segs.push_back(g);
    }
    const double inf = std::numeric_limits<double>::infinity();
    if (extra > 0) {
        // Grids where nothing of fixed size stands beside them; else grids and
        // fields, spreading what stands beside them; else the empty room; else all alike.
        double left = spread(segs, [](const Seg& s) { return s.grows && !s.fixed; }, [&](const Seg&) { return inf; }, extra);
        left = spread(segs, [](const Seg& s) { return s.grows || s.widens; }, [&](const Seg& s) { return s.grows ? inf : kFieldSlope; }, left);
        left = spread(segs, [](const Seg& s) { return !s.grows && !s.widens && !s.fixed; }, [&](const Seg&) { return inf; }, left);
        spread(segs, [](const Seg&) { return true; }, [&](const Seg&) { return inf; }, left);
    } else {
        // Room is taken from wherever nothing of fixed size stands.
        double len = 0;
        for (const Seg& s : segs)
            if (!s.fixed) len += s.len;
        if (len > 0) {
            const double slope = 1 - std::min(-extra, len * (1 - kLeastSlope)) / len;
            for (Seg& s : segs)
                if (!s.fixed) s.slope = slope;
        }
    }
    from_ = {0};
    to_ = {0};
    for (size_t i = 0; i < segs.size(); ++i) {
        from_.push_back(cuts[i + 1]);
        to_.push_back(to_.back() + segs[i].len * segs[i].slope);
    }
}

double Axis::operator()(double x) const {
    if (x <= 0) return x;
    if (x >= from_.back()) return x - from_.back() + to_.back();
    const size_t i = size_t(std::upper_bound(from_.begin(), from_.end(), x) - from_.begin()) - 1;
    const double t = (x - from_[i]) / (from_[i + 1] - from_[i]);
    return to_[i] + t * (to_[i + 1] - to_[i]);
}

namespace {

const char* const kBase = "hvxBase";
const char* const kRoom = "hvxBaseRoom";

enum class Kind { Fixed, Widens, Grows };

std::vector<QWidget*> controls(QWidget* holder) {
    std::vector<QWidget*> out;
    for (QObject* o : holder->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) out.push_back(w);
    return out;
}

bool isShape(const QWidget* w) { return w->property("hvxShape").toBool(); }
bool big(const QWidget* w) { return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabWidget*>(w); }
bool field(const QWidget* w) { return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w); }

// A tab control's pages: its room less the tabs and the frame (a little less
// than Qt gives them, so what fits here fits there).
QSize pageRoom(QTabWidget* t, QSize tabs) {
    return QSize(std::max(0, tabs.width() - 8), std::max(0, tabs.height() - t->tabBar()->sizeHint().height() - 8));
}

QRect baseOf(const QWidget* w) { return w->property(kBase).toRect(); }

bool covers(const QWidget* w) { return w->property("hvxCovers").toBool(); }
bool large(const QRect& r, QSize room) { return r.width() >= kLarge * room.width() && r.height() >= kLarge * room.height(); }
// A panel laid over part of its screen keeps its size: a dialog.
bool floating(const QWidget* w, QSize room) {
    return w->property("hvxOverlay").toBool() && !covers(w) && !large(baseOf(w), room);
}

Kind kindOf(QWidget* w, QSize room, bool x);

// What a holder's contents take of the room: as its most elastic control.
Kind inner(QWidget* holder, QSize room, bool x) {
    Kind k = Kind::Fixed;
    for (QWidget* c : controls(holder))
        if (c->property(kBase).isValid() && !isShape(c) && !floating(c, room)) k = std::max(k, kindOf(c, room, x));
    return k;
}

Kind kindOf(QWidget* w, QSize room, bool x) {
    const QRect b = baseOf(w);
    if (covers(w) || large(b, room) || big(w)) return Kind::Grows;
    if (x && field(w)) return Kind::Widens;
    if (!detail::holdsControls(w)) return Kind::Fixed;
    const Kind k = inner(w, b.size(), x);
    if (x) return k;
    // A holder as high as most of its room stands for it and takes its height.
    return k == Kind::Grows || b.height() >= kLarge * room.height() ? Kind::Grows : Kind::Fixed;
}

void fitIn(QWidget* holder, QSize from, QSize to);

void descend(QWidget* w, QSize from, QSize to) {
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < t->count(); ++i) {
            QWidget* page = t->widget(i);
            const QSize room = page->property(kRoom).toSize();
            fitIn(page, room, room + (to - from));
        }
    } else if (detail::holdsControls(w)) {
        fitIn(w, from, to);
    }
}

std::pair<int, int> along(const Axis& f, int at, int len, Kind k) {
    const int a = qRound(f(at));
    if (k == Kind::Fixed) return {a, len};
    return {a, std::max(0, qRound(f(at + len)) - a)};
}

void fitIn(QWidget* holder, QSize from, QSize to) {
    struct Item {
        QWidget* w;
        QRect base;
        Kind kx, ky;
        bool floats;
    };
    std::vector<Item> items;
    std::vector<QWidget*> shapes;
    for (QWidget* c : controls(holder)) {
        if (!c->property(kBase).isValid()) continue;   // made after the layout: left where it was put
        if (isShape(c)) {
            shapes.push_back(c);
            continue;
        }
        items.push_back({c, baseOf(c), kindOf(c, from, true), kindOf(c, from, false), floating(c, from)});
    }
    std::vector<Axis::Span> xs, ys;
    for (const Item& it : items) {
        if (it.floats || covers(it.w)) continue;
        const bool hiddenText = it.w->isHidden() && qobject_cast<QLabel*>(it.w);
        xs.push_back({double(it.base.left()), double(it.base.left() + it.base.width()), it.kx == Kind::Grows, it.kx == Kind::Widens, hiddenText});
        ys.push_back({double(it.base.top()), double(it.base.top() + it.base.height()), it.ky == Kind::Grows, it.ky == Kind::Widens, hiddenText});
    }
    const Axis fx(from.width(), to.width(), xs), fy(from.height(), to.height(), ys);
    for (const Item& it : items) {
        QRect g;
        if (covers(it.w)) {
            g = QRect(QPoint(0, 0), to);
        } else {
            const auto [x, w] = along(fx, it.base.x(), it.base.width(), it.floats ? Kind::Fixed : it.kx);
            const auto [y, h] = along(fy, it.base.y(), it.base.height(), it.floats ? Kind::Fixed : it.ky);
            g = QRect(x, y, w, h);
            // A dialog stays whole within its holder.
            if (it.floats) g.moveTo(std::max(0, std::min(g.x(), to.width() - g.width())), std::max(0, std::min(g.y(), to.height() - g.height())));
        }
        it.w->setGeometry(g);
        descend(it.w, it.base.size(), g.size());
    }
    for (QWidget* s : shapes) s->setGeometry(2, 2, to.width() - 4, to.height() - 4);
    // A caption that stood against its field stays against it.
    for (const Item& it : items) {
        auto* l = qobject_cast<QLabel*>(it.w);
        if (!l) continue;
        auto* c = l->property("hvxCaptionOf").value<QWidget*>();
        if (!c || c->parentWidget() != holder || !c->property(kBase).isValid()) continue;
        if (std::abs(baseOf(c).x() - (it.base.x() + it.base.width()) - 6) > 2) continue;
        l->move(c->x() - l->width() - 6, l->y());
    }
}

}  // namespace

void keepBase(QWidget* holder, QSize room) {
    holder->setProperty(kRoom, room);
    for (QWidget* c : controls(holder)) {
        c->setProperty(kBase, c->geometry());
        if (auto* t = qobject_cast<QTabWidget*>(c)) {
            const QSize pages = pageRoom(t, c->size());
            for (int i = 0; i < t->count(); ++i) keepBase(t->widget(i), pages);
        } else if (detail::holdsControls(c)) {
            keepBase(c, c->size());
        }
    }
}

void fit(QWidget* holder) {
    const QVariant room = holder->property(kRoom);
    if (room.isValid()) fitIn(holder, room.toSize(), holder->size());
}

}  // namespace layout::stretch
