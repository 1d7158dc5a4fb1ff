// The capture: its fields, the compliance pages, the identity checks, the
// dependant rows, the plan's premium and Close.
#include "signup/BranchNewPanel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QFontMetrics>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shell/Shell.h"
#include "signup/SignupRules.h"

namespace {

constexpr int kWidth = 797;
constexpr int kHeight = 517;
const QString kInUse = QStringLiteral("Id used !!!");
const QString kHasPolicy = QStringLiteral("This member allready has a policy !!");
const QStringList kYesNo{QStringLiteral("Yes"), QStringLiteral("No")};

// A caption standing clear above the control at (x, y).
void caption(QWidget* p, const char* text, int x, int y) { ui::label(p, "", QString::fromLatin1(text), x, y - 18); }

QLineEdit* field(QWidget* p, const char* name, const char* text, int x, int y, int w) {
    caption(p, text, x, y);
    return ui::edit(p, name, x, y, w);
}

QComboBox* list(QWidget* p, const char* name, const char* text, int x, int y, int w, const QStringList& items = {}) {
    if (*text) caption(p, text, x, y);
    QComboBox* c = ui::combo(p, name, x, y, w, 21, false);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

void setTextColor(QLineEdit* e, bool red) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, red ? Qt::red : Qt::black);
    e->setPalette(p);
}

// Lays the compliance pages' lines one under the other; a line too long for
// the page goes on under its box.
class Column {
public:
    Column(QWidget* p, int x, int y, int width) : p_(p), x_(x), y_(y), width_(width) {}
    QLabel* heading(const QString& text) {
        QLabel* l = ui::title(p_, "", text, x_, y_);
        y_ += 20;
        return l;
    }
    QCheckBox* tick(const char* name, const QString& text) {
        QCheckBox* c = ui::check(p_, name, text, x_, y_, width_, 18);
        const QFontMetrics fm(c->font());
        const int room = width_ - 24;
        if (fm.horizontalAdvance(text) > room) {
            // Break at the last blank that fits; the rest stands under the box's text.
            int cut = text.size();
            while (cut > 0 && (text.at(cut - 1) != QLatin1Char(' ') || fm.horizontalAdvance(text.left(cut)) > room)) --cut;
            if (cut > 0) {
                c->setText(text.left(cut).trimmed());
                y_ += 17;
                ui::label(p_, "", text.mid(cut), x_ + 20, y_);
            }
        }
        y_ += 19;
        return c;
    }
    QLabel* line(const QString& text, int indent = 20) {
        QLabel* l = ui::label(p_, "", text, x_ + indent, y_);
        y_ += 18;
        return l;
    }
    void skip(int dy) { y_ += dy; }
    int y() const { return y_; }

private:
    QWidget* p_;
    int x_, y_, width_;
};

}  // namespace

BranchNewPanel::BranchNewPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "BranchNew", 0, 0, kWidth, kHeight);
    build();
    buildCompliance();
    buildMandatePage();
    buildReceipt();
    buildQueue();
    hide();

    LoginTargets& t = w.targets;
    t.planBranchNames.push_back(Brpol);
    for (DependantRow& r : rows) t.codeLists.push_back({14, r.relation});
}

BranchNewPanel::~BranchNewPanel() = default;

