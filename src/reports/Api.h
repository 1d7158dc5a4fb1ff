#pragma once
// What other subsystems may ask of the reports.
class ReportsApi {
public:
    virtual ~ReportsApi() = default;
    // Refreshes the cashier monitor when it is open (the timer's tick).
    virtual void refreshMonitor() = 0;
};
