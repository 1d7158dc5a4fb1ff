// Alert flags, their dates and history, and alert comments.
#include "TabsFixture.h"

#include "members/Alerts.h"

namespace testing_hvx {
namespace {

const QString kAlertMember = QStringLiteral("00001234");

// Works on the flags and dates stored in lededata. The tests pass stored(id) to save as the old
// flags, read afresh each time, so what counts as a change is measured against the row as it is
// then.
class AlertsTest : public TabsTest {
protected:
    alerts::States states(const QString& flags) { return alerts::parse(flags); }
    // The flags as a panel opening now shows them.
    alerts::States stored(const QString& tranid) { return states(row(tranid).str(u"newprelidno")); }
    db::Row row(const QString& tranid) {
        return db().query(QStringLiteral("select * from lededata where tranid = ?"), {tranid}).first();
    }
    // Puts n into the column name, so 7 looks at aldate7. The database's clock judges the age,
    // with a minute's room for a slow run; a null date fails the comparison and gives false.
    bool stampedNow(const QString& tranid, int n) {
        return count(QStringLiteral("select count(*) from lededata where tranid = ? and aldate%1 > now() - interval 1 minute").arg(n),
                     {tranid}) == 1;
    }
};

// Short strings are filled up with N to nine flags, a tenth is dropped, and a character other than
// Y reads as off: "Y0Y0" becomes YNYNNNNNN.
TEST_F(AlertsTest, FlagStringsReadYAsOnWhateverTheirLength) {
    const struct {
        const char* stored;
        const char* normalised;
    } cases[] = {
        {"YNNNNNNNN", "YNNNNNNNN"}, {"", "NNNNNNNNN"}, {"NY", "NYNNNNNNN"}, {"Y0Y0", "YNYNNNNNN"}, {"YYYYYYYYYY", "YYYYYYYYY"},
    };
    for (const auto& c : cases) EXPECT_EQ(alerts::flagString(alerts::parse(QString::fromLatin1(c.stored))), c.normalised) << c.stored;
    EXPECT_EQ(alerts::flags().size(), 9u);
    EXPECT_STREQ(alerts::flags()[8].label, "Label2851");
}

// Flag 1 is on before and after, flag 7 goes from N to Y. The 2015 date put into aldate1
// beforehand would be lost if save stamped flags that did not change.
TEST_F(AlertsTest, SwitchingAnAlertOnStampsItsDateAndLeavesTheOthers) {
    Policy p;
    p.flags = QStringLiteral("YNNNNNNNN");
    const QString id = givenPolicy(p);
    db().exec(QStringLiteral("update lededata set aldate1 = '2015/2/3 10:00:00' where tranid = ?"), {id});

    QString saved;
    ASSERT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QStringLiteral("YNNNNNYNN")), &saved), alerts::Result::Saved);
    EXPECT_EQ(saved, "YNNNNNYNN");
    const db::Row r = row(id);
    EXPECT_EQ(r.str(u"newprelidno"), "YNNNNNYNN");
    EXPECT_EQ(r.dateTime(u"aldate1"), QDateTime(QDate(2015, 2, 3), QTime(10, 0)));
    EXPECT_TRUE(stampedNow(id, 7));
    for (int n = 2; n <= 6; ++n) EXPECT_TRUE(r.isNull(QStringLiteral("aldate%1").arg(n))) << n;
    EXPECT_EQ(auditsOf(kAlertMember), QStringList{QStringLiteral("Alerts Updated : YNNNNNYNN")});
}

// Going off writes 1 January 1960 into the flag's date rather than null. The 1970 and 2020 dates
// are set by hand so that a needless write by the following save would show.
TEST_F(AlertsTest, SwitchingAnAlertOffWritesTheOffDateOnce) {
    Policy p;
    p.flags = QStringLiteral("YNNNNNNYN");
    const QString id = givenPolicy(p);
    ASSERT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QStringLiteral("NNNNNNNYN"))), alerts::Result::Saved);
    EXPECT_EQ(row(id).dateTime(u"aldate1"), QDateTime(QDate(1960, 1, 1), QTime(0, 0)));
    // A second save with the alert still off writes nothing: no date, no audit row.
    db().exec(QStringLiteral("update lededata set aldate1 = '1970/1/1' where tranid = ?"), {id});
    ASSERT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QStringLiteral("NNNNNNNYN"))), alerts::Result::Unchanged);
    EXPECT_EQ(row(id).date(u"aldate1"), QDate(1970, 1, 1));
    // Saving with an alert still on keeps its first stamp.
    ASSERT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QStringLiteral("NYNNNNNYN"))), alerts::Result::Saved);
    db().exec(QStringLiteral("update lededata set aldate2 = '2020/1/1' where tranid = ?"), {id});
    ASSERT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QStringLiteral("NYNNNNNYN"))), alerts::Result::Unchanged);
    EXPECT_EQ(row(id).date(u"aldate2"), QDate(2020, 1, 1));
    // Four saves, of which two changed something: flag 1 going off and flag 2 going on. The
    // unchanged ones leave no audit row.
    EXPECT_EQ(auditsOf(kAlertMember).size(), 2);
}

