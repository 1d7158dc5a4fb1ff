/*
 * Builds the body report as a list of text lines and saves it as a text file named after the time
 * of the run. writeReport is the entry: it has reportLines read the register and lay out the text,
 * then tries names from reportName until one is free, and writes the lines there. One time value
 * serves both the heading and the file name, so the two agree.
 */
#include "mortuary/BodyReport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "mortuary/Bodies.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Session.h"

namespace mortuary {

namespace {
// The order here is the order of the report's sections, and an index into this array is also the
// index into the details. The query spells out five placeholders and five values, so a change in
// length has to be made there too.
const char* const kBranches[] = {"Borelo", "Castry", "Gorvik", "Davelo", "Fenmar"};
}

// With inMortuary false the list is empty and the database is not read.
QStringList reportLines(db::Connection& c, const QString& userName, bool inMortuary, const QDateTime& now) {
    if (!inMortuary) return {};
    QStringList out{QStringLiteral("Body Report"), QString(), QStringLiteral("Bodies In Mortuary"),
                    QStringLiteral("Report done by : ") + userName + QStringLiteral("   On : ") + stamp(now, 2), QString(),
                    QStringLiteral("Summary :"), QString()};
    // Every body of the five branches in one read, by branch and tag.
    const db::Result rows = c.query(QStringLiteral("select branch, bodytag, name, idno, receiptnr, ismember, scan1, scan2, scan3 "
                                                   "from body where inmort in ('Y', 'O') and branch in (?, ?, ?, ?, ?) "
                                                   "order by branch, bodytag"),
                                    {QString::fromLatin1(kBranches[0]), QString::fromLatin1(kBranches[1]), QString::fromLatin1(kBranches[2]),
                                     QString::fromLatin1(kBranches[3]), QString::fromLatin1(kBranches[4])});
    // Each body under the first branch its branch names, read once; a scan's
    // time as the server gave it (a local time made for each of thousands of
    // scans was most of the report's work).
    const db::Columns& cols = *rows.columns;
    const int branchAt = cols.find(u"branch"), tagAt = cols.find(u"bodytag"), nameAt = cols.find(u"name"), idAt = cols.find(u"idno"),
              receiptAt = cols.find(u"receiptnr"), memberAt = cols.find(u"ismember");
    const int scanAt[3] = {cols.find(u"scan1"), cols.find(u"scan2"), cols.find(u"scan3")};
    // A field of kind Time holds in f.i the number that r.stamp takes; other kinds go the slower
    // way, by column name. An invalid date gives empty text, so the scan's label stands with
    // nothing after it.
    const auto scan = [](const db::Row& r, int col) {
        const db::Field f = r.field(col);
        if (f.kind != db::Field::Time) return stamp(r.dateTime(r.columns().names.value(col)));
        const db::Stamp& t = r.stamp(f.i);
        return t.date.isValid() ? ui::shortDate(t.date) + QLatin1Char(' ') + ui::longTime(t.time) : QString();
    };
    std::vector<QStringList> details(std::size(kBranches));
    for (const db::Row& r : rows) {
        const QString branch = r.str(branchAt);
        size_t k = 0;
        while (k < std::size(kBranches) && branch.compare(QLatin1String(kBranches[k]), Qt::CaseInsensitive) != 0) ++k;
        // With no match k is one past the last branch and would index outside details. Such a row
        // is left out of the counts as well.
        if (k == std::size(kBranches)) continue;
        QString scans = QStringLiteral("Scan 1 : ") + scan(r, scanAt[0]);
        if (r.field(scanAt[1]).kind != db::Field::Null) scans += QStringLiteral("    Scan 2 : ") + scan(r, scanAt[1]);
        if (r.field(scanAt[2]).kind != db::Field::Null) scans += QStringLiteral("    Scan 3 : ") + scan(r, scanAt[2]);
        // Exactly four entries for each body, the blank one included: the count below divides by
        // four, so 12 entries are 3 bodies. A line added here must change that divisor.
        details[k] << QString()
                   << QStringLiteral("Tag : ") + r.str(tagAt) + QStringLiteral("   Name : ") + r.str(nameAt) + QStringLiteral("   ID Nr : ") +
                          r.str(idAt)
                   << QStringLiteral("Receipt : ") + r.str(receiptAt) + QStringLiteral("   Member : ") + r.str(memberAt) << scans;
    }
    int total = 0;
    // Details wait here while the counts go straight to the output, so one pass puts the summary
    // first. A branch without bodies still gets its heading and a count of 0.
    QStringList all;
    for (size_t k = 0; k < std::size(kBranches); ++k) {
        const QString label = QString::fromLatin1(kBranches[k]) + QStringLiteral(" : ");
        const int n = int(details[k].size() / 4);
        all << label << details[k] << QStringLiteral(" ");
        out << label + QString::number(n);
        total += n;
    }
    out << QStringLiteral("Total : ") + QString::number(total) << QStringLiteral(" ") << QStringLiteral("Details : ")
        << QStringLiteral(" ");
    out << all << QStringLiteral("       End Report ! ");
    return out;
}

// Numbers are not padded: at 09:07:02 the name ends in _9_7_2.txt, and with n = 2 in _9_7_2_2.txt.
// Sorting by name is therefore not sorting by time.
QString reportName(const QDateTime& now, int n) {
    const QDate d = now.date();
    const QTime t = now.time();
    QString name = QStringLiteral("body_%1_%2_%3_%4_%5_%6").arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute()).arg(t.second());
    if (n > 1) name += QLatin1Char('_') + QString::number(n);
    return name + QStringLiteral(".txt");
}

QString writeReport(db::Connection& c, const Session& s, bool inMortuary, const QDateTime& now) {
    const QStringList lines = reportLines(c, s.UserName, inMortuary, now);
    const QDir dir(files::reportsFolder());
    // A report of the same second does not overwrite the one before.
    for (int n = 1; n < 1000; ++n) {
        const QString path = dir.filePath(reportName(now, n));
        if (QFileInfo::exists(path)) continue;
        // The bodies' names and ID numbers: the owner reads it alone.
        files::SaveFile f(path, true);
        for (const QString& l : lines) f.markedLine(l);
        return f.commit();
    }
    // Reached only when all 999 names for this second are taken.
    throw files::FileError(QStringLiteral("The reports folder \"%1\" holds too many body reports of this second.").arg(dir.path()), dir.path());
}

}  // namespace mortuary
