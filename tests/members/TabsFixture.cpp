#include "support/StoredRights.h"
#include "TabsFixture.h"

#include "platform/sysinfo/SysInfo.h"

namespace testing_hvx {

void TabsTest::SetUp() {
    clearTables();
    sysinfo::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    s.UserName = QStringLiteral("Jane Dlamini");
    s.UserBranch = QStringLiteral("Borelo");
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
    s.SecureString = QString(145, QLatin1Char('1'));
    storedAs(s, loginCopy(s));
    s.loggedIn = true;
}

QString TabsTest::givenPolicy(const Policy& p) {
    db().exec(QStringLiteral("insert into lededata (lidno, sur, ini, status, branch, initialpayment, premie, bettot, betmet, newprelidno) "
                             "values (?, 'Mokoena', 'TJ', 3, ?, ?, ?, ?, ?, ?)"),
              {p.lidno, p.branch, p.initialpayment, p.initialpayment, p.bettot, p.betmet, p.flags});
    return QString::number(db().lastInsertId());
}

void TabsTest::givenCodes(int group, const QStringList& descriptions, int firstCode) {
    for (int i = 0; i < descriptions.size(); ++i)
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (?, ?, ?)"),
                  {group, firstCode + i, descriptions[i]});
}

QStringList TabsTest::auditsOf(const QString& lidno) {
    QStringList out;
    for (const db::Row& r : db().query(QStringLiteral("select Description from accesslog where Member = ? order by tranid"), {lidno}))
        out << r.str(u"Description");
    return out;
}

int TabsTest::count(const QString& sql, const db::Params& p) {
    return int(db().query(sql, p).first().value(0).toLongLong());
}

}  // namespace testing_hvx
