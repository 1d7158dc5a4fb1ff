// The CV register: a branch's capture and result, head office's stages each
// recorded once, the filters and the search, refusals that write nothing,
// one identity number from two workstations, the scanned CV, and the panels
// on every screen.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>
#include <atomic>

#include "StaffFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/SharedPanels.h"
#include "staff/Cv.h"
#include "staff/CvPanel.h"
#include "support/Race.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace C = staff::cv;

namespace {

// Aggregate initialised by position, and the members are all const char*, so reordering them would
// shift values between columns without a compile error. Note the order changes: the branch stage
// gives result then operator, the telephone and final stages operator then result. A nullptr is
// stored as NULL and "" as an empty string, a difference the filter test relies on.
struct GivenCv {
    const char* name;
    const char* id;
    const char* branch = "Borelo";
    const char* position = "Driver";
    const char* brintres = nullptr;
    const char* brintuser = nullptr;
    const char* telintuser = nullptr;
    const char* telintres = nullptr;
    // Has no operator beside it: givenCv stores "Tester" as the driving test's operator whenever a
    // result is given, and NULL otherwise.
    const char* drivres = nullptr;
    const char* intuser = nullptr;
    const char* intres = nullptr;
};

class CvTest : public StaffTest {
protected:
    // Writes the row straight into cvreg, past the panel and its checks, so a test can start from
    // any stage, even with an invalid or missing number. Returns the new row's key, which the
    // tests use as tranid.
    qlonglong givenCv(const GivenCv& g) {
        const auto v = [](const char* s) { return s ? db::Value(QString::fromUtf8(s)) : db::Value(); };
        // now() keeps one value throughout a statement, so cvdate, datedone and brintday start out
        // identical. The check that a saved CV keeps its time of day compares cvdate with datedone
        // on that basis.
        db().exec(QStringLiteral("insert into cvreg (cvname, cvid, recbranch, recuser, cvcat, cvdate, datedone, brintday, brintres, brintuser, "
                                 "telintuser, telintres, drivuser, drivres, intuser, intres) values (?, ?, ?, 'Clerk', ?, now(), now(), now(), "
                                 "?, ?, ?, ?, ?, ?, ?, ?)"),
                  {v(g.name), v(g.id), v(g.branch), v(g.position), v(g.brintres), v(g.brintuser), v(g.telintuser), v(g.telintres),
                   g.drivres ? db::Value(QStringLiteral("Tester")) : db::Value(), v(g.drivres), v(g.intuser), v(g.intres)});
        return qlonglong(db().lastInsertId());
    }
    // Logs in with the given rights refused and opens the register as its menu click would. The
    // panel comes from win, so the pointer must not be used after win.reset().
    staff::CvPanel* open(const QString& branch = QStringLiteral("Head Office"), std::initializer_list<int> refused = {}) {
        logIn(branch, QStringLiteral("John Smith"), refused);
        auto* p = win->get<staff::CvPanel>();
        p->CVRegister1Click();
        return p;
    }
    // Column 1 holds the applicant's name. value(1) gives an empty string for a row that is too
    // short, where an index would be out of range.
    static QStringList names(const ui::StringGrid& g) {
        QStringList out;
        for (const QStringList& r : rows(g)) out << r.value(1);
        return out;
    }
    // Searches from row 1, since row 0 is not a data row, and returns a number that can be passed
    // straight to a SelectCell handler. An absent name gives -1, so callers check afterwards that
    // the details really opened.
    static int rowOf(const ui::StringGrid& g, const QString& name) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(1, r) == name) return r;
        return -1;
    }
    // Starts a new CV and fills name, number and position anew on each call, so nothing typed in
    // an earlier attempt carries over. Button299Click only attempts the save; whether it was
    // accepted is for the caller to check.
    void capture(staff::CvPanel* p, const QString& name, const QString& id, const QString& position = QStringLiteral("Cashier")) {
        p->Button109Click();
        p->Edit295->setText(name);
        p->CvIdNo->setText(id);
        pick(p->CvPosition, position);
        p->Button299Click();
    }
    // Runs the filter's query without the panel and keeps the database's order, so comparing the
    // result with a list checks the sorting as well as the selection.
    QStringList filtered(const QString& position, const QString& status) {
        const C::ListQuery q = C::filtered(position, status);
        QStringList out;
        for (const db::Row& r : db().query(q.sql, q.params)) out << r.str(u"cvname");
        return out;
    }
};

