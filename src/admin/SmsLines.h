#pragma once
// Text-message lists: the cell list's lines, the cell number rule and the
// nine ready-made messages. Plain rules, no database.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <array>
#include <optional>

namespace sms {

// The templates in the order a run makes its passes (1 to 9).
struct Template {
    const char* box;       // its tick box
    const char* caption;
    const char* audit;     // the audit description after its pass; empty: none
};
const std::array<Template, 9>& templates();
constexpr int kDoublePremium = 6;

// The cell number rule: only the digits (unless `asWritten`), ten
// characters lose the first, nine get "27" in front.
QString cellNumber(const QString& raw, bool asWritten = false);
inline bool cellValid(const QString& cell) { return cell.size() == 11; }

// A line of the cell list: the member number and the cell part (everything
// after the first comma); for the double-premium template four fields, the
// first three ending at the next comma, the date at a further comma or the
// end. Nothing for a line without its commas.
struct CellLine {
    QString member, cell, amount, date;
};
std::optional<CellLine> splitCellLine(const QString& line, int templateNo);

// The head office's number (ten digits) in its three written forms:
// A "014 555 0100", B "014 5550100", C "0145550100".
struct Phone {
    QString a, b, c;
};
Phone phoneForms(const QString& number);

// The member number a message writes and the one the lookup uses.
QString memberWritten(int templateNo, const QString& asRead);
QString memberLookedUp(int templateNo, const QString& asRead);

// The company word: templates 1 to 3 by the company's name (its description
// in lookup group 32, "TORWEN" read as "HVX"), the others by its code ("VELTO"
// for 2). `found`: the member is on file; `description`: nothing when the
// code has none.
QString companyWord(int templateNo, bool found, qlonglong orgid, const std::optional<QString>& description);

struct Dates {
    QDate dt58, dt59, dt60, sms2, sms3, sms4, sms5, ddt2;
};
// The line of the SMS list for a valid cell number.
QString message(int templateNo, const QString& cell, const QString& member, const QString& company, const Dates& d, const Phone& tel,
                const CellLine& line);
// The line of the error list.
QString errorLine(const QString& member, const QString& cell);

}  // namespace sms