void BranchNewPanel::build() {
    QWidget* p = this;
    ui::title(p, "", QStringLiteral("Branch New Members"), 8, 4, 10);
    ComboBox314 = list(p, "ComboBox314", "Title", 8, 42, 55,
                       {QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Miss"), QStringLiteral("Dr")});
    BrSur = field(p, "BrSur", "Surname", 68, 42, 130);
    brfirst = field(p, "brfirst", "First Names", 203, 42, 130);
    brid = field(p, "brid", "ID Number", 338, 42, 110);
    brid->setMaxLength(13);
    Edit11 = field(p, "Edit11", "Age", 453, 42, 50);
    Edit11->setReadOnly(true);
    ComboBox315 = list(p, "ComboBox315", "Gender", 508, 42, 75, {QStringLiteral("Male"), QStringLiteral("Female")});
    ComboBox316 = list(p, "ComboBox316", "Marital Status", 588, 42, 85,
                       {QStringLiteral("Married"), QStringLiteral("Single"), QStringLiteral("Widowed"), QStringLiteral("Divorced")});
    Brcell = field(p, "Brcell", "Cell", 678, 42, 110);

    brtelhome = field(p, "brtelhome", "Tel Home", 8, 84, 95);
    brtelwork = field(p, "brtelwork", "Tel Work", 108, 84, 95);
    Brco = field(p, "Brco", "Care Of", 208, 84, 130);
    BrBox = field(p, "BrBox", "P.O. Box", 343, 84, 100);
    Brcity = field(p, "Brcity", "City", 448, 84, 110);
    Brcode = field(p, "Brcode", "Code", 563, 84, 50);
    Edit5 = field(p, "Edit5", "Receipt Nr", 618, 84, 170);
    Edit5->setReadOnly(true);

    Brpol = list(p, "Brpol", "Policy Tipe", 8, 126, 130);
    caption(p, "Join Date", 143, 126);
    brdate = ui::dateEdit(p, "brdate", 143, 126, 110);
    brPrem = field(p, "brPrem", "Premium", 258, 126, 55);
    brPrem->setReadOnly(true);
    ComboBox313 = list(p, "ComboBox313", "Payment Method", 318, 126, 110,
                       {QStringLiteral("Cash"), QStringLiteral("Debit Order"), QStringLiteral("Stop Order"), QStringLiteral("Staff Payment")});
    Edit786 = field(p, "Edit786", "Beneficiary", 433, 126, 140);
    Edit787 = field(p, "Edit787", "Relation", 578, 126, 90);
    Edit788 = field(p, "Edit788", "ID Nr", 673, 126, 115);

    // The dependants, one row each: surname, first names, ID number, relation, gender and the age.
    for (auto [x, text] : {std::pair{8, "Surname"}, {158, "First Names"}, {308, "ID Number"}, {458, "Relation"}, {588, "Gender"}})
        ui::label(p, "", QString::fromLatin1(text), x, 154);
    const char* names[9][5] = {
        {"Edit1", "Edit3", "Edit4", "ComboBox1", "ComboBox325"},   {"Edit16", "Edit17", "Edit18", "ComboBox2", "ComboBox326"},
        {"Edit19", "Edit20", "Edit21", "ComboBox3", "ComboBox327"}, {"Edit22", "Edit23", "Edit24", "ComboBox4", "ComboBox328"},
        {"Edit25", "Edit26", "Edit27", "ComboBox7", "ComboBox329"}, {"Edit28", "Edit29", "Edit30", "ComboBox8", "ComboBox330"},
        {"Edit31", "Edit32", "Edit33", "ComboBox9", "ComboBox331"}, {"Edit34", "Edit35", "Edit36", "ComboBox10", "ComboBox332"},
        {"Edit37", "Edit38", "Edit39", "ComboBox11", "ComboBox333"}};
    for (int i = 0; i < 9; ++i) {
        const int y = 172 + 24 * i;
        DependantRow& r = rows[size_t(i)];
        r.surname = ui::edit(p, names[i][0], 8, y, 145);
        r.names = ui::edit(p, names[i][1], 158, y, 145);
        r.id = ui::edit(p, names[i][2], 308, y, 145);
        r.id->setMaxLength(13);
        r.relation = list(p, names[i][3], "", 458, y, 125);
        r.gender = list(p, names[i][4], "", 588, y, 75, {QStringLiteral("Female"), QStringLiteral("Male")});
        r.age = ui::label(p, "", QStringLiteral("ID Nr"), 670, y + 3, 118, 16);
        ui::onChange(r.id, [this, i] { Edit4Change(i); });
        if (i < 8) QObject::connect(r.surname, &QLineEdit::editingFinished, this, [this, i] { EditSurnameExit(i); });
    }

    Label529 = ui::label(p, "Label529", kHasPolicy, 8, 392, 400, 18);
    ui::setRed(Label529, true);
    Label2811 = ui::label(p, "Label2811", QString(), 8, 414, 500, 18);
    ui::setRed(Label2811, true);
    Label490 = ui::label(p, "Label490", QString(), 8, 436, 500, 18);
    ui::setRed(Label490, true);
    Label2796 = ui::label(p, "Label2796", QStringLiteral("0"), 760, 4);
    Label2796->hide();

    SaveBrNew = ui::button(p, "SaveBrNew", QStringLiteral("Member sign page 1"), 420, 480, 165, 25);
    DoNewRec = ui::button(p, "DoNewRec", QStringLiteral("Receipt"), 590, 480, 95, 25);
    CloseBrNew = ui::button(p, "CloseBrNew", QStringLiteral("Close"), 693, 480, 95, 25);

    IDErr1 = ui::panel(p, "IDErr1", 250, 180, 300, 110);
    ui::title(IDErr1, "", QStringLiteral("ID Error"), 12, 8);
    ui::label(IDErr1, "", QStringLiteral("ID Number is not correct !"), 12, 40);
    OkIDErr = ui::button(IDErr1, "OkIDErr", QStringLiteral("OK"), 112, 72);
    IDErr1->hide();

    QObject::connect(Brpol, &QComboBox::activated, this, [this] { BrpolChange(); });
    QObject::connect(brid, &QLineEdit::editingFinished, this, [this] { bridExit(); });
    ui::onClick(OkIDErr, [this] { OkIDErrClick(); });
    ui::onClick(SaveBrNew, [this] { w.guard("SaveBrNewClick", [this] { SaveBrNewClick(); }); });
    ui::onClick(DoNewRec, [this] { w.guard("DoNewRecClick", [this] { DoNewRecClick(); }); });
    ui::onClick(CloseBrNew, [this] { w.guard("CloseBrNewClick", [this] { CloseBrNewClick(); }); });
}

void BranchNewPanel::buildCompliance() {
    Panel185 = ui::panel(this, "Panel185", 0, 0, kWidth, kHeight);
    QWidget* p = Panel185;
    Column c(p, 10, 8, kWidth - 20);
    c.heading(QStringLiteral("Record of Advice"));
    struct Question { QComboBox** box; const char* name; const char* text; };
    for (const Question& q : {Question{&ComboBox317, "ComboBox317", "Client Objective is to take out funeral cover to cover burial cost"},
                              Question{&ComboBox318, "ComboBox318", "Can client afford  premium plan selected for this policy"},
                              Question{&ComboBox319, "ComboBox319", "Does client have other funeral policies"}}) {
        ui::label(p, "", QString::fromLatin1(q.text), 10, c.y() + 2);
        *q.box = list(p, q.name, "", 600, c.y(), 70, kYesNo);
        c.skip(24);
    }
    ui::label(p, "", QStringLiteral("Give details of other funeral policies :"), 10, c.y() + 2);
    Edit789 = ui::edit(p, "Edit789", 240, c.y(), 430);
    c.skip(28);
    c.heading(QStringLiteral("Which products were considered by the client"));
    const char* products[] = {"Economy Plan", "Luxury Plan", "Express Plan", "Pensioner Plan", "Old Age Plan"};
    for (int i = 0; i < 5; ++i)
        page1Boxes[size_t(i)] = ui::check(p, QStringLiteral("CheckBox%1").arg(560 + i).toLatin1().constData(),
                                          QString::fromLatin1(products[i]), 10 + 140 * i, c.y(), 135, 18);
    c.skip(26);
    c.heading(QStringLiteral("Important Information For Client"));
    page1Boxes[5] = c.tick("CheckBox565", QStringLiteral("To be paid monthly before the 7th of each month."));
    page1Boxes[6] = c.tick("CheckBox566", QStringLiteral("Are payable monthly in advance and  continuously as long as the member or any "
                                                         "of his family member enjoy cover under he scheme"));
    page1Boxes[7] = c.tick("CheckBox567", QStringLiteral("Any benefits under the scheme can be immediatly cancelled if premiums are in arrears"));
    page1Boxes[8] = c.tick("CheckBox568", QStringLiteral("A Grace period of 15 days is permitted for the payment of premiums. If the "
                                                         "premium is not paid within this periodBrenvale Life "));
    c.line(QStringLiteral("Limited has the right to, subject to the provisions of the Long-term Insurance act reject claims."));
    page1Boxes[9] = c.tick("CheckBox569", QStringLiteral("With all payments clients must obtain an official HVX Group electronic receipt "
                                                         "for any payment made at branch level."));
    c.skip(6);
    c.heading(QStringLiteral("General"));
    page1Boxes[10] = c.tick("CheckBox570", QStringLiteral("1) Only member / spouse eligible for grocery money and tombstone."));
    page1Boxes[11] = c.tick("CheckBox571", QStringLiteral("2) Cash claim option : All documents requested by the insurer needs to be "
                                                          "submitted before the claim can be assessed and processed for payment"));
    page1Boxes[12] = c.tick("CheckBox572", QStringLiteral("3) Death claim forms must be completed and forwarded within 60 days from date of death"));
    Label2794 = ui::label(p, "Label2794", QStringLiteral("Application declined. Click cancel to continue."), 10, c.y() + 4, kWidth - 20, 18);
    ui::setRed(Label2794, true);
    Label2794->hide();
    Button641 = ui::button(p, "Button641", QStringLiteral("Cancel"), 610, 480, 85, 25);
    Button643 = ui::button(p, "Button643", QStringLiteral("Next"), 703, 480, 85, 25);

    Panel187 = ui::panel(this, "Panel187", 0, 0, kWidth, kHeight);
    p = Panel187;
    Column d(p, 10, 8, kWidth - 20);
    d.heading(QStringLiteral("General"));
    const char* general[] = {
        "4) Master Policy is available at all branches for clients convenience",
        "5) There is no waiting period for accidental deaths. Suicide has a 24 months waiting period.",
        "6) There is a 6 months waiting period from inception date for all natural deaths.",
        "7) Funeral benefit for the first 6 children are free, any additional children added will be at an additional cost.",
        "8) If the policy is reinstated the applicaple waiting periods will come into effect.",
        "9) If the policy plan is upgraded the applicable waiting period will come into effect.",
        "10) A newborn child must be added onto the policy within 3 months from birth, later than 3 months the normal waiting period applies",
        "11) All claims lodged at branch level must be issued a electronic claim notification rreceipt to verify that an official claim was lodged.",
        "12) HVX Group (Pty) Ltd undertakes to provide the client, on written request, with a copy of transaction requirements within a reasonable time.",
        "13) Members participating in criminal activity are excluded from insurance cover."};
    const int numbers[] = {573, 574, 575, 576, 577, 578, 579, 580, 581, 583};
    for (int i = 0; i < 10; ++i)
        page2Boxes[size_t(i)] = d.tick(QStringLiteral("CheckBox%1").arg(numbers[i]).toLatin1().constData(), QString::fromLatin1(general[i]));
    d.skip(6);
    d.heading(QStringLiteral("Client Declaration"));
    const char* declaration[] = {
        "1) I Confirm that a contact stage letter, setting out the representative's particulars has been made available to me.",
        "2) I confirm that all required documents were fully completed prior to my signing them.",
        "3) The different policy types were shown to me and the pricipal terms and conditions explained to me."};
    QComboBox** answers[] = {&ComboBox322, &ComboBox323, &ComboBox324};
    for (int i = 0; i < 3; ++i) {
        QLabel* l = ui::label(p, "", QString::fromLatin1(declaration[i]), 10, d.y() + 2, 650, 18);
        l->setToolTip(l->text());
        *answers[i] = list(p, QStringLiteral("ComboBox%1").arg(322 + i).toLatin1().constData(), "", 700, d.y(), 70, kYesNo);
        d.skip(24);
    }
    d.line(QStringLiteral("I have been informed of my monthly premium cost and penalties of non-payment."), 0);
    Label2795 = ui::label(p, "Label2795", QStringLiteral("Application Declined. Click cancel to continue."), 10, d.y() + 4, kWidth - 20, 18);
    ui::setRed(Label2795, true);
    Label2795->hide();
    Button645 = ui::button(p, "Button645", QStringLiteral("Cancel"), 610, 480, 85, 25);
    Button644 = ui::button(p, "Button644", QStringLiteral("Next"), 703, 480, 85, 25);
    Panel185->hide();
    Panel187->hide();

    ui::onClick(Button641, [this] { Button641Click(); });
    ui::onClick(Button643, [this] { Button643Click(); });
    ui::onClick(Button645, [this] { Button645Click(); });
    ui::onClick(Button644, [this] { Button644Click(); });
}

void BranchNewPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // The compliance pages lie over the whole capture.
    for (QFrame* page : {Panel185, Panel187}) page->setGeometry(0, 0, width(), height());
}

void BranchNewPanel::fitText() {
    for (QLabel* l : findChildren<QLabel*>())
        l->resize(std::max(l->width(), l->sizeHint().width()), std::max(l->height(), l->sizeHint().height()));
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
}

bool BranchNewPanel::signingUser() const {
    return signup::signsOnPad(w.session.config, w.session.UserName, w.session.UserBranch);
}

bool BranchNewPanel::idInUse() const {
    for (const DependantRow& r : rows)
        if (r.id->text() == kInUse) return true;
    return false;
}

signup::Application BranchNewPanel::application() const {
    signup::Application a;
    a.surname = BrSur->text();
    a.names = brfirst->text();
    a.id = brid->text();
    a.telHome = brtelhome->text();
    a.telWork = brtelwork->text();
    a.cell = Brcell->text();
    a.careOf = Brco->text();
    a.box = BrBox->text();
    a.city = Brcity->text();
    a.code = Brcode->text();
    a.plan = Brpol->currentText();
    a.join = brdate->date();
    a.premium = brPrem->text();
    a.title = ComboBox314->currentText();
    a.payMethod = ComboBox313->currentText();
    a.gender = ComboBox315->currentText();
    a.married = ComboBox316->currentText();
    a.benName = Edit786->text();
    a.benRel = Edit787->text();
    a.benId = Edit788->text();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DependantRow& r = rows[i];
        a.deps[i] = {r.surname->text(), r.names->text(), r.id->text(), r.relation->currentIndex(), r.gender->currentText()};
    }
    return a;
}

