// The Receipts tab: the receipt list with its stamp, the cancellation, the
// old receipts, the reprint, the cash drawer, the payment history and the
// receipt lookup.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "shell/Allow.h"
#include "shell/Shell.h"
#include "members/Api.h"
#include "payments/ReceiptRules.h"
#include "payments/Rights.h"
#include "payments/ReceiptSave.h"
#include "payments/ReceiptsPanel.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/CodeLists.h"
#include "shared/Printing.h"

namespace {
QString shortDate(const QDate& d) { return d.isValid() ? d.toString(ui::kShortDate) : QString(); }

enum Col { Number, Date, Amount, Method, Description, Operator, PaidUntil, Card };

// The receipt rows of a table as grid cells.
QStringList cellsOf(const db::Row& r, bool card) {
    QStringList c{r.str(u"KwitNo"), shortDate(r.date(u"Datum")), r.str(u"Bedrag"), receipts::methodText(int(r.toInt(u"BetMet"))),
                  r.str(u"Descr"),  r.str(u"Operator"),          shortDate(r.date(u"BetTot"))};
    if (card) c << r.str(u"cardused");
    return c;
}
}  // namespace

void ReceiptsPanel::buildReceiptsTab() {
    QWidget* p = m.area(QStringLiteral("Receipts"));
    Recs = std::make_unique<ui::StringGrid>(p, "Recs", 8, 2);
    Recs->setGeometry(4, 4, 600, 230);
    AccCredit = ui::captionLeft(p, QStringLiteral("Credit"), ui::edit(p, "AccCredit", 680, 8, 80));
    Label691 = ui::label(p, "Label691", QStringLiteral("Payment Method : "), 4, 240, 300, 16);
    Label530 = ui::label(p, "Label530", QStringLiteral("This Policy Paid Until : "), 310, 240, 300, 16);
    NewRec = ui::button(p, "NewRec", QStringLiteral("New Rec"), 680, 40);
    PrintRec = ui::button(p, "PrintRec", QStringLiteral("Print"), 680, 70);
    PrintRec->hide();
    VieOld = ui::button(m.area(QStringLiteral("LookHist")), "VieOld", QStringLiteral("View Old"), 450, 132);
    CancRec = ui::button(p, "CancRec", QStringLiteral("Cancell"), 680, 100);
    Button29 = ui::button(p, "Button29", QStringLiteral("Open CashRegister"), 640, 130, 115);
    ui::onClick(CancRec, [this] { CancRecClick(); });
    ui::onClick(Button29, [this] { Button29Click(); });

    RePrint = ui::panel(p, "RePrint", 150, 60, 300, 110);
    RePrint->setAutoFillBackground(true);
    RePrint->hide();
    ui::label(RePrint, "", QStringLiteral("RePrint Receipt"), 10, 8, 200, 18);
    ui::label(RePrint, "", QStringLiteral("Re-Print this receipt ?"), 10, 34, 200, 16);
    Button32 = ui::button(RePrint, "Button32", QStringLiteral("Print"), 40, 70);
    CancelRePrint = ui::button(RePrint, "CancelRePrint", QStringLiteral("Cancel"), 170, 70);
    ui::onClick(Button32, [this] { Button32Click(); });
    ui::onClick(CancelRePrint, [this] { CancelRePrintClick(); });

    Recs->onSelectCell([this](int col, int row) { RecsSelectCell(col, row); });
    Recs->onDrawCell([this](QPainter& painter, const QRect& rect, int col, int row) {
        const QString file = RecsStamp(col, row);
        if (file.isEmpty()) return;
        const QPixmap pm(file);
        if (!pm.isNull()) painter.drawPixmap(rect.left(), rect.top() + 2, pm);
    });
}

