#include "members/PrintPanels.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/ImageLibrary.h"
#include "members/Letters.h"
#include "members/MembersPanel.h"
#include "platform/print/PageUnits.h"
#include "members/Printout.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shell/Shell.h"
#include "members/Rights.h"
#include "shell/Shows.h"

namespace {


// The group's or the Velto logo from the program folder; a null image when it is missing.
QImage logo(const Shell& w, const QString& name) {
    const QString path = files::find(w.session.curdir, name);
    return QImage(path.isEmpty() ? QDir(w.session.curdir).filePath(name) : path);
}

}  // namespace

printout::Record screenRecord(MembersPanel& m, const PaymentShownApi* shown) {
    printout::Record r;
    r.member = m.CurrentMem->text();
    r.title = m.MTitle->text(), r.initials = m.Ini->text(), r.surname = m.Sur->text(), r.id = m.Id->text();
    r.gender = m.Gender->currentText(), r.language = m.Langu->currentText(), r.company = m.Comp->currentText();
    r.policy = m.PolType->currentText(), r.cover = m.Cover->text();
    r.policyDate = m.TypeDate->date(), r.status = m.Status->currentText(), r.statusDate = m.StatusDay->date();
    r.email = m.EMail->text(), r.recruiter = m.Recruit->currentText(), r.marriage = m.Marry->currentText(), r.age = m.MemAge->text();
    r.physical1 = m.PAdd1->text(), r.physical2 = m.PAdd2->text(), r.physical3 = m.PAdd3->text(), r.physicalCode = m.PCode->text();
    r.postal1 = m.MAdd1->text(), r.postal2 = m.Madd2->text(), r.postal3 = m.madd3->currentText(), r.postalCode = m.MCode->text();
    r.cell = m.Cell->text(), r.home = m.TelH->text(), r.work = m.TelW->text();
    r.recruitDate = m.Rdate->date(), r.joinDate = m.JoinDat->date(), r.claimDate = m.ClaimDat->date(), r.paidTo = m.PaidTo->date();
    r.totalPremium = m.TotPrem->text(), r.payMethod = m.PayMeth->currentText();
    r.benName = m.BenName->text(), r.benId = m.BenId->text(), r.benRel = m.BenRel->text();
    if (const PaymentShownApi* pay = shown) {
        const PaymentShown p = pay->paymentShown();
        r.accName = p.accName, r.bankName = p.bankName, r.branchNr = p.branchNr, r.accNr = p.accNr, r.accType = p.accType;
        r.bankDay = p.bankDay, r.debitStart = p.debitStart;
        r.employer1 = p.employer1, r.employer2 = p.employer2, r.salaryNr = p.salaryNr, r.payer = p.payer, r.payerId = p.payerId;
        r.stopStart = p.stopStart;
    }
    const ui::StringGrid& g = *m.Depen;
    for (int row = 1; row < g.rowCount(); ++row)
        r.dependants.push_back({g.cell(0, row), g.cell(1, row), g.cell(2, row), g.cell(3, row), g.cell(4, row), g.cell(5, row),
                                g.cell(6, row), g.cell(7, row), g.cell(8, row), g.cell(10, row)});
    // The additional policies print when slot 1's premium shows.
    if (!m.slotPremiums[0]->isHidden())
        for (int i = 0; i < 10; ++i)
            if (!m.slotPremiums[i]->isHidden()) r.slots.push_back({m.slotNumbers[i]->text(), m.slotPremiums[i]->text()});
    return r;
}

PrintRangePanel::PrintRangePanel(Shell& win, MembersPanel& members) : QFrame(&members), w(win), m(members) {
    ui::initPanel(this, "PrintRange", 250, 150, 330, 170);
    hide();
    ui::title(this, "Label377", QStringLiteral("Print Member Details"), 10, 8);
    printFrom = ui::captionLeft(this, QStringLiteral("From :"), ui::edit(this, "printFrom", 80, 40, 120));
    PrintTo = ui::captionLeft(this, QStringLiteral("To :"), ui::edit(this, "PrintTo", 80, 70, 120));
    Label380 = ui::label(this, "Label380", QStringLiteral("Printing complete."), 80, 100, 200, 16);
    ui::setGreen(Label380);
    Label380->hide();
    Button16 = ui::button(this, "Button16", QStringLiteral("&Print"), 80, 128);
    Button15 = ui::button(this, "Button15", QStringLiteral("&Close"), 170, 128);
    ui::onClick(Button16, [this] { Button16Click(); });
    ui::onClick(Button15, [this] { Button15Click(); });
    ui::onClick(m.MemPrint, [this] { MemPrintClick(); });
}

void PrintRangePanel::MemPrintClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { printMember(); });
}

bool PrintRangePanel::printMember() {
    Session& s = w.session;
    if (!m.changesaved) return true;
    if (!m.CContact) m.ContClick();
    if (!m.accountloaded) m.AccountClick();
    if (!m.CDepen) {
        m.loadDependantRows();
        m.CDepen = true;
    }
    const printout::Record r = screenRecord(m, w.get<PaymentShownApi>());
    db::Connection& c = w.db();
    const auto lines = printout::lines(r, printout::slotStatuses(c, r.slots), printout::notes(c, r.member, ui::kShortDate), s.UserName,
                                       sysinfo::now(), ui::kShortDate);
    if (!lines.error.isEmpty()) {
        dialogs::message(lines.error);
        return false;
    }
    auto job = printing::startJob(s, printing::Report, QStringLiteral("Membership Details ") + r.member);
    if (!job) return false;
    print::PageUnits page(*job);
    printout::draw(page, printout::wrap(lines.lines), s.PrintSpaceRec, s.PrintSpaceRep);
    return page.finish();
}

