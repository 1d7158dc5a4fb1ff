/*
 * Checks a typed amount, stores the receipt through one stored procedure, and prepares the texts
 * for its slip and for the receipts list. amountRefusal is meant to be asked first, since
 * issueReceipt converts the amount without checking it. Both issueReceipt and receiptOnFile
 * produce a ReceiptOut, the first from the procedure's answer and the second by reading the order
 * back, and receiptSlip prints from either. receiptRows stands apart and only reads. Refusals come
 * back as outcomes or texts, while database failures are left to the caller.
 */
#include "tombstones/Receipts.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <algorithm>

#include "funerals/Api.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "tombstones/SaveCall.h"

namespace tombstones {

namespace {

// Slips from these branches carry the head office contact lines. Names are compared with the
// session's branch exactly, including case.
const QStringList kComplaintBranches = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Fenmar"), QStringLiteral("Davelo"),
                                        QStringLiteral("Gorvik")};

}  // namespace

// Digits only, so "12.50", "-5" and " 50" fail. The limit of 15 digits keeps the value well within
// 64 bits, which is why callers can convert it without an overflow check.
bool validAmount(const QString& typed) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    return digits.match(typed).hasMatch();
}

// Shared by the check on the page and the answer of the save, so both say the same thing in the
// same words.
QString aboveBalance(const QString& amount, qint64 balance) {
    return QStringLiteral("R%1 is more than the order's balance of R%2; no receipt was issued.").arg(amount).arg(balance);
}

// Empty text means that the amount may be sent. The form is tested before the value, because the
// conversion relies on it: "007" is accepted and counts as 7.
QString amountRefusal(const QString& typed, const QString& balance) {
    if (!validAmount(typed)) return QStringLiteral("You must enter a valid amount");
    const qint64 amount = typed.toLongLong();
    if (amount < 1) return QStringLiteral("A receipt is for one rand or more; no receipt was issued.");
    // A balance that is no whole number is the save's refusal, said with its reason.
    bool whole = false;
    // An empty balance counts as nothing owed, so a receipt of 50 is refused as more than R0. For
    // "1200.50" the conversion fails, whole stays false and the comparison is skipped; the
    // procedure then answers with BadBalance.
    const qint64 owed = balance.trimmed().isEmpty() ? 0 : balance.trimmed().toLongLong(&whole);
    if ((whole || balance.trimmed().isEmpty()) && amount > owed) return aboveBalance(QString::number(amount), owed);
    return {};
}

// Gathers everything the procedure needs beforehand, so that number, slot, balance and audit rows
// stand or fall together. A refusal is returned as an outcome, not thrown.
ReceiptOut issueReceipt(db::Connection& c, const Session& s, FuneralsApi&, const ReceiptIn& in, const QDate& today) {
    // One round trip: the procedure locks the order, refuses before a number
    // is taken, then takes the number on the funeral receipt series, fills
    // the slot and the balance, writes the audit rows and commits.
    QJsonArray audits;
    // Each audit row arrives as JSON text and is parsed back into an object. Appended as plain
    // text it would end up in the array as a quoted string.
    for (const QString& d : {QStringLiteral("Funeral Receipt data ok, get rec."), QStringLiteral("Funeral Receipt have rec."),
                             QStringLiteral("Funeral Receipt inserted, start print.")})
        audits.append(QJsonDocument::fromJson(audit::row(c, s, in.member, d).toUtf8()).object());
    // A blank comment is stored as the word "None".
    const QString comments = in.comment.trimmed().isEmpty() ? QStringLiteral("None") : in.comment;
    // The amount travels twice, as a number and as the text typed. The conversion gives 0 for text
    // that is no whole number, so the form must have been checked before.
    const Called r = callSave(c, QStringLiteral("call tombstone_receipt(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {in.tranid, s.UserBranch, s.UserName, in.amount.toLongLong(), in.amount, today, comments,
                               QString::fromUtf8(QJsonDocument(audits).toJson(QJsonDocument::Compact))},
                              QStringLiteral("The receipt on tombstone order %1").arg(in.tranid));
    // Saved, the answer lost: what the slip needs, read back by the number.
    if (r.lost) return receiptOnFile(c, s, in.tranid, r.made);
    ReceiptOut o;
    const db::Row& a = r.answer.first();
    const QString outcome = a.str(u"outcome");
    // Only refusals are translated here. No branch sets Issued, so a receipt is reported as issued
    // only because the record starts out that way; a new refusal of the procedure needs a branch
    // of its own.
    if (outcome == QLatin1String("gone")) o.outcome = ReceiptOut::Gone;
    else if (outcome == QLatin1String("full")) o.outcome = ReceiptOut::SlotsFull;
    else if (outcome == QLatin1String("balance")) o.outcome = ReceiptOut::BadBalance;
    else if (outcome == QLatin1String("nocounter")) o.outcome = ReceiptOut::NoCounter;
    else if (outcome == QLatin1String("zero")) o.outcome = ReceiptOut::Zero;
    else if (outcome == QLatin1String("above")) o.outcome = ReceiptOut::AboveBalance;
    // A refusal carries just the balance, which the page needs for AboveBalance. Number, slot and
    // the slip's texts are filled only for an issued receipt.
    if (o.outcome != ReceiptOut::Issued) {
        o.balance = a.toInt(u"balance");
        return o;
    }
    o.number = a.str(u"number");
    o.slot = int(a.toInt(u"slot"));
    o.balance = a.toInt(u"balance");
    o.tel = a.str(u"tel");
    o.payer = a.str(u"payer");
    o.stoneNr = a.str(u"stonenr");
    return o;
}

