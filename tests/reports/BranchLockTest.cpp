// An operator held to a branch gets its own branch's rows in every report
// that lists members, deceased, bodies, staff, cashiers, receipts, stock or
// vehicles; a report it may not have says why.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

const QDate kLockDay(2024, 6, 12);
// Member 50000001 and its rows are Castry's, 50000002 and its rows Borelo's;
// every other row of a branch names it (its deceased, vehicles, stock, its
// cashier "Cas Castry" or "Bor Borelo").
const char* const kOwn = "50000001";
const char* const kOther = "50000002";

class BranchLockTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(QDateTime(kLockDay, QTime(9, 4, 7)));
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        givenCodes(35, {QStringLiteral("Rec A")});
        const QDateTime at(kLockDay, QTime(10, 0)), later(kLockDay, QTime(11, 0));
        struct Side { const char* lidno; const char* branch; const char* cashier; const char* code; };
        for (const Side& m : {Side{kOwn, "Castry", "Cas Castry", "CAS01"}, Side{kOther, "Borelo", "Bor Borelo", "BOR01"}}) {
            const QString lidno = QString::fromLatin1(m.lidno), branch = QString::fromLatin1(m.branch), cashier = QString::fromLatin1(m.cashier);
            Operator o;
            o.code = QString::fromLatin1(m.code);
            o.name = cashier;
            o.branch = branch;
            givenOperator(o);
            db().exec(QStringLiteral("insert into lededata (lidno, branch, status, betmet, initialpayment, grocery, aldate1, recruiter, recruitdate, "
                                     "lidtipe, joindat, bettot, sur, ini, idno, gebdat) values (?, ?, 3, 3, '100', '5000', '2024-01-01', 'Rec A', "
                                     "'2024-05-10', 65, '2024-03-01', '2024-07-31', 'Dube', 'S', '6001015009087', '1960-01-01')"),
                      {lidno, branch});
            db().exec(QStringLiteral("insert into afhank (lidno, status, statusdate, joindate, gebdat, verwskap, ini, sur) values "
                                     "(?, 'CANCELLED', ?, '2020-01-01', '2000-01-01', 1, 'D', 'Dep'), (?, 'ACTIVE', '2020-01-01', '2020-01-01', "
                                     "'1990-01-01', 2, 'C', 'Child')"),
                      {lidno, at, lidno});
            db().exec(QStringLiteral("insert into postsend (lidno, datesend, recby, whatsend, sendby) values (?, ?, 'Nobody', 'Card', 'Post')"),
                      {lidno, QDateTime(kLockDay.addDays(-5), QTime(10, 0))});
            db().exec(QStringLiteral("insert into postsend (lidno, datesend, recby, whatsend, sendby) values (?, ?, 'Nobody', 'Card', 'Post')"),
                      {lidno, at});
            // A receipt of the day (bank fees, a discount) and its cancellation an hour later.
            db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, discount, DESCR, DATUM, datemod, Operator) values "
                                     "(?, ?, '100', '5', 'Bank Fees', ?, ?, ?), (?, ?, '-100', null, 'Cancelled Receipt', ?, ?, ?)"),
                      {lidno, QStringLiteral("K") + lidno, at, at, cashier, lidno, QStringLiteral("K") + lidno, later, later, cashier});
            db().exec(QStringLiteral("insert into imagelibrary00 (LidNo, Description, Datemod, `user`) values (?, 'ID copy', ?, 'Scanner')"), {lidno, at});
            db().exec(QStringLiteral("insert into alert (lidno, `user`, whena, what, comments) values (?, 'Ann', ?, 'Check notes', 'seen')"), {lidno, at});
            db().exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranUserID) values (?, ?, 'Lock note', 'Ann')"), {lidno, at});
            db().exec(QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description, mac) values ('Ann', ?, ?, 'Member opened', 'M')"),
                      {at, lidno});
            db().exec(QStringLiteral("insert into otherkwit (RecNr, RecAmount, `User`, Comments, DateMod, Branch, paidfor) values "
                                     "(?, '20', 'Ann', 'doc', ?, ?, 'Stone')"),
                      {QStringLiteral("O") + lidno, at, branch});
            db().exec(QStringLiteral("insert into funrec (recnr, amount, `user`, comments, datemod, branch, deceased) values "
                                     "(?, '800', 'Ann', 'fun', ?, ?, 'Zulu')"),
                      {QStringLiteral("F") + lidno, at, branch});
            // A funeral of the day, not authorised, whose trip to the mortuary ran over its estimate; and one the day after tomorrow.
            db().exec(QStringLiteral("insert into funeral (LidNo, DateRec, Coffin, cofupname, Branch, DecName, LowerDate, VehReg, LowerPlace, "
                                     "authno, tomortodo1, tomortodo2, tomortest) values (?, ?, 'Pine', 'Oak', ?, ?, ?, ?, ?, '', '100', '200', '10')"),
                      {lidno, at, branch, QStringLiteral("Dec ") + branch, at, QStringLiteral("Veh ") + branch, QStringLiteral("Place ") + branch});
            db().exec(QStringLiteral("insert into funeral (LidNo, DateRec, Branch, DecName, LowerDate, VehReg, LowerPlace, authno) "
                                     "values (?, ?, ?, ?, curdate() + interval 2 day, ?, ?, 'A1')"),
                      {lidno, at, branch, QStringLiteral("Later ") + branch, QStringLiteral("Veh ") + branch, QStringLiteral("Place ") + branch});
            db().exec(QStringLiteral("insert into body (name, idno, bodytag, branch, inmort) values (?, '6001015009087', ?, ?, 'Y')"),
                      {QStringLiteral("Body ") + branch, QStringLiteral("Tag ") + branch, branch});
            db().exec(QStringLiteral("insert into bodyinv (Branch, `User`, `Date`, Bod1) values (?, ?, '2024/06/12', ?)"),
                      {branch, cashier, QStringLiteral("Tag ") + branch});
            db().exec(QStringLiteral("insert into vehicle (regnr, branch, description) values (?, ?, 'Hearse')"), {QStringLiteral("Veh ") + branch, branch});
            db().exec(QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch) values (?, ?, ?, ?)"),
                      {QStringLiteral("Veh ") + branch, at, cashier, branch});
            db().exec(QStringLiteral("insert into tombstone (Deceased, StoneNr, Claimed, Branch, DateDeath) values (?, 'ST003', '', ?, ?)"),
                      {QStringLiteral("Dec ") + branch, branch, kLockDay});
            db().exec(QStringLiteral("insert into stock (StockCode, Description, OnHand, Branch) values (?, 'Coffin', 3, ?)"),
                      {QStringLiteral("C ") + branch, branch});
            db().exec(QStringLiteral("insert into stockmove (StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`) "
                                     "values (?, '1', 'sold', ?, ?, 2, ?)"),
                      {QStringLiteral("C ") + branch, at, branch, cashier});
            for (const char* table : {"stocktake", "stocktakedemo"})
                db().exec(QStringLiteral("insert into %1 (datedone, branch, `user`, code1, desc1, tot1, actonhand) values (?, ?, ?, ?, 'Coffin', 1, 1)")
                              .arg(QLatin1String(table)),
                          {at, branch, cashier, QStringLiteral("C ") + branch});
            db().exec(QStringLiteral("insert into cardreceipt (Lidno, receiptnr, Amount, `Date`, operator, branch) values (?, ?, '10', ?, ?, ?)"),
                      {lidno, QStringLiteral("C") + lidno, at, cashier, branch});
            db().exec(QStringLiteral("insert into branchmember (IdNo, RecNr, AmountPaid, datemod, Operator, branch) values ('6001015009087', ?, '50', ?, ?, ?)"),
                      {QStringLiteral("B") + lidno, at, cashier, branch});
        }
        // Castry's vehicle washed at Borelo by Borelo's cashier: Borelo's wash.
        db().exec(QStringLiteral("insert into vehwash (vehreg, washdate, `user`, branch) values ('Veh Castry', ?, 'Bor Borelo', 'Borelo')"), {at});
    }
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // The operator works at head office; `lock` holds it to a branch.
    std::unique_ptr<MainWindow> open(const QString& lock) {
        Operator o;
        o.code = QStringLiteral("LOU01");
        o.name = QStringLiteral("Lou Reports");
        o.branch = QStringLiteral("Head Office");
        db().exec(QStringLiteral("delete from users where Code = ?"), {o.code});
        const int id = givenOperator(o);
        if (!lock.isEmpty()) db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"), {lock, id});
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // The text of the files the last run wrote.
    static QString written(ReportPanel& p) {
        QString all;
        for (const QString& path : p.lastRun().files) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) all += win1252::decode(f.readAll());
        }
        return all;
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
};