TEST_F(CvTest, ABranchCapturesACvAndItsResultTakesItOffTheBranchList) {
    // A CV of another branch: the Borelo list must still be empty below although the table holds
    // one row.
    givenCv({"Castry applicant", "7001015800081", "Castry"});
    auto* p = open(QStringLiteral("Borelo"));
    EXPECT_FALSE(p->headOfficeView());
    EXPECT_FALSE(p->sg72->widget()->isVisibleTo(p));
    EXPECT_FALSE(p->ComboBox221->isVisibleTo(p));
    EXPECT_TRUE(rows(*p->sg71).empty());

    capture(p, QStringLiteral("Thandi Mokoena"), QStringLiteral("8001015800085"));
    EXPECT_FALSE(p->CvCapture->isVisibleTo(p));
    EXPECT_EQ(names(*p->sg71), QStringList{QStringLiteral("Thandi Mokoena")});
    // concat_ws leaves out NULL arguments, which would shift the later fields. Testing "is null"
    // gives 1 or 0 instead, so the field for the missing operator is always present. The last 1
    // says the CV was dated within the past minute.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', recuser, recbranch, cvcat, cvid, brintuser is null, cvdate >= now() - interval 1 minute) "
                                 "from cvreg where cvname = 'Thandi Mokoena'")),
              QStringLiteral("John Smith|Borelo|Cashier|8001015800085|1|1"));

    // The branch's result: the operator is stamped and the CV leaves the list.
    p->sg71SelectCell(1, 1);
    ASSERT_TRUE(p->CvCapture->isVisibleTo(p));
    EXPECT_TRUE(p->CvResult->isVisibleTo(p));
    EXPECT_EQ(p->Edit295->text(), QStringLiteral("Thandi Mokoena"));
    pick(p->CvResult, QStringLiteral("Recommend"));
    p->Button299Click();
    // The list holds only CVs still waiting for the branch's result. The row itself stays in the
    // table, as the next query shows.
    EXPECT_TRUE(rows(*p->sg71).empty());
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', brintres, brintuser, brintusdate is not null) from cvreg where cvname = 'Thandi Mokoena'")),
              QStringLiteral("Recommend|John Smith|1"));
}

TEST_F(CvTest, RefusedCapturesWriteNothingAndSayWhy) {
    // The one row in the table. Its number is reused by the last case, and the count must stay at
    // 1 after every refusal.
    givenCv({"Already here", "8001015800085"});
    auto* p = open(QStringLiteral("Borelo"));
    struct Case {
        const char* name;
        const char* id;
        QString said;
        const char* position = "Cashier";
    };
    const QString wrongId = C::message(C::Outcome::WrongId);
    // Each case breaks one rule and is otherwise acceptable, so the message shows which check
    // refused it. The blank, letter and foreign digit cases are all thirteen characters long, so a
    // check of length alone would let them through. The short name and the missing position use a
    // number that is not yet registered.
    const Case cases[] = {
        {"Sipho Dlamini", "800101580008", wrongId},                // twelve characters
        {"Sipho Dlamini", "80010158000851", wrongId},              // fourteen
        {"Sipho Dlamini", "800101 800085", wrongId},               // a blank
        {"Sipho Dlamini", "ABCDEFGHIJKLM", wrongId},               // letters
        {"Sipho Dlamini", "800101580008\u0661", wrongId},          // a digit of another script
        {"Sipho", "9001015800089", C::message(C::Outcome::ShortName)},
        {"Sipho Dlamini", "9001015800089", C::message(C::Outcome::NoPosition), ""},
        {"Sipho Dlamini", "8001015800085", C::kRegistered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The foreign digit takes two bytes in UTF-8. Read as UTF-8 the number has 12 + 1 = 13
        // characters and fails for its last digit; read as Latin-1 it would have 14 and fail for
        // its length.
        capture(p, QString::fromUtf8(c.name), QString::fromUtf8(c.id), QString::fromUtf8(c.position));
        EXPECT_EQ(p->CvMessage->text(), c.said);
        EXPECT_TRUE(p->CvCapture->isVisibleTo(p));
        EXPECT_EQ(count(QStringLiteral("select count(*) from cvreg")), 1);
    }
    // The message left by the last case, compared here with the literal text, so a change to the
    // constant's wording is noticed too.
    EXPECT_EQ(p->CvMessage->text(), QStringLiteral("CV allready registered !"));
    // Leaving the name field clears the old refusal.
    p->Edit295Exit();
    EXPECT_TRUE(p->CvMessage->text().isEmpty());
}

TEST_F(CvTest, ABranchResultWithAWrongIdWritesNothing) {
    const qlonglong id = givenCv({"Lindiwe Khumalo", "8501015800086"});
    auto* p = open(QStringLiteral("Borelo"));
    p->sg71SelectCell(1, 1);
    // Eight digits instead of thirteen, together with a valid result: the save is refused as a
    // whole, so the result must not be stored without the number.
    p->CvIdNo->setText(QStringLiteral("85010158"));
    pick(p->CvResult, QStringLiteral("Not Recommend"));
    p->Button299Click();
    EXPECT_TRUE(p->CvMessage->text().startsWith(QLatin1String("ID Wrong !"))) << p->CvMessage->text().toStdString();
    // coalesce turns NULL into '-', since concat_ws would otherwise drop both fields and leave the
    // number alone. The two dashes show that neither result nor operator was written.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', cvid, coalesce(brintres, '-'), coalesce(brintuser, '-')) from cvreg where tranid = ?"), {id}),
              QStringLiteral("8501015800086|-|-"));
    EXPECT_EQ(names(*p->sg71), QStringList{QStringLiteral("Lindiwe Khumalo")});
}