// Rebuilds from the order's row what the procedure would have answered, for a receipt that was
// saved without its answer arriving. It changes nothing in the database.
ReceiptOut receiptOnFile(db::Connection& c, const Session& s, qlonglong tranid, const QString& number) {
    ReceiptOut o;
    o.number = number;
    // The first mark is the branch inside the inner select, the second the order, and the values
    // must keep that sequence. The telephone is that of the user's branch; should the name occur
    // twice, the row with the lowest tranid is taken.
    const db::Result t = c.query(QStringLiteral("select t.balance, t.Purchaser, t.StoneNr, t.Rec1Nr, t.Rec2Nr, t.Rec3Nr, t.Rec4Nr, "
                                                "t.Rec5Nr, t.Rec6Nr, (select BranchTel from branch where branchname = ? order by "
                                                "tranid limit 1) as tel from tombstone t where t.tranid = ?"),
                                 {s.UserBranch, tranid});
    // With the order gone the result holds the number and nothing else that was read.
    if (t.empty()) return o;
    const db::Row& a = t.first();
    o.balance = a.str(u"balance").trimmed().toLongLong();
    o.payer = a.str(u"Purchaser");
    o.stoneNr = a.str(u"StoneNr");
    o.tel = a.str(u"tel");
    // The loop ends as soon as slot is set, so the first match counts: a number found in Rec3Nr
    // gives slot 3. A slot of 0 means that no field held it.
    for (int k = 1; k <= 6 && !o.slot; ++k)
        if (a.str(QStringLiteral("Rec%1Nr").arg(k)).trimmed() == o.number) o.slot = k;
    return o;
}


// The sequence of the list is the sequence on paper, and the blank entries are the spacing,
// including the room to sign above each line. The amount is printed as it was passed in, without
// formatting.
QStringList receiptSlip(const Session& s, const ReceiptOut& r, const QString& amount, const QDate& day, const QTime& at) {
    QStringList l = {s.RecTline1, s.RecTLine2, s.RecTLine3, s.recTLine4};
    l << QStringLiteral(" ") << QStringLiteral(" Branch :  ") + s.UserBranch << QStringLiteral(" Tel :  ") + r.tel
      << QStringLiteral(" Cashier :  ") + s.UserName << QStringLiteral("  Receipt Nr : ") + r.number
      << QStringLiteral("  Payment Received : R") + amount
      << QStringLiteral("  Paid On : ") + ui::shortDate(day) + QStringLiteral("  ") + at.toString(QStringLiteral("HH:mm:ss"))
      << QStringLiteral("  Paid By : ") + r.payer << QStringLiteral(" ") << QStringLiteral(" Payment received for TombStone : ")
      << QStringLiteral("    Stone Nr : ") + r.stoneNr << QString(32, QLatin1Char(' ')) + QStringLiteral("\u00a4 ")
      << QStringLiteral("This stone must be collected  ") << QStringLiteral("     within 60 days.") << QString() << QString()
      << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" __________________") << QStringLiteral("   Payer Signature ")
      << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" __________________") << QStringLiteral("   Cashier Signature ")
      << QStringLiteral(" ");
    // For other branches the slip goes straight from the signatures to the closing lines.
    if (kComplaintBranches.contains(s.UserBranch))
        l << QStringLiteral("If queries or complaints please contact") << QStringLiteral("Head Office at ") + s.installTel
          << QStringLiteral("on weekdays between 08h00 and 16h30") << QString(33, QLatin1Char(' ')) + QStringLiteral("\u256c");
    l << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" *");
    return l;
}

