/*
 * Checks how a new member is taken on: the plain rules for numbers, dates and codes, saves typed
 * by hand, branch sign-ups and re-joins, and saves that break half way. Tests of the form log in,
 * open the form or load a sign-up, then save and compare the rows in the database and the files on
 * the share; the numbering tests call newmember::save directly. The fixture sets the member
 * counter to 1000 and a search starts seven below it, so 993 is the first number given on an empty
 * table. Errors and messages pile up in the dialogs lists during a test, so a count of them
 * includes earlier steps.
 */
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QValidator>

#include "MembersFixture.h"
#include "support/Race.h"
#include "shell/MainWindow.h"
#include "members/MemberRules.h"
#include "members/NewMemberPanel.h"
#include "members/NewMemberRules.h"
#include "members/NewMemberSave.h"
#include "platform/sysinfo/SysInfo.h"
#include "app/Subsystems.h"

using namespace testing_hvx;

namespace {

// A valid ID number from its first twelve digits.
QString idNr(const QString& first12) { return first12 + QString::number(members::idCheckDigit(first12)); }

// Sets the fields these tests vary and leaves the rest at their defaults. initialpayment can
// differ from premie, which stays at 100, so a sum of premiums shows which of the two columns it
// was taken from.
Member policy(const QString& lidno, const QString& idno, int status = 3, int initialpayment = 100, int plan = 1) {
    Member m;
    m.lidno = lidno;
    m.idno = idno;
    m.status = status;
    m.initialpayment = initialpayment;
    m.plan = plan;
    return m;
}
// The status here is the dependant's own, held as text, and is separate from the numeric status of
// the policy it belongs to. Tests set the two apart to see which one a rule looks at.
Dependant dependant(const QString& lidno, const QString& idno, const QString& ini = QStringLiteral("Thabo"),
                    const QString& status = QStringLiteral("ACTIVE")) {
    Dependant d;
    d.lidno = lidno;
    d.idno = idno;
    d.ini = ini;
    d.status = status;
    return d;
}

// Every field is text, as it goes into the sign-up row: rel holds the relation's number, such as
// "2" for a child, and gend a word whose capitals matter, as "male" is not read as "Male".
struct SignupDependant {
    QString sur, name, id, rel, gend;
};
// The defaults make one complete sign-up: Plan B at 150 by debit order, joined on 10 February
// 2016, with an ID number that gives the birth date 15 June 1985. A test changes just the part it
// is about.
struct Signup {
    QString idno = idNr(QStringLiteral("850615500908"));
    QString sur = QStringLiteral("Dlamini"), first = QStringLiteral("Sipho");
    QString joinDate = QStringLiteral("2016-02-10");
    QString datemod = QStringLiteral("2016-02-10 09:05:07");
    QString amount = QStringLiteral("150"), premium = QStringLiteral("150");
    QString op = QStringLiteral("Branch Clerk"), paymeth = QStringLiteral("Debit Order");
    QString polTipe = QStringLiteral("Plan B"), branch = QStringLiteral("Castry");
    // The two documents differ in size, 100000 and 200000 bytes, so a file on the share can be
    // matched to its source by its size alone.
    QByteArray memsign = QByteArray(100000, 'a'), memsignstop = QByteArray(200000, 'b');
    std::vector<SignupDependant> deps;
};

// Adds to the member fixture what a save of a new member needs: a folder for scans, prices for
// both plans, counters for numbers and receipts, and the lists for marital state and language.
class NewMemberTest : public MembersTest {
protected:
    // The base SetUp runs first because it creates the branch rows; the update of the counters
    // below would otherwise find no rows to change.
    void SetUp() override {
        MembersTest::SetUp();
        share = tmp->path() + QStringLiteral("/scans");
        QDir().mkpath(share);
        // Written before loginAs makes the window, whose session holds a Config of its own. A
        // later test empties that one to play a missing share.
        Config::write(folder(), {{QStringLiteral("ScansShare"), share}});
        // Company 1, plans 1 and 2, member type 0 for the main member. Plan B therefore costs 150,
        // with 15 for the insurer and a cover of 10000, and these figures come back in the saved
        // member and receipt rows.
        givenPremium(1, 1, 0, 80, 8, QStringLiteral("5000"));
        givenPremium(1, 2, 0, 150, 15, QStringLiteral("10000"));
        // There is no where clause, so both branches start with the same counters. A test that
        // names no branch reads Borelo's.
        db().exec(QStringLiteral("update branch set nextmember = 1000, nextrec = 500"));
        // The order gives the codes again: Married is 1 and Single 2 here, Afrikaans 1 and English
        // 2 in the next list, as the rules for sign-up texts return them.
        givenCodes(12, {QStringLiteral("Married"), QStringLiteral("Single"), QStringLiteral("Widowed"), QStringLiteral("Divorced")});
        givenCodes(11, {QStringLiteral("Afrikaans"), QStringLiteral("English")});
    }
    NewMemberPanel* form() { return win->get<NewMemberPanel>(); }
    // Goes through the menu action, as an operator would. isHidden looks at the widget's own
    // state, so the check does not depend on its parents being on screen.
    void openForm() {
        win->action(QStringLiteral("Add1"))->trigger();
        ASSERT_TRUE(!form()->isHidden());
    }
    // The required fields of a new member by hand.
    void fill(const QString& id, const QString& payment = QStringLiteral("Cash")) {
        form()->NInit->setText(QStringLiteral("AB"));
        form()->NSur->setText(QStringLiteral("Khumalo"));
        form()->NId->setText(id);
        // Setting the text moves no focus, so the handler for leaving the field is called by hand.
        // It checks the number and works out the birth date and age.
        form()->NIdExit();
        // The first company and the second plan are stored as codes 1 and 2, one more than their
        // index. This makes the new member a Plan B member with a premium of 150.
        form()->NComp->setCurrentIndex(0);
        form()->NPol->setCurrentIndex(1);
        // findText gives -1 for a method that is not in the list, which would leave the field
        // without a choice, so the caller must spell the method as the list does.
        form()->NBetmet->setCurrentIndex(form()->NBetmet->findText(payment));
    }
    // The column name is joined into the statement because a placeholder can stand for a value but
    // not for a column. Pass just the name of a real column of branch, such as nextrec.
    qlonglong counter(const char* name = "nextmember", const QString& branch = QStringLiteral("Borelo")) {
        return db().query(QStringLiteral("select ") + QString::fromLatin1(name) + QStringLiteral(" as n from branch where branchname = ?"),
                          {branch}).first().toInt(u"n");
    }
    // Columns and values are two lists matched by position, so a column added to one needs its
    // value at the same place in the other. The status is "Waiting", which a completed save later
    // changes. Returns the row's tranid, the key that loadSignup takes.
    qlonglong givenSignup(const Signup& s) {
        QStringList cols{"IdNo", "SurName", "FirstName", "JoinDate", "datemod", "AmountPaid", "Premium", "Operator", "paymeth",
                         "PolTipe", "branch", "memsign", "memsignstop", "Status", "maingend", "married", "accholder", "accnr",
                         "acctype", "bankname", "branchnr", "daydeduct", "startdate", "TelCell", "Address3"};
        db::Params p{s.idno, s.sur, s.first, s.joinDate, s.datemod, s.amount, s.premium, s.op, s.paymeth, s.polTipe, s.branch,
                     s.memsign, s.memsignstop, QStringLiteral("Waiting"), QStringLiteral("Male"), QStringLiteral("Married"),
                     QStringLiteral("S Dlamini"), QStringLiteral("62001234"), QStringLiteral("Cheque"), QStringLiteral("Borelo Bank"),
                     QStringLiteral("250655"), QStringLiteral("25"), QStringLiteral("2016-03-01"), QStringLiteral("0825550101"),
                     QStringLiteral("Castry")};
        // Dependants lie in numbered columns of the same row, counted from 1: the first element
        // goes to Depen1Sur, Depen1Name, Depen1Id, Depen1Relation and dep1gend. The values are
        // appended in that same order.
        for (size_t i = 0; i < s.deps.size(); ++i) {
            const QString n = QString::number(i + 1);
            for (const QString& c : {"Depen" + n + "Sur", "Depen" + n + "Name", "Depen" + n + "Id", "Depen" + n + "Relation", "dep" + n + "gend"})
                cols << c;
            const SignupDependant& d = s.deps[i];
            p << d.sur << d.name << d.id << d.rel << d.gend;
        }
        // The placeholders are made from the number of columns, so the statement fits however many
        // dependants were added.
        db().exec(QStringLiteral("insert into branchmember (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                      QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
                  p);
        return qlonglong(db().lastInsertId());
    }
    // Copies the result into a vector so that a test can check its size and reach rows by index.
    // Where the order matters, the statement must ask for it.
    std::vector<db::Row> rows(const QString& sql, const db::Params& p = {}) {
        auto r = db().query(sql, p);
        return {r.begin(), r.end()};
    }
    QString share;
};

// These rules are plain functions, so the test uses no fixture and touches no database or window.
// Each table below pairs an input with its expected result.
TEST(NewMemberRules, NumbersSuffixesDatesAndCodes) {
    using namespace newmember;
    // Without flags a number is padded to eight digits, and a longer one keeps all its digits, as
    // 123456789 does. The first flag widens it to eleven digits and the second puts an F in front:
    // 12343 becomes F00000012343. Reading the text back must give the same number.
    struct N { qlonglong n; Numbering how; const char* text; };
    for (const N& c : {N{993, {}, "00000993"}, N{123456789, {}, "123456789"}, N{12343, {true, true}, "F00000012343"},
                       N{12343, {true, false}, "00000012343"}}) {
        EXPECT_EQ(numberText(c.n, c.how), QString::fromLatin1(c.text));
        EXPECT_EQ(numberValue(QString::fromLatin1(c.text)), c.n);
    }
    // The search starts seven below the counter but not below 1: 1000 gives 993, while 3 would
    // give -4 and is raised to 1.
    EXPECT_EQ(firstCandidate(1000), 993);
    EXPECT_EQ(firstCandidate(3), 1);
    EXPECT_EQ(paddedNumber(QStringLiteral("4521")), QStringLiteral("00004521"));

    // The suffix is the last two digits where the number ends in two. "000123A4" gives 23, passing
    // over the lone 4, and a text without digits comes back whole. The suffix picks the library
    // table and the share folder of a member, such as imagelibrary93 for 00000993.
    struct S { const char* number; const char* suffix; };
    for (const S& c : {S{"00001278", "78"}, S{"F00000452345", "45"}, S{"000123A4", "23"}, S{"ABCD12XY", "12"}, S{"ABCDEFGH", "ABCDEFGH"}})
        EXPECT_EQ(imageSuffix(QString::fromLatin1(c.number)), QString::fromLatin1(c.suffix)) << c.number;

    // The February cases cover the leap year rule in full: 2016 and 2000 have a 29th, 2015 and
    // 1900 do not. 30 April shows that a month's last day is its own month end.
    struct M { QDate day; QDate end; };
    for (const M& c : {M{{2016, 1, 8}, {2016, 1, 31}}, M{{2016, 2, 10}, {2016, 2, 29}}, M{{2015, 2, 1}, {2015, 2, 28}},
                       M{{2000, 2, 5}, {2000, 2, 29}}, M{{1900, 2, 5}, {1900, 2, 28}}, M{{2024, 4, 30}, {2024, 4, 30}}})
        EXPECT_EQ(monthEnd(c.day), c.end) << c.day.toString().toStdString();

    // The ID number has a two-digit year, so the century is chosen to keep the birth date from
    // lying after today. On 1 June 2016 "160101" is 2016, but "170101" would be in the future and
    // becomes 1917. 29 February 1999 does not exist and "85" is too short; both give no date,
    // compared here as a null QDate.
    struct B { const char* id; QDate today; QDate birth; };
    const QDate y2016(2016, 6, 1);
    for (const B& c : {B{"8501015009087", y2016, {1985, 1, 1}}, B{"1203040000000", y2016, {2012, 3, 4}},
                       B{"1601010000000", y2016, {2016, 1, 1}}, B{"1701010000000", y2016, {1917, 1, 1}},
                       B{"0002290000000", {2024, 1, 1}, {2000, 2, 29}}, B{"9902290000000", y2016, {}}, B{"85", y2016, {}}})
        EXPECT_EQ(signupBirthDate(QString::fromLatin1(c.id), c.today).value_or(QDate()), c.birth) << c.id;

    // The comparison minds capitals: "Male" alone gives 1 in these cases, and "male" falls to 2
    // like "Female".
    EXPECT_EQ(signupSex(QStringLiteral("Male")), 1);
    EXPECT_EQ(signupSex(QStringLiteral("male")), 2);
    EXPECT_EQ(signupSex(QStringLiteral("Female")), 2);
    // Each text is given to both functions. Marital state ignores capitals and falls back to 2,
    // Single, for an unknown or empty text; language gives 1 for "Afrikaans" and 2 for the rest. A
    // text meant for one function therefore shows the fallback of the other.
    struct T { const char* text; int marital; int language; };
    for (const T& c : {T{"Married", 1, 2}, T{"SINGLE", 2, 2}, T{"widowed", 3, 2}, T{"Divorced", 4, 2}, T{"Afrikaans", 2, 1}, T{"", 2, 2}}) {
        EXPECT_EQ(maritalFromText(QString::fromLatin1(c.text)), c.marital) << c.text;
        EXPECT_EQ(languageFromText(QString::fromLatin1(c.text)), c.language) << c.text;
    }
}

// Follows one member typed by hand from the menu to the saved rows. The payment method is the
// combined one, so both the debit part and the stop order part of the form are filled and must end
// up in the same save.
TEST_F(NewMemberTest, ANewMemberByHandIsSavedNumberedAndOpened) {
    loginAs();
    openForm();
    EXPECT_EQ(form()->Label2753->text(), QStringLiteral("New Member"));
    EXPECT_EQ(form()->NMemNo->text(), QStringLiteral("Auto Allocate"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("New member process started."));
    const QString id = idNr(QStringLiteral("750312500908"));
    fill(id, QStringLiteral("Debit + Stop Order"));
    form()->NTit->setText(QStringLiteral("Mr"));
    form()->Gend->setCurrentIndex(1);
    form()->DateJoin->setDate(QDate(2024, 6, 1));
    // A change of the join date is carried over to the policy date. TheFormsOwnHandlers checks the
    // opposite direction.
    EXPECT_EQ(form()->PolDate->date(), QDate(2024, 6, 1));
    form()->NBetmetChange();
    EXPECT_TRUE(!form()->AddDebit->isHidden());
    EXPECT_TRUE(!form()->Switch3->isHidden());
    form()->NAcc->setText(QStringLiteral("A Khumalo"));
    form()->NAccNr->setText(QStringLiteral("1234567"));
    form()->NAccTipe->setCurrentIndex(1);
    // For the combined method the debit part shows first, with a switch; pressing the switch
    // brings up the stop order part, whose fields are filled next.
    form()->Switch3Click();
    EXPECT_TRUE(!form()->AddStop->isHidden());
    form()->NStopEmp1->setEditText(QStringLiteral("03 SAPS"));
    form()->NsalNr->setText(QStringLiteral("S-77"));
    form()->NStopStart->setDate(QDate(2024, 7, 1));
    form()->Recrui->setEditText(QStringLiteral("Agent Nkosi"));
    // Index 1 is Castry, so the member is filed there, yet the number comes from Borelo's counter,
    // as the check of the counter below shows.
    form()->NewBranch->setCurrentIndex(1);
    form()->AddMemClick();

    ASSERT_FALSE(!form()->isHidden());
    auto members = rows(QStringLiteral("select * from lededata"));
    ASSERT_EQ(members.size(), 1u);
    const db::Row& r = members[0];
    struct Col { const char16_t* name; QString value; };
    // Codes follow from the choices above: the seventh payment method is betmet 7, the second plan
    // is lidtipe 2. The four amounts come from the premium row for Plan B. Marital state and
    // language were not chosen on the form and are stored as 0.
    for (const Col& c : {Col{u"lidno", "00000993"}, {u"sur", "Khumalo"}, {u"ini", "AB"}, {u"shortname", "Mr"}, {u"idno", id},
                         {u"orgid", "1"}, {u"lidtipe", "2"}, {u"status", "3"}, {u"betmet", "7"}, {u"sex", "1"}, {u"premie", "150"},
                         {u"initialpayment", "150"}, {u"addprem", "150"}, {u"coveramount", "10000"}, {u"insurercontr", "15"},
                         {u"mndagter", "0"}, {u"recruiter", "Agent Nkosi"}, {u"branch", "Castry"}, {u"cardsprinted", "0"},
                         {u"troustat", "0"}, {u"taal", "0"}})
        EXPECT_EQ(r.str(c.name), c.value) << QString::fromUtf16(c.name).toStdString();
    // Without a receipt the five dates, bettot among them, equal the join date. A sign-up with a
    // first payment moves bettot on to the end of the month instead.
    for (const char16_t* d : {u"aanstdat", u"eisdat", u"bettot", u"joindat", u"datadr"}) EXPECT_EQ(r.date(d), QDate(2024, 6, 1));
    EXPECT_EQ(r.date(u"gebdat"), QDate(1975, 3, 12));
    EXPECT_EQ(counter(), 994);   // 993 was free: the counter moves to the number after it, lower than before

    // Both parts of the combined method share one row of tbldebitorder: the account fields and the
    // employer fields stand side by side, not in two rows.
    auto debit = rows(QStringLiteral("select * from tbldebitorder"));
    ASSERT_EQ(debit.size(), 1u);
    EXPECT_EQ(debit[0].str(u"lidno"), QStringLiteral("00000993"));
    EXPECT_EQ(debit[0].str(u"Rek_Naam"), QStringLiteral("A Khumalo"));
    EXPECT_EQ(debit[0].str(u"Tipe_Rek"), QStringLiteral("Cheque"));
    EXPECT_EQ(debit[0].str(u"EmpName1"), QStringLiteral("03 SAPS"));
    EXPECT_EQ(debit[0].str(u"SalNr"), QStringLiteral("S-77"));
    EXPECT_EQ(debit[0].date(u"StartStop"), QDate(2024, 7, 1));

    // After the save the member panel has the new member open and asks about dependants, and the
    // last audit entry carries the number that was just given.
    EXPECT_TRUE(!m->PanAskDepen->isHidden());
    EXPECT_EQ(m->CurrentMem->text(), QStringLiteral("00000993"));
    EXPECT_EQ(lastAudit().description, QStringLiteral("New member process completed."));
    EXPECT_EQ(lastAudit().member, QStringLiteral("00000993"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 0);   // no receipt by hand
}

// The connection dies as the first statement after the new member's COMMIT
// is sent: the member stands, and the operator reads its number and what was
// not done, never that it was not saved.
TEST_F(NewMemberTest, WorkAfterTheCommitThatFailsSaysTheMemberIsSaved) {
    loginAs();
    openForm();
    fill(idNr(QStringLiteral("750312500908")));
    // Set after the form is filled and right before the save, so that the commit it waits for is
    // the one of the new member.
    dropAfterCommit(win->db());
    form()->AddMemClick();
    win->db().faults = nullptr;
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 1);
    // The form closes even though opening the member failed. The member is on file, and a form
    // left open would invite a second save of the same person.
    EXPECT_TRUE(form()->isHidden());
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Member 00000993 is saved, but it was not opened: "
                                                            "the connection to the database was lost.\n")))
        << dialogs.errors[0].toStdString();
    // Every error is searched, not just the first, because a later message claiming that nothing
    // was saved would contradict the row on file.
    for (const QString& e : dialogs.errors) EXPECT_FALSE(e.contains(QLatin1String("not saved"))) << e.toStdString();
}

