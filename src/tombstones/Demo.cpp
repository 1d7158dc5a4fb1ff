#include "tombstones/Demo.h"

#include <QtCore/QDate>

#include "funerals/DemoArrange.h"
#include "members/Api.h"
#include "platform/db/Db.h"
#include "shared/Session.h"
#include "tombstones/Orders.h"
#include "tombstones/Steps.h"

namespace tombstones {

void seedDemoTombstones(db::Connection& c, StockApi* stock) {
    if (!c.query(QStringLiteral("select tranid from tombstone where Purchaser is not null limit 1")).empty()) return;
    // Authorisations the manager issued for the marble book, which is out of
    // stock: the first is spent by a sale below, the second waits for a newcomer's.
    for (const char* nr : {"120934", "305518"})
        if (c.query(QStringLiteral("select tranid from tombauth where authno = ?"), {QString::fromLatin1(nr)}).empty())
            c.exec(QStringLiteral("insert into tombauth (authno, username, branch, dateauth, authcomm, used) values "
                                  "(?, 'Administrator', 'Head Office', current_timestamp, 'Marble book ordered from the quarry', 'N')"),
                   {QString::fromLatin1(nr)});
    Session s;
    s.UserName = QStringLiteral("Borelo Cashier");
    s.UserBranch = QStringLiteral("Borelo");
    s.mymac = QStringLiteral("DEMO");
    const QDate today = QDate::currentDate();
    struct Sale {
        const char *deceased, *branch, *stone, *stoneam, *base, *baseam, *dest, *purchaser, *cell;
        const char* auth;
        const char* tr;          // the TR number the branch gave
        int erectInDays;         // the requested erection date from today
        Step upTo;               // the last step taken (Claim: none after the sale's own claim)
    };
    const Sale sales[] = {
        {"Thandi Mokoena", "Borelo", "ST003", "4500", "Base 900 mm", "800", "Erection", "Sipho Mokoena", "0821234567", nullptr, "TR-3101", 45,
         Step::Claim},
        {"Pieter van Wyk", "Borelo", "ST010", "8000", "Base 1200 mm", "1100", "Branch", "Anna van Wyk", "0834445566", nullptr, "TR-3102", 45,
         Step::Claim},
        {"Grace Dube", "Castry", "ST010", "8000", "", "", "Erection", "Joseph Dube", "0725556677", nullptr, "", 45, Step::Claim},
        {"Lindiwe Zulu", "Borelo", "ST012", "6200", "Base 900 mm", "800", "Erection", "Mandla Zulu", "0796667788", "120934", "", 45,
         Step::Claim},
        {"Kagiso Molefe", "Borelo", "ST003", "4500", "Base 900 mm", "800", "Erection", "Lerato Molefe", "0825556677", nullptr, "TR-3104",
         60, Step::Authorise},
        {"Nomsa Khumalo", "Castry", "ST003", "4500", "Base 900 mm", "800", "Erection", "Bongani Khumalo", "0731112233", nullptr, "TR-3105",
         20, Step::Transport},
        {"Johan Botha", "Borelo", "ST003", "4500", "Base 900 mm", "800", "Branch", "Elsa Botha", "0842223344", nullptr, "TR-3106", -220,
         Step::Transport},
        {"Ruth Ndlovu", "Borelo", "ST003", "4500", "", "", "Branch", "Themba Ndlovu", "0763334455", nullptr, "TR-3107", -250,
         Step::Return},
        {"Samuel Mahlangu", "Castry", "ST010", "8000", "", "", "Erection", "Grace Mahlangu", "0714445566", nullptr, "TR-3108",
         -10, Step::Erect},
    };
    // The steps in their order, and who takes them.
    const std::pair<Step, const char*> road[] = {{Step::Authorise, "Head Office"}, {Step::Cut, "Workshop"}, {Step::Done, "Workshop"},
                                                 {Step::Transport, "Workshop"}, {Step::Erect, "Borelo"}, {Step::Return, "Workshop"}};
    for (const Sale& sale : sales) {
        const bool erection = qstrcmp(sale.dest, "Erection") == 0;
        const qint64 fee = erection ? 700 : 0, obstruction = erection ? 150 : 0;
        const qint64 total = QByteArray(sale.stoneam).toLongLong() + QByteArray(sale.baseam).toLongLong() + fee + obstruction;
        NewOrder o;
        auto set = [&](const char* col, const QVariant& v) { o.values.insert(QString::fromLatin1(col), v); };
        set("Deceased", QString::fromUtf8(sale.deceased));
        set("Branch", QString::fromLatin1(sale.branch));
        set("StoneNr", QString::fromLatin1(sale.stone));
        set("stoneam", QString::fromLatin1(sale.stoneam));
        set("bass", QString::fromLatin1(sale.base));
        set("erecam", QString::fromLatin1(sale.baseam));
        set("Destination", QString::fromLatin1(sale.dest));
        set("baseam", QString::number(fee));
        set("obsam", erection ? QString::number(obstruction) : QString());
        set("yard", QStringLiteral("Private"));
        set("osize", QStringLiteral("00"));
        set("roadacc", QStringLiteral("Tar road"));
        set("GraveCleaned", QStringLiteral("Family"));
        set("GraveCover", QStringLiteral("Concrete"));
        set("Purchaser", QString::fromUtf8(sale.purchaser));
        set("PurTelC", QString::fromLatin1(sale.cell));
        set("StoneName", QString::fromUtf8(sale.deceased));
        set("StoneMess", QStringLiteral("Forever in our hearts"));
        set("InvAmount", QString::number(total));
        set("layb", QStringLiteral("N"));
        for (const char* d : {"DateDeath", "DateFun", "DateRec", "StoneDate2", "laybdate1"}) set(d, today.addDays(-20));
        set("StoneDate1", QDate(1950, 6, 1));
        for (const char* d : {"ErectDate", "coldate"}) set(d, today.addDays(sale.erectInDays));
        set("AuthNo", QString::fromLatin1(sale.tr));
        set("UnVeilDate", today.addDays(52));
        set("laybdate2", today.addMonths(6));
        o.noStock = sale.auth != nullptr;
        o.authNo = QString::fromLatin1(sale.auth);
        const Inserted stored = insert(c, s, o);
        if (sale.upTo == Step::Claim || !stored.tranid) continue;
        StepOrder order{stored.tranid, QString(), QString::fromLatin1(sale.stone), QString::fromUtf8(sale.deceased)};
        for (const auto& [step, branch] : road) {
            // A stone for the branch is collected or returned; one for the grave is erected.
            if (step == Step::Return && erection) continue;
            if (step == Step::Erect && sale.upTo == Step::Return) continue;
            Session by;
            by.UserBranch = QString::fromLatin1(branch);
            by.UserName = by.UserBranch + QStringLiteral(" Demo");
            by.mymac = QStringLiteral("DEMO");
            take(c, by, stock, step, order, today.addDays(-5));
            if (step == sale.upTo) break;
        }
    }
    seedDemoSearchAndCalls(c, stock, today);
}

namespace {
// A demo identity number: the birth date and sequence given, its check digit worked out.
QString demoId(const char* twelve) {
    for (char d = '0'; d <= '9'; ++d) {
        const QString id = QString::fromLatin1(twelve) + QLatin1Char(d);
        if (members::idValid(id)) return id;
    }
    return {};
}
}  // namespace

void seedDemoSearchAndCalls(db::Connection& c, StockApi* stock, const QDate& today) {
    // An accepted cash claim with no order yet, on a demo member's policy, and
    // the deceased's arrangement: the search makes the order from the claim.
    const db::Result m = c.query(QStringLiteral("select lidno from lededata where status = 3 order by tranid limit 1"));
    const QString member = m.empty() ? QString() : m.first().str(u"lidno");
    const QString id = demoId("480303580008");
    if (c.query(QStringLiteral("select tranid from claims where DeceasedId = ?"), {id}).empty())
        c.exec(QStringLiteral("insert into claims (LidNo, ClaimNr, ClaimDate, ClaimAmount, DateOfDeath, ClaimSettled, ClaimSur, DeceasedId, "
                              "DeceasedSur, DeceasedIni, cashfuneral, ClaimStatus, claimtel, tombnr, claimuser, claimdone) "
                              "values (?, '9', ?, '10000', ?, '0', 'Sithole', ?, 'Sithole', 'Moses', '1', 'Accepted', '0825551900', 'ST003', "
                              "'Administrator', ?)"),
               {member, today.addDays(-40), today.addDays(-45), id, QDateTime(today.addDays(-40), QTime(10, 30))});
    if (!stock) return;
    // Arrangements made as the wizard makes them: Moses Sithole's, and three
    // of six to eighteen months ago with no stone, for the call list.
    struct Funeral {
        const char *id12, *name, *gender, *reporter, *relation, *phone;
        int diedDaysAgo;
    };
    const Funeral funerals[] = {{"480303580008", "Moses Sithole", "Male", "Ruth Sithole", "Wife", "0825551900", 45},
                                {"520612580008", "Agnes Mthembu", "Female", "Sibusiso Mthembu", "Son", "0835552001", 240},
                                {"610909580008", "Petrus Nel", "Male", "Marie Nel", "Wife", "0845552002", 300},
                                {"441111580008", "Elias Radebe", "Male", "Thabo Radebe", "Grandson", "0725552003", 400}};
    for (const Funeral& f : funerals) {
        const QString decid = demoId(f.id12);
        if (!c.query(QStringLiteral("select tranid from funeral where DecId = ?"), {decid}).empty()) continue;
        const QDate died = today.addDays(-f.diedDaysAgo);
        const QDateTime grave(died.addDays(7), QTime(10, 0));
        funerals::record::Page p = funerals::demo::opened(QDateTime(died.addDays(1), QTime(9, 0)), QStringLiteral("Borelo"));
        const std::pair<const char*, QVariant> typed[] = {
            {"FunRec", died.addDays(1)}, {"FunName", QString::fromLatin1(f.name)}, {"FunId", decid},
            {"FunGend", QString::fromLatin1(f.gender)}, {"FunCause", QStringLiteral("Natural")}, {"DeathDate", died},
            {"ReportName", QString::fromLatin1(f.reporter)}, {"ReportRel", QString::fromLatin1(f.relation)},
            {"ReportPhone", QString::fromLatin1(f.phone)}, {"FunTipe", QStringLiteral("Cash Funeral")}, {"ComboBox35", QStringLiteral("Cash")},
            {"ComboBox34", QStringLiteral("Funeral")}, {"CheckBox2", true}, {"ChurchToGrave", grave.date()}, {"T5", grave.time()},
            {"LowerDate", grave.date()}, {"T4", grave.time().addSecs(3600)}, {"Coffin", QStringLiteral("Pine Casket Standard")},
            {"CoffinAm", QStringLiteral("4500.00")}};
        for (const auto& [control, value] : typed) p.insert(QLatin1String(control), value);
        funerals::demo::arrange(c, funerals::demo::operatorOf(QStringLiteral("Borelo Cashier"), QStringLiteral("Borelo")), *stock, p);
    }
}

}  // namespace tombstones
