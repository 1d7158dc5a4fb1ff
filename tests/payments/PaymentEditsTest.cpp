// Two desks on the payment side's editors: the Accounts tab (the policy's
// fields and the debit-order details) and the cut-off dates.
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../members/MembersFixture.h"
#include "payments/AccountsTab.h"
#include "payments/CutOffPanel.h"
#include "support/TwoDesks.h"

using namespace testing_hvx;

namespace {

// Each editor built here bundles a name, a function that prepares the rows and opens both desks,
// and two fields. A field knows how to type a value, which button saves it, how to read it back
// from the database and which two values to use. The test hands the whole list to twodesks::run,
// so covering another screen means adding an entry in editors().
class PaymentEditsTest : public MembersTest {
protected:
    // These three stay static so that the lambdas in editors() can reach a desk's panels without
    // capturing the fixture. Lambdas without a capture convert to the plain function pointers
    // picker takes.
    static MembersPanel& panel(MainWindow& d) { return *d.get<MembersPanel>(); }
    static AccountsTab& tab(MainWindow& d) { return *d.get<AccountsTab>(); }
    static CutOffPanel& cutoffs(MainWindow& d) { return *d.get<CutOffPanel>(); }
    QString one(const QString& sql, const db::Params& p) {
        const db::Result r = db().query(sql, p);
        return r.empty() ? QStringLiteral("<none>") : r.first().str(0);
    }

