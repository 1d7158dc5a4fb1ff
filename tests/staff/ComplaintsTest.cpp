// The complaints register: registering a complaint with its member note and
// its acknowledgement, the lists, the details with their letters, notes and
// the earlier complaint, the printout, and the five documents.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include "StaffFixture.h"
#include "members/Api.h"
#include "platform/print/Printers.h"
#include "shell/SharedPanels.h"
#include "staff/ComplaintPanel.h"
#include "staff/Complaints.h"
#include "support/Cups.h"
#include "support/Race.h"
#include "support/Screens.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;
namespace CM = staff::complaints;
using staff::ComplaintNewPanel;
using staff::ComplaintPanel;

namespace {

// Drives the complaints register through its panels, as an operator would, and through the
// functions of staff::complaints, then checks the stored rows, the member notes, the print jobs
// and the status texts. The fixture's helpers build on each other: given() stores a complaint,
// reg() shows the list and open() selects a complaint in it. Tests that register through a panel
// attach a print::Recorder first, except the one that prints to a real queue. Injected faults are
// cleared as soon as the step under test is over, and races run on connections from workstations()
// instead of panels. This constant is the line pitch given to the session: acknowledgement line n
// is expected at n * 40 + 10.
constexpr int kPitch = 40;

// The panels are fetched from win, so a reference returned by reg(), fresh() or open() must not be
// used after win.reset(). db() can be used before anyone has logged in, which is how most rows are
// prepared.
class ComplaintsTest : public StaffTest {
protected:
    void SetUp() override {
        StaffTest::SetUp();
        // LongName heads the complaint's printout and inst_tel is the number that the
        // acknowledgement tells people to phone; tests below compare both with these literals.
        db().exec(QStringLiteral("insert into install (LongName, inst_naam, inst_tel) values ('Quillmoor Funeral Group', 'HVX', '012 555 0000')"));
    }
    void TearDown() override {
        // The screens test overrides the screen size for the whole process, so it is put back here
        // for the tests that follow.
        sysinfo::setScreenSize({});
        StaffTest::TearDown();
    }
    // The numbers in `refused` are rights that the operator is logged in without: 61 is the one
    // that the test without the edit right withholds.
    MainWindow& enter(const QString& branch = QStringLiteral("Head Office"), std::initializer_list<int> refused = {}) {
        MainWindow& w = logIn(branch, QStringLiteral("John Smith"), refused);
        // The acknowledgement takes its pitch and its heading from the session, so these are set
        // after the log-in has made one and before anything prints.
        w.session.PrintSpaceRec = kPitch;
        w.session.RecTline1 = QStringLiteral("HVX Funerals");
        w.session.RecTLine2 = QStringLiteral("12 Church Street");
        w.session.RecTLine3 = QStringLiteral("Borelo 2001");
        return w;
    }
    // The address sits in four columns, which the registration panel joins with two spaces. The
    // last value, in OpMaak, is the number that comes back in the cell phone field.
    void givenMember(const QString& lidno, const QString& ini, const QString& sur) {
        db().exec(QStringLiteral("insert into lededata (lidno, ini, sur, idno, pobox, street, city, zip, telh, telw, OpMaak) "
                                 "values (?, ?, ?, '6501015800087', 'PO Box 12', 'Main Road', 'Borelo', '2001', '011 555 0101', "
                                 "'011 555 0102', '082 555 0103')"),
                  {lidno, ini, sur});
    }
    // A complaint as the register stores it, registered by `user` at `branch`.
    qlonglong given(const QString& cname, const QString& cid = {}, const QString& member = {}, bool resolved = false,
                    const QString& user = QStringLiteral("Ann Clerk"), const QString& branch = QStringLiteral("Castry")) {
        // A session made by hand lets a complaint be registered before any log-in and under
        // another user's name. The real registration runs, so a note is written to tblcomments as
        // well, and tests that count notes must reckon with it.
        Session s;
        s.UserName = user;
        s.UserBranch = branch;
        CM::NewComplaint n;
        n.member = member;
        n.c.name = cname;
        n.c.id = cid;
        const qlonglong id = CM::registerComplaint(db(), s, n).tranid;
        // A registration stores 'N', so a resolved complaint needs this second step.
        if (resolved) db().exec(QStringLiteral("update complain set resolved = 'Y' where tranid = ?"), {id});
        return id;
    }
    // Goes through the menu action, which reads the list again and shows the unresolved
    // complaints. It needs the edit right: without it the same action opens the new complaint
    // instead.
    ComplaintPanel& reg() {
        auto* r = win->get<ComplaintPanel>();
        r->Complaints1Click();
        return *r;
    }
    ComplaintNewPanel& fresh() {
        reg().Button86Click();
        return *win->get<ComplaintNewPanel>();
    }
    // cell() takes the column first and then the row. Row 0 holds the headings, so the search
    // starts at 1, and -1 means that the complaint is not in the list now shown.
    int rowOf(const ui::StringGrid& g, qlonglong id) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(0, r) == QString::number(id)) return r;
        return -1;
    }
    // Looks in the unresolved list first and turns to the resolved one when the id is not there.
    // The checks are EXPECTs because an ASSERT cannot be used in a function that returns a value;
    // a missing id is therefore reported and the call goes on.
    ComplaintPanel& open(qlonglong id) {
        ComplaintPanel& r = reg();
        int row = rowOf(*r.sg28, id);
        if (row < 0) {
            r.RadioButton11Click();
            row = rowOf(*r.sg28, id);
        }
        EXPECT_GT(row, 0) << id;
        r.sg28SelectCell(0, row);
        EXPECT_TRUE(r.Panel55->isVisibleTo(&r));
        EXPECT_EQ(r.openId(), id);
        return r;
    }
    static void type(const staff::PartyEdits& e, const CM::Party& p) {
        // The order must match that of PartyEdits: name, ID, address, home, work, cell. Tests
        // below address the boxes by these positions, such as 0 for the name and 5 for the cell
        // phone. The array of edits may not be longer than these six values.
        const QString v[] = {p.name, p.id, p.address, p.home, p.work, p.cell};
        for (size_t i = 0; i < e.size(); ++i) e[i]->setText(v[i]);
    }
    // Gives 0 for an empty table. The highest key is taken as the latest registration, so tests
    // compare it with an earlier key to show that a row was really added.
    qlonglong lastId() { return count(QStringLiteral("select coalesce(max(tranid), 0) from complain")); }
    // The column name is pasted into the statement and must be a literal; the id is bound.
    QString column(qlonglong id, const char* col) {
        return one(QStringLiteral("select %1 from complain where tranid = ?").arg(QLatin1String(col)), {id});
    }
    static QStringList texts(const print::Recording& r) { return r.texts(); }
};

// --- registration ------------------------------------------------------------------

