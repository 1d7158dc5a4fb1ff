#include <QtCore/QSet>
#include <atomic>
#include <thread>

#include "payments/ReceiptRules.h"
#include "payments/ReceiptSave.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

class ConcurrencyTest : public AppTest {};

// Eight cashiers of one branch, each on a connection of its own, receipting
// the same members at the same time.
TEST_F(ConcurrencyTest, EightCashiersNeverShareANumberAndEveryPaidUntilDateIsRight) {
    constexpr int cashiers = 8, each = 250, members = 16;
    givenBranches({QStringLiteral("Borelo")});
    for (int i = 0; i < members; ++i)
        db().exec(QStringLiteral("insert into lededata (lidno, bettot, initialpayment, status) values (?, '2024/5/31', 100, 3)"),
                  {QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'))});
    std::vector<std::unique_ptr<db::Connection>> conns;
    for (int t = 0; t < cashiers; ++t) conns.push_back(newConnection());
    std::vector<QStringList> numbers(cashiers);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < cashiers; ++t) {
        threads.emplace_back([&, t] {
            Session s;
            s.UserName = QStringLiteral("Cashier %1").arg(t);
            s.UserBranch = QStringLiteral("Borelo");
            s.mymac = QStringLiteral("AA-BB-CC-DD-EE-0%1").arg(t);
            for (int i = 0; i < each; ++i) {
                receipts::NewReceipt r;
                r.member = QStringLiteral("%1").arg((t * each + i) % members + 1, 8, 10, QLatin1Char('0'));
                r.amount = 100;
                r.premium = 100;
                try {
                    const receipts::Issued is = receipts::issue(*conns[t], s, r);
                    if (is.refused != receipts::Refusal::None) ++failures;
                    else numbers[t] << is.number;
                } catch (const db::Error&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);

    QSet<int> all;
    for (const QStringList& l : numbers)
        for (const QString& n : l) all.insert(n.toInt());
    EXPECT_EQ(all.size(), cashiers * each);
    for (int n = 1; n <= cashiers * each; ++n) ASSERT_TRUE(all.contains(n)) << n;
    EXPECT_EQ(db().query(QStringLiteral("select nextrec from branch")).first().toInt(u"nextrec"), cashiers * each + 1);
    EXPECT_EQ(db().query(QStringLiteral("select count(distinct KWITNO) as n from lidkwit")).first().toInt(u"n"), cashiers * each);

    for (const db::Row& m : db().query(QStringLiteral("select l.lidno, l.bettot, count(k.tranid) as n from lededata l "
                                                      "left join lidkwit k on k.LIDNO = l.lidno group by l.lidno, l.bettot"))) {
        SCOPED_TRACE(m.str(u"lidno").toStdString());
        const int paid = int(m.toInt(u"n"));
        EXPECT_EQ(paid, cashiers * each / members);
        EXPECT_EQ(m.date(u"bettot"), receipts::movedBy(QDate(2024, 5, 31), paid).date);
    }
}

}  // namespace