struct Report {
    const char* box;   // a report box, or a single-report button
    const char* run;   // its Run button (none: the box is the button)
};

// Every date input the reports read is the day of the rows; the typed inputs name them.
void fillInputs(ReportPanel& p) {
    for (auto it = p.dates.begin(); it != p.dates.end(); ++it) it.value()->setDate(kLockDay);
    p.date("dt240")->setDate(kLockDay.addDays(-1));   // deaths after the first day and before the last
    p.date("dt243")->setDate(kLockDay.addDays(1));
    p.textEdit("Edit166")->setText(QString::fromLatin1(kOwn));
    p.combo("CashierName")->setEditText(QStringLiteral("Cas Castry"));
    p.combo("ComboBox158")->setEditText(QStringLiteral("Castry"));
    p.combo("ComboBox312")->setCurrentIndex(p.combo("ComboBox312")->findText(QStringLiteral("Castry")));
    p.combo("ComboBox190")->setEditText(QString());
    p.combo("ComboBox192")->setEditText(QString());
    p.textEdit("Edit326")->setText(QStringLiteral("Scan"));
    p.textEdit("Edit235")->setText(QStringLiteral("2"));
    p.textEdit("Edit236")->setText(QStringLiteral("2024"));
    p.textEdit("Edit196")->setText(QStringLiteral("Lock"));
    p.combo("ComboBox30")->setCurrentIndex(4);   // May
    p.combo("combobox78")->setEditText(QString());
    p.combo("ComboBox24")->setEditText(QStringLiteral("Castry"));
    p.combo("WhatBranch")->setEditText(QString());
}

