// The staff training flags: read padded, stored as eleven characters on the
// chosen account alone, refused with a reason, and asked for right 111.
#include "StaffFixture.h"
#include "staff/Training.h"
#include "staff/TrainingPanel.h"

using namespace testing_hvx;
namespace T = staff::training;

namespace {

// Checks the training flags twice over: the parse, text and shown rules called directly, then the
// panel driven through a logged-in window. The panel test plants accounts in users, selects one in
// the grid, ticks boxes and presses the update. It then reads traini back by tranid, because two
// accounts share a name and only the chosen one may change. The later steps reuse the same window
// and row, so their order matters.
class TrainingTest : public StaffTest {
protected:
    // The running number keeps the codes apart when names repeat: the two accounts of one name get
    // "SAM 1" and "SAM 2". The returned id is the tranid the checks read by.
    qlonglong givenAccount(const QString& name, const QString& branch, const QString& traini) {
        db().exec(QStringLiteral("insert into users (Name, Code, Branch, LidNo, traini) values (?, ?, ?, '1111', ?)"),
                  {name, name.left(4).toUpper() + QString::number(++accounts_), branch, traini});
        return qlonglong(db().lastInsertId());
    }
    // Name and branch are both compared, since a name alone would find the first of two namesakes.
    // Row 0 holds the headings, and -1 means not listed.
    int row(staff::TrainingPanel& p, const QString& name, const QString& branch) {
        for (int r = 1; r < p.sg103->rowCount(); ++r)
            if (p.sg103->cell(0, r) == name && p.sg103->cell(1, r) == branch) return r;
        return -1;
    }
    int accounts_ = 0;
};

TEST(TrainingRules, FlagsReadPaddedAndWriteElevenCharacters) {
    struct Case {
        const char *stored, *written;
        QStringList shown;
    };
    // Short text is padded with zeros and long text is cut: of the fifteen characters in the last
    // case only the first eleven stay, ten zeros and a 1. That eleventh flag is stored but has no
    // place among the four names shown.
    const Case cases[] = {
        {"", "00000000000", {QString(), QString(), QString(), QString()}},
        {"1", "10000000000", {QStringLiteral("Executive Vehicle"), QString(), QString(), QString()}},
        {"0111", "01110000000", {QString(), QStringLiteral("Gazebo"), QStringLiteral("Lowering Machine"), QStringLiteral("Funeral")}},
        {"000000000011111", "00000000001", {QString(), QString(), QString(), QString()}},
    };
    for (const Case& c : cases) {
        const T::Flags f = T::parse(QString::fromLatin1(c.stored));
        EXPECT_EQ(T::text(f), QString::fromLatin1(c.written)) << c.stored;
        EXPECT_EQ(T::shown(f, false), c.shown) << c.stored;
    }
    // The second argument chooses the plural wording for the fourth flag.
    EXPECT_EQ(T::shown(T::parse(QStringLiteral("0001")), true).value(3), QStringLiteral("Funerals"));
}

TEST_F(TrainingTest, AnUpdateStoresTheChosenAccountAloneAndRefusesWithAReason) {
    const qlonglong first = givenAccount(QStringLiteral("Sam Dlamini"), QStringLiteral("Borelo"), QString());
    const qlonglong second = givenAccount(QStringLiteral("Sam Dlamini"), QStringLiteral("Castry"), QStringLiteral("1"));
    givenAccount(QStringLiteral("Tom Short"), QStringLiteral("Kloo"), QString());
    logIn();
    auto* p = win->get<staff::TrainingPanel>();
    p->raining1Click();
    const int r = row(*p, QStringLiteral("Sam Dlamini"), QStringLiteral("Castry"));
    ASSERT_GT(r, 0);
    EXPECT_EQ(p->sg103->cell(2, r), QStringLiteral("Executive Vehicle"));
    p->sg103SelectCell(0, r);
    EXPECT_TRUE(p->flags[0]->isChecked());
    p->flags[0]->setChecked(false);
    p->flags[3]->setChecked(true);
    p->flags[10]->setChecked(true);
    p->Button337Click();
    // The stored "1" loses flag 0 and gains flags 3 and 10, counted from zero, which gives
    // 00010000001.
    EXPECT_EQ(one(QStringLiteral("select traini from users where tranid = ?"), {second}), QStringLiteral("00010000001"));
    EXPECT_EQ(one(QStringLiteral("select coalesce(traini, '') from users where tranid = ?"), {first}), QString());
    // Columns 2 to 5 show flags 0 to 3, so flag 3 appears in column 5 of the same row without the
    // list being opened again.
    EXPECT_EQ(p->sg103->cell(5, r), QStringLiteral("Funerals"));
    EXPECT_EQ(p->sg103->cell(2, r), QString());

    // A branch of four characters: said, nothing stored.
    p->sg103SelectCell(0, row(*p, QStringLiteral("Tom Short"), QStringLiteral("Kloo")));
    p->flags[1]->setChecked(true);
    p->Button337Click();
    EXPECT_TRUE(p->Status->text().contains(QLatin1String("five characters"))) << p->Status->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from users where Name = 'Tom Short' and traini <> ''")), 0);

    // Without right 111 the update is refused at the click.
    p->sg103SelectCell(0, r);
    // The right is taken away after login, so only a check made at the click can refuse. Had the
    // update gone through, flag 6 would have turned the text into 00010010001.
    storeRights(win->session.userId, {111}, false);
    dialogs.messages.clear();
    p->flags[6]->setChecked(true);
    p->Button337Click();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(one(QStringLiteral("select traini from users where tranid = ?"), {second}), QStringLiteral("00010000001"));
}

}  // namespace
