#pragma once
// Receipt slips, whichever subsystem writes them: the greeting's season, how
// each kind of slip lays its lines out on the slip printer's canvas, and
// printing one on the "Receipt" printer with its cash drawer.
#include <QtCore/QDate>
#include <QtCore/QStringList>

namespace print { class Canvas; }
struct Session;

namespace slips {

// The coming year's greeting applies from 25 November to 8 January.
bool festiveSeason(const QDate& today);
// The year the greeting wishes prosperity for.
int comingYear(const QDate& today);

// Where, when and by whom a slip is printed: the Rec.Ini header and footer
// lines, the operator's branch, its telephone and the cashier.
struct Who {
    QStringList header, footer;
    QString branch, tel, cashier;
    QDate today;
};
Who who(const Session& s, const QDate& today);

// The heading of the over-21 notice on the standard slip, printed larger.
extern const QString kImportantNotice;

// Standard: a new premium receipt. Copy: a reprint. Authorised: an authorised
// receipt. Notice: a page of text. Card: the card receipt, laid out as the
// copy. Document: the policy-document fee, without the company name along
// the slip. BankFee: the bank-fee receipt, without the company name too.
// Plain: any other slip of four large header lines and small lines under them.
// Funeral: the funeral receipts' slip, the company name twice along its side
// (left out when no name is given). Tombstone: the tombstone receipt, laid
// out as the funeral receipts' slip.
enum class Layout { Standard, Copy, Authorised, Notice, Card, Document, BankFee, Plain, Funeral, Tombstone };
// Draws the lines; the drawer is opened by the caller where the kind asks for it.
void draw(print::Canvas& c, const QStringList& lines, Layout layout, int pitch, const QString& longName);
// Whether the kind ends by opening the cash drawer.
bool opensDrawer(Layout layout);

// Prints a slip of a saved receipt on the "Receipt" printer (switching to it
// when another was chosen last) and opens the drawer where the kind does.
// The job is named `what`, as the slip is. False, after telling the operator
// that `what` is saved but not printed, when no slip came out.
bool print(Session& s, const QStringList& lines, Layout layout, const QString& longName, const QString& what);

}  // namespace slips
