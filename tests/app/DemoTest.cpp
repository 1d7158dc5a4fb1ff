// The demo that scripts/run sets up: every operator gets in, and the database
// and the program folder hold what each road of the README needs.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTabWidget>

#include <map>

#include "app/Demo.h"
#include "app/DemoHelp.h"
#include "core/ChangePassPanel.h"
#include "core/Demo.h"
#include "core/HelpPanel.h"
#include "members/DemoMembers.h"
#include "members/MembersPanel.h"
#include "members/NumberChange.h"
#include "payments/Deposit.h"
#include "payments/ImportFormats.h"
#include "payments/ImportRun.h"
#include "payments/ReceiptsPanel.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shell/WelcomePanel.h"
#include "signature/PadConfig.h"
#include "signup/AmendPanel.h"
#include "signup/SignupRules.h"
#include "support/Fixture.h"
#include "tasks/NewTaskPanel.h"
#include "tasks/TaskManPanel.h"
#include "tasks/IrList.h"
#include "tasks/TaskAttachments.h"
#include "tasks/TaskLinks.h"
#include "tasks/TaskStatusPanel.h"
#include "tasks/TaskStatusParts.h"
#include "shell/SharedPanels.h"
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include "funerals/Api.h"
#include "funerals/Arrangement.h"
#include "funerals/ArrangePanel.h"
#include "tombstones/TombPanel.h"
#include <QtWidgets/QCheckBox>
#include "support/Screens.h"
#include "support/StoredRights.h"
#include "reports/Catalogue.h"
#include "reports/ReportPanel.h"
#include "shared/Windows1252.h"
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include "admin/SysadminPanel.h"

using namespace testing_hvx;

namespace {

// Looks an operator up by its code and throws when none matches, so a misspelt code stops the test
// with a clear message instead of logging in as nobody. The reference handed back points into the
// container that demo::operators() yields, so that container has to outlive the call.
const demo::Operator& demoOperator(const char* code) {
    for (const demo::Operator& o : demo::operators())
        if (qstrcmp(o.code, code) == 0) return o;
    throw std::logic_error("no such demo operator");
}

// Gives each test a freshly prepared demo folder, a database seeded as "qlm", a fixed pair of
// printers and a recorder for print output. A test then enters through firstLogin, reaches a
// policy through openMember, and checks what came of it on the panels or straight in the database
// with count. The operator's password is changed along the way, so the seeded one works for one
// login per operator and test.
class DemoTest : public AppTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines below already use the folder and
        // the database that it provides. The folder is prepared before seedDemo, which is handed
        // that same folder.
        AppTest::SetUp();
        demo::prepareDemoFolder(folder());
        app::seedDemo(db(), QStringLiteral("qlm"), folder());
        // A fixed list replaces the machine's own printers, so the tests give the same result on a
        // computer with other printers or none. TearDown takes the list away again with nullopt.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Receipt"));
        // Called on both sides of a test, here and in TearDown, so that a printer chosen in one
        // test is not carried into the next one of the same process.
        print::forgetChosenPrinter();
        rec = std::make_unique<print::Recorder>(QSize(576, 3000), 203);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the recorder goes first, while the test printer
        // list is still in place, and the base class tears down last.
        rec.reset();
        print::forgetChosenPrinter();
        print::setPrinterListForTests(std::nullopt);
        AppTest::TearDown();
    }
    // The operator's first login: the password change with the branch codes.
    std::unique_ptr<MainWindow> firstLogin(const demo::Operator& o) {
        // Logs in with the seeded password, is met by the password change, fills it in and expects
        // to end up logged in. From then on the operator's password is pw47xy, so a second login
        // of the same operator in one test has to use login() with that password, as the screens
        // test below does.
        auto w = makeWindow();
        login(*w, QString::fromLatin1(o.code), QString::fromLatin1(o.password));
        auto* p = w->get<ChangePassPanel>();
        // An EXPECT and not an ASSERT, because googletest's fatal assertions can stand only in
        // functions returning void and this one returns the window. It checks that the password
        // change is what a new operator meets first.
        EXPECT_EQ(w->frontPanel(), p) << o.code;
        p->Edit436->setText(QStringLiteral("73915"));
        p->Edit756->setText(QStringLiteral("4411"));
        p->Edit757->setText(QStringLiteral("5522"));
        p->Newpass->setText(QStringLiteral("pw47xy"));
        // The new password goes into both fields alike. The session counts as logged in only after
        // the change has been accepted, which is what the check after the click relies on.
        p->NewPass1->setText(QStringLiteral("pw47xy"));
        p->ChangePassNowClick();
        EXPECT_TRUE(w->session.loggedIn) << o.code;
        return w;
    }
    // Opens demo member n from the welcome screen. Setting the search text is enough to select the
    // member, with no button pressed, and CurrentMem shows whether it was found. The panel stays
    // on whatever page it had, so callers that want receipts set Pages themselves.
    MembersPanel* openMember(MainWindow& w, int n) {
        w.welcome->BitBtn1->click();
        auto* m = w.get<MembersPanel>();
        m->EditFind->setText(members::demoMemberNumber(n));
        EXPECT_EQ(m->CurrentMem->text(), members::demoMemberNumber(n));
        return m;
    }
    // Reads the settings from the demo folder anew at each call, so a test sees what the set-up
    // wrote there and needs no logged-in window. The session keeps its own copy in session.config.
    Config conf() const { return Config::load(folder()); }
    // Takes the first column of the first row, so the statement has to yield a row. An aggregate
    // without "group by" does so even when nothing matches: coalesce(sum(OnHand), 0) gives 0 for a
    // stone that is not on file. The value need not be a count; the stone checks below pass a
    // difference that may be negative.
    int count(const QString& sql, const db::Params& p = {}) { return int(db().query(sql, p).first().value(0).toLongLong()); }

    // Lives as long as one test: made once the printer list is set, released before that list is
    // withdrawn.
    std::unique_ptr<print::Recorder> rec;
};

// True only when the entry exists, is enabled and is visible. A missing entry gives false just as
// a hidden or disabled one does, so a false answer does not tell which of the three it was.
bool usable(MainWindow& w, const char* entry) {
    QAction* a = w.action(QString::fromLatin1(entry));
    return a && a->isEnabled() && a->isVisible();
}

TEST_F(DemoTest, EveryOperatorGetsInAndFindsTheBuiltRoadsOpen) {
    // The entries the README lists as built, for every operator.
    const char* everyone[] = {"Add1", "BranchNew1", "NewMembers1", "ReceiptLookup1", "Banking1", "BankFeesAuth2",
                              "ImportDebitOrder1", "Additionals1", "PolicyInformation1", "PostLookup1", "DocumentRequests1",
                              "PrintOfflineLists1", "Mem1", "eleSales1", "PolicyChanges1", "Reports1", "Users1",
                              "CheckforUpdates1", "Printer1", "Print1", "Stopdebitorderdates1", "Reminders1", "Index1",
                              "VersionInformation2", "Printmultiple1", "RecordAudio1", "Keys1", "ReadOP1", "ReadInstruction1", "raningManual1", "raining1", "MyContacts1",
                              "CVRegister1", "ReadMyContract1"};
    // The named-user lists of the demo folder give these to the administrator.
    const char* administrator[] = {"PrintRepCard1", "SystemAdmin1", "AlarmCodes1"};
    // A floor on the number of operators, since the loop below would pass without checking
    // anything if the list came back empty.
    ASSERT_GE(demo::operators().size(), 4u);
    for (const demo::Operator& o : demo::operators()) {
        SCOPED_TRACE(o.code);
        // A new window for each operator, so that the menus and the welcome buttons are judged as
        // that operator's own login left them.
        auto w = firstLogin(o);
        ASSERT_TRUE(w->session.loggedIn);
        for (QPushButton* b : {w->welcome->BitBtn1, w->welcome->BitBtn9, w->welcome->GoRepo, w->welcome->BitBtn20, w->welcome->BitBtn11})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        for (const char* e : everyone) EXPECT_TRUE(usable(*w, e)) << e;
        const bool admin = qstrcmp(o.code, "ADMIN") == 0;
        // Comparing with the flag checks both directions at once: the administrator must have
        // these entries, and the other operators must not. The check on the one-time numbers does
        // the same with the branch, and there every Head Office operator must have the entry.
        for (const char* e : administrator) EXPECT_EQ(usable(*w, e), admin) << e;
        // Head office hands out the one-time numbers.
        EXPECT_EQ(usable(*w, "WrongPayment1"), qstrcmp(o.branch, "Head Office") == 0);
        // The Pelcora database alone changes numbers to F9.
        EXPECT_FALSE(usable(*w, "GetF9number1"));
        // The administrator and the signing branch sign on the pad; the others save plainly.
        const Config& c = w->session.config;
        // The expected answer is true for the administrator whatever the branch, and for an
        // operator whose branch is Borelo. Anybody else must come out false, so a pad demanded of
        // the wrong operator fails as surely as one left out.
        EXPECT_EQ(signup::signsOnPad(c, QString::fromLatin1(o.name), QString::fromLatin1(o.branch)),
                  admin || qstrcmp(o.branch, "Borelo") == 0);
        // The setting has to hold the ADMIN operator's name and no other operator's. If two
        // operators shared that name, the comparison would fail for the second one.
        EXPECT_EQ(c.value(QStringLiteral("AdminName")) == QString::fromLatin1(o.name), admin);
    }
}