// The expected codes are the places of the methods in the payment list, counted from 1: Debit
// Order is third, Stop Order sixth, Staff Payment ninth.
TEST_F(NewMemberTest, PaymentMethodsAreStoredAsTheirCodes) {
    loginAs();
    struct Case { const char* method; int code; bool debit, stop; };
    int n = 0;
    for (const Case& c : {Case{"Cash", 1, false, false}, Case{"Debit Order", 3, true, false}, Case{"Stop Order", 6, false, true},
                          Case{"Staff Payment", 9, false, false}}) {
        openForm();
        // The loop counter becomes the twelfth digit, which gives each pass another ID number with
        // a fitting check digit. With one number for every pass, the later saves would concern a
        // person already on file.
        fill(idNr(QStringLiteral("80010150090") + QString::number(n++)), QString::fromLatin1(c.method));
        // Account and salary number are typed for every method, Cash included. The checks below
        // then show that the method decides what is stored, not whether a field was filled.
        form()->NAccNr->setText(QStringLiteral("555"));
        form()->NsalNr->setText(QStringLiteral("S-1"));
        form()->AddMemClick();
        // Read from the member panel, which opens each saved member. The numbers do not rise from
        // pass to pass: after 993 the counter is 994, and the next search starts at 987.
        const QString number = m->CurrentMem->text();
        EXPECT_EQ(db().query(QStringLiteral("select betmet from lededata where lidno = ?"), {number}).first().toInt(u"betmet"), c.code)
            << c.method;
        auto d = rows(QStringLiteral("select * from tbldebitorder where lidno = ?"), {number});
        EXPECT_EQ(d.size(), c.debit || c.stop ? 1u : 0u) << c.method;
        if (!d.empty()) {
            // The fields of the part that the method does not use must be empty, although they
            // were typed above.
            EXPECT_EQ(d[0].str(u"Rek_No"), c.debit ? QStringLiteral("555") : QString()) << c.method;
            EXPECT_EQ(d[0].str(u"SalNr"), c.stop ? QStringLiteral("S-1") : QString()) << c.method;
        }
    }
}

