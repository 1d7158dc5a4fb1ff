#pragma once
// Saves without widgets: a clean database, an operator's session and the
// rows the deposits, numbers and fees work on.
#include "support/Fixture.h"
#include "shared/Session.h"
#include "support/StoredRights.h"

namespace testing_hvx {

class BankingTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        s.UserName = QStringLiteral("Anna Cashier");
        s.UserBranch = QStringLiteral("Borelo");
        s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
        s.SecureString = QString(145, QLatin1Char('1'));
        storedAs(s, loginCopy(s));
    }
    // One row; the values follow the columns.
    void insert(const QString& table, const QStringList& columns, const db::Params& values) {
        QString marks;
        for (int i = 0; i < columns.size(); ++i) marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        db().exec(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(") values (") + marks + QLatin1Char(')'),
                  values);
    }
    db::Row one(const QString& sql, const db::Params& p = {}) { return db().query(sql, p).first(); }
    qlonglong number(const QString& sql, const db::Params& p = {}) { return db().query(sql, p).first().value(0).toLongLong(); }

    Session s;
};

}  // namespace testing_hvx