TEST_F(ComplaintsTest, RegistrationStoresTheRowAndTheMembersNoteWithOrWithoutAMember) {
    givenMember(QStringLiteral("00100001"), QStringLiteral("TJ"), QStringLiteral("Mokoena"));
    struct Case {
        const char* why;
        bool tick;          // "This is a member" ticked while the number is looked up
        bool untickAfter;   // and unticked again before OK
        const char* number;
        const char* storedMember;
        const char* storedName;
    };
    // In the third case the member number stays in its box when the tick is taken away, and the
    // registration goes by the number and not by the tick.
    const Case cases[] = {
        {"a member, copied to the complainant", true, false, "00100001", "00100001", "TJ Mokoena"},
        {"no member", false, false, "", "", ""},
        {"a member typed, then unticked: still stored", true, true, "00100001", "00100001", "TJ Mokoena"},
    };
    enter();
    print::Recorder rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Emptied each round, so that the two jobs counted at the end are this round's copies.
        rec.jobs.clear();
        ComplaintNewPanel& n = fresh();
        ASSERT_TRUE(n.isVisibleTo(win.get()));
        // The second round also shows that a fresh form has dropped the tick of the round before.
        EXPECT_FALSE(n.MemberGroup->isVisibleTo(&n));
        if (c.tick) {
            n.CheckBox72->setChecked(true);
            EXPECT_TRUE(n.MemberGroup->isVisibleTo(&n));
            EXPECT_TRUE(n.BitBtn18->isVisibleTo(&n));
            n.Edit263->setText(QString::fromLatin1(c.number));
            // Leaving the number box is what starts the look-up; setting its text does not fill
            // the member's boxes.
            n.Edit263Exit();
            EXPECT_FALSE(n.Label1325->isVisibleTo(&n));
            EXPECT_EQ(n.member[0]->text(), QStringLiteral("TJ Mokoena"));
            EXPECT_EQ(n.member[2]->text(), QStringLiteral("PO Box 12  Main Road  Borelo  2001"));
            // Copies the member's details to the complainant, which is why the stored cname and
            // caddress below equal the member's name and address in the ticked cases.
            n.BitBtn18Click();
            EXPECT_EQ(n.complainant[5]->text(), QStringLiteral("082 555 0103"));
            n.Edit276->setText(QStringLiteral("Self"));
            if (c.untickAfter) n.CheckBox72->setChecked(false);
        } else {
            // Every value bound: quotes of either kind are stored as typed.
            type(n.complainant, {QStringLiteral("Pieter \"Piet\" O'Neill"), QStringLiteral("7001015800081"), QStringLiteral("Farm \"Rus\""),
                                 QStringLiteral("011"), QStringLiteral("012"), QStringLiteral("083")});
        }
        n.Edit346->setText(QStringLiteral("BO-0042"));
        pick(n.ComboBox170, QStringLiteral("Funeral"));
        n.Button87Click();
        EXPECT_FALSE(n.isVisibleTo(win.get()));
        const qlonglong id = lastId();
        const QString cname = c.tick ? QStringLiteral("TJ Mokoena") : QStringLiteral("Pieter \"Piet\" O'Neill");
        // The due dates are compared by the server, since they are reckoned from its date: 21 days
        // on for the first letter and 42 for the second. The age in seconds is asked the same way,
        // so the two machines' clocks need not agree.
        const db::Row r = db().query(QStringLiteral("select *, letter1 = curdate() + interval 21 day as due1, letter2 = curdate() + interval 42 day as due2, "
                                                    "timestampdiff(second, subdate, now()) as age from complain where tranid = ?"),
                                     {id})
                              .first();
        EXPECT_EQ(r.str(u"user"), QStringLiteral("John Smith"));
        EXPECT_EQ(r.str(u"branch"), QStringLiteral("Head Office"));
        EXPECT_EQ(r.str(u"member"), QString::fromLatin1(c.storedMember));
        EXPECT_EQ(r.str(u"mname"), QString::fromLatin1(c.storedName));
        EXPECT_EQ(r.str(u"cname"), cname);
        EXPECT_EQ(r.str(u"caddress"), c.tick ? QStringLiteral("PO Box 12  Main Road  Borelo  2001") : QStringLiteral("Farm \"Rus\""));
        EXPECT_EQ(r.str(u"relate"), c.tick ? QStringLiteral("Self") : QString());
        EXPECT_EQ(r.str(u"bodynr"), QStringLiteral("BO-0042"));
        EXPECT_EQ(r.str(u"comcat"), QStringLiteral("Funeral"));
        // Details and notes that nobody has typed are stored as the word None, not as null or
        // empty text.
        for (const char* col : {"comdet", "notes"}) EXPECT_EQ(r.str(QString::fromLatin1(col)), QStringLiteral("None"));
        EXPECT_EQ(r.toInt(u"due1"), 1);
        EXPECT_EQ(r.toInt(u"due2"), 1);
        EXPECT_LE(r.toInt(u"age"), 60);
        // An untouched complaint has its letter flags at zero, the name nobody for both letters
        // and no sending time. The stamping test puts a row back to these same values.
        EXPECT_EQ(r.str(u"postsend"), QStringLiteral("000000"));
        EXPECT_EQ(r.str(u"letter1by"), QStringLiteral("nobody"));
        EXPECT_EQ(r.str(u"letter2by"), QStringLiteral("nobody"));
        EXPECT_TRUE(r.isNull(u"letter1send"));
        EXPECT_EQ(r.str(u"received"), QStringLiteral("0"));
        EXPECT_EQ(r.str(u"resolved"), QStringLiteral("N"));
        // Notes of earlier rounds stay in the table, so the matching ones are read in key order
        // and the last is this round's.
        const db::Result note = db().query(QStringLiteral("select lidno, TranDescr, TranComment, TranUserID, TranDate from tblcomments "
                                                          "where TranComment like ? order by tranid"),
                                           {QStringLiteral("Complaint received from %")});
        ASSERT_FALSE(note.empty());
        const db::Row& last = note.rows.back();
        EXPECT_EQ(last.str(u"lidno"), QString::fromLatin1(c.storedMember));
        EXPECT_EQ(last.str(u"TranDescr"), QStringLiteral("Complaint Received"));
        // The spaces before the comma and at the end belong to the stored text.
        EXPECT_EQ(last.str(u"TranComment"), QStringLiteral("Complaint received from ") + cname + QStringLiteral(" , complaint received by John Smith "));
        EXPECT_EQ(last.str(u"TranUserID"), QStringLiteral("John Smith"));
        EXPECT_TRUE(last.dateTime(u"TranDate").isValid());
        EXPECT_EQ(rec.jobs.size(), 2u);
    }
    // Three rounds give three complaints and three notes: the note is written even when there is
    // no member, with an empty number.
    EXPECT_EQ(count(QStringLiteral("select count(*) from complain")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 3);
}

TEST_F(ComplaintsTest, AWrongMemberNumberIsSaidButTheComplaintStillRegisters) {
    enter();
    print::Recorder rec;
    ComplaintNewPanel& n = fresh();
    n.CheckBox72->setChecked(true);
    n.Edit263->setText(QStringLiteral("99999999"));
    n.Edit263Exit();
    // The label informs and does not block: the OK further down goes through with the same wrong
    // number.
    EXPECT_TRUE(n.Label1325->isVisibleTo(&n));
    EXPECT_EQ(n.Label1325->text(), QStringLiteral("Member Nr Wrong !"));
    // An emptied number is no member, not a wrong one.
    n.Edit263->clear();
    n.Edit263Exit();
    EXPECT_FALSE(n.Label1325->isVisibleTo(&n));
    // Typed without leaving the box, so no look-up has run when OK is pressed. The number is
    // stored as it stands, in the complaint and in its note.
    n.Edit263->setText(QStringLiteral("99999999"));
    n.complainant[0]->setText(QStringLiteral("Ben Mokoena"));
    n.Button87Click();
    EXPECT_EQ(column(lastId(), "member"), QStringLiteral("99999999"));
    EXPECT_EQ(one(QStringLiteral("select lidno from tblcomments")), QStringLiteral("99999999"));
}

TEST_F(ComplaintsTest, WithoutTheEditRightTheMenuGivesTheNewComplaintAndOkOrCancelGoBack) {
    enter(QStringLiteral("Borelo"), {61});
    print::Recorder rec;
    // Remembered before the menu is used, because both OK and Cancel must bring this same panel
    // back to the front.
    QWidget* before = win->frontPanel();
    auto* r = win->get<ComplaintPanel>();
    // Cancel comes first and OK second, so the single row counted after the loop is the one that
    // OK registered.
    for (bool ok : {false, true}) {
        r->Complaints1Click();
        auto* n = win->get<ComplaintNewPanel>();
        EXPECT_EQ(win->frontPanel(), n);
        EXPECT_FALSE(r->isVisibleTo(win.get()));
        n->complainant[0]->setText(QStringLiteral("Mary Dlamini"));
        if (ok) n->Button87Click();
        else n->Button88Click();
        EXPECT_EQ(win->frontPanel(), before);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from complain")), 1);

    // Neither right: nothing is registered, and the operator is told why.
    storeRights(win->session.userId, {60}, false);
    r->Complaints1Click();
    auto* n = win->get<ComplaintNewPanel>();
    n->complainant[0]->setText(QStringLiteral("Mary Dlamini"));
    // The right was taken away after the log-in and the form still opened. The refusal comes at
    // OK, so the right is looked up at that moment and not remembered from the log-in.
    n->Button87Click();
    EXPECT_TRUE(n->Status->text().contains(QLatin1String("New Complaint"))) << n->Status->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from complain")), 1);
}

// A complaint names its complainant: without a name nothing is registered,
// nothing printed, and the panel says what is missing; a registration then
// tells the register's status line, not the save before it.
TEST_F(ComplaintsTest, AComplaintWithoutItsComplainantIsNotRegisteredAndTheStatusTellsTheLatest) {
    // This registration leaves one complaint and one note, so a count of 1 in the loop below means
    // that nothing was added.
    const qlonglong earlier = given(QStringLiteral("Ann Dube"));
    enter();
    print::Recorder rec;
    ComplaintPanel& r = open(earlier);
    r.Edit347->setText(QStringLiteral("BO-0041"));
    // Leaves the "is saved" text in the register's status line, so that the last check can show
    // the registration replacing it.
    r.Button89->click();
    ASSERT_EQ(r.Status->text(), QStringLiteral("Complaint %1 is saved.").arg(earlier));
    r.Button86->click();
    ComplaintNewPanel& n = *win->get<ComplaintNewPanel>();
    // A name of blanks counts as no name. The other boxes are filled in, which leaves the name as
    // the one thing that can be missing.
    for (const char* name : {"", "   "}) {
        SCOPED_TRACE(name);
        n.complainant[0]->setText(QString::fromLatin1(name));
        n.Edit346->setText(QStringLiteral("BO-0042"));
        pick(n.ComboBox170, QStringLiteral("Funeral"));
        n.Button87->click();
        EXPECT_EQ(n.Status->text(), QStringLiteral("Type the complainant's name: nothing was registered."));
        EXPECT_TRUE(n.isVisibleTo(win.get()));
        EXPECT_EQ(count(QStringLiteral("select count(*) from complain")), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 1);
        EXPECT_TRUE(rec.jobs.empty());
    }
    n.complainant[0]->setText(QStringLiteral("Ben Dube"));
    n.Button87->click();
    const qlonglong id = lastId();
    ASSERT_GT(id, earlier);
    EXPECT_EQ(rec.jobs.size(), 2u);
    EXPECT_EQ(r.Status->text(), QStringLiteral("Complaint %1 is registered and its acknowledgement printed.").arg(id));
}

// The list read again after a registration fails: the operator reads that the
// complaint is registered and its acknowledgement printed, and that only the
// list was not read again.
TEST_F(ComplaintsTest, AListThatCannotBeReadAfterARegistrationIsToldApartFromThePrinting) {
    enter();
    print::Recorder rec;
    // The list is read here before the fault is set; otherwise this reading would use the fault up
    // and the one after the registration would succeed.
    ComplaintPanel& r = reg();
    r.Button86->click();
    ComplaintNewPanel& n = *win->get<ComplaintNewPanel>();
    n.complainant[0]->setText(QStringLiteral("Ben Dube"));
    // Shared, because the hook is stored as a copy and the flag must outlast each call of it.
    auto once = std::make_shared<bool>(false);
    win->db().faults = [once](bool after, const QString& sql) {
        // The hook returns true to make a statement fail. It picks the list's query by its opening
        // words, before it is run, and fails it once. If that query is reworded the hook no longer
        // matches, and the check for one error below fails.
        if (*once || after || !sql.startsWith(QLatin1String("select tranid, subdate, branch, cname, member from complain"))) return false;
        *once = true;
        return true;
    };
    n.Button87->click();
    win->db().faults = nullptr;
    const qlonglong id = lastId();
    ASSERT_GT(id, 0);
    // Both copies were printed before the list was read, so the error must not speak of a printing
    // failure.
    EXPECT_EQ(rec.jobs.size(), 2u);
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.errors[0].startsWith(
        QStringLiteral("Complaint %1 is registered and its acknowledgement printed, but the list was not read again: ").arg(id)))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(dialogs.errors[0].contains(QLatin1String("not printed"))) << dialogs.errors[0].toStdString();
}

