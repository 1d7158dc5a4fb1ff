#pragma once
// The member tabs' saves against the test database, without a window: a
// logged-on operator's session, code lists and helpers that put members on file.
#include <gtest/gtest.h>

#include "platform/db/Db.h"
#include "shared/Session.h"
#include "support/Fixture.h"
#include "support/StoredRights.h"

namespace testing_hvx {

struct Policy {
    QString lidno = QStringLiteral("00001234");
    int initialpayment = 100;
    QString bettot = QStringLiteral("2024/5/31");
    int betmet = 1;
    QString flags;
    QString branch = QStringLiteral("Borelo");
};

class TabsTest : public ::testing::Test {
protected:
    void SetUp() override;
    db::Connection& db() { return database(); }
    // The policy row's tranid.
    QString givenPolicy(const Policy& p = {});
    void givenCodes(int group, const QStringList& descriptions, int firstCode = 1);
    // Audit descriptions of the member, in order.
    QStringList auditsOf(const QString& lidno);
    int count(const QString& sql, const db::Params& p = {});
    // The session without right n (from 0), in its login copy and as stored.
    void refuse(int index) { setRight(index, false); }
    void grant(int index) { setRight(index, true); }
    void setRight(int index, bool on) {
        setInLoginCopy(s, index, on);
        storedAs(s, loginCopy(s));
    }

    Session s;
};

}  // namespace testing_hvx