// --- opening the capture ---

void BranchNewPanel::BranchNew1Click() {
    Session& s = w.session;
    s.touch();
    // The signature pictures of an earlier signing.
    const QDir reports(files::reportsFolder());
    for (int i = 1; i <= 5; ++i) QFile::remove(reports.filePath(QStringLiteral("sign%1.bmp").arg(i)));

    for (size_t i = 0; i < rows.size(); ++i) {
        const DependantRow& r = rows[i];
        for (QWidget* wd : {static_cast<QWidget*>(r.surname), static_cast<QWidget*>(r.names), static_cast<QWidget*>(r.id),
                            static_cast<QWidget*>(r.relation), static_cast<QWidget*>(r.gender), static_cast<QWidget*>(r.age)})
            wd->setVisible(i == 0);
        for (QLineEdit* e : {r.surname, r.names, r.id}) e->clear();
        setTextColor(r.id, false);
        r.gender->setCurrentIndex(-1);
        r.age->setText(QStringLiteral("ID Nr"));
    }
    for (QWidget* wd : {static_cast<QWidget*>(AccNewMem), static_cast<QWidget*>(Panel188), static_cast<QWidget*>(IDErr1),
                        static_cast<QWidget*>(Label529), static_cast<QWidget*>(Label490), static_cast<QWidget*>(NewMemRec),
                        static_cast<QWidget*>(StatOverRide)})
        wd->hide();
    Label2811->clear();
    NewmemSaved = false;
    newmemid = 0;
    written_.clear();
    SaveBrNew->setEnabled(false);
    DoNewRec->setEnabled(true);
    for (QWidget* wd : {static_cast<QWidget*>(BrSur), static_cast<QWidget*>(brfirst), static_cast<QWidget*>(brid),
                        static_cast<QWidget*>(Brpol), static_cast<QWidget*>(brdate)})
        wd->setEnabled(true);
    for (QLineEdit* e : {BrSur, brfirst, brid, Edit11, Brcell, brtelhome, brtelwork, Brco, BrBox, Brcity, Brcode, brPrem, Edit786,
                         Edit787, Edit788, Edit5, Edit798, Edit800, Edit801, Edit802, Edit803, Edit804, Edit805, Edit806, Edit807, Edit808})
        e->clear();
    for (QComboBox* c : {ComboBox313, ComboBox314, ComboBox315, ComboBox316}) c->setCurrentIndex(-1);
    brdate->setDate(signup::openingJoinDate(sysinfo::today()));

    if (s.UserBranch == signup::kSecondCompanyBranch) {
        Brpol->clear();
        Brpol->addItems(signup::secondCompanyPlans());
    }
    Brpol->setCurrentIndex(-1);
    SaveBrNew->setText(QStringLiteral("Member sign page 1"));
    SaveBrNew->setGeometry(420, SaveBrNew->y(), 165, SaveBrNew->height());
    w.openPanel(this);
    BrSur->setFocus();

    Panel185->hide();
    Panel187->hide();
    for (QFrame* page : {Panel185, Panel187}) page->setGeometry(0, 0, width(), height());
    if (signingUser()) {
        Label2796->setText(QStringLiteral("1"));
        for (QComboBox* c : {ComboBox317, ComboBox318, ComboBox319, ComboBox322, ComboBox323, ComboBox324}) c->setCurrentIndex(-1);
        Edit789->clear();
        for (QCheckBox* b : page1Boxes) b->setChecked(false);
        for (QCheckBox* b : page2Boxes) b->setChecked(false);
        Label2794->hide();
        Label2795->hide();
        Panel185->show();
        Panel185->raise();
    }
}