void ReceiptsPanel::buildCancel() {
    CanRect = ui::panel(m.panel(), "CanRect", 200, 150, 380, 160);
    CanRect->setAutoFillBackground(true);
    CanRect->hide();
    ui::label(CanRect, "", QStringLiteral("Cancel Receipt"), 10, 8, 200, 18);
    ui::label(CanRect, "", QStringLiteral("Select receipt to cancell :"), 10, 34, 200, 16);
    SelRec = ui::combo(CanRect, "SelRec", 10, 56, 300, 21, false);
    CanSure = ui::check(CanRect, "CanSure", QStringLiteral("I am sure !"), 10, 86);
    OkCan = ui::button(CanRect, "OkCan", QStringLiteral("OK"), 100, 120);
    Button1 = ui::button(CanRect, "Button1", QStringLiteral("Exit"), 200, 120);
    ui::onClick(OkCan, [this] { OkCanClick(); });
    ui::onClick(Button1, [this] { Button1Click(); });
}

void ReceiptsPanel::buildLookup() {
    RecLookUp = ui::hiddenPanel(m.panel(), "RecLookUp", 150, 200, 480, 280);
    QWidget* p = RecLookUp;
    ui::label(p, "", QStringLiteral("Receipt Lookup"), 10, 8, 200, 18);
    int y = 40;
    for (auto [caption, name, field] : {std::tuple{"Receipt Nr :", "lookRec", &lookRec}, std::tuple{"Member Nr :", "lookmem", &lookmem},
                                        std::tuple{" Date :", "lookdate", &lookdate}, std::tuple{"Amount :", "lookam", &lookam}}) {
        ui::label(p, "", QString::fromLatin1(caption), 10, y + 3, 100, 16);
        *field = ui::edit(p, name, 120, y, 150);
        y += 30;
    }
    lookNow = ui::button(p, "lookNow", QStringLiteral("Display"), 120, y + 10);
    CloseLook = ui::button(p, "CloseLook", QStringLiteral("&Close"), 220, y + 10);
    ui::onClick(lookNow, [this] { lookNowClick(); });
    ui::onClick(CloseLook, [this] { CloseLookClick(); });
}

// --- the list ---

void ReceiptsPanel::RecClick() {
    Session& s = w.session;
    s.touch();
    ui::StringGrid& g = *Recs;
    if (!CRec) {
        g.fill(g.block(), 7);
        const QString member = m.currentMember();
        auto rows = w.db().query(QStringLiteral("select LIDNO, KwitNo, Datum, Bedrag, BetMet, Descr, Operator, BetTot, cardused "
                                                "from lidkwit where LIDNO = ? order by Datum desc, KWITNO desc, BEDRAG"),
                                 {member});
        ui::GridBlock list = g.block();
        for (const db::Row& r : rows)
            if (r.str(u"LIDNO") == member) list.addRow(cellsOf(r, true));
        g.fill(std::move(list), 7);
        CRec = true;
    }
    audit::write(w.db(), s, m.currentMember(), QStringLiteral("Receipts Viewed."));
}

QString ReceiptsPanel::RecsStamp(int col, int row) const {
    const ui::StringGrid& g = *Recs;
    if (col != Description || row < 1 || g.cell(Date, row).isEmpty()) return {};
    const QString file = QDir(w.session.curdir).filePath(QStringLiteral("canrec.BMP"));
    if (!QFileInfo::exists(file)) return {};
    if (g.cell(Description, row).toUpper() == QLatin1String("CANCELLED RECEIPT")) return file;
    const QString number = g.cell(Number, row);
    if (number.isEmpty() || number == QLatin1String("000000") || number == QLatin1String("00000")) return {};
    for (int r = 1; r < g.rowCount(); ++r)
        if (r != row && g.cell(Number, r) == number) return file;
    return {};
}

// --- cancellation ---

