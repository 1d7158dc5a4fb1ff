// Who may act, asked at the click: every writing button of the staff
// registers and the complaints, pressed by an operator without its right (or
// part), writes nothing and says what is missing; with it, the write happens
// and a change of custody, money or a person's record leaves its audit row.
#include <QtCore/QDir>
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "StaffFixture.h"
#include "support/KeyedPresses.h"
#include "platform/print/Printers.h"
#include "staff/ComplaintPanel.h"
#include "staff/Complaints.h"
#include "staff/ContactPanel.h"
#include "staff/ContractPanel.h"
#include "staff/CvPanel.h"
#include "staff/DocPanel.h"
#include "staff/KeysPanel.h"
#include "staff/TrainPanel.h"
#include "staff/TrainingPanel.h"
#include "staff/Rtf.h"

using namespace testing_hvx;

namespace {

// Runs one table of writing buttons through several kinds of trouble: a right withdrawn, a
// connection lost after the save, an unknown commit outcome and a failed read of the rights. A
// table entry supplies steps as functions taking the fixture, which is why the class is declared
// ahead. The usual path is log in, set up rows and panel, read the state, change rights or arm a
// fault, press, and read the state again. Setting up and pressing are separate steps joined only
// by the open panel in the window. KeyedPressTest does without the table and hands its own steps
// to pressUnderEachFault.
class RightsTest;

// One writing button: how to reach it with every right, how to press it, what
// it writes, and what the refusal and the audit row say.
struct Press {
    // Becomes the last part of the test's name and is what pressNamed() searches for, so it must
    // be unique and, by GoogleTest's rules, hold only letters, digits and underscores.
    const char* name;
    // Where several are listed, they are withdrawn and granted together. ComplaintRegister lists
    // 60 and 61 because either one is enough: taking only one away would not bring the refusal.
    std::vector<int> rights;                        // withdrawn for the refused press; empty: a part
    // Used where permission depends on a configured list of names and not on a numbered right.
    // ProcedureIndex and ContactEdit fill it in; elsewhere it is empty and grant() passes over it.
    std::function<void(RightsTest&, bool)> part;    // grants (true) or withdraws the part
    // Runs before anything is withdrawn, so the panel is already open and filled in when the right
    // goes. That is what shows the button asking at the click and not at the opening.
    std::function<void(RightsTest&)> setUp;         // the rows and the panel, with every right
    // Called more than once after a single setUp, first refused and then allowed, so it must work
    // again on the panel as the refused press left it.
    std::function<void(RightsTest&)> press;         // the real button
    // Read from the database or the report directory, never from the panel, and compared as text.
    // It must differ after a successful write: a count suits an insert, the column itself an
    // update.
    std::function<QString(RightsTest&)> state;      // what the press writes
    // Looked for as a part of the message, so an entry may give the whole sentence or just its
    // telling words.
    const char* refused;                            // the refusal names this
    std::function<QString(RightsTest&)> said;       // where the refusal shows (none: a message box)
    // Matched by their beginning, so a text may stop before a variable ending. ContractUpload ends
    // with the name and a space and leaves open what follows. An empty list means audit rows are
    // not asked about.
    QStringList audits;                             // the audit rows of the write, where they are asked
    // When true, the tests that press once more after a fault and expect an unchanged state stop
    // before that press, because here a further write is the right outcome.
    bool repeats = false;                           // a second press does it again (takes it back, prints again)
};

// The parameter is an index into kPresses. The steps in the table are not members, so the
// protected helpers they call are made public by the using lines.
class RightsTest : public StaffTest, public ::testing::WithParamInterface<size_t> {
public:
    // The table's steps reach the fixture's helpers.
    using AppTest::db;
    using AppTest::storeRights;
    using StaffTest::givenUser;
    using StaffTest::one;
    using StaffTest::pdfFile;
    using StaffTest::pick;
    using StaffTest::win;
    // Puts the key in the register without issuing it. Group 40 of generics holds the keys; the
    // same table holds the manuals' index in group 38 and the procedures' index in group 39, so
    // the counts below name their group.
    void givenKey(const QString& nr) {
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionAFR, GenericDescriptionENG, BranchDesc) "
                                 "values (40, 0, ?, 'Front door', 'Borelo')"),
                  {nr});
    }
    // Writes the issue alone, so a step that also needs the key in the register calls givenKey()
    // too. The isopen column is left to the database; KeyReceive relies on a row put in this way
    // counting as open.
    void givenIssue(const QString& holder, const QString& nr) {
        db().exec(QStringLiteral("insert into pkeys (`user`, daterec, userrec, keyrec, keydesc, keybranch) "
                                 "values (?, now(), 'Giver', ?, 'Front door', 'Borelo')"),
                  {holder, nr});
    }
    // The table name goes into the statement text because it cannot be bound; the name and the
    // body are bound. The same columns serve ops and trainme, and the body is stored as RTF, not
    // as plain text.
    void givenDoc(const char* table, const QString& name) {
        db().exec(QStringLiteral("insert into %1 (opname, opdesc, branch, branch1, branch2, optext) values (?, 'Dials daily', 'All', '', '', ?)")
                      .arg(QLatin1String(table)),
                  {name, staff::rtf::fromLines({QStringLiteral("Check the dials")})});
    }
    // The search starts at row 1 because row 0 is the heading. The first match wins, and text that
    // is not in the column gives -1.
    static int rowOf(const ui::StringGrid& g, int col, const QString& text) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(col, r) == text) return r;
        return -1;
    }
    // Opens the panel through its menu handler. It is meant for setting up; a press uses panel()
    // instead, which leaves the view and the typed text as they are.
    KeysPanel& keys() {
        auto* k = win->get<KeysPanel>();
        k->Keys1Click();
        return *k;
    }
    // The person must be in users before this is called, because the row is looked up by name when
    // the panel opens. The visibility check is made relative to the window, so it holds even if
    // the window itself is not on the screen.
    KeysPanel& holder(const QString& name) {
        KeysPanel& k = keys();
        k.sg64->click(0, rowOf(*k.sg64, 0, name));
        EXPECT_TRUE(k.HolderAdmin->isVisibleTo(win.get()));
        return k;
    }
    // Opens the first document of the first index entry with two clicks, so the caller must have
    // stored an index entry and a document that belongs to it, such as 6 Cooling and 6.1 Dials. A
    // positive openId() proves that a document really opened.
    staff::OpPanel& procedure() {
        auto* op = win->get<staff::OpPanel>();
        op->ReadOP1Click();
        op->sg88->click(0, 1);
        op->sg88->click(1, 1);
        EXPECT_GT(op->openId(), 0);
        return *op;
    }
    // The employee's read-and-sign log of a document panel's log.
    void chooseEmployee(staff::ReadLog& log, const QString& name) {
        // The log must already be open. Comparing the label with the name shows that the click
        // chose this person and not another row.
        log.employees->click(0, rowOf(*log.employees, 0, name));
        EXPECT_EQ(log.employee->text(), name);
    }
    staff::TrainPanel& manuals() {
        auto* t = win->get<staff::TrainPanel>();
        t->raningManual1Click();
        return *t;
    }
    // Opens whatever CV stands in row 1, so the caller stores its row in cvreg first.
    staff::CvPanel& cvDetails() {
        auto* p = win->get<staff::CvPanel>();
        p->CVRegister1Click();
        p->sg72->click(0, 1);
        EXPECT_TRUE(p->CvDetails->isVisibleTo(win.get()));
        return *p;
    }
    // Registers through the complaints code with a session of its own, so the complaint comes from
    // Ann Clerk in Castry and not from the operator at the window. The panel is opened only
    // afterwards and the first row chosen.
    staff::ComplaintPanel& complaint() {
        Session s;
        s.UserName = QStringLiteral("Ann Clerk");
        s.UserBranch = QStringLiteral("Castry");
        staff::complaints::NewComplaint n;
        n.member = QStringLiteral("00100001");
        n.c.name = QStringLiteral("Mary Dlamini");
        staff::complaints::registerComplaint(db(), s, n);
        auto* r = win->get<staff::ComplaintPanel>();
        r->Complaints1Click();
        r->sg28->click(0, 1);
        EXPECT_TRUE(r->Panel55->isVisibleTo(win.get()));
        return *r;
    }
    // Only names are compared: no files give an empty text, and a new report changes it. Writing
    // again under the same name would not show.
    QString files() { return QDir(reports()).entryList(QDir::Files).join(QLatin1Char(',')); }
    QStringList auditTexts() {
        QStringList out;
        for (const AuditRow& a : audits()) out << a.description;
        return out;
    }
    // Fetches the panel without opening it again, so a press finds the form exactly as setUp
    // filled it in.
    template <class P> P& panel() { return *win->get<P>(); }
    // Presses: the last button the press clicked, still offered after it
    // (shown and enabled), or none.
    QAbstractButton* pressOffersAgain(const Press& p) {
        // The connections are tied to this object and end with the function, so no later click can
        // write to the local variable after it has gone.
        QObject scope;
        QAbstractButton* pressed = nullptr;
        // The buttons are watched before the press, and the last click wins: ManualDelete clicks
        // the delete button and then the yes button, and the yes button is remembered. A press
        // that clicks a grid cell, such as ProcedureSign, clicks no button itself.
        for (QAbstractButton* b : win->findChildren<QAbstractButton*>())
            QObject::connect(b, &QAbstractButton::clicked, &scope, [&pressed, b] { pressed = b; });
        p.press(*this);
        return pressed && pressed->isVisibleTo(win.get()) && pressed->isEnabled() ? pressed : nullptr;
    }
    // The press set up with its rights, `fault` armed, pressed once and the
    // fault taken away: what it wrote (it must have written something), and
    // in `again` whether the panel still offers the button it pressed last.
    QString pressUnder(const Press& p, const std::function<void()>& fault, bool& again);
    // Kept in the fixture because setUp creates it and the later press prints through it; a local
    // in setUp would be gone by then. It stays null for entries that do not print.
    std::unique_ptr<print::Recorder> printer;
};

