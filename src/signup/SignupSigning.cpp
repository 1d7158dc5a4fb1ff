// "Member sign page 1": the plain save of branches that do not sign, and for
// the signing branches the plan and age rules, the mandate page and the pad,
// with the documents that the signed pages file.
#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <stdexcept>

#include "payments/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shell/Shell.h"
#include "signature/Api.h"
#include "signup/BranchNewPanel.h"
#include "signup/SignupRules.h"

namespace {

bool paysByMandate(const QString& method) {
    return method == QLatin1String("Debit Order") || method == QLatin1String("Stop Order");
}

}  // namespace

void BranchNewPanel::buildMandatePage() {
    Panel188 = ui::panel(this, "Panel188", 170, 40, 460, 400);
    ui::title(Panel188, "", QStringLiteral("Change Payment Method"), 16, 8, 10);
    const char* names[] = {"Edit798", "Edit800", "Edit801", "Edit802", "Edit803", "Edit804", "Edit805", "dt302",
                           "Edit806", "Edit807", "Edit808"};
    QLineEdit** edits[] = {&Edit798, &Edit800, &Edit801, &Edit802, &Edit803, &Edit804, &Edit805, nullptr, &Edit806, &Edit807, &Edit808};
    for (int i = 0; i < 11; ++i) {
        const int y = 40 + 28 * i;
        mandateCaptions_[size_t(i)] = ui::label(Panel188, "", QString(), 16, y + 3, 176, 18);
        if (edits[i]) {
            *edits[i] = ui::edit(Panel188, names[i], 200, y, 240);
            mandateFields_[size_t(i)] = *edits[i];
        } else {
            dt302 = ui::dateEdit(Panel188, names[i], 200, y, 120);
            mandateFields_[size_t(i)] = dt302;
        }
    }
    Label2807 = ui::label(Panel188, "Label2807", QString(), 16, 362, 250, 18);
    Button649 = ui::button(Panel188, "Button649", QStringLiteral("Save"), 360, 360, 85, 25);
    ui::onClick(Button649, [this] { w.guard("Button649Click", [this] { Button649Click(); }); });
    Panel188->hide();
}

// --- the button "Member sign page 1" ---

void BranchNewPanel::SaveBrNewClick() {
    w.session.touch();
    if (idInUse()) {
        Label2811->setText(QStringLiteral("A dependant is insured already (\"Id used !!!\"): correct that row first."));
        return;
    }
    if (!signingUser()) {
        plainSave();
        return;
    }
    const QDate today = sysinfo::today();
    signup::Ages ages;
    if (brid->text().size() > 5) {
        ages.applicant = signup::ageFromId(brid->text(), today);
        Edit11->setText(signup::ageText(ages.applicant));
    }
    for (const DependantRow& r : rows)
        ages.dependants.push_back(!r.id->isHidden() && r.id->text().size() >= 6 ? signup::ageFromId(r.id->text(), today) : 0.0);
    ages.firstDependantNamed = !rows[0].names->text().isEmpty();
    if (!signup::planAllowed(Brpol->currentText(), ages)) {
        Label2811->setText(QStringLiteral("Check member / dependant age and plan"));
        return;
    }
    if (paysByMandate(ComboBox313->currentText()) && Label2796->text() == QLatin1String("1")) {
        openMandatePage();
        return;
    }
    if (Brpol->currentIndex() < 0) {
        Label2811->setText(QStringLiteral("Choose the policy type first."));
        return;
    }
    startSigning();
}

