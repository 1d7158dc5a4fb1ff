#include "reports/BranchPayments.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"

namespace reports::branchpay {
namespace {

const QString kBranchSep = QStringLiteral(" , ");

QDate branchPayInput(Context& ctx, const char* name) {
    const QDate d = ctx.in.date(name);
    if (!d.isValid()) throw Skip(QStringLiteral("no date given"));
    return d;
}

}  // namespace

QStringList branchOtherLines(db::Connection& c, const QString& branch, const QDate& from, const QDate& to, const QString& heldTo) {
    const DayWindow w = days(from, to);
    QStringList lines{QStringLiteral(" Receipt Nr , Amount , Operator , Comments , Date , Time ")};
    db::Params p{w.from, w.until, branch, w.from, w.until};
    const QString locked = Lock{heldTo}.onBranch(QStringLiteral("branch"), p);
    const db::Result r = c.query(
        QStringLiteral("(select 0 as part, tranid, RecNr as nr, RecAmount as amount, `User` as who, Comments as note, DateMod as done "
                       "from otherkwit where DateMod >= ? and DateMod < ? and Branch = ?) union all "
                       "(select 1, tranid, recnr, amount, `user`, comments, datemod from funrec where datemod >= ? and datemod < ?%1) "
                       "order by part, done, tranid")
            .arg(locked),
        p);
    for (const db::Row& row : r) {
        const QDateTime t = row.dateTime(u"done");
        QString l = row.str(u"nr") + kBranchSep + row.str(u"amount") + QLatin1Char(',') + row.str(u"who") + kBranchSep + row.str(u"note")
                    + kBranchSep + (t.isValid() ? ui::shortDate(t.date()) : QString());
        if (row.toInt(u"part") == 0) l += kBranchSep + (t.isValid() ? ui::longTime(t.time()) : QString());
        lines << l;
    }
    return lines;
}

QStringList funeralPaymentLines(db::Connection& c, const QString& userBranch, bool allBranches, const QDate& from, const QDate& to) {
    QStringList lines{QStringLiteral(
        "Receipt , Amount , User , Date , Deceased, Deceased ID , Payer , BodyTag , branch, Contact, Stone Nr , Job Nr, Item , What")};
    QString sql = QStringLiteral("select recnr, amount, `user`, datemod, deceased, decid, payer, mortno, branch, payercont, stonenr, jobnr, "
                                 "item, what from funrec where datemod >= ? and datemod <= ?");
    db::Params params{QDateTime(from, QTime(1, 0)), QDateTime(to, QTime(23, 59))};
    if (!allBranches) {
        sql += QStringLiteral(" and branch = ?");
        params << userBranch;
    }
    const db::Result r = c.query(sql + QStringLiteral(" order by datemod, tranid"), params);
    for (const db::Row& row : r) {
        // The server compares the branch without regard to case; the operator's branch must match as written.
        if (!allBranches && row.str(u"branch") != userBranch) continue;
        const QDateTime t = row.dateTime(u"datemod");
        lines << QStringList{row.str(u"recnr"), row.str(u"amount"), row.str(u"user"), t.isValid() ? ui::shortDate(t.date()) : QString(),
                             row.str(u"deceased"), row.str(u"decid"), row.str(u"payer"), row.str(u"mortno"), row.str(u"branch"),
                             row.str(u"payercont"), row.str(u"stonenr"), row.str(u"jobnr"), row.str(u"item"), row.str(u"what")}
                     .join(kBranchSep);
    }
    return lines;
}

QString funeralPaymentFolder(const QString& userBranch) {
    static const QStringList branches = {"Borelo", "Castry", "Davelo", "Fenmar", "Gorvik"};
    return branches.contains(userBranch) ? userBranch : QString();
}

namespace {

void branchOtherPayments(Context& ctx) {
    const QDate from = branchPayInput(ctx, "OthPay1"), to = branchPayInput(ctx, "OthPay2");
    QString branch = ctx.in.text("ComboBox24");
    if (branchLocked(ctx.session)) {
        branch = ctx.session.UserLock;
        // The operator sees the branch the list was made for; the panel is touched on its own thread.
        ctx.onWindow([branch] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* c = top->findChild<QComboBox*>(QStringLiteral("ComboBox24"))) c->setEditText(branch);
        });
    }
    ctx.audit(QStringLiteral("Report, Branch : Other Payments."));
    const QStringList lines = branchOtherLines(ctx.db, branch, from, to, lockOf(ctx.session).branch);
    ctx.check();
    const QDate today = sysinfo::today();
    ReportFile f(fileName(QStringLiteral("Other_Pay_"), {today.month(), today.day()}, QStringLiteral("_"), QStringLiteral(".csv")));
    for (const QString& l : lines) f.line(l);
    ctx.commit(f);
}

void funeralPayments(Context& ctx) {
    const QDate from = branchPayInput(ctx, "FunPayFrom"), to = branchPayInput(ctx, "FunPayTo");
    const Session& s = ctx.session;
    // A locked operator gets its own branch's funeral receipts, wherever it works.
    const bool locked = branchLocked(s);
    const QStringList lines = funeralPaymentLines(ctx.db, locked ? s.UserLock : s.UserBranch, !locked && s.headOfficeLike(), from, to);
    ctx.check();
    const QDateTime now = sysinfo::now();
    // The operator's branch reaches the file name only made safe.
    const QString name = QStringLiteral("FunePay_") + safePart(s.UserBranch) + QLatin1Char('_')
                         + fileName(QString(), {now.date().month(), now.date().day()}, QStringLiteral("_"), QString()) + QLatin1Char('-')
                         + fileName(QString(), {now.time().hour(), now.time().minute(), now.time().second()}, QStringLiteral("_"),
                                    QStringLiteral(".csv"));
    // The deceased and their ID numbers: the owner reads it alone.
    ReportFile f(name, funeralPaymentFolder(s.UserBranch), true);
    for (const QString& l : lines) f.line(l);
    ctx.commit(f);
    ctx.audit(QStringLiteral("Report, Funeral payments."));
}

}  // namespace

void install() { registerReports({{"CheckBox35", branchOtherPayments}, {"CheckBox63", funeralPayments}}); }

}  // namespace reports::branchpay
