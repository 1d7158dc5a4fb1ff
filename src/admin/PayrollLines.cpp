/*
 * Turns raw text lines of the payroll list into checked records for the two imports. memberLine
 * and dependantLine both cut a line with splitLine, copy its fields into the record and then run
 * one chain of checks, in which the first failure gives the reason. A record starts as Skip, is
 * set to Refused ahead of the checks and becomes Valid only at the chain's end, so its whole-rand
 * figure stays 0 unless every check passed. The date, padding and plan rules are small functions
 * that keep no state.
 */
#include "admin/PayrollLines.h"

#include <cmath>

namespace payroll {

// The last field needs no comma after it: "a,b,c,d,e,f," gives seven fields with the seventh
// empty, while five commas give nothing. A comma inside a surname counts as a separator and moves
// each later field one place on.
std::optional<QStringList> splitLine(const QString& line, QString* why) {
    QStringList f;
    qsizetype at = 0;
    for (int i = 0; i < 6; ++i) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), at);
        if (comma < 0) {
            if (why) *why = QStringLiteral("fewer than six commas, so its fields have no end");
            return std::nullopt;
        }
        f << line.mid(at, comma - at);
        at = comma + 1;
    }
    const qsizetype comma = line.indexOf(QLatin1Char(','), at);
    f << (comma < 0 ? line.mid(at) : line.mid(at, comma - at));
    return f;
}

QString paddedEmployee(const QString& employee) { return employee.rightJustified(10, QLatin1Char('0')); }

QString sequenceText(int sequence) { return QString::number(sequence).rightJustified(2, QLatin1Char('0')); }

// Sequence 1 and employee "123456" give "010000123456".
QString memberNumber(int sequence, const QString& employee) { return sequenceText(sequence) + paddedEmployee(employee); }

namespace {
// Compares with "0" to "9" directly, because QChar::isDigit would also take digits of other
// scripts. An empty text is not a number here.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}
// Columns of lededata the lines fill, and what they hold.
constexpr int kLidnoRoom = 20, kSurRoom = 60, kIniRoom = 40, kIdRoom = 20, kBranchRoom = 60;
// An empty result means the value fits, which is what the chains below test for. The quoted value
// is cut to 24 characters so that an overlong field cannot swell the log line.
QString tooLong(const char* what, const QString& v, int room) {
    if (v.size() <= room) return {};
    return QStringLiteral("the %1 \"%2\" is longer than %3 characters").arg(QLatin1String(what), v.left(24)).arg(room);
}
// A member number is made of the employee number: no control character may pass into it.
QString controlIn(const QString& employee) {
    for (QChar c : employee)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("the employee number holds the control character U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return {};
}
// A NUL byte has no place in any field.
QString nulIn(const QStringList& fields) {
    for (const QString& f : fields)
        if (f.contains(QChar(0))) return QStringLiteral("the line holds a NUL byte");
    return {};
}
// A minus sign makes no premium: an amount beginning with "-" is how a cancelled receipt is marked.
bool negative(const QString& field) { return field.trimmed().startsWith(QLatin1Char('-')); }
}  // namespace

// With today in 2024, "800229" gives 29 February 1980, since 80 is after 24. "010229" would be 29
// February 2001, which does not exist, and gives kNoBirthDate.
QDate birthDate(const QString& idno, const QDate& today) {
    if (idno.size() < 6 || !allDigits(idno)) return kNoBirthDate;
    const int yy = idno.left(2).toInt(), mm = idno.mid(2, 2).toInt(), dd = idno.mid(4, 2).toInt();
    const int century = yy <= today.year() % 100 ? 2000 : 1900;
    const QDate d(century + yy, mm, dd);
    return d.isValid() ? d : kNoBirthDate;
}

QDate monthStart(const QDate& month) { return QDate(month.year(), month.month(), 1); }

QDate paidUntil(const QDate& month) {
    const int m = month.month();
    const int last = m == 2 ? 28 : (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31;
    return QDate(month.year(), m, last);
}

std::optional<int> rands(const QString& field) {
    const QString t = field.trimmed();
    if (t.isEmpty() || t.size() > 12) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
    // Only plain numbers: no exponent, no sign of their own beyond a minus.
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))) return std::nullopt;
    return int(std::lround(v));
}

// "ANNA-MOT" gives the name "ANNA" and the code "MOT"; the character between them is dropped. A
// field of four characters or fewer has no name.
Dependant dependant(const QString& field) {
    Dependant d;
    d.name = field.size() > 4 ? field.left(field.size() - 4) : QString();
    d.code = field.right(3);
    const QString up = d.code.toUpper();
    d.female = up == QLatin1String("MOT") || up == QLatin1String("AUN");
    return d;
}

