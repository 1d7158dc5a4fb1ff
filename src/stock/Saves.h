#pragma once
// The database work of the stock maintenance panel, apart from its widgets:
// the list, the movement history and statistics, adding and deleting rows,
// booking in and out, transfers, built items, prices and the inventory
// import. A save of several rows is one transaction with a save key; a
// refusal (its text for the panel) leaves nothing written.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "shared/Edits.h"
#include "stock/Rules.h"

namespace db { class Connection; }
struct Session;

namespace ui { class StringGrid; }

namespace stock {

// The refusals' texts.
namespace text {
inline const QString kNoEditRight = QStringLiteral("You may not edit stock items.");
inline const QString kNoTransferRight = QStringLiteral("You may not transfer stock.");
inline const QString kNotThisBranch = QStringLiteral("Can not accept stock for this branch !");
inline const QString kNoAmount = QStringLiteral("You must enter an amount !");
inline const QString kNoDescription = QStringLiteral("You must enter a description !");
inline const QString kNotWhole = QStringLiteral("The quantity must be a whole number above 0, such as 5 !");
inline const QString kStockNumberWrong = QStringLiteral("Stock number wrong !");
inline const QString kStockCodeError = QStringLiteral("Stock Code Error !");
inline const QString kSameBranch = QStringLiteral("Can not transfer stock to the same branch !");
inline const QString kTransferIncomplete = QStringLiteral("Choose the stock code, both branches and the item nr !");
inline const QString kCodeExists = QStringLiteral("Stock Code Allreay Exists");
inline const QString kAddNotThisBranch = QStringLiteral("You may not add stock for this branch.");
inline const QString kAddTooShort = QStringLiteral("The code needs 3 characters and the description 6 or more.");
inline const QString kPriceNotAmount = QStringLiteral("A price must be an amount such as 12.50 !");
inline const QString kCoffinRands = QStringLiteral("A coffin's sales price is whole rands, such as 4500 !");
inline const QString kOnHandNotZero = QStringLiteral("Stock On Hand must be 0 to erase");
inline const QString kNotHeld = QStringLiteral("This branch does not hold that stock code.");
inline const QString kNotSure = QStringLiteral("Tick \"I Am Sure\" to erase.");
inline const QString kSelectItem = QStringLiteral("You must select an item first !");
inline const QString kEnterPrices = QStringLiteral("You must enter the stock and sales price !");
inline const QString kTooManyLines = QStringLiteral("A built item holds at most ten items !");
inline const QString kNoImportBranch = QStringLiteral("Choose the branch to import into !");
QString itemGone(const QString& item, const QString& branch);
}  // namespace text

// --- the list ---

// The panel's list streamed into its grid (code, description, on hand,
// minimum, branch, stock and sales prices, and with the floor its floor and
// surplus): every branch for head-office users (by branch, then code), the
// operator's own branch otherwise (by code).
void listForOperator(db::Connection& c, const Session& s, ui::StringGrid& g, int minRows);
// The branch filter, without floors: one branch, or every branch when empty
// or "All"; by description.
void listForBranch(db::Connection& c, const QString& branch, ui::StringGrid& g, int minRows);

// The movements of a code at a branch into the grid, newest first: user,
// date, amount, description.
void movements(db::Connection& c, const QString& code, const QString& branch, ui::StringGrid& g, int minRows);

struct Stats {
    QString items;             // each free item number after a blank
    int sixMonths = 0, twelveMonths = 0;   // movement rows after the cut-off days
};
// The statistics of list rows (code, branch), in their order, in one statement.
std::vector<Stats> statistics(db::Connection& c, const std::vector<std::pair<QString, QString>>& rows, const QDate& today);

// --- adding and deleting rows ---

struct NewItem {
    QString code, onHand, description;
    QString branch;            // as chosen (the branch rule)
    QString buyPrice, sellPrice;   // converted by the entry rule (cents)
};
struct Added {
    QString refusal;
    QString onHand;            // as stored
};
// The row goes to the operator's own branch; refused when any branch holds the code.
Added addItem(db::Connection& c, const Session& s, const NewItem& n);
// Deletes the code's row at the branch when its quantity is 0.
QString deleteItem(db::Connection& c, const Session& s, const QString& code, const QString& branch, bool sure);

// --- booking in and out, transfers ---

struct Booking {
    QString code, branch, quantity, description;
    QDate date;
    QStringList items;         // booked in (empty fields left out)
    QString item;              // booked out: the item chosen from the list
};
struct Booked {
    QString refusal;
    int onHand = 0;
};
Booked bookIn(db::Connection& c, const Session& s, const Booking& b);
Booked bookOut(db::Connection& c, const Session& s, const Booking& b);

struct Transfer {
    QString code, from, to, amount, item, ctnr, purord, pastnr;
};
struct Transferred {
    QString refusal;
    int fromOnHand = 0, toOnHand = 0;   // after the transfer
};
Transferred transfer(db::Connection& c, const Session& s, const Transfer& t, const QDate& today);

// --- built items ---

struct BillLine {
    QString code, amount;
};
// Slots 1 to 10 of the code's bill saved at the branch (empty when none).
std::vector<BillLine> loadBill(db::Connection& c, const QString& code, const QString& branch);
// A bill's slots by column ("item1", "amount1" ...): line n in slot n.
edits::Values billValues(const std::vector<BillLine>& lines);
// The code's bill as a save finds it, by the code alone (every slot empty
// when there is none).
edits::Values billOnFile(db::Connection& c, const QString& code);
struct Saved {
    QString refusal;
    edits::Saved saved;
};
// No lines deletes the bill; a code without a bill gets one with the lines in
// order. A code's bill on file: only the slots the operator changed against
// the bill the panel showed, each only while the bill still holds it.
Saved saveBill(db::Connection& c, const Session& s, const QString& code, const QString& branch, const std::vector<BillLine>& lines,
               const edits::Memory& m);

// --- prices ---

// The prices of a code ("BuyPrice", "SellPrice") as the price panel shows them.
edits::Values shownPrices(const QString& code, const QString& buyStored, const QString& sellStored);
// The prices typed on the panel (shown form, see shownPrices) on every
// branch's row of the code, converted by the entry rule and stored by the
// unit rule: only a price the operator changed, only while the code's first
// row still holds the price the panel was filled from.
Saved setPrices(db::Connection& c, const Session& s, const QString& code, const edits::Values& entered, const edits::Memory& m);

// --- the inventory import ---

struct Imported {
    QString refusal;
    int codes = 0;             // the file's codes (a code twice counts once)
    int done = 0;              // of them counted
    int changed = 0, added = 0;
    int lastLine = 0;          // the file's line of the last code counted
    bool cancelled = false;
};
// Counts the branch's codes: each code's count is posted as its difference
// from the quantity on hand, with its journal row ("Stock count imported from
// <file name>"); a code the branch lacks gets its row first (prices 1, not
// built). A code twice in the file: its last count stands, its first
// description names a new row. The codes go in portions, each its own save;
// before each, `goOn(done, codes)` says whether to go on. `file` names the
// file in the refusals.
Imported importInventory(db::Connection& c, const Session& s, const QString& branch, const Inventory& inv, const QString& file,
                         const std::function<bool(int done, int codes)>& goOn = {});
inline constexpr int kImportPortion = 250;

}  // namespace stock