// The counter moves to the number after the one given, lower than before
// when a number below it was free; the next search starts seven below that.
TEST_F(NewMemberTest, NumbersAreSearchedFromSevenBelowTheCounterWhichMovesToTheNumberAfter) {
    struct Case { qlonglong counter; std::vector<int> taken; QString database; bool funeral; QStringList numbers; qlonglong after; };
    // In the first case 993 to 999 are taken, so the search from 993 ends at 1000 and the counter
    // moves to 1001; the next search starts at 994, passes 1000, now taken too, and gives 1001,
    // leaving 1002. In the second case 993 is free: the counter drops to 994, the next search
    // starts at 987, finds it free and leaves 988.
    const std::vector<Case> cases = {
        {1000, {993, 994, 995, 996, 997, 998, 999}, {}, false, {"00001000", "00001001"}, 1002},
        {1000, {}, {}, false, {"00000993", "00000987"}, 988},
        {1000, {993, 995}, {}, false, {"00000994", "00000988"}, 989},
        // A long run of taken numbers, and rows that are not numbers of this width.
        {1000, {993, 994, 995, 996, 997, 998, 999, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1012},
         {}, false, {"00001011", "00001013"}, 1014},
        {12350, {}, "pelcora", true, {"F00000012343"}, 12344},
        {12350, {}, "pelcora", false, {"00000012343"}, 12344},
        {12350, {12343, 12345}, "pelcora", true, {"F00000012344", "F00000012338"}, 12339},
        {5, {}, {}, false, {"00000001", "00000002"}, 3},
        // Numbers past eight digits keep all of them.
        {100000005, {99999998, 100000000}, {}, false, {"99999999", "99999993"}, 99999994},
        // Every eight-digit number from the search on is taken: the nine-digit ones follow.
        {100000002, {99999995, 99999996, 99999997, 99999998, 99999999, 100000000}, {}, false, {"100000001"}, 100000002},
        {99999990, {99999983, 99999984, 99999985, 99999986, 99999987, 99999988, 99999989, 99999990, 99999991, 99999992,
                     99999993, 99999994, 99999995, 99999996, 99999997, 99999998, 99999999, 100000000, 100000001},
         {}, false, {"100000002"}, 100000003},
    };
    for (const Case& c : cases) {
        // Clearing removes the branches and premiums set up by the fixture as well, so they are
        // put back before the counter can be set for this case.
        clearTables();
        givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
        givenPremium(1, 1, 0, 80, 8);
        db().exec(QStringLiteral("update branch set nextmember = ?"), {c.counter});
        // Taken numbers are written in the shape this case looks for, with eleven digits for
        // pelcora and an F for funerals. A number in another shape would not block the search.
        for (int t : c.taken)
            givenMember(policy(newmember::numberText(t, {c.database == QLatin1String("pelcora"), c.funeral}), QStringLiteral("x%1").arg(t)));
        // Rows the search passes over: another shape, a number with a trailing blank, a funeral number.
        for (const char* other : {"0000100A", "F00000001000", "00000999 "}) givenMember(policy(QString::fromLatin1(other), QStringLiteral("o")));
        // The fields are the few these saves need. Payment code 1 is Cash, so no debit order row
        // comes into play, and calling save directly leaves the form and its checks out of the
        // test.
        newmember::Capture in;
        in.initials = QStringLiteral("A");
        in.surname = QStringLiteral("B");
        in.company = in.plan = in.payCode = 1;
        in.funeral = c.funeral;
        in.joinDate = QDate(2024, 6, 1);
        const newmember::Context ctx{QStringLiteral("John Smith"), QStringLiteral("Borelo"), QStringLiteral("AA"), c.database, share};
        int n = 0;
        for (const QString& expected : c.numbers) {
            in.idno = QStringLiteral("id%1").arg(n++);
            // With the counter at 12350 and 12343 and 12345 taken, the first funeral save gives
            // F00000012344 and sets the counter to 12345. The second starts at 12338, finds it
            // free and leaves 12339, the value expected after the loop.
            const auto out = newmember::save(db(), in, ctx);
            EXPECT_TRUE(out.saved);
            EXPECT_EQ(out.number, expected) << c.counter;
        }
        EXPECT_EQ(counter(), c.after) << c.counter;
        // Pelcora keeps one counter in every branch row.
        if (c.database == QLatin1String("pelcora")) {
            EXPECT_EQ(counter("nextmember", QStringLiteral("Castry")), c.after);
        }
    }
}

