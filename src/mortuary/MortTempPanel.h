#pragma once
// The mortuary temperature and utilities panel "morttemp": the entry form,
// and laid over it the temperature chart (Panel73) and the water chart
// (Panel150).
#include <QtWidgets/QFrame>
#include <array>
#include <vector>

#include "mortuary/TempChart.h"

class Shell;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class MortTempPan : public QFrame {
public:
    explicit MortTempPan(Shell& w);

    // the entry form
    QDateEdit* DT75;
    QTimeEdit* Dt76;
    QLineEdit *Edit328, *Edit561, *Edit637, *Edit648;
    QComboBox *ComboBox63, *ComboBox156;
    QLabel *Label2018, *Label2284, *Label2285, *Label1671;
    QPushButton *Button141, *Button142, *Button151, *Button475;
    // the chart window both charts share
    QDateEdit *DT17, *dt18;
    // the temperature chart
    QFrame* Panel73;
    QChartView* Chart1;
    QComboBox* combobox62;
    QPushButton *Button143, *Button145, *Button144, *Button150;
    // the water chart
    QFrame* Panel150;
    QChartView* Chart2;
    QComboBox* ComboBox202;
    QPushButton *Button471, *Button473, *Button472, *Button474;

    void MortuaryTemp1Click();
    void ComboBox63Change();
    void ComboBox156Change();
    void Button141Click();
    void Button142Click();
    void Button151Click();
    void Button475Click();
    void combobox62Change();
    void Button143Click();
    void Button144Click();
    void ComboBox202Change();
    void Button471Click();
    void Button472Click();
    void Button150Click();
    void Button474Click();

    // What a chart shows now, read back from its series.
    struct Shown {
        QString title;
        std::vector<mortuary::chart::Bar> bars;
    };
    static Shown shown(QChartView* chart);

private:
    void buildEntry();
    QFrame* buildChart(const char* panel, const char* chartName, QChartView*& chart, const char* list, QComboBox*& box,
                       std::array<QPushButton**, 4> buttons, std::array<const char*, 4> names);
    void notSaved(bool audit);
    void drawTemp(bool open);
    void drawWater(bool lookBack);
    void drawChart(QChartView* chart, const QString& title, const std::vector<mortuary::chart::Bar>& bars);
    Shell& w;
    QString chartsUnavailable_;   // why the charts' module cannot be loaded
};
