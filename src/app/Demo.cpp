#include "app/Demo.h"

#include <QtCore/QDir>

#include "admin/AdminDemo.h"
#include "app/DemoHelp.h"
#include "admin/AuditDemo.h"
#include "admin/InsurerDemo.h"
#include "core/Demo.h"
#include "fleet/DemoFleet.h"
#include "funerals/DemoFunerals.h"
#include "members/DemoMembers.h"
#include "mortuary/DemoEquipment.h"
#include "mortuary/GenDemo.h"
#include "mortuary/Demo.h"
#include "payments/DemoFiles.h"
#include "platform/db/Db.h"
#include "reports/BankDemo.h"
#include "reports/BodyReports.h"
#include "reports/PolicyLists.h"
#include "reports/PolicyMovements.h"
#include "reports/CashierTimes.h"
#include "shared/Config.h"
#include "staff/Demo.h"
#include "tasks/Demo.h"
#include "stock/DemoOrders.h"
#include "stock/DemoSales.h"
#include "stock/DemoStock.h"
#include "stock/DemoStocktake.h"
#include "stock/Posting.h"
#include "tombstones/Demo.h"

namespace app {

QString demoFilesFolder(const QString& programFolder) { return QDir(programFolder).filePath(QStringLiteral("Demo payment files")); }

void seedDemo(db::Connection& c, const QString& name, const QString& programFolder) {
    const bool pelcora = name.compare(QLatin1String("pelcora"), Qt::CaseInsensitive) == 0;
    // The receipts on file before this set-up are not the demo's to date:
    // they were dated when they were made, by an earlier set-up or a save.
    const qlonglong before = c.query(QStringLiteral("select coalesce(max(tranid), 0) as t from lidkwit")).first().toInt(u"t");
    demo::seedDemo(c);
    std::vector<demo::HelpPage> walks;
    if (!pelcora)
        for (const DemoWalk& w : demoWalks()) walks.push_back(w.page);
    demo::seedHelpPages(c, walks);
    members::seedDemoMembers(c, pelcora);
    if (!pelcora) stock::seedDemoStock(c);
    stock::seedDemoStocktakes(c, !pelcora);
    if (!pelcora) stock::seedDemoSales(c);
    if (!pelcora) stock::seedDemoOrders(c);
    if (!pelcora) funerals::seedDemoFunerals(c, stock::api());
    if (!pelcora) fleet::seedDemoFleet(c);
    if (!pelcora) mortuary::seedDemoEquipment(c, programFolder);
    if (!pelcora) mortuary::seedDemoGenerators(c);
    if (!pelcora) mortuary::seedDemoMortuary(c);
    if (!pelcora) staff::seedDemoStaff(c);
    if (!pelcora) staff::seedDemoCvsAndContracts(c, Config::load(programFolder).value(QStringLiteral("ScansShare")), name);
    if (!pelcora) tombstones::seedDemoTombstones(c, &stock::api());
    if (!pelcora) tasks::seedDemoTasks(c);
    if (!pelcora) reports::seedDemoLists(c);
    if (!pelcora) reports::seedDemoPolicyMovements(c);
    if (!pelcora) reports::seedDemoCashierTakings(c);
    if (!pelcora) reports::bodies::seedDemoBodyInventory(c);
    if (!pelcora) admin::seedDemoInsurerTools(c);
    // Numbers tele-sales called before, for its called-number check.
    if (c.query(QStringLiteral("select tranid from telesales limit 1")).empty())
        c.exec(QStringLiteral("insert into telesales (telhome, telcell, telwork, datemod) values "
                              "('0125559001', '', '', current_timestamp), ('', '0825559002', '', current_timestamp)"));
    if (!pelcora) imports::writeDemoFiles(c, demoFilesFolder(programFolder));
    if (!pelcora) bankfiles::seedDemo(c, programFolder);
    // The audit trail's archive and the administrator's corrections.
    if (!pelcora) admin::seedDemoAuditTrail(c);
    if (!pelcora) admin::seedPayrollSmsMailDemo(c, programFolder);
    // Each demo member's premium receipts and cancellations made by this
    // set-up say the paid-to date their save left on the policy: its
    // paid-until now, a month less for each later premium receipt (a month
    // more for each later cancellation); a month end, February's the 28th. A
    // bank fee and its cancellation leave the date where it stood. A receipt
    // on file before it is left as it is.
    const QString kinds = QStringLiteral("('Premium', 'Manual receipt', 'Cancelled Receipt')");
    c.exec(QStringLiteral(
               "update lidkwit k join (select r.tranid, last_day((select l.bettot from lededata l where l.lidno = r.LIDNO order by l.tranid limit 1) "
               "- interval (select coalesce(sum(if(n.DESCR = 'Cancelled Receipt', -1, 1)), 0) from lidkwit n where n.LIDNO = r.LIDNO "
               "and n.DESCR in %1 and (n.DATUM > r.DATUM or (n.DATUM = r.DATUM and n.tranid > r.tranid))) month) as paidto "
               "from lidkwit r where (r.DESCR in %1 or r.DESCR in ('Bank Fees', 'Cancelled Bank Fees')) and r.LIDNO between ? and ? "
               "and r.tranid > ?) p on p.tranid = k.tranid set k.Bettot = if(day(p.paidto) = 29 and month(p.paidto) = 2, p.paidto - interval 1 day, p.paidto)")
               .arg(kinds),
           {members::demoMemberNumber(1, pelcora), members::demoMemberNumber(12, pelcora), before});
}

}  // namespace app