void ReceiptsPanel::CancRecClick() {
    w.session.touch();
    CanRect->show();
    CanRect->raise();
    SelRec->clear();
    const ui::StringGrid& g = *Recs;
    // The reversals on the list, looked up once: a long history stays quick.
    QSet<QPair<QString, QString>> reversals;
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(Amount, r).startsWith(QLatin1Char('-'))) reversals.insert({g.cell(Number, r), g.cell(Amount, r)});
    for (int r = 1; r < g.rowCount(); ++r) {
        const QString number = g.cell(Number, r), amount = g.cell(Amount, r);
        if (number.trimmed().isEmpty() || amount.startsWith(QLatin1Char('-')) ||
            reversals.contains({number, QLatin1Char('-') + amount}))
            continue;
        SelRec->addItem(number + QLatin1Char(' ') + g.cell(Date, r) + QLatin1Char(' ') + amount);
    }
}

void ReceiptsPanel::OkCanClick() {
    Session& s = w.session;
    s.touch();
    const QString number = SelRec->currentText().section(QLatin1Char(' '), 0, 0);
    if (number.isEmpty() || !CanSure->isChecked()) return;
    const ui::StringGrid& g = *Recs;
    int found = 0;
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(Number, r) == number && !g.cell(Amount, r).startsWith(QLatin1Char('-'))) found = r;
    if (found == 0) return;
    const OpenPolicy pol = m.openPolicy();
    receipts::Cancellation k;
    k.member = pol.lidno;
    k.tranid = pol.tranid;
    k.number = number;
    k.amount = g.cell(Amount, found).toInt();
    k.bankFee = k.amount == 10 && g.cell(Description, found) == QLatin1String("Bank Fees");
    k.debitOrder = g.cell(Method, found) == QLatin1String("Debit Order");
    k.method = pol.payMethodCode;
    k.company = pol.companyCode;
    k.plan = pol.planCode;
    k.memberBranch = pol.memberBranch;
    int premium = pol.totalPremium;
    if (!k.bankFee) {
        for (const OpenPolicy::Slot& slot : pol.slots)
            if (!slot.lidno.isEmpty() && slot.lidno == k.member) premium += slot.premium;
        m.showTotalPremium(premium);
    }
    k.premium = premium;
    bool stood = false;
    w.guard(__PRETTY_FUNCTION__, [&] {
        // A cancellation whose outcome stayed unknown is looked up first.
        switch (cancelHold_.before(w.db(), ui::entries(CanRect))) {
        case SaveHold::Next::Kept: return;
        case SaveHold::Next::Save: break;
        case SaveHold::Next::StillUnknown: return;
        case SaveHold::Next::WasSaved: CanRect->hide(); stood = true; return;
        }
        if (!allow::may(QStringLiteral("cancel receipts"), {allow::right(s, payments::rights::CancelReceipt)})) return;
        receipts::Cancelled c;
        try {
            c = receipts::cancel(w.db(), s, k);
        } catch (const db::Error& e) {
            cancelHold_.failed(e, QStringLiteral("The cancellation of receipt %1").arg(number));
            return;
        }
        if (c.refused != receipts::Refusal::None) {
            dialogs::message(receipts::refusalText(c.refused));
            return;
        }
        CanRect->hide();
        stood = true;
    });
    // It stands: the member read again is no part of it.
    if (stood) w.afterSave(QStringLiteral("Receipt %1 is cancelled, but the member was not read again").arg(number), [&] { m.reopen(); });
}

void ReceiptsPanel::Button1Click() {
    w.session.touch();
    CanRect->hide();
}

// --- old receipts ---