// What each road needs before a newcomer can walk it.
TEST_F(DemoTest, TheDatabaseAndFolderHoldWhatEachRoadNeeds) {
    const Config c = conf();
    // The date limits below are reckoned from this day. "The ordinary way" runs from a month and
    // one day back up to yesterday. The extra day matters late in March of a leap year: on 30
    // March a month back is 29 February, while a policy paid to the end of February stands at the
    // 28th, which the bare month would leave out.
    const QDate today = sysinfo::today();
    const QStringList signing = c.list(QStringLiteral("SigningBranches"));
    // Sorts the operators by whether their branch is among the signing branches. ADMIN is left out
    // of the query because the administrator signs at any branch and would say nothing about the
    // branches. Both arms of the conditional are int variables, so it yields the variable itself
    // and the ++ raises the right tally.
    int signingOperators = 0, otherOperators = 0;
    for (const db::Row& u : db().query(QStringLiteral("select Code, Branch from users where Code <> 'ADMIN'")))
        ++(signing.contains(u.str(u"Branch")) ? signingOperators : otherOperators);
    // One requirement with the words that are printed when it is not met. The value is worked out
    // as the table is built, so all the queries have run before the first expectation is judged.
    struct Need { const char* road; bool met; };
    // Two kinds of test stand here: a count of rows breaking a rule must be 0, and a count of
    // examples must reach a floor. In the month-by-month rule each receipt is joined to the same
    // member's row before it, by DATUM and then by tranid when the times are equal. Paid to 30
    // April after 31 March gives period_diff 1, and a cancellation back to March gives -1. A
    // member's first row has nothing before it, so the join drops it.
    const Need needs[] = {
        {"the administrator is named", count(QStringLiteral("select count(*) from users where Name = ?"), {c.value(QStringLiteral("AdminName"))}) == 1},
        {"an operator signs at a signing branch", signingOperators >= 1},
        {"an operator saves sign-ups plainly", otherOperators >= 1},
        {"three operators vote on a policy change", count(QStringLiteral("select count(distinct Name) from users")) >= 3},
        {"receipt numbers of six digits, banked from the first",
         count(QStringLiteral("select count(*) from branch where nextrec < 100000 or banklid <> nextrec")) == 0},
        {"members paid up to date (amendments)", count(QStringLiteral("select count(*) from lededata where bettot >= ?"), {today}) >= 1},
        {"members more than a month behind (the declaration)",
         count(QStringLiteral("select count(*) from lededata where bettot < ?"), {today.addMonths(-1)}) >= 1},
        {"members receipted in the ordinary way",
         count(QStringLiteral("select count(*) from lededata where bettot < ? and bettot >= ?"), {today, today.addMonths(-1).addDays(-1)}) >= 1},
        {"members with dependants", count(QStringLiteral("select count(distinct lidno) from afhank")) >= 1},
        {"every member's recruit date stamped, as a sign-up's save stamps it",
         count(QStringLiteral("select count(*) from lededata where lidno between '00100001' and '00100012' and recruitdate is null")) == 0},
        {"a member's latest premium receipt paid to where its policy stands",
         count(QStringLiteral("select count(*) from lidkwit k join lededata l on l.lidno = k.LIDNO where k.DESCR = 'Premium' and k.Bettot <> "
                              "l.bettot and k.LIDNO between '00100001' and '00100012' and not exists (select 1 from lidkwit n where n.LIDNO = k.LIDNO "
                              "and n.DATUM > k.DATUM)")) == 0},
        {"every demo receipt dated by now", count(QStringLiteral("select count(*) from lidkwit where DATUM > ?"), {sysinfo::now()}) == 0},
        {"a member's latest receipt or cancellation paid to where its policy stands",
         count(QStringLiteral("select count(*) from lidkwit k join lededata l on l.lidno = k.LIDNO where k.DESCR in ('Premium', "
                              "'Manual receipt', 'Cancelled Receipt') and k.Bettot <> l.bettot and k.LIDNO between '00100001' and "
                              "'00100012' and not exists (select 1 from lidkwit n where n.LIDNO = k.LIDNO and n.DESCR in ('Premium', "
                              "'Manual receipt', 'Cancelled Receipt') and (n.DATUM > k.DATUM or (n.DATUM = k.DATUM and n.tranid > k.tranid)))")) == 0},
        {"every receipt paid to a month's end, February's the 28th",
         count(QStringLiteral("select count(*) from lidkwit where DESCR in ('Premium', 'Manual receipt', 'Cancelled Receipt', 'Bank Fees', "
                              "'Cancelled Bank Fees') and "
                              "LIDNO between '00100001' and '00100012' and (Bettot <> last_day(Bettot) or (month(Bettot) = 2 and day(Bettot) <> 28))")) == 0 &&
             count(QStringLiteral("select count(*) from lededata where lidno between '00100001' and '00100012' and "
                                  "(bettot <> last_day(bettot) or (month(bettot) = 2 and day(bettot) <> 28))")) == 0},
        {"each receipt a month on from the member's row before it, each cancellation a month back",
         count(QStringLiteral("select count(*) from lidkwit k join lidkwit b on b.tranid = (select p.tranid from lidkwit p where p.LIDNO = k.LIDNO "
                              "and p.DESCR in ('Premium', 'Manual receipt', 'Cancelled Receipt') and (p.DATUM < k.DATUM or (p.DATUM = k.DATUM "
                              "and p.tranid < k.tranid)) order by p.DATUM desc, p.tranid desc limit 1) where k.DESCR in ('Premium', "
                              "'Manual receipt', 'Cancelled Receipt') and k.LIDNO between '00100001' and '00100012' and "
                              "period_diff(date_format(k.Bettot, '%Y%m'), date_format(b.Bettot, '%Y%m')) <> if(k.DESCR = 'Cancelled Receipt', -1, 1)")) == 0 &&
             count(QStringLiteral("select count(*) from lidkwit where DESCR = 'Cancelled Receipt' and LIDNO = '00100002'")) == 1},
        {"a bank fee's cancellation paid to where the fee left it",
         count(QStringLiteral("select count(*) from lidkwit c join lidkwit f on f.KWITNO = c.KWITNO and f.LIDNO = c.LIDNO and f.DESCR = 'Bank Fees' "
                              "where c.DESCR = 'Cancelled Bank Fees' and c.Bettot <> f.Bettot")) == 0 &&
             count(QStringLiteral("select count(*) from lidkwit where DESCR = 'Cancelled Bank Fees'")) >= 1},
        {"a premium for every plan and relationship", count(QStringLiteral("select count(*) from tblpremium")) >= 4 * 9},
        {"plans with their branch prices (sign-ups)",
         count(QStringLiteral("select count(*) from generics where GenGroupID = 33 and GenericDescriptionAFR regexp '^[0-9]+$'")) >= 1},
        {"debit orders with their accounts",
         count(QStringLiteral("select count(*) from lededata l join tbldebitorder d on d.lidno = l.lidno where l.betmet = 3")) >= 1},
        {"the installation's codes", count(QStringLiteral("select count(*) from install where inst_id <> '' and canrecauth <> ''")) == 1},
        {"numbers tele-sales called before", count(QStringLiteral("select count(*) from telesales")) >= 1},
        {"help pages", count(QStringLiteral("select count(*) from systemhelp")) >= 1},
        {"the on-screen pad", signature::screenPadSettings(c).has_value()},
        {"the scans share", !c.value(QStringLiteral("ScansShare")).isEmpty() && QFileInfo(c.value(QStringLiteral("ScansShare"))).isWritable()},
        {"the letters' logos", !QImage(QDir(folder()).filePath(QStringLiteral("test15.BMP"))).isNull() &&
                                   !QImage(QDir(folder()).filePath(QStringLiteral("velto1.bmp"))).isNull()},
        {"the alarm codes' viewer", c.list(QStringLiteral("AlarmCodeViewers")).contains(QStringLiteral("Administrator"))},
        {"a body whose arrangement is made, the places and a lowering device (the wizard)",
         count(QStringLiteral("select count(*) from funeral where bodytag = 'Bo0001236'")) == 1 &&
             count(QStringLiteral("select count(*) from lowerdev where devid = 'LD-BO-01'")) == 1 &&
             count(QStringLiteral("select count(*) from generics where GenGroupID = 37")) >= 1},
        {"the damage decisions' users", c.list(QStringLiteral("DamageDecisionUsers")).contains(QStringLiteral("Administrator"))},
        {"vehicles with their histories and consumables",
         count(QStringLiteral("select count(*) from vehicle where branch is not null")) >= 5 &&
             count(QStringLiteral("select count(*) from vehevent")) >= 1 && count(QStringLiteral("select count(*) from stock where StockCode like 've%'")) >= 1},
        {"keys held, returned and checked today",
         count(QStringLiteral("select count(*) from pkeys where userback is null")) >= 5 &&
             count(QStringLiteral("select count(*) from pkeys where userback is not null")) >= 1 &&
             count(QStringLiteral("select count(*) from pkeyinf where infdate >= curdate()")) >= 1},
        {"procedures and instructions under their index, with forms and signed and unsigned reads",
         count(QStringLiteral("select count(*) from ops o join generics g on g.GenGroupID = 39 and o.opname like concat(left(g.GenericDescriptionENG, "
                              "locate(' ', g.GenericDescriptionENG) - 1), '.%')")) >= 3 &&
             count(QStringLiteral("select count(*) from instruct")) >= 2 && count(QStringLiteral("select count(*) from opimage")) == 1 &&
             count(QStringLiteral("select count(*) from opsread where hsign = 'Y'")) >= 1 &&
             count(QStringLiteral("select count(*) from opsread where hsign = 'N'")) >= 1 &&
             count(QStringLiteral("select count(*) from insread")) >= 1},
        {"training manuals with their PDF, one to read",
         count(QStringLiteral("select count(*) from trainme where imag1 like '%PDF-%'")) >= 3 &&
             count(QStringLiteral("select count(*) from trainread")) >= 1},
        {"contacts shared and private", count(QStringLiteral("select count(*) from contacts where canview = 'Y'")) >= 1 &&
                                             count(QStringLiteral("select count(*) from contacts where canview = 'N'")) >= 1},
        {"contracts with their copies on the scans share",
         QFileInfo::exists(QDir(c.value(QStringLiteral("ScansShare"))).filePath(QStringLiteral("qlm/Contracts/Borelo Cashier.pdf")))},
        {"a trained user", count(QStringLiteral("select count(*) from users where traini = '10010010000'")) == 1},
        {"the procedure index's editor", c.list(QStringLiteral("OpIndexEditors")).contains(QStringLiteral("Administrator"))},
        {"cash sales waiting for authorisation, one sold on a spent number, and a number to spend",
         count(QStringLiteral("select count(*) from tombstone where AuthName = 'None' and Claimed <> 'None' and InvAmount = balance")) >= 4 &&
             count(QStringLiteral("select count(*) from tombauth t join tombstone s on s.stnostauth = t.authno where t.used = 'Y'")) == 1 &&
             count(QStringLiteral("select count(*) from tombauth where authno = '305518' and used = 'N'")) == 1 &&
             count(QStringLiteral("select count(*) from stock where StockCode like 'ST0%'")) >= 3},
        {"stone 3 free for a cash sale, as Help says, and stone 12 not",
         count(QStringLiteral("select s.OnHand - (select count(*) from tombstone t where t.StoneNr = s.StockCode and t.AuthName <> 'None' "
                              "and t.Stonedone = 'None') from stock s where s.StockCode = 'ST003' order by s.tranid limit 1")) > 0 &&
             count(QStringLiteral("select s.OnHand - (select count(*) from tombstone t where t.StoneNr = s.StockCode and t.AuthName <> 'None' "
                                  "and t.Stonedone = 'None') from stock s where s.StockCode = 'ST012' order by s.tranid limit 1")) <= 0},
        {"complaints waiting, one complainant twice, one resolved with its letter, notes and a document",
         count(QStringLiteral("select count(*) from complain where resolved = 'N'")) >= 4 &&
             count(QStringLiteral("select count(*) from complain where cid = '7705120234081'")) == 2 &&
             count(QStringLiteral("select count(*) from complain where resolved = 'Y' and postsend = '10' and letter1by <> 'nobody' "
                                  "and notes <> 'None' and imag1 is not null")) == 1 &&
             count(QStringLiteral("select count(*) from tblcomments where TranDescr = 'Complaint Received'")) ==
                 count(QStringLiteral("select count(*) from complain"))},
        {"orders on each step of the road, with the stock their cuts took out",
         count(QStringLiteral("select count(*) from tombstone where AuthName <> 'None' and InvNr is not null and StoneCut = 'None'")) >= 1 &&
             count(QStringLiteral("select count(*) from tombstone where transname <> 'None' and StoneErect = 'None' and "
                                  "Destination = 'Erection'")) >= 1 &&
             count(QStringLiteral("select count(*) from tombstone where transname <> 'None' and StoneErect = 'None' and "
                                  "Destination = 'Branch' and coalesce(retname, 'None') = 'None' and ErectDate < curdate() - interval 6 month")) >= 1 &&
             count(QStringLiteral("select count(*) from tombstone where retname <> 'None' and wherestto is null")) == 1 &&
             count(QStringLiteral("select count(*) from tombstone where StoneErect <> 'None'")) >= 1 &&
             count(QStringLiteral("select count(*) from tombstone where AuthNo like 'TR-%'")) >= 4 &&
             count(QStringLiteral("select count(*) from stockmove where Description like 'Funeral %' and Branch = 'Workshop'")) >= 6},
    };
    // Expectations that go on after a failure, so one run names all the roads that lack something
    // instead of stopping at the first.
    for (const Need& n : needs) EXPECT_TRUE(n.met) << n.road;
    // The rows the help pages' walks name.
    for (const app::DemoWalk& walk : app::demoWalks())
        for (const app::DemoWalk::Needs& n : walk.needs)
            EXPECT_FALSE(db().query(n.sql).empty()) << walk.page.name.toStdString() << ": " << n.what;
    // Each page's text whole: the picture runs over as many viewer pages as it needs.
    for (const db::Row& h : db().query(QStringLiteral("select helpname, nrpages, helptext from systemhelp"))) {
        // The help text is stored as a picture, not as words. QImage finds the format from the
        // bytes themselves, and bytes it cannot read give a null image, whose height of 0 then
        // misses the next check as well.
        const QImage picture = QImage::fromData(h.bytes(u"helptext"));
        EXPECT_FALSE(picture.isNull()) << h.str(u"helpname").toStdString();
        // The viewer shows a page in steps of 737 pixels, so the picture has to fill a whole
        // number of them: nrpages 2 needs a height of 1474. A picture of any other height would
        // not agree with the number of pages stored beside it.
        EXPECT_EQ(picture.height(), 737 * h.toInt(u"nrpages")) << h.str(u"helpname").toStdString();
    }
}

