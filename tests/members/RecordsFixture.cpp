/*
 * Gives the record tests a session whose user is also stored in the database, and short helpers
 * that hand back rows, single values and audit texts as copies the test can keep.
 */
#include "support/StoredRights.h"
#include "RecordsFixture.h"

namespace testing_hvx {

void RecordsTest::SetUp() {
    MembersTest::SetUp();
    s.UserName = QStringLiteral("John Smith");
    s.UserBranch = QStringLiteral("Borelo");
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
    s.SecureString = QString(145, QLatin1Char('1'));
    // databasename is set only afterwards, so loginCopy takes s without it.
    storedAs(s, loginCopy(s));
    s.databasename = QStringLiteral("pelcora");
}

std::vector<db::Row> RecordsTest::rows(const QString& sql, const db::Params& p) {
    auto r = db().query(sql, p);
    return {r.begin(), r.end()};
}

// Reads just the first column of the first row; no row gives a null QString.
QString RecordsTest::value(const QString& sql, const db::Params& p) {
    auto r = db().query(sql, p);
    return r.empty() ? QString() : r.first().value(0).toString();
}

QStringList RecordsTest::descriptions() {
    QStringList out;
    for (const AuditRow& a : audits()) out << a.description;
    return out;
}

void RecordsTest::ensureNotes() {
    db().exec(QStringLiteral("create table if not exists tblcomments (tranid bigint not null auto_increment, lidno varchar(20), "
                             "TranDate datetime, TranDescr text, TranComment text, TranUserID varchar(100), datemod datetime, "
                             "primary key (tranid), key (lidno))"));
}

}  // namespace testing_hvx
