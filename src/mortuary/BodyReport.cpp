#include "mortuary/BodyReport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "mortuary/Bodies.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shared/Windows1252.h"

namespace mortuary {

namespace {
const char* const kBranches[] = {"Borelo", "Castry", "Gorvik", "Davelo", "Fenmar"};
}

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
    QStringList details;
    int total = 0;
    for (const char* b : kBranches) {
        const QString branch = QString::fromLatin1(b), label = branch + QStringLiteral(" : ");
        int n = 0;
        details << label;
        for (const db::Row& r : rows) {
            if (r.str(u"branch").compare(branch, Qt::CaseInsensitive) != 0) continue;
            ++n;
            QString scans = QStringLiteral("Scan 1 : ") + stamp(r.dateTime(u"scan1"));
            if (!r.isNull(u"scan2")) scans += QStringLiteral("    Scan 2 : ") + stamp(r.dateTime(u"scan2"));
            if (!r.isNull(u"scan3")) scans += QStringLiteral("    Scan 3 : ") + stamp(r.dateTime(u"scan3"));
            details << QString()
                    << QStringLiteral("Tag : ") + r.str(u"bodytag") + QStringLiteral("   Name : ") + r.str(u"name") +
                           QStringLiteral("   ID Nr : ") + r.str(u"idno")
                    << QStringLiteral("Receipt : ") + r.str(u"receiptnr") + QStringLiteral("   Member : ") + r.str(u"ismember")
                    << scans;
        }
        details << QStringLiteral(" ");
        out << label + QString::number(n);
        total += n;
    }
    out << QStringLiteral("Total : ") + QString::number(total) << QStringLiteral(" ") << QStringLiteral("Details : ")
        << QStringLiteral(" ");
    out << details << QStringLiteral("       End Report ! ");
    return out;
}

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
        for (const QString& l : lines) f.write(win1252::encode(l) + "\r\n");
        return f.commit();
    }
    throw files::FileError(QStringLiteral("The reports folder \"%1\" holds too many body reports of this second.").arg(dir.path()), dir.path());
}

}  // namespace mortuary