TEST_F(CvTest, TheOperatorIsStampedOnlyWhenTheResultChanges) {
    // Has a result but no operator, so a stamp made by mistake would show up as a name.
    const qlonglong id = givenCv({"Same result", "8501015800086", "Borelo", "Driver", "Recommend"});
    logIn(QStringLiteral("Borelo"));
    const C::Capture stored = C::captureOf(*C::load(db(), id));
    C::Capture c{id, QStringLiteral("Same result"), QStringLiteral("8501015800086"), QStringLiteral("Driver"), sysinfo::today(), sysinfo::today(),
                 QStringLiteral("Recommend")};
    // The call takes the capture as it was read, the capture to save and the values read from the
    // row. Result, name, number and position are the same on both sides, so the outcome is
    // Unchanged and the operator stays NULL.
    EXPECT_EQ(C::branchResult(db(), win->session, {stored, c, C::values(stored)}).outcome, C::Outcome::Unchanged);
    EXPECT_EQ(one(QStringLiteral("select coalesce(brintuser, '-') from cvreg where tranid = ?"), {id}), QStringLiteral("-"));
    c.result = QStringLiteral("Not Recommend");
    // The same stored state can be passed again because the first call wrote nothing, so it still
    // matches the row.
    EXPECT_EQ(C::branchResult(db(), win->session, {stored, c, C::values(stored)}).outcome, C::Outcome::Stored);
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', brintres, brintuser) from cvreg where tranid = ?"), {id}), QStringLiteral("Not Recommend|John Smith"));
    // The day received keeps its time while the day stays.
    EXPECT_EQ(count(QStringLiteral("select count(*) from cvreg where tranid = ? and time(cvdate) = time(datedone)"), {id}), 1);
}

TEST_F(CvTest, HeadOfficeCapturesWithThePickedDayAndTheTimeOfCapture) {
    // Fixes the clock so the time part can be compared exactly. The picked day is 2 May and the
    // clock says 20 May 14:35:07, so the stored value must be 2024-05-02 14:35:07: the day from
    // the field, the time from the clock.
    sysinfo::setNow(QDateTime(QDate(2024, 5, 20), QTime(14, 35, 7)));
    auto* p = open();
    EXPECT_TRUE(p->headOfficeView());
    p->Button109Click();
    EXPECT_TRUE(p->CvDate->isEnabled());
    p->CvDate->setDate(QDate(2024, 5, 2));
    p->Edit295->setText(QStringLiteral("Pieter Botha"));
    p->CvIdNo->setText(QStringLiteral("7505055800082"));
    pick(p->CvPosition, QStringLiteral("Workshop"));
    p->Button299Click();
    EXPECT_EQ(one(QStringLiteral("select date_format(cvdate, '%Y-%m-%d %H:%i:%s') from cvreg")), QStringLiteral("2024-05-02 14:35:07"));
    // Head office's opening list: the CVs without a branch result.
    EXPECT_EQ(names(*p->sg72), QStringList{QStringLiteral("Pieter Botha")});
    // A branch takes the moment of capture.
    win.reset();
    // The first window was destroyed just before, so p is no longer valid and the branch gets a
    // panel of its own.
    auto* b = open(QStringLiteral("Castry"));
    b->Button109Click();
    EXPECT_FALSE(b->CvDate->isEnabled());
}

