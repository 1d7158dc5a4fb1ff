/*
 * Fills an empty stock table from two lists: the items with their prices, and what each branch
 * holds of them. In one transaction it inserts a row at zero for each holding, collects the
 * opening quantities as lines, and hands these to post together, so that the stock arrives as
 * journalled movements. It has to run before the other seeders that insert stock, because one
 * existing row makes it return at once.
 */
#include "stock/DemoStock.h"

#include <QtCore/QStringList>

#include "platform/db/Db.h"
#include "stock/Posting.h"

namespace stock {

void seedDemoStock(db::Connection& c) {
    if (!c.query(QStringLiteral("select tranid from stock limit 1")).empty()) return;
    // Prices are in cents except the selling prices of the coffins: CF001 costs 180000 cents, or
    // 1800.00, and its 4500 is a whole amount, not 45.00.
    struct Item { const char* code; const char* description; const char* buy; const char* sell; };
    const Item items[] = {
        {"CF001", "Pine Casket Standard", "180000", "4500"},
        {"CF002", "Oak Casket Deluxe", "420000", "9800"},
        {"SH001", "Shroud White", "8500", "15000"},
        {"PR001", "Programmes 100 Colour", "25000", "45000"},
        {"WR001", "Wreath Lilies", "12000", "25000"},
        // The workshop's tombstones, bases, curbing and ledgers.
        {"ST003", "Granite Headstone Small", "300000", "450000"},
        {"ST010", "Granite Headstone Large", "520000", "800000"},
        {"ST012", "Marble Open Book", "410000", "620000"},
        {"BA003", "Base 900 mm", "50000", "80000"},
        {"BA046", "Base 1200 mm", "70000", "110000"},
        {"CU001", "Curbing Granite 2 m", "80000", "120000"},
        {"CU002", "Curbing Granite 2.4 m", "95000", "140000"},
        {"LE001", "Ledger Black Granite", "100000", "150000"},
    };
    // For the coffins the number of serials equals onHand, as with the four HO- numbers for the 4
    // of CF001 at Head Office. The other goods have no serials. Keep the two in step when changing
    // a quantity. The serial BO-1001 is also named by a transfer request in seedDemoStocktakes.
    struct Holding { const char* branch; const char* code; int onHand; QStringList serials; };
    const Holding held[] = {
        {"Head Office", "CF001", 4, {"HO-1001", "HO-1002", "HO-1003", "HO-1004"}},
        {"Head Office", "CF002", 2, {"HO-2001", "HO-2002"}},
        {"Head Office", "SH001", 20, {}},
        {"Borelo", "CF001", 3, {"BO-1001", "BO-1002", "BO-1003"}},
        {"Borelo", "CF002", 1, {"BO-2001"}},
        {"Borelo", "SH001", 6, {}},
        {"Borelo", "PR001", 10, {}},
        {"Borelo", "WR001", 4, {}},
        {"Castry", "CF001", 2, {"CA-1001", "CA-1002"}},
        {"Castry", "CF002", 0, {}},
        {"Castry", "SH001", 5, {}},
        {"Castry", "WR001", 2, {}},
        // Three go to the demo's cut orders and one is held for an authorised
        // order: stone 3 stays in stock for a newcomer's cash sale.
        {"Workshop", "ST003", 6, {}},
        {"Workshop", "ST010", 1, {}},
        {"Workshop", "ST012", 0, {}},
        {"Workshop", "BA003", 6, {}},
        {"Workshop", "BA046", 2, {}},
        {"Workshop", "CU001", 8, {}},
        {"Workshop", "CU002", 4, {}},
        {"Workshop", "LE001", 3, {}},
    };
    db::inTransaction(c, [&] {
        std::vector<Line> lines;
        for (const Holding& h : held) {
            // The code of each holding must occur in items, since the pointer is used below
            // without a test. The texts are compared, not the pointers.
            const Item* item = nullptr;
            for (const Item& i : items)
                if (qstrcmp(i.code, h.code) == 0) item = &i;
            c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, BuyPrice, SellPrice, Creator, built, "
                                  "minstock, minfloor) values (?, ?, ?, 0, ?, ?, 'Administrator', 'N', 1, 2)"),
                   {QString::fromLatin1(h.code), QString::fromLatin1(h.branch), QString::fromLatin1(item->description),
                    QString::fromLatin1(item->buy), QString::fromLatin1(item->sell)});
            // A holding of 0 still gets its stock row but no opening movement, as with CF002 at
            // Castry and ST012 at the Workshop. The 20 holdings therefore give 18 lines.
            if (h.onHand == 0) continue;
            Line l;
            l.key = QString::fromLatin1(h.code);
            l.branch = QString::fromLatin1(h.branch);
            l.change = h.onHand;
            l.journal = Journal{QString::number(h.onHand), QStringLiteral("Opening stock"), {}, {}, {}, {}, {}, {}, {}};
            l.newItems = h.serials;
            lines.push_back(l);
        }
        // Posted after the loop, when the row for each line has been inserted.
        post(c, QStringLiteral("Administrator"), lines);
    });
}

}  // namespace stock
