#include "SignupFixture.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>

#include "members/MemberRules.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"

namespace testing_hvx {

QString idNr(const QString& first12) { return first12 + QString::number(members::idCheckDigit(first12)); }

QStringList pdfPages(const QByteArray& bytes, const QString& name) {
    QByteArray data = bytes;
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buf);
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) {
        pages << doc.getAllText(i).text();
        if (!name.isEmpty() && qEnvironmentVariableIsSet("HVX_SCREENSHOTS"))
            doc.render(i, QSize(794, 1123)).save(QDir(qEnvironmentVariable("HVX_SCREENSHOTS")).filePath(QStringLiteral("%1-%2.png").arg(name).arg(i + 1)));
    }
    return pages;
}

void SignupTest::SetUp() {
    PaymentsTest::SetUp();
    reports = std::make_unique<QTemporaryDir>();
    oldReports = qgetenv("HVX_REPORTS");
    qputenv("HVX_REPORTS", reports->path().toLocal8Bit());
    pad::install(&pad);
    share = tmp->path() + QStringLiteral("/scans");
    QDir().mkpath(share);
    Config::write(folder(), {{QStringLiteral("ScansShare"), share}});

    givenBranches({QStringLiteral("Head Office"), QStringLiteral("Hanlow"), QStringLiteral("Kuruman")});
    db().exec(QStringLiteral("update branch set nextmember = 1000, nextrec = 500"));
    // The branch plans: the list's description, the branch's name and the price.
    const char* plans[][3] = {{"AA Plan A Economy", "Economy", "80"}, {"BB Plan B Luxury", "Luxury", "150"},
                              {"CC Plan C Pensioner", "Pensioner", "120"}, {"EE Express", "Express", "40"}};
    db().exec(QStringLiteral("delete from generics where GenGroupID = 33"));
    for (int i = 0; i < 4; ++i)
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG, BranchDesc, GenericDescriptionAFR) "
                                 "values (33, ?, ?, ?, ?)"),
                  {i + 1, QString::fromLatin1(plans[i][0]), QString::fromLatin1(plans[i][1]), QString::fromLatin1(plans[i][2])});
    givenPremium(1, 1, 0, 80, 8);
    givenCodes(11, {QStringLiteral("English"), QStringLiteral("Afrikaans")});
    givenCodes(12, {QStringLiteral("Married"), QStringLiteral("Single"), QStringLiteral("Widowed"), QStringLiteral("Divorced")});
}

void SignupTest::TearDown() {
    pad::install(nullptr);
    if (oldReports.isEmpty()) qunsetenv("HVX_REPORTS");
    else qputenv("HVX_REPORTS", oldReports);
    PaymentsTest::TearDown();
}

void SignupTest::operatorAt(const QString& branch, const QString& code, const QString& name) {
    win.reset();
    Operator o;
    o.branch = branch;
    o.code = code;
    o.name = name;
    loginAs(o);
    Session& s = win->session;
    s.PrintSpaceRec = 64;   // a pitch the slip's fonts fit in
    s.RecTline1 = QStringLiteral("H1");
    s.RecTLine2 = QStringLiteral("H2");
    s.RecTLine3 = QStringLiteral("H3");
    s.recTLine4 = QStringLiteral("H4");
    s.RecBLine1 = QStringLiteral("F1");
    s.RecBLine2 = QStringLiteral("F2");
    s.RecBLine3 = QStringLiteral("F3");
    s.RecBLine4 = QStringLiteral("F4");
    s.BrTel = QStringLiteral("012 555 0101");
    p = win->get<BranchNewPanel>();
    ASSERT_TRUE(p);
}

void SignupTest::openCapture() {
    win->action(QStringLiteral("BranchNew1"))->trigger();
    ASSERT_FALSE(p->isHidden());
}

void SignupTest::choose(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
}

void SignupTest::passCompliance() {
    choose(p->ComboBox317, QStringLiteral("Yes"));
    choose(p->ComboBox318, QStringLiteral("Yes"));
    choose(p->ComboBox319, QStringLiteral("No"));
    for (size_t i = 5; i < p->page1Boxes.size(); ++i) p->page1Boxes[i]->setChecked(true);
    p->page1Boxes[0]->setChecked(true);   // Economy was considered
    p->Button643->click();
    ASSERT_FALSE(p->Panel187->isHidden());
    for (QCheckBox* b : p->page2Boxes) b->setChecked(true);
    for (QComboBox* c : {p->ComboBox322, p->ComboBox323, p->ComboBox324}) choose(c, QStringLiteral("Yes"));
    p->Button644->click();
    ASSERT_TRUE(p->Panel185->isHidden());
    ASSERT_TRUE(p->Panel187->isHidden());
}

void SignupTest::fillApplicant(const QString& plan, const QString& pay) {
    choose(p->ComboBox314, QStringLiteral("Mr"));
    p->BrSur->setText(QStringLiteral("Dlamini"));
    p->brfirst->setText(QStringLiteral("Sipho"));
    p->brid->setText(applicantId);
    p->bridExit();
    choose(p->ComboBox315, QStringLiteral("Male"));
    choose(p->ComboBox316, QStringLiteral("Married"));
    p->Brcell->setText(QStringLiteral("0825550101"));
    p->brtelhome->setText(QStringLiteral("0125550102"));
    p->Brco->setText(QStringLiteral("c/o M Dlamini"));
    p->BrBox->setText(QStringLiteral("PO Box 12"));
    p->Brcity->setText(QStringLiteral("Castry"));
    p->Brcode->setText(QStringLiteral("0300"));
    p->Edit786->setText(QStringLiteral("Thandi Dlamini"));
    p->Edit787->setText(QStringLiteral("Wife"));
    p->Edit788->setText(idNr(QStringLiteral("820202000908")));
    choose(p->ComboBox313, pay);
    choose(p->Brpol, plan);
    p->BrpolChange();
}

void SignupTest::fillDependant(int row, const QString& sur, const QString& names, const QString& id, int relation,
                               const QString& gender) {
    if (row > 0) p->EditSurnameExit(row - 1);
    BranchNewPanel::DependantRow& r = p->rows[size_t(row)];
    r.surname->setText(sur);
    r.names->setText(names);
    r.id->setText(id);
    r.relation->setCurrentIndex(relation);
    if (!gender.isEmpty()) choose(r.gender, gender);
}

void SignupTest::signOnThePad() {
    pad.stroke({{100, 100}, {160, 130}, {220, 90}, {300, 140}});
    pad.press(0);
}

std::vector<db::Row> SignupTest::applications() {
    return db().query(QStringLiteral("select * from branchmember order by tranid")).rows;
}

}  // namespace testing_hvx