// The demo's administrator stands wherever the built-in administrator does:
// on every named-user list whose built-in value names him.
// Making the demo writes the bank's and the agency's answers into the demo's
// own folder, none into the operator's reports.
TEST_F(DemoTest, TheDemosExchangeFilesLieInItsOwnFolder) {
    // The first half of the check: the names must be absent from the operator's reports folder.
    // Alone it would also hold if the set-up had written no files at all, which is why the same
    // names are then looked for in the demo's own folder.
    const QDir reports(files::reportsFolder());
    for (const char* f : {"temp1/fail_imp.csv", "temp1/pens.txt", "fix_pens_now_fail.csv"})
        EXPECT_FALSE(QFile::exists(reports.filePath(QString::fromLatin1(f)))) << f;
    const QDir own(QDir(folder()).filePath(QStringLiteral("exchange")));
    for (const char* f : {"temp1/fail_imp.csv", "temp1/pens.txt", "fix_pens_now_fail.csv"})
        EXPECT_TRUE(QFile::exists(own.filePath(QString::fromLatin1(f)))) << f;
    // The README says where they are, as the demo's settings put them.
    EXPECT_EQ(QDir::cleanPath(conf().value(QStringLiteral("ExchangeRoot"))), QDir::cleanPath(own.path()));
    // Both sides go through cleanPath, which removes doubled separators and dot segments, so two
    // spellings of one folder count as equal and only a different folder fails.
    EXPECT_EQ(QDir::cleanPath(conf().value(QStringLiteral("ExchangeFolder"))), QDir::cleanPath(own.filePath(QStringLiteral("temp1"))));
    // HVX_SOURCE_DIR has to be a string literal, as the preprocessor joins it to the file name.
    // The README is thus found in the source tree, whatever directory the tests are started from.
    QFile file(QStringLiteral(HVX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // simplified() turns line breaks and runs of blanks into single spaces, so a phrase is found
    // even where the README wraps it. The phrases looked for must therefore have single spaces
    // themselves.
    const QString readme = QString::fromUtf8(file.readAll()).simplified();
    for (const char* words : {"The demo's files exchanged with the pension agency lie in the demo folder's `exchange/`, not in the reports folder",
                              "`ExchangeFolder` its `temp1` (`exchange/temp1`)", "`temp1/fail_imp.csv`, `temp1/pens.txt` and `fix_pens_now_fail.csv`"})
        EXPECT_TRUE(readme.contains(QString::fromLatin1(words))) << words;
}

// Goes through the settings that have a built-in value, picks those whose built-in list names the
// built-in administrator, and demands the demo's administrator on the demo's version of each. A
// new list of that kind is covered as soon as it has its built-in value.
TEST_F(DemoTest, TheAdministratorIsOnEveryListTheBuiltInOneIsOn) {
    const Config c = conf();
    const QString builtIn = Config::defaultValue(QStringLiteral("AdminName"));
    const QString admin = c.value(QStringLiteral("AdminName"));
    ASSERT_EQ(admin, QString::fromLatin1(demoOperator("ADMIN").name));
    QStringList lists;
    for (const QString& key : Config::defaultKeys()) {
        // Nothing is loaded into this Config, so list() answers with the built-in value. The
        // demo's own settings are in c, and the two must not be mixed up: one says which lists
        // matter, the other is what is being tested.
        Config none;
        // AdminName is passed over because it is the administrator's name itself and not a list of
        // users; its value was already checked above.
        if (key == QLatin1String("AdminName") || !none.list(key).contains(builtIn)) continue;
        lists << key;
        EXPECT_TRUE(c.list(key).contains(admin)) << key.toStdString();
    }
    // Keeps the loop from passing on nothing. If the built-in name matched no list, lists would be
    // empty and no expectation in the loop would have run, so three lists that must be among them
    // are asked for by name.
    for (const char* key : {"ManagementUsers", "ClaimFinanceUsers", "DamageDecisionUsers"})
        EXPECT_TRUE(lists.contains(QLatin1String(key))) << key;
}

// Each payment file imports whole: every line pays a member on file, or comes
// back unpaid from the bank, as the file says.
TEST_F(DemoTest, ThePaymentFilesImport) {
    // importFile takes its session as an argument, so no window and no login are needed; the
    // fields are filled in by hand instead.
    Session s;
    s.UserName = QStringLiteral("Head Office Clerk");
    s.UserBranch = QStringLiteral("Head Office");
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-01");
    s.SecureString = QString(145, QLatin1Char('1'));
    // paid and unpaid are the numbers of lines expected to end each way. The debit order file
    // holds one of each, so its total has to be 2.
    struct File { const char* name; imports::Kind kind; int paid, unpaid; };
    const File files[] = {
        {"Debit orders.csv", imports::Kind::DebitOrders, 1, 1},
        {"Stop orders.txt", imports::Kind::StopOrders, 1, 0},
        {"Pensioners.txt", imports::Kind::Pensioners, 1, 0},
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        imports::Options o;
        // The import's reports go into the test's temporary folder and not into the operator's own
        // reports folder.
        o.reportsFolder = QDir(tmp->path()).filePath(QStringLiteral("reports"));
        const imports::Outcome out =
            imports::importFile(db(), s, f.kind, QDir(app::demoFilesFolder(folder())).filePath(QString::fromLatin1(f.name)), o);
        EXPECT_EQ(out.status, imports::Outcome::Status::Done) << out.message.toStdString();
        EXPECT_EQ(out.counts.success, f.paid);
        EXPECT_EQ(out.counts.unpaid, f.unpaid);
        // With the two counts above fixed, the total leaves no room for a line that ended in some
        // third way: for the debit orders 1 + 1 has to be all there is.
        EXPECT_EQ(out.counts.total(), f.paid + f.unpaid);
    }
    // The bank's reason comes whole.
    const db::Result unpaid = db().query(QStringLiteral("select DESCR from lidkwit where DESCR like 'UnPaid%'"));
    // One row over all three files, which agrees with the table above: 1 unpaid for the debit
    // orders and 0 for each of the others. It also shows that the seeded receipts carry no such
    // description of their own.
    ASSERT_EQ(unpaid.size(), 1u);
    EXPECT_EQ(unpaid.first().str(u"DESCR"), QStringLiteral("UnPaid : INSUFFICIENT FUNDS"));
}

// A cashier's receipt gets a six-digit number, so the branch can bank it.
TEST_F(DemoTest, ABranchReceiptIsBanked) {
    // Takes a receipt as the cashier would, on the screen, and then calls the deposit functions
    // directly: gather reads where the branch stands, premiums checks the range, and save takes
    // back what gather returned.
    auto w = firstLogin(demoOperator("BORELO"));
    MembersPanel* m = openMember(*w, 1);
    m->Pages->setCurrentWidget(m->Receipts);
    auto* r = w->get<ReceiptsPanel>();
    // The demo's own receipts (the Policies lists' rows) are older.
    const qlonglong before = db().query(QStringLiteral("select coalesce(max(tranid), 0) as t from lidkwit")).first().toInt(u"t");
    r->NewRec->click();
    // Pays exactly the premium that the member screen shows, so the test does not depend on an
    // amount written down here.
    r->Payment->setText(m->AllPremie->text());
    r->SaveRecClick();
    const auto rows = db().query(QStringLiteral("select KWITNO from lidkwit where tranid > ?"), {before});
    // Rows above the highest tranid noted before the click are the ones this save made, and there
    // must be one. Reading its number from any other row would test a seeded receipt.
    ASSERT_EQ(rows.size(), 1);
    const QString number = rows.first().str(u"KWITNO");
    EXPECT_GE(number.size(), 6);

    // One moment serves the gathering, the check and the saving, so a test that runs across
    // midnight still works with a single day.
    const QDateTime now = sysinfo::now();
    const deposits::Gathered g = deposits::gather(db(), w->session.UserBranch, now);
    ASSERT_TRUE(g.branchFound);
    // The seed leaves banklid equal to nextrec in each branch, so the first receipt saved
    // afterwards takes the very number that banking starts from. The range checked next therefore
    // begins and ends with this one receipt.
    EXPECT_EQ(g.markers.banklid, number);
    EXPECT_EQ(deposits::premiums(db(), g.markers.banklid, number, now.date()).check, deposits::Check::Ok);
    const deposits::Saved saved = deposits::save(db(), w->session, {number, QStringLiteral("First National Bank"), g}, now);
    EXPECT_EQ(saved.refused, deposits::Refusal::None);
}

// A second set-up of the demo changes nothing on file: a receipt a cashier
// saved since (its description left empty, as the form offers it) leaves the
// dates of the receipts before it as they were, and every table as it stood.
TEST_F(DemoTest, ASecondSetUpChangesNothingOnFile) {
    // The cashier's receipt is saved before the snapshots are taken, so it belongs to what the
    // second set-up has to leave alone.
    auto w = firstLogin(demoOperator("BORELO"));
    MembersPanel* m = openMember(*w, 1);
    m->Pages->setCurrentWidget(m->Receipts);
    auto* r = w->get<ReceiptsPanel>();
    const qlonglong last = db().query(QStringLiteral("select coalesce(max(tranid), 0) as t from lidkwit")).first().toInt(u"t");
    r->NewRec->click();
    r->Payment->setText(m->AllPremie->text());
    r->SaveRecClick();
    const db::Result saved = db().query(QStringLiteral("select DESCR from lidkwit where tranid > ?"), {last});
    ASSERT_EQ(saved.size(), 1u);
    // Makes sure the case is the intended one: a receipt whose description is empty. Had the form
    // filled one in, the rest of the test would no longer cover a row that cannot be told by its
    // description.
    EXPECT_EQ(saved.first().str(u"DESCR"), QString());
    // Writes each receipt as one line of text, in tranid order, with the date it is paid to. The
    // checksums below would notice a change too, but comparing these lines shows which receipt
    // moved and to what date.
    auto receipts = [&] {
        QStringList out;
        for (const db::Row& k : db().query(QStringLiteral("select tranid, KWITNO, LIDNO, Bettot from lidkwit order by tranid")))
            out << k.str(u"tranid") + QLatin1Char(' ') + k.str(u"KWITNO") + QLatin1Char(' ') + k.str(u"LIDNO") + QLatin1Char(' ') + k.str(u"Bettot");
        return out;
    };
    // Fingerprints the database without naming its tables here: the base tables are listed from
    // information_schema, views left out, and "checksum table" gives a value for each. The names
    // are put in backquotes so that one which is also a reserved word does not break the
    // statement. A table added later is included by itself.
    auto tables = [&] {
        QStringList names;
        for (const db::Row& t : db().query(QStringLiteral("select table_name as t from information_schema.tables where table_schema = database() "
                                                          "and table_type = 'BASE TABLE' order by table_name")))
            names << QLatin1Char('`') + t.str(u"t") + QLatin1Char('`');
        std::map<QString, QString> out;
        for (const db::Row& c : db().query(QStringLiteral("checksum table ") + names.join(QStringLiteral(", ")))) out[c.str(0)] = c.str(1);
        return out;
    };
    const QStringList receiptsBefore = receipts();
    const auto tablesBefore = tables();
    // Without any tables the comparison loop would have nothing to go through and would pass.
    ASSERT_FALSE(tablesBefore.empty());
    app::seedDemo(db(), QStringLiteral("qlm"), folder());
    EXPECT_EQ(receipts(), receiptsBefore);
    const auto tablesAfter = tables();
    for (const auto& [table, sum] : tablesBefore) {
        // find and not an index, since the map is const and since a table that has vanished must
        // count as a difference. The end check has to come first, as the iterator may not be read
        // otherwise.
        auto now = tablesAfter.find(table);
        EXPECT_TRUE(now != tablesAfter.end() && now->second == sum) << table.toStdString();
    }
}

// The README's demo members stand as its table says, and each road it names
// opens from the member screen's own buttons; the README and the help pages
// say of a stone in stock and of the members they name only what is so.
TEST_F(DemoTest, TheReadmeAndHelpTellTheDemoMembersAndStonesAsTheyStand) {
    // Kept with its line breaks, unlike in the exchange test, because the member table is read row
    // by row. Where phrases are looked for further down, simplified() is applied on the spot.
    QFile file(QStringLiteral(HVX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll());
    // The first of the current month is the fixed point for the dates below. Adding months to a
    // first never meets a missing day, as adding them to a 31st would.
    const QDate today = sysinfo::today(), month(today.year(), today.month(), 1);
    // A paid-until date is a month's last day, February's the 28th in leap years too.
    auto paidEnd = [](const QDate& first) {
        // Takes the first of a month and gives the last day of the month before it: 1 May gives 30
        // April, and 1 March 2024 gives 29 February, which is brought back to the 28th.
        const QDate end = first.addDays(-1);
        return end.month() == 2 && end.day() == 29 ? end.addDays(-1) : end;
    };
    // The README's words for a date, worked out for the current month. On 15 March 2024 they come
    // to 30 April for the end of next month, 28 February for the end of last month and 31 January
    // for the month before last.
    const QHash<QString, QDate> ends = {{QStringLiteral("the end of next month"), paidEnd(month.addMonths(2))},
                                        {QStringLiteral("the end of last month"), paidEnd(month)},
                                        {QStringLiteral("the end of the month before last"), paidEnd(month.addMonths(-1))}};
    // Turns the README's word for a policy's state into the number stored in lededata. A word that
    // is not in that group gives -1, so an unknown word shows up as a mismatch with the member's
    // status.
    auto status = [&](const QString& word) {
        const db::Result r = db().query(QStringLiteral("select GenericID from generics where GenGroupID = 10 and GenericDescriptionENG = ?"), {word});
        return r.empty() ? -1 : int(r.first().toInt(u"GenericID"));
    };
    // The table: members, policy, paid until, the cashier's road and the administrator's.
    struct Row { QString member, policy, paidUntil, cashier, admin; };
    std::vector<Row> rows;
    static const QRegularExpression memberNr(QStringLiteral("`(\\d{8})`"));
    for (const QString& line : readme.split(QLatin1Char('\n'))) {
        // A table line with five cells begins and ends with a bar, so splitting gives seven
        // pieces: an empty one at each end and the cells at 1 to 5. That count, together with a
        // first cell starting with a member number, tells this table from the others in the
        // README.
        const QStringList cells = line.trimmed().split(QLatin1Char('|'));
        if (cells.size() != 7 || !cells[1].trimmed().startsWith(QLatin1String("`001"))) continue;
        // One line of the table may speak for several members. Each number in its first cell
        // becomes a row of its own with the same policy, date and roads, so the checks below deal
        // with one member at a time.
        for (const QRegularExpressionMatch& m : memberNr.globalMatch(cells[1]))
            rows.push_back({m.captured(1), cells[2].trimmed(), cells[3].trimmed(), cells[4].trimmed(), cells[5].trimmed()});
    }
    // The README must name the twelve demo members, each exactly once. A member left out, a
    // stranger or a number given twice makes the sorted list differ from the one built from
    // demoMemberNumber.
    QStringList named;
    for (const Row& r : rows) named << r.member;
    named.sort();
    QStringList all;
    for (int n = 1; n <= 12; ++n) all << members::demoMemberNumber(n);
    EXPECT_EQ(named, all);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member.toStdString());
        const db::Result m = db().query(QStringLiteral("select status, bettot from lededata where lidno = ?"), {r.member});
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m.first().toInt(u"status"), status(r.policy)) << r.policy.toStdString();
        // Stops here on wording that the map does not know. Looking it up regardless would give an
        // invalid date and a failure that seems to blame the member.
        ASSERT_TRUE(ends.contains(r.paidUntil)) << r.paidUntil.toStdString();
        EXPECT_EQ(m.first().date(u"bettot"), ends.value(r.paidUntil));
    }
    // Each road walked by its operator with the member screen's own buttons.
    static const QRegularExpression codeNr(QStringLiteral("code (\\d+)"));
    for (const char* who : {"BORELO", "ADMIN"}) {
        const bool admin = qstrcmp(who, "ADMIN") == 0;
        // One window serves all the rows of an operator, so each road below has to leave the
        // receipt or the question it opened before the next member is called up.
        auto w = firstLogin(demoOperator(who));
        auto* rec = w->get<ReceiptsPanel>();
        // The post that waits, as the note under the table tells it to a cashier at Borelo.
        for (const auto& [n, notice] : {std::pair{1, "Panel134"}, std::pair{4, "Panel135"}}) {
            // These two notices are described for a cashier at Borelo, so the administrator's pass
            // leaves the loop at once.
            if (admin) break;
            MembersPanel* m = openMember(*w, n);
            m->Pages->setCurrentWidget(m->Receipts);
            auto* shown = m->findChild<QWidget*>(QString::fromLatin1(notice));
            ASSERT_TRUE(shown);
            // isHidden looks at the widget's own flag and not at whether it is on a screen, so the
            // answer holds even when the window itself has not been shown.
            EXPECT_FALSE(shown->isHidden()) << n;
        }
        for (const Row& r : rows) {
            // The words of the table cell decide what is expected below. Rewording a road in the
            // README can therefore change which branch of this test it takes, or make it fail.
            const QString road = admin ? r.admin : r.cashier;
            SCOPED_TRACE(std::string(who) + " on " + r.member.toStdString() + ": " + road.toStdString());
            // The last two digits of the number are the member's place in the demo: 00100012 gives
            // 12, which openMember turns back into the full number.
            MembersPanel* m = openMember(*w, r.member.right(2).toInt());
            m->Pages->setCurrentWidget(m->Receipts);
            // Post waiting at another branch: New Rec waits for the answer to the question.
            if (!m->Panel135->isHidden()) {
                // Clicked on purpose while the question is open: the receipt must stay hidden.
                // Only after the question has been answered with Button431 are the checks on New
                // Rec below meaningful.
                rec->NewRec->click();
                EXPECT_TRUE(rec->isHidden());
                auto* leave = m->Panel135->findChild<QPushButton*>(QStringLiteral("Button431"));
                ASSERT_TRUE(leave);
                leave->click();
            }
            if (road.contains(QLatin1String("New Rec stays disabled"))) {
                EXPECT_FALSE(rec->NewRec->isEnabled());
                // Nothing was opened, so there is nothing to cancel. The look at "Amend" further
                // down is passed over too for such a road.
                continue;
            }
            ASSERT_TRUE(rec->NewRec->isEnabled());
            rec->NewRec->click();
            // The declaration from the 8th of the month where the road says so, always where it does not.
            const bool declaration = road.contains(QLatin1String("declaration")) &&
                                     (!road.contains(QLatin1String("from the 8th")) || today.day() >= 8);
            // Depends on today's date. With a road that says "from the 8th", the 5th of the month
            // takes one of the other branches, and the rest of the text must then fit that branch;
            // on the 8th the declaration has to appear.
            if (declaration) {
                EXPECT_FALSE(rec->Panel191->isHidden());
                EXPECT_TRUE(rec->isHidden());
                rec->Button56->click();
            } else if (const QRegularExpressionMatch code = codeNr.match(road); code.hasMatch()) {
                // The receipt has to stay shut while the code is being asked for. An ASSERT, since
                // typing into a question that never opened would only bring on further failures.
                ASSERT_FALSE(rec->Panel63->isHidden());
                EXPECT_TRUE(rec->isHidden());
                // A wrong code says so and keeps the question open; the README's code opens the receipt.
                dialogs.messages.clear();
                // The right code with a 9 added is longer than the right one and so cannot equal
                // it, whatever code the README gives. The messages were cleared just before, so
                // the exact list proves that this one message appeared and no other.
                rec->Edit296->setText(code.captured(1) + QLatin1Char('9'));
                rec->Button116->click();
                EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("The code is not correct: the receipt was not opened.")});
                EXPECT_FALSE(rec->Panel63->isHidden());
                // The same open question now gets the README's code. This shows that a wrong try
                // does not lock it, and that the receipt opens without another click on New Rec.
                // CancelRec then leaves it unsaved.
                rec->Edit296->setText(code.captured(1));
                rec->Button116->click();
                EXPECT_TRUE(rec->Panel63->isHidden());
                EXPECT_FALSE(rec->isHidden());
                rec->CancelRec->click();
            } else {
                // A road that is neither of the kinds above must say in so many words that the
                // receipt opens. Wording unknown to this test thus stops it instead of passing
                // unchecked.
                ASSERT_TRUE(road.contains(QLatin1String("New Rec opens the receipt")));
                EXPECT_TRUE(rec->Panel63->isHidden());
                EXPECT_TRUE(rec->Panel191->isHidden());
                EXPECT_FALSE(rec->isHidden());
                rec->CancelRec->click();
            }
            if (road.contains(QLatin1String("\"Amend\" opens"))) {
                // Checked from the member screen, after the receipt has been left. The panel must
                // come to the front with no message in its label and with something to choose from
                // in its list.
                m->Button529->click();
                auto* a = w->get<AmendPanel>();
                EXPECT_EQ(w->frontPanel(), a);
                EXPECT_TRUE(a->Label2483->text().isEmpty()) << a->Label2483->text().toStdString();
                EXPECT_GT(a->ComboBox233->count(), 0);
            }
        }
    }
    EXPECT_TRUE(readme.contains(QLatin1String("\"Check post first !\" at the member's own branch")));
    // The question the Receipts tab asks, in its own words.
    for (const QString& words : {QStringLiteral("asks \"This member has post at another branch.\" \"May i send the post to your branch ?\""),
                                 QStringLiteral("New Rec waits for the answer")})
        EXPECT_TRUE(readme.simplified().contains(words)) << words.toStdString();

    // What the README and the help pages say of the members they name and of the stones.
    QStringList texts{readme.simplified()};
    // Help pages come from two places, the general ones and those of the walks. Both are added to
    // the README's text, so a statement about a member or a stone is held to the data wherever it
    // is made.
    for (const demo::HelpPage& h : demo::helpPages()) texts << h.lines;
    for (const app::DemoWalk& walk : app::demoWalks()) texts << walk.page.lines;
    // Ties a phrase to the condition that must hold in lededata for a member it is said of. Each
    // condition has one placeholder, filled by value, and is appended to a query that already
    // names the member.
    const struct { const char* words; const char* holds; QVariant value; } states[] = {
        {"paid up to date", "bettot >= ?", today},
        {"cancelled", "status = ?", status(QStringLiteral("Cancelled"))},
        {"end of last month", "bettot = ?", ends.value(QStringLiteral("the end of last month"))},
        {"two months behind", "bettot = ?", ends.value(QStringLiteral("the end of the month before last"))},
    };
    // Matches eight digits beginning 001000 that stand by themselves, so a longer number that
    // merely contains them is not taken for a demo member.
    static const QRegularExpression anyMember(QStringLiteral("\\b001000\\d\\d\\b"));
    // Captures the stone and the word "in" or "out of", with or without backquotes around the
    // code. Only this way of putting it is checked, so a help text has to keep the pattern to be
    // covered.
    static const QRegularExpression stone(QStringLiteral("stone `?(ST\\d{3})`? is (in|out of) stock"));
    int stones = 0;
    for (const QString& text : texts)
        for (const QString& sentence : text.split(QRegularExpression(QStringLiteral("[.;] ")))) {
            // A phrase is applied to each member number in the same sentence, so a text has to
            // keep members in different states in separate sentences. "A is cancelled and B is
            // paid up to date" would claim both states of both. Text containing a bar is table
            // text, and the members' table was already checked by its cells.
            for (const auto& st : states) {
                if (!sentence.contains(QLatin1String(st.words), Qt::CaseInsensitive) || sentence.contains(QLatin1Char('|'))) continue;
                for (const QRegularExpressionMatch& m : anyMember.globalMatch(sentence))
                    EXPECT_EQ(count(QStringLiteral("select count(*) from lededata where lidno = ? and ") + QLatin1String(st.holds),
                                    {m.captured(0), st.value}),
                              1)
                        << m.captured(0).toStdString() << " is said to be " << st.words << ": " << sentence.toStdString();
            }
            for (const QRegularExpressionMatch& m : stone.globalMatch(sentence)) {
                ++stones;
                // Adds the stone up over all branches, and 0 stands for a stone with no stock row.
                // "In stock" needs a total above 0; "out of stock" needs 0 or less.
                const int onHand = count(QStringLiteral("select coalesce(sum(OnHand), 0) from stock where StockCode = ?"), {m.captured(1)});
                const bool in = m.captured(2) == QLatin1String("in");
                EXPECT_EQ(onHand > 0, in) << sentence.toStdString();
            }
        }
    // Shows that the pattern still finds sentences. If the texts were reworded, no stone would be
    // looked up and the loop would pass on nothing.
    EXPECT_GE(stones, 4);
}