TEST_F(CvTest, EachStageIsRecordedOnceWithItsOperatorAndDay) {
    const qlonglong id = givenCv({"Stage walker", "8001015800085", "Borelo", "Driver", "Recommend", "Branch Man"});
    auto* p = open();
    // The opening list holds only CVs without a branch result, and this one is recommended, so the
    // list must be refilled by position before the row can be found.
    p->ComboBox221->setCurrentIndex(p->ComboBox221->findText(QStringLiteral("Driver")));
    p->ComboBox221Change();
    p->sg72SelectCell(0, rowOf(*p->sg72, QStringLiteral("Stage walker")));
    ASSERT_TRUE(p->CvDetails->isVisibleTo(p));
    // "Branch Man" and the blank after it make eleven characters; what follows is not compared.
    EXPECT_EQ(p->DetInterview->text().left(11), QStringLiteral("Branch Man "));
    for (const auto& s : p->stages) {
        EXPECT_FALSE(s.done->isChecked());
        EXPECT_TRUE(s.done->isEnabled());
        EXPECT_EQ(s.date->date(), sysinfo::today());
    }
    // Done without a result records nothing, and says why.
    p->CheckBox512->setChecked(true);
    // A tick without a result is refused: the message appears, the box stays usable for another
    // try and no operator is stored.
    EXPECT_FALSE(p->DetStatus->text().isEmpty());
    EXPECT_TRUE(p->CheckBox512->isEnabled());
    EXPECT_EQ(count(QStringLiteral("select count(*) from cvreg where telintuser is not null")), 0);
    // Choosing the result records it.
    p->stages[0].date->setDate(QDate(2024, 6, 3));
    // The date is set before the result because the stage locks once it is recorded.
    pick(p->stages[0].result, QStringLiteral("Recommend"));
    // The handler is called directly because setChecked(true) on a box that is already ticked
    // emits no signal in Qt.
    p->CheckBox512Click();
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', telintuser, telintres, telintdate) from cvreg where tranid = ?"), {id}),
              QStringLiteral("John Smith|Recommend|2024-06-03"));
    EXPECT_EQ(p->stages[0].user->text(), QStringLiteral("John Smith"));
    EXPECT_FALSE(p->CheckBox512->isEnabled());
    EXPECT_FALSE(p->stages[0].result->isEnabled());

    // Another workstation recorded the driving test meanwhile: it stands.
    db().exec(QStringLiteral("update cvreg set drivuser = 'Other Desk', drivres = 'Failed', drivdate = '2024-06-04' where tranid = ?"), {id});
    // The panel was filled before the other desk's update and still offers the stage. Recording
    // must go by the row as it is now: "Failed" stays in the table, and the panel replaces its own
    // choice "Passed" with the stored operator and result.
    pick(p->stages[1].result, QStringLiteral("Passed"));
    p->CheckBox513->setChecked(true);
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', drivuser, drivres) from cvreg where tranid = ?"), {id}), QStringLiteral("Other Desk|Failed"));
    EXPECT_EQ(p->stages[1].user->text(), QStringLiteral("Other Desk"));
    EXPECT_EQ(p->stages[1].result->currentText(), QStringLiteral("Failed"));
    EXPECT_TRUE(p->DetStatus->text().contains(QLatin1String("Other Desk recorded this stage already")));

    // Save: the notes and the final interview's empty result; the stages done keep theirs.
    p->DetNotes->setPlainText(QStringLiteral("Line one\nLine two \"quoted\""));
    p->Button311Click();
    EXPECT_FALSE(p->CvDetails->isVisibleTo(p));
    // concat_ws drops NULL but keeps an empty string, and coalesce would show NULL as '-'. The
    // empty field between "Failed" and "Other Desk" therefore proves that the final result was
    // stored as an empty string.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', cvnote, telintres, drivres, coalesce(intres, '-'), drivuser) from cvreg where tranid = ?"), {id}),
              QStringLiteral("Line one\nLine two \"quoted\"|Recommend|Failed||Other Desk"));

    // Reopened, the done stages show done and locked.
    p->sg72SelectCell(0, rowOf(*p->sg72, QStringLiteral("Stage walker")));
    EXPECT_TRUE(p->CheckBox512->isChecked());
    EXPECT_FALSE(p->CheckBox512->isEnabled());
    EXPECT_EQ(p->stages[0].date->date(), QDate(2024, 6, 3));
    // The final interview now has an empty result from the save, yet it must still count as open:
    // an empty result does not make a stage done.
    EXPECT_FALSE(p->CheckBox514->isChecked());
    EXPECT_TRUE(p->CheckBox514->isEnabled());
}

