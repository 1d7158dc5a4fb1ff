// Two desks on the payment side's editors: the Accounts tab (the policy's
// fields and the debit-order details) and the cut-off dates.
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../members/MembersFixture.h"
#include "payments/AccountsTab.h"
#include "payments/CutOffPanel.h"

using namespace testing_hvx;

namespace {

const QString kPayingMember = QStringLiteral("00001234");

class PaymentEditsTest : public MembersTest {
protected:
    static MembersPanel& panel(MainWindow& d) { return *d.get<MembersPanel>(); }
    static AccountsTab& tab(MainWindow& d) { return *d.get<AccountsTab>(); }
    static CutOffPanel& cutoffs(MainWindow& d) { return *d.get<CutOffPanel>(); }
    static void openAccounts(MainWindow& d) {
        openOn(d, kPayingMember);
        panel(d).Pages->setCurrentWidget(panel(d).Home);
        panel(d).Pages->setCurrentWidget(panel(d).Accounts);
    }
    static void openCutOffs(MainWindow& d) { d.action(QStringLiteral("Stopdebitorderdates1"))->trigger(); }
    QString column(const char* table, const char* name) {
        const QString sql = QStringLiteral("select %1 from %2 where lidno = ?").arg(QLatin1String(name), QLatin1String(table));
        return db().query(sql, {kPayingMember}).first().str(0);
    }
    QString member(const char* name) { return column("lededata", name); }
    QString detail(const char* name) { return column("tbldebitorder", name); }
    QString cut(const char* what, const QString& where, const db::Params& p) {
        const QString sql = QStringLiteral("select cutdate from cutdate where whatcut = '%1' and %2").arg(QLatin1String(what), where);
        const auto r = db().query(sql, p);
        return r.empty() ? QString() : db::sqlDate(r.first().date(u"cutdate"));
    }
    static QDate date(const QString& sql) { return QDate::fromString(sql, QStringLiteral("yyyy/M/d")); }

    std::vector<TabEditor> editors() {
        const QStringList payPoint{QStringLiteral("PP 2"), QStringLiteral("PP 3"), QStringLiteral("PP 4")};
        const QStringList holder{QStringLiteral("T Mokoena"), QStringLiteral("Thabo Mokoena"), QStringLiteral("T J Mokoena")};
        const QStringList debitRun{QStringLiteral("2024/6/20"), QStringLiteral("2024/6/21"), QStringLiteral("2024/6/22")};
        const QStringList stopMonth{QStringLiteral("2024/6/20"), QStringLiteral("2024/6/21"), QStringLiteral("2024/6/22")};
        return {
            {"accounts: pay point, beneficiary name", openAccounts,
             [payPoint](MainWindow& d, int v) { panel(d).Edit171->setText(payPoint[v]); },
             [](MainWindow& d) { panel(d).BenName->setText(QStringLiteral("Lerato Mokoena")); },
             [](MainWindow& d) { panel(d).AccSave->click(); }, [this] { return member("Paypoint"); },
             [this] { return member("benefname"); }, payPoint, QStringLiteral("Lerato Mokoena"), QStringLiteral("PayPoint")},
            {"debit order: account holder, day to deduct", openAccounts,
             [holder](MainWindow& d, int v) { tab(d).AccName->setText(holder[v]); },
             [](MainWindow& d) { tab(d).BankDay->setText(QStringLiteral("15")); }, [](MainWindow& d) { panel(d).AccSave->click(); },
             [this] { return detail("Rek_Naam"); }, [this] { return detail("Kere"); }, holder, QStringLiteral("15"),
             QStringLiteral("Acc Holder")},
            {"debit order cut-offs: the run of 1 July, the run of 25 July", openCutOffs,
             [debitRun](MainWindow& d, int v) { cutoffs(d).debitDates[3]->setDate(date(debitRun[v])); },
             [](MainWindow& d) { cutoffs(d).debitDates[5]->setDate(QDate(2024, 6, 24)); },
             [](MainWindow& d) { cutoffs(d).Button652->click(); },
             [this] { return cut("Debit", QStringLiteral("debitdate = ?"), {QStringLiteral("2024/7/01")}); },
             [this] { return cut("Debit", QStringLiteral("debitdate = ?"), {QStringLiteral("2024/7/25")}); }, debitRun,
             QStringLiteral("2024/6/24"), QStringLiteral("The cut-off of the debit order run 2024/7/01")},
            {"stop order cut-offs: June, August", openCutOffs,
             [stopMonth](MainWindow& d, int v) { cutoffs(d).stopDates[0]->setDate(date(stopMonth[v])); },
             [](MainWindow& d) { cutoffs(d).stopDates[2]->setDate(QDate(2024, 8, 12)); },
             [](MainWindow& d) { cutoffs(d).Button653->click(); },
             [this] { return cut("Stop", QStringLiteral("month(cutdate) = 6"), {}); },
             [this] { return cut("Stop", QStringLiteral("month(cutdate) = 8"), {}); }, stopMonth, QStringLiteral("2024/8/12"),
             QStringLiteral("The stop order cut-off of 2024/6")},
        };
    }
    void givenRecords() {
        Member x;
        x.betmet = 3;   // "Debit Order"
        givenMember(x);
        db().exec(QStringLiteral("update lededata set paypoint = 'PP 1', benefname = 'Lerato' where lidno = ?"), {kPayingMember});
        db().exec(QStringLiteral("insert into tbldebitorder (lidno, Rek_Naam, Rek_No, Tipe_Rek, BankName, TakKode, Dat1, Kere) "
                                 "values (?, 'T Mokoena Sr', '555', 'Cheque', 'Capitec', '470010', '2020/2/1', '25')"),
                  {kPayingMember});
        // Every run and month of the panel has its row.
        for (const char* run : {"2024/6/01", "2024/6/15", "2024/6/25", "2024/7/01", "2024/7/15", "2024/7/25", "2024/8/01", "2024/8/15",
                                "2024/8/25"})
            db().exec(QStringLiteral("insert into cutdate (cutdate, whatcut, `user`, debitdate) values ('2024/6/9', 'Debit', 'Peter', ?)"),
                      {QString::fromLatin1(run)});
        for (int month = 6; month <= 10; ++month)
            db().exec(QStringLiteral("insert into cutdate (cutdate, whatcut, `user`) values (?, 'Stop', 'Peter')"),
                      {QStringLiteral("2024/%1/9").arg(month)});
    }
};

TEST_F(PaymentEditsTest, AnotherDesksSaveStaysAndTheSameFieldIsToldBeforeItIsWrittenOver) {
    loginAs();
    MainWindow& a = *win;
    MainWindow& b = secondDesk();
    givenRecords();
    editsOnTwoDesks(editors(), a, b);
}

}  // namespace