// --- the compliance pages ---

void BranchNewPanel::Button643Click() {
    signup::AdvicePage a{ComboBox317->currentText(), ComboBox318->currentText(), ComboBox319->currentText(), Edit789->text()};
    for (size_t i = 5; i < page1Boxes.size(); ++i) a.ticked += page1Boxes[i]->isChecked() ? 1 : 0;
    const QString why = signup::adviceRefusal(a);
    if (why.isEmpty()) {
        Label2794->hide();
        Panel187->show();
        Panel187->raise();
        return;
    }
    if (signup::adviceWantsDetails(a)) Edit789->setFocus();
    Label2794->setText(why);
    Label2794->show();
}

void BranchNewPanel::Button641Click() {
    Label2796->setText(QStringLiteral("0"));
    Panel185->hide();
    Panel187->hide();
    w.closePanel(this);
}

void BranchNewPanel::Button645Click() { Button641Click(); }

void BranchNewPanel::Button644Click() {
    signup::DeclarationPage d;
    for (QCheckBox* b : page2Boxes) d.ticked += b->isChecked() ? 1 : 0;
    for (QComboBox* c : {ComboBox322, ComboBox323, ComboBox324}) d.answers << c->currentText();
    if (const QString why = signup::declarationRefusal(d); !why.isEmpty()) {
        Label2795->setText(why);
        Label2795->show();
        return;
    }
    Panel185->hide();
    Panel187->hide();
    Label2795->hide();
    brdate->setDate(signup::complianceJoinDate(sysinfo::today()));
    brdate->setEnabled(false);
}