void BranchNewPanel::plainSave() {
    signup::OpenApplication other;
    edits::Conflict changed;
    const qlonglong key = signup::writeApplication(w.db(), w.session, NewmemSaved ? newmemid : 0, signup::Writer::Plain, application(), {},
                                                   &other, &written_, &changed);
    if (other.tranid) {
        Label2811->setText(signup::openApplicationText(other));
        return;
    }
    if (changed.any()) {
        // The capture keeps its entries; a second press writes them over.
        written_.told(changed);
        dialogs::message(changed.text(QStringLiteral("Application %1").arg(newmemid), SaveBrNew->text()));
        Label2811->setText(QStringLiteral("Not saved: application %1 was changed by someone else meanwhile.").arg(newmemid));
        return;
    }
    if (!key) {
        Label2811->setText(QStringLiteral("Application %1 was taken on at head office: it was not changed.").arg(newmemid));
        return;
    }
    NewmemSaved = true;
    newmemid = key;
    // The button reads "Member sign page 1", but here nothing is signed: say what happened instead.
    dialogs::message(QStringLiteral("Application %1 is saved. Your branch does not sign applications on the pad, so there are no "
                                    "pages to sign; head office gets the application when you close the capture.")
                         .arg(key));
}

void BranchNewPanel::openMandatePage() {
    const bool stop = ComboBox313->currentText() == QLatin1String("Stop Order");
    // The captions of Edit798 … Edit808 and dt302 in page order; an empty caption hides its field.
    const QStringList captions =
        stop ? QStringList{QStringLiteral("Employer name 1"), QStringLiteral("Employer name 2"), QStringLiteral("Payer Name"),
                           QStringLiteral("Payer ID Nr"), QStringLiteral("Salary Nr"), QString(), QString(),
                           QStringLiteral("Change date"), QStringLiteral("Rank"), QStringLiteral("Pay Point"),
                           QStringLiteral("Head Quarters")}
             : QStringList{QStringLiteral("Account Holder"), QStringLiteral("Bank Name"), QStringLiteral("Branch name"),
                           QStringLiteral("Branch nr"), QStringLiteral("Account nr"), QStringLiteral("Day To Deduct 1 / 15 / 25"),
                           QStringLiteral("Account type"), QStringLiteral("Change date"), QString(), QString(), QString()};
    for (size_t i = 0; i < mandateFields_.size(); ++i) {
        mandateCaptions_[i]->setText(captions[int(i)]);
        mandateFields_[i]->setVisible(!captions[int(i)].isEmpty());
        if (auto* e = qobject_cast<QLineEdit*>(mandateFields_[i])) e->clear();
    }
    dt302->setDate(signup::mandateStart(stop, sysinfo::today()));
    dt302->setEnabled(false);
    Label2807->clear();
    Panel188->show();
    Panel188->raise();
}

void BranchNewPanel::Button649Click() {
    w.session.touch();
    Panel188->hide();
    startSigning();
}

// --- the pad ---

signature::Applicant BranchNewPanel::padApplicant() const {
    signature::Applicant a;
    a.first = brfirst->text();
    a.surname = BrSur->text();
    a.idNo = brid->text();
    a.cell = Brcell->text();
    a.joinDate = brdate->date();
    a.plan = Brpol->currentText();
    // The premium the applicant signs for is the capture's.
    a.premium = brPrem->text();
    a.otherPolicies = ComboBox319->currentText();
    a.otherDetails = Edit789->text();
    return a;
}

namespace {

signature::MandateValues mandateValues(const BranchNewPanel& p) {
    signature::MandateValues v;
    v.payer = p.brfirst->text() + QLatin1Char(' ') + p.BrSur->text();
    v.idNo = p.brid->text();
    v.premium = p.brPrem->text();
    // A new applicant has no member number yet: the identity number is the reference.
    v.policyNo = p.brid->text();
    v.date = p.dt302->date();
    v.department = p.Edit798->text();
    v.employer2 = p.Edit800->text();
    v.payerName = p.Edit801->text();
    v.payerId = p.Edit802->text();
    v.salaryNr = p.Edit803->text();
    v.rank = p.Edit806->text();
    v.payPoint = p.Edit807->text();
    v.headquarters = p.Edit808->text();
    v.holder = p.Edit798->text();
    v.bank = p.Edit800->text();
    v.bankBranch = p.Edit801->text();
    v.branchCode = p.Edit802->text();
    v.account = p.Edit803->text();
    v.day = p.Edit804->text();
    v.accountType = p.Edit805->text();
    return v;
}

signature::MandateCompany mandateCompany(const BranchNewPanel& p, const Config& conf) {
    return {p.longName, p.insurerNames, conf.value(QStringLiteral("PayrollDeductionCode")),
            conf.value(QStringLiteral("PayrollInstitutionCode"))};
}

}  // namespace

