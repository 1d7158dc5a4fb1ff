/*
 * Checks recently scanned bodies against the funeral receipts and writes the result as a CSV file.
 * A button click sets two window dates and hands them to the line writer, which first maps receipt
 * numbers to the bodies that carry them, then streams the recent bodies one line at a time. Both
 * steps must reduce a receipt number to the same key, or shared numbers would be missed. Findings
 * about shared numbers are gathered during the stream and come last in the file.
 */
#include "reports/ReceiptCheck.h"

#include <QtCore/QDir>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <map>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/ReportFile.h"
#include "platform/dialogs/Dialogs.h"
#include "reports/Catalogue.h"
#include "reports/PensionerTab.h"
#include "reports/PolicyMovements.h"
#include "reports/ReportPanel.h"
#include "shell/Shell.h"

namespace reports::reccheck {
namespace {

// A row without a valid date gives an empty text, so the line keeps its comma and its column.
QString checkStamp(const Positions& col, const db::Row& r, int k) {
    const db::Stamp t = col.local(r, k);
    return t.date.isValid() ? ui::shortDate(t.date) + QLatin1Char(' ') + ui::longTime(t.time) : QString();
}

// The server compares receipt numbers without regard to case or trailing blanks.
QString receiptKey(const QString& nr) {
    // "A12 " and "a12" both become "a12", so the map groups what the server's `in` treats as
    // equal.
    QString k = nr.toLower();
    while (k.endsWith(QLatin1Char(' '))) k.chop(1);
    return k;
}

// The same two values are excluded in the query that fills the map; change both places together.
bool sharedSkipped(const QString& nr) { return nr == QLatin1String("None") || nr == QLatin1String("99999"); }

}  // namespace

// `older` must lie before `recent`: the map then holds each recent body itself beside the earlier
// ones that share its number.
void checkLines(db::Connection& c, const QDate& recent, const QDate& older, LineSink& out) {
    // Every body of the longer window that shares a number with a recent body, in one round trip.
    std::map<QString, std::vector<std::pair<qint64, QString>>> byNumber;
    for (const db::Row& o : c.query(QStringLiteral("select o.tranid, o.bodytag, o.receiptnr from body o where o.scan1 > ? and o.receiptnr in "
                                                   "(select b.receiptnr from body b where b.scan1 > ? and b.receiptnr not in ('None', '99999')) "
                                                   "order by o.tranid"),
                                    {QDateTime(older, QTime(0, 0)), QDateTime(recent, QTime(0, 0))}))
        byNumber[receiptKey(o.str(u"receiptnr"))].push_back({o.toInt(u"tranid"), o.str(u"bodytag")});

    // Each body with its first receipt of the window, by the receipt's mortuary-number index, written
    // as it arrives; the numbers it shares follow every body's line.
    enum { Tranid, Bodytag, Idno, Name, Branch, Scan1, Ismember, Receiptnr, Recnr, Amount, Recdate };
    // The names stand in the order of the enum, whose values index them.
    const Positions col({u"tranid", u"bodytag", u"idno", u"name", u"branch", u"scan1", u"ismember", u"receiptnr", u"recnr", u"amount", u"recdate"});
    QStringList problems;
    QString line;
    c.stream(QStringLiteral("select b.tranid, b.bodytag, b.idno, b.name, b.branch, b.scan1, b.ismember, b.receiptnr, "
                            "f.recnr, f.amount, f.recdate from body b left join funrec f on f.tranid = "
                            "(select min(g.tranid) from funrec g where g.mortno = b.bodytag and g.recdate > ?) "
                            "where b.scan1 > ? order by b.tranid"),
             {older, QDateTime(recent, QTime(0, 0))}, {}, [&](const db::Row& b) {
                 out.row();
                 // The positions start out empty, so this must come before any read through `col`.
                 col.find(b);
                 line.resize(0);
                 for (int k : {Bodytag, Idno, Name, Branch}) {
                     col.append(line, b, k);
                     line += QLatin1Char(',');
                 }
                 line += checkStamp(col, b, Scan1);
                 const QString nr = b.str(col[Receiptnr]), member = b.str(col[Ismember]);
                 // A Null here means the left join found no receipt, and the body's own fields
                 // then decide the text. The order of the tests matters: member 00100002 with
                 // number None gives ",Member : 00100002,None", not ", No Receipt".
                 if (col.field(b, Recnr).kind != db::Field::Null) {
                     line += QLatin1Char(',');
                     col.append(line, b, Recnr);
                     line += QLatin1Char(',');
                     col.append(line, b, Amount);
                     line += QLatin1Char(',') + checkStamp(col, b, Recdate);
                 } else if (member.size() > 5)
                     line += QStringLiteral(",Member : ") + member + QLatin1Char(',') + nr;
                 else if (nr == QLatin1String("99999"))
                     line += QStringLiteral(",Transfer");
                 else if (nr == QLatin1String("None"))
                     line += QStringLiteral(", No Receipt");
                 else
                     line += QStringLiteral(", Wrong Receipt : ") + nr;
                 out.line(line);

                 // The body's own line is already out; the returns from here on only skip the
                 // shared-number finding.
                 if (col.field(b, Receiptnr).kind == db::Field::Null || sharedSkipped(nr)) return;
                 const auto it = byNumber.find(receiptKey(nr));
                 if (it == byNumber.end()) return;
                 const qint64 self = b.toInt(col[Tranid]);
                 // The list normally contains this body too, so only a different tranid makes the
                 // number shared.
                 bool other = false;
                 for (const auto& [id, tag] : it->second) other = other || id != self;
                 if (!other) return;
                 // Recent body 7 (tag T7) sharing A12 with older body 3 (tag T3) gives "Receipt
                 // Problem : A12,T3,T7". If both are recent, each adds such a line.
                 QString problem = QStringLiteral("Receipt Problem : ") + nr;
                 for (const auto& [id, tag] : it->second) problem += QLatin1Char(',') + tag;
                 problems << problem;
             });
    for (const QString& p : problems) out.line(p);
}

void addReceiptCheck(ReportPanel& r, Shell& w) {
    QWidget* tab = r.TabSheet6;
    // The two hidden date fields only carry the window; each permitted click sets them afresh.
    auto* recent = ui::dateEdit(tab, "rdt1", 0, 0, 100);
    auto* older = ui::dateEdit(tab, "rdt2", 0, 0, 100);
    recent->hide();
    older->hide();
    // The button stands right of the tools' result box, which gives up the room.
    if (auto* result = tab->findChild<QPlainTextEdit*>(QStringLiteral("PensResult"))) result->setGeometry(16, 306, 770, 76);
    QPushButton* b = ui::button(tab, "Button137", QStringLiteral("Button137"), 796, 306, 120, 25);
    // The shell is captured by reference, so it must outlive the button.
    ui::onClick(b, [&w, tab, recent, older] {
        w.session.touch();
        auto* result = tab->findChild<QPlainTextEdit*>(QStringLiteral("PensResult"));
        if (const QString why = bankfiles::pensionerToolRefusal(w.session, QStringLiteral("check the bodies against the funeral receipts"));
            !why.isEmpty()) {
            if (result) result->setPlainText(why);
            else dialogs::message(why);
            return;
        }
        const QDate today = sysinfo::today();
        // On 30 June of a common year the windows start at 9 June and 21 January.
        recent->setDate(today.addDays(-21));
        older->setDate(today.addDays(-160));
        ui::BusyCursor busy;
        const bool done = w.guard(__PRETTY_FUNCTION__, [&] {
            ReportFile f(QStringLiteral("Ch_Rec.csv"));
            FileLines out(f);
            checkLines(w.db(), recent->date(), older->date(), out);
            const int lines = f.lines();
            // Reached only when every line was written: an exception from the check skips the
            // commit and the success text.
            const QString path = f.commit();
            if (result) result->setPlainText(QStringLiteral("Bodies and receipts: %1 lines written to %2").arg(lines).arg(QDir::toNativeSeparators(path)));
        });
        if (!done && result) result->setPlainText(QStringLiteral("The bodies and receipts check did not finish: see the message."));
    });
}

}  // namespace reports::reccheck
