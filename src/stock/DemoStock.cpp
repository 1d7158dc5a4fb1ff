#include "stock/DemoStock.h"

#include <QtCore/QStringList>

#include "platform/db/Db.h"
#include "stock/Posting.h"

namespace stock {

void seedDemoStock(db::Connection& c) {
    if (!c.query(QStringLiteral("select tranid from stock limit 1")).empty()) return;
    struct Item { const char* code; const char* description; const char* buy; const char* sell; };
    const Item items[] = {
        {"CF001", "Pine Casket Standard", "180000", "4500"},
        {"CF002", "Oak Casket Deluxe", "420000", "9800"},
        {"SH001", "Shroud White", "8500", "15000"},
        {"PR001", "Programmes 100 Colour", "25000", "45000"},
        {"WR001", "Wreath Lilies", "12000", "25000"},
    };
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
    };
    db::inTransaction(c, [&] {
        std::vector<Line> lines;
        for (const Holding& h : held) {
            const Item* item = nullptr;
            for (const Item& i : items)
                if (qstrcmp(i.code, h.code) == 0) item = &i;
            c.exec(QStringLiteral("insert into stock (StockCode, Branch, Description, OnHand, BuyPrice, SellPrice, Creator, built, "
                                  "minstock, minfloor) values (?, ?, ?, 0, ?, ?, 'Administrator', 'N', 1, 2)"),
                   {QString::fromLatin1(h.code), QString::fromLatin1(h.branch), QString::fromLatin1(item->description),
                    QString::fromLatin1(item->buy), QString::fromLatin1(item->sell)});
            if (h.onHand == 0) continue;
            Line l;
            l.key = QString::fromLatin1(h.code);
            l.branch = QString::fromLatin1(h.branch);
            l.change = h.onHand;
            l.journal = Journal{QString::number(h.onHand), QStringLiteral("Opening stock"), {}, {}, {}, {}, {}, {}, {}};
            l.newItems = h.serials;
            lines.push_back(l);
        }
        post(c, QStringLiteral("Administrator"), lines);
    });
}

}  // namespace stock
