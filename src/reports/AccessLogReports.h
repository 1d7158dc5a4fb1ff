#pragma once
// The Financial tab's audit-trail reports (a period, one member's whole
// history across the archive) and the cancelled receipts of one day.
namespace reports {
void registerAccessLogReports();
}