// --- the plan and the identity numbers ---

void BranchNewPanel::BrpolChange() {
    w.session.touch();
    Label2811->clear();
    const QString plan = Brpol->currentText();
    if (w.session.UserBranch == signup::kSecondCompanyBranch) {
        if (auto premium = signup::secondCompanyPremium(plan)) brPrem->setText(QString::number(*premium));
        return;
    }
    w.guard("BrpolChange", [&] {
        const auto r = w.db().query(QStringLiteral("select GenericID, GenericDescriptionAFR from generics "
                                                   "where GenGroupID = 33 and BranchDesc = ? order by GenericID limit 1"),
                                    {plan});
        if (r.empty()) {
            newmempol = QStringLiteral("0");
            brPrem->setText(QStringLiteral("0"));
            return;
        }
        newmempol = r.first().str(u"GenericID");
        int premium = int(r.first().toInt(u"GenericDescriptionAFR"));
        int children = 0;
        for (const DependantRow& d : rows)
            if (signup::isChild(d.relation->currentText())) ++children;
        premium += signup::childSurcharge(children);
        brPrem->setText(QString::number(premium));
    });
}

void BranchNewPanel::bridExit() {
    w.session.touch();
    Label2811->clear();
    const QString id = brid->text();
    const bool valid = signup::idNumberValid(id);
    SaveBrNew->setEnabled(valid);
    DoNewRec->setEnabled(valid);
    if (!valid) {
        IDErr1->show();
        IDErr1->raise();
    }
    if (id.size() > 6) {
        w.guard("bridExit", [&] {
            const signup::Applicant a = signup::checkApplicant(w.db(), id, NewmemSaved ? newmemid : 0);
            // A second application of the ID number is refused here, naming the first.
            Label529->setText(a.member || !a.open.tranid ? kHasPolicy : signup::openApplicationText(a.open));
            ui::fitLabel(Label529);
            const bool free = !a.member && !a.open.tranid;
            Label529->setVisible(!free);
            SaveBrNew->setEnabled(valid && free);
            DoNewRec->setEnabled(valid && free);
        });
    }
    if (id.size() > 5) {
        const auto birth = signup::birthFromId(id, sysinfo::today());
        Edit11->setText(birth ? signup::ageText(signup::ageOn(*birth, sysinfo::today())) : QString());
    }
}