TEST_F(ComplaintsTest, TheAcknowledgementCarriesTheInsertedKeyAlsoForAnEarlierComplainantAndAfterALostCommit) {
    // The same name and ID as the complaints registered below. A reference looked up by the
    // complainant could find this row, so the printed number must come from the key of the insert.
    const qlonglong first = given(QStringLiteral("Lerato Dube"), QStringLiteral("7705120234081"));
    enter(QStringLiteral("Borelo"));
    print::Recorder rec;
    const auto registerDube = [&] {
        // The form is returned so that the failing rounds can read its status and press OK on it
        // again.
        ComplaintNewPanel& n = fresh();
        type(n.complainant, {QStringLiteral("Lerato Dube"), QStringLiteral("7705120234081"), QString(), QString(), QString(), QString()});
        n.Button87Click();
        return &n;
    };
    const auto reference = [&](size_t job) {
        // The text before the number is 27 characters long with its leading blanks, so mid(27)
        // leaves just the digits. Without such a line the result is -1, which equals no key.
        for (const QString& t : rec.jobs.at(job)->texts())
            if (t.startsWith(QLatin1String("   Your Reference number : "))) return t.mid(27).toLongLong();
        return qlonglong(-1);
    };
    registerDube();
    const qlonglong second = lastId();
    ASSERT_GT(second, first);
    ASSERT_EQ(rec.jobs.size(), 2u);
    EXPECT_EQ(reference(0), second);
    EXPECT_EQ(reference(1), second);

    // The answer to COMMIT lost: the save finds its key, and prints its own reference.
    rec.jobs.clear();
    // Here the row did reach the table and just the answer was lost. The fault is set right before
    // the registration and cleared right after it, so the statements that check the outcome are
    // not hit.
    injectCommitFault(win->db(), CommitFault::Lost);
    registerDube();
    win->db().faults = nullptr;
    const qlonglong third = lastId();
    ASSERT_GT(third, second);
    // The prepared complaint and two registrations make three: the lost answer did not lead to a
    // second insert.
    EXPECT_EQ(count(QStringLiteral("select count(*) from complain")), 3);
    ASSERT_EQ(rec.jobs.size(), 2u);
    EXPECT_EQ(reference(0), third);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();

    // The connection gone before COMMIT reached the server: nothing stands,
    // nothing is printed, and the panel says so and stays for another try.
    rec.jobs.clear();
    injectCommitFault(win->db(), CommitFault::NotSent);
    ComplaintNewPanel* lost = registerDube();
    win->db().faults = nullptr;
    // The highest key has not moved, and the notes below still number three: the complaint and its
    // note are undone together.
    EXPECT_EQ(lastId(), third);
    EXPECT_TRUE(rec.jobs.empty());
    EXPECT_TRUE(lost->isVisibleTo(win.get()));
    EXPECT_TRUE(lost->Status->text().contains(QLatin1String("was not saved"))) << lost->Status->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 3);

    // Out of reach while it is looked up: the panel holds, and the next OK
    // finds it on file, prints its reference and registers nothing again.
    rec.jobs.clear();
    injectCommitFault(win->db(), CommitFault::Unknown);
    ComplaintNewPanel* n = registerDube();
    win->db().faults = nullptr;
    EXPECT_TRUE(n->isVisibleTo(win.get()));
    EXPECT_TRUE(rec.jobs.empty());
    EXPECT_TRUE(n->Status->text().contains(QLatin1String("may have been registered"))) << n->Status->text().toStdString();
    const qlonglong fourth = lastId();
    // Compared as greater and not as one more, since an insert that was rolled back can use up a
    // key.
    ASSERT_GT(fourth, third);
    // With the fault gone, the second press settles the open question first. It finds the
    // complaint, prints its two copies and leaves the highest key as it was.
    n->Button87Click();
    EXPECT_FALSE(n->isVisibleTo(win.get()));
    EXPECT_EQ(lastId(), fourth);
    ASSERT_EQ(rec.jobs.size(), 2u);
    EXPECT_EQ(reference(1), fourth);
    EXPECT_TRUE(lastOf(dialogs.messages).contains(QLatin1String("was saved"))) << dialogs.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ComplaintsTest, TheAcknowledgementTellsBranchTownsWhereToPhoneAndHeadOfficeNot) {
    struct Case {
        const char* branch;
        bool phone;
    };
    for (const Case& c : {Case{"Borelo", true}, Case{"Head Office", false}}) {
        SCOPED_TRACE(c.branch);
        enter(QString::fromLatin1(c.branch));
        print::Recorder rec;
        ComplaintNewPanel& n = fresh();
        type(n.complainant, {QStringLiteral("Mary Dlamini"), QStringLiteral("8001015800084"), QString(), QStringLiteral("011 555 0111"),
                             QStringLiteral("011 555 0112"), QStringLiteral("082 555 0113")});
        n.Edit346->setText(QStringLiteral("BO-0042"));
        n.Button87Click();
        const qlonglong id = lastId();
        ASSERT_EQ(rec.jobs.size(), 2u);
        // Two copies are printed with the same text, so checking the first one is enough.
        EXPECT_EQ(rec.jobs[0]->texts(), rec.jobs[1]->texts());
        const print::Recording& r = *rec.jobs[0];
        EXPECT_TRUE(r.finished);
        // The times are read back from the row and not taken from the clock, which may have moved
        // on to another minute.
        const db::Row row = db().query(QStringLiteral("select subdate, letter1 from complain where tranid = ?"), {id}).first();
        const QDateTime at = row.dateTime(u"subdate");
        // Day, month, hour and minute are printed without leading zeros: the 9th of March 2024 at
        // 08:05 reads 9/3/2024  8:5.
        const QString date = QStringLiteral("  Date : %1/%2/%3  %4:%5")
                                 .arg(at.date().day())
                                 .arg(at.date().month())
                                 .arg(at.date().year())
                                 .arg(at.time().hour())
                                 .arg(at.time().minute());
        const std::pair<int, QString> lines[] = {
            {1, QStringLiteral("HVX Funerals")},
            {5, QStringLiteral("Borelo 2001")},
            {9, QStringLiteral("  Your complaint has been received : ")},
            {10, QStringLiteral("   Your Reference number : %1").arg(id)},
            {11, QStringLiteral("  Policy Nr : ")},
            {12, QStringLiteral("  Complainant  : Mary Dlamini")},
            {15, QStringLiteral("  Tel Nr Cell : 082 555 0113")},
            {17, QStringLiteral("  Complaint reported by : John Smith")},
            {18, QStringLiteral("  Branch : ") + QString::fromLatin1(c.branch)},
            {19, date},
            {20, QStringLiteral("  Body Nr : BO-0042")},
            {22, QStringLiteral("      ") + ui::shortDate(row.date(u"letter1"))},
            {25, QStringLiteral(" ") + QString(39, QLatin1Char('_'))},
            {26, QStringLiteral("        Complainant Signature ")},
        };
        for (const auto& [n, text] : lines) {
            const print::Call* call = r.findText(text);
            ASSERT_TRUE(call) << text.toStdString();
            EXPECT_EQ(call->y, n * kPitch + 10) << text.toStdString();
            EXPECT_EQ(call->x, 10);
            EXPECT_EQ(call->font.name, QStringLiteral("Arial"));
            EXPECT_EQ(call->font.size, n <= 5 ? 22 : 10) << text.toStdString();
        }
        // Both sentences about phoning must be there for a branch and absent at head office, so
        // their presence is compared with the flag and not merely expected.
        EXPECT_EQ(r.findText(QStringLiteral(" For any queries, phone 012 555 0000")) != nullptr, c.phone);
        EXPECT_EQ(r.findText(QStringLiteral(" and ask for the complaints department.")) != nullptr, c.phone);
        if (c.phone) {
            EXPECT_EQ(r.findText(QStringLiteral(" For any queries, phone 012 555 0000"))->y, 28 * kPitch + 10);
        }
        // The window goes before the next round logs in at the other branch.
        win.reset();
    }
}

