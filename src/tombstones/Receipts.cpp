#include "tombstones/Receipts.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include "funerals/Api.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Session.h"

namespace tombstones {

namespace {

struct ReceiptRefused {
    ReceiptOut::Outcome why;
};

const QStringList kComplaintBranches = {QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Fenmar"), QStringLiteral("Davelo"),
                                        QStringLiteral("Gorvik")};

}  // namespace

bool validAmount(const QString& typed) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    return digits.match(typed).hasMatch();
}

ReceiptOut issueReceipt(db::Connection& c, const Session& s, FuneralsApi& funerals, const ReceiptIn& in, const QDate& today) {
    try {
        return db::inSave(c, [&] {
            ReceiptOut o;
            const db::Result r = c.query(QStringLiteral("select t.balance, t.Purchaser, t.PurTelC, t.StoneNr, t.JobNo, t.Rec1Nr, t.Rec2Nr, "
                                                        "t.Rec3Nr, t.Rec4Nr, t.Rec5Nr, t.Rec6Nr, (select BranchTel from branch where "
                                                        "branchname = ? order by tranid limit 1) as tel from tombstone t where t.tranid = ? "
                                                        "for update"),
                                         {s.UserBranch, in.tranid});
            if (r.empty()) throw ReceiptRefused{ReceiptOut::Gone};
            const db::Row& t = r.first();
            for (int k = 1; k <= 6 && !o.slot; ++k)
                if (t.str(QStringLiteral("Rec%1Nr").arg(k)).trimmed().isEmpty()) o.slot = k;
            // Six receipts fill the order: the seventh takes no number.
            if (!o.slot) throw ReceiptRefused{ReceiptOut::SlotsFull};
            const QString balance = t.str(u"balance").trimmed();
            static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,15}$"));
            if (!balance.isEmpty() && !whole.match(balance).hasMatch()) throw ReceiptRefused{ReceiptOut::BadBalance};
            const qint64 amount = in.amount.toLongLong();
            o.balance = balance.toLongLong() - amount;
            o.tel = t.str(u"tel");
            o.payer = t.str(u"Purchaser");
            o.stoneNr = t.str(u"StoneNr");
            TombstoneReceipt rec;
            rec.payer = o.payer;
            rec.stonenr = o.stoneNr;
            rec.jobnr = t.str(u"JobNo");
            rec.stonetel = t.str(u"PurTelC");
            rec.comments = in.comment;
            rec.amount = amount;
            rec.balance = o.balance;
            // The number as late as the save allows: the funrec row is its first use.
            o.number = funerals.tombstoneReceipt(c, s, rec);
            if (o.number.isEmpty()) throw ReceiptRefused{ReceiptOut::NoCounter};
            const QString k = QString::number(o.slot);
            c.exec(QStringLiteral("update tombstone set Rec%1Nr = ?, Rec%1Am = ?, Rec%1Date = ?, balance = ? where tranid = ?").arg(k),
                   {o.number, in.amount, today, QString::number(o.balance), in.tranid});
            audit::write(c, s, in.member,
                         QStringList{QStringLiteral("Funeral Receipt data ok, get rec."), QStringLiteral("Funeral Receipt have rec."),
                                     QStringLiteral("Funeral Receipt inserted, start print.")});
            return o;
        });
    } catch (const ReceiptRefused& r) {
        ReceiptOut o;
        o.outcome = r.why;
        return o;
    }
}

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
    if (kComplaintBranches.contains(s.UserBranch))
        l << QStringLiteral("If queries or complaints please contact") << QStringLiteral("Head Office at ") + s.installTel
          << QStringLiteral("on weekdays between 08h00 and 16h30") << QString(33, QLatin1Char(' ')) + QStringLiteral("\u256c");
    l << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" *");
    return l;
}

std::vector<QStringList> receiptRows(db::Connection& c, qlonglong tranid) {
    // The funrec rows ride along as JSON: one round trip for the whole list.
    const QString agg = QStringLiteral(
        "(select json_arrayagg(json_array(f.recnr, f.amount, date_format(f.datemod, '%Y-%m-%d')) order by f.tranid) from funrec f where ");
    const db::Result r = c.query(QStringLiteral("select t.Rec1Nr, t.Rec1Am, t.Rec1Date, t.Rec2Nr, t.Rec2Am, t.Rec2Date, t.Rec3Nr, t.Rec3Am, "
                                                "t.Rec3Date, t.Rec4Nr, t.Rec4Am, t.Rec4Date, t.Rec5Nr, t.Rec5Am, t.Rec5Date, t.Rec6Nr, t.Rec6Am, "
                                                "t.Rec6Date, ") +
                                     agg + QStringLiteral("t.decid <> '' and f.decid = t.decid) as bydecid, ") + agg +
                                     QStringLiteral("char_length(t.JobNo) > 2 and f.jobnr = t.JobNo) as byjob from tombstone t where t.tranid = ?"),
                                 {tranid});
    std::vector<QStringList> rows(6, QStringList{QString(), QString(), QString()});
    if (r.empty()) return rows;
    const db::Row& t = r.first();
    for (int k = 1; k <= 6; ++k) {
        const QString nr = t.str(QStringLiteral("Rec%1Nr").arg(k));
        if (nr.isEmpty()) continue;
        const QDate d = t.date(QStringLiteral("Rec%1Date").arg(k));
        rows[size_t(k - 1)] = {nr, t.str(QStringLiteral("Rec%1Am").arg(k)), d.isValid() ? ui::shortDate(d) : QString()};
    }
    QJsonArray funrec = QJsonDocument::fromJson(t.str(u"bydecid").toUtf8()).array();
    if (funrec.isEmpty()) funrec = QJsonDocument::fromJson(t.str(u"byjob").toUtf8()).array();
    for (int i = 0; i < funrec.size(); ++i) {
        const QJsonArray f = funrec[i].toArray();
        const QDate d = QDate::fromString(f[2].toString(), Qt::ISODate);
        const QStringList row = {f[0].toString(), f[1].toString(), d.isValid() ? ui::shortDate(d) : QString()};
        if (size_t(i) < rows.size()) rows[size_t(i)] = row;
        else rows.push_back(row);
    }
    return rows;
}

}  // namespace tombstones