// Every report box on its own and every single-report button, run by an
// operator without a lock and by one held to Castry: the locked one's files
// hold nothing of Borelo (no member, row, deceased, vehicle, stock or user of
// it), and the reports it may not have name why.
TEST_F(BranchLockTest, EveryReportKeepsToTheBranch) {
    const char* const headOffice = "it is a head-office file and you are held to branch Castry";
    struct Refused {
        const char* box;
        const char* why;
    };
    const Refused refused[] = {
        {"CheckBox545", headOffice},
        {"ActivePol", headOffice},
    };
    // Reports this fixture gives no row of either branch: run, and held to
    // holding nothing of Borelo, but with no own row to show either.
    const QStringList empty{"CheckBox545", "CheckBox350", "CheckBox30", "PolNotPaid", "Debit30", "NewMem", "PolChange",
                            "StatChange", "RepBankFees", "FunLastWeek", "Button76", "Button84"};
    // Reports whose inputs name Castry's cashier, member or branch: Borelo's rows are not asked for.
    const QStringList ownOnly{"CashierFunds", "CheckBox21", "CheckBox559", "CheckBox31", "CheckBox469", "CheckBox35"};
    auto refusalOf = [&](const QString& box) -> QString {
        for (const Refused& r : refused)
            if (box == QLatin1String(r.box)) return QString::fromLatin1(r.why);
        return {};
    };
    const QStringList runButtons{"RunRep", "Button138", "Button197", "Button156"};
    for (const char* lock : {"", "Castry"}) {
        SCOPED_TRACE(lock);
        const bool locked = *lock;
        auto w = open(QString::fromLatin1(lock));
        ReportPanel& p = *w->get<ReportPanel>();
        p.box("CheckBox559")->click();   // lists the cashiers
        QStringList names;
        for (const reports::Box& b : reports::catalogue()) names << QString::fromLatin1(b.name);
        for (const reports::Single& one : reports::singles()) names << QString::fromLatin1(one.name);
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
            fillInputs(p);
            if (const reports::Box* b = reports::findBox(name)) {
                p.box(b->name)->setChecked(true);
                p.findChild<QPushButton*>(runButtons.at(int(b->run)))->click();
            } else {
                p.findChild<QPushButton*>(name)->click();
            }
            const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
            ASSERT_FALSE(p.lastRun().failed) << summary.toStdString();
            const QString text = written(p);
            const QString why = locked ? refusalOf(name) : QString();
            if (!why.isEmpty()) {
                EXPECT_TRUE(summary.contains(QStringLiteral("not run, ") + why)) << summary.toStdString();
                EXPECT_EQ(p.lastRun().files, QStringList());
                continue;
            }
            EXPECT_FALSE(p.lastRun().files.isEmpty()) << summary.toStdString();
            if (!empty.contains(name)) {
                EXPECT_TRUE(text.contains(QString::fromLatin1(kOwn)) || text.contains(QStringLiteral("Castry"))) << text.toStdString();
            }
            const bool other = text.contains(QString::fromLatin1(kOther)) || text.contains(QStringLiteral("Borelo"));
            if (locked) {
                EXPECT_FALSE(other) << text.toStdString();
            } else if (!empty.contains(name) && !ownOnly.contains(name)) {
                EXPECT_TRUE(other) << text.toStdString();   // the fixture reaches it
            }
        }
    }
}