// The text is compared, not its value: "24.00" or " 24" gives plan 3.
int dependantPlan(const QString& amount) { return amount == QLatin1String("24") ? 4 : 3; }

MemberLine memberLine(const QString& line) {
    MemberLine m;
    if (line.size() < 2) return m;
    QString why;
    const auto f = splitLine(line, &why);
    if (!f) {
        m.kind = MemberLine::Refused;
        m.why = why;
        return m;
    }
    m.employee = (*f)[0];
    // The split comes first, so a short line with fewer than six commas is refused and not
    // skipped. Blanks count towards the six characters.
    if (m.employee.size() < 6) return m;
    m.sur = (*f)[1];
    m.ini = (*f)[2];
    m.idno = (*f)[3];
    m.male = (*f)[4].toUpper() == QLatin1String("M");
    m.branch = (*f)[6];
    m.kind = MemberLine::Refused;
    const auto premium = rands((*f)[5]);
    // The sign is read from the text because "-0.4" has already become 0 in rands.
    if (QString t = nulIn(*f); !t.isEmpty()) m.why = t;
    else if (QString t = controlIn(m.employee); !t.isEmpty()) m.why = t;
    else if (m.idno.size() < 5) m.why = QStringLiteral("the ID number \"%1\" has fewer than five characters").arg(m.idno);
    else if (!premium) m.why = QStringLiteral("the premium \"%1\" is not a number").arg((*f)[5].left(24));
    else if (negative((*f)[5])) m.why = QStringLiteral("the premium \"%1\" is below zero").arg((*f)[5].left(24));
    else if (QString t = tooLong("employee number", m.employee, kLidnoRoom - 2); !t.isEmpty()) m.why = t;
    else if (QString t = tooLong("surname", m.sur, kSurRoom); !t.isEmpty()) m.why = t;
    else if (QString t = tooLong("first name", m.ini, kIniRoom); !t.isEmpty()) m.why = t;
    else if (QString t = tooLong("ID number", m.idno, kIdRoom); !t.isEmpty()) m.why = t;
    else if (QString t = tooLong("branch", m.branch, kBranchRoom); !t.isEmpty()) m.why = t;
    else {
        m.premium = *premium;
        m.kind = MemberLine::Valid;
    }
    return m;
}

DependantLine dependantLine(const QString& line) {
    DependantLine d;
    // Only an empty line is skipped here; a heading goes through the checks like any other line.
    if (line.isEmpty()) return d;
    QString why;
    const auto f = splitLine(line, &why);
    d.kind = DependantLine::Refused;
    if (!f) {
        d.why = why;
        return d;
    }
    d.employee = (*f)[0];
    d.sur = (*f)[1];
    // A short ID number is replaced, where memberLine refuses it. Thirteen ones can pass birthDate
    // as a real date, so idReplaced must be kept with the number.
    d.idReplaced = (*f)[3].size() < 5;
    d.idno = d.idReplaced ? QStringLiteral("1111111111111") : (*f)[3];
    d.branch = (*f)[4];
    d.dep = dependant((*f)[5]);
    d.amount = (*f)[6];
    d.plan = dependantPlan(d.amount);
    // rands trims blanks before it measures, so an amount can be a good number and still fail the
    // length check at the end of the chain.
    const auto amount = rands(d.amount);
    if (QString t = nulIn(*f); !t.isEmpty()) d.why = t;
    else if (QString t = controlIn(d.employee); !t.isEmpty()) d.why = t;
    else if (!amount) d.why = QStringLiteral("the amount \"%1\" is not a number").arg(d.amount.left(24));
    else if (negative(d.amount)) d.why = QStringLiteral("the amount \"%1\" is below zero").arg(d.amount.left(24));
    else if (QString t = tooLong("employee number", d.employee, kLidnoRoom - 2); !t.isEmpty()) d.why = t;
    else if (QString t = tooLong("surname", d.sur, kSurRoom); !t.isEmpty()) d.why = t;
    else if (QString t = tooLong("dependant's name", d.dep.name, kIniRoom); !t.isEmpty()) d.why = t;
    else if (QString t = tooLong("ID number", d.idno, kIdRoom); !t.isEmpty()) d.why = t;
    else if (QString t = tooLong("branch", d.branch, kBranchRoom); !t.isEmpty()) d.why = t;
    else if (QString t = tooLong("amount", d.amount, 20); !t.isEmpty()) d.why = t;
    else {
        d.amountRands = *amount;
        d.kind = DependantLine::Valid;
    }
    return d;
}

}  // namespace payroll