TEST_F(CvTest, SavingDetailsKeepsTheIdentityNumberUnique) {
    givenCv({"First applicant", "8001015800085", "Borelo", "Driver", "Recommend", "Branch Man"});
    const qlonglong second = givenCv({"Second applicant", "8101015800083", "Borelo", "Driver", "Recommend", "Branch Man"});
    logIn();
    const std::optional<C::Details> d = C::load(db(), second);
    // The state the operator started from. saveDetails takes it with the new state and the values
    // read, as branchResult does.
    const C::Edit was{d->name, d->id, d->position, d->note, {}};
    C::Edit e{QStringLiteral("Second applicant"), QStringLiteral("8001015800085"), QStringLiteral("Driver"), QString(), {}};
    // The second applicant is given the first one's number, which is well formed but taken. The
    // next attempt is too short, and after both the row must still hold its own number.
    EXPECT_EQ(C::saveDetails(db(), second, {was, e, C::values(*d)}).outcome, C::Outcome::Registered);
    e.id = QStringLiteral("81010158");
    EXPECT_EQ(C::saveDetails(db(), second, {was, e, C::values(*d)}).outcome, C::Outcome::WrongId);
    EXPECT_EQ(one(QStringLiteral("select cvid from cvreg where tranid = ?"), {second}), QStringLiteral("8101015800083"));
    // A valid name and an unused, well-formed number, so the only reason left to refuse is that no
    // row has the key 999999.
    const C::Edit nobody{QStringLiteral("Nobody at all"), QStringLiteral("8201015800081"), QStringLiteral("Driver"), QString(), {}};
    EXPECT_EQ(C::saveDetails(db(), 999999, {was, nobody, C::values(*d)}).outcome, C::Outcome::Gone);
}