void BranchNewPanel::startSigning() {
    SignatureApi* sig = w.get<SignatureApi>();
    if (!sig) return;
    signature::NewMemberHooks h;
    h.applicant = [this] { return padApplicant(); };
    h.state = [this] { return Label2796->text(); };
    h.setState = [this](const QString& s) { Label2796->setText(s); };
    h.caption = [this] { return SaveBrNew->text(); };
    h.setCaption = [this](const QString& c) { SaveBrNew->setText(c); };
    h.payMethod = [this] { return ComboBox313->currentText(); };
    h.hidePanel = [this] { w.closePanel(this); };
    h.mandatePage = [this](const QString& state) -> std::optional<signature::Page> {
        const signature::MandateCompany company = mandateCompany(*this, w.session.config);
        if (state == QLatin1String("debit"))
            return signature::debitOrderPage(mandateValues(*this), company, w.session.UserBranch, sysinfo::today());
        if (state == QLatin1String("stop") && !isHidden())
            return signature::stopOrderPage(mandateValues(*this), company, w.session.UserBranch, sysinfo::today());
        return std::nullopt;
    };
    h.document = [this](const QString& state, const QImage& signature) { signedDocument(state, signature); };
    h.reportsFolder = files::reportsFolder();
    sig->sign_now(signature::newMemberSigning(std::move(h)));
}

void BranchNewPanel::signedDocument(const QString& state, const QImage& signature) {
    if (state == QLatin1String("5")) fileApplication(signature);
    else fileMandate(state, signature);
}

