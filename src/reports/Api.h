#pragma once
// What other subsystems may ask of the reports.
#include <QtCore/QDate>

class ReportsApi {
public:
    virtual ~ReportsApi() = default;
    // Refreshes the cashier monitor when it is open (the timer's tick).
    virtual void refreshMonitor() = 0;
    // The "To" date of "All active policies" (ActiveTo); until the panel is
    // first opened it holds the form's own value.
    virtual QDate activeTo() const = 0;
    static QDate activeToFormValue() { return QDate(2006, 10, 18); }
};
