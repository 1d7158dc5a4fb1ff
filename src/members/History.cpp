#include "members/History.h"

#include "members/Rights.h"
#include "members/TabFormats.h"
#include "platform/db/Db.h"
#include "platform/print/Canvas.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace history {

namespace {

// The description of a code in its list, read beside each movement.
QString described(const char* column, int group) {
    return QStringLiteral("(select g.GenericDescriptionENG from generics g where g.GenGroupID = %1 and g.GenericID = b.`%2` "
                          "order by g.tranid limit 1)")
        .arg(group)
        .arg(QString::fromLatin1(column));
}
}  // namespace

std::vector<Line> list(db::Connection& c, const QString& lidno) {
    const QString sql = QStringLiteral("select b.tranid, b.LidBeweegKode as code, b.`Now` as now, b.`Prev` as prev, ") +
                        described("Now", 33) + QStringLiteral(" as now1, ") + described("Prev", 33) + QStringLiteral(" as prev1, ") +
                        described("Now", 10) + QStringLiteral(" as now2, ") + described("Prev", 10) +
                        QStringLiteral(" as prev2, b.BeweegDatum, b.datestamp, b.`User` as op from lidbeweeg b "
                                       "where b.Lidno = ? order by b.tranid desc");
    std::vector<Line> out;
    for (const db::Row& r : c.query(sql, {lidno})) {
        Line l;
        const QString code = r.str(u"code").trimmed();
        if (code == QLatin1String("2")) {
            l.from = r.str(u"prev1");
            l.to = r.str(u"now1");
        } else if (code == QLatin1String("3")) {
            l.from = r.str(u"prev2");
            l.to = r.str(u"now2");
        } else if (code == QLatin1String("4")) {
            l.from = r.str(u"prev");
            l.to = r.str(u"now");
        } else {
            out.push_back(l);
            continue;
        }
        l.date = tabs::showDate(r.date(u"BeweegDatum"));
        l.changeDate = tabs::showDate(r.date(u"datestamp"));
        l.op = r.str(u"op");
        l.tranid = r.str(u"tranid");
        out.push_back(l);
    }
    return out;
}

std::vector<Line> padded(std::vector<Line> lines) {
    while (int(lines.size()) < kShownLines) lines.emplace_back();
    return lines;
}

QString printLine(const Line& l) {
    return l.from + QStringLiteral("    ") + l.to + QStringLiteral("    ") + l.date + QStringLiteral("     ") + l.op +
           QStringLiteral("     ") + l.changeDate;
}

void print(print::Canvas& cv, const QString& lidno, const std::vector<Line>& gridLines, int pitch) {
    const int p = pitch > 0 ? pitch : 1;
    print::Font f;
    f.name = QStringLiteral("Arial");
    cv.setFont(f);
    cv.text(10, p, QStringLiteral("Member policy history : ") + lidno);
    cv.text(10, 3 * p, QStringLiteral("From           To           Date           Operator        Change Date"));
    int y = 5 * p;
    for (const Line& l : gridLines) {
        // A long history carries on at the top of the next page.
        if (y + p > cv.pageHeight()) {
            cv.newPage();
            y = p;
        }
        cv.text(10, y, printLine(l));
        y += p;
    }
}

Removal remove(db::Connection& c, const Session& s, const QString& lidno, const QString& tranid) {
    if (!allow::right(s, members::rights::DelPolHist).isEmpty()) return Removal::NotAllowed;
    if (tranid.isEmpty() || lidno.isEmpty()) return Removal::NotFound;
    return db::inSave(c, [&] {
        auto found = c.query(QStringLiteral("select * from lidbeweeg where tranid = ? and Lidno = ? for update"), {tranid, lidno});
        if (found.empty()) return Removal::NotFound;
        const db::Row& r = found.first();
        c.exec(QStringLiteral("insert into histrem (LidBeweegKode, Lidno, `Blank`, `Now`, `Prev`, BeweegDatum, `User`, datestamp, "
                              "CurrPrem, CurrDep, remuser) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.value(u"LidBeweegKode"), r.value(u"Lidno"), r.value(u"Blank"), r.value(u"Now"), r.value(u"Prev"),
                tabs::dateOrNull(r.date(u"BeweegDatum")), r.value(u"User"), tabs::dateOrNull(r.date(u"datestamp")),
                r.value(u"CurrPrem"), r.value(u"CurrDep"), s.UserName});
        c.exec(QStringLiteral("delete from lidbeweeg where tranid = ? and Lidno = ?"), {tranid, lidno});
        const QDate when = r.date(u"BeweegDatum");
        audit::write(c, s, lidno,
                     QStringLiteral("Policy history removed : code %1 from %2 to %3 of %4 by %5.")
                         .arg(r.str(u"LidBeweegKode"), r.str(u"Prev"), r.str(u"Now"),
                              when.isValid() ? db::sqlDate(when) : QStringLiteral("no date"), r.str(u"User")));
        return Removal::Removed;
    });
}

QString removalText(Removal r) {
    switch (r) {
    case Removal::Removed: return {};
    case Removal::NotAllowed: return QStringLiteral("You may not remove policy history entries: the right \"Del Pol Hist\" is not granted.");
    case Removal::NotFound: return QStringLiteral("This history entry is no longer on file; nothing was removed.");
    }
    return {};
}

}  // namespace history