void PrintRangePanel::Printmultiple1Click() {
    w.session.touch();
    if (m.isHidden()) {
        shows::visible(m.Button529, w.session, members::rights::PolicyAmend);
        m.showPanel();
    }
    Label380->hide();
    w.openPanel(this);
    printFrom->clear();
    PrintTo->clear();
    printFrom->setFocus();
}

void PrintRangePanel::Button16Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        ui::BusyCursor busy;
        if (const auto numbers = printout::range(printFrom->text(), PrintTo->text())) {
            bool printed = true;
            for (const QString& n : *numbers) {
                m.CurrentMem->setText(n);
                m.openMember(n);
                // A printer that is missing stops the range at once, with one message.
                if (!(printed = printMember())) break;
            }
            if (printed) Label380->show();
        }
        audit::write(w.db(), w.session, m.CurrentMem->text(), QStringLiteral("Range Print : ") + printFrom->text() + QLatin1Char(' ') + PrintTo->text());
    });
}

void PrintRangePanel::Button15Click() {
    w.session.touch();
    hide();
}

LettersTab::LettersTab(Shell& win, MembersPanel& members) : QObject(&members), w(win), m(members) {
    QWidget* p = m.TabSheet7;
    ui::label(p, "Label1147", QStringLiteral("Send Letter"), 400, 8);
    CheckBox296 = ui::check(p, "CheckBox296", QStringLiteral("Membership Card"), 400, 34, 200);
    CheckBox445 = ui::check(p, "CheckBox445", QStringLiteral("Include welcome letter"), 400, 60, 200);
    m.CheckBox212->setText(QStringLiteral("Velto Amend"));
    ui::onClick(m.PrintMemb, [this] { PrintMembClick(); });
}

bool LettersTab::welcomeLetter(const printout::Record& r) {
    const QImage group = logo(w, QStringLiteral("test15.BMP"));
    if (group.isNull()) {
        dialogs::message(QStringLiteral("The logo test15.BMP is missing from the program folder: the welcome letter was not printed."));
        return false;
    }
    const letters::Letterhead head = letters::letterhead(w.session.config);
    const QDateTime now = sysinfo::now();
    auto job = print::startJob(QStringLiteral("Welcome Letter ") + r.member);
    if (!job) return false;
    print::PageUnits page(*job);
    letters::welcome(page, r, head, group, now.date());
    page.finish();
    // Filed as a PDF: kept in the reports folder and copied to the scans share.
    const QByteArray pdf = letters::welcomePdf(r, head, group, now);
    const QString name = QStringLiteral("welc%1%2%3.pdf").arg(now.time().hour()).arg(now.time().minute()).arg(now.time().second());
    QString copy;
    try {
        files::saveWhole(QDir(files::reportsFolder()).filePath(name), pdf);
    } catch (const files::FileError& e) {
        copy = e.message;
    }
    const images::Filed filed = db::inSave(w.db(), [&] {
        return images::file(w.db(), w.session, r.member, pdf, QStringLiteral("Welcome Letter"), QStringLiteral("pdf"), false);
    });
    if (!filed.error.isEmpty()) dialogs::message(QStringLiteral("The welcome letter was printed but not filed: ") + filed.error);
    if (!copy.isEmpty()) dialogs::message(QStringLiteral("The welcome letter was printed, but its copy in the reports folder was not kept: ") + copy);
    m.ImagesLoaded = false;
    return true;
}

void LettersTab::PrintMembClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const bool welcome = CheckBox296->isChecked();
        const bool velto = m.CheckBox212->isChecked() && !m.Edit327->text().isEmpty();
        const bool group = m.CheckBox59->isChecked() && !m.Edit237->text().isEmpty();
        if (!welcome && !velto && !group) {
            dialogs::message(QStringLiteral("Nothing to print: tick a letter, and type the amendment of an amendment letter."));
            return;
        }
        if (!m.accountloaded) m.AccountClick();
        // Letters go to a printer whose name holds "Report", else to the current one.
        printing::useLike(w.session, printing::Report);
        if (!m.CContact) m.ContClick();
        if (!m.CDepen) m.DepentClick();
        const printout::Record r = screenRecord(m, w.get<PaymentShownApi>());
        if (welcome && !welcomeLetter(r)) return;
        if (velto || group) {
            const letters::Letterhead head = letters::letterhead(w.session.config);
            const auto deps = letters::dependants(w.db(), r.member);
            for (const auto kind : {letters::Amendment::Velto, letters::Amendment::Group}) {
                const bool velt = kind == letters::Amendment::Velto;
                if (!(velt ? velto : group)) continue;
                const QString logoFile = velt ? QStringLiteral("velto1.bmp") : QStringLiteral("test15.BMP");
                const QImage img = logo(w, logoFile);
                if (img.isNull()) {
                    dialogs::message(QStringLiteral("The logo %1 is missing from the program folder: the amendment letter was not printed.").arg(logoFile));
                    return;
                }
                auto job = print::startJob(QStringLiteral("Amendment Letter ") + r.member);
                if (!job) return;
                print::PageUnits page(*job);
                letters::amendment(page, kind, r, deps, head, img, velt ? m.Edit327->text() : m.Edit237->text(), w.session.installTel,
                                   sysinfo::today());
                page.finish();
            }
        }
        letters::recordPost(w.db(), w.session,
                            {r.member, m.MemberBranch->currentText(), m.Recruit->currentText(),
                             letters::whatSent(m.CheckBox59->isChecked() || m.CheckBox212->isChecked(), welcome, CheckBox445->isChecked()),
                             m.CheckBox557->isChecked()});
    });
}
