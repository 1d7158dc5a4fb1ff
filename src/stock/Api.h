#pragma once
// What other subsystems may do with the stock. Every change of a quantity on
// hand goes through post(): it changes OnHand relatively (never reads it and
// writes a figure back) and writes the journal row with the quantity after
// the change, in the caller's transaction; several lines (a cash sale's, an
// arrangement's) go to the server in one round trip. Serial items are booked
// in, used or moved by the same lines, each only while it is in stock at the
// row's branch.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <functional>
#include <optional>
#include <vector>

namespace db { class Connection; }
class Shell;
struct Session;

namespace stock {

// How a line or a look-up finds its stock row: by code and branch, by
// description and branch (the first row by key in both), or by its key.
enum class By { Code, Description, Key };

// The journal row of a line. Direction is the caller's: a sale writes "-2",
// an arrangement "2" for the same change (the change itself says which way).
struct Journal {
    QString amount;            // MoveAmount as text
    QString reason;            // Description
    QDate date;                // MoveDate; invalid: the server's current time
    QString receipt;           // ReceiptNr
    QString ctnr, purord, pastnr;
    // A vehicle consumable: the row gets vehreg, vehkm, stockbef and stockaft
    // instead of Branch and StockOnHand.
    QString vehreg, vehkm;
};

struct Line {
    By by = By::Code;
    QString key;               // the code, the description, or the tranid
    QString branch;            // for Code and Description
    int change = 0;            // added to OnHand (negative: out)
    // A count instead of a change: the difference between it and OnHand is
    // posted (nothing, journal row included, when there is none); a journal
    // without an amount gets the difference.
    std::optional<int> count;
    std::optional<Journal> journal;   // none: the quantity changes without a journal row
    QStringList newItems;      // serial items booked in at the row's branch (with its code and description)
    // A serial item that leaves or moves: this number of the row's code at the
    // row's branch, in stock (used empty). When it is not, the line posts nothing.
    QString item;
    std::optional<QString> itemUsed;   // becomes its `used`
    QString itemTo;            // the branch it moves to (empty: it stays)
    std::optional<QString> canuse;     // the row's canuse becomes this (a null text: NULL)
};

struct Posted {
    bool found = false;        // the stock row exists
    bool itemMoved = true;     // the named item was in stock and was used or moved (true when none is named)
    qlonglong tranid = 0;
    QString code, branch;      // of the row found
    int onHand = 0;            // OnHand after this line (as it stands when the item did not move)
    int change = 0;            // what this line added to OnHand
    bool done() const { return found && itemMoved; }
};

// A stock row as the other subsystems read it (prices as stored: digit texts
// of cents, a coffin's selling price whole rands).
struct Row {
    qlonglong tranid = 0;
    QString code, branch, description;
    int onHand = 0;
    QString buyPrice, sellPrice, specsell, minsell, maxsell;
    QString built, canuse, barcode;
    bool canuseNull = true;    // offered in the coffin lists
};

struct Find {
    By by = By::Code;
    QString key;
    QString branch;            // empty: any branch (the first row by key)
};

}  // namespace stock

class StockApi {
public:
    virtual ~StockApi() = default;
    // Posts the lines in order, inside the caller's transaction when there is
    // one (a save of several rows is the caller's db::inSave); one answer a
    // line. A line whose row is not found, or whose item is gone, changes
    // nothing: the caller decides whether the whole save stands.
    virtual std::vector<stock::Posted> post(db::Connection& c, const Session& s, const std::vector<stock::Line>& lines) = 0;
    // The item numbers in stock (used empty) of a code or description at a
    // branch, in the order they were booked in.
    virtual QStringList freeItems(db::Connection& c, const stock::Find& f) = 0;
    // Marks one item in stock at the branch as used (a sale without a
    // quantity posting); false when that number is not in stock there.
    virtual bool useItem(db::Connection& c, const QString& itemnr, const QString& branch, const QString& used) = 0;
    // The row a look-up finds (prices, limits, on hand), none when there is none.
    virtual std::optional<stock::Row> find(db::Connection& c, const stock::Find& f) = 0;
    // A special-order coffin: a new row "CFSP<n>" (n from the specialord
    // counter) at the branch with one on hand, the price (cents of whole
    // rands) as its selling price and both limits (rands with two decimals),
    // not built; returns its code. Inside the caller's transaction.
    virtual QString addSpecialOrder(db::Connection& c, const Session& s, const QString& branch, qint64 priceCents) = 0;

    // What the order raised for a vehicle's damage record hands back.
    struct VehicleOrder {
        qlonglong key = 0;         // the order request's key (its order number field)
        QString amount;            // the lines' total: rands, a point and two digits of cents
        QString supplier;          // the company it goes to (where the vehicle is repaired)
    };
    // The vehicle screen's "Order Nr :" of a damage record (vehhist row
    // `damage`): opens the order request capture for the registration, with
    // the category "Vehicle" and the vehicle parts of every branch (codes
    // beginning "Veh") as its items. Saving the order writes its key, amount
    // and supplier into that vehhist row in the order's own save, then
    // `saved` gets them; a cancelled capture calls nothing. False, with the
    // reason shown, when the operator may not raise orders.
    virtual bool orderForVehicle(Shell& w, const QString& regnr, qlonglong damage, std::function<void(const VehicleOrder&)> saved) = 0;

    // post() after a write of the caller's own, both in one round trip:
    // `procedure` is the caller's, taking `values` then the posting user and
    // the lines, and calls stock_post(user, lines) as its last statement.
    virtual std::vector<stock::Posted> postAfter(db::Connection& c, const Session& s, const QString& procedure,
                                                 const QVector<QVariant>& values, const std::vector<stock::Line>& lines) = 0;
    // The description of every stock row whose code begins with the prefix,
    // of every branch, repeats included (a parts list to pick from).
    virtual QStringList descriptionsByCode(db::Connection& c, const QString& codePrefix) = 0;
    // Every row of every branch whose code begins with one of the prefixes,
    // by code and then by key, in one read.
    virtual std::vector<stock::Row> rowsByCodePrefixes(db::Connection& c, const QStringList& prefixes) = 0;
};
