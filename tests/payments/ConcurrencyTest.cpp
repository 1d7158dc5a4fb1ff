#include "support/Cashiers.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

class ConcurrencyTest : public AppTest {};

// Eight cashiers of one branch, each on a connection of its own, receipting
// the same members at the same time.
TEST_F(ConcurrencyTest, EightCashiersNeverShareANumberAndEveryPaidUntilDateIsRight) {
    Cashiers k;
    k.seed(db());
    std::vector<std::unique_ptr<db::Connection>> conns;
    std::vector<db::Connection*> use;
    for (int t = 0; t < 8; ++t) {
        conns.push_back(newConnection());
        use.push_back(conns.back().get());
    }
    const Cashiers::Result r = k.run(use);
    EXPECT_EQ(r.errorCount(), 0) << (r.errors.empty() ? QString() : r.errors[0].join(QLatin1Char('\n'))).toStdString();
    int onFile = 0;
    EXPECT_EQ(k.problems(db(), r, &onFile), QStringList());
    EXPECT_EQ(onFile, 8 * k.each);
    for (const db::Row& m : db().query(QStringLiteral("select count(*) as n from lidkwit group by LIDNO")))
        EXPECT_EQ(m.toInt(u"n"), 8 * k.each / k.members);
}

}  // namespace
