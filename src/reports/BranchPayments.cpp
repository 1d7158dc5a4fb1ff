/*
 * Writes two CSV lists of receipts over a span of dates: other payments of a chosen branch
 * followed by funeral receipts, and funeral receipts alone with the details of the deceased. Each
 * run reads its dates from the panel, settles which branch the operator may see, opens a report
 * file and hands a line sink to the matching query function. Rows are formatted and written as
 * they stream in, and the file is committed only after the last one. The query functions take the
 * branch decision as arguments and know nothing of the session.
 */
#include "reports/BranchPayments.h"

#include <QtWidgets/QComboBox>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "shared/ReportFile.h"
#include "shared/Session.h"

namespace reports::branchpay {
namespace {

const QString kBranchSep = QStringLiteral(" , ");

// Throwing Skip here ends the run before anything is audited or a file is opened, since both runs
// read their dates first.
QDate branchPayInput(Context& ctx, const char* name) {
    const QDate d = ctx.in.date(name);
    if (!d.isValid()) throw Skip(QStringLiteral("no date given"));
    return d;
}

}  // namespace

// `branch` narrows only the otherkwit half; the funrec half is narrowed by `heldTo` alone.
void branchOtherLines(db::Connection& c, const QString& branch, const QDate& from, const QDate& to, const QString& heldTo, LineSink& out) {
    const DayWindow w = days(from, to);
    out.line(QStringLiteral(" Receipt Nr , Amount , Operator , Comments , Date , Time "));
    // Values stand in placeholder order: three for the first select, two for the second. The
    // lock's condition sits at the end of the second select, so onBranch must come after these
    // five.
    db::Params p{w.from, w.until, branch, w.from, w.until};
    const QString locked = Lock{heldTo}.onBranch(QStringLiteral("branch"), p);
    // The order must match the names given to Positions, as the enumerators index into that list.
    enum { Part, Nr, Amount, Who, Note, Done };
    const Positions col({u"part", u"nr", u"amount", u"who", u"note", u"done"});
    QString line;
    // The union takes its column names from the first select, so funrec's columns are found as nr,
    // who and done too. Sorting on part first keeps the otherkwit rows ahead of the funrec rows,
    // each group by time and then tranid.
    c.stream(QStringLiteral("(select 0 as part, tranid, RecNr as nr, RecAmount as amount, `User` as who, Comments as note, DateMod as done "
                            "from otherkwit where DateMod >= ? and DateMod < ? and Branch = ?) union all "
                            "(select 1, tranid, recnr, amount, `user`, comments, datemod from funrec where datemod >= ? and datemod < ?%1) "
                            "order by part, done, tranid")
                 .arg(locked),
             p, {}, [&](const db::Row& r) {
                 out.row();
                 col.find(r);
                 const db::Stamp t = col.local(r, Done);
                 line.resize(0);
                 col.append(line, r, Nr);
                 line += kBranchSep;
                 col.append(line, r, Amount);
                 line += QLatin1Char(',');
                 col.append(line, r, Who);
                 line += kBranchSep;
                 col.append(line, r, Note);
                 line += kBranchSep;
                 if (t.date.isValid()) line += ui::shortDate(t.date);
                 // Only otherkwit rows (part 0) get a time field; funrec rows end at the date.
                 if (r.toInt(col[Part]) == 0) {
                     line += kBranchSep;
                     if (t.date.isValid()) line += ui::longTime(t.time);
                 }
                 out.line(line);
             });
}

void funeralPaymentLines(db::Connection& c, const QString& userBranch, bool allBranches, const QDate& from, const QDate& to, LineSink& out) {
    out.line(QStringLiteral(
        "Receipt , Amount , User , Date , Deceased, Deceased ID , Payer , BodyTag , branch, Contact, Stone Nr , Job Nr, Item , What"));
    QString sql = QStringLiteral("select recnr, amount, `user`, datemod, deceased, decid, payer, mortno, branch, payercont, stonenr, jobnr, "
                                 "item, what from funrec where datemod >= ? and datemod <= ?");
    db::Params params{QDateTime(from, QTime(1, 0)), QDateTime(to, QTime(23, 59))};
    // The condition and its value are added together, so placeholders and parameters stay in step.
    if (!allBranches) {
        sql += QStringLiteral(" and branch = ?");
        params << userBranch;
    }
    enum { Recnr, Amount, User, Datemod, Deceased, Decid, Payer, Mortno, Branch, Payercont, Stonenr, Jobnr, Item, What };
    const Positions col({u"recnr", u"amount", u"user", u"datemod", u"deceased", u"decid", u"payer", u"mortno", u"branch", u"payercont",
                         u"stonenr", u"jobnr", u"item", u"what"});
    QString line;
    c.stream(sql + QStringLiteral(" order by datemod, tranid"), params, {}, [&](const db::Row& r) {
        out.row();
        // Positions are looked up before the branch test, which already reads through them.
        col.find(r);
        // The server compares the branch without regard to case; the operator's branch must match as written.
        if (!allBranches && r.str(col[Branch]) != userBranch) return;
        line.resize(0);
        col.append(line, r, Recnr);
        // Runs over the enumerators from Amount to What, so their order is also the order of the
        // fields under the header.
        for (int k = Amount; k <= What; ++k) {
            line += kBranchSep;
            if (k == Datemod) line += col.shortDate(r, k);
            else col.append(line, r, k);
        }
        out.line(line);
    });
}

// The match is exact and case-sensitive: "Castry" gives "Castry", while "castry" or an unlisted
// branch gives an empty folder.
QString funeralPaymentFolder(const QString& userBranch) {
    static const QStringList branches = {"Borelo", "Castry", "Davelo", "Fenmar", "Gorvik"};
    return branches.contains(userBranch) ? userBranch : QString();
}

namespace {

void branchOtherPayments(Context& ctx) {
    const QDate from = branchPayInput(ctx, "OthPay1"), to = branchPayInput(ctx, "OthPay2");
    QString branch = ctx.in.text("ComboBox24");
    if (branchLocked(ctx.session)) {
        // The lock's branch replaces whatever was picked, before the query uses it. The lambda
        // holds its own copy of the text because it runs on another thread.
        branch = lockOf(ctx.session).branch;
        // The operator sees the branch the list was made for; the panel is touched on its own thread.
        ctx.onControl<QComboBox>("ComboBox24", [branch](QComboBox* c) { c->setEditText(branch); });
    }
    ctx.audit(QStringLiteral("Report, Branch : Other Payments."));
    ctx.check();
    const QDate today = sysinfo::today();
    // The name carries only month and day, so runs on the same day share it.
    ReportFile f(fileName(QStringLiteral("Other_Pay_"), {today.month(), today.day()}, QStringLiteral("_"), QStringLiteral(".csv")));
    FileLines out(f, &ctx);
    branchOtherLines(ctx.db, branch, from, to, lockOf(ctx.session).branch, out);
    ctx.commit(f);
}

void funeralPayments(Context& ctx) {
    const QDate from = branchPayInput(ctx, "FunPayFrom"), to = branchPayInput(ctx, "FunPayTo");
    const Session& s = ctx.session;
    // A locked operator gets its own branch's funeral receipts, wherever it works.
    const bool locked = branchLocked(s);
    ctx.check();
    const QDateTime now = sysinfo::now();
    // The operator's branch reaches the file name only made safe.
    const QString name = QStringLiteral("FunePay_") + safePart(s.UserBranch) + QLatin1Char('_')
                         + fileName(QString(), {now.date().month(), now.date().day()}, QStringLiteral("_"), QString()) + QLatin1Char('-')
                         + fileName(QString(), {now.time().hour(), now.time().minute(), now.time().second()}, QStringLiteral("_"),
                                    QStringLiteral(".csv"));
    // The deceased and their ID numbers: the owner reads it alone.
    ReportFile f(name, funeralPaymentFolder(s.UserBranch));
    FileLines out(f, &ctx);
    // A lock wins over head office rights: all branches are listed only for an unlocked head
    // office operator. The rows follow the lock's branch, while file name and folder follow the
    // operator's own.
    funeralPaymentLines(ctx.db, locked ? lockOf(s).branch : s.UserBranch, !locked && s.headOfficeLike(), from, to, out);
    ctx.commit(f);
    // Audited after the commit, so a run that throws earlier leaves no entry; the other payments
    // run audits before it opens its file.
    ctx.audit(QStringLiteral("Report, Funeral payments."));
}

}  // namespace

void install() { registerReports({{"CheckBox35", branchOtherPayments}, {"CheckBox63", funeralPayments}}); }

}  // namespace reports::branchpay