// Fills three cells a row: number, amount and date. Whatever is on file, at least six rows come
// out, so the grid keeps its shape.
void receiptRows(db::Connection& c, qlonglong tranid, ui::GridBlock& rows) {
    // The funrec rows ride along as JSON: one round trip for the whole list.
    const QString agg = QStringLiteral(
        "(select json_arrayagg(json_array(f.recnr, f.amount, date_format(f.datemod, '%Y-%m-%d')) order by f.tranid) from funrec f where ");
    // The shared text agg stops after "where", and each use adds its condition and the closing
    // bracket. The tests on decid and JobNo keep an order with an empty or very short reference
    // from matching receipts that have equally little in theirs.
    const db::Result r = c.query(QStringLiteral("select t.Rec1Nr, t.Rec1Am, t.Rec1Date, t.Rec2Nr, t.Rec2Am, t.Rec2Date, t.Rec3Nr, t.Rec3Am, "
                                                "t.Rec3Date, t.Rec4Nr, t.Rec4Am, t.Rec4Date, t.Rec5Nr, t.Rec5Am, t.Rec5Date, t.Rec6Nr, t.Rec6Am, "
                                                "t.Rec6Date, ") +
                                     agg + QStringLiteral("t.decid <> '' and f.decid = t.decid) as bydecid, ") + agg +
                                     QStringLiteral("char_length(t.JobNo) > 2 and f.jobnr = t.JobNo) as byjob from tombstone t where t.tranid = ?"),
                                 {tranid});
    constexpr int kSlots = 6;
    const auto row = [&rows](const QString& nr, const QString& amount, const QDate& d) {
        rows << nr << amount << (d.isValid() ? ui::shortDate(d) : QString());
        rows.endRow();
    };
    if (r.empty()) {
        for (int k = 0; k < kSlots; ++k) row({}, {}, {});
        return;
    }
    const db::Row& t = r.first();
    QJsonArray funrec = QJsonDocument::fromJson(t.str(u"bydecid").toUtf8()).array();
    // The job number is tried only when decid found nothing. A select without matches yields NULL,
    // which is read here as an empty array.
    if (funrec.isEmpty()) funrec = QJsonDocument::fromJson(t.str(u"byjob").toUtf8()).array();
    // The receipts on file first, then the slots they leave.
    for (qsizetype i = 0; i < std::max<qsizetype>(kSlots, funrec.size()); ++i) {
        // Receipts take the first rows and the order's own slots fill the remaining positions by
        // index. With two receipts, rows 1 and 2 come from them and rows 3 to 6 show slots 3 to 6;
        // with eight there are eight rows and no slot is read.
        if (i < funrec.size()) {
            const QJsonArray f = funrec[i].toArray();
            // The query writes the date as year-month-day, which is what the ISO format expects
            // here.
            row(f[0].toString(), f[1].toString(), QDate::fromString(f[2].toString(), Qt::ISODate));
            continue;
        }
        // The index starts at 0 and the columns at 1. A slot without a number is left blank, even
        // if it holds an amount or a date.
        const QString nr = t.str(QStringLiteral("Rec%1Nr").arg(i + 1));
        if (nr.isEmpty()) row({}, {}, {});
        else row(nr, t.str(QStringLiteral("Rec%1Am").arg(i + 1)), t.date(QStringLiteral("Rec%1Date").arg(i + 1)));
    }
}

}  // namespace tombstones
