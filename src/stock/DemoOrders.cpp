/*
 * Fills an empty orders table with four order requests, each taken a different distance through
 * create, authorise, issue and receive by the calls of the orders namespace. Before that it marks
 * three users for orders and adds the stock that the orders ask for; afterwards it adds four
 * assets if there are none. Run it after seedDemoStock, which does nothing once a stock row
 * exists.
 */
#include "stock/DemoOrders.h"

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Session.h"
#include "stock/Assets.h"
#include "stock/Orders.h"

namespace stock {

void seedDemoOrders(db::Connection& c) {
    // A single order, whatever its state, stops the whole seeding, assets included, so a second
    // run adds nothing.
    if (!c.query(QStringLiteral("select tranid from orders limit 1")).empty()) return;
    // The demo's operators take orders, so they are offered as addressees.
    c.exec(QStringLiteral("update users set orders = 'Y' where Code in ('ADMIN', 'CLERK', 'BORELO')"));
    // Prices in cents, as every stock price but a coffin's selling price; cost as the orders below pay it.
    struct Item { const char* code; const char* description; const char* buy; const char* sell; };
    // Each pair of branch and code is looked up by itself, six in all, so a row already there
    // keeps its prices and quantity. The buying prices agree with the order lines further down:
    // 24500 cents is the 245.00 of the paper, 8990 the 89.90 of the polish and 115000 the 1150.00
    // of the brake pads.
    for (const char* branch : {"Head Office", "Borelo"})
        for (const Item& i : {Item{"STA001", "Printer Paper A4 Box", "24500", "29900"}, Item{"VEH001", "Brake Pads Front", "115000", "139900"},
                              Item{"CLE001", "Floor Polish 5L", "8990", "11500"}})
            if (c.query(QStringLiteral("select tranid from stock where StockCode = ? and Branch = ?"), {QString::fromLatin1(i.code), QString::fromLatin1(branch)}).empty())
                c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, BuyPrice, SellPrice, Creator, built) "
                                      "values (?, ?, ?, 5, ?, ?, 'Administrator', 'N')"),
                       {QString::fromLatin1(i.code), QString::fromLatin1(branch), QString::fromLatin1(i.description),
                        QString::fromLatin1(i.buy), QString::fromLatin1(i.sell)});

    // Makes a session by hand, without a login, for the calls that need to know who acts and from
    // which branch. storedRights answers with 145 characters '1', so each position within that
    // length reads as '1'.
    auto as = [](const char* name, const char* branch) {
        Session s;
        s.UserName = QString::fromLatin1(name);
        s.UserBranch = QString::fromLatin1(branch);
        s.storedRights = [] { return QString(145, QLatin1Char('1')); };
        return s;
    };
    const Session borelo = as("Borelo Cashier", "Borelo"), clerk = as("Head Office Clerk", "Head Office"),
                  admin = as("Administrator", "Head Office");
    // Read once, so that all the dates below count from the same day.
    const QDate today = sysinfo::today();
    // Creates an order with the same fixed particulars each time and returns its key, which the
    // later steps need to find it. The order date of ten days ago lies before the issue and
    // receipt dates used below, which are five, three and two days ago.
    auto order = [&](const Session& from, const char* to, std::vector<orders::Line> lines, const char* company) {
        orders::NewOrder n;
        n.to = QString::fromLatin1(to);
        n.company = QString::fromLatin1(company);
        n.comment = QStringLiteral("Please deliver to the branch office.");
        n.category = QStringLiteral("Stationary");
        n.isAsset = QStringLiteral("No");
        n.haveStock = QStringLiteral("Yes");
        n.date = today.addDays(-10);
        n.quoteValid = today.addDays(20);
        n.lines = std::move(lines);
        return orders::create(c, from, n).key;
    };
    // Filled by position: the empty braces keep the places of fields left blank, so moving a field
    // within orders::Line would put these values in the wrong ones.
    const orders::Line paper{QStringLiteral("Printer Paper A4 Box"), QStringLiteral("3"), {}, {}, {}, {}, QStringLiteral("245.00"), {}, {}};
    const orders::Line polish{QStringLiteral("Floor Polish 5L"), QStringLiteral("2"), {}, {}, {}, {}, QStringLiteral("89.90"), {}, {}};
    const orders::Line brakes{QStringLiteral("Brake Pads Front"), QStringLiteral("1"), {}, {}, QStringLiteral("BKR 123 GP"), QStringLiteral("184200"),
                              QStringLiteral("1150.00"), {}, {}};
    // Quantities by slot, in the sequence of the order's lines: 3 of the paper, then 2 of the
    // polish. The slots after these, up to orders::kSlots, are empty strings.
    const std::array<QString, orders::kSlots> one = {QStringLiteral("3"), QStringLiteral("2")};
    // Waiting for authority, addressed to head office.
    order(borelo, "Head Office", {paper, polish}, "Office Supplies CC");
    // Authorised, waiting to be issued by head office.
    const qlonglong authorised = order(borelo, "Head Office", {brakes}, "Borelo Motor Spares");
    orders::authorise(c, admin, authorised);
    // Issued: Borelo receives it.
    const qlonglong issued = order(borelo, "Workshop", {paper, polish}, "Office Supplies CC");
    orders::authorise(c, admin, issued);
    orders::issue(c, clerk, issued, one, today.addDays(-2));
    // Received, its invoice still to be marked by finance.
    const qlonglong received = order(clerk, "Borelo", {polish}, "Clean Co");
    orders::authorise(c, admin, received);
    // The branches change roles here: the clerk at Head Office ordered from Borelo, so Borelo
    // issues and the clerk receives. The order has one line, hence the one quantity, and the issue
    // five days ago comes before the receipt three days ago.
    orders::issue(c, borelo, received, {QStringLiteral("2")}, today.addDays(-5));
    orders::receive(c, clerk, received, {QStringLiteral("2")}, today.addDays(-3));

    if (c.query(QStringLiteral("select TranId from asset limit 1")).empty()) {
        // Parts that are not given stay empty: the server rack names two, which leaves five of the
        // seven blank.
        auto asset = [&](const char* nr, const char* branch, const char* description, const char* serial, std::array<QString, 7> parts) {
            assets::Asset a;
            a.nr = QString::fromLatin1(nr);
            a.branch = QString::fromLatin1(branch);
            a.description = QString::fromLatin1(description);
            a.serial = QString::fromLatin1(serial);
            a.parts = std::move(parts);
            a.condition = QStringLiteral("Good");
            a.serviceDate = today;
            assets::add(c, a);
        };
        asset("IT0001", "IT", "Server Rack Head Office", "SRV-88213", {QStringLiteral("UPS"), QStringLiteral("Switch 24 port")});
        asset("IT0002", "Borelo", "Desktop Computer Reception", "DT-44120", {QStringLiteral("Monitor"), QStringLiteral("Keyboard"), QStringLiteral("Mouse")});
        asset("BO0001", "Borelo", "Lowering Device Chrome", "LD-2291", {});
        asset("CA0001", "Castry", "Generator 12 kVA", "GEN-1207", {});
    }
}

}  // namespace stock
