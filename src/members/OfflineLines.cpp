/*
 * Turns one Source into a line of text and decides which list it belongs to. The two list
 * functions give the index into kFiles, or -1, and the two line functions share body for columns 2
 * to 8 and differ in what follows.
 */
#include "members/OfflineLists.h"

namespace offline {

namespace {
const QString kSep = QStringLiteral(" , ");

// A value never splits its line or its column: a comma inside it would start
// a new column for every reader of the list.
QString field(QString v) {
    v.replace(QLatin1Char(','), QLatin1Char(';'));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// Fields 2 to 8, shared by both kinds of list.
QString body(const Source& s) {
    return field(s.idno) + kSep + field(s.ini) + kSep + field(s.sur + QLatin1Char(' ') + s.shortname) + kSep + field(s.plan) +
           kSep + (s.paidUntil.isValid() ? s.paidUntil.toString(QStringLiteral("dd/MMM/yyyy")) : QString()) + kSep +
           field(s.premium) + kSep + field(s.cards);
}

}  // namespace

int branchList(const QString& branch) {
    const QString b = branch.toUpper();
    if (b == QLatin1String("BORELO")) return 0;
    if (b.startsWith(QLatin1String("CA"))) return 1;
    if (b.startsWith(QLatin1String("GO"))) return 2;
    if (b == QLatin1String("DAVELO")) return 3;
    if (b.startsWith(QLatin1String("F"))) return 4;
    if (b.startsWith(QLatin1String("HA"))) return 5;
    return -1;
}

int pensionerList(const QString& branch) {
    const QString b = branch.toUpper();
    if (b == QLatin1String("BORELO PENSIONERS")) return 6;
    if (b == QLatin1String("DAVELO PENSIONERS")) return 7;
    return -1;
}

// Only the first and third characters count: "YNY" gives "AC", "NYY" gives "C". Fewer than three
// characters give no marks.
QString alertMarks(const QString& flags) {
    if (flags.size() <= 2) return {};
    QString m;
    if (flags.at(0) == QLatin1Char('Y')) m += QLatin1Char('A');
    if (flags.at(2) == QLatin1Char('Y')) m += QLatin1Char('C');
    return m;
}

QString branchLine(const Source& s) {
    return (s.post ? QStringLiteral("*") : QString()) + field(s.lidno) + kSep + body(s) + QLatin1Char(',') + alertMarks(s.flags);
}

// The failed mark takes the ninth column and pushes the alert marks to the tenth; in branchLine
// they stand in the ninth.
QString pensionerLine(const Source& s) {
    return field(s.lidno) + kSep + body(s) + kSep + (s.failed ? QStringLiteral("Y") : QString()) + QLatin1Char(',') +
           alertMarks(s.flags);
}

}  // namespace offline
