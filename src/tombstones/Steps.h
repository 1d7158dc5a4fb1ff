#pragma once
// The workflow steps of a tombstone order, without widgets: which steps an
// opened order offers, each step stamped in one transaction (authorising takes
// the invoice number, cutting books stone and base out of stock), and the
// transport and erection slips.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <utility>
#include <vector>

#include "shell/Allow.h"

namespace db { class Connection; class Row; }
namespace print { class Canvas; }
class StockApi;
struct Session;

namespace tombstones {

enum class Step { Claim, Authorise, Cut, Done, Transport, Erect, Received, Return, Reuse };

// The question the confirmation panel asks before the step.
QString question(Step s);
// The right that shows the step's button, and that OK (or "Received") asks
// for: claiming is taking the order on, as capturing one is; the documents
// are received by those who authorise.
allow::Right stepRight(Step s);

// The stock codes a cut takes out: the stone number with "ST" put in front
// unless it begins with "S" or has "T" second; the base of the two stone
// models that stand on one (empty: none).
QString cutStoneCode(const QString& stoneNr);
QString cutBaseCode(const QString& stoneNr);

// The steps an opened order has open (its buttons show enabled to whom the
// step's right is granted), with the strip's names and boxes.
struct Strip {
    bool claim = false, authorise = false, cut = false, done = false, transport = false, erect = false, received = false,
         returnWs = false, reuse = false, print = false;
    QString claimName, authName, cutName, doneName, transName, erectName, docName, retName, reuseName;
    bool claimed = false, authorised = false, stoneCut = false, stoneDone = false, transported = false, erected = false,
         notCollected = false, reused = false;
};
Strip strip(const db::Row& order, const QDate& today);

struct Taken {
    enum Outcome { Stamped, Elsewhere, Gone, NoStone } outcome = Stamped;
    QString by;           // Elsewhere: who holds the step already
    QString invNr;        // Authorise: the invoice number the order holds
    QStringList notes;    // Cut: a base the stock did not have; NoStone: why nothing was stamped
};
// What the step needs of the order on the pages: the invoice number it had
// when opened (authorising reads the stored one under its lock and keeps it),
// the stone number and the deceased (the cut's stock lines).
struct StepOrder {
    qlonglong tranid = 0;
    QString invNr, stoneNr, deceased;
};
// One transaction with a save key: the step's name and date are written only
// while the step is still open (a step taken at another workstation is not
// stamped again), with its invoice number or its stock postings. Authorise
// is one call of tombstone_authorise, which commits itself. A cut takes its
// stone out of the stock of the operator's branch: an order without a stone
// number, or a stone without a stock row there, is not cut (NoStone).
Taken take(db::Connection& c, const Session& s, StockApi* stock, Step step, const StepOrder& o, const QDate& today);

// The two slips, line by line: row -> text (rows 1, 3 and 5 the header at size 22).
struct SlipOrder {
    QString branch, deceased, stoneNr, trNr, company;
};
std::vector<std::pair<int, QString>> slipRows(bool erection, const Session& s, const SlipOrder& o);
void drawSlip(print::Canvas& c, bool erection, const Session& s, const SlipOrder& o);

}  // namespace tombstones