// The free number comes with the counter's lock, however long the run of
// taken numbers: the numbers are never walked while the counter is held.
TEST_F(NewMemberTest, TheFreeNumberIsFoundWithoutWalkingWhileTheCounterIsHeld) {
    // One workstation's connection, its statements known from a first save.
    auto c = newConnection();
    // Saves one member behind a run of taken numbers and returns how many round trips the save
    // took. Each call starts from empty tables and a counter of 1000, so calls differ only in the
    // length of the run.
    auto trips = [&](int taken) {
        clearTables();
        givenBranches({QStringLiteral("Borelo")});
        db().exec(QStringLiteral("update branch set nextmember = 1000"));
        if (taken) {
            QStringList values;
            // The run covers 993 up to 992 + taken, so the first free number is 993 + taken. The
            // rows go in as one statement, which keeps the run of 16000 quick to set up.
            for (int t = 993; t < 993 + taken; ++t) values << QStringLiteral("('%1', 'x')").arg(newmember::numberText(t, {}));
            db().exec(QStringLiteral("insert into lededata (lidno, idno) values ") + values.join(QStringLiteral(", ")));
        }
        newmember::Capture in;
        in.initials = QStringLiteral("A");
        in.surname = QStringLiteral("B");
        in.idno = QStringLiteral("id");
        in.company = in.plan = in.payCode = 1;
        in.joinDate = QDate(2024, 6, 1);
        // The count is read just before the save and on the connection that saves. The set-up
        // above runs on the other connection and does not enter into it.
        const quint64 before = c->stats().roundTrips;
        const auto out = newmember::save(*c, in, {QStringLiteral("W"), QStringLiteral("Borelo"), QString(), QString(), QString()});
        EXPECT_EQ(out.number, newmember::numberText(993 + taken, {})) << taken;
        EXPECT_EQ(counter(), 993 + taken + 1) << taken;
        return c->stats().roundTrips - before;
    };
    // The result of this first call is dropped. It lets the connection learn its statements, so
    // that the next call measures a save without that extra cost.
    trips(0);
    const quint64 none = trips(0);
    EXPECT_LE(none, 6u);
    // The number of trips must be equal, not just small: if the search asked for one number at a
    // time, a run of 10 would already take more trips than none.
    for (int taken : {10, 60, 2000, 16000}) EXPECT_EQ(trips(taken), none) << taken;
}

TEST_F(NewMemberTest, ABranchWithoutAMemberCounterIsRefusedInWords) {
    loginAs();
    openForm();
    fill(idNr(QStringLiteral("900101500908")));
    // The row goes after the login and the filling of the form, so the save is the first step that
    // finds the counter missing.
    db().exec(QStringLiteral("delete from branch where branchname = 'Borelo'"));
    form()->AddMemClick();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("There is no member counter for the branch \"Borelo\". The new member was not saved.")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 0);
    // The form stays open after the refusal, with the entries still in it.
    EXPECT_TRUE(!form()->isHidden());
}

// Holds two policies of one person under 00004521, one active and one cancelled, and an active
// dependant. The first part runs each check by its effect on rows and counter, the second part
// looks at the warnings on the form.
TEST_F(NewMemberTest, ChecksRefuseOrWarnAndLeaveTheCounterAlone) {
    loginAs();
    const QString other = idNr(QStringLiteral("700101500908"));
    givenMember(policy(QStringLiteral("00004521"), other, 3, 70));
    givenMember(policy(QStringLiteral("00004521"), other, 6, 40));
    const QString depId = idNr(QStringLiteral("100101500908"));
    givenDependant(dependant(QStringLiteral("00004521"), depId));
    // Each case starts from a form that would be accepted, and change then spoils one field. That
    // way a refusal can be laid to that field alone.
    struct Case {
        const char* what;
        std::function<void(NewMemberPanel&)> change;
        bool saved;
    };
    // The number 4521 belongs to the person set up above, while the form holds another ID number,
    // so that save is refused. An ID number that is already a dependant's is the one case here
    // that warns and still saves.
    const std::vector<Case> cases = {
        {"initials of one blank", [](NewMemberPanel& f) { f.NInit->setText(QStringLiteral(" ")); }, false},
        {"no plan", [](NewMemberPanel& f) { f.NPol->setCurrentIndex(-1); }, false},
        {"no ID number", [](NewMemberPanel& f) { f.NId->clear(); }, false},
        {"another person's number", [](NewMemberPanel& f) { f.NMemNo->setText(QStringLiteral("4521")); }, false},
        {"an active dependant's ID", [&](NewMemberPanel& f) { f.NId->setText(depId); }, true},
    };
    for (const Case& c : cases) {
        openForm();
        fill(idNr(QStringLiteral("900101500908")));
        c.change(*form());
        form()->AddMemClick();
        // Two rows were there before, so 3 means that the member was added and 2 that the save was
        // refused.
        EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), c.saved ? 3 : 2) << c.what;
        EXPECT_EQ(counter(), c.saved ? 994 : 1000) << c.what;   // the number after 993, the one given
        // Takes away the member an accepted case added and resets the counter, so the next case
        // again begins with two rows and 1000.
        db().exec(QStringLiteral("delete from lededata where lidno <> '00004521'"));
        db().exec(QStringLiteral("update branch set nextmember = 1000"));
    }
    // What each refusal showed.
    openForm();
    fill(idNr(QStringLiteral("900101500908")));
    form()->NId->clear();
    form()->AddMemClick();
    EXPECT_TRUE(!form()->NewMemIdErr->isHidden());
    openForm();
    fill(idNr(QStringLiteral("900101500908")));
    // The save pads the typed number to 00004521 in the field itself before comparing it, which is
    // why the text is checked after the refusal.
    form()->NMemNo->setText(QStringLiteral("4521"));
    form()->AddMemClick();
    EXPECT_EQ(form()->NMemNo->text(), QStringLiteral("00004521"));
    EXPECT_TRUE(!form()->MemNrWrong->isHidden());
    form()->MemNoWrongOkClick();
    EXPECT_FALSE(!form()->MemNrWrong->isHidden());
    openForm();
    // This save goes through with a warning, so it leaves a third member row behind.
    fill(depId);
    form()->AddMemClick();
    EXPECT_TRUE(!form()->IDUsed->isHidden());
    // Fields missing: the message names them, and the ID number's warning still shows.
    form()->IdUsedOkClick();
    openForm();
    // The ID number is that of a policy in force, while company and method are cleared: one save
    // must show both the list of missing fields and the warning.
    fill(other);
    form()->NComp->setCurrentIndex(-1);
    form()->NBetmet->setCurrentIndex(-1);
    dialogs.messages.clear();
    // Read from the table instead of written as a number, because the save with the dependant's ID
    // above has added a row.
    const int members = count(QStringLiteral("select count(*) from lededata"));
    form()->AddMemClick();
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Please complete: Company Name, Payment Method")});
    EXPECT_TRUE(!form()->IDUsed->isHidden());
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), members);
}

// The person already has three policies under the number: 70 active, 30 re-joined and 40
// cancelled. Typing that number with the same ID number adds a fourth policy instead of being
// refused.
TEST_F(NewMemberTest, ATypedNumberOfTheSamePersonAddsAPolicy) {
    loginAs();
    const QString id = idNr(QStringLiteral("700101500908"));
    givenMember(policy(QStringLiteral("00004521"), id, 3, 70));
    givenMember(policy(QStringLiteral("00004521"), id, 8, 30));
    givenMember(policy(QStringLiteral("00004521"), id, 6, 40));
    openForm();
    fill(id);
    form()->NMemNo->setText(QStringLiteral("4521"));
    form()->AddMemClick();
    // Newest first, so r[0] is the policy just added.
    auto r = rows(QStringLiteral("select * from lededata where lidno = '00004521' order by tranid desc"));
    ASSERT_EQ(r.size(), 4u);
    // The cancelled policy's 40 is left out: 70 + 30 + 150 = 250. These are initialpayment values;
    // premie is 100 in the rows on file and would give another sum.
    EXPECT_EQ(r[0].toInt(u"addprem"), 70 + 30 + 150);   // in-force policies and the new premium
    EXPECT_EQ(form()->PremAll, 250);
    EXPECT_TRUE(!form()->IDUsed->isHidden());          // a warning only
    EXPECT_FALSE(!m->PanAskDepen->isHidden());
    // A typed number takes nothing from the counter, so it stays where it was.
    EXPECT_EQ(counter(), 1000);
}

