#pragma once
// Order requests without widgets: the record, the seven lists, each step of
// its way (create, authorise, re-assign, issue, receive, invoice received)
// guarded by the state it starts from, the capture's rules and the printed
// order form.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <vector>

namespace db { class Connection; }
namespace print { class Canvas; }
namespace ui { class StringGrid; }
struct Session;

namespace stock::orders {

// Rights positions (from 0).
inline constexpr int kNewOrders = 51;      // "New Orders"
inline constexpr int kAcceptOrders = 52;   // "Accept Orders"
inline constexpr int kAuthOrders = 57;     // "Auth Orders"

inline constexpr int kSlots = 10;

// The marks of a step not taken yet.
inline const QDate kNotYet{2005, 1, 1};
inline const QString kNoBody = QStringLiteral("NoBody");
inline const QString kNone = QStringLiteral("None");

namespace text {
inline const QString kNoNewRight = QStringLiteral("You may not raise order requests (\"New Orders\").");
inline const QString kNoAuthRight = QStringLiteral("You may not authorise order requests (\"Auth Orders\").");
inline const QString kNoOrdersRight = QStringLiteral("You may not work on order requests (\"New Orders\" or \"Accept Orders\").");
inline const QString kNoInvoiceRight = QStringLiteral("Only Finance and the administrator mark an invoice received.");
inline const QString kNoHeadOffice = QStringLiteral("There is no \"Head Office\" branch row to take the order number from.");
inline const QString kChooseAddressee = QStringLiteral("Choose who the order is for from \"Order To\".");
inline const QString kChooseItem = QStringLiteral("Choose an item from \"Select Item\".");
inline const QString kQuantityDigits = QStringLiteral("The amount must be a whole number (digits only).");
inline const QString kPriceNotAmount = QStringLiteral("The price must be an amount such as 120.50.");
inline const QString kNoLines = QStringLiteral("Add at least one line before saving the order.");
inline const QString kChooseReassign = QStringLiteral("Choose who to re-assign the order to.");
inline const QString kIssueDigits = QStringLiteral("Fill in every issued quantity with digits only.");
inline const QString kReceiveDigits = QStringLiteral("A received quantity may hold digits only.");
}  // namespace text

struct Line {
    QString item, quantity, code, otherDesc, vehicle, km, price, sent, received;
};

struct Order {
    qlonglong tranid = 0;
    QString from, to, status, completed, compBy, received, recBy, authBy;
    QDate date, compDate, recDate, quoteValid;
    QDateTime authTime, invoiceWhen;
    qlonglong orderNr = 0;
    QString company, comment, category;
    QString isAsset, isReplacement, irNr, oldAssetNr, newAssetNr, haveStock, stockWait;
    QString invoiceWho;
    std::array<Line, kSlots> lines;
    bool authorised() const { return authBy != kNone; }
    bool issued() const { return completed == QLatin1String("Y"); }
    bool isReceived() const { return received == QLatin1String("Y"); }
    // A date of 2005 or later: the supplier's invoice was marked received.
    bool invoiceReceived() const { return invoiceWhen.isValid() && invoiceWhen.date().year() >= 2005; }
};

enum class Filter { MineWaiting, MineCompleted, MineReceived, ToMeWaiting, ToMeCompleted, ToMeReceived, WaitingAuthority };

// One filter's orders, by key, in one statement on its index, streamed into
// the grid: from, to, date, status, (empty), done, received, key.
void list(db::Connection& c, const Session& s, Filter f, ui::StringGrid& g);
std::optional<Order> read(db::Connection& c, qlonglong tranid);

// --- creating ---

struct NewOrder {
    QString to, company, comment, category;
    QString isAsset, isReplacement, irNr, oldAssetNr, newAssetNr, haveStock, stockWait;
    QDate date, quoteValid;
    std::vector<Line> lines;   // the first ten are stored (code looked up by item)
    // Raised from a vehicle's damage record: that vehhist row gets the
    // order's key, amount and supplier in the same save.
    qlonglong damage = 0;
};
struct Created {
    QString refusal;
    qlonglong key = 0;
    QString amount;            // the stored lines' total, for the damage record
};
Created create(db::Connection& c, const Session& s, const NewOrder& n);

// --- the steps ---

struct Authorised {
    QString refusal;
    qlonglong orderNr = 0;
};
// Head Office's next order number, taken in the transaction that authorises.
Authorised authorise(db::Connection& c, const Session& s, qlonglong tranid);
QString reassign(db::Connection& c, const Session& s, qlonglong tranid, const QString& to);
QString issue(db::Connection& c, const Session& s, qlonglong tranid, const std::array<QString, kSlots>& sent, const QDate& today);
QString receive(db::Connection& c, const Session& s, qlonglong tranid, const std::array<QString, kSlots>& received, const QDate& today);
// Who and when, as the detail view shows them once marked.
struct InvoiceMarked {
    QString refusal;
    QDateTime when;
};
InvoiceMarked invoiceReceived(db::Connection& c, const Session& s, qlonglong tranid);
// Finance and the administrator (AdminName) mark invoices received.
bool mayMarkInvoice(const Session& s);
// The operator holds "New Orders" or "Accept Orders": the right of every step
// of an order request (and of its documents) without one of its own.
bool mayUseOrders(const Session& s);

// --- the capture's rules ---

// 12 -> 12.00, 12.5 -> 12.50, "" -> 0.00; anything else stays as typed.
QString normalisePrice(const QString& typed);
// Digits, a point and two digits.
bool isAmount(const QString& price);
bool digitsOnly(const QString& t);
// Whether a stock code is listed under a category of the capture.
bool codeInCategory(const QString& code, const QString& category);
inline const QStringList kCategories = {QStringLiteral("Colddrinks"), QStringLiteral("Cleaning"), QStringLiteral("Groceries"),
                                        QStringLiteral("Hire"), QStringLiteral("Funeral"), QStringLiteral("Print Cartridge"),
                                        QStringLiteral("Stationary"), QStringLiteral("Vehicle"), QStringLiteral("Other")};
// "Yes" in any case.
inline bool yes(const QString& answer) { return answer.toUpper() == QLatin1String("YES"); }

// Cents as the order form writes them: 12050 -> 120.50, 5 -> 0.05.
QString amountText(qint64 cents);
// The total of the lines (price x quantity, in cents); lines whose price or
// quantity is not readable count nothing.
qint64 linesTotal(const std::vector<Line>& lines);

// The capture's lists.
struct StockChoice {
    QString description, code;
    int onHand = 0;
};
QStringList addressees(db::Connection& c);                       // branches by name, then users taking orders
std::vector<StockChoice> branchStock(db::Connection& c, const QString& branch);
std::vector<StockChoice> vehicleParts(db::Connection& c);        // any branch's codes beginning "Veh"
QStringList registrations(db::Connection& c);
QStringList reassignNames(db::Connection& c);                     // the users taking orders
// "Last Replaced <date> Km <km> Price <price>" of the newest part row, empty when none.
QString lastReplaced(db::Connection& c, const QString& vehicle, const QString& part);

// --- the printed order form ---

struct Form {
    QString company;           // the heading
    QDate date;
    QString from, to, supplier, comments;
    std::array<Line, kSlots> lines;   // item, quantity, other description and price as shown
};
// Checks every line first: the refusal names the first line whose quantity
// is not a whole number or whose price is not an amount, and nothing is drawn.
QString formRefusal(const Form& f);
// The page: rows at y = 10 + row x pitch, x = 10.
void drawForm(print::Canvas& cv, const Form& f, int pitch);

}  // namespace stock::orders
