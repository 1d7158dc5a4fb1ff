// An operator held to a branch gets its own branch's rows in every report
// that lists members, cashiers, receipts or takings.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/sysinfo/SysInfo.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

const QDate kLockDay(2024, 6, 12);
// Member 50000001 and its rows are Castry's, 50000002 and its rows Borelo's.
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
            db().exec(QStringLiteral("insert into funeral (LidNo, DateRec, Coffin, cofupname, Branch) values (?, ?, 'Pine', 'Oak', ?)"),
                      {lidno, at, branch});
        }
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
    p.textEdit("Edit326")->setText(QStringLiteral("Scan"));
    p.textEdit("Edit235")->setText(QStringLiteral("2"));
    p.textEdit("Edit236")->setText(QStringLiteral("2024"));
    p.textEdit("Edit196")->setText(QStringLiteral("Lock"));
    p.combo("ComboBox30")->setCurrentIndex(4);   // May
    p.combo("combobox78")->setEditText(QString());
    p.combo("ComboBox24")->setEditText(QStringLiteral("Castry"));
    p.combo("WhatBranch")->setEditText(QString());
}

TEST_F(BranchLockTest, EveryListOfMembersReceiptsOrTakingsKeepsToTheBranch) {
    const Report reports[] = {
        {"CheckBox543", "RunRep"}, {"CheckBox464", "RunRep"}, {"CheckBox446", "RunRep"}, {"CheckBox438", "RunRep"},
        {"CheckBox349", "RunRep"}, {"CheckBox343", "RunRep"}, {"CheckBox337", "RunRep"}, {"CheckBox211", "RunRep"},
        {"CheckBox67", "RunRep"},  {"CheckBox64", "RunRep"},  {"CheckBox58", "RunRep"},  {"CheckBox48", "RunRep"},
        {"CheckBox41", "RunRep"},  {"Button83", nullptr},     {"CheckBox540", "Button138"}, {"OtherPaym", "Button138"},
        {"CheckBox279", "Button138"}, {"TombPay", "Button138"}, {"MonthIns", "Button138"}, {"InsContru", "Button138"},
        {"AccessLog", "Button138"}, {"CashBranch", "Button138"}, {"CheckBox32", "Button138"}, {"CheckBox494", "Button138"},
        {"CheckBox33", "Button156"}, {"CheckBox40", "Button156"}, {"CheckBox35", "Button156"}, {"CheckBox63", "Button156"},
    };
    for (const char* lock : {"", "Castry"}) {
        SCOPED_TRACE(lock);
        const bool locked = *lock;
        auto w = open(QString::fromLatin1(lock));
        ReportPanel& p = *w->get<ReportPanel>();
        for (const Report& r : reports) {
            SCOPED_TRACE(r.box);
            for (const reports::Box& b : reports::catalogue()) p.box(b.name)->setChecked(false);
            fillInputs(p);
            if (r.run) {
                p.box(r.box)->setChecked(true);
                p.findChild<QPushButton*>(QString::fromLatin1(r.run))->click();
            } else {
                p.findChild<QPushButton*>(QString::fromLatin1(r.box))->click();
            }
            ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
            const QString text = written(p);
            EXPECT_TRUE(text.contains(QString::fromLatin1(kOwn))) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(text.contains(QString::fromLatin1(kOther)), !locked) << text.toStdString();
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