// At namespace scope, so the table's functions can use it without capturing anything. The expected
// audit texts spell the name out and have to change along with it.
const QString kAnn = QStringLiteral("Ann Dube");

// An entry added here is taken up by the three tests written for RightsTest, since they run over
// the whole table. The functions run only during a test, so they may rely on the window of that
// test's login.
const Press kPresses[] = {
    // --- the key register: "Keys" (114) ---------------------------------------------------
    {"KeyAdd", {114}, {},
     [](RightsTest& t) {
         KeysPanel& k = t.keys();
         k.Button427->click();
         k.KeyNr->setText(QStringLiteral("K9"));
         k.KeyDesc->setText(QStringLiteral("Spare gate"));
         RightsTest::pick(k.KeyBranch, QStringLiteral("Borelo"));
     },
     [](RightsTest& t) { t.panel<KeysPanel>().Button434->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from generics where GenGroupID = 40")); },
     "the right \"Keys\" is not granted", {}, {}},
    {"KeyRemove", {114}, {},
     [](RightsTest& t) {
         // The key is stored before the panel opens, so that the list of removable keys can offer
         // it. The press then lowers the count by one where KeyAdd raises it.
         t.givenKey(QStringLiteral("K8"));
         KeysPanel& k = t.keys();
         k.Button427->click();
         RightsTest::pick(k.KeyRemove, QStringLiteral("K8"));
     },
     [](RightsTest& t) { t.panel<KeysPanel>().Button482->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from generics where GenGroupID = 40")); },
     "\"Keys\"", {}, {}},
    {"KeyGive", {114}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         t.givenKey(QStringLiteral("K1"));
         RightsTest::pick(t.holder(kAnn).GiveKey, QStringLiteral("K1"));
     },
     [](RightsTest& t) { t.panel<KeysPanel>().Button502->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from pkeys where isopen = 1")); },
     "You may not give a key: the right \"Keys\" is not granted.", {}, {QStringLiteral("Key given : K1 to Ann Dube")}},
    {"KeyReceive", {114}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         t.givenKey(QStringLiteral("K1"));
         // The issue is what there is to receive. The state counts open issues, so taking the key
         // back lowers the count even if the row itself stays as history.
         t.givenIssue(kAnn, QStringLiteral("K1"));
         RightsTest::pick(t.holder(kAnn).ReceiveKey, QStringLiteral("K1"));
     },
     [](RightsTest& t) { t.panel<KeysPanel>().Button517->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from pkeys where isopen = 1")); },
     "You may not receive a key back", {}, {QStringLiteral("Key received back : K1 from Ann Dube")}},
    {"KeyAcknowledgement", {114}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         t.givenIssue(kAnn, QStringLiteral("K1"));
         // The recorder is in place before the press, which prints. The state is the count of log
         // rows for the printing, and a further press adds another, hence the entry is marked as
         // repeating.
         t.printer = std::make_unique<print::Recorder>();
         t.holder(kAnn).PrintNow->setChecked(true);
     },
     [](RightsTest& t) { t.panel<KeysPanel>().Button518->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from accesslog where Description = 'Key rec printed.'")); },
     "You may not print the key acknowledgements", {}, {QStringLiteral("Key rec printed.")}, true},
    {"KeyInventory", {114}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         t.givenIssue(kAnn, QStringLiteral("K1"));
         KeysPanel& k = t.keys();
         k.Button519->click();
         RightsTest::pick(k.ComboBox231, kAnn);
         // Choosing from code does not send activated, so the signal is sent by hand to make the
         // panel load this person's keys. It has to come before the click on the first key row.
         Q_EMIT k.ComboBox231->activated(k.ComboBox231->currentIndex());
         k.sg61->click(0, 1);
         RightsTest::pick(k.ComboBox232, QStringLiteral("Key is present and is working"));
         // Sets the chosen condition for the key in the panel as part of the setting up. The
         // writing button is the next one, pressed in the press step, and the state counts the
         // stored inventory rows.
         k.Button521->click();
     },
     [](RightsTest& t) { t.panel<KeysPanel>().Button522->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from pkeyinf")); },
     "You may not store the key inventory", {}, {}},
    {"KeyReports", {114}, {},
     [](RightsTest& t) {
         KeysPanel& k = t.keys();
         k.Button524->click();
         // At least one report must be ticked for the press to have something to write. The state
         // is the list of report files, as no table row is looked at here.
         k.ReportPeople->setChecked(true);
     },
     [](RightsTest& t) { t.panel<KeysPanel>().Button526->click(); },
     [](RightsTest& t) { return t.files(); },
     "You may not write the key reports", {}, {}, true},

    // --- procedures, instructions and manuals: "Edit OP" (59) ---------------------
    {"ProcedureCreate", {59}, {},
     [](RightsTest& t) {
         auto& op = t.panel<staff::OpPanel>();
         op.ReadOP1Click();
         op.Newop->click();
         op.create.name->setText(QStringLiteral("6.2 Dials at night"));
         op.create.description->setText(QStringLiteral("Reading the dials at night"));
         RightsTest::pick(op.create.choices[0], QStringLiteral("All"));
     },
     [](RightsTest& t) { t.panel<staff::OpPanel>().CreateOp->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from ops")); },
     "You may not create a document: the right \"Edit OP\" is not granted.", {}, {}},
    {"ProcedureUpdate", {59}, {},
     [](RightsTest& t) {
         // Without this index entry there would be nothing for the first click of procedure() to
         // choose, and 6.1 Dials could not be reached. Both rows go in before the panel is opened.
         t.db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (39, 1, '6 Cooling')"));
         t.givenDoc("ops", QStringLiteral("6.1 Dials"));
         auto& op = t.procedure();
         op.Editop->click();
         // The text is replaced after editing was switched on. The state is the stored body
         // itself, because an update leaves the number of rows unchanged.
         op.viewer->setPlainText(QStringLiteral("Read them twice"));
     },
     [](RightsTest& t) { t.panel<staff::OpPanel>().SaveOps->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select optext from ops")); },
     "You may not save the document", {}, {QStringLiteral("OP Updates Saved : 6.1 Dials")}},
    {"ProcedureDelete", {59}, {},
     [](RightsTest& t) {
         t.db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (39, 1, '6 Cooling')"));
         t.givenDoc("ops", QStringLiteral("6.1 Dials"));
         // This only opens the question. The deletion hangs on the yes button in the press, so the
         // right is asked there, and the question must still be answerable after a refusal.
         t.procedure().delops->click();
     },
     [](RightsTest& t) { t.panel<staff::OpPanel>().yesdelop->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from ops")); },
     "You may not delete this document", {}, {QStringLiteral("OP deleted : 6.1 Dials")}},
    {"ProcedureForms", {59}, {},
     [](RightsTest& t) {
         // No index entry is needed here: the document is picked by name from the forms dialog's
         // list and not reached through the index.
         t.givenDoc("ops", QStringLiteral("6.1 Dials"));
         auto& op = t.panel<staff::OpPanel>();
         op.ReadOP1Click();
         op.Button476->click();
         RightsTest::pick(op.formsDocument, QStringLiteral("6.1 Dials"));
         op.formsFile->setText(t.pdfFile(QStringLiteral("forms.pdf")));
     },
     [](RightsTest& t) { t.panel<staff::OpPanel>().Button478->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from opimage")); },
     "You may not upload forms", {}, {}},
    {"ProcedureIndex", {},
     [](RightsTest& t, bool on) {
         // The operator that logIn() logs in by default is John Smith, so naming him grants the
         // part and naming someone else withdraws it. The list is changed in the running session,
         // with the panel open.
         t.win->session.config.set(QStringLiteral("OpIndexEditors"), on ? QStringLiteral("John Smith") : QStringLiteral("Nobody Else"));
     },
     [](RightsTest& t) {
         auto& op = t.panel<staff::OpPanel>();
         op.ReadOP1Click();
         op.Button465->click();
         op.indexNew->setText(QStringLiteral("11 Funeral Checklists"));
     },
     [](RightsTest& t) { t.panel<staff::OpPanel>().Button469->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from generics where GenGroupID = 39")); },
     "You may not edit the index: you are not on the list of index editors (OpIndexEditors in hvx.conf).", {}, {}},
    {"ProcedureAssign", {59}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         t.givenDoc("ops", QStringLiteral("6.1 Dials"));
         auto& op = t.panel<staff::OpPanel>();
         op.ReadOP1Click();
         op.OpLogs->click();
         t.chooseEmployee(*op.log, kAnn);
         // Opens the dialog for a new entry, which is possible only once an employee is chosen;
         // the row is written by the dialog's own button in the press.
         op.log->add->click();
         RightsTest::pick(op.log->addDocument, QStringLiteral("6.1 Dials"));
     },
     [](RightsTest& t) { t.panel<staff::OpPanel>().log->addOk->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from opsread")); },
     "You may not add a document to read", {}, {}},
    {"ProcedureSign", {59}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         // The entry starts unsigned. The state joins flag and date, so it goes from N1970-01-01
         // to Y and today's date, and a change in either one shows.
         t.db().exec(QStringLiteral("insert into opsread (name, `date`, description, hsign, signdate) "
                                    "values (?, now(), '6.1 Dials', 'N', '1970-01-01')"),
                     {kAnn});
         auto& op = t.panel<staff::OpPanel>();
         op.ReadOP1Click();
         op.OpLogs->click();
         t.chooseEmployee(*op.log, kAnn);
     },
     [](RightsTest& t) { t.panel<staff::OpPanel>().log->reads->click(3, 1); },
     [](RightsTest& t) { return t.one(QStringLiteral("select concat(hsign, signdate) from opsread")); },
     "You may not sign this entry as read: the right \"Edit OP\" is not granted.", {},
     {QStringLiteral("Read and sign : Ann Dube signed 6.1 Dials")}, true},
    {"ProcedureLogFile", {59}, {},
     [](RightsTest& t) {
         auto& op = t.panel<staff::OpPanel>();
         op.ReadOP1Click();
         op.OpLogs->click();
         op.log->logs->click();
     },
     [](RightsTest& t) { t.panel<staff::OpPanel>().log->view->click(); },
     [](RightsTest& t) { return t.files(); },
     "You may not view the log", {}, {}, true},
    {"InstructionUnsign", {59}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         // The mirror of ProcedureSign: the row starts signed and the same cell is clicked, which
         // takes the signature back. Because that cell switches to and fro, these entries are
         // marked as repeating.
         t.db().exec(QStringLiteral("insert into insread (name, `date`, description, hsign, signdate) "
                                    "values (?, now(), '9.2 Banking', 'Y', curdate())"),
                     {kAnn});
         auto& ins = t.panel<staff::InstructPanel>();
         ins.ReadInstruction1Click();
         ins.Button415->click();
         t.chooseEmployee(*ins.log, kAnn);
     },
     [](RightsTest& t) { t.panel<staff::InstructPanel>().log->reads->click(3, 1); },
     [](RightsTest& t) { return t.one(QStringLiteral("select concat(hsign, signdate) from insread")); },
     "You may not take this entry's signature back", {}, {QStringLiteral("Read and sign : Ann Dube unsigned 9.2 Banking")}, true},
    {"ManualCreate", {59}, {},
     [](RightsTest& t) {
         auto& m = t.manuals();
         m.Button445->click();
         m.create.name->setText(QStringLiteral("Greeting the families"));
         m.create.description->setText(QStringLiteral("How to greet a family"));
         RightsTest::pick(m.create.choices[0], QStringLiteral("All"));
     },
     [](RightsTest& t) { t.panel<staff::TrainPanel>().create.create->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from trainme")); },
     "You may not create a training manual", {}, {}},
    {"ManualUpload", {59}, {},
     [](RightsTest& t) {
         // The manual must exist before a file can be attached to it. The upload fills a column of
         // the existing row, so the state asks whether that column is set and not how many rows
         // there are.
         t.givenDoc("trainme", QStringLiteral("Greeting the families"));
         auto& m = t.manuals();
         m.Button444->click();
         RightsTest::pick(m.UploadManual, QStringLiteral("Greeting the families"));
         m.UploadFile->setText(t.pdfFile(QStringLiteral("manual.pdf")));
     },
     [](RightsTest& t) { t.panel<staff::TrainPanel>().Button464->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select imag1 is not null from trainme")); },
     "You may not upload a training manual", {}, {}},
    {"ManualDelete", {59}, {},
     [](RightsTest& t) {
         t.givenDoc("trainme", QStringLiteral("Greeting the families"));
         auto& m = t.manuals();
         m.StringGrid10->click(0, 1);
         EXPECT_GT(m.openId(), 0);
     },
     [](RightsTest& t) {
         // Both clicks belong to the press, so the question is opened anew each time, unlike
         // ProcedureDelete, where setUp opens it once. With two clicks, either may bring the
         // refusal.
         auto& m = t.panel<staff::TrainPanel>();
         m.Button446->click();
         m.remove.yes->click();
     },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from trainme")); },
     "You may not delete this training manual", {}, {QStringLiteral("Training deleted : Greeting the families")}},
    {"ManualIndex", {59}, {},
     [](RightsTest& t) {
         auto& m = t.manuals();
         m.Button461->click();
         m.IndexText->setText(QStringLiteral("Family care"));
     },
     [](RightsTest& t) { t.panel<staff::TrainPanel>().Button460->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from generics where GenGroupID = 38")); },
     "You may not add an index entry", {}, {}},
    {"ManualSign", {59}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         t.db().exec(QStringLiteral("insert into trainread (name, `date`, description, hsign, signdate) "
                                    "values (?, now(), 'Greeting the families', 'N', '1970-01-01')"),
                     {kAnn});
         auto& m = t.manuals();
         m.Button447->click();
         t.chooseEmployee(*m.log, kAnn);
     },
     [](RightsTest& t) { t.panel<staff::TrainPanel>().log->reads->click(3, 1); },
     [](RightsTest& t) { return t.one(QStringLiteral("select concat(hsign, signdate) from trainread")); },
     "You may not sign this entry as read", {}, {QStringLiteral("Read and sign : Ann Dube signed Greeting the families")}, true},

    // --- staff training: "Train Users" (111) -----------------------------------------------
    {"TrainingFlags", {111}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         auto& p = t.panel<staff::TrainingPanel>();
         p.raining1Click();
         // The row is found by name because other users, the operator among them, may be listed as
         // well.
         p.sg103->click(0, RightsTest::rowOf(*p.sg103, 0, kAnn));
         // The flags count from 0, so this is the second one, and the stored text becomes
         // 01000000000. The person had no flags before, which the audit text gives as none.
         p.flags[1]->setChecked(true);
     },
     [](RightsTest& t) { t.panel<staff::TrainingPanel>().Button337->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select coalesce(traini, '') from users where Name = ?"), {kAnn}); },
     "You may not change who is trained: the right \"Train Users\" is not granted.", {},
     {QStringLiteral("Staff training flags : Ann Dube from none to 01000000000")}},

    // --- the CV register: "Register cv" (115) ----------------------------------------------
    {"CvCapture", {115}, {},
     [](RightsTest& t) {
         auto& p = t.panel<staff::CvPanel>();
         p.CVRegister1Click();
         p.Button109->click();
         p.Edit295->setText(QStringLiteral("Thandi Mokoena"));
         p.CvIdNo->setText(QStringLiteral("8001015800085"));
         RightsTest::pick(p.CvPosition, QStringLiteral("Driver"));
     },
     [](RightsTest& t) { t.panel<staff::CvPanel>().Button299->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from cvreg")); },
     "You may not register a CV: the right \"Register cv\" is not granted.", {}, {}},
    {"CvStage", {115}, {},
     [](RightsTest& t) {
         t.db().exec(QStringLiteral("insert into cvreg (cvname, cvid, recbranch, recuser, cvcat, cvdate, datedone, brintday) "
                                    "values ('Thandi Mokoena', '8001015800085', 'Borelo', 'Clerk', 'Driver', now(), now(), now())"));
         auto& p = t.cvDetails();
         RightsTest::pick(p.stages[0].result, QStringLiteral("Recommend"));
     },
     [](RightsTest& t) {
         auto& p = t.panel<staff::CvPanel>();
         // Unticking from code sends no clicked signal, so it only prepares the box. The click
         // that follows then always ticks it; without this, a box left ticked by the refused press
         // would be unticked by the next one.
         p.CheckBox512->setChecked(false);
         p.CheckBox512->click();
     },
     [](RightsTest& t) { return t.one(QStringLiteral("select coalesce(telintuser, '') from cvreg")); },
     "You may not record the stage", {}, {QStringLiteral("CV Telephonic interview : 1 Thandi Mokoena Recommend")}},
    {"CvDetails", {115}, {},
     [](RightsTest& t) {
         t.db().exec(QStringLiteral("insert into cvreg (cvname, cvid, recbranch, recuser, cvcat, cvdate, datedone, brintday) "
                                    "values ('Thandi Mokoena', '8001015800085', 'Borelo', 'Clerk', 'Driver', now(), now(), now())"));
         // The note is typed after the details are open, so that opening them does not overwrite
         // it. The state turns a null note into an empty text, to compare before and after
         // plainly.
         t.cvDetails().DetNotes->setPlainText(QStringLiteral("Strong references"));
     },
     [](RightsTest& t) { t.panel<staff::CvPanel>().Button311->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select coalesce(cvnote, '') from cvreg")); },
     "You may not store the CV's details", {}, {}},
    {"CvScan", {115}, {},
     [](RightsTest& t) {
         t.db().exec(QStringLiteral("insert into cvreg (cvname, cvid, recbranch, recuser, cvcat, cvdate, datedone, brintday) "
                                    "values ('Thandi Mokoena', '8001015800085', 'Borelo', 'Clerk', 'Driver', now(), now(), now())"));
         auto& p = t.cvDetails();
         p.Button313->click();
         p.CvUploadFile->setText(t.pdfFile(QStringLiteral("cv.pdf")));
     },
     [](RightsTest& t) { t.panel<staff::CvPanel>().Button387->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select cvimag is not null from cvreg")); },
     "You may not upload the scanned CV", {}, {}},

    // --- contracts: "Upload Contracts" (104) -----------------------------------------------
    {"ContractUpload", {104}, {},
     [](RightsTest& t) {
         t.givenUser(kAnn, QStringLiteral("Borelo"));
         auto& p = t.panel<staff::ContractPanel>();
         p.ReadMyContract1Click();
         RightsTest::pick(p.ContractUser, kAnn);
         // The file is a real one made by the fixture and given by its path; the row is written
         // only in the press, so the count does not move during the setting up.
         p.ContractFile->setText(t.pdfFile(QStringLiteral("contract.pdf")));
     },
     [](RightsTest& t) { t.panel<staff::ContractPanel>().Button277->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from contracts")); },
     "You may not upload a contract: the right \"Upload Contracts\" is not granted.", {},
     {QStringLiteral("Contracts : Upload finished Ann Dube ")}},

    // --- personal contacts: the owner, or an operator named in ContactViewers ----------------
    {"ContactEdit", {}, [](RightsTest& t, bool on) {
         // The contact in this entry belongs to Ben Mokoena, so the operator cannot write as its
         // owner, and this list alone decides.
         t.win->session.config.set(QStringLiteral("ContactViewers"), on ? QStringLiteral("John Smith") : QStringLiteral("Nobody Else"));
     },
     [](RightsTest& t) {
         // The contact is marked as shared, so the operator sees it in the grid and can open it
         // even while the right to change it is withdrawn. The refusal must therefore come from
         // the button and not from an empty list.
         t.db().exec(QStringLiteral("insert into contacts (comp, pers, username, branch, canview) values ('Castle Catering', 'Lee', 'Ben Mokoena', "
                                    "'Head Office', 'Y')"));
         auto& p = t.panel<staff::ContactPanel>();
         p.MyContacts1Click();
         p.sg99->click(0, 1);
         p.fields[0]->setText(QStringLiteral("Taken over"));
     },
     [](RightsTest& t) { t.panel<staff::ContactPanel>().Button424->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select comp from contacts")); },
     "You may not change this contact: it is Ben Mokoena's, shared for reading",
     [](RightsTest& t) { return t.panel<staff::ContactPanel>().EditStatus->text(); }, {}},

    // --- complaints: "New Complaint" (60) or "Edit Complaint" (61) ----------
    {"ComplaintRegister", {60, 61}, {},
     [](RightsTest& t) {
         auto& r = t.panel<staff::ComplaintPanel>();
         r.Complaints1Click();
         r.Button86->click();
         // The first panel's button leads to a second panel, and the complainant is typed there.
         // The press and the refusal's status line belong to this second panel too.
         t.panel<staff::ComplaintNewPanel>().complainant[0]->setText(QStringLiteral("Mary Dlamini"));
         t.printer = std::make_unique<print::Recorder>();
     },
     [](RightsTest& t) { t.panel<staff::ComplaintNewPanel>().Button87->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select count(*) from complain")); },
     "You may not register a complaint: none of the rights \"New Complaint\", \"Edit Complaint\" is "
     "granted.",
     [](RightsTest& t) { return t.panel<staff::ComplaintNewPanel>().Status->text(); }, {}},
    {"ComplaintSave", {61}, {},
     [](RightsTest& t) {
         // Two boxes are ticked and saved with one press, and two audit rows are expected from it.
         // The state joins both columns, so a change to either would show; the audit texts cover
         // the two separately.
         auto& r = t.complaint();
         r.CompLetter1->setChecked(true);
         r.CompResolved->setChecked(true);
     },
     [](RightsTest& t) { t.panel<staff::ComplaintPanel>().Button89->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select concat(postsend, resolved) from complain")); },
     "You may not save the complaint: the right \"Edit Complaint\" is not granted.",
     [](RightsTest& t) { return t.panel<staff::ComplaintPanel>().CompDetailStatus->text(); },
     {QStringLiteral("Complaint letter 1 marked sent : 1"), QStringLiteral("Complaint marked resolved : 1")}},
    {"ComplaintNotes", {61}, {},
     [](RightsTest& t) {
         auto& r = t.complaint();
         r.Button92->click();
         r.RichEdit12->setPlainText(QStringLiteral("Called her back"));
     },
     [](RightsTest& t) { t.panel<staff::ComplaintPanel>().Button93->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select notes from complain")); },
     "You may not save the complaint's notes",
     [](RightsTest& t) { return t.panel<staff::ComplaintPanel>().CompNotesStatus->text(); }, {}},
    {"ComplaintDocument", {61}, {},
     [](RightsTest& t) {
         // Two steps lead to the upload form: the documents view first, then its add button. The
         // state reads the first document's description, so it also shows which place was filled.
         auto& r = t.complaint();
         r.Button96->click();
         r.Button98->click();
         r.Edit291->setText(t.pdfFile(QStringLiteral("letter.pdf")));
         r.Edit292->setText(QStringLiteral("Her letter"));
     },
     [](RightsTest& t) { t.panel<staff::ComplaintPanel>().Button100->click(); },
     [](RightsTest& t) { return t.one(QStringLiteral("select coalesce(imag1desc, '') from complain")); },
     "You may not add a document to the complaint",
     [](RightsTest& t) { return t.panel<staff::ComplaintPanel>().CompUploadStatus->text(); }, {}},
};

// The rights are withdrawn and granted back in the users row while the
// operator stays logged in: the press asks the row, not the login's copy.
void grant(RightsTest& t, const Press& p, bool on) {
    // An entry may have rights, a part, or both, and the one that is empty is passed over. Calling
    // an empty std::function would throw.
    if (!p.rights.empty()) t.storeRights(t.win->session.userId, p.rights, on);
    if (p.part) p.part(t, on);
}

TEST_P(RightsTest, TheButtonAsksAtTheClickAndWritesOnlyWhenAllowed) {
    const Press& p = kPresses[GetParam()];
    logIn();
    p.setUp(*this);
    // A fatal failure inside setUp only leaves that function, so the test has to ask for it and
    // stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    // Both baselines are read after setUp, which writes rows of its own and might write audit rows
    // too. What follows is then owed to the presses alone.
    const QString before = p.state(*this);
    const qsizetype audited = audits().size();

    // The refused press comes first because it must leave everything as it was; the allowed press
    // can then be measured against the same baseline on the same panel.
    grant(*this, p, false);
    dialogs.messages.clear();
    p.press(*this);
    EXPECT_EQ(p.state(*this), before) << "written without the right";
    // An entry with its own status line is read from there, otherwise from the message boxes. The
    // boxes were cleared just before, so words from the setting up cannot pass for the refusal.
    const QString said = p.said ? p.said(*this) : dialogs.messages.join(QLatin1Char('|'));
    EXPECT_TRUE(said.contains(QString::fromUtf8(p.refused))) << said.toStdString();
    EXPECT_EQ(audits().size(), audited);

    // No new setUp runs here: the form filled in before the refusal must still be good enough to
    // be stored.
    grant(*this, p, true);
    dialogs.messages.clear();
    p.press(*this);
    EXPECT_NE(p.state(*this), before) << "not written with the right: " << dialogs.messages.join(QLatin1Char('|')).toStdString();
    const QStringList texts = auditTexts();
    // Each expected text may match any audit row, so the order of the rows and additional rows do
    // not matter.
    for (const QString& audit : p.audits)
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& a) { return a.startsWith(audit); }))
            << audit.toStdString() << " not in " << texts.join(QLatin1Char('|')).toStdString();
}

// The connection goes as the first statement after the press's save is sent:
// the save stood, and the operator is told so; a second press writes
// nothing more.
QString RightsTest::pressUnder(const Press& p, const std::function<void()>& fault, bool& again) {
    logIn();
    p.setUp(*this);
    // A function that returns a value cannot use the ASSERT macros, so it returns an empty text,
    // and the callers ask HasFatalFailure() again before using the result.
    if (HasFatalFailure()) return {};
    grant(*this, p, true);
    const QString before = p.state(*this);
    dialogs.messages.clear();
    dialogs.errors.clear();
    // Armed only after the state was read and the old messages cleared, so the fault meets the
    // press's statements and not the test's own preparations.
    fault();
    again = pressOffersAgain(p) != nullptr;
    // Taken away before the state is read back, so the reading and a second press by the caller
    // run without it.
    win->db().faults = nullptr;
    const QString saved = p.state(*this);
    // The faults used here strike once the save has stood, so an unchanged state means the press
    // never wrote, and the later comparison for a double write would prove nothing.
    EXPECT_NE(saved, before) << "not written: " << dialogs.errors.join(QLatin1Char('|')).toStdString();
    return saved;
}

TEST_P(RightsTest, ASaveThatStoodIsToldSavedWhenTheConnectionGoesAfterIt) {
    const Press& p = kPresses[GetParam()];
    bool again = false;
    // The fault is handed over as a function because the window exists only after the logIn()
    // inside pressUnder(); its connection cannot be reached any earlier.
    const QString saved = pressUnder(p, [&] { dropAfterSave(win->db()); }, again);
    ASSERT_FALSE(HasFatalFailure());
    QStringList told = dialogs.errors + dialogs.messages;
    if (p.said) told << p.said(*this);
    for (const QString& t : told) {
        // The save stood, so no message may say the opposite. If the lost connection is mentioned,
        // the sentence must go on with a but, telling both halves. A panel that says nothing
        // passes this loop.
        EXPECT_FALSE(t.contains(QLatin1String(" not saved")) || t.contains(QLatin1String(" not stored")) ||
                     t.contains(QLatin1String("Nothing was")))
            << t.toStdString();
        if (t.contains(QLatin1String("connection to the database was lost"))) {
            EXPECT_TRUE(t.contains(QLatin1String(", but "))) << t.toStdString();
        }
    }
    // A second press is made only where the panel still offers its button and a repeat is not a
    // new write by design. A form that closed itself after saving has nothing left to press.
    if (p.repeats || !again) return;
    p.press(*this);
    EXPECT_EQ(p.state(*this), saved) << "written twice";
}

// The answer to the press's COMMIT lost and the server out of reach while it
// is looked for: the save stood, and the next press, where the panel still
// offers it, looks it up and writes nothing again.
TEST_P(RightsTest, ASaveWhoseOutcomeStayedUnknownIsLookedUpAtTheNextPress) {
    const Press& p = kPresses[GetParam()];
    if (p.repeats) return;   // each press does it again by design
    bool again = false;
    // pressUnder() also checks that the write is there, so from here on the row exists although
    // the panel was not told the outcome.
    const QString saved = pressUnder(p, [&] { injectCommitFault(win->db(), CommitFault::Unknown, {QStringLiteral("contract_upload")}); }, again);
    ASSERT_FALSE(HasFatalFailure());
    if (!again) return;
    p.press(*this);
    // Compared with the state after the first press and not with the one before it: the save must
    // be found and kept, neither doubled nor undone.
    EXPECT_EQ(p.state(*this), saved) << "written twice: " << (dialogs.errors + dialogs.messages).join(QLatin1Char('|')).toStdString();
}

// The range excludes its end, so the indexes run from 0 to the last entry. The generator puts the
// entry's name in place of the bare number, which keeps test names steady when entries are moved.
INSTANTIATE_TEST_SUITE_P(Staff, RightsTest, ::testing::Range<size_t>(0, std::size(kPresses)),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(kPresses[i.param].name); });

// The rights are read at the press: when that read fails, the press is told a
// database error (not a missing right) and writes nothing.
class RightsReadTest : public RightsTest {};

TEST_P(RightsReadTest, AFailedReadOfTheRightsIsToldAsADatabaseErrorAndWritesNothing) {
    const Press& p = kPresses[GetParam()];
    logIn();
    p.setUp(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QString before = p.state(*this);
    const qsizetype audited = audits().size();
    // The hook is asked around the statements of the window's connection. It throws before the one
    // that reads the rights is run and lets the others through. It knows the statement by its
    // opening words, so it must follow any change in that query; otherwise the press would simply
    // succeed and the state would differ.
    win->db().faults = [](bool after, const QString& sql) -> bool {
        if (!after && sql.startsWith(QLatin1String("select LidNo, UserLock from users")))
            throw db::Error(1142, QStringLiteral("SELECT command denied to user 'hvx' for table 'users'"));
        return false;
    };
    dialogs.messages.clear();
    dialogs.errors.clear();
    p.press(*this);
    // The hook goes before the state is read, so that the test's own queries cannot run into it.
    win->db().faults = nullptr;
    EXPECT_EQ(p.state(*this), before);
    EXPECT_EQ(audits().size(), audited);
    // This one has to stop the test, because the next line reads the first error and would go out
    // of range on an empty list.
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains(QLatin1String("SELECT command denied"))) << dialogs.errors[0].toStdString();
    const QString said = p.said ? p.said(*this) : dialogs.messages.join(QLatin1Char('|'));
    // The operator does hold the right here, so a refusal would be untrue: a failed read must not
    // be taken for a right that was not granted.
    EXPECT_FALSE(said.contains(QLatin1String("You may not"))) << said.toStdString();
}

size_t pressNamed(const char* name) {
    // The names are plain character pointers, so one side is made a std::string to compare the
    // text and not the addresses. An unknown name gives 0, the index of KeyAdd.
    for (size_t i = 0; i < std::size(kPresses); ++i)
        if (std::string(kPresses[i].name) == name) return i;
    return 0;
}

// Three entries from different panels. ComplaintSave answers in a status line and the other two in
// message boxes, so both ways of telling are looked at.
INSTANTIATE_TEST_SUITE_P(Staff, RightsReadTest, ::testing::Values(pressNamed("KeyGive"), pressNamed("ComplaintSave"), pressNamed("ManualCreate")),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(kPresses[i.param].name); });

// The index entries, a document to read and a new key, under each fault at
// their write: told truly, and the next press writes nothing twice.
class KeyedPressTest : public RightsTest {};

// A plain TEST_F on a fixture that can take a parameter: none is set here, so GetParam() must not
// be called, and the steps below are written out and not taken from the table.
TEST_F(KeyedPressTest, EachIsWrittenOnceUnderEachFault) {
    logIn();
    // The procedure index is opened to this operator by name, as one of the four presses needs it.
    // The setting stays for the whole test, since rights are not in question here.
    win->session.config.set(QStringLiteral("OpIndexEditors"), QStringLiteral("John Smith"));
    givenUser(kAnn, QStringLiteral("Borelo"));
    // The counter is shared by the four presses and goes up each time a form is filled in, K1 and
    // then K2 and so on. No text is used twice, so a row left by an earlier round cannot be taken
    // for the one just pressed.
    int made = 0;
    const auto next = [&made](const char* text) { return QString::fromLatin1(text).arg(++made); };
    // Each case gives a name, a step that fills in the form, a way to find the button and a count
    // to compare. The button is looked up by a function, so it is fetched from the panel when
    // needed and not before the panel was opened.
    pressUnderEachFault(win->db(), dialogs,
                        {{"key",
                          [&] {
                              KeysPanel& k = keys();
                              k.Button427->click();
                              k.KeyNr->setText(next("K%1"));
                              k.KeyDesc->setText(QStringLiteral("Spare gate"));
                              pick(k.KeyBranch, QStringLiteral("Borelo"));
                          },
                          [&] { return panel<KeysPanel>().Button434; }, QStringLiteral("select count(*) from generics where GenGroupID = 40")},
                         {"procedure index entry",
                          [&] {
                              auto& op = panel<staff::OpPanel>();
                              op.ReadOP1Click();
                              op.Button465->click();
                              op.indexNew->setText(next("%1 Funeral Checklists"));
                          },
                          [&] { return panel<staff::OpPanel>().Button469; },
                          QStringLiteral("select count(*) from generics where GenGroupID = 39")},
                         {"manual index entry",
                          [&] {
                              auto& m = manuals();
                              m.Button461->click();
                              m.IndexText->setText(next("Family care %1"));
                          },
                          [&] { return panel<staff::TrainPanel>().Button460; },
                          QStringLiteral("select count(*) from generics where GenGroupID = 38")},
                         {"document to read",
                          [&] {
                              // The name is kept in a variable because the same document is stored
                              // and then picked; asking for the next text twice would give two
                              // different numbers. It is stored before the dialog opens, so that
                              // the list can offer it.
                              const QString doc = next("6.%1 Dials");
                              givenDoc("ops", doc);
                              auto& op = panel<staff::OpPanel>();
                              op.ReadOP1Click();
                              op.OpLogs->click();
                              chooseEmployee(*op.log, kAnn);
                              op.log->add->click();
                              pick(op.log->addDocument, doc);
                          },
                          [&] { return panel<staff::OpPanel>().log->addOk; }, QStringLiteral("select count(*) from opsread")}});
}

}  // namespace