// Bad input is held at entry: texts no longer than their columns, dates in
// the system's range, member numbers in the forms the numbering takes.
TEST_F(NewMemberTest, EntriesAreHeldToWhatTheColumnsDatesAndNumberingTake) {
    loginAs();
    openForm();
    EXPECT_EQ(form()->NPAddCode->maxLength(), 10);
    EXPECT_EQ(form()->NSur->maxLength(), 60);
    EXPECT_EQ(form()->NAccNr->maxLength(), 30);
    // The field cuts a longer text to its maximum: twelve characters go in and the first ten
    // remain.
    form()->NPAddCode->setText(QStringLiteral("123456789012"));
    EXPECT_EQ(form()->NPAddCode->text(), QStringLiteral("1234567890"));

    // The date edit keeps its value inside its range, so a date in the year 9999 cannot get past
    // the end of 2099.
    form()->DateJoin->setDate(QDate(9999, 12, 31));
    EXPECT_EQ(form()->DateJoin->maximumDate(), QDate(2099, 12, 31));
    EXPECT_LE(form()->DateJoin->date(), QDate(2099, 12, 31));

    int pos = 0;
    // These are stopped while typing: a quote, a control character, a character outside the basic
    // plane, letters and a number of twelve digits. The validator answers Invalid, which keeps the
    // keystroke out of the field.
    for (const char* typed : {"12'34", "12\x01", "\xf0\x9f\x98\x80", "Robert", "123456789012"}) {
        QString t = QString::fromUtf8(typed);
        EXPECT_EQ(form()->NMemNo->validator()->validate(t, pos), QValidator::Invalid) << typed;
    }
    fill(idNr(QStringLiteral("750312500908")));
    // This list goes through the save instead. It adds nine digits and an F with eleven digits,
    // which this database does not take, since its typed numbers have at most eight digits.
    for (const char* typed : {"12'34", "12\x01", "\xf0\x9f\x98\x80", "ABC", "123456789", "F12345678901", "-1"}) {
        SCOPED_TRACE(typed);
        dialogs.messages.clear();
        form()->NMemNo->setText(QString::fromUtf8(typed));   // as pasted or set past the validator
        form()->AddMemClick();
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("A member number holds digits only, at most eight.")});
        EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 0);
        EXPECT_FALSE(form()->isHidden());
    }
    // The same form, still open after the refusals, takes a good number. The number need not be on
    // file yet; it is padded to eight digits and used for the new member.
    form()->NMemNo->setText(QStringLiteral("4521"));
    form()->AddMemClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where lidno = '00004521'")), 1);

    // Other databases take up to eight digits, while pelcora takes eleven, with or without a
    // capital F. So ten digits or a small f are refused there, and an empty text is refused as
    // well.
    struct Case { const char* typed; bool pelcora, allowed; };
    for (const Case& c : {Case{"1", false, true}, {"00004521", false, true}, {"12345678901", false, false},
                          {"12345678901", true, true}, {"F12345678901", true, true}, {"F1234", true, false},
                          {"f12345678901", true, false}, {"1234567890", true, false}, {"", false, false}})
        EXPECT_EQ(newmember::typedNumberAllowed(QString::fromLatin1(c.typed), c.pelcora), c.allowed) << c.typed << c.pelcora;
}

// Sets up an active policy 00004521 and a cancelled one 00007000, each with a dependant. The
// warning about a used ID number depends on the policy's status, as both dependants are ACTIVE
// themselves.
TEST_F(NewMemberTest, LeavingTheIdNumberCountsOnlyOtherPoliciesInForce) {
    loginAs();
    const QString own = idNr(QStringLiteral("700101500908"));
    givenMember(policy(QStringLiteral("00004521"), own));
    givenMember(policy(QStringLiteral("00007000"), idNr(QStringLiteral("500101500908")), 6));
    const QString ofCancelled = idNr(QStringLiteral("100101500908"));
    givenDependant(dependant(QStringLiteral("00007000"), ofCancelled));
    const QString ofActive = idNr(QStringLiteral("110101500908"));
    givenDependant(dependant(QStringLiteral("00004521"), ofActive));
    struct Case { const char* what; QString number, id; bool used; };
    // The same ID number gives both answers: with the person's own member number typed, the
    // existing policy is no surprise and is not counted; with a number still to be allocated it
    // is.
    const Case cases[] = {
        {"the member's own number typed", QStringLiteral("4521"), own, false},
        {"numbered automatically", newmember::kAutoAllocate, own, true},
        {"a dependant of a cancelled policy", newmember::kAutoAllocate, ofCancelled, false},
        {"a dependant of a policy in force", newmember::kAutoAllocate, ofActive, true},
    };
    openForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the warning of the case before, so a warning seen below comes from this case.
        form()->IdUsedOkClick();
        // The number goes in before the ID field is left, because the check compares the ID
        // number's policies with the member number on the form.
        form()->NMemNo->setText(c.number);
        form()->NId->setText(c.id);
        form()->NIdExit();
        EXPECT_EQ(!form()->IDUsed->isHidden(), c.used);
    }
}

// Calls the form's handlers one by one without saving: leaving the ID number, choosing a plan,
// changing a date, choosing a payment method, and cancelling.
TEST_F(NewMemberTest, TheFormsOwnHandlers) {
    loginAs();
    openForm();
    Signup waiting;
    waiting.idno = idNr(QStringLiteral("881212500908"));
    givenSignup(waiting);
    // Three ID numbers give the three outcomes: a wrong check digit raises the error but no
    // warning, a number on a waiting sign-up raises the warning though no member has it, and a
    // free number raises neither.
    for (const auto& [id, err, used] : std::vector<std::tuple<QString, bool, bool>>{
             {QStringLiteral("8812125009080"), true, false},   // wrong check digit
             {idNr(QStringLiteral("881212500908")), false, true},  // on a waiting sign-up
             {idNr(QStringLiteral("660707500908")), false, false}}) {
        // Both notices are closed first, so one left open by the number before cannot pass for a
        // result of this one.
        form()->NewMemIdErrOkClick();
        form()->IdUsedOkClick();
        form()->NId->setText(id);
        form()->NIdExit();
        EXPECT_EQ(!form()->NewMemIdErr->isHidden(), err) << id.toStdString();
        EXPECT_EQ(!form()->IDUsed->isHidden(), used) << id.toStdString();
        if (err) {
            // an invalid number still gives the birth date
            EXPECT_EQ(form()->DOB->date(), QDate(1988, 12, 12));
        }
    }
    EXPECT_EQ(form()->DOB->date(), QDate(1966, 7, 7));
    // From 7 July 1966 to the fixed 15 June 2024 are 57 years and 344 days, and 344 / 365 is about
    // 0.94. The text is six characters wide, hence the blank in front.
    EXPECT_EQ(form()->NewMemAge->text(), QStringLiteral(" 57.94"));
    form()->NPol->setCurrentIndex(1);
    form()->NPolChange();
    EXPECT_EQ(form()->NPrem->text(), QStringLiteral("150"));
    // Here the policy date is changed and the join date follows, the reverse of the test by hand.
    form()->PolDate->setDate(QDate(2024, 2, 3));
    EXPECT_EQ(form()->DateJoin->date(), QDate(2024, 2, 3));
    struct P { const char* method; bool debit, stop; };
    // Cash comes last on purpose of the check: the parts shown for the two methods before it must
    // be hidden again.
    for (const P& p : {P{"Debit Order", true, false}, P{"Stop Order", false, true}, P{"Cash", false, false}}) {
        form()->NBetmet->setCurrentIndex(form()->NBetmet->findText(QString::fromLatin1(p.method)));
        form()->NBetmetChange();
        EXPECT_EQ(!form()->AddDebit->isHidden(), p.debit) << p.method;
        EXPECT_EQ(!form()->AddStop->isHidden(), p.stop) << p.method;
    }
    EXPECT_EQ(lastAudit().description, QStringLiteral("Payment method changed."));
    form()->NewMemCancelClick();
    EXPECT_FALSE(!form()->isHidden());
    EXPECT_EQ(lastAudit().description, QStringLiteral("New member process cancelled."));
}