TEST_F(CvTest, TheFiltersListByPositionAndStatus) {
    // The names begin with A to H in the order of their numbers, and the expected lists follow
    // that order. Members left out are stored as NULL.
    givenCv({"A waiting", "0000000000001", "Borelo", "Driver"});
    // An empty branch result counts as none, so this CV is listed beside A, whose result is NULL.
    givenCv({"B empty result", "0000000000002", "Borelo", "Cashier", ""});
    givenCv({"C not recommended", "0000000000003", "Castry", "Driver", "Not Recommend", "X"});
    givenCv({"D phoned", "0000000000004", "Castry", "Driver", "Recommend", "X", "Tel", "Recommend"});
    // The telephone result is negative and there is a final interviewer without a result. It
    // counts as telephoned, but appears under neither "Interview done" nor "Interview not done",
    // since both ask for a telephone recommendation.
    givenCv({"E phoned no", "0000000000005", "Castry", "Admin", "Recommend", "X", "Tel", "Not Recommend", nullptr, "Int"});
    givenCv({"F passed", "0000000000006", "Borelo", "Driver", "Recommend", "X", "Tel", "Recommend", "Passed"});
    givenCv({"G hired", "0000000000007", "Borelo", "Driver", "Recommend", "X", "Tel", "Recommend", "Passed", "Int", "Hired"});
    // Empty strings for the telephone stage must count as not done, just as NULL does.
    givenCv({"H failed", "0000000000008", "Borelo", "Cashier", "Recommend", "X", "", "", "Failed"});
    struct Case {
        const char* position;
        const char* status;
        QStringList names;
    };
    const auto L = [](std::initializer_list<const char*> n) {
        QStringList out;
        for (const char* s : n) out << QString::fromLatin1(s);
        return out;
    };
    // Position and status combine, and an empty string leaves that filter off. For example,
    // "Interview not done" keeps D and F: both were recommended by telephone and have no final
    // interviewer, while G has one.
    const Case cases[] = {
        {"", "", L({"A waiting", "B empty result", "C not recommended", "D phoned", "E phoned no", "F passed", "G hired", "H failed"})},
        {"Driver", "", L({"A waiting", "C not recommended", "D phoned", "F passed", "G hired"})},
        {"", "No branch result", L({"A waiting", "B empty result"})},
        {"", "Branch result recommend", L({"D phoned", "E phoned no", "F passed", "G hired", "H failed"})},
        {"", "Branch result not recommend", L({"C not recommended"})},
        {"", "Telephone interview done", L({"D phoned", "E phoned no", "F passed", "G hired"})},
        {"", "Telephone interview not done", L({"A waiting", "B empty result", "C not recommended", "H failed"})},
        {"", "Driver test passed", L({"F passed", "G hired"})},
        {"Cashier", "Driver test failed", L({"H failed"})},
        {"", "Interview done", L({"G hired"})},   // E had a final interview, but no telephonic recommendation
        {"", "Interview not done", L({"D phoned", "F passed"})},
        {"", "Final result hired", L({"G hired"})},
        {"Admin", "Final result hired", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filtered(QString::fromLatin1(c.position), QString::fromLatin1(c.status)), c.names) << c.position << " / " << c.status;

    // The panel's lists: opening shows those without a branch result, the filters refill.
    auto* p = open();
    EXPECT_EQ(names(*p->sg72), L({"A waiting", "B empty result"}));
    p->ComboBox222->setCurrentIndex(p->ComboBox222->findText(QStringLiteral("Driver test passed")));
    p->ComboBox222Change();
    EXPECT_EQ(names(*p->sg72), L({"F passed", "G hired"}));
    p->ComboBox221->setCurrentIndex(p->ComboBox221->findText(QStringLiteral("Cashier")));
    p->ComboBox221Change();
    // The status chosen before still applies. The cashiers are B and H, and neither passed the
    // driving test, so nothing is left.
    EXPECT_TRUE(rows(*p->sg72).empty());
}

TEST_F(CvTest, TheSearchShowsTheFirstThreeWhoseNumberBeginsWithTheText) {
    for (int i = 1; i <= 5; ++i) givenCv({nullptr, nullptr});
    // The numbers are built from the keys, which exist only after the insert. The update covers
    // the whole table, so the percent row must be inserted after it or lose its own number.
    db().exec(QStringLiteral("update cvreg set cvid = concat('880101580008', tranid), cvname = concat('Applicant ', tranid)"));
    givenCv({"Percent sign", "%%00000000000"});
    auto* p = open();
    p->Button622Click();
    p->CvSearchText->setText(QStringLiteral("8801"));
    p->Button624Click();
    QStringList shown;
    for (QLabel* l : p->found) shown << l->text();
    const db::Result first = db().query(QStringLiteral("select tranid from cvreg where cvid like '8801%' order by cvid limit 3"));
    // The next line indexes three rows, so the test must stop here if there are fewer.
    ASSERT_EQ(first.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown[i].startsWith(QString::number(first[size_t(i)].toInt(u"tranid")) + QStringLiteral(" Applicant ")));
    // A percent sign is looked for as itself.
    p->CvSearchText->setText(QStringLiteral("%"));
    p->Button624Click();
    // If % acted as a wildcard, all six CVs would match and the second label would be filled. Only
    // the one number that begins with a percent sign may appear.
    EXPECT_TRUE(p->found[0]->text().endsWith(QLatin1String(" Percent sign")));
    EXPECT_TRUE(p->found[1]->text().isEmpty());
    p->CvSearchText->setText(QStringLiteral("_8"));
    p->Button624Click();
    // As a wildcard, _8 would match every number beginning with 88, and so the applicants. Taken
    // literally it matches none of them.
    EXPECT_FALSE(p->found[0]->text().contains(QLatin1String("Applicant")));
}

TEST_F(CvTest, TheScannedCvIsAPdfShownThroughATemporaryFile) {
    givenCv({"Scanned person", "8001015800085", "Borelo", "Driver", "Recommend", "X"});
    auto* p = open();
    p->ComboBox222->setCurrentIndex(p->ComboBox222->findText(QStringLiteral("Branch result recommend")));
    p->ComboBox222Change();
    p->sg72SelectCell(0, 1);
    p->Button334Click();
    EXPECT_TRUE(p->DetStatus->text().contains(QLatin1String("No scanned CV")));

    p->Button313Click();
    const QString text = QDir(tmp->path()).filePath(QStringLiteral("cv.pdf"));
    {
        // The inner block closes the file, so its contents are on disk before the upload reads
        // them.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name ends in .pdf but the contents are plain words: the check has to look at the
        // contents.
        f.write("just words");
    }
    // Queues the path that the next file dialog returns, so Button376Click runs without an
    // operator.
    dialogs.files.push_back(text);
    p->Button376Click();
    EXPECT_EQ(p->CvUploadFile->text(), text);
    p->Button387Click();
    EXPECT_TRUE(p->CvUploadStatus->text().contains(QLatin1String("not a PDF")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from cvreg where cvimag is not null")), 0);

    const QString pdf = pdfFile(QStringLiteral("scan.pdf"), "scanned cv");
    p->CvUploadFile->setText(pdf);
    p->Button387Click();
    EXPECT_FALSE(p->CvUpload->isVisibleTo(p));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares the stored scan byte for byte with the file; the table holds just one CV, so
    // first() is the right row.
    EXPECT_EQ(db().query(QStringLiteral("select cvimag from cvreg")).first().bytes(u"cvimag"), f.readAll());

    p->Button334Click();
    auto* viewer = win->get<PdfPanel>();
    ASSERT_TRUE(viewer->isVisibleTo(win.get())) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    // Keeps the path, so the file can still be checked after the viewer has closed. It must lie
    // outside the reports folder and be gone once the viewer closes.
    const QString shown = viewer->src;
    EXPECT_FALSE(shown.startsWith(reports()));
    viewer->ClosePdfClick();
    EXPECT_FALSE(QFile::exists(shown));
}

TEST_F(CvTest, WithoutTheRightTheRegisterSaysWhyAndStaysClosed) {
    auto* p = open(QStringLiteral("Head Office"), {115});
    EXPECT_TRUE(p->isHidden());
    // last() on an empty list is undefined, so the test stops here if no message was given.
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QLatin1String("Register cv")));
}

// Two workstations capture one identity number: one CV stands, the other
// hears it is registered.
TEST_F(CvTest, OneIdentityNumberFromTwoWorkstationsIsOneCv) {
    Session s;
    s.UserName = QStringLiteral("Desk");
    s.UserBranch = QStringLiteral("Borelo");
    // One connection for each racer, so the two inserts really compete in the database.
    auto desks = workstations(2);
    std::atomic<int> stored{0}, registered{0};
    raceRounds(
        2, 8,
        [&](int t, int round) {
            C::Capture c;
            c.name = QStringLiteral("Racer %1 of round %2").arg(t).arg(round);
            // Eight fixed digits and the round padded to five make thirteen: round 3 gives
            // 9001015800003. Both racers use the same number within a round and a new one in the
            // next.
            c.id = QStringLiteral("90010158%1").arg(round, 5, 10, QLatin1Char('0'));
            c.position = QStringLiteral("Driver");
            c.interview = QDate(2024, 1, 1);
            const C::Outcome o = C::add(*desks[size_t(t)], s, c, QDateTime::currentDateTime());
            if (o == C::Outcome::Stored) ++stored;
            else if (o == C::Outcome::Registered) ++registered;
        },
        [&](int round) {
            // Exactly one of each: two stored would mean a duplicate, and any other outcome is
            // counted in neither and so fails here as well.
            EXPECT_EQ(stored.load(), 1) << round;
            EXPECT_EQ(registered.load(), 1) << round;
            EXPECT_EQ(count(QStringLiteral("select count(*) from cvreg where cvid = ?"), {QStringLiteral("90010158%1").arg(round, 5, 10, QLatin1Char('0'))}),
                      1);
            // The counters are shared by all rounds, so they must be back at zero before the next
            // one starts.
            stored = 0;
            registered = 0;
        });
}

// Two head-office desks tick one stage at once: it is recorded once, by the
// one whose name it carries.
TEST_F(CvTest, OneStageFromTwoWorkstationsIsRecordedOnce) {
    auto desks = workstations(2);
    std::atomic<int> recorded{0};
    // One slot for each racer, so the threads never write to the same string and need no lock.
    std::array<QString, 2> winner;
    qlonglong id = givenCv({"First racer", nullptr});
    raceRounds(
        2, 8,
        [&](int t, int) {
            Session s;
            s.UserName = QStringLiteral("Desk %1").arg(t);
            C::StageRow now;
            // Only the desk whose write took effect gets true; the other is told false and leaves
            // its slot empty.
            if (C::recordStage(*desks[size_t(t)], s, id, C::Stage::Final, QStringLiteral("Hired"), QDate(2024, 2, 2), &now)) {
                ++recorded;
                winner[size_t(t)] = s.UserName;
            }
        },
        [&](int round) {
            EXPECT_EQ(recorded.load(), 1) << round;
            // With one recording in the round, only one slot is filled. The name in the row must
            // be that desk's, not the name of the one that was refused.
            const QString who = winner[0].isEmpty() ? winner[1] : winner[0];
            EXPECT_EQ(one(QStringLiteral("select intuser from cvreg where tranid = ?"), {id}), who) << round;
            recorded = 0;
            winner = {};
            // The race reads id by reference. A new row is needed for each round because a stage
            // that is already recorded would refuse both desks.
            id = givenCv({"Next racer", nullptr});
        });
}

TEST_F(CvTest, TheRegisterLooksWholeOnEveryScreen) {
    // Odd rows go to Borelo and even ones to Castry, and every third has a branch result. That
    // leaves 20 CVs waiting in head office's list and 10 of Borelo's 15 in its own, enough to fill
    // the grids.
    for (int i = 1; i <= 30; ++i)
        givenCv({nullptr, nullptr, i % 2 ? "Borelo" : "Castry", "Mortuary Assistant", i % 3 ? nullptr : "Not Recommend", i % 3 ? nullptr : "Head Office Clerk"});
    // Gives each CV a thirteen-digit number and a very long name, so narrow columns and labels are
    // put to the test.
    db().exec(QStringLiteral("update cvreg set cvid = concat('80010158', lpad(tranid, 5, '0')), "
                             "cvname = concat('Nomvula Annemarie van der Westhuizen-Dlamini ', tranid)"));
    for (const QSize& screen : checkedScreens()) {
        // Set before the panel is opened, so the window is laid out for this screen. The reset at
        // the end of the inner loop makes the next login build a new one.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        for (const char* branch : {"Borelo", "Head Office"}) {
            auto* p = open(QString::fromLatin1(branch));
            const QString name = QStringLiteral("cvreg-%1-").arg(QString::fromLatin1(branch).remove(QLatin1Char(' '))) + size;
            screenshot(p, name);
            EXPECT_WHOLE(p) << ", " << name.toStdString();
            if (!p->headOfficeView()) {
                p->sg71SelectCell(1, 1);
                // Four digits make the save fail, so the layout is checked with a refusal message
                // showing.
                p->CvIdNo->setText(QStringLiteral("8001"));
                p->Button299Click();
                EXPECT_WHOLE(p) << ", capture " << name.toStdString();
            } else {
                p->Button109Click();
                // Sets the message by hand, as only the space it takes matters here, not the check
                // behind it.
                p->CvMessage->setText(C::message(C::Outcome::ShortName));
                EXPECT_WHOLE(p) << ", new " << name.toStdString();
                p->Button304Click();
                p->sg72SelectCell(0, 1);
                // A long text with a long result in it, to show whether the status line still fits
                // on the smallest screen checked.
                p->DetStatus->setText(QStringLiteral("Someone at another desk recorded this stage already (Not Recommend): nothing was recorded again."));
                screenshot(p, name + QStringLiteral("-details"));
                EXPECT_WHOLE(p) << ", details " << name.toStdString();
                p->Button313Click();
                p->CvUploadStatus->setText(QStringLiteral("The file \"/home/someone/cv/scan.doc\" is not a PDF document: only PDF documents are taken."));
                EXPECT_WHOLE(p) << ", upload " << name.toStdString();
                p->Button425Click();
                p->Button306Click();
                p->Button622Click();
                p->CvSearchText->setText(QStringLiteral("8001"));
                p->Button624Click();
                EXPECT_WHOLE(p) << ", search " << name.toStdString();
            }
            win.reset();
        }
    }
}

}  // namespace