void BranchNewPanel::fileApplication(const QImage& signature) {
    Session& s = w.session;
    const QDateTime now = sysinfo::now();
    const QDir reports(files::reportsFolder());
    signature::ApplicationContent a;
    const signup::Application app = application();
    a.surname = app.surname;
    a.names = app.names;
    a.id = app.id;
    a.telHome = app.telHome;
    a.telWork = app.telWork;
    a.cell = app.cell;
    a.careOf = app.careOf;
    a.box = app.box;
    a.city = app.city;
    a.code = app.code;
    a.plan = app.plan;
    a.premium = app.premium;
    a.age = Edit11->text();
    a.join = app.join;
    a.payMethod = app.payMethod;
    a.title = app.title;
    a.gender = app.gender;
    a.married = app.married;
    for (const DependantRow& r : rows)
        a.dependants.push_back({r.relation->currentText(), r.surname->text(), r.names->text(), r.id->text(), r.gender->currentText()});
    a.benName = app.benName;
    a.benRel = app.benRel;
    a.benId = app.benId;
    a.otherPolicies = ComboBox319->currentText();
    a.otherDetails = Edit789->text();
    for (size_t i = 0; i < 5; ++i) a.considered[i] = page1Boxes[i]->isChecked();
    a.representative = s.UserName;
    a.now = now;
    const Config& conf = s.config;
    auto setting = [&conf](const char* key, const QString& otherwise = {}) {
        const QString v = conf.value(QString::fromLatin1(key));
        return v.isEmpty() ? otherwise : v;
    };
    a.office = {setting("HeadOfficeStreet"),     setting("HeadOfficeTown"),       setting("HeadOfficeBox"),
                setting("HeadOfficePostalTown"), setting("HeadOfficePostalCode"), setting("HeadOfficeTel", installTel),
                setting("HeadOfficeFax", installFax), setting("ComplianceFax")};
    a.logo1 = QImage(QDir(s.curdir).filePath(QStringLiteral("logo1.bmp")));
    a.logo2 = QImage(QDir(s.curdir).filePath(QStringLiteral("logo2.bmp")));
    for (int page = 1; page <= 4; ++page) {
        const QString file = reports.filePath(QStringLiteral("sign%1.bmp").arg(page));
        a.signatures[size_t(page - 1)] = QImage(file);
        if (a.signatures[size_t(page - 1)].isNull())
            throw std::runtime_error(QStringLiteral("The signature of page %1 (%2) is missing: close the application and sign it again "
                                                    "from the first page.")
                                         .arg(page)
                                         .arg(QDir::toNativeSeparators(file))
                                         .toStdString());
    }
    a.signatures[4] = signature;

    // Built whole in memory first: a document that fails files nothing.
    const QByteArray bytes = signature::applicationDocument(a);
    signature::writeCopy(reports.path(), signature::applicationFileName(now), bytes);
    signup::Extras x;
    x.document = bytes;
    signup::OpenApplication other;
    edits::Conflict changed;
    const qlonglong key =
        signup::writeApplication(w.db(), s, NewmemSaved ? newmemid : 0, signup::Writer::Signed, app, x, &other, &written_, &changed);
    if (other.tranid) throw std::runtime_error(signup::openApplicationText(other).toStdString());
    if (changed.any()) {
        written_.told(changed);
        throw std::runtime_error(changed.text(QStringLiteral("Application %1").arg(newmemid), SaveBrNew->text()).toStdString());
    }
    if (!key)
        throw std::runtime_error(QStringLiteral("Application %1 was already taken on at head office.").arg(newmemid).toStdString());
    NewmemSaved = true;
    newmemid = key;
    const QString next = app.payMethod == QLatin1String("Debit Order")
                             ? QStringLiteral(" Next the applicant signs the debit order: press \"sign debit order\".")
                         : app.payMethod == QLatin1String("Stop Order")
                             ? QStringLiteral(" Next the applicant signs the stop order: press \"sign stop order\".")
                             : QString();
    dialogs::message(QStringLiteral("Application %1 is signed and saved.").arg(key) + next);

    if (s.PrinterOn != QLatin1String("Y")) return;
    signup::SlipInput slip = signup::slipOf(s);
    slip.idNo = slip.receiptNo = app.id;
    slip.plan = app.plan;
    slip.amount = app.premium;
    slip.today = now.date();
    slip.paidUntil = QDate(app.join.year(), app.join.month(), app.join.daysInMonth());   // the join month's real end
    if (PaymentsApi* pay = w.get<PaymentsApi>())
        pay->printPaymentSlip(signup::applicationSlip(slip), QStringLiteral("Application %1").arg(key));
}

void BranchNewPanel::fileMandate(const QString& state, const QImage& signature) {
    if (!NewmemSaved) throw std::runtime_error("The application must be signed before its mandate.");
    const QDateTime now = sysinfo::now();
    const signature::MandateValues v = mandateValues(*this);
    const signature::MandateCompany company = mandateCompany(*this, w.session.config);
    const bool stop = state == QLatin1String("stop");
    const QByteArray bytes = stop ? signature::stopOrderMandate(v, company, w.session.UserBranch, now, signature)
                                  : signature::debitOrderMandate(v, company, w.session.UserBranch, now, signature);
    signature::writeCopy(files::reportsFolder(), signature::kMandateFileName, bytes);
    signup::Mandate m;
    m.stopOrder = stop;
    m.holder = v.holder;
    m.bank = v.bank;
    m.bankBranch = v.bankBranch;
    m.branchNr = v.branchCode;
    m.account = v.account;
    m.accountType = v.accountType;
    m.day = v.day;
    m.employer1 = v.department;
    m.employer2 = v.employer2;
    m.payerName = v.payerName;
    m.payerId = v.payerId;
    m.salaryNr = v.salaryNr;
    m.start = v.date;
    if (!signup::writeMandate(w.db(), newmemid, m, bytes))
        throw std::runtime_error(
            QStringLiteral("Application %1 was taken on at head office or is no longer on file.").arg(newmemid).toStdString());
    dialogs::message(QStringLiteral("The %1 of application %2 is signed and saved.")
                         .arg(stop ? QStringLiteral("stop order") : QStringLiteral("debit order"))
                         .arg(newmemid));
}