void ReceiptsPanel::VieOldClick() {
    w.session.touch();
    VieOld->setEnabled(false);
    ui::StringGrid& g = *Recs;
    int next = 1;
    while (next < g.rowCount() && !g.cell(Number, next).isEmpty()) ++next;
    const QString member = m.currentMember();
    w.guard(__PRETTY_FUNCTION__, [&] {
        auto rows = w.db().query(QStringLiteral("select LidNo, KwitNo, Datum, Bedrag, BetMet, Descr, Operator, BetTot from oldkwit "
                                                "where LidNo = ? order by BetTot desc"),
                                 {member});
        // The old receipts follow the receipts listed.
        ui::GridBlock list = g.block();
        for (int r = 1; r < next; ++r) {
            QStringList cells;
            for (int c = 0; c < g.colCount(); ++c) cells << g.cell(c, r);
            list.addRow(cells);
        }
        for (const db::Row& r : rows)
            if (r.str(u"LidNo") == member) list.addRow(cellsOf(r, false));
        g.fill(std::move(list), g.rowCount());
    });
}

// --- receipt lookup ---

void ReceiptsPanel::ReceiptLookup1Click() {
    w.session.touch();
    // The lookup lies on the member panel.
    m.showPanel();
    for (QLineEdit* e : {lookRec, lookmem, lookdate, lookam}) e->clear();
    RecLookUp->show();
    RecLookUp->raise();
}

void ReceiptsPanel::lookNowClick() {
    w.session.touch();
    if (lookRec->text().isEmpty()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        auto r = w.db().query(QStringLiteral("select lidno, datum, bedrag from lidkwit where kwitno = ? order by tranid limit 1"),
                              {lookRec->text()});
        if (r.empty()) return;
        lookmem->setText(r.first().str(u"lidno"));
        lookdate->setText(shortDate(r.first().date(u"datum")));
        lookam->setText(r.first().str(u"bedrag"));
    });
}

void ReceiptsPanel::CloseLookClick() {
    w.session.touch();
    RecLookUp->hide();
}

// --- reprint ---

void ReceiptsPanel::RecsSelectCell(int col, int row) {
    (void)col;
    Session& s = w.session;
    s.touch();
    const ui::StringGrid& g = *Recs;
    const QString number = g.cell(Number, row);
    if (number.isEmpty() || number == QLatin1String("Not Completed")) return;
    const QDate date = QDate::fromString(g.cell(Date, row), ui::kShortDate);
    if (date != sysinfo::today() && !isAdministrator()) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString why = reprintRefusal(number);
        if (why.isEmpty()) {
            RePrint->show();
            RePrint->raise();
            reprintthis = row;
        } else {
            audit::write(w.db(), s, m.currentMember(), QStringLiteral("Receipt Re-Print Denied: ") + number);
            allow::may(QStringLiteral("reprint receipt %1").arg(number), {why});
        }
    });
}

QString ReceiptsPanel::reprintRefusal(const QString& number) {
    auto r = w.db().query(QStringLiteral("select reprint from lidkwit where KWITNO = ? and LIDNO = ? order by tranid limit 1"),
                          {number, m.currentMember()});
    if (!r.empty() && r.first().str(u"reprint") == QLatin1String("Y")) return {};
    return allow::right(w.session, payments::rights::ReprintReceipt);
}

void ReceiptsPanel::Button32Click() {
    Session& s = w.session;
    s.touch();
    const ui::StringGrid& g = *Recs;
    if (reprintthis < 1 || reprintthis >= g.rowCount()) return;
    const QString number = g.cell(Number, reprintthis);
    if (number.isEmpty() || number == QLatin1String("Not Completed")) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("reprint receipt %1").arg(number), {reprintRefusal(number)})) {
            RePrint->hide();
            return;
        }
        db::Connection& c = w.db();
        const QString cashier = g.cell(Operator, reprintthis);
        auto user = c.query(QStringLiteral("select branch from users where name = ? limit 1"), {cashier});
        QString branch = user.empty() ? QStringLiteral("Head Office") : user.first().str(u"branch");
        if (s.UserBranch == QLatin1String("Hanlow")) branch = QStringLiteral("Hanlow");
        auto tel = c.query(QStringLiteral("select BranchTel from branch where branchname = ? order by tranid limit 1"), {branch});
        receipts::SlipInfo info = slipInfo(number, g.cell(Amount, reprintthis), g.cell(PaidUntil, reprintthis));
        info.branch = branch;
        info.tel = tel.empty() ? w.session.installTel : tel.first().str(u"BranchTel");
        info.cashier = cashier;
        info.paidOn = g.cell(Date, reprintthis);
        RichEdit1 = receipts::copySlip(info);
        if (s.PrinterOn == QLatin1String("Y")) {
            printSlip(RichEdit1, receipts::Layout::Copy, number);
            RePrint->hide();
        }
        audit::write(c, s, m.currentMember(), QStringLiteral("Receipt Re-Printed : ") + number);
    });
}

