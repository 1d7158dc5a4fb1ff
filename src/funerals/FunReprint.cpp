// The reprint of a funeral receipt issued today by the same cashier (Panel41 of the desk).
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "funerals/FunReceipt.h"
#include "funerals/FunReceiptPanel.h"
#include "funerals/ReceiptDesk.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Session.h"
#include "shared/Slips.h"
#include "shell/Shell.h"

namespace fr = funerals::funrec;

namespace {
// The date carries no time, so against datemod it stands for midnight. The list and the print
// query both use it and so keep to the same day's receipts.
QString startOfToday() { return db::sqlDate(sysinfo::today()); }
}  // namespace

// Fills the list that PrintfunrecreClick prints from, after hiding the desk's other panels so that
// Panel41 stands alone in front.
void RecFune::ReprintfunClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ComboBox46->setCurrentIndex(-1);
        PrintFunRec->hide();
        for (QFrame* p : {Panel38, Panel39, Panel40}) p->hide();
        Panel41->show();
        Panel41->raise();
        ComboBox47->clear();
        ComboBox47->setEditText(QString());
        // One statement by the (user, datemod) index.
        const auto rows = w.db().query(QStringLiteral("select recnr, payer from funrec where `user` = ? and datemod > ? order by tranid"),
                                       {w.session.UserName, startOfToday()});
        // The number comes first and a blank ends it, because PrintfunrecreClick cuts the entry
        // there: "4711 Payer" gives 4711 back. A change to this layout needs the same change to
        // that cut.
        for (const db::Row& r : rows) ComboBox47->addItem(r.str(u"recnr") + QLatin1Char(' ') + r.str(u"payer"));
        // Qt selects the first entry added to an empty list. Clearing that choice makes the index
        // test in PrintfunrecreClick refuse until the operator picks a receipt.
        ComboBox47->setCurrentIndex(-1);
    });
}

void RecFune::PrintfunrecreClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (ComboBox47->currentIndex() < 0 || ComboBox47->currentText().isEmpty()) return;
        const QString text = ComboBox47->currentText();
        const QString number = text.left(text.indexOf(QLatin1Char(' ')) < 0 ? text.size() : text.indexOf(QLatin1Char(' ')));
        // The user and the date are tested again here, so a list left open past midnight finds no
        // row and prints nothing. Should a number occur twice, the row with the highest tranid is
        // taken.
        const auto rows = w.db().query(
            QStringLiteral("select f.recnr, f.payer, f.`user`, f.what, f.amount, f.recdate, f.stonenr, f.deceased, f.item, f.branch, "
                           "(select BranchTel from branch where branchname = ? order by tranid limit 1) as usertel, "
                           "(select BranchTel from branch where branchname = f.branch order by tranid limit 1) as owntel "
                           "from funrec f where f.recnr = ? and f.`user` = ? and f.datemod > ? order by f.tranid desc limit 1"),
            {w.session.UserBranch, number, w.session.UserName, startOfToday()});
        if (rows.empty()) return;
        const db::Row& r = rows.first();
        const QString what = r.str(u"what");
        fr::Kind kind;
        QString detail;
        if (what == QLatin1String("Tombstone")) {
            kind = fr::Kind::Tombstone;
            detail = r.str(u"stonenr");
        } else if (what == QLatin1String("Funeral")) {
            kind = fr::Kind::Funeral;
            detail = r.str(u"deceased");
        } else if (what == QLatin1String("Coffin / Flower")) {
            kind = fr::Kind::Goods;
            detail = r.str(u"item");
        } else {
            return;
        }
        slips::Who who = slips::who(w.session, sysinfo::today());
        // A goods slip gives the telephone of the branch on the receipt; the other two kinds give
        // that of the session's branch.
        who.tel = kind == fr::Kind::Goods ? r.str(u"owntel") : r.str(u"usertel");
        const QStringList lines = fr::reprintSlip(kind, who, r.str(u"branch"), r.str(u"user"), r.str(u"recnr"), r.str(u"amount"),
                                                  r.date(u"recdate"), r.str(u"payer"), detail, w.session.installTel);
        // Kept before the printer test, so the slip is there even when printing is off.
        lastSlip = lines;
        if (w.session.PrinterOn != QLatin1String("Y")) return;
        const QString name = fr::longName(w);
        for (int copy = 0; copy < 2; ++copy) {
            if (!fr::printSlip(w, lines, slips::Layout::Funeral, name, false, QStringLiteral("Funeral receipt ") + number)) return;
            // Written after the copy came out: if the second copy fails, one audit row stands for
            // the one copy.
            audit::write(w.db(), w.session, fr::currentMember(w), QStringLiteral("Receipt Re-Printed ") + number);
            hide();
        }
    });
}

void RecFune::ClosePanel41Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { Panel41->hide(); });
}
