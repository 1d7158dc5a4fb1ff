/*
 * Runs the policy reports end to end: rows go into the test database, the report panel is worked
 * as a logged-in operator, and the CSV files it writes are read back and compared. Two tests need
 * no fixture and call the date and age helpers directly; the others share one that fixes the
 * clock, sends output to a temporary folder and seeds the code names. Much of it turns on one
 * rule: a value on a past date is the Prev of the first movement after that date, the lower key
 * deciding within a day, or the present value when no movement follows. That rule is checked in
 * C++, in SQL and over a member's movements read whole.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>
#include <ctime>

#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "reports/Catalogue.h"
#include "reports/PolicyMovements.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

// Serves as today in every test. SetUp adds the time 9:04:07, so the day also shows in file names
// as "6_12" and the time as "9-4-7" or "4_7"; moving either breaks those names and every expected
// age.
const QDate kListDay(2024, 6, 12);

// Expected dates go through the same formatter as the screens, so the comparisons hold whatever
// short date form it uses.
QString dt(int y, int m, int d) { return ui::shortDate(QDate(y, m, d)); }

// The present value passed in is "3" throughout, so a result of "3" means that no movement after
// the date was found.
TEST(PolicyAsAt, ATableOfMovementHistories) {
    using reports::Movement;
    const QDate at(2024, 5, 31);
    struct Case {
        const char* what;
        std::vector<Movement> moves;
        const char* expected;
    };
    // The date itself does not count as after: a movement on 31 May leaves "3", one on 1 June
    // gives its Prev. With movements on 2 June (Prev "4") and 1 July (Prev "6") the answer is "4"
    // in whichever order they are given. On one day the key decides, so key 5 with "8" beats key 7
    // with "9".
    const Case cases[] = {
        {"no movements", {}, "3"},
        {"all on or before the date", {{QDate(2024, 5, 31), "6", 1}, {QDate(2024, 1, 2), "9", 2}}, "3"},
        {"one after", {{QDate(2024, 6, 1), "8", 1}}, "8"},
        {"two after: the oldest's Prev", {{QDate(2024, 7, 1), "6", 3}, {QDate(2024, 6, 2), "4", 2}}, "4"},
        {"out of order given", {{QDate(2024, 6, 2), "4", 2}, {QDate(2024, 7, 1), "6", 3}, {QDate(2024, 2, 1), "1", 1}}, "4"},
        {"same day: the earlier key", {{QDate(2024, 6, 2), "9", 7}, {QDate(2024, 6, 2), "8", 5}}, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reports::asAt(QStringLiteral("3"), c.moves, at), QString::fromLatin1(c.expected));
    }
}

// Ages are days divided by 365.25, with a leading space that the expected texts must keep.
TEST(PolicyAsAt, AgesAndTheDayBefore) {
    struct Age { int days; bool oldForm; QDate birth; const char* text; };
    // Decimals are cut, not rounded: 7866 / 365.25 = 21.5359 gives 21.53, where rounding would
    // give 21.54. From 1 January 1905 to the list day is 43627 days, or 119.444 years, which the
    // old form shows with one decimal.
    const Age ages[] = {
        {7866, false, {}, " 21.53"},            // 21.5359 years, cut
        {3470, false, {}, " 9.50"},
        {-3470, false, {}, " 9.50"},            // after today: the same distance
        {0, true, QDate(1905, 1, 1), " 119.4"}, // 119.444 years, one decimal
        {0, false, QDate(1905, 1, 1), " 119.44"},
    };
    for (const Age& a : ages) {
        SCOPED_TRACE(a.text);
        // An invalid birth date means the row is given in days; a negative count puts the birth
        // after the list day.
        const QDate birth = a.birth.isValid() ? a.birth : kListDay.addDays(-a.days);
        EXPECT_EQ(reports::ageText(birth, kListDay, a.oldForm), QString::fromLatin1(a.text));
    }
    // Covers the end of February in a leap and a common year, the turn of the year, a 30-day month
    // and a plain day inside a month.
    struct Before { QDate from, before; };
    const Before days[] = {{{2016, 3, 1}, {2016, 2, 29}}, {{2015, 3, 1}, {2015, 2, 28}}, {{2016, 1, 1}, {2015, 12, 31}},
                           {{2016, 5, 1}, {2016, 4, 30}}, {{2016, 5, 17}, {2016, 5, 16}}};
    for (const Before& b : days) EXPECT_EQ(reports::dayBefore(b.from), b.before) << b.from.toString(Qt::ISODate).toStdString();
}

// Values for one policy row. Tests fill it by position, so the field order matters: a field put in
// the middle would shift the arguments of every call that reaches past it.
struct Member {
    const char* lidno;
    int status;
    int plan;
    QDate joined;
    QDate statusDate = QDate(2020, 1, 1);
    const char* branch = "Borelo";
    // From this birth date to the list day is 16234 days, which is the 44.44 the status change
    // files expect.
    QDate birth = QDate(1980, 1, 1);
    // The count stored on the member row, separate from any dependant rows a test adds. The
    // in-force test sets it to 4 for a member without dependant rows and expects 4 in the file.
    int deps = 0;
};

// Each test gets its own report folder and the same small set of code names. The helpers insert
// rows as they are told and check nothing, so a test can repeat a code, give a member two policy
// rows or leave a movement out.
class PolicyMovementsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        // Set before any window is opened, so the reports write into the folder that file() reads
        // from.
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        // Fixes the time as well as the day, since several file names carry hours, minutes and
        // seconds.
        sysinfo::setNow(QDateTime(kListDay, QTime(9, 4, 7)));
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        reports::registerPolicyMovements();
        code(33, 1, "Basic");
        code(33, 2, "Family");
        code(33, 3, "Gold");
        code(32, 1, "Acme");
        code(3, 1, "Cash");
        // Position i - 1 holds the name of status i, so 3 is ACTIVE and 9 is SUSPENDED. Blank
        // entries get no row, which leaves code 5 without a name.
        const char* statuses[] = {"", "", "ACTIVE", "FULLY PAID UP", "", "CANCELLED", "DECEASED", "RE-JOINED", "SUSPENDED"};
        for (int i = 3; i <= 9; ++i)
            if (*statuses[i - 1]) code(10, i, statuses[i - 1]);
    }
    // The variable belongs to the whole process, so it is removed here lest later tests point at a
    // folder that is deleted with the fixture.
    void TearDown() override {
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // Adds a row even if the code is there already. Several tests rely on that to show that the
    // first row of a repeated code supplies the name.
    void code(int group, int id, const char* text) {
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (?, ?, ?)"), {group, id, text});
    }
    // What the struct does not carry is fixed here and turns up in the expected lines:
    // organisation 1 is Acme, payment method 1 is Cash, paid until is 31 July 2024. The two
    // premium columns differ on purpose of telling them apart: 150 is the initial payment, 160 the
    // current premium.
    void member(const Member& m) {
        db().exec(QStringLiteral("insert into lededata (lidno, ini, sur, idno, status, lidtipe, joindat, datadr, bettot, branch, gebdat, aantafh, "
                                 "orgid, betmet, pobox, street, city, zip, opmaak, initialpayment, premie) "
                                 "values (?, 'S', 'Dlamini', '8001015800085', ?, ?, ?, ?, '2024-07-31', ?, ?, ?, 1, 1, 'PO Box 1', 'Main St', "
                                 "'Borelo', '0001', '0820000001', 150, 160)"),
                  {m.lidno, m.status, m.plan, m.joined, m.statusDate, m.branch, m.birth, m.deps});
    }
    // Kind "2" is a plan movement and "3" a status movement. The arguments take the old value
    // before the new one, while the SQL lists Now before Prev, so the bound values are swapped to
    // match. Movements of one day are told apart by key, so the order of the calls is part of the
    // test data.
    void move(const char* lidno, const char* kind, QDate on, const char* prev, const char* now, const char* blank = "0",
              const char* prem = "0", const char* dep = "0") {
        db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Blank`, `Now`, Prev, BeweegDatum, `User`, CurrPrem, CurrDep) "
                                 "values (?, ?, ?, ?, ?, ?, 'Thandi', ?, ?)"),
                  {kind, lidno, blank, now, prev, on, prem, dep});
    }
    // Status is stored as text, not as a code, and some tests pass it in lower case. Each
    // dependant has a premium of 20.
    void dependant(const char* lidno, const char* status, QDate joined, QDate statusDate, int rel = 1, QDate birth = QDate(2010, 1, 1),
                   const char* ini = "T") {
        db().exec(QStringLiteral("insert into afhank (lidno, ini, sur, gebdat, verwskap, status, joindate, statusdate, premie) "
                                 "values (?, ?, 'Dlamini', ?, ?, ?, ?, ?, 20)"),
                  {lidno, ini, birth, rel, status, joined, statusDate});
    }
    // Makes the operator afresh, logs in and opens the reports. A non-empty lock holds the user to
    // that branch. The caller must keep the returned window, because the panel references taken
    // from it die with it.
    std::unique_ptr<MainWindow> open(const QString& lock = {}) {
        Operator o;
        o.code = QStringLiteral("POLI01");
        o.name = QStringLiteral("Pat Policies");
        // Rights are one character each; all 141 start as '0' and only positions 0 and 8 are
        // granted.
        o.rights = QString(141, QLatin1Char('0'));
        o.rights[0] = o.rights[8] = QLatin1Char('1');
        o.branch = lock.isEmpty() ? QStringLiteral("Head Office") : lock;
        // A test may open several windows, so the row left by the previous call is removed before
        // the operator is added again.
        db().exec(QStringLiteral("delete from users where Code = ?"), {o.code});
        givenOperator(o);
        // Has to be in the table before the login below for the session to start with it.
        if (!lock.isEmpty()) db().exec(QStringLiteral("update users set userlock = ? where name = ?"), {lock, o.name});
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // Ticks one box with its dates and runs the Policies tab.
    void run(ReportPanel& p, const char* box, std::initializer_list<std::pair<const char*, QDate>> dates) {
        // A box left ticked by an earlier run would run again, so all are cleared first. Catalogue
        // entries without a box on this panel are passed over.
        for (const auto& b : reports::catalogue()) if (p.box(b.name)) p.box(b.name)->setChecked(false);
        p.box(box)->setChecked(true);
        for (const auto& [name, d] : dates) p.date(name)->setDate(d);
        p.RunRepClick();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(QLatin1Char('\n')).toStdString();
    }
    // Reads a report as Windows-1252 with CRLF line ends. The last line ends in CRLF too, which
    // leaves an empty piece after the split; it is dropped so that line counts are exact. A file
    // that cannot be opened fails the test without stopping it, so callers check the count before
    // they index.
    QStringList file(const QString& name) {
        QFile f(QDir(reportsDir->path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    // The line of a member, "" when it has none.
    static QString lineOf(const QStringList& lines, const QString& lidno) {
        // The number must be followed by a space or a comma, so that 100 does not find the line of
        // 1001. With two policy rows, the first line is returned.
        for (const QString& l : lines)
            if (l.startsWith(lidno + QLatin1Char(' ')) || l.startsWith(lidno + QLatin1Char(','))) return l;
        return {};
    }
    // Removes the folder and its files when the fixture is destroyed.
    std::unique_ptr<QTemporaryDir> reportsDir;
};

// Each member stands for one way of being in force, or not, on 31 May. The rows below set up the
// present state and the movements; the table after the run says who gets a line and with which
// plan, status and count. Of the four dependants of 1001, the first two count.
TEST_F(PolicyMovementsTest, InForceKindsOnTheToDate) {
    const QDate from(2024, 1, 1), to(2024, 5, 31);
    member({"1001", 3, 2, {2020, 1, 1}});
    dependant("1001", "ACTIVE", {2020, 1, 1}, {2023, 1, 1});        // in force before To
    dependant("1001", "CANCELLED", {2020, 1, 1}, {2024, 6, 1});     // cancelled after To
    dependant("1001", "CANCELLED", {2020, 1, 1}, {2024, 5, 31});    // on To: not counted
    dependant("1001", "ACTIVE", {2024, 6, 1}, {2024, 6, 1});        // joined after To
    // The plan is 3 now, but the first plan movement after To has Prev 2, so the line must say
    // Family. The March movement lies before To and plays no part.
    member({"1002", 3, 3, {2020, 1, 1}});
    move("1002", "2", {2024, 6, 5}, "2", "3");
    move("1002", "2", {2024, 3, 1}, "1", "2");
    // The only line whose paid-until date stays empty.
    member({"1003", 8, 1, {2020, 1, 1}, {2024, 3, 10}, "Borelo", {1980, 1, 1}, 4});
    move("1003", "3", {2024, 3, 10}, "6", "8");                     // re-joined inside the window
    // Cancelled now, but the movement of 2 June has Prev 8, so on 31 May the member was re-joined
    // and is listed.
    member({"1004", 6, 1, {2020, 1, 1}, {2024, 6, 2}});
    move("1004", "3", {2024, 6, 2}, "8", "6");
    // Going back to status 4 gives no line here, whereas 1009, whose present status is 4, does get
    // one.
    member({"1005", 6, 1, {2020, 1, 1}, {2024, 6, 2}});
    move("1005", "3", {2024, 6, 2}, "4", "6");
    // The movement is after To, but the status date on the member row is from 2008; no line is
    // expected.
    member({"1006", 6, 1, {2020, 1, 1}, {2008, 6, 1}});
    move("1006", "3", {2024, 6, 2}, "3", "6");
    // Plan 12 has no name, so the code itself must appear in the plan column.
    member({"1007", 3, 12, {2020, 1, 1}});
    // Joined on To itself, which is too late: a member must have joined before that day.
    member({"1008", 3, 1, to});
    member({"1009", 4, 1, {2020, 1, 1}});
    member({"1010", 7, 1, {2020, 1, 1}, {2024, 6, 2}});            // deceased without a movement
    // Both rows share the movements below, so each line must show the same plan as it stood on To.
    for (int row = 0; row < 2; ++row) member({"1011", 3, 3, {2020, 1, 1}});   // two policy rows, one line each
    move("1011", "2", {2024, 6, 3}, "2", "1");                      // one day: the earlier key decides
    move("1011", "2", {2024, 6, 3}, "1", "3");
    move("1011", "2", to, "3", "2");                                // on To itself: not after it
    member({"1012", 6, 1, {2020, 1, 1}, {2024, 6, 3}});
    // Two status movements fall on 3 June. The one inserted first has the lower key and Prev 9,
    // which makes the member SUSPENDED on 31 May; taking the other would give ACTIVE.
    move("1012", "3", to, "3", "9");
    move("1012", "3", {2024, 6, 3}, "9", "3");
    move("1012", "3", {2024, 6, 3}, "3", "6");
    member({"1013", 3, 1, {2020, 1, 1}});
    move("1013", "2", {2024, 6, 4}, "02", "1");                     // a code with a leading nought names plan 2
    code(33, 2, "Family (a later row)");                            // a repeated code: its first row names it

    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    run(p, "ActivePol", {{"ActiveFrom", from}, {"ActiveTo", to}});
    const QStringList lines = file(QStringLiteral("AllActive_6_12_9-4-7.csv"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("Member Nr. , Policy Tipe, Status , Initials, Surname, Id Nr. , Amount Dependants , Organization, "
                                       "Care Of, P.O.Box , City, Code, CellPhone, Payment Method, Status Date,Paid Until"));
    // Every line has a field for each heading; the paid-until date is empty where the status came from a movement.
    struct Case { const char* lidno; const char* plan; const char* status; const char* deps; bool paidUntil; };
    // A null plan means that the member must have no line at all.
    const Case cases[] = {
        {"1001", "Family", "ACTIVE", "2", true},
        {"1002", "Family", "ACTIVE", "0", true},
        {"1003", "Basic", "RE-JOINED", "4", false},
        {"1004", "Basic", "RE-JOINED", "0", true},
        {"1005", nullptr, nullptr, nullptr, false},
        {"1006", nullptr, nullptr, nullptr, false},
        {"1007", "12", "ACTIVE", "0", true},
        {"1008", nullptr, nullptr, nullptr, false},
        {"1009", "Basic", "FULLY PAID UP", "0", true},
        {"1010", nullptr, nullptr, nullptr, false},
        {"1011", "Family", "ACTIVE", "0", true},
        {"1012", "Basic", "SUSPENDED", "0", true},
        {"1013", "Family", "ACTIVE", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lidno);
        const QString l = lineOf(lines, QString::fromLatin1(c.lidno));
        if (!c.plan) {
            EXPECT_EQ(l, QString());
            continue;
        }
        // Splitting on the spaced comma gives 15 fields for 16 headings, because the status date
        // and the paid-until date are joined by a bare comma. The count of all commas is therefore
        // compared with the heading line separately.
        const QStringList f = l.split(QStringLiteral(" , "));
        ASSERT_EQ(f.size(), 15);
        EXPECT_EQ(f[1], QString::fromLatin1(c.plan));
        EXPECT_EQ(f[2], QString::fromLatin1(c.status));
        EXPECT_EQ(f[6], QString::fromLatin1(c.deps));
        EXPECT_EQ(l.split(QLatin1Char(',')).size(), lines[0].split(QLatin1Char(',')).size());
        EXPECT_EQ(l.split(QLatin1Char(',')).last().isEmpty(), !c.paidUntil);
        EXPECT_EQ(f[13], QStringLiteral("Cash"));
    }
    // The member number alone would hide a lost or merged row, so both lines of 1011 are counted.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^1011 "))).size(), 2);
    // Everything from field 14 on: the status date of 2 June, then the paid-until date that
    // member() sets.
    EXPECT_EQ(lineOf(lines, QStringLiteral("1004")).section(QStringLiteral(" , "), 14),
              dt(2024, 6, 2) + QLatin1Char(',') + dt(2024, 7, 31));
    EXPECT_EQ(audits().back().description, QStringLiteral("Report, Policies : All Active Members."));
    // Each size gets a new window, opened after the size is set. It is given the summary text of
    // the real run, so that the layout is checked with the text it has to hold.
    for (QSize screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        auto shown = open();
        shown->get<ReportPanel>()->RunSummary->setPlainText(p.RunSummary->toPlainText());
        EXPECT_WHOLE(shown->get<ReportPanel>());
    }
    // Undoes the last size of the loop, which would otherwise outlast this test.
    sysinfo::setScreenSize({});
}

// The window over movements and a member's movements read whole give what
// the C++ form gives, history by history, on each policy row of a member.
TEST_F(PolicyMovementsTest, TheSqlFormAgreesWithTheCppForm) {
    using reports::Movement;
    const QDate at(2024, 5, 31);
    // The zero keys are placeholders; the real ones come from the database as the rows go in.
    // Movements of one day are therefore listed in the order in which their keys must rise.
    const std::vector<std::vector<Movement>> histories = {
        {},
        {{QDate(2024, 5, 31), "6", 0}, {QDate(2024, 1, 2), "9", 0}},
        {{QDate(2024, 6, 1), "8", 0}},
        {{QDate(2024, 6, 2), "4", 0}, {QDate(2024, 7, 1), "6", 0}, {QDate(2024, 2, 1), "1", 0}},
        {{QDate(2024, 6, 2), "8", 0}, {QDate(2024, 6, 2), "9", 0}},
        {{QDate(2024, 6, 2), "9", 0}, {QDate(2024, 6, 2), "8", 0}, {QDate(2024, 5, 31), "4", 0}},
        {{QDate(2024, 7, 1), "6", 0}, {QDate(2024, 6, 1), "9", 0}, {QDate(2024, 6, 1), "4", 0}},
    };
    for (size_t i = 0; i < histories.size(); ++i) {
        const QString lidno = QStringLiteral("77%1").arg(i);
        member({"", 3, 1, {2020, 1, 1}});
        // Members 1, 3 and 5 get a second policy row. Both rows are renamed by the one update
        // below, so they share a number and its movements.
        if (i % 2) member({"", 3, 1, {2021, 1, 1}});   // a second policy row of the same member
        db().exec(QStringLiteral("update lededata set lidno = ? where lidno = ''"), {lidno});
        // The same history with the keys the server gave out, so that the C++ form breaks ties as
        // the SQL does.
        std::vector<Movement> keyed;
        for (const Movement& m : histories[i]) {
            db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, Prev, BeweegDatum) values ('3', ?, '0', ?, ?)"),
                      {lidno, m.prev, m.date});
            keyed.push_back({m.date, m.prev, qint64(db().lastInsertId())});
        }
        // A plan movement of the same member is not a status movement.
        db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, Prev, BeweegDatum) values ('2', ?, '1', '2', '2024-12-01')"),
                  {lidno});
        // The C++ result is the yardstick for both queries. For the last history it is "9": two
        // movements fall on 1 June, and the one with Prev "9" went in first.
        const QString expected = reports::asAt(QStringLiteral("3"), keyed, at);
        // No match in the join means no movement after the date, so the present status stands. The
        // date is bound first because its placeholder sits inside the joined table, ahead of the
        // one for the member number.
        const auto window = db().query(QStringLiteral("select case when s.Lidno is null then m.status else s.Prev end st from lededata m "
                                                      "left join %1 s on s.Lidno = m.lidno where m.lidno = ?")
                                           .arg(reports::asAtTable("3")),
                                       {at, lidno});
        // A member's movements read whole, the status and plan taken from them.
        const auto whole = db().query(QStringLiteral("select m.status, %1 moves from lededata m where m.lidno = ? order by m.tranid")
                                          .arg(reports::movesAfter(QStringLiteral("m.lidno"))),
                                      {QDate(2024, 1, 1), lidno});
        // One result row for each policy row; a join that multiplied rows by movements would show
        // up here.
        const size_t rows = i % 2 ? 2 : 1;
        ASSERT_EQ(window.size(), rows);
        ASSERT_EQ(whole.size(), rows);
        for (size_t k = 0; k < rows; ++k) {
            EXPECT_EQ(window[k].str(u"st"), expected) << i;
            // The movements were read from 1 January, earlier than the date asked about, so
            // firstAfter itself has to pass over those up to 31 May.
            const reports::MemberMoves moves(whole[k].field(1));
            const auto status = moves.firstAfter('3', at);
            EXPECT_EQ(status ? reports::MemberMoves::text(*status) : whole[k].str(u"status"), expected) << i;
            // The December movement was added to every member, so the plan is always found, even
            // where the status history is empty.
            const auto plan = moves.firstAfter('2', at);
            ASSERT_TRUE(plan) << i;
            EXPECT_EQ(reports::MemberMoves::text(*plan), QStringLiteral("2")) << i;
            // The limit is strict: a movement on the day itself is not after it.
            EXPECT_FALSE(moves.any('2', QDate(2024, 12, 1))) << i;
        }
    }
}

// A Prev that is NULL stays apart from an empty one, a wide one is read
// whole, and a text cut short is refused, not misread.
TEST_F(PolicyMovementsTest, MovementsReadWholeKeepTheirPrevAsItIs) {
    member({"", 3, 1, {2020, 1, 1}});
    db().exec(QStringLiteral("update lededata set lidno = '880' where lidno = ''"));
    // Accented letters take more than one byte in UTF-8, so length in characters and length in
    // bytes differ. A reader that mixed them up would cut this text or lose its place in the
    // movements after it.
    const QString wide = QStringLiteral("Ünïcödé plan name of thirty c");
    const struct {
        const char* kind;
        QVariant prev;
        QDate date;
    } rows[] = {{"3", QVariant(), {2024, 6, 2}}, {"3", QString(""), {2024, 6, 3}}, {"3", wide, {2024, 6, 4}}, {"2", QStringLiteral("7"), {2024, 6, 2}},
                {"4", QStringLiteral("9"), {2024, 6, 5}}};
    // Three status movements on successive days let the checks below reach each Prev in turn by
    // moving the date on by one day.
    for (const auto& r : rows)
        db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, Prev, BeweegDatum) values (?, '880', '0', ?, ?)"),
                  {QString::fromLatin1(r.kind), r.prev, r.date});
    const auto got = db().query(QStringLiteral("select %1 moves from lededata m where m.lidno = '880'").arg(reports::movesAfter(QStringLiteral("m.lidno"))),
                                {QDate(2024, 6, 1)});
    ASSERT_EQ(got.size(), 1u);
    const reports::MemberMoves moves(got[0].field(0));
    // A movement whose Prev is NULL still counts as found. Only the kind of the field tells it
    // from an empty text; treating it as not found would wrongly fall back to the present value.
    ASSERT_TRUE(moves.firstAfter('3', QDate(2024, 6, 1)));
    EXPECT_EQ(moves.firstAfter('3', QDate(2024, 6, 1))->kind, db::Field::Null);
    ASSERT_TRUE(moves.firstAfter('3', QDate(2024, 6, 2)));
    EXPECT_EQ(moves.firstAfter('3', QDate(2024, 6, 2))->kind, db::Field::Text);
    EXPECT_EQ(reports::MemberMoves::text(*moves.firstAfter('3', QDate(2024, 6, 2))), QString());
    EXPECT_EQ(reports::MemberMoves::text(*moves.firstAfter('3', QDate(2024, 6, 3))), wide);
    EXPECT_FALSE(moves.any('3', QDate(2024, 6, 4)));
    EXPECT_EQ(reports::MemberMoves::text(*moves.firstAfter('2', QDate(2024, 6, 1))), QStringLiteral("7"));
    EXPECT_FALSE(moves.any('4', QDate(2024, 6, 1)));   // only plan and status movements are read

    // Each of these must throw rather than yield the movements read so far, since a missing
    // movement would quietly change a member's plan or status.
    for (const char* cut : {"2:32024-06-02001x", "1:32024-06-02005x", "1:32024-06", "x:", ""}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(reports::MemberMoves(db::Field{db::Field::Text, 0, QByteArrayView(cut)}), db::Error);
    }
    // A field without a value is refused as well, and not taken for a member without movements.
    EXPECT_THROW(reports::MemberMoves(db::Field{}), db::Error);
}

// A time read from the server's parts shows as the local date-time made of
// it does, in a zone whose clocks move too: a time in the spring gap as the
// local date-time takes it, one in the autumn fold as it is.
TEST_F(PolicyMovementsTest, TimesReadByPositionShowAsTheLocalDateTime) {
    // Null when the variable was not set, which lets the restore below unset it again instead of
    // leaving it empty.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Amsterdam");
    ::tzset();
    // Puts the zone back on every way out, the skip and a failed assertion included. The C library
    // keeps its own copy of the zone, so tzset has to follow each change of the variable.
    struct Restore {
        QByteArray tz;
        ~Restore() {
            if (tz.isNull()) qunsetenv("TZ");
            else qputenv("TZ", tz);
            ::tzset();
        }
    } restore{oldTz};
    // Noon on 30 and on 31 March lie on either side of the change to summer time, so equal offsets
    // mean that the zone did not take effect and the test would prove nothing.
    if (QDateTime(QDate(2024, 3, 30), QTime(12, 0)).offsetFromUtc() == QDateTime(QDate(2024, 3, 31), QTime(12, 0)).offsetFromUtc())
        GTEST_SKIP() << "the zone cannot be set here";
    // In Amsterdam 02:30 on 31 March 2024 does not exist, as the clocks go from 02:00 to 03:00,
    // and 02:30 on 27 October comes twice. The other columns are an ordinary time, a late time on
    // the day of the gap, a NULL, a date-time held as text and a bare date.
    const db::Result rows = db().query(QStringLiteral(
        "select timestamp'2024-03-31 02:30:00' gap, timestamp'2024-03-30 02:30:00' dayBefore, timestamp'2024-10-27 02:30:00' fold, "
        "timestamp'2024-03-31 23:59:59' gapDay, null none, '2024-05-01 10:11:12' text, date'2024-03-31' day"));
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& r = rows.first();
    const std::vector<QStringView> names{u"gap", u"dayBefore", u"fold", u"gapDay", u"none", u"text", u"day"};
    // Columns are asked for by their place in this list, so it has to match the order of names
    // above. find() ties the list to the row before any value is read.
    const reports::Positions at({u"gap", u"dayBefore", u"fold", u"gapDay", u"none", u"text", u"day"});
    at.find(r);
    for (int k = 0; k < int(names.size()); ++k) {
        SCOPED_TRACE(names[size_t(k)].toString().toStdString());
        const QDateTime local = r.dateTime(names[size_t(k)]);
        // A column with no valid local time, such as the NULL, must show as empty text in both
        // forms.
        EXPECT_EQ(at.shortDate(r, k), local.isValid() ? ui::shortDate(local.date()) : QString());
        EXPECT_EQ(at.longTime(r, k), local.isValid() ? ui::longTime(local.time()) : QString());
    }
    // The gap's time is not its parts (Qt moves it, or calls it no time), the fold's is.
    EXPECT_NE(at.longTime(r, 0), QStringLiteral("02:30:00"));
    EXPECT_EQ(at.longTime(r, 2), QStringLiteral("02:30:00"));
}

// A column added to a line by its position reads as Row::str reads it, whatever its kind.
TEST_F(PolicyMovementsTest, ColumnsAddedToALineReadAsTheirText) {
    // Goes through the kinds a column can come in: plain and accented text, empty and NULL, signed
    // and unsigned numbers up to the largest signed 64-bit value, times, dates, and raw bytes that
    // are not valid UTF-8.
    const db::Result rows = db().query(QStringLiteral(
        "select 'Dlamini' plain, 'Zo\u00eb \u00d1and\u00fa \u20ac' accented, '' empty, null none, -12345 negative, 9223372036854775807 big, "
        "cast(7 as unsigned) small, timestamp'2024-03-31 02:30:00' stamp, date'2024-05-01' day, x'ff41' raw, cast('a,b' as binary) bin"));
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& r = rows.first();
    const std::vector<QStringView> names{u"plain", u"accented", u"empty", u"none", u"negative", u"big", u"small", u"stamp", u"day", u"raw", u"bin"};
    const reports::Positions at(names);
    at.find(r);
    for (int k = 0; k < int(names.size()); ++k) {
        SCOPED_TRACE(names[size_t(k)].toString().toStdString());
        // The line starts with some text already in it, so this also proves that append adds to
        // the end and leaves what was there alone.
        QString line = QStringLiteral("x , ");
        at.append(line, r, k);
        EXPECT_EQ(line, QStringLiteral("x , ") + r.str(names[size_t(k)]));
    }
}

// The names read once match a code as the server's look-up does.
TEST_F(PolicyMovementsTest, CodeNamesReadOnceMatchAsTheServerDoes) {
    // A code 0 with a name is needed because text without a leading number compares as 0 and so
    // must find this row.
    code(33, 0, "Nought");
    code(33, 2, "Family (a later row)");
    db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (33, 4, null)"));
    const reports::CodeTexts names = reports::CodeTexts::names(db(), {33});
    // MySQL compares a number column with text by the number the text starts with: "2abc", "02"
    // and "20e-1" count as 2, "abc" as 0, and "2.5" equals no whole code. Code 4 has a NULL name
    // and code 5 has no row; both must come back as no name.
    for (const char* text : {"2", " 2", "02", "2.0", "2.5", "2abc", "+2", "-0", "", "abc", "0x2", "2e0", "20e-1", "2e", "inf", "4", "5", ".", "3 "}) {
        SCOPED_TRACE(text);
        const QByteArray bytes(text);
        // The lowest tranid wins, which for code 2 is the row from SetUp and not the later one
        // added above.
        const auto server = db().query(QStringLiteral("select GenericDescriptionENG t from generics where GenGroupID = 33 and GenericID = ? "
                                                      "order by tranid limit 1"),
                                       {QString::fromLatin1(bytes)});
        const std::optional<QString> mine = names.of(33, db::Field{db::Field::Text, 0, QByteArrayView(bytes)});
        ASSERT_EQ(mine.has_value(), !server.empty() && !server.first().isNull(u"t"));
        if (mine) { EXPECT_EQ(*mine, server.first().str(u"t")); }
    }
    // A code that arrives as a number takes another path than text and must reach the same first
    // row.
    EXPECT_EQ(names.of(33, db::Field{db::Field::Int, 2, {}}), std::optional<QString>(QStringLiteral("Family")));
    EXPECT_EQ(names.of(33, db::Field{}), std::nullopt);
}

// Runs two reports at once, because a refusal of one must not stop the other. The address list
// holds the members with status 3 and 8 but not 1103 with status 4, and for a locked user only
// those of the own branch.
TEST_F(PolicyMovementsTest, ABranchLockedUserGetsNoInForceListButTheOwnAddresses) {
    member({"1101", 3, 1, {2020, 1, 1}});
    member({"1102", 8, 2, {2020, 1, 1}, {2020, 1, 1}, "Castry"});
    member({"1103", 4, 2, {2020, 1, 1}});
    // Two rows for one member: the first must supply the employer columns, and the second must not
    // add a line.
    db().exec(QStringLiteral("insert into tbldebitorder (lidno, EmpName1, EmpName2, SalNr, Kere) values ('1101', 'Mine', 'Dept', 'S1', '25'), "
                             "('1101', 'Later', 'x', 'S2', '1')"));
    struct Case { const char* lock; QStringList lidnos; };
    const Case cases[] = {{"", {"1101", "1102"}}, {"Castry", {"1102"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        auto w = open(QString::fromLatin1(c.lock));
        ReportPanel& p = *w->get<ReportPanel>();
        // The boxes are ticked by hand because run() would clear the first one while ticking the
        // second.
        p.box("ActivePol")->setChecked(true);
        p.box("AllAdds")->setChecked(true);
        p.RunRepClick();
        const bool locked = *c.lock;
        EXPECT_EQ(p.lastRun().lines.join(QLatin1Char('\n')).contains(QStringLiteral("All active policies    from: not run, it is a head-office file and you are held to branch Castry.")),
                  locked);
        const QStringList lines = file(QStringLiteral("AllAdd_6_12.csv"));
        // The file name has no time in it, so both passes use the same name; the exact count shows
        // that nothing of the first pass is left in the second.
        ASSERT_EQ(lines.size(), c.lidnos.size() + 1);
        for (int i = 0; i < c.lidnos.size(); ++i) EXPECT_TRUE(lines[i + 1].startsWith(c.lidnos[i] + QLatin1Char(',')));
        // The employer columns are the last four of 21. A member without a debit order row keeps
        // them, empty, so the columns stay in line.
        if (!locked) {
            EXPECT_EQ(lines[1].split(QLatin1Char(',')).mid(17), (QStringList{"Mine", "Dept", "S1", "25"}));
            EXPECT_EQ(lines[2].split(QLatin1Char(',')).mid(17), (QStringList{"", "", "", ""}));
            EXPECT_EQ(lines[1].split(QLatin1Char(',')).size(), 21);
        }
    }
}

// One run writes a file of all status changes and one each for cancelled, re-joined and deceased
// members. Both end dates belong to the window: 2001 changed on From and 2002 on To, while 2004
// changed the day before From and is in none of the files.
TEST_F(PolicyMovementsTest, StatusChangeFilesAndCounts) {
    const QDate from(2024, 5, 1), to(2024, 5, 31);
    member({"2001", 6, 1, {2019, 1, 1}});
    move("2001", "3", from, "3", "6", "0", "1", "0");
    dependant("2001", "ACTIVE", {2019, 1, 1}, {2024, 1, 1});
    // Lower case on purpose. In the file of all changes, 2001 shows 3 dependants: one for the
    // active one, two for the one below, and none for this one.
    dependant("2001", "cancelled", {2019, 1, 1}, {2024, 5, 10});
    dependant("2001", "CANCELLED", {2024, 5, 5}, {2024, 6, 3});       // joined after F, cancelled after T: twice in A
    // The plan is 3 now, yet Basic is expected. The first plan movements after To are on 5 June,
    // and the one inserted first has Prev 1; the one of 9 June is later and the one on To does not
    // count.
    member({"2002", 8, 3, {2019, 1, 1}});
    move("2002", "3", to, "6", "8", "2");
    move("2002", "2", {2024, 6, 9}, "2", "3");
    move("2002", "2", {2024, 6, 5}, "1", "2");
    move("2002", "2", {2024, 6, 5}, "3", "1");                       // the same day, a later key
    move("2002", "2", to, "2", "3");                                 // on To itself: not after it
    // A suspension has no file of its own, so this member shows only in the file of all changes.
    member({"2003", 9, 1, {2019, 1, 1}});
    move("2003", "3", {2024, 5, 15}, "3", "9");
    member({"2004", 7, 1, {2019, 1, 1}});
    move("2004", "3", {2024, 4, 30}, "3", "7");
    // The member row says plan 1, but the line must say Family, the plan 2 held in the movement's
    // Blank field. The premium stays at the member's 150, not the movement's 300, while the 3
    // dependants in the deceased file come from the movement.
    member({"2005", 7, 1, {2019, 1, 1}});
    move("2005", "3", {2024, 5, 20}, "3", "7", "2", "300", "3");

    auto w = open();
    run(*w->get<ReportPanel>(), "StatChange", {{"StatDateFrom", from}, {"StatDateTo", to}});
    struct Case { const char* file; QStringList lines; };
    // An age despite the name: 16234 days / 365.25 = 44.446, cut to two decimals.
    const QString dob = QStringLiteral(" 44.44");
    // The end that all the expected lines share, from the city on; only the plan and the premium
    // vary.
    auto tail = [&](const char* plan, const char* prem) {
        return QStringLiteral("Borelo , Main St , 0001 , 0820000001 , Acme , %1 , Cash , %2 , Borelo , ")
                   .arg(QString::fromLatin1(plan), QString::fromLatin1(prem)) + dob;
    };
    // The three separate files have one more count column than the file of all changes, and only
    // the cancelled one ends with the join date, after a bare comma.
    const Case cases[] = {
        {"StatChange_All6_12.csv",
         {"2001 , S , Dlamini , 8001015800085 , 3 , CANCELLED , ACTIVE , " + dt(2024, 5, 1) + ",PO Box 1 , " + tail("Basic", "150"),
          "2002 , S , Dlamini , 8001015800085 , 0 , RE-JOINED , CANCELLED , " + dt(2024, 5, 31) + ",PO Box 1 , " + tail("Basic", "150"),
          "2003 , S , Dlamini , 8001015800085 , 0 , SUSPENDED , ACTIVE , " + dt(2024, 5, 15) + ",PO Box 1 , " + tail("Basic", "150"),
          "2005 , S , Dlamini , 8001015800085 , 0 , DECEASED , ACTIVE , " + dt(2024, 5, 20) + ",PO Box 1 , " + tail("Family", "150")}},
        {"StatChange_cancel_6_12.csv",
         {"2001 , S , Dlamini , 8001015800085 , 1 , 1 , CANCELLED , ACTIVE , " + dt(2024, 5, 1) + ",PO Box 1 , " + tail("Basic", "150") +
          "," + dt(2019, 1, 1)}},
        {"StatChange_rejoin_6_12.csv",
         {"2002 , S , Dlamini , 8001015800085 , 0 , 0 , RE-JOINED , CANCELLED , " + dt(2024, 5, 31) + ",PO Box 1 , " + tail("Basic", "150")}},
        {"StatChange_deceased_6_12.csv",
         {"2005 , S , Dlamini , 8001015800085 , 0 , 3 , DECEASED , ACTIVE , " + dt(2024, 5, 20) + ",PO Box 1 , " + tail("Family", "150")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QStringList lines = file(QString::fromLatin1(c.file));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Member Nr , Initials , Surname , Id Nr. , ")));
        EXPECT_EQ(lines.mid(1), c.lines);
    }
    EXPECT_EQ(audits().back().description, QStringLiteral("Report, Policies : Policies changes."));
}

TEST_F(PolicyMovementsTest, NewMembersAndPlanChanges) {
    // 5001 and 5002 join on the first and the last day of the window and are listed; 5003 joins
    // the day before it and is not.
    member({"5001", 3, 2, {2024, 5, 1}, {2024, 5, 1}, "Borelo", kListDay.addDays(-7866)});
    member({"5002", 3, 2, {2024, 5, 31}, {2024, 5, 31}, "Borelo", {1905, 1, 1}});
    member({"5003", 3, 2, {2024, 4, 30}});
    // The plan joined on is the Prev of the oldest movement by date, here 10 May with Prev 1,
    // although that row was inserted second.
    move("5002", "2", {2024, 5, 20}, "3", "2");
    move("5002", "2", {2024, 5, 10}, "1", "3");
    dependant("5001", "CANCELLED", {2024, 5, 2}, {2024, 5, 3});
    dependant("5001", "ACTIVE", {2024, 6, 1}, {2024, 6, 1});
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    run(p, "NewMem", {{"NewMemFrom", {2024, 5, 1}}, {"NewMemTo", {2024, 5, 31}}});
    const QStringList lines = file(QStringLiteral("NewMem_4_7.csv"));
    ASSERT_EQ(lines.size(), 3);
    const QStringList a = lines[1].split(QStringLiteral(" , ")), b = lines[2].split(QStringLiteral(" , "));
    EXPECT_EQ(a.size(), 20);
    EXPECT_EQ(a[0], QStringLiteral("5001"));
    EXPECT_EQ(a[5], QStringLiteral("1"));
    EXPECT_EQ(a[9], QStringLiteral("Family"));
    EXPECT_EQ(a[19], QStringLiteral(" 21.53"));
    EXPECT_EQ(b[0], QStringLiteral("5002"));
    EXPECT_EQ(b[9], QStringLiteral("Basic"));   // the plan joined on
    // The same birth date gives 119.44 in the newer form, so this shows that the list uses the old
    // one with a single decimal.
    EXPECT_EQ(b[19], QStringLiteral(" 119.4"));

    // Plan changes: the window opens after the day before From.
    const QDate from(2016, 3, 1), to(2016, 3, 31);
    member({"6001", 3, 2, {2010, 1, 1}});
    move("6001", "2", {2016, 2, 29}, "1", "2");                  // the day before From: out
    move("6001", "2", {2016, 3, 1}, "1", "2", "0", "140", "2");  // on From
    member({"6002", 3, 2, {2010, 1, 1}});
    // Gives plan 4 the same name as plan 2, so that a change between the two shows no difference
    // in the list.
    code(33, 4, "Family");
    move("6002", "2", {2016, 3, 5}, "4", "2");                   // equal texts: out
    member({"6003", 8, 8, {2010, 1, 1}});
    code(33, 8, "Eight");
    move("6003", "2", {2016, 3, 6}, "1", "8");                   // to plan code 8: listed
    member({"6004", 8, 2, {2010, 1, 1}});
    // A plan change on the same day as a re-join is not listed as a plan change.
    move("6004", "3", {2016, 3, 7}, "6", "8");
    move("6004", "2", {2016, 3, 7}, "1", "2");                   // on the re-join day: out
    // Together with the active one below this makes the 2 dependants in the first count; the 2
    // after it is the count stored with the movement.
    dependant("6001", "CANCELLED", {2016, 3, 10}, {2016, 4, 2}); // once, not twice
    dependant("6001", "active", {2010, 1, 1}, {2015, 1, 1});
    run(p, "PolChange", {{"PolChangeFrom", from}, {"PolChangeTo", to}});
    const QStringList changes = file(QStringLiteral("polchange_6_12_9-4-7.csv"));
    ASSERT_EQ(changes.size(), 3);
    // The spacing around the second count is uneven and part of the format. Near the end, 160 is
    // the member's present premium and 140 the one stored with the movement.
    EXPECT_EQ(changes[1], "6001 , S , Dlamini , 8001015800085 , 2 ,2 , Family , Basic , " + dt(2016, 3, 1) + " , Thandi , " + dt(2024, 7, 31) +
                              " , Cash , PO Box 1 , Main St , Borelo , 0001 , 0820000001 , 160 , 140 , Acme");
    EXPECT_TRUE(changes[2].startsWith(QStringLiteral("6003 , S , Dlamini , 8001015800085 , 0 ,0 , Eight , Basic , ")));
    EXPECT_EQ(audits().back().description, QStringLiteral("Report, Policies : Policies Changes."));
}

// The child lists give each member a line with room for five dependants and start another line for
// the sixth. The limit for older than 21 is 7665 days, or 21 times 365: 7665 is not over it, 7666
// is.
TEST_F(PolicyMovementsTest, AgeListsGroupUpToFiveDependants) {
    member({"3001", 3, 1, {2000, 1, 1}});
    // Six dependants, A to F, each a day older than the one before. The one-letter text lives
    // until the end of the call, long enough for dependant() to store it.
    for (int i = 0; i < 6; ++i) dependant("3001", "ACTIVE", {2000, 1, 1}, {2000, 1, 1}, 2, kListDay.addDays(-8000 - i), QByteArray(1, char('A' + i)).constData());
    member({"3002", 8, 1, {2000, 1, 1}});
    // S is suspended and comes before any active dependant, so it must not appear; C is suspended
    // too but follows B and takes the second place on the line.
    dependant("3002", "SUSPENDED", {2000, 1, 1}, {2000, 1, 1}, 7, kListDay.addDays(-9000), "S");
    dependant("3002", "ACTIVE", {2000, 1, 1}, {2000, 1, 1}, 7, kListDay.addDays(-7666), "B");
    dependant("3002", "SUSPENDED", {2000, 1, 1}, {2000, 1, 1}, 7, kListDay.addDays(-7700), "C");
    dependant("3002", "ACTIVE", {2000, 1, 1}, {2000, 1, 1}, 2, kListDay.addDays(-7665), "X");   // 7665 days: not over
    dependant("3002", "ACTIVE", {2000, 1, 1}, {2000, 1, 1}, 2, kListDay.addDays(30), "F");      // not born yet
    member({"3003", 4, 1, {2000, 1, 1}});
    dependant("3003", "ACTIVE", {2000, 1, 1}, {2000, 1, 1}, 2, kListDay.addDays(-9000));
    member({"3004", 3, 1, {2000, 1, 1}});
    // One day to either side of both limits: the list of those nearly 21 takes 7604 and 7666 days
    // but neither 7603 nor 7667.
    for (int d : {7603, 7604, 7666, 7667}) dependant("3004", "ACTIVE", {2000, 1, 1}, {2000, 1, 1}, 2, kListDay.addDays(-d), "Y");
    dependant("3004", "ACTIVE", {2000, 1, 1}, {2000, 1, 1}, 6, kListDay.addDays(-8000), "U");
    // Each line ends with the member's last receipt, chosen by date: for 3001 that is 101 of May
    // 2024. The two receipts of 3004 have the same time, so the later key, 301, wins.
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, DATUM, Operator) values ('3001', '100', '2024-01-05 10:00', 'Ann'), "
                             "('3001', '101', '2024-05-05 10:00', 'Ben'), ('3001', '99', '2023-05-05 10:00', 'Cat'), "
                             "('3004', '300', '2024-02-02 08:00', 'Dee'), ('3004', '301', '2024-02-02 08:00', 'Eve')"));   // one time: the later key
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    // Builds one dependant as the lists show it, with the birth date worked out from the age in
    // days.
    auto entry = [](const char* ini, int days) { return QString::fromLatin1(ini) + QStringLiteral(" Dlamini , ") + ui::shortDate(kListDay.addDays(-days)); };
    p.Button83Click();
    QStringList lines = file(QStringLiteral("ChildOlder21_6_12.csv"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Member No, Initials, Surname, Dependant Initials, Dependant Surname, Dependant DOB, Member Tipe, "
                                       "Organization, Care Off, P.O. Box, City, Zip, CellPhone, Age, Payment Method, branch"));
    const QString first = lines[1];
    EXPECT_TRUE(first.startsWith(QStringLiteral("3001 , S , Dlamini , A , Dlamini , ") + ui::shortDate(kListDay.addDays(-8000)) +
                                 QStringLiteral(" , Basic , Acme , PO Box 1 , Main St , Borelo , 0001 , 0820000001 ,  21.90 , Cash , ACTIVE , Borelo , ")));
    EXPECT_TRUE(first.endsWith(entry("E", 8004) + QStringLiteral(" , 101 , Ben , ") + dt(2024, 5, 5))) << first.toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("3001 , S , Dlamini , F , ")));
    // F stands alone on the second line, so the four other places are empty, and the receipt is
    // repeated.
    EXPECT_TRUE(lines[2].contains(entry("F", 8005) + QStringLiteral(" ,  ,  ,  ,  , 101 , Ben")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("3002 , S , Dlamini , B , ")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("3004 , S , Dlamini , Y , ")));   // 7666 and 7667 days
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" , 301 , Eve , ") + dt(2024, 2, 2))) << lines[4].toStdString();
    // Three empty places for dependants, then an empty receipt number and operator. Without a
    // receipt the date is not blank but the first date the program knows.
    EXPECT_TRUE(lines[3].contains(entry("B", 7666) + QStringLiteral(" , ") + entry("C", 7700) + QStringLiteral(" ,  ,  ,  ,  ,  , ") +
                                  ui::shortDate(ui::kFirstDate)));

    p.Button84Click();
    lines = file(QStringLiteral("ChildAlmost21_6_12.csv"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("3002 , S , Dlamini , B , ")));
    EXPECT_TRUE(lines[2].contains(entry("Y", 7604) + QStringLiteral(" , ") + entry("Y", 7666) + QStringLiteral(" ,  ,  ,  , ")));
    // Of all the dependants only U has relation 6, and U alone makes up this list.
    p.Button76Click();
    lines = file(QStringLiteral("StudentOlder25_6_12.csv"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("3004 , S , Dlamini , U , ")));
    EXPECT_EQ(audits().back().description, QStringLiteral("Report, Policies : Children older then 21."));
}

TEST_F(PolicyMovementsTest, AlertsAndDependantMovement) {
    member({"4001", 3, 1, {2000, 1, 1}});
    member({"4002", 3, 1, {2000, 1, 1}});
    // Each alert date that is set gives a line of its own with its own text, so 4001 gets two. The
    // 2010 date of 4002 must give none.
    db().exec(QStringLiteral("update lededata set aldate1 = '2024-02-01 08:00', aldate4 = '2024-03-01 08:00' where lidno = '4001'"));
    db().exec(QStringLiteral("update lededata set aldate1 = '2010-01-01 00:00' where lidno = '4002'"));
    db().exec(QStringLiteral("insert into alert (lidno, `user`, what, comments, whena) values ('4001', 'Ann', 'Check notes', 'called, no answer', "
                             "'2024-05-02 14:05:09'), ('4002', 'Ann', 'Check premium', 'x', '2024-04-30 10:00')"));
    // Dependant movement from 1 January: the day before is 31 December.
    dependant("4001", "CANCELLED", {2020, 1, 1}, {2024, 1, 1});
    dependant("4001", "ACTIVE", {2020, 1, 1}, {2023, 6, 1});
    // The dependant's status changed before the window opens, so the count does not move within it
    // and the member gets no line.
    dependant("4002", "ACTIVE", {2020, 1, 1}, {2023, 12, 31});   // the day before: not listed
    auto w = open();
    ReportPanel& p = *w->get<ReportPanel>();
    run(p, "CheckBox464", {});
    EXPECT_EQ(file(QStringLiteral("alerts_4_7.csv")),
              (QStringList{"Member, Branch, Date, Alert ", "4001,Borelo," + dt(2024, 2, 1) + ", Postal address incorrect. ",
                           "4001,Borelo," + dt(2024, 3, 1) + ", Contact Head Office. "}));
    run(p, "CheckBox64", {{"dt115", {2024, 5, 1}}, {"dt111", {2024, 5, 31}}});
    // The comment's own comma is written without quotes, so this file cannot be split on commas
    // into a fixed number of fields; the whole line is compared instead.
    EXPECT_EQ(file(QStringLiteral("alert_2024-6-12_9-4-7.csv")),
              (QStringList{"Member, User, Date, Alert, Comments", "4001,Ann," + dt(2024, 5, 2) + " 14:05:09,Check notes,called, no answer"}));
    run(p, "CheckBox543", {{"dt241", {2024, 1, 1}}, {"dt242", {2024, 1, 31}}});
    // Two dependants on 31 December and one after the cancellation on 1 January give "2,1". The
    // dates here are plain year/month/day and not the short form, so dt() is not used.
    EXPECT_EQ(file(QStringLiteral("dep_move_4_7.csv")),
              (QStringList{"Member, Name, Surname, Id nr, Prev, Now, Change Date, Organization, Tipe, Premium, Pol Status, Pol Status Date, Premium ",
                           "4001,S,Dlamini,8001015800085,2,1,2024/1/1,Acme,Basic,150,Active,2020/1/1,20"}));
}

}  // namespace