// The README's configuration table names every setting that has a built-in value.
TEST(ReadmeTest, TheConfigurationTableNamesEverySetting) {
    QFile file(QStringLiteral(HVX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList named;
    // Takes names made of letters, digits, dots and angle brackets, so a setting written with a
    // placeholder such as `<...>` in its name is captured whole.
    static const QRegularExpression key(QStringLiteral("`([A-Za-z0-9.<>]+)`"));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Lines that do not open a table row with a backquoted name are left out, so a setting
        // mentioned in running text does not count as documented.
        if (!line.startsWith(QLatin1String("| `"))) continue;
        // Section 1 is the first cell, as section 0 is the empty piece before the leading bar.
        // Names in the description beside it are thus ignored, while a first cell such as "`A`,
        // `B`" counts for both.
        for (const QRegularExpressionMatch& m : key.globalMatch(line.section(QLatin1Char('|'), 1, 1))) named << m.captured(1);
    }
    // Checked in one direction: a setting with a built-in value must be in the table, but the
    // table may also name settings that have none.
    for (const QString& k : Config::defaultKeys()) EXPECT_TRUE(named.contains(k)) << k.toStdString();
}

// The newer subsystems' panels open on the demo rows as the help pages walk
// them: each shows its rows and looks whole on every screen.
TEST_F(DemoTest, TheStockFuneralMortuaryAndFleetPanelsShowTheDemoRowsOnEveryScreen) {
    // A welcome button or a menu entry, then what the help page's walk picks
    // ("Name=text" chooses in a list, "Name" clicks); a form or a chart shows no list.
    struct Road { const char* who; const char* entry; const char* pick; bool list; };
    // For example, "ComboBox22=Borelo" picks that line in the list, "RadioButton4" clicks the
    // button, and nullptr leaves the panel as it opens. With list set, some visible table must
    // hold a row; without it, an empty table is no failure.
    const Road roads[] = {
        {"BORELO", "GoStock", nullptr, true},
        {"BORELO", "BitBtn2", nullptr, false},
        {"BORELO", "BitBtn17", "RadioButton4", true},
        {"BORELO", "ViewArrangements1", nullptr, true},
        {"BORELO", "PrintReceipt1", nullptr, false},
        {"ADMIN", "BitBtn15", "ComboBox22=Borelo", true},
        {"ADMIN", "StockTransfer1", nullptr, true},
        {"ADMIN", "Claims1", nullptr, true},
        {"ADMIN", "BitBtn16", nullptr, true},
        {"ADMIN", "MortuaryTemp1", "combobox62=Borelo", false},
        {"ADMIN", "LoweringDevices1", nullptr, true},
        {"ADMIN", "Messages2", nullptr, true},
        {"ADMIN", "Vehicles1", nullptr, true},
        {"ADMIN", "ripAuth1", nullptr, true},
        {"ADMIN", "Drivers1", nullptr, false},
        {"BORELO", "CVRegister1", nullptr, true},
        {"ADMIN", "CVRegister1", nullptr, true},
        {"ADMIN", "ReadMyContract1", nullptr, true},
        {"ADMIN", "Complaints1", nullptr, true},
    };
    QStringList changed;   // operators whose first password is changed
    // The database is seeded once for all the screen sizes, so the password change happens in the
    // first round only. From the second size on an operator logs in with pw47xy, which is what
    // changed keeps track of.
    for (const QSize& screen : checkedScreens()) {
        // Set before the window is made, so that the window and its panels are built for this
        // size.
        sysinfo::setScreenSize(screen);
        for (const char* who : {"BORELO", "ADMIN"}) {
            const demo::Operator& o = demoOperator(who);
            std::unique_ptr<MainWindow> w;
            if (changed.contains(QLatin1String(who))) {
                db().exec(QStringLiteral("update users set LoggedOn = 'N'"));   // the last window left without Exit
                w = makeWindow();
                login(*w, QString::fromLatin1(o.code), QStringLiteral("pw47xy"));
            } else {
                w = firstLogin(o);
                changed << QLatin1String(who);
            }
            ASSERT_TRUE(w->session.loggedIn) << who;
            for (const Road& r : roads) {
                if (qstrcmp(r.who, who) != 0) continue;
                SCOPED_TRACE(testing::Message() << who << " " << r.entry << " at " << describeScreen());
                // Cleared for each road, so that an error is reported under the entry that caused
                // it and not under the ones walked after it.
                dialogs.errors.clear();
                dialogs.messages.clear();
                const QString entry = QString::fromLatin1(r.entry);
                if (auto* b = w->welcome->findChild<QPushButton*>(entry)) b->click();
                else if (QAction* a = w->action(entry)) a->trigger();
                else ADD_FAILURE() << "no such entry";
                QWidget* panel = w->frontPanel();
                // An entry that opened nothing leaves the welcome panel in front. Stopping here
                // keeps the checks below from judging the welcome panel in its place.
                ASSERT_TRUE(panel && panel != w->welcome.get());
                if (r.pick) {
                    // Gives two parts for "Name=text" and one for "Name". The list branch asks for
                    // both parts, so a bare name is looked for among the buttons.
                    const QStringList pick = QString::fromLatin1(r.pick).split(u'=');
                    if (auto* box = panel->findChild<QComboBox*>(pick[0]); box && pick.size() == 2) {
                        const int i = box->findText(pick[1]);
                        ASSERT_GE(i, 0) << r.pick;
                        box->setCurrentIndex(i);
                        // Qt sends activated only when a user chooses an item, not when
                        // setCurrentIndex is called. It is emitted by hand so that a panel
                        // listening for it reacts as it would to a real choice.
                        Q_EMIT box->activated(i);
                    } else if (auto* b = panel->findChild<QAbstractButton*>(pick[0])) {
                        b->click();
                    } else {
                        ADD_FAILURE() << "no " << r.pick;
                    }
                }
                EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
                // Some visible list holds a row.
                bool rows = false;
                // Looks for one cell with text in any table and stops at the first.
                // isVisibleTo(panel) leaves out a table on a hidden page but does not ask whether
                // the window is on the screen. A row of blanks does not count, since a grid may
                // keep an empty line.
                for (QTableView* t : panel->findChildren<QTableView*>()) {
                    const QAbstractItemModel* m = t->model();
                    for (int row = 0; m && t->isVisibleTo(panel) && !rows && row < m->rowCount(); ++row)
                        for (int c = 0; !rows && c < m->columnCount(); ++c)
                            rows = !m->index(row, c).data().toString().trimmed().isEmpty();
                }
                if (r.list) {
                    EXPECT_TRUE(rows) << panel->objectName().toStdString();
                }
                // Judged after the choice has been made, so the layout is tested with the demo's
                // rows in place and not on an empty panel.
                EXPECT_WHOLE(panel) << ", " << panel->objectName().toStdString();
                // Closed so that the next road starts from the welcome panel, and so that its
                // check of the front panel cannot be met by this one.
                w->closePanel(panel);
            }
        }
    }
}

TEST_F(DemoTest, HelpPagesShow) {
    auto w = firstLogin(demoOperator("HANLOW"));
    auto* h = w->get<HelpPanel>();
    h->Index1Click();
    // Row 0 holds the headings and cell() takes the column before the row, so more than one row is
    // needed for a page to be listed, and cell(0, 1) is the first page's entry.
    ASSERT_GT(h->sg78->rowCount(), 1);
    EXPECT_FALSE(h->sg78->cell(0, 1).isEmpty());
    // Picks the first listed page as a click on the grid would, and the picture must then be
    // loaded into the viewer.
    h->sg78SelectCell(0, 1);
    EXPECT_FALSE(h->Image4->pixmap().isNull());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

// In the Pelcora database the demo's numbers take its form and head office
// holds the F9 series.
TEST_F(DemoTest, PelcoraNumbersChangeToF9) {
    // SetUp has already seeded the demo as "qlm". The tables are emptied first, so that the
    // Pelcora seed does not meet rows and member numbers of the other form.
    clearTables();
    app::seedDemo(db(), QStringLiteral("pelcora"), folder());
    Session s;
    s.databasename = QStringLiteral("pelcora");
    s.SecureString = QString(145, QLatin1Char('1'));
    storedAs(s, loginCopy(s));
    s.UserName = QStringLiteral("Administrator");
    s.UserBranch = QStringLiteral("Head Office");
    // The second argument asks for the Pelcora form of the number, which has 12 characters where
    // the ordinary demo number has 8.
    const QString old = members::demoMemberNumber(1, true);
    EXPECT_EQ(old.size(), 12);
    const f9::Changed changed = f9::change(db(), s, old);
    EXPECT_EQ(changed.refused, f9::Refusal::None);
    // The first number out of the series: F9 followed by the count padded to ten digits, which
    // again makes 12 characters.
    EXPECT_EQ(changed.number, QStringLiteral("F90000000001"));
}

// The task manager opens on the demo's tasks as the help page walks them.
TEST_F(DemoTest, TheTaskManagerListsTheDemosTasks) {
    // Reads the descriptions, column 2, in the order shown. Row 0 is the heading, and a row whose
    // first cell is empty is an unused line of the grid, so neither gets into the list.
    auto descriptions = [](TaskManPanel& p) {
        QStringList out;
        for (int r = 1; r < p.sg55->rowCount(); ++r)
            if (!p.sg55->cell(0, r).isEmpty()) out << p.sg55->cell(2, r);
        return out;
    };
    {
        // The inner block ends the administrator's window before the cashier logs in, and the
        // shown list inside it does not clash with the cashier's below.
        auto w = firstLogin(demoOperator("ADMIN"));
        w->welcome->BitBtn19->click();
        TaskManPanel& p = *w->get<TaskManPanel>();
        EXPECT_EQ(w->frontPanel(), &p);
        const QStringList shown = descriptions(p);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), QStringLiteral("Approve the training schedule"));
        for (const char* t : {"Sign Borelo's monthly cash report", "Count the coffins at Borelo", "Check the generator log"})
            EXPECT_TRUE(shown.contains(QLatin1String(t))) << t;
        // On file but not in the opening list: the next test finds this task under CheckBox319.
        EXPECT_FALSE(shown.contains(QStringLiteral("File the June bordereaux")));
        // The count on the panel must agree with the rows actually filled, so a filter applied to
        // one and not to the other is noticed.
        EXPECT_EQ(p.Label2672->text(), QString::number(shown.size()));
        p.CheckBox320->setChecked(true);
        EXPECT_TRUE(descriptions(p).contains(QStringLiteral("Call the Mokoena family back")));
        EXPECT_WHOLE(&p);
    }
    db().exec(QStringLiteral("update users set LoggedOn = 'N'"));
    auto w = firstLogin(demoOperator("BORELO"));
    w->welcome->BitBtn19->click();
    const QStringList shown = descriptions(*w->get<TaskManPanel>());
    // The whole list in its order, so a task of somebody else's appearing at the cashier's would
    // fail, which looking for single names would not show.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Bank the takings"), QStringLiteral("Count the coffins at Borelo"),
                                  QStringLiteral("Send the tombstone photographs")}));
}