// The lock is asked of the users row at each press: changed there while the
// operator stays logged in, either way, the next cash-up for Borelo's cashier
// and the next branch-locked reports follow the row, not the login.
TEST_F(BranchLockTest, TheNextPressFollowsTheLockAsItStandsInTheRow) {
    struct Case {
        const char* atLogin;
        const char* inRow;
        bool held;   // to Castry, as the row now says
    };
    const Case cases[] = {{"", "Castry", true}, {"Castry", "1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("logged in as '") + c.atLogin + "', the row now '" + c.inRow + "'");
        db().exec(QStringLiteral("update users set cashup = null where Code = 'BOR01'"));
        auto w = open(QString::fromLatin1(c.atLogin));
        ReportPanel& p = *w->get<ReportPanel>();
        db().exec(QStringLiteral("update users set UserLock = ? where tranid = ?"), {QString::fromLatin1(c.inRow), w->session.userId});

        p.PageControl1->setCurrentWidget(p.TabMon);
        int entry = -1;
        for (int i = 0; i < p.combobox17->count() && entry < 0; ++i)
            if (p.combobox17->itemText(i).startsWith(QStringLiteral("Bor Borelo"))) entry = i;
        ASSERT_GE(entry, 0);
        p.combobox17->setCurrentIndex(entry);
        p.Edit69->setText(QStringLiteral("7"));
        dialogs.messages.clear();
        p.Button27->click();
        const QString cashup =
            db().query(QStringLiteral("select coalesce(cashup, '') c from users where Code = 'BOR01'")).first().str(u"c");
        EXPECT_EQ(dialogs.messages, c.held ? QStringList{QStringLiteral("You may not record a cash-up: you are held to branch Castry and this "
                                                                        "belongs to Borelo.")}
                                           : QStringList{});
        EXPECT_EQ(cashup, c.held ? QString() : QStringLiteral("7"));

        struct Run {
            const char* box;
            const char* button;
            std::function<void()> inputs;
            const char* borelo;   // what of Borelo's the file holds when not held
        };
        const Run runs[] = {
            {"AllVeh", "Button197", [] {}, "Veh Borelo"},
            {"CashierFunds", "Button156",
             [&] {
                 for (int i = 0; i < p.CashierName->count(); ++i)
                     if (p.CashierName->itemText(i).startsWith(QStringLiteral("Bor Borelo"))) p.CashierName->setCurrentIndex(i);
             },
             "K50000002"},
        };
        for (const Run& r : runs) {
            SCOPED_TRACE(r.box);
            for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
            fillInputs(p);
            r.inputs();
            p.box(r.box)->setChecked(true);
            p.findChild<QPushButton*>(QString::fromLatin1(r.button))->click();
            const QString summary = p.lastRun().lines.join(QLatin1Char('\n'));
            ASSERT_FALSE(p.lastRun().failed) << summary.toStdString();
            EXPECT_EQ(written(p).contains(QString::fromLatin1(r.borelo)), !c.held) << summary.toStdString();
            if (c.held && QLatin1String(r.box) == QLatin1String("CashierFunds"))
                EXPECT_TRUE(summary.contains(QStringLiteral("is not a cashier of Castry"))) << summary.toStdString();
        }
    }
}

// One member's history and Cashier Times are refused outright for another
// branch's member or cashier, with the reason in the run's summary.
TEST_F(BranchLockTest, ANamedMemberOrCashierOfAnotherBranchIsRefused) {
    struct Case {
        const char* box;
        const char* input;
        const char* value;
        const char* refusal;   // none: written
    };
    const Case cases[] = {
        {"CheckBox31", "Edit166", kOther,
         "Member Access for member :: not run, member 50000002: you are held to branch Castry and this belongs to Borelo."},
        {"CheckBox31", "Edit166", kOwn, nullptr},
        {"CheckBox559", "ComboBox312", "Borelo", "Cashier Times: not run, Borelo: you are held to branch Castry and this belongs to Borelo."},
        {"CheckBox559", "ComboBox312", "Bor Borelo-Borelo",
         "Cashier Times: not run, Bor Borelo: you are held to branch Castry and this belongs to Borelo."},
        {"CheckBox559", "ComboBox312", "Castry", nullptr},
        {"CheckBox559", "ComboBox312", "Cas Castry-Castry", nullptr},
    };
    auto w = open(QStringLiteral("Castry"));
    ReportPanel& p = *w->get<ReportPanel>();
    p.box("CheckBox559")->click();   // lists the cashiers
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.value);
        for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
        fillInputs(p);
        p.box(c.box)->setChecked(true);
        if (p.textEdit(c.input)) p.textEdit(c.input)->setText(QString::fromLatin1(c.value));
        else p.combo(c.input)->setCurrentIndex(p.combo(c.input)->findText(QString::fromLatin1(c.value)));
        p.Button138->click();
        if (c.refusal) {
            EXPECT_EQ(p.lastRun().lines, QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_EQ(p.lastRun().files, QStringList());
        } else {
            EXPECT_EQ(p.lastRun().files.size(), 1) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
        }
    }
}

}  // namespace