TEST_F(ComplaintsTest, TheAcknowledgementReadsBackFromARealQueueTwice) {
    HVX_NEEDS_CUPS();
    CupsPdf::get();
    // The printer list set up for tests and any remembered choice are dropped first, so that the
    // choice of Report is made from the real list.
    print::setPrinterListForTests(std::nullopt);
    print::forgetChosenPrinter();
    print::choosePrinter(QStringLiteral("Report"));
    enter(QStringLiteral("Castry"));
    ComplaintNewPanel& n = fresh();
    n.complainant[0]->setText(QStringLiteral("Sipho Khumalo"));
    n.Button87Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    const qlonglong id = lastId();
    // The copies are separate jobs, so two PDF files are waited for and each must hold a single
    // page with the same reference.
    for (int copy = 1; copy <= 2; ++copy) {
        SCOPED_TRACE(copy);
        const QString file = CupsPdf::get().waitForPdf();
        ASSERT_FALSE(file.isEmpty()) << "no PDF came out of the queue";
        EXPECT_EQ(CupsPdf::queueOf(file), QStringLiteral("Report"));
        const PdfRead pdf = readPdf(file);
        ASSERT_TRUE(pdf.loaded);
        EXPECT_EQ(pdf.pages, 1);
        ASSERT_NE(pdf.find(QStringLiteral("Your Reference number : %1").arg(id)), nullptr);
        ASSERT_NE(pdf.find(QStringLiteral("Sipho Khumalo")), nullptr);
        ASSERT_NE(pdf.find(QStringLiteral("For any queries, phone 012 555 0000")), nullptr);
        // Heights grow down the page here, so a smaller top means that the line stands higher.
        EXPECT_LT(pdf.find(QStringLiteral("Your complaint has been received"))->box.top(),
                  pdf.find(QStringLiteral("Complainant Signature"))->box.top());
    }
}

TEST_F(ComplaintsTest, TheNoteCallWritesInTheCallersTransaction) {
    {
        // Left without a commit, so the end of the block rolls it back. A note function that
        // committed by itself would leave its row behind, and the count after the block would be
        // 1.
        db::Transaction tx(db());
        members::addNote(db(), {QStringLiteral("00100001"), QStringLiteral("Complaint Received"), QStringLiteral("kept?"), QStringLiteral("Ann")});
        EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 1);
    }   // rolled back with it
    EXPECT_EQ(count(QStringLiteral("select count(*) from tblcomments")), 0);
    members::addNote(db(), {QString(), QStringLiteral("Complaint Received"), QStringLiteral("no member"), QStringLiteral("Ann")});
    // The brackets show that the number is stored as empty text: with a null, concat would give
    // null and the comparison would fail.
    EXPECT_EQ(one(QStringLiteral("select concat('[', lidno, ']', TranComment) from tblcomments")), QStringLiteral("[]no member"));
}

// --- the lists -----------------------------------------------------------------------

TEST_F(ComplaintsTest, BothListsGrowPastTenRows) {
    std::vector<qlonglong> open, done;
    // The number is padded to two digits, so the member numbers run from 00100001 to 00100011.
    // Eleven and twelve rows are both more than the ten that the grid starts with.
    for (int i = 1; i <= 11; ++i) open.push_back(given(QStringLiteral("Open %1").arg(i), {}, QStringLiteral("001000%1").arg(i, 2, 10, QLatin1Char('0'))));
    for (int i = 1; i <= 12; ++i) done.push_back(given(QStringLiteral("Done %1").arg(i), {}, {}, true));
    enter();
    ComplaintPanel& r = reg();
    EXPECT_FALSE(r.RadioButton11->isChecked());
    EXPECT_FALSE(r.RadioButton12->isChecked());
    std::vector<QStringList> rows = StaffTest::rows(*r.sg28);
    ASSERT_EQ(rows.size(), 11u);
    // Eleven complaints and the heading row.
    EXPECT_EQ(r.sg28->rowCount(), 12);
    EXPECT_EQ(rows[0], (QStringList{QString::number(open[0]), ui::shortDate(QDate::currentDate()), QStringLiteral("Castry"), QStringLiteral("Open 1"),
                                    QStringLiteral("00100001"), QString(), QString()}));
    EXPECT_EQ(rows[10][3], QStringLiteral("Open 11"));
    EXPECT_EQ(r.sg28->cell(0, 0), QStringLiteral("ID"));
    EXPECT_EQ(r.sg28->cell(4, 0), QStringLiteral("Member"));
    // RadioButton11 shows the resolved complaints and RadioButton12 the unresolved. Opening the
    // register checks neither, though it shows the same rows as the second.
    r.RadioButton11Click();
    EXPECT_TRUE(r.RadioButton11->isChecked());
    EXPECT_FALSE(r.RadioButton12->isChecked());
    rows = StaffTest::rows(*r.sg28);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[11][0], QString::number(done[11]));
    r.RadioButton12Click();
    EXPECT_EQ(StaffTest::rows(*r.sg28).size(), 11u);
    // A list of two keeps the ten rows it begins with.
    db().exec(QStringLiteral("update complain set resolved = 'Y' where cname like 'Open%' and tranid > ?"), {open[1]});
    r.RadioButton12Click();
    // Just the first two are still unresolved. The row count stays at 11, ten rows and the
    // heading, so the filled rows have to be counted apart from it.
    EXPECT_EQ(StaffTest::rows(*r.sg28).size(), 2u);
    EXPECT_EQ(r.sg28->rowCount(), 11);
}

TEST_F(ComplaintsTest, ASaveRefillsTheListItChangesAndARegistrationShowsTheUnresolved) {
    const qlonglong a = given(QStringLiteral("Ann Dube")), b = given(QStringLiteral("Ben Dube"));
    enter();
    print::Recorder rec;
    ComplaintPanel& r = open(a);
    r.CompResolved->setChecked(true);
    r.Button89Click();
    // A save closes the details and reads the list again, and the complaint just resolved drops
    // out of it.
    EXPECT_FALSE(r.Panel55->isVisibleTo(&r));
    EXPECT_EQ(r.Status->text(), QStringLiteral("Complaint %1 is saved.").arg(a));
    std::vector<QStringList> rows = StaffTest::rows(*r.sg28);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], QString::number(b));
    // The resolved list is chosen on purpose, so that the return to the unresolved one after the
    // registration can be seen.
    r.RadioButton11Click();
    r.Button86Click();
    win->get<ComplaintNewPanel>()->complainant[0]->setText(QStringLiteral("Cid Dube"));
    win->get<ComplaintNewPanel>()->Button87Click();
    EXPECT_EQ(win->frontPanel(), &r);
    EXPECT_FALSE(r.RadioButton11->isChecked());
    rows = StaffTest::rows(*r.sg28);
    // The two unresolved ones, in the order of their keys: Ben's, then the new one.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][3], QStringLiteral("Cid Dube"));
}

// --- a complaint's details -----------------------------------------------------------

