#pragma once
// The layouts of the payment files that head office imports: which lines a
// kind reads and how a line is cut into its fields. No database, no widgets.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace imports {

enum class Kind {
    DebitOrders,
    DebitOrderRejections,
    StopOrders,
    Pensioners,
    BrenvalePensioners,
    StaffPolicies,
    NatureConservation,
    Sassa,
};

// The kind combo's items, in list order.
QStringList kindTexts();
QString kindText(Kind k);
// The kind whose item text is exactly `text` (letter case included).
std::optional<Kind> kindFromText(const QString& text);

// One line of a payment file as its kind reads it.
struct Line {
    int number = 0;          // in the file, from 1
    QString error;           // not empty: the line cannot be read, for this reason
    QString member;          // member number (debit orders: or the group code)
    bool group = false;      // debit orders: the reference is a group code
    QString reference;       // debit orders: the reference without its prefixes and suffixes
    QString amountText;      // the amount as the file writes it
    int amount = 0;          // whole rands
    QString name;            // debit orders: account holder; stop orders: payer
    QString status;          // debit orders: the bank's status field
    bool paid = true;        // debit orders: the debit was collected
    QString reason;          // unpaid or rejection reason from the bank
    QStringList others;      // staff policies: further policies the amount pays
    // A blank or cut-off line where the kind reads payments: nothing can be
    // read from it; it is counted apart (error holds why).
    bool unread = false;
    QByteArray key;          // a line read whole: the payment's identity (paymentKey)
};

// Line `number` (from 1) of a file of kind `k`, or nothing when the kind
// passes the line over (headings, trailers, other record types).
std::optional<Line> readLine(Kind k, const QString& text, int number);

// The identity of a payment line: the kind and the line as the party wrote
// it (its member, amount and whatever date or reference it carries), without
// the blanks at its end. The same payment sent again, whatever the file's line
// ends, headings or blank lines, has the same key.
QByteArray paymentKey(Kind k, const QString& text);   // 32 bytes

// Longest line any kind reads; longer lines are refused.
constexpr int kMaxLine = 4096;

// The normalisations, on their own for tests.
QString debitReference(const QString& reference);     // drops the bank's prefixes and suffixes
QString debitMemberNumber(const QString& reference);  // empty when nothing is left
QString rejectionMemberNumber(const QString& reference);
QString padded(const QString& number);                // "0" in front up to eight characters
// Letters and digits, 1 to 20 characters.
bool validMemberNumber(const QString& number);

}  // namespace imports
