#pragma once
// What other subsystems may ask of the reports.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <optional>
#include <vector>

class ReportsApi {
public:
    virtual ~ReportsApi() = default;
    // The cashier monitor's refresh, in steps so that the timer's tick reads
    // on a thread of its own (cashregister::monitorCash): the cashiers its
    // rows show (none, and its time turned red, while it is not ticked), and
    // the figures read, shown on the rows that still name the same cashier.
    struct MonitorRow {
        QString cashier, branch;
        std::optional<qlonglong> cash;   // no users row: the row is left as it is
    };
    virtual std::vector<MonitorRow> monitorCashiers() = 0;
    virtual void showMonitor(const std::vector<MonitorRow>& rows) = 0;
    // The "To" date of "All active policies" (ActiveTo); until the panel is
    // first opened it holds the form's own value.
    virtual QDate activeTo() const = 0;
    static QDate activeToFormValue() { return QDate(2006, 10, 18); }
};
