// Eight workstations adding and importing stock at once: every save stands or
// is refused for what it is, never for a clash between the workstations.
#include <atomic>

#include "StockFixture.h"
#include "platform/db/Db.h"
#include "stock/Saves.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

// Gives the race tests a ready session, so they call the save functions directly with no login.
// Each thread takes its own workstation from the list by its index t.
class StockRaceTest : public StockTest {
protected:
    static Session clerk(int t, const QString& branch = QStringLiteral("Borelo")) {
        Session s;
        s.UserName = QStringLiteral("Clerk %1").arg(t);
        s.UserBranch = branch;
        // All 145 flags are on, so that a refusal seen here points to the save itself and not to a
        // right the clerk lacks.
        s.storedRights = [] { return QString(145, QLatin1Char('1')); };
        return s;
    }
};

// One code typed at every workstation is added once; codes of their own all are.
TEST_F(StockRaceTest, EightWorkstationsAddingCodesAtOnce) {
    const auto ws = workstations(8);
    // Eight threads count at the same time, and plain ints could lose increments.
    std::atomic<int> added{0}, refused{0};
    raceRounds(8, 6, [&](int t, int r) {
        const Session s = clerk(t);
        for (const QString& code : {QStringLiteral("ZZ%1").arg(r), QStringLiteral("ZZ%1-%2").arg(r).arg(t)}) {
            const stock::Added a = stock::addItem(*ws[size_t(t)], s, {code, QStringLiteral("4"), QStringLiteral("Brass handles"),
                                                                       QStringLiteral("Borelo"), QStringLiteral("1000"), QStringLiteral("2000")});
            if (a.refusal.isEmpty()) ++added;
            else if (a.refusal == stock::text::kCodeExists) ++refused;
            else ADD_FAILURE() << a.refusal.toStdString();
        }
    }, [&](int r) {
        // Of the 16 adds in a round, 8 carry the thread's own code and 8 the shared one: 8 + 1 are
        // saved and 7 refused. The exchange also zeroes the counter, so the next round starts from
        // nothing.
        EXPECT_EQ(added.exchange(0), 9);
        EXPECT_EQ(refused.exchange(0), 7);
        EXPECT_EQ(count(QStringLiteral("select count(*) from stock where StockCode like ?"), {QStringLiteral("ZZ%1%").arg(r)}), 9);
    });
}

// Imports into two branches at once, four workstations each, add each new code once a branch.
TEST_F(StockRaceTest, EightWorkstationsImportingAtOnce) {
    // CF001 starts in Borelo only: the imports meet an existing row there, while in Castry four of
    // them compete to create it.
    givenStock(QStringLiteral("CF001"), QStringLiteral("Borelo"), QStringLiteral("Coffin"), 1);
    const auto ws = workstations(8);
    raceRounds(8, 5, [&](int t, int r) {
        const QString branch = t % 2 ? QStringLiteral("Castry") : QStringLiteral("Borelo");
        stock::Inventory inv;
        inv.records = {{10, QStringLiteral("CF001"), 3, QStringLiteral("Coffin")},
                       {12, QStringLiteral("YY%1").arg(r), 4, QStringLiteral("Handles")},
                       {14, QStringLiteral("YY%1-%2").arg(r).arg(t), 5, QStringLiteral("Screws")}};
        const stock::Imported i = stock::importInventory(*ws[size_t(t)], clerk(t, QStringLiteral("Head Office")), branch, inv, QStringLiteral("borinv.txt"));
        EXPECT_EQ(i.refusal, QString());
    }, [&](int r) {
        for (const char* branch : {"Borelo", "Castry"}) {
            SCOPED_TRACE(branch);
            EXPECT_EQ(count(QStringLiteral("select count(*) from stock where StockCode = ? and Branch = ?"),
                            {QStringLiteral("YY%1").arg(r), QString::fromLatin1(branch)}), 1);
            // The hyphen in the pattern leaves out the shared code, so only the own codes of the
            // branch's four workstations are counted.
            EXPECT_EQ(count(QStringLiteral("select count(*) from stock where StockCode like ? and Branch = ?"),
                            {QStringLiteral("YY%1-%").arg(r), QString::fromLatin1(branch)}), 4);
            EXPECT_EQ(count(QStringLiteral("select count(*) from stock where StockCode = 'CF001' and Branch = ?"), {QString::fromLatin1(branch)}), 1);
        }
    });
}

}  // namespace
