/*
 * Keeps the fixed table of report boxes and, beside it, a map from name to report function. Report
 * code fills the map through registerReports and a lookup goes through reportFor; the two sides
 * meet only by the box's name, so a box may have no function. The Lock methods build pieces of SQL
 * and append their values to the caller's parameters in the same call, so the text must go into
 * the statement where those values fall in order. The tables never change once built, while the
 * map may, and a mutex guards it.
 */
#include "reports/Catalogue.h"

#include <map>
#include <mutex>

#include "shared/Audit.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"
#include "shell/Allow.h"

namespace reports {

bool branchLocked(const Session& s) { return allow::locked(s); }

Lock lockOf(const Session& s) { return {allow::lock(s)}; }

// "= ? and binary = ?": the index finds the rows, the second test keeps the
// server's case-blind comparison from letting another spelling through.
QString Lock::onBranch(const QString& column, db::Params& p) const {
    if (!on()) return {};
    p << branch << branch;
    // Both %1 marks take the column, so "m.branch" gives " and m.branch = ? and binary m.branch =
    // ?", which is why the branch is bound twice above. The column is pasted in as text, not
    // bound, so it must be a name written in the code.
    return QStringLiteral(" and %1 = ? and binary %1 = ?").arg(column);
}

// The inner select takes the member's lowest tranid, so a member with row 5 at one branch and row
// 9 at another belongs to the first only. A member with no lededata row gets a null there and is
// left out. A bare "lidno" would be read as lf.lidno and match every row, hence the need for the
// table's name.
QString Lock::onMember(const QString& lidnoColumn, db::Params& p) const {
    if (!on()) return {};
    p << branch << branch;
    return QStringLiteral(" and exists (select 1 from lededata lk where lk.tranid = (select min(lf.tranid) from lededata lf where lf.lidno = %1) "
                          "and lk.branch = ? and binary lk.branch = ?)")
        .arg(lidnoColumn);
}

namespace {

constexpr Input D(const char* n) { return {InputKind::Date, n}; }
constexpr Input E(const char* n) { return {InputKind::Edit, n}; }
constexpr Input C(const char* n) { return {InputKind::Combo, n}; }
constexpr Tab P = Tab::Policies, F = Tab::Financial, O = Tab::Other, B = Tab::Branch;

std::mutex registryLock;
// Takes no lock itself: callers hold registryLock for as long as they use the map. Being built at
// the first call, it is ready however early a registration comes.
std::map<QString, ReportFn>& registry() {
    static std::map<QString, ReportFn> r;
    return r;
}

}  // namespace

const std::vector<Box>& catalogue() {
    // Rows are filled by position: a closing "false, true" sets headOffice alone, and a single
    // "true" sets needsFirstInput. CheckBox21 is run by Policies but sits on Branch, where it
    // shares its three inputs with CashierFunds.
    static const std::vector<Box> boxes = {
        {P, P, "CheckBox545", "Debit Order Export for day :", 0, {D("dt259")}, false, true},
        {P, P, "CheckBox543", "Dependent movement", 0, {D("dt241"), D("dt242")}},
        {P, P, "CheckBox464", "Branch Alerts", 0, {}},
        {P, P, "CheckBox446", "Post for day :", 0, {D("dt3"), D("dt4")}},
        {P, P, "CheckBox438", "Bank Fees Paid", 0, {D("dt150"), D("dt151")}},
        {P, P, "CheckBox349", "Post At Branch", 0, {C("combobox78")}},
        {P, P, "CheckBox350", "Post Not At Branch", 0, {C("combobox78")}},
        {P, P, "CheckBox343", "Policies with grocery", 0, {}},
        {P, P, "CheckBox337", "Debit Order Start Date", 0, {}},
        {P, P, "CheckBox211", "Images scanned by :", 0, {E("Edit326"), D("dt41"), D("dt42")}},
        {P, P, "CheckBox67", "All Post With Rec Issued", 0, {}},
        {P, P, "CheckBox64", "Policy Alerts Updated", 0, {D("dt115"), D("dt111")}},
        {P, P, "CheckBox58", "Quaterly Commission", 0, {E("Edit235"), E("Edit236")}},
        {P, P, "CheckBox48", "Notes like", 0, {E("Edit196")}},
        {P, P, "CheckBox41", "Commission For Month :", 9, {C("ComboBox30")}},
        {P, P, "CheckBox30", "Adresses from", 0, {E("Edit164"), E("Edit165")}},
        {P, P, "PolNotPaid", "Policy not paid untill :", 9, {D("dbmonth")}},
        {P, B, "CheckBox21", "include member branch", 41, {C("CashierName"), D("CashDateFrom"), D("CashDateTo")}},
        {P, P, "ActivePol", "All active policies    from", 9, {D("ActiveFrom"), D("ActiveTo")}, false, true},
        {P, P, "Debit30", "Debit order payments in last 30 days", 9, {}},
        {P, P, "AllAdds", "All active policy addresses", 9, {}},
        {P, P, "NewMem", "New Members     From", 9, {D("NewMemFrom"), D("NewMemTo")}},
        {P, P, "PolChange", "Policy  plan changes  ", 9, {D("PolChangeFrom"), D("PolChangeTo")}},
        {P, P, "StatChange", "Status Changes   From", 9, {D("StatDateFrom"), D("StatDateTo")}},
        {P, P, "RepBankFees", "Bank Fees", 9, {D("Bankdate")}},

        {F, F, "CheckBox559", "Cashier Times", 0, {C("ComboBox312"), D("dt300")}},
        {F, F, "CheckBox540", "Member discount", 0, {D("dt171"), D("dt172")}},
        {F, F, "CheckBox494", "Funeral Upgrade", 0, {}},
        {F, F, "OtherPaym", "Other Payments        From", 39, {D("OtherPay1"), D("OtherPay2")}},
        {F, F, "CheckBox279", "New Commission", 39, {D("dt65")}},
        {F, F, "TombPay", "TombStone Payments", 40, {D("TombPayFrom"), D("TombPayTo")}},
        {F, F, "MonthIns", "Insurer Contribution Active Policies", 39, {D("MonthInsFrom"), D("MonthInsTo")}},
        {F, F, "InsContru", "Insurer Contribution Payments", 39, {D("InsDat1"), D("InsDat2")}},
        {F, F, "AccessLog", "Members Access     From", 39, {D("Log1"), D("Log2")}},
        {F, F, "CashBranch", "Cashiers     For  ", 39, {C("WhatBranch"), D("CashDate1"), D("CashDate2")}},
        {F, F, "CheckBox15", "Bodies In Motuary", 0, {}},
        {F, F, "CheckBox16", "Body Inventory", 0, {}},
        {F, F, "CheckBox17", "All Bodies", 0, {}},
        {F, F, "CheckBox31", "Member Access for member :", 39, {E("Edit166")}, true},
        {F, F, "CheckBox32", "Cancelled Receipts", 0, {D("candate")}},

        {O, O, "CheckBox550", "Tombstones not claimed", 0, {D("dt240"), D("dt243")}},
        {O, O, "CheckBox492", "Stocktake Demo", 0, {C("ComboBox192"), D("dt81")}},
        {O, O, "CheckBox489", "Stocktake", 0, {C("ComboBox190"), D("dt80")}},
        {O, O, "CheckBox466", "Vehicle Washes", 0, {D("dt140"), D("dt141")}},
        {O, O, "FunPast", "Funerals in past", 40, {}},
        {O, O, "FunFuture", "Funerals in future", 40, {}},
        {O, O, "FunNextWeek", "Funerals next week", 40, {}},
        {O, O, "FunNotAuth", "Funerals not yet authorized", 40, {}},
        {O, O, "CheckBox351", "Mem Card Used", 0, {D("dt63"), D("dt62")}},
        {O, O, "StockOnHand", "Stock on hand", 40, {}},
        {O, O, "StockMovement", "Stock movement     From", 40, {D("StockMov1"), D("StockMov2")}},
        {O, O, "VehSche", "Vehicle schedules", 39, {}},
        {O, O, "AllVeh", "All vehicles", 40, {}},
        {O, O, "CheckBox291", "Funeral Estimate Wrong", 0, {D("dt45"), D("dt44")}},

        {B, B, "CheckBox469", "Funeral Arrangements :", 41, {D("dt77"), C("ComboBox158")}},
        {B, B, "FunLastWeek", "Funerals Week Ending :", 41, {D("FunDay2")}},
        {B, B, "CashierFunds", "Cashier funds received", 41, {C("CashierName"), D("CashDateFrom"), D("CashDateTo")}},
        {B, B, "CheckBox33", "Cancelled Receipts", 0, {D("Candate2"), D("CanDate3")}},
        {B, B, "CheckBox40", "Cancelled Receipts By Date", 0, {D("Dr1"), D("Dr2")}},
        {B, B, "CheckBox35", "Other Payments ", 41, {C("ComboBox24"), D("OthPay1"), D("OthPay2")}},
        {B, B, "CheckBox63", "Funeral Payments", 0, {D("FunPayFrom"), D("FunPayTo")}},
    };
    return boxes;
}

// The match is exact, case included, and the first row wins, so names must stay unique. The
// pointer stays good for the life of the program.
const Box* findBox(const QString& name) {
    for (const Box& b : catalogue())
        if (name == QLatin1String(b.name)) return &b;
    return nullptr;
}

// These names are not in catalogue(), so findBox gives null for them.
const std::vector<Single>& singles() {
    static const std::vector<Single> s = {
        {"Button83", "Child Over 21"}, {"Button76", "Student Over 21"}, {"Button84", "Child Almost 21"}};
    return s;
}

// From 1 March to 31 March gives 1 March 00:00 and 1 April 00:00: a receipt at 23:59:59 on the
// 31st is in, one at midnight is out. The same day twice gives that one whole day.
DayWindow days(const QDate& from, const QDate& to) { return {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))}; }

void Context::audit(const QString& description) {
    try {
        audit::write(db, session, description);
    } catch (...) {
        // Set before the rethrow, so whoever catches the error can tell a failed audit row from a
        // failure in the report's own work.
        auditFailed = description;
        throw;
    }
}

// A cancel leaves by exception, before the row's lines are written; without a context nothing is
// checked.
void FileLines::row() {
    if (c_) c_->check();
}

void FileLines::line(const QString& text) { f_.line(text); }

// One lock covers the whole list, so a lookup on another thread sees all of a call's rows or none.
void registerReports(std::initializer_list<std::pair<const char*, ReportFn>> rows) {
    std::lock_guard lock(registryLock);
    for (const auto& [name, fn] : rows) {
        if (fn) registry()[QString::fromLatin1(name)] = fn;
        else registry().erase(QString::fromLatin1(name));
    }
}

// Returns a copy, so the report runs after the lock is released and a later registration cannot
// change it midway.
ReportFn reportFor(const QString& box) {
    std::lock_guard lock(registryLock);
    // Uses find because operator[] would add an empty entry for an unknown name.
    auto it = registry().find(box);
    return it == registry().end() ? ReportFn() : it->second;
}

}  // namespace reports
