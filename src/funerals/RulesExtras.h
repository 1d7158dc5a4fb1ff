#pragma once
// The totals page's extras: the member upgrade coffin's price and its limits
// (ViewArrange's own handlers, defined in RulesExtras.cpp), the sleep-out
// amount, the additional notes, the after-hours authorisation number and the
// coffin's stock numbers.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <optional>

class Shell;
class ViewArrange;

namespace funerals::extras {

// hvx.conf: display names whose upgrade coffin amount the stock item's
// lowest and highest selling price do not hold.
inline const char* const kUpgradePriceUsers = "UpgradePriceUsers";

// "AH" and the day, month, year, hour and minute without leading zeros, on a
// Saturday or Sunday or from 18:00; none at other times.
std::optional<QString> afterHoursNumber(const QDateTime& now);
// The sleep-out amount as kept: "0.00" for nothing, only digits and points,
// ".00" added when no point is left.
QString sleepOut(const QString& typed);

}  // namespace funerals::extras

namespace funerals {

class ExtrasRules : public QObject {
public:
    ExtrasRules(Shell& w, ViewArrange& v);

    void CheckBox61Click();
    void FunauthAftClick();
    void ComboBox236Enter();

private:
    Shell& w;
    ViewArrange& v;
};

void wireExtrasRules(ExtrasRules& r, ViewArrange& v);

}  // namespace funerals
