// Demo funeral receipts: today's receipts of Borelo's cashier and the
// administrator at the desk (a funeral, a tombstone, a coffin and flowers) to
// reprint, receipts on two authorised arrangements (Nomsa Khumalo's still has
// a balance to take a receipt on), and a body whose arrangement a member
// referred, so that the desk's funeral receipt credits that member.
#include <QtCore/QDateTime>

#include "funerals/DemoArrange.h"
#include "funerals/FunReceipt.h"
#include "platform/db/Db.h"
#include "shared/Counters.h"
#include "shared/Session.h"

namespace funerals {

namespace {

// The deceased of an arrangement referred by a member, whose body is on file.
const QString kReferredId = QStringLiteral("7105045123080");

QString take(db::Connection& c, const QString& branch) {
    // Receipt numbers are one series over every branch.
    const auto n = counters::take(c, QStringLiteral("funrec"), branch);
    return n ? QString::number(funrec::firstFree(c, *n)) : QString();
}

}  // namespace

void seedDemoReceipts(db::Connection& c, StockApi& stock) {
    const QDateTime now = QDateTime::currentDateTime();
    if (c.query(QStringLiteral("select tranid from funeral where DecId = ? limit 1"), {kReferredId}).empty()) {
        const auto member = c.query(QStringLiteral("select lidno from lededata where sur = 'Mokoena' and status = 3 order by tranid limit 1"));
        c.exec(QStringLiteral("insert into body (bodytag, name, idno, branch, inmort, scan1, havefun, ismember) "
                              "values ('Bo0001237', 'Lwazi Ndlovu', ?, 'Borelo', 'Y', ?, 'Y', 'N')"),
               {kReferredId, now.addDays(-3)});
        // A package deal, which is what a referring member's number goes with.
        record::Page p = demo::opened(now, QStringLiteral("Borelo"));
        const std::pair<const char*, QVariant> typed[] = {
            {"FunRec", now.date().addDays(-2)}, {"FunName", QStringLiteral("Lwazi Ndlovu")}, {"FunId", kReferredId},
            {"FunGend", QStringLiteral("Male")}, {"FunCause", QStringLiteral("Natural")}, {"DeathDate", now.date().addDays(-4)},
            {"Edit338", QStringLiteral("Bo0001237")}, {"ReportName", QStringLiteral("Ayanda Ndlovu")}, {"ReportRel", QStringLiteral("Wife")},
            {"ReportPhone", QStringLiteral("0825550177")}, {"FunTipe", QStringLiteral("Cash Funeral")}, {"ComboBox35", QStringLiteral("Cash")},
            {"ComboBox34", QStringLiteral("Funeral")}, {"CheckBox2", true}, {"ComboBox259", QStringLiteral("Adult Foil Flat Lid Coffin")},
            {"Edit755", member.empty() ? QString() : member.first().str(u"lidno")}};
        for (const auto& [control, value] : typed) p.insert(QLatin1String(control), value);
        demo::arrange(c, demo::operatorOf(QStringLiteral("Borelo Cashier"), QStringLiteral("Borelo")), stock, p);

        // Receipts on two authorised arrangements, taken as Issue Receipt takes them: one, and two of three.
        struct OnArr { const char* name; const char* branch; const char* user; const char* payer; int amounts[2]; };
        const OnArr arr[] = {{"Nomsa Khumalo", "Borelo", "Borelo Cashier", "Sipho Khumalo", {1000, 0}},
                             {"Maria Pretorius", "Head Office", "Administrator", "Johan Pretorius", {2000, 1500}}};
        for (const OnArr& a : arr) {
            const auto f = c.query(QStringLiteral("select tranid, Balance from funeral where DecName = ? order by tranid limit 1"),
                                   {QString::fromLatin1(a.name)});
            if (f.empty()) continue;
            const Session cashier = demo::operatorOf(QString::fromLatin1(a.user), QString::fromLatin1(a.branch));
            for (int i = 0; i < 2 && a.amounts[i] > 0; ++i) {
                funrec::OnArrangement r;
                r.tranid = f.first().toInt(u"tranid");
                r.rands = a.amounts[i];
                r.payer = QString::fromLatin1(a.payer);
                r.comments = QStringLiteral("Deposit");
                r.date = now.date().addDays(-3 + i);
                r.shownBalance = f.first().str(u"Balance");
                // A database without the branch's counter (a smaller demo) takes none.
                if (funrec::issueOnArrangement(c, cashier, r).result != funrec::Result::Issued) break;
            }
        }

        db::inTransaction(c, [&] {
            // Today's desk receipts of each kind, for the reprint.
            struct Desk { const char* user; const char* branch; const char* what; const char* payer; const char* amount;
                          const char* deceased; const char* stonenr; const char* item; const char* cofname; };
            const Desk desk[] = {
                {"Borelo Cashier", "Borelo", "Funeral", "Thabo Mokoena", "1500", "Thandi Mokoena", nullptr, nullptr, nullptr},
                {"Borelo Cashier", "Borelo", "Tombstone", "Pieter van Wyk", "2500.50", nullptr, "ST-1044", nullptr, nullptr},
                {"Borelo Cashier", "Borelo", "Coffin / Flower", "Grace Dlamini", "1850", nullptr, nullptr, "Pine casket",
                 "Pine Casket Standard"},
                {"Borelo Cashier", "Borelo", "Coffin / Flower", "Grace Dlamini", "300", nullptr, nullptr, "Roses", "Roses"},
                {"Administrator", "Head Office", "Funeral", "Lerato Mahlangu", "2000", "Lerato Mahlangu", nullptr, nullptr, nullptr},
                {"Administrator", "Head Office", "Coffin / Flower", "Lerato Mahlangu", "20", nullptr, nullptr, "Programmes",
                 "Programme - Doves"},
            };
            for (const Desk& d : desk) {
                const QString nr = take(c, QString::fromLatin1(d.branch));
                if (nr.isEmpty()) continue;
                auto text = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
                c.exec(QStringLiteral("insert into funrec (recnr, recnrkey, payer, amount, recdate, balance, `user`, comments, datemod, "
                                      "deceased, stonenr, jobnr, item, cofname, branch, what) "
                                      "values (?, ?, ?, ?, ?, '0', ?, 'Demo receipt', ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {nr, nr, QString::fromLatin1(d.payer), QString::fromLatin1(d.amount), now.date(), QString::fromLatin1(d.user), now,
                        text(d.deceased), text(d.stonenr), d.stonenr ? QVariant(QStringLiteral("J-88")) : QVariant(), text(d.item),
                        text(d.cofname), QString::fromLatin1(d.branch), QString::fromLatin1(d.what)});
            }
        });
    }
    // The reprint lists the cashier's receipts of today: the demo's are
    // today's whenever the demo runs.
    c.exec(QStringLiteral("update funrec set datemod = timestamp(current_date, time(datemod)), recdate = current_date "
                          "where comments = 'Demo receipt' and datemod < current_date"));
}

}  // namespace funerals