    // A member of its own each round, paying by debit order, open on the Accounts tab of both desks.
    qlonglong givenAccount(MainWindow& a, MainWindow& b) {
        Member x;
        // The counter goes up before it is used: the first round gives 00004001, the second
        // 00004002, so a round never meets the rows of an earlier one.
        x.lidno = QStringLiteral("0000%1").arg(4000 + ++round_);
        x.betmet = 3;   // "Debit Order"
        const QString tranid = givenMember(x);
        // The starting values here and in the row below differ from those the editors type (PP 1
        // against PP 2 and PP 3), so a save that did nothing would show.
        db().exec(QStringLiteral("update lededata set paypoint = 'PP 1', benefname = 'Lerato' where tranid = ?"), {tranid});
        db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere) "
                                 "values (?, 'T Mokoena Sr', '555', 'Cheque', 'Capitec', '470010', '2020/2/1', '25')"),
                  {x.lidno});
        for (MainWindow* d : {&a, &b}) {
            openOn(*d, x.lidno);
            // Going by way of Home makes the switch to Accounts a real page change even when an
            // earlier round left the desk there; Qt does nothing when the page asked for is
            // already current.
            panel(*d).Pages->setCurrentWidget(panel(*d).Home);
            panel(*d).Pages->setCurrentWidget(panel(*d).Accounts);
        }
        // The readers made by member and detail take this number as the policy's tranid.
        return tranid.toLongLong();
    }
    // Every run and month of the panel with its row, shown on both desks.
    qlonglong givenCutOffs(MainWindow& a, MainWindow& b) {
        // Rows left by an earlier round would otherwise match the pickers' conditions too, and the
        // pickers read only the first row found.
        db().exec(QStringLiteral("delete from cutdate"));
        // The order follows debitDates: index 3 is the run of 2024/7/01 and index 5 that of
        // 2024/7/25. The text, leading zero included, is the same as in the pickers' conditions.
        for (const char* run : {"2024/6/01", "2024/6/15", "2024/6/25", "2024/7/01", "2024/7/15", "2024/7/25", "2024/8/01", "2024/8/15",
                                "2024/8/25"})
            db().exec(QStringLiteral("insert into cutdate (cutdate, whatcut, `user`, debitdate) values ('2024/6/9', 'Debit', 'Peter', ?)"),
                      {QString::fromLatin1(run)});
        // One stop-order row a month from June to October, so stopDates[0] stands for June and
        // stopDates[2] for August.
        for (int month = 6; month <= 10; ++month)
            db().exec(QStringLiteral("insert into cutdate (cutdate, whatcut, `user`) values (?, 'Stop', 'Peter')"),
                      {QStringLiteral("2024/%1/9").arg(month)});
        // Triggered once all the rows are in, and on both desks before either of them edits.
        for (MainWindow* d : {&a, &b}) d->action(QStringLiteral("Stopdebitorderdates1"))->trigger();
        // The pickers find their row by run or month and ignore the id.
        return 0;
    }

    std::vector<twodesks::Editor> editors() {
        const auto account = [this](MainWindow& a, MainWindow& b) { return givenAccount(a, b); };
        const auto cutOffs = [this](MainWindow& a, MainWindow& b) { return givenCutOffs(a, b); };
        const auto accSave = [](MainWindow& d) { panel(d).AccSave->click(); };
        // A column name can't be bound as a parameter, so it goes into the text of the query,
        // while the id is bound.
        const auto member = [this](const char* column) {
            return [this, column](qlonglong id) {
                return one(QStringLiteral("select %1 from lededata where tranid = ?").arg(QLatin1String(column)), {id});
            };
        };
        // The debit-order row is keyed by member number, so the policy's tranid has to go through
        // lededata to reach it.
        const auto detail = [this](const char* column) {
            return [this, column](qlonglong id) {
                return one(QStringLiteral("select d.%1 from tbldebitorder d join lededata m on m.lidno = d.lidno where m.tranid = ?")
                               .arg(QLatin1String(column)),
                           {id});
            };
        };
        // A cut-off date picker, typed and read as year/month/day.
        const auto picker = [this](QDateEdit* (*of)(MainWindow&), void (*save)(MainWindow&), const QString& where, const QString& one_,
                                   const QString& two) {
            return twodesks::Field{[of](MainWindow& d, const QString& v) { of(d)->setDate(QDate::fromString(v, QStringLiteral("yyyy/M/d"))); },
                                   save,
                                   [this, where](qlonglong) {
                                       const db::Result r = db().query(QStringLiteral("select cutdate from cutdate where ") + where);
                                       return r.empty() ? QStringLiteral("<none>") : db::sqlDate(r.first().date(u"cutdate"));
                                   },
                                   one_, two};
        };
        const auto debitUpdate = [](MainWindow& d) { cutoffs(d).Button652->click(); };
        const auto stopUpdate = [](MainWindow& d) { cutoffs(d).Button653->click(); };
        // A save must leave its row findable by the same condition. Debit cut-offs are looked up
        // by debitdate, not by the date being edited. Stop cut-offs are looked up by the month of
        // that very date, so both values stay within it: 2024/6/20 and 2024/6/21 for June.
        return {
            {"accounts: pay point, beneficiary name", account,
             {[](MainWindow& d, const QString& v) { panel(d).Edit171->setText(v); }, accSave, member("Paypoint"), QStringLiteral("PP 2"),
              QStringLiteral("PP 3")},
             {[](MainWindow& d, const QString& v) { panel(d).BenName->setText(v); }, accSave, member("benefname"),
              QStringLiteral("Lerato Mokoena"), QStringLiteral("Lerato M")}},
            {"debit order: account holder, day to deduct", account,
             {[](MainWindow& d, const QString& v) { tab(d).AccName->setText(v); }, accSave, detail("Rek_Naam"), QStringLiteral("T Mokoena"),
              QStringLiteral("Thabo Mokoena")},
             {[](MainWindow& d, const QString& v) { tab(d).BankDay->setText(v); }, accSave, detail("Kere"), QStringLiteral("15"),
              QStringLiteral("20")}},
            {"debit order cut-offs: the run of 1 July, the run of 25 July", cutOffs,
             picker([](MainWindow& d) { return cutoffs(d).debitDates[3]; }, debitUpdate, QStringLiteral("debitdate = '2024/7/01'"),
                    QStringLiteral("2024/6/20"), QStringLiteral("2024/6/21")),
             picker([](MainWindow& d) { return cutoffs(d).debitDates[5]; }, debitUpdate, QStringLiteral("debitdate = '2024/7/25'"),
                    QStringLiteral("2024/6/24"), QStringLiteral("2024/6/26"))},
            {"stop order cut-offs: June, August", cutOffs,
             picker([](MainWindow& d) { return cutoffs(d).stopDates[0]; }, stopUpdate,
                    QStringLiteral("whatcut = 'Stop' and month(cutdate) = 6"), QStringLiteral("2024/6/20"), QStringLiteral("2024/6/21")),
             picker([](MainWindow& d) { return cutoffs(d).stopDates[2]; }, stopUpdate,
                    QStringLiteral("whatcut = 'Stop' and month(cutdate) = 8"), QStringLiteral("2024/8/12"), QStringLiteral("2024/8/14"))},
        };
    }
    int round_ = 0;
};

// The login has to come first, as win is dereferenced right after it.
TEST_F(PaymentEditsTest, AnotherDesksSaveStaysAndTheSameFieldIsToldBeforeItIsWrittenOver) {
    loginAs();
    MainWindow& a = *win;
    MainWindow& b = secondDesk();
    twodesks::run(dialogs, a, b, editors());
}

}  // namespace