TEST_F(ComplaintsTest, OpeningShowsTheComplaintAndItsLetters) {
    const qlonglong id = given(QStringLiteral("Mary Dlamini"), QStringLiteral("8001015800084"), QStringLiteral("00100001"));
    // The flags hold one digit per letter: '01' says that the second letter has been sent and the
    // first has not. Letter 1 keeps the name nobody from its registration, which must be shown as
    // blank.
    db().exec(QStringLiteral("update complain set mname = 'TJ Mokoena', comcat = 'Tombstone', relate = 'Sister', bodynr = 'B7', postsend = '01', "
                             "letter2by = 'Eve', letter2send = '2024-03-09 10:00', letter1 = '2024-03-30', letter2 = '2024-04-20' where tranid = ?"),
              {id});
    enter();
    ComplaintPanel& r = open(id);
    EXPECT_EQ(r.Edit284->text(), QStringLiteral("00100001"));
    EXPECT_EQ(r.member[0]->text(), QStringLiteral("TJ Mokoena"));
    EXPECT_EQ(r.complainant[0]->text(), QStringLiteral("Mary Dlamini"));
    EXPECT_EQ(r.complainant[1]->text(), QStringLiteral("8001015800084"));
    EXPECT_EQ(r.Edit283->text(), QStringLiteral("Sister"));
    EXPECT_EQ(r.Edit347->text(), QStringLiteral("B7"));
    EXPECT_EQ(r.ComboBox169->currentText(), QStringLiteral("Tombstone"));
    // The first digit of postsend, 0, leaves this box unticked, and the second, 1, ticks the next
    // one.
    EXPECT_FALSE(r.CompLetter1->isChecked());
    EXPECT_TRUE(r.CompLetter2->isChecked());
    EXPECT_EQ(r.CompLetter1Due->text(), QStringLiteral("30/Mar/2024"));
    EXPECT_EQ(r.CompLetter2Due->text(), QStringLiteral("20/Apr/2024"));
    // Never marked: neither name nor date.
    EXPECT_EQ(r.CompLetter1By->text(), QString());
    EXPECT_EQ(r.CompLetter1On->text(), QString());
    EXPECT_EQ(r.CompLetter2By->text(), QStringLiteral("Eve"));
    EXPECT_EQ(r.CompLetter2On->text(), QStringLiteral("09/Mar/2024"));
    EXPECT_EQ(r.CompReceivedUser->text(), QStringLiteral("Ann Clerk"));
    EXPECT_EQ(r.CompReceivedBranch->text(), QStringLiteral("Castry"));
    EXPECT_EQ(r.RichEdit11->toPlainText(), QStringLiteral("None"));
    EXPECT_FALSE(r.CompResolved->isChecked());

    // Saved with "Letter 1" ticked: the saver and the day under it.
    r.CompLetter1->setChecked(true);
    r.Button89Click();
    // The save closed the details, so the row is selected again and what follows is read from the
    // table, not left over in the boxes.
    r.sg28SelectCell(0, rowOf(*r.sg28, id));
    EXPECT_TRUE(r.CompLetter1->isChecked());
    EXPECT_EQ(r.CompLetter1By->text(), QStringLiteral("John Smith"));
    EXPECT_EQ(r.CompLetter1On->text(), ui::shortDate(QDate::currentDate()));
    // Ticking the first letter turns '01' into '11'; the second letter's flag is carried over.
    EXPECT_EQ(column(id, "postsend"), QStringLiteral("11"));
    // An empty row opens nothing.
    r.Button91Click();
    // One complaint is listed, so row 5 has no id.
    r.sg28SelectCell(0, 5);
    EXPECT_FALSE(r.Panel55->isVisibleTo(&r));
}

TEST_F(ComplaintsTest, TheEditRightIsAskedAgainAtEverySave) {
    const qlonglong id = given(QStringLiteral("Mary Dlamini"));
    enter();
    ComplaintPanel& r = open(id);
    // Withdrawn while the details are already open: the panel was opened with the right, and the
    // save must still be refused.
    storeRights(win->session.userId, {61}, false);
    r.CompResolved->setChecked(true);
    r.RichEdit11->setPlainText(QStringLiteral("changed"));
    r.Button89Click();
    EXPECT_TRUE(r.CompDetailStatus->text().contains(QLatin1String("Edit Complaint")));
    // The notes have their own panel and their own save, so the right is tested there separately.
    r.Button92Click();
    r.RichEdit12->setPlainText(QStringLiteral("changed"));
    r.Button93Click();
    EXPECT_TRUE(r.CompNotesStatus->text().contains(QLatin1String("Edit Complaint")));
    EXPECT_EQ(column(id, "resolved"), QStringLiteral("N"));
    EXPECT_EQ(column(id, "comdet"), QStringLiteral("None"));
    EXPECT_EQ(column(id, "notes"), QStringLiteral("None"));
}