namespace {

// Two cashiers named "Sam Dube", one at Castry and one at Borelo, each with
// a premium receipt for a member of its own branch, a card receipt and an
// application of the day. An operator held to Castry acts on Castry's Sam
// alone: the Monitor tab's buttons, Cashier Funds (both variants), Cashier
// Times and Cashiers For touch and name only that row and its takings.
TEST_F(BranchLockTest, TwoCashiersOfOneNameAreTwoCashiers) {
    const QDateTime at(kLockDay, QTime(10, 30));
    struct Sam { const char* code; const char* branch; const char* lidno; const char* receipt; const char* amount; };
    for (const Sam& c : {Sam{"SAMC01", "Castry", kOwn, "CSAM1", "100"}, Sam{"SAMB01", "Borelo", kOther, "BSAM1", "700"}}) {
        Operator o;
        o.code = QString::fromLatin1(c.code);
        o.name = QStringLiteral("Sam Dube");
        o.branch = QString::fromLatin1(c.branch);
        givenOperator(o);
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DESCR, DATUM, datemod, Operator) values (?, ?, ?, 'Premium', ?, ?, 'Sam Dube')"),
                  {QString::fromLatin1(c.lidno), QString::fromLatin1(c.receipt), QString::fromLatin1(c.amount), at, at});
        db().exec(QStringLiteral("insert into cardreceipt (Lidno, receiptnr, Amount, `Date`, operator, branch) values (?, ?, '10', ?, 'Sam Dube', ?)"),
                  {QString::fromLatin1(c.lidno), QStringLiteral("CARD") + QString::fromLatin1(c.receipt), at, QString::fromLatin1(c.branch)});
        db().exec(QStringLiteral("insert into branchmember (IdNo, RecNr, AmountPaid, datemod, Operator, branch) values ('6001015009087', ?, '50', ?, 'Sam Dube', ?)"),
                  {QStringLiteral("APP") + QString::fromLatin1(c.receipt), at, QString::fromLatin1(c.branch)});
    }
    auto rowOf = [&](const char* branch) {
        return db().query(QStringLiteral("select cashup, regremove from users where name = 'Sam Dube' and branch = ?"), {QString::fromLatin1(branch)}).first();
    };
    auto w = open(QStringLiteral("Castry"));
    ReportPanel& p = *w->get<ReportPanel>();

    // The Monitor tab: the list tells the two apart; Borelo's is refused, Castry's row alone changes.
    p.PageControl1->setCurrentWidget(p.TabMon);
    EXPECT_EQ(p.combobox17->findText(QStringLiteral("Sam Dube")), -1);
    auto choose = [&](const char* entry) {
        const int i = p.combobox17->findText(QString::fromLatin1(entry));
        ASSERT_GE(i, 0) << entry;
        p.combobox17->setCurrentIndex(i);
    };
    choose("Sam Dube-Borelo");
    p.AddGrid->click();
    EXPECT_FALSE(p.Panel11->isHidden());
    p.CashDen->click();
    EXPECT_EQ(p.Mongrid->cell(0, 1), QString());
    choose("Sam Dube-Castry");
    p.AddGrid->click();
    EXPECT_EQ(p.Mongrid->cell(0, 1), QStringLiteral("Sam Dube"));
    EXPECT_EQ(p.Mongrid->cell(1, 1), QStringLiteral("Castry"));
    p.CashMon->setChecked(true);
    p.refreshMonitor();
    EXPECT_EQ(p.Mongrid->cell(2, 1), QStringLiteral("R 100"));   // Castry's receipt, not Borelo's 700

    dialogs.messages.clear();
    for (const char* entry : {"Sam Dube-Borelo", "Sam Dube-Castry"}) {
        choose(entry);
        p.Edit69->setText(QStringLiteral("5"));
        p.Button27->click();
    }
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("You may not record a cash-up: you are held to branch Castry and this belongs to Borelo.")});
    EXPECT_EQ(rowOf("Castry").str(u"cashup"), QStringLiteral("5"));
    EXPECT_EQ(rowOf("Borelo").str(u"cashup"), QString());

    // Castry's Sam took in 100: 100 may come out, one rand more may not (Borelo's 700 is not Castry's).
    dialogs.messages.clear();
    for (const char* amount : {"100", "1"}) {
        choose("Sam Dube-Castry");
        p.Edit401->setText(QString::fromLatin1(amount));
        p.Button198->click();
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("(R 100)"))) << dialogs.messages[0].toStdString();
    EXPECT_EQ(rowOf("Castry").str(u"regremove"), QStringLiteral("100"));
    EXPECT_EQ(rowOf("Borelo").str(u"regremove"), QString());

    // The cashier reports.
    auto run = [&](const char* box, const std::function<void()>& inputs) {
        for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
        fillInputs(p);
        inputs();
        p.box(box)->setChecked(true);
        const reports::Box* b = reports::findBox(QString::fromLatin1(box));
        const QStringList runs{"RunRep", "Button138", "Button197", "Button156"};
        p.findChild<QPushButton*>(runs.at(int(b->run)))->click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
        return written(p);
    };
    auto fundsAuditRows = [&] {
        return db().query(QStringLiteral("select count(*) n from accesslog where Description = 'Report, Branch : Cashier funds received.'"))
            .first()
            .toInt(u"n");
    };
    for (const char* box : {"CashierFunds", "CheckBox21"}) {
        SCOPED_TRACE(box);
        const QString text = run(box, [&] { p.CashierName->setCurrentIndex(p.CashierName->findText(QStringLiteral("Sam Dube-Castry"))); });
        EXPECT_TRUE(text.contains(QStringLiteral("CSAM1")) && text.contains(QStringLiteral("CARDCSAM1")) && text.contains(QStringLiteral("APPCSAM1")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("BSAM1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total : 160"))) << text.toStdString();
        // The name alone is two cashiers: refused, and no audit row before the refusal.
        const qint64 audits = fundsAuditRows();
        run(box, [&] { p.CashierName->setEditText(QStringLiteral("Sam Dube")); });
        EXPECT_TRUE(p.lastRun().lines.join(QLatin1Char('\n')).contains(QStringLiteral("\"Sam Dube\" is the name of cashiers at Castry and Borelo")))
            << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(written(p).contains(QStringLiteral("SAM1")));
        EXPECT_EQ(fundsAuditRows(), audits);
        // Borelo's Sam: refused, no audit row.
        run(box, [&] { p.CashierName->setCurrentIndex(p.CashierName->findText(QStringLiteral("Sam Dube-Borelo"))); });
        EXPECT_TRUE(p.lastRun().lines.join(QLatin1Char('\n')).contains(QStringLiteral("is not a cashier of Castry")));
        EXPECT_EQ(fundsAuditRows(), audits);
    }

    // Cashier Times counts Castry's Sam's one receipt of the 10:00 band.
    p.box("CheckBox559")->click();
    const QString times = run("CheckBox559", [&] {
        p.combo("ComboBox312")->setCurrentIndex(p.combo("ComboBox312")->findText(QStringLiteral("Sam Dube-Castry")));
    });
    EXPECT_TRUE(times.contains(QStringLiteral("Sam Dube Castry"))) << times.toStdString();
    EXPECT_TRUE(times.contains(QStringLiteral("\n12,0,0,0,1,0,0,0,0,0,0,0"))) << times.toStdString();

    // Cashiers For, Borelo typed: made for Castry, named after it, Castry's Sam's takings alone.
    const QString forBranch = run("CashBranch", [&] { p.combo("WhatBranch")->setEditText(QStringLiteral("Borelo")); });
    ASSERT_EQ(p.lastRun().files.size(), 1);
    EXPECT_TRUE(QFileInfo(p.lastRun().files[0]).fileName().startsWith(QStringLiteral("Cashier_Castry_"))) << p.lastRun().files[0].toStdString();
    EXPECT_TRUE(forBranch.contains(QStringLiteral("CSAM1"))) << forBranch.toStdString();
    EXPECT_FALSE(forBranch.contains(QStringLiteral("BSAM1"))) << forBranch.toStdString();
}

}  // namespace

