#pragma once
// The bar charts of the temperature and water screens: Qt Charts, in a module
// loaded when the screen is first built (see platform/module/Module.h).
#include <QtCore/QString>
#include <vector>

#include "mortuary/TempChart.h"

class QChartView;
class QWidget;

namespace mortuary::chartview {

struct Api {
    // A chart of one series of bars over a category axis and a value axis.
    QChartView* (*create)(QWidget* parent);
    QWidget* (*widget)(QChartView* view);
    void (*draw)(QChartView* view, const QString& title, const std::vector<chart::Bar>& bars);
    QString (*title)(QChartView* view);
    std::vector<chart::Bar> (*bars)(QChartView* view);
};

// The module's offer; nullptr (with the reason in why) when it cannot be loaded.
const Api* api(QString* why = nullptr);

}  // namespace mortuary::chartview

// The module's entry point.
extern "C" const mortuary::chartview::Api* hvx_tempchart_backend();