// Without right 126, flags 4 to 7 keep their stored values whatever is asked. From NNNNYNNNN with
// YYYYNYYYY wanted, 1, 2, 3, 8 and 9 go on, while 5 stays on and 4, 6 and 7 stay off, giving
// YYYNYNNYY.
TEST_F(AlertsTest, WithoutOtherAlertsOnlyTheirOwnFlagsChange) {
    Policy p;
    p.flags = QStringLiteral("NNNNYNNNN");
    const QString id = givenPolicy(p);
    refuse(126);
    ASSERT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QStringLiteral("YYYYNYYYY"))), alerts::Result::Saved);
    const db::Row r = row(id);
    EXPECT_EQ(r.str(u"newprelidno"), "YYYNYNNYY");
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(stampedNow(id, n)) << n;
    for (int n = 4; n <= 7; ++n) EXPECT_TRUE(r.isNull(QStringLiteral("aldate%1").arg(n))) << n;

    refuse(10);
    EXPECT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QString())), alerts::Result::NotAllowed);
    // No row 999 exists, yet the answer is NotAllowed: the right is looked at before the member.
    // Once right 10 is granted the same number gives NoMember, even though old and new flags are
    // equal, so a missing row is not reported as Unchanged.
    EXPECT_EQ(alerts::save(db(), Session{}, QStringLiteral("999"), kAlertMember, states(QString()), states(QString())), alerts::Result::NotAllowed);
    grant(10);
    EXPECT_EQ(alerts::save(db(), s, QStringLiteral("999"), kAlertMember, states(QString()), states(QString())), alerts::Result::NoMember);
    EXPECT_EQ(row(id).str(u"newprelidno"), "YYYNYNNYY");
}

TEST_F(AlertsTest, HistoryShowsSevenFlagsOfEachChangeOfTheMember) {
    Policy p;
    const QString id = givenPolicy(p);
    ASSERT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QStringLiteral("YNNNNNNNN"))), alerts::Result::Saved);
    // A change of the eighth and ninth flags still shows its first seven.
    ASSERT_EQ(alerts::save(db(), s, id, kAlertMember, stored(id), states(QStringLiteral("YNNNNNNYY"))), alerts::Result::Saved);
    // Neither row may appear in the history: the first is this member's but no alert change, the
    // second is an alert change of another member.
    db().exec(QStringLiteral("insert into accesslog (`User`, `Date`, Member, Description) values "
                             "('X', '2016/1/8', ?, 'Account details updated.'), ('X', '2016/1/8', '00005678', 'Alerts Updated : YYYYYYYYY')"),
              {kAlertMember});
    const auto h = alerts::history(db(), kAlertMember);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].user, "Jane Dlamini");
    EXPECT_EQ(h[0].alerts, "YNNNNNN");
    EXPECT_EQ(h[1].alerts, "YNNNNNN");
    EXPECT_FALSE(h[1].date.isEmpty());
}

// "abc" is one character short and "abcd" just enough. A key that is not known is refused even
// with a long enough comment, and neither refusal leaves a row in alert.
TEST_F(AlertsTest, CommentsNeedMoreThanThreeCharactersAndShowTheLastThree) {
    EXPECT_EQ(alerts::addComment(db(), s, kAlertMember, QStringLiteral("Read Notes"), QStringLiteral("abc")), alerts::Result::TooShort);
    EXPECT_EQ(alerts::addComment(db(), s, kAlertMember, QStringLiteral("No such key"), QStringLiteral("abcd")), alerts::Result::NoMember);
    EXPECT_EQ(count(QStringLiteral("select count(*) from alert")), 0);
    for (const char* c : {"first", "second", "third", "fourth"})
        ASSERT_EQ(alerts::addComment(db(), s, kAlertMember, QStringLiteral("Dependent allmost 21"), QString::fromLatin1(c)),
                  alerts::Result::Saved);
    ASSERT_EQ(alerts::addComment(db(), s, kAlertMember, QStringLiteral("Read Notes"), QStringLiteral("abcd")), alerts::Result::Saved);
    // The same second for all: the order of entry decides.
    db().exec(QStringLiteral("update alert set whena = '2016/1/8 09:05:00'"));

    const auto last = alerts::lastComments(db(), kAlertMember, QStringLiteral("Dependent allmost 21"));
    // Newest first and cut at three, so "first" drops out; the later "Read Notes" comment belongs
    // to another key and is left out.
    EXPECT_EQ(last, (std::vector<QString>{QStringLiteral("08/Jan/2016 - Jane Dlamini - fourth"),
                                          QStringLiteral("08/Jan/2016 - Jane Dlamini - third"),
                                          QStringLiteral("08/Jan/2016 - Jane Dlamini - second")}));
    const auto all = alerts::allComments(db(), kAlertMember);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].user, "Jane Dlamini");
    // allComments runs oldest first over both keys and writes the time without leading zeros:
    // 09:05 shows as 9:5, after two spaces.
    EXPECT_EQ(all[0].when, "2016/1/8  9:5");
    EXPECT_EQ(all[0].what, "Dependent allmost 21");
    EXPECT_EQ(all[0].comments, "first");
    EXPECT_EQ(all[4].what, "Read Notes");
    EXPECT_TRUE(alerts::allComments(db(), QStringLiteral("00005678")).empty());
}

}  // namespace
}  // namespace testing_hvx
