#pragma once
// Saving an arrangement, without widgets. The first save takes the
// mortuary and invoice numbers from the arrangement branch's counters,
// inserts the whole row and books the funeral vehicle; a later save rewrites
// the row, records a new authorisation and, once the authorisation is
// stored, takes the arrangement's goods out of stock once. Each save is one
// transaction with its save key: a failure leaves no row, number, booking
// or posting behind.
#include <QtCore/QDateTime>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <functional>
#include <optional>

#include "shared/Edits.h"

namespace db { class Connection; }
namespace funerals::record { struct Field; }
struct Session;
class StockApi;

namespace funerals::saving {

using Columns = QVector<QPair<QString, QVariant>>;   // funeral column, value

// The goods the arrangement uses, as the pages name them.
struct Goods {
    QString coffin;           // the description posted (upgrade, package or page-2 coffin)
    QString coffinItem;       // "Coffin Stock Nr"
    QString programmes, programmeQuantity;
    bool cross = false;
    QString flowers, shroud;
    bool blanket = false;
    QString lowerDev;
    QString decName, lidno;   // for the movement rows and the serial coffin
};

struct Input {
    bool newArrangement = true;
    qlonglong funSel = 0;
    bool mainTenant = true;         // the first save writes lowerfin only there
    Columns columns;                // the pages' values for this save's path
    QString funBranch;
    // The booking of the funeral vehicle (first save).
    QString vehReg, decName, decId;
    QDateTime departure;            // church to grave
    std::optional<QDateTime> lowerfin;
    // A later save.
    QString finauth;                // "Financial Auth No"
    QString authNo, loadedAuthNo;   // as typed; as loaded with the row
    QString coffinPage2;            // the page-2 coffin (an authorisation without any coffin passes)
    Goods goods;
    bool postOnly = false;          // the lowering warning stands: only the postings may run
    // A later save: what the pages were filled from. Only the columns the
    // operator changed against it are written, each while the row still
    // holds the value the pages were filled from.
    edits::Memory filled;
    edits::Values captions;         // a column's caption on the pages, where it has one
};

enum class Refusal {
    None,
    Gone,             // the reopened row is no longer on file
    ChangeRight,      // authorised or booked, and no right to change it
    AuthoriseRight,   // a new authorisation number, and no right to authorise
    ProgrammeQuantity,
    CoffinItemGone,   // the coffin's stock number left stock meanwhile
};

struct Outcome {
    Refusal refusal = Refusal::None;
    qlonglong tranid = 0;
    QString mortNo, invoice;         // first save
    bool financeOnly = false;        // only finauth was written
    bool authorisationRefused = false;   // the coffin stock number names no item of the branch
    bool posted = false;
    QStringList unposted;            // goods without a stock row at the branch
    // A later save: Changed (someone else changed a column the operator
    // changed too: nothing written), Unchanged, or Written with its columns;
    // a first save: its `now` holds the later pages' columns as the new row reads them.
    edits::Saved edited;
};

// The text the operator reads for a refusal.
QString refusalText(Refusal r, const Input& in);

// The columns a save writes from the pages (a first save or a later one, a
// cremation or not), each field's value read by `value`.
Columns columnsFor(bool newArrangement, bool cremation, const std::function<QVariant(const record::Field&)>& value);
// Columns' values as the row reads them back as text.
edits::Values texts(const Columns& columns);
// The columns a later save writes, as texts, read from the pages by `value`.
edits::Values laterTexts(const std::function<QVariant(const record::Field&)>& value);
// The goods as the pages name them, each control's text read by `text`;
// `upgradeShown`: the member-upgrade coffin list is on page 3.
Goods goodsOf(const std::function<QString(const char* control)>& text, bool upgradeShown);

Outcome save(db::Connection& c, const Session& s, StockApi& stock, const Input& in);

// The lowering device needs a warning: not a cremation, and the device has
// 30 uses or more since its service, or it is unknown while neither a
// cremation nor a small child of the plans that waive it.
bool deviceProblem(bool known, int usesSinceService, bool cremation, const QString& policyType, bool smallChild);
// The end of the lowering: the first travel estimate (minutes) that is
// neither empty nor "0", plus an hour, after the lowering time, on the
// lowering date (the time wraps at midnight); none without an estimate.
std::optional<QDateTime> lowerfin(const QDate& lowerDate, const QTime& lowerTime, const QStringList& estimates);

}  // namespace funerals::saving