// The other list boxes on the demo's tasks, as the help page walks them.
TEST_F(DemoTest, TheTaskManagersOtherListsWalkTheDemosTasks) {
    auto w = firstLogin(demoOperator("ADMIN"));
    w->welcome->BitBtn19->click();
    TaskManPanel& p = *w->get<TaskManPanel>();
    auto shown = [&p] {
        QStringList out;
        for (int r = 1; r < p.sg55->rowCount(); ++r)
            if (!p.sg55->cell(0, r).isEmpty()) out << p.sg55->cell(2, r);
        return out;
    };
    // Each of these boxes puts up another list in place of the last one, as the exact comparisons
    // show. click() is used because it behaves like the user's click, where setChecked would not
    // send the clicked signal.
    p.CheckBox321->click();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Count the coffins at Borelo"), QStringLiteral("Send the tombstone photographs"),
                                    QStringLiteral("Report the week's incidents"), QStringLiteral("Book the hearses for their roadworthy tests")}));
    // The handler is called directly after the index is set, so the list is refreshed whether or
    // not the change of index alone would have done it.
    p.ComboBox274->setCurrentIndex(p.ComboBox274->findText(QStringLiteral("Borelo Cashier")));
    p.ComboBox274Change();
    EXPECT_EQ(shown().size(), 3);
    p.ComboBox274->setCurrentIndex(0);   // "All" again
    p.ComboBox274Change();
    p.CheckBox318->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Order the new price lists")});
    p.CheckBox319->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("File the June bordereaux")});
    p.CheckBox332->click();
    QStringList future = shown();
    future.removeAll(QStringLiteral("Call the Mokoena family back"));   // while this evening is still ahead
    EXPECT_EQ(future, (QStringList{QStringLiteral("Interview the new drivers"), QStringLiteral("Prepare the year-end stock count"),
                                   QStringLiteral("Service the hearses"), QStringLiteral("Inspect the branch vehicles")}));
    EXPECT_WHOLE(&p);
    // Narrows the list to the nearer tasks: the service of the hearses drops out and the
    // inspection of the vehicles stays, so both sides of the limit are tested. activated is sent
    // by hand, as setCurrentIndex does not send it.
    p.ComboBox292->setCurrentIndex(p.ComboBox292->findText(QStringLiteral("30 Days")));
    Q_EMIT p.ComboBox292->activated(p.ComboBox292->currentIndex());
    EXPECT_FALSE(shown().contains(QStringLiteral("Service the hearses")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Inspect the branch vehicles")));
    for (QCheckBox* b : {p.CheckBox548, p.CheckBox549}) {
        b->click();
        EXPECT_FALSE(shown().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(p.Label1513->text(), b->text());   // each list under its own title
        EXPECT_EQ(p.Label2672->text(), QString::number(shown().size()));
    }
}

// The tombstone search makes Moses Sithole's order from his claim; its
// funeral and policy open, and the call list names the three older funerals.
TEST_F(DemoTest, TheTombstoneSearchAndCallListWalk) {
    // Follows one claim through three subsystems: the search fills the order, the order opens the
    // funeral in the arrangement wizard, and the wizard's save must write back to that same
    // funeral before the call list is read.
    auto w = firstLogin(demoOperator("ADMIN"));
    TombPan& t = *w->get<TombPan>();
    t.TombStClick();
    t.Edit441->setText(QStringLiteral("4803035800088"));
    t.Button224Click();
    ASSERT_FALSE(t.StonePages->isHidden());
    EXPECT_EQ(t.Deceased->text(), QStringLiteral("Moses Sithole"));
    EXPECT_FALSE(t.MemberNo->text().isEmpty());
    t.Button356Click();
    const qlonglong funeral = w->get<FuneralsApi>()->arrangement().FunSel;
    // 0 means that no funeral is chosen. It has to stop the test, because the number is used below
    // to read the saved row.
    ASSERT_NE(funeral, 0);
    // The wizard now holds his arrangement: its save updates it.
    const int arrangements = db().query(QStringLiteral("select count(*) as n from funeral")).first().toInt(u"n");
    auto* v = w->get<ViewArrange>();
    // A new phone number serves as the mark to look for in the database after the save.
    v->ReportPhone->setText(QStringLiteral("0825551999"));
    v->state.oklowerdev = true;
    v->SaveFunArrClick();
    // Two checks belong together: an unchanged number of funerals shows that no second row was
    // added, and the phone number read by tranid shows that the change reached the right one.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from funeral")).first().toInt(u"n"), arrangements);
    EXPECT_EQ(db().query(QStringLiteral("select ReportPhone from funeral where tranid = ?"), {funeral}).first().str(u"ReportPhone"),
              QStringLiteral("0825551999"));
    t.Button6Click();
    t.Button291Click();
    QStringList listed;
    // Column 4 holds the names, and row 0 is the heading. Moses Sithole must be missing from this
    // list, which shows that the list makes a choice among the funerals and does not show them
    // all.
    for (int r = 1; r < t.sg31->rowCount(); ++r) listed << t.sg31->cell(4, r);
    for (const char* name : {"Agnes Mthembu", "Petrus Nel", "Elias Radebe"}) EXPECT_TRUE(listed.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(listed.contains(QStringLiteral("Moses Sithole")));
    EXPECT_EQ(dialogs.errors, QStringList());
}

// New Task on the demo as its help page walks it: the lists, the next IR
// number after the demo's weekly task.
TEST_F(DemoTest, ANewTaskIsSavedOnTheDemo) {
    auto w = firstLogin(demoOperator("ADMIN"));
    w->welcome->BitBtn19->click();
    NewTaskPanel& p = *w->get<NewTaskPanel>();
    p.Button162->click();
    ASSERT_FALSE(p.isHidden());
    // findText gives -1 for a name that is not listed. Stopping here keeps -1 from being set as
    // the index, which would clear the choice.
    const int clerk = p.ComboBox65->findText(QStringLiteral("Head Office Clerk"));
    ASSERT_GE(clerk, 0);
    // As clerk is at least 0 by now, a missing "HOD", with its -1, fails this comparison.
    EXPECT_GE(p.ComboBox95->findText(QStringLiteral("HOD")), clerk);
    p.ComboBox65->setCurrentIndex(clerk);
    p.combobox65Change();
    p.Edit339->setText(QStringLiteral("Check the incident register"));
    p.CheckBox584->setChecked(true);
    p.Button165->click();
    // The panel hides itself once the task is saved. If it stays, the text of its label is printed
    // to tell why.
    EXPECT_TRUE(p.isHidden()) << p.Label2994->text().toStdString();
    // The number carries the year in two digits: in 2025 the new task gets 0002/25. It follows
    // 0001/25, the number of the demo's weekly task, which is read back from the table to show
    // that the count went on from there.
    const QString year = QString::number(sysinfo::now().date().year() - 2000);
    EXPECT_EQ(p.Edit785->text(), QStringLiteral("0002/") + year);
    EXPECT_EQ(db().query(QStringLiteral("select irnr from tasks where description = 'Report the week''s incidents'")).first().str(u"irnr"),
              QStringLiteral("0001/") + year);
}

// The cashier reports' walk: the Borelo cashier's takings of its takings day
// (today once its last receipt's time has passed, else yesterday) and the day before.
TEST_F(DemoTest, TheCashierReportsShowTheBoreloCashiersTakings) {
    QTemporaryDir out;
    // Sends the report files to a temporary folder. It is set before the window exists and taken
    // away at the end, so that later tests in the same process do not write there.
    qputenv("HVX_REPORTS", out.path().toUtf8());
    auto w = firstLogin(demoOperator("ADMIN"));
    w->get<ReportPanel>()->Reports1Click();
    ReportPanel& p = *w->get<ReportPanel>();
    // Read from a seeded receipt, because the demo may date its takings yesterday when it is set
    // up early in the day. In this test "today" therefore means the takings day and not always the
    // calendar's.
    const QDate today = db().query(QStringLiteral("select DATUM from lidkwit where KWITNO = '100701'")).first().date(u"DATUM");
    ASSERT_TRUE(today == sysinfo::today() || today == sysinfo::today().addDays(-1)) << today.toString().toStdString();
    // Runs one report and gives back its lines. It ticks a single box, lets the caller fill in the
    // fields, presses the button given as a member pointer and reads the file that was written.
    auto run = [&](const char* box, const std::function<void()>& set, void (ReportPanel::*click)()) {
        // All the catalogue's boxes are cleared first, since one left ticked by the run before
        // would write a second file and break the check for exactly one.
        for (const auto& b : reports::catalogue())
            if (p.box(b.name)) p.box(b.name)->setChecked(false);
        p.box(box)->setChecked(true);
        set();
        (p.*click)();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
        EXPECT_EQ(p.lastRun().files.size(), 1) << box << " " << p.lastRun().lines.join(u'\n').toStdString();
        // value(0) gives an empty name when no file was written, so opening it fails as an
        // expectation where indexing would end the program.
        QFile f(p.lastRun().files.value(0));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << box;
        // The reports are in Windows-1252 with CR LF line ends. Empty lines are then removed, so
        // that the last two entries are the totals even if the file ends in a line break or a
        // blank line.
        QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        lines.removeAll(QString());
        // Removed once read, so the next run cannot be judged by a file that this one left.
        f.remove();
        return lines;
    };
    QStringList lines = run("CashierFunds", [&] {
        p.combo("CashierName")->setEditText(QStringLiteral("Borelo Cashier"));
        p.date("CashDateFrom")->setDate(today.addDays(-1));
        p.date("CashDateTo")->setDate(today);
    }, &ReportPanel::Button156Click);
    // The takings less the discount are what goes to the bank: 670 - 10 = 660. The branch report
    // below has to come to the same figures for the same two days.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"Total : 670, Discount ,10", "Bank : 660"}));
    lines = run("CashBranch", [&] {
        p.combo("WhatBranch")->setCurrentText(QStringLiteral("Borelo"));
        p.date("CashDate1")->setDate(today.addDays(-1));
        p.date("CashDate2")->setDate(today);
    }, &ReportPanel::Button138Click);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"Total , 670, Discount, 10 , Insurer Contribution , 2.40", "Bank , 660"}));
    // Only the branch is changed here; the two dates are still those set for the run before.
    lines = run("CashBranch", [&] { p.combo("WhatBranch")->setCurrentText(QStringLiteral("All")); }, &ReportPanel::Button138Click);
    EXPECT_TRUE(lines.filter(QStringLiteral(" , 100702 , 0.34,N Dlamini")).size() == 1) << lines.join(u'\n').toStdString();
    // A real click is needed first: run() uses setChecked, which does not send the clicked signal.
    // The list in ComboBox312 is read after it.
    p.box("CheckBox559")->click();
    lines = run("CheckBox559", [&] {
        p.combo("ComboBox312")->setCurrentText(QStringLiteral("Borelo"));
        p.date("dt300")->setDate(today);
    }, &ReportPanel::Button138Click);
    // The line starts with the day of the month, so on the 9th it reads "9,0,1,0,...". It is built
    // from the takings day, not from the day the test runs.
    EXPECT_TRUE(lines.contains(QString::number(today.day()) + QStringLiteral(",0,1,0,1,1,0,0,0,0,0,1"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(p.combo("ComboBox312")->findText(QStringLiteral("Borelo Cashier-Borelo")) >= 0);
    qunsetenv("HVX_REPORTS");
}

}  // namespace

namespace {

// The follow-ups of a task as the help page walks them on the demo: the
// link label and Cancel, the attached quote, the IR list by year, Start Next
// Recurrence.
TEST_F(DemoTest, TheTaskFollowUpsWalkTheDemosTasks) {
    // The panels share the task that is open: the link changes it, the attachments are those of
    // the task come back to, and the last part opens another one. The order of the steps therefore
    // matters.
    auto w = firstLogin(demoOperator("ADMIN"));
    w->welcome->BitBtn19->click();
    TaskManPanel& p = *w->get<TaskManPanel>();
    TaskStatusPanel& st = *w->get<TaskStatusPanel>();
    TaskStatusParts& parts = *w->get<TaskStatusParts>();
    // Finds a task's number by its description, so the test does not depend on the order in which
    // the tasks were seeded. The number is kept as text, as the panels show and take it.
    const auto idOf = [&](const char* what) {
        return db().query(QStringLiteral("select tranid from tasks where description = ?"), {QLatin1String(what)}).first().str(u"tranid");
    };
    const QString licences = idOf("Renew the hearse licences"), followUp = idOf("Book the hearses for their roadworthy tests");
    st.open(licences, p.sg55->cell(1, 0));
    ASSERT_EQ(st.links[0]->text(), followUp);
    w->get<TaskLinks>()->Label2853Click(st.links[0]);
    EXPECT_EQ(parts.Label1524->text(), followUp);
    // After a link has been followed, this button goes back to the task it was followed from and
    // does not close the panel. The attachments below are thus those of the licences task.
    st.Button168->click();
    EXPECT_EQ(parts.Label1524->text(), licences);

    auto* a = w->get<TaskAttachmentsPanel>();
    a->Button610->click();
    EXPECT_EQ(a->sg178->cell(3, 1), QStringLiteral("Roadworthy quote.pdf"));
    // Column 3 of the first row under the heading is the file's name, and a click on it must open
    // the PDF panel. Any messages are printed on failure, since they would tell why it stayed
    // shut.
    a->sg178->click(3, 1);
    EXPECT_TRUE(w->get<PdfPanel>()->isVisibleTo(w.get())) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    w->get<PdfPanel>()->ClosePdfClick();

    auto* ir = w->get<IrListPanel>();
    ir->Button660->click();
    ir->ComboBox335->setEditText(QStringLiteral("All"));
    // The text is set from code, so the handler is called by hand to bring up the numbers of all
    // the years.
    ir->ComboBox335Change();
    const int yy = sysinfo::now().date().year() - 2000;
    QStringList numbers;
    for (int r = 1; r < ir->sg82->rowCount(); ++r)
        if (!ir->sg82->cell(0, r).isEmpty()) numbers << ir->sg82->cell(0, r);
    // Newest year first: in 2025 the list reads 0001/25, 0005/24 and 0012/23. The older years are
    // padded to two digits, so that 9 would appear as 09.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("0001/%1").arg(yy), QStringLiteral("0005/%1").arg(yy - 1, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("0012/%1").arg(yy - 2, 2, 10, QLatin1Char('0'))}));
    EXPECT_WHOLE(ir);

    const QString generator = idOf("Check the generator log");
    st.open(generator, QStringLiteral("From"));
    ASSERT_FALSE(st.Button609->isHidden());
    st.Button609->click();
    EXPECT_TRUE(st.Label2999->text().startsWith(QStringLiteral("Task "))) << st.Label2999->text().toStdString();
    // The new task keeps the number of the one it came from in its text. The "~" after the number
    // ends it, so a search for task 12 does not also find one made from task 123. Exactly one may
    // have been made by the click.
    EXPECT_EQ(db().query(QStringLiteral("select count(*) as n from tasks where taskfull like ?"),
                         {QStringLiteral("Task created from task : %1~%").arg(generator)}).first().toInt(u"n"), 1);
    EXPECT_EQ(dialogs.errors, QStringList());
}

}  // namespace

// The insurer files and premium runs on the demo, as their help page walks them.
namespace {

// The steps build on each other: the insurer file is written from the demo's policies, then the
// claims file, and the two premium runs come last, since they change the stored premiums.
TEST_F(DemoTest, TheInsurerFilesAndPremiumRunsWalkTheDemo) {
    QTemporaryDir reportsDir;
    qputenv("HVX_REPORTS", reportsDir.path().toUtf8());
    auto w = firstLogin(demoOperator("ADMIN"));
    SysadminPanel& p = *w->get<SysadminPanel>();
    p.SystemAdmin1Click();
    p.tool("Button231")->click();
    EXPECT_EQ(p.Edit7->text(), QStringLiteral("Reference date 18/Oct/2006"));
    // Takes the file's path out of the panel's own message: from "5 rows written to x.csv" it
    // keeps "x.csv". Without those words the path is empty, the open fails and the message is
    // printed.
    QFile f(p.Edit8->text().section(QStringLiteral(" rows written to "), 1));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.Edit8->text().toStdString();
    const QString text = QString::fromLatin1(f.readAll());
    // Each piece must be in the file except ",Grace,", for which the right side is false and which
    // must therefore be absent. Policy 00710003 is looked for twice, since it has a line with
    // status A and another with C.
    for (const char* part : {",00710001,20120301,A,", ",00710002,20130601,SUSPENDED,", ",00710003,20110901,A,", ",00710003,20110901,C,",
                             ",34,00710004,", ",Grace,"})
        EXPECT_EQ(text.contains(QLatin1String(part)), qstrcmp(part, ",Grace,") != 0) << part;
    // Grace as the help tells her: the spouse's indicator, gender and birth date, her name and ID blank.
    EXPECT_TRUE(text.contains(QLatin1String(", Y,1,1,0, , , , , F,19630202,F,19630202,A,M,20010809,C"))) << text.toStdString();
    p.tool("Button312")->click();
    QFile claims(QDir(reportsDir.path()).filePath(QStringLiteral("all_claims.csv")));
    ASSERT_TRUE(claims.open(QIODevice::ReadOnly));
    // Counts the line ends, so the claims file must consist of exactly three ended lines.
    EXPECT_EQ(QString::fromLatin1(claims.readAll()).count(QStringLiteral("\r\n")), 3);
    p.tool("Button303")->click();
    p.tool("Button305")->click();
    // Names the plans the run has set, so a plan left out or added shows here before the single
    // premiums are looked at.
    EXPECT_EQ(p.Edit8->text(), QStringLiteral("Plans set: 17, 18, 21, 22, 26, 31, 34, 39"));
    // Asks the database each time, so the amounts are those the runs stored and not what a panel
    // shows.
    auto premie = [&](const char* lidno) {
        return db().query(QStringLiteral("select premie from lededata where lidno = ?"), {lidno}).first().toInt(u"premie");
    };
    EXPECT_EQ(premie("00710001"), 55);
    EXPECT_EQ(premie("00710002"), 62);
    EXPECT_EQ(premie("00710004"), 110);
    EXPECT_EQ(premie("00046392"), 20);
    // The main policy's row repeats the premiums of further policies in numbered slots. Slot 1 has
    // 62 and slot 7 has 20, the same amounts as 00710002 and 00046392 show above, so the slots
    // have to move with the premiums.
    const auto slots = db().query(QStringLiteral("select secpol1premie, secpol7premie from extrapol where mainpol = '00710001'")).first();
    EXPECT_EQ(slots.str(u"secpol1premie") + QLatin1Char('/') + slots.str(u"secpol7premie"), QStringLiteral("62/20"));
    qunsetenv("HVX_REPORTS");
}

}  // namespace