// Takes a whole sign-up through the form and checks each thing one save writes: member, debit
// order, documents, dependants, receipt, both counters and the sign-up's own status.
TEST_F(NewMemberTest, ABranchSignUpBecomesAMemberWithDocumentsDependantsAndReceipt) {
    // The clock is three weeks after the sign-up's dates in February. A date taken from the clock
    // instead of the sign-up would therefore fail the checks below.
    sysinfo::setNow(QDateTime(QDate(2016, 3, 2), QTime(9, 0)));
    const QString insured = idNr(QStringLiteral("600101500908"));
    const QString covered = idNr(QStringLiteral("620202500908"));
    // This policy is in force, so both its member and its dependant count as insured already. They
    // return below as two of the dependants on the sign-up.
    givenMember(policy(QStringLiteral("00000500"), insured));
    givenDependant(dependant(QStringLiteral("00000500"), covered));
    loginAs();
    Signup s;
    s.amount = QStringLiteral("0150");   // an amount held as text stays as written
    // Of the five, the first three are new and the last two are insured elsewhere. "male" in small
    // letters is there to show how the sex is read, and the number after the ID is the relation.
    s.deps = {{"Dlamini", "Thandi", "8501015009087", "1", "Female"},
              {"Dlamini", "Lwazi", "1203040000000", "2", "male"},
              {"Dlamini", "Baby", "1601010000000", "2", "Male"},
              {"Mother", "Already", insured, "5", "Female"},
              {"Cousin", "Covered", covered, "7", "Male"}};
    const qlonglong tranid = givenSignup(s);
    // Asserted because the steps that follow work on the loaded form; without it they would save
    // whatever the form held.
    ASSERT_TRUE(form()->loadSignup(tranid));
    EXPECT_TRUE(!form()->isHidden());
    EXPECT_TRUE(form()->addingfrombranch);
    EXPECT_EQ(form()->Label2753->text(), QStringLiteral("New Member"));
    // The texts of the sign-up are turned into choices in the lists. The debit part of the form
    // also opens by itself, with no call of the payment handler from the test.
    EXPECT_EQ(form()->NComp->currentText(), QStringLiteral("HVX"));
    EXPECT_EQ(form()->NPol->currentText(), QStringLiteral("Plan B"));
    EXPECT_EQ(form()->NAccTipe->currentText(), QStringLiteral("Cheque"));
    EXPECT_TRUE(!form()->AddDebit->isHidden());
    EXPECT_EQ(form()->DOB->date(), QDate(1985, 6, 15));
    EXPECT_EQ(lastAudit().description, QStringLiteral("New Member select cell %1").arg(tranid));
    form()->IdUsedOkClick();
    form()->AddMemClick();
    // Checked before the rows, so a save that failed reports its own message instead of a string
    // of missing rows.
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    const QString number = QStringLiteral("00000993");
    auto r = rows(QStringLiteral("select * from lededata where lidno = ?"), {number});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].str(u"betmet"), QStringLiteral("3"));
    EXPECT_EQ(r[0].str(u"recruiter"), QStringLiteral("Branch Clerk"));
    EXPECT_EQ(r[0].str(u"branch"), QStringLiteral("Castry"));
    EXPECT_EQ(r[0].str(u"opmaak"), QStringLiteral("0825550101"));
    EXPECT_EQ(r[0].str(u"troustat"), QStringLiteral("1"));
    EXPECT_EQ(r[0].date(u"aanstdat"), QDate(2016, 2, 10));
    EXPECT_EQ(r[0].date(u"bettot"), QDate(2016, 2, 29));   // the first receipt's month end, leap year
    // The status moves from Waiting to Completed in the same save, which keeps the sign-up from
    // being taken on a second time.
    EXPECT_EQ(db().query(QStringLiteral("select Status from branchmember where tranid = ?"), {tranid}).first().str(u"Status"),
              QStringLiteral("Completed"));
    auto debit = rows(QStringLiteral("select * from tbldebitorder where lidno = ?"), {number});
    ASSERT_EQ(debit.size(), 1u);
    EXPECT_EQ(debit[0].str(u"Rek_No"), QStringLiteral("62001234"));
    EXPECT_EQ(debit[0].date(u"Dat1"), QDate(2016, 3, 1));

    // Both documents filed, on the share and in the member's library table.
    auto docs = rows(QStringLiteral("select * from imagelibrary93 order by tranid"));
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].str(u"Description"), QStringLiteral("Membership Docs"));
    EXPECT_EQ(docs[1].str(u"Description"), QStringLiteral("Payment Method"));
    EXPECT_EQ(docs[0].str(u"ImageType"), QStringLiteral("pdf"));
    EXPECT_EQ(docs[0].str(u"user"), QStringLiteral("John Smith"));
    // Documents lie under the share by database name and then by the last two digits of the member
    // number, 93 for 00000993, the same digits that end the name of the library table.
    const QString dir = share + QLatin1Char('/') + databaseName() + QStringLiteral("/93/");
    // 100000 bytes is memsign and 200000 memsignstop, so the sizes prove that the two documents
    // were not exchanged.
    EXPECT_EQ(QFileInfo(dir + number + QStringLiteral(" Membership Docs.pdf")).size(), 100000);
    EXPECT_EQ(QFileInfo(dir + number + QStringLiteral(" Payment Method.pdf")).size(), 200000);
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary")), 0);

    // The dependants: the insured ones are not taken on again.
    auto deps = rows(QStringLiteral("select * from afhank where lidno = ? order by tranid"), {number});
    // Five were on the sign-up. The one who is a member himself and the one who is already a
    // dependant of a policy in force are left out.
    ASSERT_EQ(deps.size(), 3u);
    struct D { const char* ini; QDate birth; int sex; int rel; };
    // Lwazi is stored with sex 2 because "male" is not the exact word "Male". The birth dates come
    // from the ID numbers, where the years 12 and 16 are read as 2012 and 2016.
    const D want[] = {{"Thandi", {1985, 1, 1}, 2, 1}, {"Lwazi", {2012, 3, 4}, 2, 2}, {"Baby", {2016, 1, 1}, 1, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(deps[i].str(u"ini"), QString::fromLatin1(want[i].ini));
        EXPECT_EQ(deps[i].date(u"gebdat"), want[i].birth) << want[i].ini;
        EXPECT_EQ(deps[i].toInt(u"sex"), want[i].sex) << want[i].ini;
        EXPECT_EQ(deps[i].toInt(u"verwskap"), want[i].rel) << want[i].ini;
        EXPECT_EQ(deps[i].str(u"status"), QStringLiteral("ACTIVE"));
        EXPECT_EQ(deps[i].toInt(u"premie"), 0);
        EXPECT_EQ(deps[i].date(u"joindate"), QDate(2016, 2, 10));
    }

    auto rec = rows(QStringLiteral("select * from lidkwit"));
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].str(u"LIDNO"), number);
    EXPECT_EQ(rec[0].str(u"KWITNO"), QStringLiteral("500"));
    // The receipt carries the moment the sign-up was last changed, down to the second, and not the
    // time of this save.
    EXPECT_EQ(rec[0].dateTime(u"DATUM"), QDateTime(QDate(2016, 2, 10), QTime(9, 5, 7)));
    EXPECT_EQ(rec[0].str(u"BEDRAG"), QStringLiteral("0150"));
    // The first payment is booked as 1, Cash, although the member row holds 3 for the debit order
    // that applies from then on.
    EXPECT_EQ(rec[0].toInt(u"BETMET"), 1);
    EXPECT_EQ(rec[0].str(u"Operator"), QStringLiteral("Branch Clerk"));
    EXPECT_EQ(rec[0].toInt(u"Premium"), 150);
    EXPECT_EQ(rec[0].toInt(u"OrgID"), 1);
    EXPECT_EQ(rec[0].toInt(u"GroupID"), 2);
    EXPECT_EQ(rec[0].toInt(u"InsurerContr"), 15);
    EXPECT_EQ(rec[0].date(u"Bettot"), QDate(2016, 2, 29));
    EXPECT_EQ(rec[0].str(u"mac"), win->session.mymac);
    // Receipt 500 was used and the counter goes up by one. Unlike the member counter it is not
    // searched from below.
    EXPECT_EQ(counter("nextrec"), 501);

    EXPECT_FALSE(!m->PanAskDepen->isHidden());
    EXPECT_EQ(m->CurrentMem->text(), number);
    EXPECT_EQ(lastAudit().member, number);
}