void BranchNewPanel::OkIDErrClick() {
    w.session.touch();
    IDErr1->hide();
    brid->setFocus();
}

void BranchNewPanel::EditSurnameExit(int row) {
    w.session.touch();
    if (row < 0 || row >= 8 || rows[size_t(row)].surname->text().isEmpty()) return;
    DependantRow& next = rows[size_t(row) + 1];
    // A row already shown keeps what was typed in it.
    if (!next.surname->isHidden()) return;
    for (QWidget* wd : {static_cast<QWidget*>(next.surname), static_cast<QWidget*>(next.names), static_cast<QWidget*>(next.id),
                        static_cast<QWidget*>(next.relation), static_cast<QWidget*>(next.gender), static_cast<QWidget*>(next.age)})
        wd->show();
    for (QLineEdit* e : {next.surname, next.names, next.id}) e->clear();
}

void BranchNewPanel::Edit4Change(int row) {
    w.session.touch();
    DependantRow& r = rows[size_t(row)];
    const QString id = r.id->text();
    if (id.size() == 13) {
        w.guard("Edit4Change", [&] {
            const bool used = !w.db().query(QStringLiteral("select 1 from lededata where idno = ? and status in (3, 8, 9) "
                                                           "union all select 1 from afhank where idno = ? "
                                                           "and status in ('ACTIVE', 'RE-JOINED', 'SUSPENDED') limit 1"),
                                            {id, id}).empty();
            if (used) r.id->setText(kInUse);   // runs this handler again for the new text
            setTextColor(r.id, used);
        });
    } else {
        setTextColor(r.id, r.id->text() == kInUse);
    }
    if (r.id->text().size() == 13) {
        const auto birth = signup::birthFromId(r.id->text(), sysinfo::today());
        r.age->setText(birth ? signup::ageText(signup::ageOn(*birth, sysinfo::today())) : QStringLiteral("ID Nr"));
    }
}

void BranchNewPanel::CloseBrNewClick() {
    w.session.touch();
    w.closePanel(this);
    Label2796->setText(QStringLiteral("0"));
    if (NewmemSaved) signup::handOver(w.db(), newmemid);
}