void ReceiptsPanel::CancelRePrintClick() {
    w.session.touch();
    RePrint->hide();
}

// --- cash drawer and payment history ---

void ReceiptsPanel::Button29Click() {
    w.session.touch();
    printing::useReceiptPrinter(w.session);
    if (!print::hasDrawer(printing::Receipt)) {
        dialogs::message(QStringLiteral("The printer \"Receipt\" has no cash drawer: it writes its jobs to files."));
        return;
    }
    print::openCashDrawer();
}

void ReceiptsPanel::PrintRecClick() {
    Session& s = w.session;
    s.touch();
    auto job = printing::startJob(s, printing::Report, QStringLiteral("Member Payment History"));
    if (!job) return;
    // Lines never stand closer than the history's own font needs.
    print::Font body;
    body.size = 8;
    const int pitch = std::max(s.PrintSpaceRep, print::lineHeight(body, job->resolution()));
    const QDateTime now = sysinfo::now();
    print::Font f;
    auto head = [&](int page) {
        f.size = 15;
        job->setFont(f);
        job->text(10, pitch, QStringLiteral("Member Payment History : ") + m.searchText());
        f.size = 8;
        job->setFont(f);
        job->text(10, 3 * pitch,
                  QStringLiteral("Printed on : ") + now.date().toString(ui::kShortDate) + QStringLiteral("     ") +
                      now.time().toString(QStringLiteral("hh:mm:ss")) + (page == 1 ? QStringLiteral("  Page : ") : QStringLiteral("Page : ")) +
                      QString::number(page));
        job->text(10, 5 * pitch, QStringLiteral("Receipt        Date           Amount     Method     Operator     Paid Until     Warning"));
    };
    const ui::StringGrid& g = *Recs;
    int page = 1, line = 6;
    head(page);
    for (int r = 1; r < g.rowCount(); ++r) {
        const QString warning = g.cell(Description, r) == QLatin1String("Cancelled Receipt") ? QStringLiteral("Cancelled !") : QString();
        job->text(10, line * pitch,
                  g.cell(Number, r) + QStringLiteral("   ") + g.cell(Date, r) + QStringLiteral("       ") + g.cell(Amount, r) +
                      QStringLiteral("        ") + g.cell(Method, r) + QStringLiteral("        ") + g.cell(Operator, r) +
                      QStringLiteral("        ") + g.cell(PaidUntil, r) + QStringLiteral("     ") + warning);
        if (line > 40) {
            job->text(10, (line + 2) * pitch,
                      QStringLiteral("End of page : %1, Continued on page : %2").arg(page).arg(page + 1));
            job->newPage();
            head(++page);
            line = 6;
        } else {
            ++line;
        }
    }
    job->text(10, line * pitch, QStringLiteral("End ..."));
    const QString printer = print::currentPrinter();
    if (!job->finish()) {
        dialogs::message(QStringLiteral("The payment history was not printed: the printer \"%1\" did not take it.").arg(printer));
        return;
    }
    w.guard(__PRETTY_FUNCTION__, [&] {
        audit::write(w.db(), s, m.currentMember(), QStringLiteral("Receipt History Printed"));
    });
    dialogs::message(QStringLiteral("The payment history of member %1 was printed on \"%2\".").arg(m.currentMember(), printer));
}
