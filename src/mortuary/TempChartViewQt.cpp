// The chart module over Qt Charts (see TempChartView.h).
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <algorithm>

#include "mortuary/TempChartView.h"

namespace {

namespace C = mortuary::chart;

// Builds the fixed layout that draw and bars count on: one bar series, one horizontal category
// axis and one vertical value axis. The series and the axes join the chart before they are
// attached to each other, as Qt Charts requires. The returned view owns the chart, and the chart
// owns the rest.
QChartView* create(QWidget* parent) {
    auto* c = new QChart();
    c->legend()->hide();
    auto* series = new QBarSeries();
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    c->addSeries(series);
    auto* x = new QBarCategoryAxis();
    x->setLabelsAngle(-90);
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis();
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    return new QChartView(c, parent);
}

QWidget* widget(QChartView* view) { return view; }

void draw(QChartView* view, const QString& title, const std::vector<C::Bar>& bars) {
    QChart* c = view->chart();
    c->setTitle(title);
    // The cast is unchecked and holds because create adds a bar series first. clear() also deletes
    // the old bar set, so a pointer to it must not be kept across draws.
    auto* series = static_cast<QBarSeries*>(c->series().value(0));
    series->clear();
    // One set of bars: its own colour green, a bar of another colour marked
    // as selected with that colour.
    auto* set = new QBarSet(QString());
    set->setColor(C::kGreen);
    set->setSelectedColor(C::kRed);
    set->setLabelColor(Qt::black);
    QStringList labels;
    // Starting from 0 and 1 keeps the zero line in view and gives a chart without bars a range
    // that is not empty.
    double lo = 0, hi = 1;
    for (const C::Bar& b : bars) {
        *set << b.value;
        labels << b.label;
        lo = std::min(lo, b.value);
        hi = std::max(hi, b.value);
    }
    series->append(set);
    for (int i = 0; i < int(bars.size()); ++i)
        if (bars[size_t(i)].colour != C::kGreen) set->selectBar(i);
    auto* x = static_cast<QBarCategoryAxis*>(c->axes(Qt::Horizontal).value(0));
    x->clear();
    x->append(labels);
    // An axis left without categories keeps drawing its last labels: hide them.
    x->setLabelsVisible(!labels.isEmpty());
    auto* y = static_cast<QValueAxis*>(c->axes(Qt::Vertical).value(0));
    // Values of -2 and 10 give a range from -2 to 10 + 12 * 0.15 = 11.8.
    y->setRange(lo, hi + (hi - lo) * 0.15);   // room for the values above the bars
}

QString title(QChartView* view) { return view->chart()->title(); }

// Reads the bars back from the chart itself. A selected bar reports the selected colour, so
// whatever was not green when drawn comes back red.
std::vector<C::Bar> bars(QChartView* view) {
    std::vector<C::Bar> out;
    QChart* c = view->chart();
    auto* series = static_cast<QBarSeries*>(c->series().value(0));
    if (!series || series->barSets().isEmpty()) return out;
    QBarSet* set = series->barSets().first();
    QStringList labels;
    for (QAbstractAxis* a : c->axes(Qt::Horizontal))
        if (auto* x = qobject_cast<QBarCategoryAxis*>(a)) labels = x->categories();
    const QList<int> selected = set->selectedBars();
    for (int i = 0; i < set->count(); ++i)
        out.push_back({set->at(i), labels.value(i), selected.contains(i) ? set->selectedColor() : set->color()});
    return out;
}

}  // namespace

// C linkage keeps the symbol's name plain and the visibility attribute exports it, so it can be
// looked up by name. The table is static and the returned pointer stays valid while the module is
// loaded.
extern "C" __attribute__((visibility("default"))) const mortuary::chartview::Api* hvx_tempchart_backend() {
    static const mortuary::chartview::Api api = {&create, &widget, &draw, &title, &bars};
    return &api;
}