// The sign-up's ID number belongs to someone with two cancelled policies under one number. The
// save brings back the first of them under its old number instead of adding a member.
TEST_F(NewMemberTest, AReJoinBringsBackOnePolicyAndItsDependants) {
    loginAs();
    Signup s;
    // Cash and, further down, two empty documents keep the debit order and the library out of this
    // test; the last checks confirm that no debit order row was written.
    s.paymeth = QStringLiteral("Cash");
    s.joinDate = QStringLiteral("2015-02-03");
    const QString back = idNr(QStringLiteral("050505500908"));
    const QString active = idNr(QStringLiteral("060606500908"));
    const QString fresh = idNr(QStringLiteral("070707500908"));
    const QString untouched = idNr(QStringLiteral("080808500908"));
    const QString rejoined = givenMember(policy(QStringLiteral("00004000"), s.idno, 6, 100, 1));
    const QString otherPolicy = givenMember(policy(QStringLiteral("00004000"), s.idno, 6, 100, 1));
    // The three dependants differ in status: a cancelled one who is on the sign-up, an active one
    // who is on it too, and a deceased one who is not.
    givenDependant(dependant(QStringLiteral("00004000"), back, QStringLiteral("Old"), QStringLiteral("CANCELLED")));
    givenDependant(dependant(QStringLiteral("00004000"), active, QStringLiteral("Act"), QStringLiteral("ACTIVE")));
    givenDependant(dependant(QStringLiteral("00004000"), untouched, QStringLiteral("Gone"), QStringLiteral("DECEASED")));
    s.deps = {{"Dlamini", "Back", back, "3", "Male"}, {"Dlamini", "Still", active, "3", "Male"}, {"Dlamini", "New", fresh, "2", "Female"}};
    s.memsign.clear();
    s.memsignstop.clear();
    const qlonglong tranid = givenSignup(s);
    ASSERT_TRUE(form()->loadSignup(tranid));
    // The caption already shows the old number after loading, so the operator knows before saving
    // that this is a re-join.
    EXPECT_EQ(form()->Label2753->text(), QStringLiteral("ReJoin 00004000"));
    form()->AddMemClick();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    const db::Row r = memberRow(rejoined);
    EXPECT_EQ(r.toInt(u"status"), 8);
    EXPECT_EQ(r.toInt(u"lidtipe"), 2);
    EXPECT_EQ(r.str(u"troustat"), QStringLiteral("1"));   // "Married" by its text
    EXPECT_EQ(r.toInt(u"taal"), 2);
    // The paid-to date is the month end of the join date, 3 February 2015. The sign-up's datemod
    // lies in 2016 and has no part in it.
    EXPECT_EQ(r.date(u"bettot"), QDate(2015, 2, 28));
    EXPECT_EQ(memberRow(otherPolicy).toInt(u"status"), 6);   // the other policy stays as it was,
    EXPECT_EQ(memberRow(otherPolicy).date(u"bettot"), QDate(2015, 2, 28));   // but the first receipt pays every policy of the number
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 2);
    EXPECT_EQ(counter(), 1000);   // no number was allocated

    // One save leaves two movements, since two things changed: code 3 records the status going
    // from 6 to 8, and code 2 the plan going from 1 to 2. Both carry the join date and the new
    // premium.
    auto mv = rows(QStringLiteral("select * from lidbeweeg order by tranid"));
    ASSERT_EQ(mv.size(), 2u);
    EXPECT_EQ(mv[0].str(u"LidBeweegKode"), QStringLiteral("3"));
    EXPECT_EQ(mv[0].str(u"Prev"), QStringLiteral("6"));
    EXPECT_EQ(mv[0].str(u"Now"), QStringLiteral("8"));
    EXPECT_EQ(mv[1].str(u"LidBeweegKode"), QStringLiteral("2"));
    EXPECT_EQ(mv[1].str(u"Prev"), QStringLiteral("1"));
    EXPECT_EQ(mv[1].str(u"Now"), QStringLiteral("2"));
    for (const auto& x : mv) {
        EXPECT_EQ(x.str(u"Lidno"), QStringLiteral("00004000"));
        EXPECT_EQ(x.date(u"BeweegDatum"), QDate(2015, 2, 3));
        EXPECT_EQ(x.str(u"CurrPrem"), QStringLiteral("150"));
        EXPECT_EQ(x.str(u"Blank"), QStringLiteral("2"));
    }

    // Ordered by tranid, the three old rows come first and the new dependant last. The total of
    // four shows that the returning child was changed in place, with the name from the sign-up,
    // and not added again.
    auto deps = rows(QStringLiteral("select * from afhank where lidno = '00004000' order by tranid"));
    ASSERT_EQ(deps.size(), 4u);
    EXPECT_EQ(deps[0].str(u"status"), QStringLiteral("RE-JOINED"));
    EXPECT_EQ(deps[0].str(u"ini"), QStringLiteral("Back"));
    EXPECT_EQ(deps[0].date(u"statusdate"), QDate(2015, 2, 3));
    EXPECT_EQ(deps[0].toInt(u"verwskap"), 3);
    EXPECT_EQ(deps[1].str(u"ini"), QStringLiteral("Act"));    // active: left alone
    EXPECT_EQ(deps[2].str(u"status"), QStringLiteral("DECEASED"));   // not on the sign-up
    EXPECT_EQ(deps[3].str(u"ini"), QStringLiteral("New"));
    EXPECT_EQ(deps[3].str(u"status"), QStringLiteral("ACTIVE"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit where LIDNO = '00004000'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from branchmember where Status = 'Completed'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tbldebitorder")), 0);

    // The same sign-up cannot be taken on twice.
    form()->AddMemClick();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 1);
}

// Two connections save members against the same counter at the same time. Whichever goes first,
// the set of numbers given must be the same, with no number given twice.
TEST_F(NewMemberTest, TwoWorkstationsOfOneBranchNeverShareANumber) {
    for (int t : {993, 995}) givenMember(policy(newmember::numberText(t, {}), QStringLiteral("x%1").arg(t)));
    const int each = 6;
    // Kept so that each round can put the counter back to the value of the first.
    const qlonglong start = counter();
    const auto ws = workstations(2);
    std::vector<QStringList> numbers(2);
    // Three rounds with two workers. A worker adds only to its own list, so the lists need no
    // lock; the second function compares them once the round is over.
    raceRounds(2, 3, [&](int k, int) {
        for (int i = 0; i < each; ++i) {
            newmember::Capture in;
            in.initials = QStringLiteral("W%1").arg(k);
            in.surname = QStringLiteral("Station");
            in.idno = QStringLiteral("%1-%2").arg(k).arg(i);
            in.company = in.plan = in.payCode = 1;
            in.joinDate = QDate(2024, 6, 1);
            numbers[size_t(k)] << newmember::save(*ws[size_t(k)], in, {QStringLiteral("W"), QStringLiteral("Borelo"), QString(), QString(), QString()}).number;
        }
    }, [&](int) {
        // A number given to both workers would shorten the list here. The table is checked as
        // well: the count of distinct numbers and the count of rows must both be 14, the 2 from
        // the start and 12 new ones.
        QStringList all = numbers[0] + numbers[1];
        all.removeDuplicates();
        EXPECT_EQ(all.size(), 2 * each);
        EXPECT_EQ(count(QStringLiteral("select count(distinct lidno) from lededata")), 2 + 2 * each);
        EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 2 + 2 * each);
        // The gap 994 first; from there each search starts seven below the
        // number after the last one given, which is free.
        all.sort();
        // 994 is given first and sets the counter to 995; the next search starts at 988, and so on
        // down in steps of six. The twelfth number is 994 - 11 * 6 = 928, which leaves the counter
        // at 929. Sorting as text works because the numbers have the same width.
        EXPECT_EQ(all.first(), QStringLiteral("00000928"));
        EXPECT_EQ(all.last(), QStringLiteral("00000994"));
        EXPECT_EQ(counter(), 929);
        // The next round starts from the same file.
        for (QStringList& n : numbers) n.clear();
        // Removes just the rows of this round by their surname, so 993 and 995 stay taken for the
        // next one.
        db().exec(QStringLiteral("delete from lededata where sur = 'Station'"));
        db().exec(QStringLiteral("update branch set nextmember = ? where branchname = 'Borelo'"), {start});
    });
}

// Breaks the save at its last row, when member, dependants, debit order and documents have been
// written, and checks that each of these is gone again.
TEST_F(NewMemberTest, ASaveThatFailsHalfWayLeavesNothingBehind) {
    loginAs();
    Signup s;
    s.deps = {{"Dlamini", "Thandi", "8501015009087", "1", "Female"}};
    const qlonglong tranid = givenSignup(s);
    ASSERT_TRUE(form()->loadSignup(tranid));
    // The receipt, the last row written, cannot be stored.
    db().exec(QStringLiteral("drop table lidkwit"));
    form()->AddMemClick();
    // Creates the dropped table again, because the loop below counts its rows and the second save
    // needs it.
    app::initDatabase(db());

    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The new member was not saved: "))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(!form()->isHidden());
    for (const char* table : {"lededata", "afhank", "tbldebitorder", "imagelibrary93", "lidkwit"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), 0) << table;
    // The sign-up is waiting again and both counters stand at their old values, so the same
    // sign-up can be saved later and no number is lost.
    EXPECT_EQ(db().query(QStringLiteral("select Status from branchmember")).first().str(u"Status"), QStringLiteral("Waiting"));
    EXPECT_EQ(counter(), 1000);
    EXPECT_EQ(counter("nextrec"), 500);
    // Files on the share are not part of the database's transaction, so rolling back does not
    // remove them; the save has to take its copies away itself.
    EXPECT_TRUE(QDir(share + QLatin1Char('/') + databaseName() + QStringLiteral("/93")).isEmpty());

    // With the table back the same sign-up is taken on whole.
    form()->AddMemClick();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lidkwit")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary93")), 2);
}