TEST_F(ComplaintsTest, DetailsAndNotesKeepTheirLinesAndABraceSplitsALine) {
    struct Case {
        const char* why;
        QString typed, stored, reopened;
    };
    // On storing, a closing brace ends each line; on reading, the text is split at that sign.
    // "Rate {R120} agreed" is stored with one more brace at its end, so it comes back as two
    // lines, "Rate {R120" and " agreed". A line break at the very end adds no line, and an empty
    // box stores empty text, not a lone brace.
    const Case cases[] = {
        {"two lines", QStringLiteral("The claim was late.\nThe family asks for interest."),
         QStringLiteral("The claim was late.}The family asks for interest.}"), QStringLiteral("The claim was late.\nThe family asks for interest.")},
        {"a brace inside a line splits it", QStringLiteral("Rate {R120} agreed"), QStringLiteral("Rate {R120} agreed}"),
         QStringLiteral("Rate {R120\n agreed")},
        {"an empty line between", QStringLiteral("first\n\nthird"), QStringLiteral("first}}third}"), QStringLiteral("first\n\nthird")},
        {"a trailing line break", QStringLiteral("only\n"), QStringLiteral("only}"), QStringLiteral("only")},
        {"an empty box", QString(), QString(), QString()},
    };
    const qlonglong id = given(QStringLiteral("Mary Dlamini"));
    enter();
    ComplaintPanel& r = open(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        r.sg28SelectCell(0, rowOf(*r.sg28, id));
        r.RichEdit11->setPlainText(c.typed);
        r.Button89Click();
        EXPECT_EQ(column(id, "comdet"), c.stored);
        // Saving the details closed them, so the complaint is opened again before its notes can be
        // edited.
        r.sg28SelectCell(0, rowOf(*r.sg28, id));
        r.Button92Click();
        r.RichEdit12->setPlainText(c.typed);
        r.Button93Click();
        EXPECT_FALSE(r.Panel56->isVisibleTo(&r));
        EXPECT_EQ(column(id, "notes"), c.stored);
        // Opened once more, so that both boxes are filled from the stored text before they are
        // compared.
        r.sg28SelectCell(0, rowOf(*r.sg28, id));
        EXPECT_EQ(r.RichEdit11->toPlainText(), c.reopened);
        EXPECT_EQ(r.RichEdit12->toPlainText(), c.reopened);
    }
    // Text without any brace is a single line, and the last piece counts even when no brace ends
    // it, so the word None from a registration is shown as it is.
    EXPECT_EQ(CM::splitLines(QStringLiteral("None")), QStringList{QStringLiteral("None")});
    EXPECT_EQ(CM::splitLines(QStringLiteral("a}b")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(ComplaintsTest, TheEarlierComplaintNoteNamesNobodyByAnEmptyNumber) {
    struct Case {
        const char* why;
        const char *cid, *member;      // the complaint opened
        const char *otherCid, *otherMember;
        bool noted;
    };
    // A match on either number is enough for the note. Numbers that are empty or blank match
    // nothing, or else complaints without an ID or a member would all point to each other.
    const Case cases[] = {
        {"the same complainant ID", "8001015800084", "", "8001015800084", "", true},
        {"the same member", "", "00100001", "7001015800081", "00100001", true},
        {"both without an ID or a member", "", "", "", "", false},
        {"blank numbers are empty ones", " ", "  ", " ", "  ", false},
        {"different people", "8001015800084", "00100001", "7001015800081", "00100002", false},
    };
    enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from an empty table, so the two complaints made below are the only ones
        // that can match.
        db().exec(QStringLiteral("delete from complain"));
        const qlonglong other = given(QStringLiteral("Other"), QString::fromLatin1(c.otherCid), QString::fromLatin1(c.otherMember));
        // A fixed date, so that the text of the note can be compared in full.
        db().exec(QStringLiteral("update complain set subdate = '2024-03-09 10:00' where tranid = ?"), {other});
        const qlonglong id = given(QStringLiteral("Opened"), QString::fromLatin1(c.cid), QString::fromLatin1(c.member));
        ComplaintPanel& r = open(id);
        EXPECT_EQ(r.Label2183->text(), c.noted ? QStringLiteral("See complaint Ref : %1 Date : 09/Mar/2024").arg(other) : QString());
        // The other one points back.
        r.sg28SelectCell(0, rowOf(*r.sg28, other));
        EXPECT_EQ(r.Label2183->text().isEmpty(), !c.noted);
    }
}

// Two supervisors saving the same complaint with "Letter 1" ticked at once:
// one name and time is stamped, whoever comes second finds it stamped.
TEST_F(ComplaintsTest, TwoWorkstationsStampALetterOnceAndUntickingKeepsTheStamp) {
    const qlonglong id = given(QStringLiteral("Mary Dlamini"));
    db().exec(QStringLiteral("create table if not exists stamps (by_whom varchar(100))"));
    // The trigger writes a row whenever the first letter's name or time changes, so the number of
    // rows is the number of stampings. The comparison is <=> because the time starts as null, and
    // an ordinary equals with a null is neither true nor false.
    db().execScript(QStringLiteral("create trigger complain_stamps after update on complain for each row begin "
                                   "if not (old.letter1by <=> new.letter1by) or not (old.letter1send <=> new.letter1send) then "
                                   "insert into stamps values (new.letter1by); end if; end"));
    // Dropped by a destructor, so the trigger and its table also go when an ASSERT leaves the test
    // early.
    struct Drop {
        ~Drop() {
            database().execScript(QStringLiteral("drop trigger if exists complain_stamps; drop table if exists stamps"));
        }
    } drop;
    auto ws = workstations(2);
    const QString who[] = {QStringLiteral("Ann Supervisor"), QStringLiteral("Ben Supervisor")};
    // Each save from a panel filled with the complaint as stored, "Letter 1" set to `sent`.
    const auto save = [&](db::Connection& c, const QString& user, bool sent, qlonglong on) {
        Session s;
        s.UserName = user;
        const std::optional<CM::Complaint> k = CM::load(db(), id);
        // The opened and the entered details start out equal, and just the flag of the first
        // letter is then set, so that flag is all the save can find changed by the operator.
        CM::Edit e{CM::detailsOf(*k), CM::detailsOf(*k), CM::values(*k)};
        e.entered.sent1 = sent;
        return CM::saveDetails(c, s, on, e).kind;
    };
    // Both panels opened before either saved.
    const std::optional<CM::Complaint> opened = CM::load(db(), id);
    // Built once and used by both threads, so each of them saves as if the letter were still
    // unstamped.
    CM::Edit both{CM::detailsOf(*opened), CM::detailsOf(*opened), CM::values(*opened)};
    both.entered.sent1 = true;
    raceRounds(
        2, 12,
        [&](int t, int) {
            Session s;
            s.UserName = who[t];
            // The second to come is not turned away: it also reports Written, though it must leave
            // the stamp alone.
            ASSERT_EQ(CM::saveDetails(*ws[size_t(t)], s, id, both).kind, staff::edits::Saved::Written);
        },
        [&](int) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from stamps")), 1);
            // Either may win the race, so just one of the two names is asked for and not a certain
            // one.
            const QString by = column(id, "letter1by");
            EXPECT_TRUE(by == who[0] || by == who[1]) << by.toStdString();
            EXPECT_EQ(column(id, "postsend"), QStringLiteral("10"));
            // Puts the row back for the next round. This update changes the name and so fires the
            // trigger itself, which is why stamps is emptied after it and not before.
            db().exec(QStringLiteral("update complain set postsend = '000000', letter1by = 'nobody', letter1send = null where tranid = ?"), {id});
            db().exec(QStringLiteral("delete from stamps"));
        });

    ASSERT_EQ(save(db(), QStringLiteral("Ann Supervisor"), true, id), staff::edits::Saved::Written);
    // Moved to a past time, so that a stamp that was kept can be told from one made again within
    // the same second.
    db().exec(QStringLiteral("update complain set letter1send = '2024-03-09 10:00' where tranid = ?"), {id});
    // Unticked: the flag goes, the stamp stays.
    ASSERT_EQ(save(db(), QStringLiteral("Ben Supervisor"), false, id), staff::edits::Saved::Written);
    EXPECT_EQ(column(id, "postsend"), QStringLiteral("00"));
    EXPECT_EQ(column(id, "letter1by"), QStringLiteral("Ann Supervisor"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from complain where tranid = ? and letter1send = '2024-03-09 10:00'"), {id}), 1);
    // Ticked again: stamped anew.
    ASSERT_EQ(save(db(), QStringLiteral("Ben Supervisor"), true, id), staff::edits::Saved::Written);
    EXPECT_EQ(column(id, "letter1by"), QStringLiteral("Ben Supervisor"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from complain where tranid = ? and letter1send > now() - interval 1 minute"), {id}), 1);
    EXPECT_EQ(column(id, "letter2by"), QStringLiteral("nobody"));
    // No complaint has this key, and the save must say so instead of reporting a write that
    // touched no row.
    EXPECT_EQ(save(db(), QStringLiteral("Ben Supervisor"), false, id + 100), staff::edits::Saved::Gone);
}

// --- the printout --------------------------------------------------------------------

TEST_F(ComplaintsTest, ThePrintoutPlacesTheDetailsAndNotesByTheirCounts) {
    struct Case {
        const char* why;
        int details, notes;
        bool resolved;
        int notesLine, resolvedLine;
    };
    const Case cases[] = {
        {"both empty", 0, 0, false, 36, 39},
        {"two details lines, one note", 2, 1, true, 38, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CM::Shown k;
        k.user = QStringLiteral("Ann Clerk");
        k.branch = QStringLiteral("Castry");
        k.received = QStringLiteral("09/Mar/2024");
        for (int i = 1; i <= c.details; ++i) k.details << QStringLiteral("detail %1").arg(i);
        for (int i = 1; i <= c.notes; ++i) k.notes << QStringLiteral("note %1").arg(i);
        k.resolved = c.resolved;
        // Keyed by line number. A line that was not printed reads as empty text, so a shifted
        // layout fails the comparison.
        std::map<int, QString> at;
        for (const staff::PrintLine& l : CM::printout(QStringLiteral("Quillmoor"), k)) at[l.n] = l.text;
        EXPECT_EQ(at[1], QStringLiteral("                    Quillmoor"));
        EXPECT_EQ(at[3], QStringLiteral("      Complaint Details. "));
        EXPECT_EQ(at[5], QStringLiteral("   Complaint received by : Ann Clerk at Castry branch, on 09/Mar/2024."));
        EXPECT_EQ(at[31], QStringLiteral("   Complaint Details :"));
        for (int i = 1; i <= c.details; ++i) EXPECT_EQ(at[32 + i], QStringLiteral("     detail %1").arg(i));
        EXPECT_EQ(at[c.notesLine], QStringLiteral("   Notes : "));
        for (int i = 1; i <= c.notes; ++i) EXPECT_EQ(at[c.notesLine + i], QStringLiteral("     note %1").arg(i));
        EXPECT_EQ(at[c.resolvedLine], c.resolved ? QStringLiteral("This complaint has been resolved.")
                                                 : QStringLiteral("     This complaint has not been resolved."));
    }
}

TEST_F(ComplaintsTest, PrintHeadsWithTheGroupsLongNameAndLongDetailsGoOnTheNextPage) {
    const qlonglong id = given(QStringLiteral("Mary Dlamini"));
    enter();
    print::Recorder rec;   // an A4 page: 2044 units high, 49 lines of 40
    ComplaintPanel& r = open(id);
    QStringList many;
    for (int i = 1; i <= 60; ++i) many << QStringLiteral("Line %1 of what the family said").arg(i);
    r.RichEdit11->setPlainText(many.join(QLatin1Char('\n')));   // shown, not saved
    r.Button95Click();
    ASSERT_EQ(rec.jobs.size(), 1u);
    const print::Recording& p = *rec.jobs[0];
    EXPECT_EQ(p.pages(), 3);
    const print::Call* head = p.findText(QStringLiteral("                    Quillmoor Funeral Group"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->font.size, 22);
    EXPECT_EQ(head->y, kPitch + 10);
    EXPECT_EQ(p.findText(QStringLiteral("      Complaint Details. "))->font.size, 16);
    int last = 0, lastPage = 1;
    for (int i = 1; i <= 60; ++i) {
        const print::Call* l = p.findText(QStringLiteral("     Line %1 of what the family said").arg(i));
        ASSERT_TRUE(l) << i;
        EXPECT_LE(l->y + kPitch, 2044);
        // Each line must stand below the one before it or on a later page, so none is printed over
        // another or out of order.
        EXPECT_TRUE(l->page > lastPage || (l->page == lastPage && l->y > last)) << i;
        last = l->y;
        lastPage = l->page;
    }
    // Line 49 is a page's last: details line 17 ends the first page.
    EXPECT_EQ(p.findText(QStringLiteral("     Line 17 of what the family said"))->page, 1);
    EXPECT_EQ(p.findText(QStringLiteral("     Line 18 of what the family said"))->page, 2);
    EXPECT_EQ(p.findText(QStringLiteral("     Line 18 of what the family said"))->y, kPitch + 10);
    EXPECT_EQ(p.findText(QStringLiteral("     This complaint has not been resolved."))->page, 3);
    // The printout came from the text in the box; printing has not saved it.
    EXPECT_EQ(column(id, "comdet"), QStringLiteral("None"));
}

// --- the documents -------------------------------------------------------------------

TEST_F(ComplaintsTest, FiveDocumentsFillTheSlotsASixthIsRefusedAndAnotherComplaintTakesItsOwn) {
    const qlonglong a = given(QStringLiteral("Ann Dube")), b = given(QStringLiteral("Ben Dube"));
    enter();
    ComplaintPanel& r = open(a);
    // The steps of an operator: open the upload panel, choose a file, describe it, store it. The
    // path is queued before Button99 is pressed, because the file dialog is answered from that
    // queue.
    const auto upload = [&](const QString& description) {
        r.Button98Click();
        EXPECT_TRUE(r.Panel58->isVisibleTo(&r));
        dialogs.files.push_back(pdfFile(QStringLiteral("letter.pdf"), description.toLatin1()));
        r.Button99Click();
        r.Edit292->setText(description);
        r.Button100Click();
    };
    r.Button96Click();
    EXPECT_TRUE(r.Panel57->isVisibleTo(&r));
    // Four and not five, so that the first complaint has a free slot to come back to after the
    // other one was opened.
    for (int i = 1; i <= 4; ++i) {
        upload(QStringLiteral("Letter %1").arg(i));
        EXPECT_FALSE(r.Panel58->isVisibleTo(&r)) << r.CompUploadStatus->text().toStdString();
        EXPECT_EQ(r.sg13->cell(0, i), QStringLiteral("Letter %1").arg(i));
    }
    // Another complaint opened closes the list that belongs to the first.
    r.sg28SelectCell(0, rowOf(*r.sg28, b));
    EXPECT_FALSE(r.Panel57->isVisibleTo(&r));
    r.Button96Click();
    EXPECT_TRUE(StaffTest::rows(*r.sg13).empty());
    upload(QStringLiteral("Ben's letter"));
    EXPECT_EQ(r.sg13->cell(0, 1), QStringLiteral("Ben's letter"));
    EXPECT_EQ(column(b, "imag1desc"), QStringLiteral("Ben's letter"));
    // Still empty: the document uploaded with the second complaint open did not go to the first
    // one's next slot.
    EXPECT_EQ(column(a, "imag5desc"), QStringLiteral(""));

    r.sg28SelectCell(0, rowOf(*r.sg28, a));
    r.Button96Click();
    upload(QStringLiteral("Letter 5"));
    EXPECT_EQ(r.sg13->cell(0, 5), QStringLiteral("Letter 5"));
    upload(QStringLiteral("Letter 6"));
    // A refused upload leaves its panel open, while the stored ones above closed it.
    EXPECT_TRUE(r.Panel58->isVisibleTo(&r));
    EXPECT_EQ(r.CompUploadStatus->text(), QStringLiteral("Complaint %1 holds five documents already: nothing was uploaded.").arg(a));
    EXPECT_EQ(count(QStringLiteral("select count(*) from complain where tranid = ? and imag5 is not null and imag5desc = 'Letter 5'"), {a}), 1);
    // One row matches by the first complaint's document and one by Ben's description, so the count
    // is two.
    EXPECT_EQ(count(QStringLiteral("select count(*) from complain where imag1 like '%PDF-%' and imag1desc like '%Letter 1' or imag1desc like 'Ben%'")), 2);

    // A slot taken by another workstation since the list was read is never written over.
    db().exec(QStringLiteral("update complain set imag2desc = 'Taken meanwhile', imag2 = 'x' where tranid = ?"), {b});
    r.sg28SelectCell(0, rowOf(*r.sg28, b));
    r.Button96Click();
    // Slot 3 is filled after the list was shown, so the panel still takes it for free. The upload
    // has to find its slot in the row as it is now, which makes it slot 4.
    db().exec(QStringLiteral("update complain set imag3desc = 'Taken too', imag3 = 'y' where tranid = ?"), {b});
    upload(QStringLiteral("Ben's second"));
    EXPECT_EQ(column(b, "imag3desc"), QStringLiteral("Taken too"));
    EXPECT_EQ(column(b, "imag4desc"), QStringLiteral("Ben's second"));
    EXPECT_EQ(r.sg13->cell(0, 4), QStringLiteral("Ben's second"));
}

TEST_F(ComplaintsTest, TwoWorkstationsUploadingAtOnceTakeTwoSlots) {
    const qlonglong id = given(QStringLiteral("Ann Dube"));
    auto ws = workstations(2);
    const QByteArray pdf = "%PDF-1.4 test";
    raceRounds(
        2, 10,
        [&](int t, int round) {
            // Five slots: two rounds fill four, the third stores one and finds them full.
            const CM::Upload u = CM::upload(*ws[size_t(t)], id, pdf, QStringLiteral("round %1 thread %2").arg(round).arg(t));
            // In the third round one of the two finds no slot, and which one is open, so no single
            // answer is checked there; the slots are counted after the round instead.
            if (round % 3 < 2) {
                EXPECT_EQ(u, CM::Upload::Stored);
            }
        },
        [&](int round) {
            const std::optional<CM::Descriptions> d = CM::descriptions(db(), id);
            ASSERT_TRUE(d);
            int filled = 0;
            for (const QString& s : *d) filled += !s.isEmpty();
            // Rounds count from 0: the filled slots are 2, then 4, then the smaller of 5 and 6.
            // Two uploads that took the same slot would leave the count short.
            EXPECT_EQ(filled, std::min(CM::kSlots, 2 * (round % 3 + 1)));
            // Emptied after each third round, so that the next one starts again with five free
            // slots.
            if (round % 3 == 2)
                db().exec(QStringLiteral("update complain set imag1 = null, imag1desc = null, imag2 = null, imag2desc = null, imag3 = null, "
                                         "imag3desc = null, imag4 = null, imag4desc = null, imag5 = null, imag5desc = null where tranid = ?"),
                          {id});
        });
}

TEST_F(ComplaintsTest, ALargeDocumentIsStoredWholeAndShownFromItsOwnSlot) {
    const qlonglong id = given(QStringLiteral("Ann Dube"));
    QByteArray big("%PDF-1.4\n");
    // Changing numbers and not one repeated byte, so that a lost or shifted piece shows in the
    // comparison. The loop ends by size, just past 6 MB.
    for (int i = 0; big.size() < 6 * 1024 * 1024; ++i) big += QByteArray::number(i * 7919) + ' ';
    // Takes the first slot, so the large one lands in slot 2 and a read from the wrong slot would
    // be noticed.
    ASSERT_EQ(CM::upload(db(), id, "%PDF-1.4 small", QStringLiteral("Small")), CM::Upload::Stored);
    ASSERT_EQ(CM::upload(db(), id, big, QStringLiteral("Big")), CM::Upload::Stored);
    EXPECT_EQ(CM::document(db(), id, 2), big);
    EXPECT_EQ(CM::document(db(), id, 1), QByteArray("%PDF-1.4 small"));
    // An empty slot gives an empty document, but a complaint that is not on file gives no value at
    // all, so a caller can tell the two apart.
    EXPECT_EQ(CM::document(db(), id, 3), QByteArray());
    EXPECT_FALSE(CM::document(db(), id + 1, 1).has_value());
    EXPECT_EQ(CM::upload(db(), id + 1, big, QStringLiteral("Gone")), CM::Upload::Gone);
}

TEST_F(ComplaintsTest, AnUploadIsRefusedWithItsReason) {
    const qlonglong id = given(QStringLiteral("Ann Dube"));
    enter();
    // Lowered to 1 MB, so that a file of 2 MB is enough to go over the limit.
    win->session.config.set(QStringLiteral("MaxUploadMB"), QStringLiteral("1"));
    const QString fake = tmp->filePath(QStringLiteral("scan.pdf"));
    {
        // The inner block closes the file, so its bytes are written out before an upload reads it.
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIF89a not a document");
    }
    const QString big = tmp->filePath(QStringLiteral("big.pdf"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts like a real PDF, which leaves the size as the one reason to refuse it.
        f.write("%PDF-1.4\n");
        f.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    const QString named = pdfFile(QStringLiteral("letter.txt"), "by its content");
    const QString upper = pdfFile(QStringLiteral("LETTER.PDF"), "upper case");
    struct Case {
        const char* why;
        QString file, description;
        const char* reason;   // empty: stored
    };
    // The kind of file is judged by its content: a .pdf with other content is refused and a .txt
    // holding a PDF is taken. The description needs at least four characters, so "Abc" fails with
    // a good file.
    const Case cases[] = {
        {"a short description", upper, QStringLiteral("Abc"), "Type a description of more than 3 characters"},
        {"no file", QString(), QStringLiteral("Letter"), "No file is chosen."},
        {"a missing file", tmp->filePath(QStringLiteral("gone.pdf")), QStringLiteral("Letter"), "is not there"},
        {"a .pdf that is no PDF", fake, QStringLiteral("Scanned letter"), "is not a PDF document: only PDF documents are taken."},
        {"over the upload limit", big, QStringLiteral("Big letter"), "uploads are limited to 1 MB"},
        {"a PDF by its content, whatever its name", named, QStringLiteral("Text-named letter"), ""},
        {"upper case", upper, QStringLiteral("Upper letter"), ""},
    };
    ComplaintPanel& r = open(id);
    r.Button96Click();
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        r.Button98Click();
        // The path is put into the box directly, without the file dialog, so that missing and
        // empty paths can be tried too.
        r.Edit291->setText(c.file);
        r.Edit292->setText(c.description);
        r.Button100Click();
        // An empty reason has the end mark as its first character, which is zero and stands for an
        // upload that is taken.
        if (*c.reason) {
            EXPECT_TRUE(r.CompUploadStatus->text().contains(QString::fromLatin1(c.reason))) << r.CompUploadStatus->text().toStdString();
            EXPECT_TRUE(r.Panel58->isVisibleTo(&r));
            EXPECT_EQ(r.Edit292->text(), c.description);   // left as typed
        } else {
            ++stored;
            EXPECT_FALSE(r.Panel58->isVisibleTo(&r)) << r.CompUploadStatus->text().toStdString();
            // Refused uploads use no slot, so the row follows the number stored so far and not the
            // number tried.
            EXPECT_EQ(r.sg13->cell(0, stored), c.description);
        }
    }
    EXPECT_EQ(count(QStringLiteral("select (imag1 is not null) + (imag2 is not null) + (imag3 is not null) from complain where tranid = ?"), {id}), 2);
}

TEST_F(ComplaintsTest, ADocumentShowsThroughATemporaryFileOfItsOwnRemovedWhenTheViewerCloses) {
    const qlonglong id = given(QStringLiteral("Ann Dube"));
    enter();
    ComplaintPanel& r = open(id);
    r.Button96Click();
    r.Button98Click();
    r.Edit291->setText(pdfFile(QStringLiteral("letter.pdf"), "the letter"));
    r.Edit292->setText(QStringLiteral("Letter"));
    r.Button100Click();
    ASSERT_EQ(r.sg13->cell(0, 1), QStringLiteral("Letter"));
    r.sg13SelectCell(0, 2);   // an empty row: nothing
    auto* viewer = win->get<PdfPanel>();
    EXPECT_FALSE(viewer->isVisibleTo(win.get()));
    r.sg13SelectCell(0, 1);
    if (!viewer->AcroPDF1) GTEST_SKIP() << "no PDF viewer module here";
    ASSERT_TRUE(viewer->isVisibleTo(win.get())) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    // The path is copied, since it is needed after the viewer has closed to see that the file is
    // gone.
    const QString first = viewer->src;
    ASSERT_TRUE(QFileInfo::exists(first));
    EXPECT_FALSE(first.startsWith(reports()));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), db().query(QStringLiteral("select imag1 from complain where tranid = ?"), {id}).first().bytes(u"imag1"));
    // Closed before the viewer is, because some systems do not remove a file that is still open.
    f.close();
    viewer->ClosePdfClick();
    EXPECT_FALSE(QFileInfo::exists(first));
}

// --- the screens ---------------------------------------------------------------------

TEST_F(ComplaintsTest, EveryComplaintPanelLooksWholeOnEveryScreen) {
    // Fourteen complaints of which every third is resolved leave ten unresolved. The long names
    // are there to show text that is cut off.
    for (int i = 1; i <= 14; ++i)
        given(QStringLiteral("Annemarie van der Westhuizen %1").arg(i), QStringLiteral("8001015800084"), QStringLiteral("00100001"), i % 3 == 0,
              QStringLiteral("Thandeka Mokoena-Dlamini"), QStringLiteral("Head Office"));
    const qlonglong id = lastId();
    // Fills nearly every box of the last complaint with long values; it must stay unresolved to be
    // found in the list that the register opens with.
    db().exec(QStringLiteral("update complain set resolved = 'N', mname = 'TJ Mokoena', mid = '6501015800087', maddress = 'PO Box 1234  Main Road  Borelo  2001', "
                             "mtelhome = '011 555 0101', mtelwork = '011 555 0102', mtelcell = '082 555 0103', caddress = '12 Church Street  Borelo  2001', "
                             "ctellcell = '082 555 0199', relate = 'Daughter', bodynr = 'BO-0107', comcat = 'Insurance', postsend = '11', "
                             "letter1by = 'Thandeka Mokoena-Dlamini', letter1send = now(), letter2by = 'Thandeka Mokoena-Dlamini', letter2send = now(), "
                             "comdet = 'The claim was paid two weeks late.}The family asks for the interest.}', imag1desc = 'Letter of apology to the family', "
                             "imag1 = 'x' where tranid = ?"),
              {id});
    givenMember(QStringLiteral("00100001"), QStringLiteral("TJ"), QStringLiteral("Mokoena"));
    for (const QSize& screen : checkedScreens()) {
        // Set before the log-in, so that the window is built for this screen.
        sysinfo::setScreenSize(screen);
        SCOPED_TRACE(describeScreen());
        const QString size = QString::number(screen.width());
        enter();
        // Takes a picture named after the panel and the screen's width, then checks the panel. The
        // width in the name keeps the pictures of different screens apart.
        const auto whole = [&](QWidget* shown, const QString& name) {
            screenshot(shown, name + QLatin1Char('-') + size);
            EXPECT_WHOLE(shown) << ", " << name.toStdString();
        };
        ComplaintPanel& r = reg();
        // Status texts are set by hand here and below, so that long messages are checked for room
        // without bringing about the events behind them.
        r.Status->setText(QStringLiteral("Complaint 123456 is saved."));
        whole(&r, QStringLiteral("complaint"));
        r.sg28SelectCell(0, rowOf(*r.sg28, id));
        r.CompDetailStatus->setText(QStringLiteral("Complaint 123456 went to the printer Report."));
        whole(&r, QStringLiteral("complaint-details"));
        r.Button92Click();
        r.CompNotesStatus->setText(QStringLiteral("Complaint 123456 is no longer on file: nothing was saved."));
        whole(&r, QStringLiteral("complaint-notes"));
        // The notes are closed before the documents are opened, so each picture shows one of them.
        r.Button94Click();
        r.Button96Click();
        r.CompImagesStatus->setText(QStringLiteral("\"Letter of apology to the family\" is stored with complaint 123456."));
        whole(&r, QStringLiteral("complaint-images"));
        r.Button98Click();
        r.Edit291->setText(QStringLiteral("/home/someone/letters/apology.doc"));
        r.Edit292->setText(QStringLiteral("Letter of apology"));
        r.CompUploadStatus->setText(QStringLiteral("The file \"/home/someone/letters/apology-to-the-family.doc\" is not a PDF document: only PDF documents are taken."));
        whole(&r, QStringLiteral("complaint-upload"));
        // Closes the upload, the documents and the details, innermost first, before the new
        // complaint is opened.
        r.Button101Click();
        r.Button97Click();
        r.Button91Click();
        r.Button86Click();
        auto* n = win->get<ComplaintNewPanel>();
        whole(n, QStringLiteral("complainnew"));
        n->CheckBox72->setChecked(true);
        n->Edit263->setText(QStringLiteral("00100001"));
        n->Edit263Exit();
        n->BitBtn18Click();
        n->Edit276->setText(QStringLiteral("Self"));
        n->Edit346->setText(QStringLiteral("BO-0107"));
        pick(n->ComboBox170, QStringLiteral("Insurance"));
        // Shown by force: the member number is right, so the look-up has left this label hidden,
        // yet it must have room too.
        n->Label1325->show();
        n->Status->setText(QStringLiteral("The complaint of TJ Mokoena may have been registered: it is looked up at the next press of OK."));
        whole(n, QStringLiteral("complainnew-member"));
        // Removed at the end of the round, so that the next screen size gets a window of its own.
        win.reset();
    }
}

}  // namespace