namespace {

// A Borelo user literally named "Sam Dube-Castry" beside Castry's and
// Borelo's "Sam Dube": three entries, each acting on its own users row
// whatever the others are called. The bare shared name is refused with its
// reason, ADD included.
TEST_F(BranchLockTest, AnEntryActsOnTheRowPickedWhateverNamesOthersHave) {
    const QDateTime at(kLockDay, QTime(10, 30));
    struct User { const char* code; const char* name; const char* branch; const char* lidno; const char* receipt; };
    const User users[] = {{"SAMC01", "Sam Dube", "Castry", kOwn, "CSAM1"},
                          {"SAMB01", "Sam Dube", "Borelo", kOther, "BSAM1"},
                          {"SAMX01", "Sam Dube-Castry", "Borelo", kOther, "XSAM1"}};
    for (const User& u : users) {
        Operator o;
        o.code = QString::fromLatin1(u.code);
        o.name = QString::fromLatin1(u.name);
        o.branch = QString::fromLatin1(u.branch);
        givenOperator(o);
        db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, DESCR, DATUM, datemod, Operator) values (?, ?, '100', 'Premium', ?, ?, ?)"),
                  {QString::fromLatin1(u.lidno), QString::fromLatin1(u.receipt), at, at, o.name});
    }
    auto cashup = [&](const char* code) {
        return db().query(QStringLiteral("select coalesce(cashup, '') c from users where Code = ?"), {QString::fromLatin1(code)}).first().str(u"c");
    };
    auto w = open(QString());
    ReportPanel& p = *w->get<ReportPanel>();
    p.PageControl1->setCurrentWidget(p.TabMon);
    const struct {
        const char* entry;
        const char* code;      // the row the entry acts on
        const char* receipt;   // its takings in the cashier reports
    } entries[] = {{"Sam Dube-Castry", "SAMC01", "CSAM1"}, {"Sam Dube-Castry-Borelo", "SAMX01", "XSAM1"}, {"Sam Dube-Borelo", "SAMB01", "BSAM1"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        const int i = p.combobox17->findText(QString::fromLatin1(e.entry), Qt::MatchExactly);
        ASSERT_GE(i, 0);
        EXPECT_EQ(p.combobox17->findText(QString::fromLatin1(e.entry), Qt::MatchExactly | Qt::MatchCaseSensitive), i);
        p.combobox17->setCurrentIndex(i);
        const QString mark = QString::number(i + 10);
        p.Edit69->setText(mark);
        p.Button27->click();
        EXPECT_EQ(cashup(e.code), mark);
        for (const User& u : users) EXPECT_EQ(cashup(u.code) == mark, qstrcmp(u.code, e.code) == 0) << u.code;
        p.combobox17->setCurrentIndex(i);
        p.AddGrid->click();
        const User& picked = *std::find_if(std::begin(users), std::end(users), [&](const User& u) { return qstrcmp(u.code, e.code) == 0; });
        bool listed = false;
        for (int r = 1; r < p.Mongrid->rowCount(); ++r)
            listed = listed || (p.Mongrid->cell(0, r) == QLatin1String(picked.name) && p.Mongrid->cell(1, r) == QLatin1String(picked.branch));
        EXPECT_TRUE(listed);
        for (const char* box : {"CashierFunds", "CheckBox21"}) {
            for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
            fillInputs(p);
            p.CashierName->setCurrentIndex(p.CashierName->findText(QString::fromLatin1(e.entry), Qt::MatchExactly));
            p.box(box)->setChecked(true);
            (QLatin1String(box) == QLatin1String("CheckBox21") ? p.RunRep : p.Button156)->click();
            const QString text = written(p);
            for (const User& u : users) EXPECT_EQ(text.contains(QString::fromLatin1(u.receipt)), qstrcmp(u.receipt, e.receipt) == 0) << box << " " << u.receipt;
        }
    }
    // The name two branches share, typed: refused with why, nothing added or recorded.
    dialogs.messages.clear();
    p.combobox17->setEditText(QStringLiteral("Sam Dube"));
    p.AddGrid->click();
    p.combobox17->setEditText(QStringLiteral("Sam Dube"));
    p.Edit69->setText(QStringLiteral("99"));
    p.Button27->click();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("\"Sam Dube\" is the name of cashiers at Castry and Borelo: choose the one you mean from the list: "
                                                  "nothing was added."));
    EXPECT_TRUE(dialogs.messages[1].endsWith(QStringLiteral("nothing was recorded."))) << dialogs.messages[1].toStdString();
    for (const User& u : users) EXPECT_NE(cashup(u.code), QStringLiteral("99"));
}

}  // namespace
