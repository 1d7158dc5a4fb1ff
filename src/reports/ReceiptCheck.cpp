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
#include "reports/PensionerTab.h"
#include "reports/ReportPanel.h"
#include "shell/Shell.h"

namespace reports::reccheck {
namespace {

QString checkStamp(const QDateTime& t) { return t.isValid() ? ui::shortDate(t.date()) + QLatin1Char(' ') + ui::longTime(t.time()) : QString(); }

// The server compares receipt numbers without regard to case or trailing blanks.
QString receiptKey(const QString& nr) {
    QString k = nr.toLower();
    while (k.endsWith(QLatin1Char(' '))) k.chop(1);
    return k;
}

bool sharedSkipped(const QString& nr) { return nr == QLatin1String("None") || nr == QLatin1String("99999"); }

}  // namespace

QStringList checkLines(db::Connection& c, const QDate& recent, const QDate& older) {
    // Each body with its first receipt of the window, by the receipt's mortuary-number index.
    const db::Result bodies = c.query(
        QStringLiteral("select b.tranid, b.bodytag, b.idno, b.name, b.branch, b.scan1, b.ismember, b.receiptnr, "
                       "f.recnr, f.amount, f.recdate from body b left join funrec f on f.tranid = "
                       "(select min(g.tranid) from funrec g where g.mortno = b.bodytag and g.recdate > ?) "
                       "where b.scan1 > ? order by b.tranid"),
        {older, QDateTime(recent, QTime(0, 0))});
    QStringList lines;
    for (const db::Row& b : bodies) {
        const QString head = QStringList{b.str(u"bodytag"), b.str(u"idno"), b.str(u"name"), b.str(u"branch"), checkStamp(b.dateTime(u"scan1"))}
                                 .join(QLatin1Char(','));
        const QString nr = b.str(u"receiptnr"), member = b.str(u"ismember");
        if (!b.isNull(u"recnr"))
            lines << QStringList{head, b.str(u"recnr"), b.str(u"amount"), checkStamp(b.dateTime(u"recdate"))}.join(QLatin1Char(','));
        else if (member.size() > 5)
            lines << head + QStringLiteral(",Member : ") + member + QLatin1Char(',') + nr;
        else if (nr == QLatin1String("99999"))
            lines << head + QStringLiteral(",Transfer");
        else if (nr == QLatin1String("None"))
            lines << head + QStringLiteral(", No Receipt");
        else
            lines << head + QStringLiteral(", Wrong Receipt : ") + nr;
    }

    // Every body of the longer window that shares a number with a recent body, in one round trip.
    const db::Result shared = c.query(
        QStringLiteral("select o.tranid, o.bodytag, o.receiptnr from body o where o.scan1 > ? and o.receiptnr in "
                       "(select b.receiptnr from body b where b.scan1 > ? and b.receiptnr not in ('None', '99999')) "
                       "order by o.tranid"),
        {QDateTime(older, QTime(0, 0)), QDateTime(recent, QTime(0, 0))});
    std::map<QString, std::vector<std::pair<qint64, QString>>> byNumber;
    for (const db::Row& o : shared) byNumber[receiptKey(o.str(u"receiptnr"))].push_back({o.toInt(u"tranid"), o.str(u"bodytag")});
    for (const db::Row& b : bodies) {
        const QString nr = b.str(u"receiptnr");
        if (b.isNull(u"receiptnr") || sharedSkipped(nr)) continue;
        const auto it = byNumber.find(receiptKey(nr));
        if (it == byNumber.end()) continue;
        const qint64 self = b.toInt(u"tranid");
        bool other = false;
        for (const auto& [id, tag] : it->second) other = other || id != self;
        if (!other) continue;
        QString line = QStringLiteral("Receipt Problem : ") + nr;
        for (const auto& [id, tag] : it->second) line += QLatin1Char(',') + tag;
        lines << line;
    }
    return lines;
}

void addReceiptCheck(ReportPanel& r, Shell& w) {
    QWidget* tab = r.TabSheet6;
    auto* recent = ui::dateEdit(tab, "rdt1", 0, 0, 100);
    auto* older = ui::dateEdit(tab, "rdt2", 0, 0, 100);
    recent->hide();
    older->hide();
    // The button stands right of the tools' result box, which gives up the room.
    if (auto* result = tab->findChild<QPlainTextEdit*>(QStringLiteral("PensResult"))) result->setGeometry(16, 306, 770, 76);
    QPushButton* b = ui::button(tab, "Button137", QStringLiteral("Button137"), 796, 306, 120, 25);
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
        recent->setDate(today.addDays(-21));
        older->setDate(today.addDays(-160));
        ui::BusyCursor busy;
        const bool done = w.guard(__PRETTY_FUNCTION__, [&] {
            const QStringList lines = checkLines(w.db(), recent->date(), older->date());
            ReportFile f(QStringLiteral("Ch_Rec.csv"), {}, true);
            for (const QString& l : lines) f.line(l);
            const QString path = f.commit();
            if (result) result->setPlainText(QStringLiteral("Bodies and receipts: %1 lines written to %2").arg(lines.size()).arg(QDir::toNativeSeparators(path)));
        });
        if (!done && result) result->setPlainText(QStringLiteral("The bodies and receipts check did not finish: see the message."));
    });
}

}  // namespace reports::reccheck
