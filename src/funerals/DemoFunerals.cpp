/*
 * Fills the Borelo branch with demo stock, places, bodies, a lowering device and one cash funeral,
 * and runs the other demo seeders in a fixed order. Each step here looks for its own rows first,
 * so a repeated run leaves existing data as it stands. The bodies are written directly with SQL,
 * while the arrangement goes through demo::arrange with page values keyed by control name. The
 * receipts step looks arrangements up by the deceased's name, so it comes after the steps that
 * make them.
 */
#include "funerals/DemoFunerals.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include "funerals/DemoArrange.h"
#include "platform/db/Db.h"
#include "shared/Session.h"

namespace funerals {

namespace {

// The goods an arrangement of Borelo takes out of stock once it is
// authorised, besides the coffins and shrouds the stock demo holds.
void seedArrangementGoods(db::Connection& c) {
    // The check is on code and branch together, row by row, so a missing article is added even
    // when the others exist. A quantity already reduced by sales is not set back to onHand.
    struct Goods { const char* code; const char* description; int onHand; };
    const Goods goods[] = {{"FR001", "Roses", 8}, {"W20079", "Wooden Cross", 5}, {"BL001", "BLANKETS", 12}};
    for (const Goods& g : goods) {
        if (!c.query(QStringLiteral("select tranid from stock where StockCode = ? and Branch = 'Borelo'"), {QString::fromLatin1(g.code)}).empty())
            continue;
        c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, Creator) values (?, 'Borelo', ?, ?, 'Administrator')"),
               {QString::fromLatin1(g.code), QString::fromLatin1(g.description), g.onHand});
    }
}

}  // namespace

// Defined in source files of their own and declared here by hand: a changed signature there has to
// be repeated here, or the link fails.
void seedRegisterDemo(db::Connection& c, StockApi& stock);
void seedDemoReceipts(db::Connection& c, StockApi& stock);
void seedDemoClaims(db::Connection& c);

// Three bodies at Borelo, the places, a lowering device and an arrangement
// for the third body; once, by the first body's tag (the other demos add
// bodies of their own).
static void seedBodiesAndPlaces(db::Connection& c, StockApi& stock) {
    // The first tag stands for the whole set, since the bodies are inserted in one transaction.
    if (!c.query(QStringLiteral("select tranid from body where bodytag = 'Bo0001234' limit 1")).empty()) return;
    const QDateTime now = QDateTime::currentDateTime();
    db::inTransaction(c, [&] {
        // Places are added only when group 37 is empty, numbered from 1 in list order, so a list
        // the installation already keeps is not mixed with these.
        if (c.query(QStringLiteral("select tranid from generics where GenGroupID = 37 limit 1")).empty()) {
            const QStringList places = {QStringLiteral("Avalon Cemetery"), QStringLiteral("Borelo Community Hall"),
                                        QStringLiteral("Castry Crematorium"), QStringLiteral("St Mary's Church"),
                                        QStringLiteral("Westpark Cemetery")};
            for (int i = 0; i < places.size(); ++i)
                c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (37, ?, ?)"),
                       {i + 1, places[i]});
        }
        struct Body { const char* tag; const char* name; const char* idno; };
        const Body bodies[] = {{"Bo0001234", "Thandi Mokoena", "5003120123087"},
                               {"Bo0001235", "Pieter van Wyk", "4711035012085"},
                               {"Bo0001236", "Grace Dlamini", "6208230456082"}};
        // havefun starts as 'N' for all three, the third body included; its arrangement is made
        // after this transaction.
        for (const Body& b : bodies)
            c.exec(QStringLiteral("insert into body (bodytag, name, idno, branch, inmort, scan1, havefun, ismember) "
                                  "values (?, ?, ?, 'Borelo', 'Y', ?, 'N', 'N')"),
                   {QString::fromLatin1(b.tag), QString::fromLatin1(b.name), QString::fromLatin1(b.idno), now.addDays(-2)});
        c.exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv, servdate) values ('LD-BO-01', 'Borelo', 12, ?)"),
               {now.date().addMonths(-2)});
    });
    // The third body already has an arrangement: a new one for its tag is refused.
    record::Page p = demo::opened(now, QStringLiteral("Borelo"));
    // The funeral is three days ahead at 10:00, and T4 below puts the lowering an hour later, at
    // 11:00, on the same date.
    const QDateTime grave(now.date().addDays(3), QTime(10, 0));
    // Keys are the control names of the wizard's pages and must match them exactly. Edit338
    // carries the body's tag, and FunId repeats that body's idno, which ties the arrangement to
    // the third row above.
    const std::pair<const char*, QVariant> typed[] = {
        {"FunRec", now.date().addDays(-1)}, {"FunName", QStringLiteral("Grace Dlamini")}, {"FunId", QStringLiteral("6208230456082")},
        {"FunGend", QStringLiteral("Female")}, {"FunCause", QStringLiteral("Natural")}, {"DeathDate", now.date().addDays(-3)},
        {"Edit338", QStringLiteral("Bo0001236")}, {"ReportName", QStringLiteral("Sipho Dlamini")}, {"ReportRel", QStringLiteral("Son")},
        {"ReportPhone", QStringLiteral("0825550199")}, {"FunTipe", QStringLiteral("Cash Funeral")}, {"ComboBox35", QStringLiteral("Cash")},
        {"ComboBox34", QStringLiteral("Funeral")}, {"CheckBox2", true}, {"ChurchToGrave", grave.date()}, {"T5", grave.time()},
        {"LowerDate", grave.date()}, {"T4", grave.time().addSecs(3600)}, {"Coffin", QStringLiteral("Pine Casket Standard")},
        {"CoffinAm", QStringLiteral("4500.00")}, {"Shroud", QStringLiteral("Shroud White")}, {"ShroudAm", QStringLiteral("150.00")}};
    for (const auto& [control, value] : typed) p.insert(QLatin1String(control), value);
    // arrange prices the page and writes the numbers it takes back into p; the returned key is not
    // needed here.
    demo::arrange(c, demo::operatorOf(QStringLiteral("Borelo Cashier"), QStringLiteral("Borelo")), stock, p);
}

// Goods come first so that they are in stock before an arrangement is authorised.
void seedDemoFunerals(db::Connection& c, StockApi& stock) {
    seedArrangementGoods(c);
    seedRegisterDemo(c, stock);
    seedBodiesAndPlaces(c, stock);
    seedDemoReceipts(c, stock);
    seedDemoClaims(c);
}

}  // namespace funerals
