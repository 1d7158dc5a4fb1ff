// The movement history: its lines, printout and removal into histrem.
#include "TabsFixture.h"

#include "members/History.h"
#include "platform/print/Recording.h"

namespace testing_hvx {
namespace {

class HistoryTest : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        // The codes count from 1 in the order given: plan 2 is Plan B and plan 5 is Plan E.
        givenCodes(33, {QStringLiteral("Plan A"), QStringLiteral("Plan B"), QStringLiteral("Plan C"), QStringLiteral("Plan D"),
                        QStringLiteral("Plan E")});
        // Counted the same way, status 3 is ACTIVE and status 6 is CANCELLED.
        givenCodes(10, {QStringLiteral("NEW"), QStringLiteral("PENDING"), QStringLiteral("ACTIVE"), QStringLiteral("FULLY PAID UP"),
                        QStringLiteral("LAPSED"), QStringLiteral("CANCELLED")});
        // The same codes in another list must not be taken for plans or statuses.
        givenCodes(32, {QStringLiteral("HVX"), QStringLiteral("Brenvale")});
    }
    // Stores one movement and returns its tranid as text, the form in which history lines carry
    // it. The default movement date and stamp lie a day apart, so a test notices if the two are
    // swapped.
    QString movement(const QString& lidno, const QString& code, const QString& now, const QString& prev,
                     const QString& date = QStringLiteral("2016/1/8"), const QString& stamp = QStringLiteral("2016/1/9 14:25:00")) {
        // The values are bound in column order, with the code before the member number, unlike the
        // order of the arguments.
        db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Blank`, `Now`, `Prev`, BeweegDatum, `User`, datestamp, "
                                 "CurrPrem, CurrDep) values (?, ?, '1', ?, ?, ?, 'Peter Nkosi', ?, '150', '2')"),
                  {code, lidno, now, prev, date, stamp});
        return QString::number(db().lastInsertId());
    }
};

TEST_F(HistoryTest, LinesAreNewestFirstWithPlanAndStatusTextsAndGroceryAsStored) {
    const QString plan = movement(QStringLiteral("00001234"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("2"));
    const QString status = movement(QStringLiteral("00001234"), QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("3"),
                                    QStringLiteral("2017/3/1"), QStringLiteral("2017/3/2 08:00:00"));
    movement(QStringLiteral("00001234"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("2"));
    const QString grocery = movement(QStringLiteral("00001234"), QStringLiteral("4"), QStringLiteral("20"), QStringLiteral("5"));
    movement(QStringLiteral("00009999"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"));

    const auto lines = history::list(db(), QStringLiteral("00001234"));
    // Five movements were stored, but the last belongs to 00009999 and must not be listed.
    ASSERT_EQ(lines.size(), 4u);
    // Code 4 keeps its stored values. 5 stays "5" although the plan list has a fifth entry, Plan
    // E.
    EXPECT_EQ(lines[0].from, "5");
    EXPECT_EQ(lines[0].to, "20");
    EXPECT_EQ(lines[0].tranid, grocery);
    // An amendment (code 6) is an empty line that cannot be removed.
    EXPECT_EQ(lines[1].from, "");
    EXPECT_EQ(lines[1].date, "");
    EXPECT_EQ(lines[1].tranid, "");
    // Prev supplies the from text and Now the to text: 3 becomes ACTIVE and 6 becomes CANCELLED.
    EXPECT_EQ(lines[2].from, "ACTIVE");
    EXPECT_EQ(lines[2].to, "CANCELLED");
    EXPECT_EQ(lines[2].date, "01/Mar/2017");
    // The change date comes from datestamp and shows the day without the time.
    EXPECT_EQ(lines[2].changeDate, "02/Mar/2017");
    EXPECT_EQ(lines[2].tranid, status);
    // Code 2 is looked up in the plan list, so 2 to 5 reads Plan B to Plan E.
    EXPECT_EQ(lines[3].from, "Plan B");
    EXPECT_EQ(lines[3].to, "Plan E");
    EXPECT_EQ(lines[3].date, "08/Jan/2016");
    EXPECT_EQ(lines[3].op, "Peter Nkosi");
    EXPECT_EQ(lines[3].changeDate, "09/Jan/2016");
    EXPECT_EQ(lines[3].tranid, plan);
}

TEST_F(HistoryTest, PrintoutOfAMemberWithoutMovementsHasTitleHeadingAndFourBlankLines) {
    print::RecordingCanvas cv;
    // padded fills an empty history up to four lines, which with the title and the heading makes
    // the six texts checked below.
    const auto lines = history::padded(history::list(db(), QStringLiteral("00001234")));
    history::print(cv, QStringLiteral("00001234"), lines, 40);
    const auto texts = cv.recording().of(print::Call::Op::Text);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].text, "Member policy history : 00001234");
    EXPECT_EQ(texts[0].y, 40);
    EXPECT_EQ(texts[1].text, "From           To           Date           Operator        Change Date");
    EXPECT_EQ(texts[1].y, 120);
    for (int r = 1; r <= 4; ++r) {
        // A blank line is the gaps of a printed line without its fields: 4 + 4 + 5 + 5 spaces make
        // 18.
        EXPECT_EQ(texts[1 + r].text, QString(18, QLatin1Char(' ')));
        // Rows are 40 apart and start at 200, so the four blank lines stand at 200, 240, 280 and
        // 320.
        EXPECT_EQ(texts[1 + r].y, (r + 4) * 40);
        EXPECT_EQ(texts[1 + r].x, 10);
    }
    EXPECT_EQ(cv.recording().pages(), 1);
}

TEST_F(HistoryTest, PrintedLinesFollowTheGridAndALongHistoryTurnsThePage) {
    for (int i = 0; i < 30; ++i) movement(QStringLiteral("00001234"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("1"));
    // On a page 1000 high, rows from 200 in steps of 40 leave room for 20 at most, so thirty
    // movements need a second page.
    print::RecordingCanvas cv(QSize(4760, 1000));
    history::print(cv, QStringLiteral("00001234"), history::padded(history::list(db(), QStringLiteral("00001234"))), 40);
    const auto texts = cv.recording().texts();
    // Title and heading count once and the thirty lines make up the rest, so the second page does
    // not repeat the heading.
    ASSERT_EQ(texts.size(), 32);
    EXPECT_EQ(texts[2], "Plan A    Plan B    08/Jan/2016     Peter Nkosi     09/Jan/2016");
    EXPECT_EQ(cv.recording().pages(), 2);
    // A text needs 40 below its y, so no line may run over the lower edge on either page.
    for (const auto& t : cv.recording().of(print::Call::Op::Text)) EXPECT_LE(t.y + 40, 1000);
}

TEST_F(HistoryTest, RemovalCopiesTheRowWithTheRemoverAndDeletesItInOneStep) {
    const QString id = movement(QStringLiteral("00001234"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("2"));
    const QString kept = movement(QStringLiteral("00001234"), QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("3"));

    ASSERT_EQ(history::remove(db(), s, QStringLiteral("00001234"), id), history::Removal::Removed);

    EXPECT_EQ(count(QStringLiteral("select count(*) from lidbeweeg where tranid = ?"), {id}), 0);
    // The member's other movement must survive, which shows that the delete goes by tranid and not
    // by member.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidbeweeg where tranid = ?"), {kept}), 1);
    auto h = db().query(QStringLiteral("select * from histrem"));
    ASSERT_EQ(h.size(), 1u);
    const db::Row& r = h.first();
    EXPECT_EQ(r.str(u"LidBeweegKode"), "2");
    EXPECT_EQ(r.str(u"Lidno"), "00001234");
    EXPECT_EQ(r.str(u"Blank"), "1");
    EXPECT_EQ(r.str(u"Now"), "5");
    EXPECT_EQ(r.str(u"Prev"), "2");
    EXPECT_EQ(r.date(u"BeweegDatum"), QDate(2016, 1, 8));
    EXPECT_EQ(r.str(u"User"), "Peter Nkosi");
    // The time of the movement's stamp is not kept.
    EXPECT_EQ(r.dateTime(u"datestamp"), QDateTime(QDate(2016, 1, 9), QTime(0, 0)));
    EXPECT_EQ(r.str(u"CurrPrem"), "150");
    EXPECT_EQ(r.str(u"CurrDep"), "2");
    // remuser names the person who removed the row, while User above still names the one who made
    // the movement.
    EXPECT_EQ(r.str(u"remuser"), "Jane Dlamini");
    // The audit text gives the stored codes, not the plan names, and goes from Prev to Now.
    EXPECT_EQ(auditsOf(QStringLiteral("00001234")),
              QStringList{QStringLiteral("Policy history removed : code 2 from 2 to 5 of 2016/1/8 by Peter Nkosi.")});
}

TEST_F(HistoryTest, RemovalIsRefusedWithoutTheRightOrForAnotherMembersRow) {
    const QString id = movement(QStringLiteral("00001234"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("2"));
    // Right 138 governs removal. It is taken away for the first attempt and given back for the
    // next two, so those can only fail on the row.
    refuse(138);
    EXPECT_EQ(history::remove(db(), s, QStringLiteral("00001234"), id), history::Removal::NotAllowed);
    grant(138);
    // The tranid exists but belongs to 00001234, so member and tranid must both match.
    EXPECT_EQ(history::remove(db(), s, QStringLiteral("00005678"), id), history::Removal::NotFound);
    // Amendment lines carry an empty tranid, and removing with one finds no row.
    EXPECT_EQ(history::remove(db(), s, QStringLiteral("00001234"), QString()), history::Removal::NotFound);
    // After all three attempts the movement is still there, and neither histrem nor the access log
    // has gained a row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidbeweeg")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from histrem")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from accesslog")), 0);
    EXPECT_FALSE(history::removalText(history::Removal::NotAllowed).isEmpty());
}

}  // namespace
}  // namespace testing_hvx
