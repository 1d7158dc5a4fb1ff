// Member notes: list, create, save and erase.
#include "TabsFixture.h"

#include "members/Notes.h"

namespace testing_hvx {
namespace {

const QString kMember = QStringLiteral("00001234");

class NotesTest : public TabsTest {
protected:
    QString note(const QString& lidno, const QString& date, const QString& descr, const QString& text = QStringLiteral("New"),
                 const QString& user = QStringLiteral("Peter Nkosi")) {
        db().exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) values (?, ?, ?, ?, ?)"),
                  {lidno, date, descr, text, user});
        return QString::number(db().lastInsertId());
    }
};

TEST_F(NotesTest, ListIsByDateWithTheTimeOfSystemNotesAndOnlyTheMembersOwn) {
    const QString late = note(kMember, QStringLiteral("2020/3/5"), QStringLiteral("Pens deduction"));
    const QString system = note(kMember, QStringLiteral("2018/7/1 13:45:10"), QStringLiteral("Amend accepted 12"));
    note(QStringLiteral("00005678"), QStringLiteral("2019/1/1"), QStringLiteral("Other member"));
    const QString early = note(kMember, QStringLiteral("2016/1/8"), QStringLiteral("Called the member"), QStringLiteral("Line 1\nLine 2"));

    const auto list = notes::list(db(), kMember);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].tranid, early);
    EXPECT_EQ(list[0].date, "08/Jan/2016");
    EXPECT_EQ(list[0].user, "Peter Nkosi");
    EXPECT_EQ(list[0].description, "Called the member");
    EXPECT_EQ(list[1].tranid, system);
    EXPECT_EQ(list[1].date, "01/Jul/2018 13:45:10");
    EXPECT_EQ(list[2].tranid, late);
    EXPECT_EQ(notes::text(db(), kMember, early), std::optional<QString>(QStringLiteral("Line 1\nLine 2")));
    // A note is opened only through its own member.
    EXPECT_EQ(notes::text(db(), QStringLiteral("00005678"), early), std::nullopt);
}

TEST_F(NotesTest, ANewNoteIsDatedTodayWithTheTextNewAndAudited) {
    ASSERT_EQ(notes::create(db(), s, kMember, QStringLiteral("Pens deduction"), QDate(2016, 1, 8)), notes::Result::Done);
    auto r = db().query(QStringLiteral("select * from tblcomments"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.first().str(u"lidno"), kMember);
    EXPECT_EQ(r.first().dateTime(u"TranDate"), QDateTime(QDate(2016, 1, 8), QTime(0, 0)));
    EXPECT_EQ(r.first().str(u"TranDescr"), "Pens deduction");
    EXPECT_EQ(r.first().str(u"TranComment"), "New");
    EXPECT_EQ(r.first().str(u"TranUserID"), "Jane Dlamini");
    EXPECT_EQ(auditsOf(kMember), QStringList{QStringLiteral("New note created.")});
}

TEST_F(NotesTest, ABlankDescriptionOrAMissingRightCreatesNothing) {
    for (const QString& d : {QString(), QStringLiteral(" "), QStringLiteral("   ")})
        EXPECT_EQ(notes::create(db(), s, kMember, d, QDate(2016, 1, 8)), notes::Result::Empty) << d.size();
    refuse(9);
    EXPECT_EQ(notes::create(db(), s, kMember, QStringLiteral("Called"), QDate(2016, 1, 8)), notes::Result::NotAllowed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 0);
    EXPECT_TRUE(auditsOf(kMember).isEmpty());
}

TEST_F(NotesTest, SavingWritesTheTextAndIsAuditedOnlyWhenANoteWasSaved) {
    const QString id = note(kMember, QStringLiteral("2016/1/8"), QStringLiteral("Called"));
    const QString other = note(QStringLiteral("00005678"), QStringLiteral("2016/1/8"), QStringLiteral("Other"));

    const auto save = [&](const QString& tranid, const QString& text) {
        return notes::save(db(), s, kMember, tranid, text, notes::opened(db(), kMember, tranid, QStringLiteral("New"))).result;
    };
    EXPECT_EQ(save(id, QStringLiteral("Wants a new card.")), notes::Result::Done);
    // Saving the text the note already holds writes nothing and is not audited.
    const notes::Saved again = notes::save(db(), s, kMember, id, QStringLiteral("Wants a new card."),
                                           notes::opened(db(), kMember, id, QStringLiteral("Wants a new card.")));
    EXPECT_EQ(again.result, notes::Result::Done);
    EXPECT_EQ(again.edit.kind, edits::Saved::Unchanged);
    // No note opened yet, or another member's note: nothing saved, no audit row.
    EXPECT_EQ(save(QString(), QStringLiteral("x")), notes::Result::NotFound);
    const edits::Memory otherNote = notes::opened(db(), QStringLiteral("00005678"), other, QStringLiteral("New"));
    EXPECT_EQ(notes::save(db(), s, kMember, other, QStringLiteral("x"), otherNote).result, notes::Result::NotFound);

    EXPECT_EQ(notes::text(db(), kMember, id), std::optional<QString>(QStringLiteral("Wants a new card.")));
    EXPECT_EQ(notes::text(db(), QStringLiteral("00005678"), other), std::optional<QString>(QStringLiteral("New")));
    EXPECT_EQ(auditsOf(kMember), QStringList{QStringLiteral("Note updated.")});
}

TEST_F(NotesTest, ErasingNeedsTheRightAndRemovesOnlyThatNoteOfTheOpenMember) {
    const QString id = note(kMember, QStringLiteral("2016/1/8"), QStringLiteral("Pens deduction"));
    const QString keep = note(kMember, QStringLiteral("2016/1/9"), QStringLiteral("Called"));
    const QString other = note(QStringLiteral("00005678"), QStringLiteral("2016/1/8"), QStringLiteral("Other"));

    refuse(135);
    EXPECT_EQ(notes::erase(db(), s, kMember, id), notes::Result::NotAllowed);
    grant(135);
    EXPECT_EQ(notes::erase(db(), s, kMember, other), notes::Result::NotFound);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 3);

    EXPECT_EQ(notes::erase(db(), s, kMember, id), notes::Result::Done);
    EXPECT_EQ(notes::erase(db(), s, kMember, id), notes::Result::NotFound);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments where tranid in (?, ?)"), {keep, other}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 2);
    EXPECT_EQ(auditsOf(kMember), QStringList{QStringLiteral("Note erased : Pens deduction of 2016/1/8 by Peter Nkosi.")});
}

}  // namespace
}  // namespace testing_hvx