// The first half saves while a file with the target name is already on the share, the second half
// with no share configured.
TEST_F(NewMemberTest, ADocumentIsNeverWrittenOverAndAMissingShareIsReported) {
    loginAs();
    Signup s;
    const QString dir = share + QLatin1Char('/') + databaseName() + QStringLiteral("/93/");
    QDir().mkpath(dir);
    // Three bytes under the very name that the save would choose for member 00000993. Its size
    // tells later whether it was touched.
    QFile old(dir + QStringLiteral("00000993 Membership Docs.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_TRUE(form()->loadSignup(givenSignup(s)));
    form()->AddMemClick();
    EXPECT_EQ(QFileInfo(dir + QStringLiteral("00000993 Membership Docs.pdf")).size(), 3);
    // The new document gets 01 after its name, and the library row below uses that same name, so
    // the row still leads to the right file.
    EXPECT_EQ(QFileInfo(dir + QStringLiteral("00000993 Membership Docs 01.pdf")).size(), 100000);
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary93 where Description = 'Membership Docs 01'")), 1);

    // Emptied in the running session, after one good save. The sign-up that follows has documents
    // to file and nowhere to put them.
    win->session.config = Config();   // no share set
    // Another ID number, so that this is a new person and not the member saved a moment ago.
    s.idno = idNr(QStringLiteral("910101500908"));
    ASSERT_TRUE(form()->loadSignup(givenSignup(s)));
    form()->AddMemClick();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("ScansShare"))) << dialogs.errors[0].toStdString();
    // The member is refused as a whole, and not stored without its documents: the one row is from
    // the first save.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 1);
}

// The answer to the sign-up's COMMIT is lost: the save looks up its key.
// Committed, it stands with its documents; not committed, its share copies go;
// when the server cannot be asked, the copies stay with their library rows.
TEST_F(NewMemberTest, ALostAnswerToTheCommitIsLookedUpAndTheDocumentsFollowTheOutcome) {
    loginAs();
    db::Connection& c = win->db();
    // Counts the files in one folder of the share, named by the last two digits of the member
    // number.
    auto files = [&](const char* suffix) {
        return QDir(share + QLatin1Char('/') + databaseName() + QLatin1Char('/') + QLatin1String(suffix)).entryList(QDir::Files).size();
    };
    // The connection asks this function before and after each statement, and true means that it
    // breaks there. Breaking before COMMIT leaves nothing saved; breaking after it saves
    // everything and loses just the answer. With lookups set, reading savekeys fails too, so the
    // outcome cannot be learned. The flags are captured by value because the function is used
    // after dropCommit has returned.
    auto dropCommit = [&](bool after, bool lookups) {
        c.faults = [=](bool a, const QString& sql) {
            return (a == after && sql == QLatin1String("COMMIT")) || (lookups && !a && sql.contains(QLatin1String("from savekeys")));
        };
    };

    // Committed: no error, the member, its documents and the completed sign-up.
    Signup s;
    ASSERT_TRUE(form()->loadSignup(givenSignup(s)));
    // Committed, but the answer is lost, and the lookup is allowed to work. The save can then
    // report success.
    dropCommit(true, false);
    form()->AddMemClick();
    c.faults = nullptr;
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary93")), 2);
    EXPECT_EQ(files("93"), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from branchmember where Status = 'Completed'")), 1);
    EXPECT_TRUE(form()->isHidden());
    EXPECT_TRUE(dialogs.messages.contains(QStringLiteral("Member 00000993 was saved. The connection to the database was lost as it "
                                                         "was confirmed; it was looked up and found on file.")))
        << dialogs.messages.join(QLatin1Char('\n')).toStdString();

    // Not committed: said plainly, nothing written, no copies left.
    s.idno = idNr(QStringLiteral("910101500908"));
    ASSERT_TRUE(form()->loadSignup(givenSignup(s)));
    // The break comes before the commit and the lookup works, so the save knows that nothing was
    // stored and can remove its copies.
    dropCommit(false, false);
    form()->AddMemClick();
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The new member was not saved: the connection to the database was lost.\n")))
        << dialogs.errors[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 1);
    EXPECT_EQ(files("87"), 0);   // seven below the counter of 994 the first save left

    // Unknown: the copies stay, since their library rows may stand.
    c.settings().outcomeWaitMs = 200;
    // The commit goes through, yet neither its answer nor the lookup reaches the form. It is still
    // filled with the sign-up refused just before.
    dropCommit(true, true);
    form()->AddMemClick();
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(dialogs.errors[1].startsWith(QStringLiteral("The new member may have been saved: "))) << dialogs.errors[1].toStdString();
    // The member was in fact stored, with its library rows. Had the copies been removed on a
    // guess, those rows would point to missing files.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary87")), 2);
    EXPECT_EQ(files("87"), 2);
    // The copies are named, and stay: the next Save finds the member on file.
    const QDir folder87(share + QLatin1Char('/') + databaseName() + QStringLiteral("/87"));
    for (const QString& f : folder87.entryList(QDir::Files))
        EXPECT_TRUE(dialogs.errors[1].contains(QDir::toNativeSeparators(folder87.filePath(f)))) << f.toStdString();
    // This presses the button itself, where the steps before called its handler; a disabled button
    // would ignore the click. The save must first look up the earlier attempt instead of starting
    // a new one.
    form()->AddMem->click();
    EXPECT_EQ(dialogs.errors.size(), 2) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lastOf(dialogs.messages), QStringLiteral("The new member was saved: it was looked up and found on file. Nothing was saved again."));
    // Still two members and two files: the second press confirmed the first save and wrote nothing
    // more.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 2);
    EXPECT_EQ(files("87"), 2);
    EXPECT_TRUE(form()->isHidden());

    // Not committed, and not known: the copies are named, and the next Save,
    // finding nothing on file, removes them and saves once, its own copies
    // beside its library rows.
    const auto shareFiles = [&] {
        // Collects the full path of each file under the share, in whichever folder it lies, since
        // the member number and so the folder are not known beforehand.
        QStringList out;
        QDirIterator it(share, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next();
        return out;
    };
    // Taken before the save, so that the files it leaves can be told from those of the members
    // already stored.
    const QStringList before = shareFiles();
    s.idno = idNr(QStringLiteral("920202500908"));
    ASSERT_TRUE(form()->loadSignup(givenSignup(s)));
    // The hardest case: nothing is committed and the lookup fails as well. The form cannot tell
    // this from the case before, so it keeps the copies and names them.
    dropCommit(false, true);
    form()->AddMem->click();
    c.faults = nullptr;
    ASSERT_EQ(dialogs.errors.size(), 3);
    EXPECT_TRUE(dialogs.errors[2].startsWith(QStringLiteral("The new member may have been saved: "))) << dialogs.errors[2].toStdString();
    // What remains after taking out the earlier files are the two copies of this attempt. Both
    // paths must appear in the error.
    QStringList left = shareFiles();
    for (const QString& f : before) left.removeOne(f);
    ASSERT_EQ(left.size(), 2);
    for (const QString& f : left)
        EXPECT_TRUE(dialogs.errors[2].contains(QStringLiteral("The files written for it stay until then and are removed if it is not: ")) &&
                    dialogs.errors[2].contains(QDir::toNativeSeparators(f)))
            << dialogs.errors[2].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 2);
    // Now the lookup works and finds nothing on file, so the save really runs, without a new error
    // and with one more member.
    form()->AddMem->click();
    EXPECT_EQ(dialogs.errors.size(), 3) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata")), 3);
    // The newest row holds the number that was given, and its last two digits name the library
    // table to count in.
    const QString number = db().query(QStringLiteral("select lidno from lededata order by tranid desc limit 1")).first().str(u"lidno");
    EXPECT_EQ(count(QStringLiteral("select count(*) from imagelibrary") + number.right(2)), 2);
    // Two more files than before, not four: the copies of the broken attempt are gone and those of
    // the good save are there.
    EXPECT_EQ(shareFiles().size(), before.size() + 2);
}

}  // namespace
