// Operating procedures and instructions: who sees which, the markup and the
// stored text, the panel's reading, editing and search, the forms, and the
// read-and-sign logs with their audit views.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QTextEdit>

#include "StaffFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Windows1252.h"
#include "shell/SharedPanels.h"
#include "staff/DocPanel.h"
#include "staff/Docs.h"
#include "staff/Rtf.h"

using namespace testing_hvx;
namespace D = staff::docs;

namespace {

// The table covers the routes by which a document reaches a reader: a branch choice, a shared
// security group, or the reader's own right to see everything. The cases share one assertion, so
// the why text is what identifies a failing row.
TEST(DocsRules, WhoSeesAProcedure) {
    struct Case {
        const char* why;
        D::Listed doc;
        D::Reader reader;
        bool seen;
    };
    // Listed is filled in the order name, secure, then the three branch choices. The lambda takes
    // secure last instead, so rows that are only about branches can leave it out.
    auto doc = [](const char* b, const char* b1 = "", const char* b2 = "", const char* secure = "") {
        return D::Listed{QStringLiteral("6.1 Dials"), QString::fromLatin1(secure), QString::fromLatin1(b), QString::fromLatin1(b1), QString::fromLatin1(b2)};
    };
    // The third argument is the reader's see-everything switch, which the table ties to right 58.
    // Only one row sets it, so the other rows are decided by branch and flags alone.
    auto reader = [](const char* branch, const char* flags = "", bool all = false) {
        return D::Reader{QString::fromLatin1(branch), QString::fromLatin1(flags), all};
    };
    // Flags are compared position by position: "010" against "01" shares the second group and is
    // seen, while "100" against "011" has no position set on both sides. An empty choice must not
    // match an empty branch, or the unused choices of a document would open it to a reader without
    // a branch.
    const Case cases[] = {
        {"funeral branch, Funeral", doc("Funeral"), reader("Borelo"), true},
        {"head office, Funeral", doc("Funeral"), reader("Head Office"), false},
        {"head office, Funeral, right 58", doc("Funeral"), reader("Head Office", "", true), true},
        {"head office, Funeral, a shared group", doc("Funeral", "", "", "010"), reader("Head Office", "01"), true},
        {"group flags padded", doc("Castry", "", "", "1"), reader("Head Office", "1"), true},
        {"third group", doc("Castry", "", "", "001"), reader("Head Office", "001"), true},
        {"no shared group", doc("Castry", "", "", "100"), reader("Head Office", "011"), false},
        {"Pennard sees Admin", doc("Borelo", "Admin"), reader("Pennard"), true},
        {"Workshop sees Admin", doc("Borelo", "", "Admin"), reader("Workshop"), true},
        {"Borelo does not see Admin", doc("Admin"), reader("Borelo"), false},
        {"All", doc("All"), reader("Fenmar"), true},
        {"own branch", doc("Castry", "Fenmar"), reader("Fenmar"), true},
        {"case matters", doc("castry"), reader("Castry"), false},
        {"empty choices", doc(""), reader(""), false},
    };
    for (const Case& c : cases) EXPECT_EQ(D::visible(c.doc, c.reader), c.seen) << c.why;
}

// D::markup returns an empty optional for a line that readers must not see, and otherwise the text
// without its leading marks plus the two style flags. An empty line is still shown, which keeps
// blank lines between paragraphs.
TEST(DocsRules, MarkupOfALine) {
    struct Case {
        const char* line;
        bool shown;
        const char* text;
        bool bold, underline;
    };
    // A mark takes four characters, whatever the fourth one is, so "/.bWord" loses its W and gives
    // "ord". "/.b" alone is one character short and stays plain text, yet "/.x" is hidden at the
    // same length. After a first valid mark, an unknown second one is dropped and the line stays
    // visible.
    const Case cases[] = {
        {"/.b Heading", true, "Heading", true, false},
        {"/.b /.u Both", true, "Both", true, true},
        {"/.b /.x Bold only", true, "Bold only", true, false},
        {"/.bWord", true, "ord", true, false},
        {"/.b ", true, "", true, false},
        {"/.c hidden", false, "", false, false},
        {"/.x", false, "", false, false},
        {"/.", true, "/.", false, false},
        {"/.b", true, "/.b", false, false},
        {"plain /.b", true, "plain /.b", false, false},
        {"", true, "", false, false},
    };
    for (const Case& c : cases) {
        const auto s = D::markup(QString::fromLatin1(c.line));
        ASSERT_EQ(s.has_value(), c.shown) << c.line;
        // A hidden line has no text or styles to compare, and reading through an empty optional
        // would be undefined.
        if (!s) continue;
        EXPECT_EQ(s->text, QString::fromLatin1(c.text)) << c.line;
        EXPECT_EQ(s->bold, c.bold) << c.line;
        EXPECT_EQ(s->underline, c.underline) << c.line;
    }
}

// The number is the whole run of leading digits, ended by a blank, a dot or the end of the text.
// Taking just one digit would turn entry 10 into entry 1 and list the wrong procedures.
TEST(DocsRules, EntryNumbers) {
    EXPECT_EQ(D::entryNumber(QStringLiteral("6 Cooling Facilities (Dials)")), QStringLiteral("6"));
    EXPECT_EQ(D::entryNumber(QStringLiteral("10 Branch Level Quotations")), QStringLiteral("10"));
    EXPECT_EQ(D::entryNumber(QStringLiteral("3.Cash")), QStringLiteral("3"));
    EXPECT_EQ(D::entryNumber(QStringLiteral("7")), QStringLiteral("7"));
}

TEST(DocsRules, TheStoredTextKeepsItsLinesWhateverTheyHold) {
    // Each line puts a different strain on the round trip: the blank after a mark, accented and
    // typographic characters, a character that needs a surrogate pair, the backslash and braces
    // that RTF uses for itself, a tab, an empty line and a leading blank.
    const QStringList lines = {QStringLiteral("/.b Heading"),
                               QStringLiteral("Café – “quoted” € ü ß"),
                               QStringLiteral("Ωmega Σ 😀 漢字"),
                               QStringLiteral("back\\slash {braces} and 1. digits"),
                               QStringLiteral("\tTabbed"),
                               QString(),
                               QStringLiteral(" leading blank")};
    const QString stored = staff::rtf::fromLines(lines);
    EXPECT_TRUE(stored.startsWith(QLatin1String("{\\rtf1")));
    // Characters beyond ASCII have to be written as escapes, so the stored text does not depend on
    // the character set of the column or connection that carries it.
    for (QChar ch : stored) EXPECT_LT(ch.unicode(), 0x80) << "the stream is plain ASCII";
    EXPECT_EQ(staff::rtf::toLines(stored), lines);
    // Plain text is read too, and an RTF stream that another editor wrote.
    EXPECT_EQ(staff::rtf::toLines(QStringLiteral("one\r\ntwo\nthree")), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    const QString other = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Editor 5;}"
                                         "\\viewkind4\\uc1\\pard\\f0\\fs20 Hello \\b bold\\b0\\par World\\u8364?\\'e9\\par\n}");
    EXPECT_EQ(staff::rtf::toLines(other), (QStringList{QStringLiteral("Hello bold"), QStringLiteral("World€é"), QString()}));
    // Empty stored text gives no lines at all, not a list holding one empty line.
    EXPECT_TRUE(staff::rtf::toLines(QString()).isEmpty());
    EXPECT_NO_THROW(staff::rtf::toLines(QStringLiteral("{\\rtf1 {{{\\u")));
}

// Adds the rows that the document panels read, written straight to the database so that a test can
// set up documents without leaving audit rows of its own. Tests call these helpers before opening
// a panel, because the panel reads its lists at that point.
class DocsTest : public StaffTest {
protected:
    // The table name is put into the statement with arg because a placeholder cannot stand for an
    // identifier; the values are bound. The second and third branch choices stay empty, so branch
    // alone decides who sees the row unless secure is given. The lines go through rtf::fromLines
    // to be stored in the form the panels read.
    void givenDoc(const char* table, const QString& name, const QString& desc, const QString& branch, const QStringList& lines = {},
                  const QString& secure = {}) {
        db().exec(QStringLiteral("insert into %1 (opname, opdesc, branch, branch1, branch2, secure, optext) values (?, ?, ?, '', '', ?, ?)")
                      .arg(QLatin1String(table)),
                  {name, desc, branch, secure, staff::rtf::fromLines(lines)});
    }
    // Every call writes the same GenericID of 1, so a test with several entries can tell them
    // apart only by their text.
    void givenEntry(const QString& text) {
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (39, 1, ?)"), {text});
    }
    // The search starts at row 1 because row 0 is the heading. It returns -1 when the text is
    // absent, so a caller that goes on to select the row should check the result first.
    int row(const ui::StringGrid& g, int col, const QString& text) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(col, r) == text) return r;
        return -1;
    }
    // Drops the rows a login writes, recognised by how their description begins, and keeps the
    // rest in the order audits() gives them. Tests can then compare the whole list and notice an
    // extra row as well as a missing one.
    QStringList auditTexts() {
        QStringList out;
        // The login's own rows are not the register's.
        for (const AuditRow& a : audits())
            if (!a.description.startsWith(QLatin1String("Operator logged on")) && !a.description.startsWith(QLatin1String("Screen Res")))
                out << a.description;
        return out;
    }
};

TEST_F(DocsTest, AnEntryListsTheVisibleProceduresOfItsNumberOnly) {
    givenEntry(QStringLiteral("6 Cooling Facilities (Dials)"));
    givenEntry(QStringLiteral("10 Branch Level Quotations"));
    givenDoc("ops", QStringLiteral("6.1 Dials"), QStringLiteral("Dials daily"), QStringLiteral("All"));
    givenDoc("ops", QStringLiteral("6.2 Funeral only"), QStringLiteral("Only branches"), QStringLiteral("Funeral"));
    // Only names that begin with "6." belong to entry 6. This one shares the first digit and the
    // next has another character where the dot should be, so a looser comparison would list one of
    // them.
    givenDoc("ops", QStringLiteral("60.1 Sixty"), QStringLiteral("Not six"), QStringLiteral("All"));
    givenDoc("ops", QStringLiteral("6_1 Pattern"), QStringLiteral("Underscore"), QStringLiteral("All"));
    givenDoc("ops", QStringLiteral("10.1 Quotes"), QStringLiteral("Quotations"), QStringLiteral("All"));
    // The numbers in braces are rights taken away from the login, not granted. Without 58 a Head
    // Office reader is held to the branch rules, and 6.2 stays out of the list.
    logIn(QStringLiteral("Head Office"), QStringLiteral("John Smith"), {58});
    auto* op = win->get<staff::OpPanel>();
    op->ReadOP1Click();
    EXPECT_TRUE(op->indexPanel->isVisibleTo(win.get()));
    const int six = row(*op->sg88, 0, QStringLiteral("6 Cooling Facilities (Dials)"));
    ASSERT_GT(six, 0);
    op->sg88SelectCell(0, six);
    EXPECT_EQ(op->sg88->cell(1, 1), QStringLiteral("6.1 Dials"));
    EXPECT_EQ(op->sg88->cell(2, 1), QStringLiteral("View Forms"));
    // The empty second row proves that 6.2, 60.1 and 6_1 were all left out, as 6.1 already fills
    // the first.
    EXPECT_EQ(op->sg88->cell(1, 2), QString());
    op->sg88SelectCell(0, row(*op->sg88, 0, QStringLiteral("10 Branch Level Quotations")));
    EXPECT_EQ(op->sg88->cell(1, 1), QStringLiteral("10.1 Quotes"));

    // A funeral branch sees the funeral procedure too.
    win.reset();
    logIn(QStringLiteral("Borelo"), QStringLiteral("Bo Rel"), {58});
    // The earlier panel went away with its window, so the pointer has to be fetched again from the
    // new one before any call.
    op = win->get<staff::OpPanel>();
    op->ReadOP1Click();
    op->sg88SelectCell(0, row(*op->sg88, 0, QStringLiteral("6 Cooling Facilities (Dials)")));
    EXPECT_EQ(op->sg88->cell(1, 2), QStringLiteral("6.2 Funeral only"));
    // The Logs, New and Images buttons by right 59.
    EXPECT_TRUE(op->OpLogs->isVisibleTo(win.get()));
    win.reset();
    logIn(QStringLiteral("Borelo"), QStringLiteral("No Admin"), {59});
    op = win->get<staff::OpPanel>();
    op->ReadOP1Click();
    EXPECT_FALSE(op->OpLogs->isVisibleTo(win.get()));
    EXPECT_FALSE(op->Newop->isVisibleTo(win.get()));
    EXPECT_FALSE(op->Button476->isVisibleTo(win.get()));
    EXPECT_FALSE(op->Button465->isVisibleTo(win.get()));
}

// Follows one procedure through reading, editing, saving and deleting in a single session, then
// checks the audit rows as one ordered list. The calls build on each other: the entry is selected
// before the document, and the document before the edit.
TEST_F(DocsTest, ReadingEditingAndDeletingAProcedureWithItsAuditRows) {
    givenEntry(QStringLiteral("6 Cooling"));
    givenDoc("ops", QStringLiteral("6.1 Dials"), QStringLiteral("Dials daily"), QStringLiteral("All"),
             {QStringLiteral("/.b /.u Title"), QStringLiteral("/.c note to self"), QStringLiteral("Check the dials é")});
    logIn();
    auto* op = win->get<staff::OpPanel>();
    op->ReadOP1Click();
    op->sg88SelectCell(0, 1);
    // Column 0 chooses an entry and fills the procedures beside it; column 1 opens the procedure
    // in that row. The first call therefore has to come before this one.
    op->sg88SelectCell(1, 1);
    EXPECT_EQ(op->description->text(), QStringLiteral("Dials daily"));
    // The reading view drops the "/.c" line and strips the marks from the title.
    EXPECT_EQ(op->viewer->toPlainText(), QStringLiteral("Title\nCheck the dials é"));
    EXPECT_TRUE(op->viewer->isReadOnly());
    EXPECT_TRUE(op->Editop->isVisibleTo(win.get()));
    op->EditopClick();
    EXPECT_FALSE(op->viewer->isReadOnly());
    // Editing shows the stored lines with their marks and the hidden note. Were the reading text
    // loaded here instead, a save would wipe both out of the document.
    EXPECT_EQ(op->viewer->toPlainText(), QStringLiteral("/.b /.u Title\n/.c note to self\nCheck the dials é"));
    // The three lines hold 13, 16 and 17 characters, so the panel shows 46. The two line breaks
    // between them are not counted.
    EXPECT_EQ(op->count->text(), QStringLiteral("Char : %1").arg(13 + 16 + 17));
    op->SaveOpsClick();   // unchanged: nothing written, no audit row
    EXPECT_EQ(staff::rtf::toLines(one(QStringLiteral("select optext from ops"))),
              (QStringList{QStringLiteral("/.b /.u Title"), QStringLiteral("/.c note to self"), QStringLiteral("Check the dials é")}));
    op->viewer->setPlainText(QStringLiteral("New text\nsecond"));
    op->SaveOpsClick();
    EXPECT_EQ(staff::rtf::toLines(one(QStringLiteral("select optext from ops"))), (QStringList{QStringLiteral("New text"), QStringLiteral("second")}));
    op->delopsClick();
    // Deleting takes two steps: delopsClick asks, and only this answer removes the row.
    op->yesdelopClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from ops")), 0);
    op->CloseOPClick();
    // Two saves leave one "OP Updates Saved" row, since the unchanged one wrote nothing. The
    // second "OP Opened" comes from the list being read again after the delete, and the closing
    // row has no name because no document is open any more.
    EXPECT_EQ(auditTexts(), (QStringList{QStringLiteral("OP Opened"), QStringLiteral("OP viewed : 6.1 Dials"), QStringLiteral("OP Edit Started : 6.1 Dials"),
                                         QStringLiteral("OP Updates Saved : 6.1 Dials"), QStringLiteral("OP deleted : 6.1 Dials"), QStringLiteral("OP Opened"), QStringLiteral("OP Closed : ")}));
}

// A create's audit rows are written in its own save: one that never reached
// the server leaves neither the document nor a row saying it was created.
TEST_F(DocsTest, ACreateThatDidNotStandLeavesNoAuditRow) {
    givenEntry(QStringLiteral("7 Documents"));
    logIn();
    auto* ins = win->get<staff::InstructPanel>();
    ins->ReadInstruction1Click();
    ins->Button413Click();
    ins->create.name->setText(QStringLiteral("7.1 Corrections"));
    ins->create.description->setText(QStringLiteral("Corrections"));
    pick(ins->create.choices[0], QStringLiteral("All"));
    // Counts the created rows at the moment of each call, so the same check serves after the
    // failed save and after the good one.
    const auto created = [&] { return count(QStringLiteral("select count(*) from accesslog where Description like 'instruct created%'")); };
    // The fault makes the commit fail before it reaches the server, so neither the document nor
    // its audit rows may remain. It must be cleared before the second press, or that save would
    // fail too.
    injectCommitFault(win->db(), CommitFault::NotSent);
    ins->create.create->click();
    win->db().faults = nullptr;
    EXPECT_EQ(count(QStringLiteral("select count(*) from instruct")), 0);
    EXPECT_EQ(created(), 0);
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors.last().contains(QLatin1String("was not saved"))) << dialogs.errors.last().toStdString();
    // The form stays open after the failure with its fields as typed, which is why the second
    // press below needs no new input.
    EXPECT_TRUE(ins->create.panel->isVisibleTo(win.get()));
    // Pressed again: created once, with its two rows.
    ins->create.create->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from instruct")), 1);
    EXPECT_EQ(created(), 2);
    EXPECT_FALSE(ins->create.panel->isVisibleTo(win.get()));
}

TEST_F(DocsTest, CreatingSaysWhatIsMissingAndWritesItsAuditRows) {
    givenEntry(QStringLiteral("7 Documents"));
    logIn();
    auto* ins = win->get<staff::InstructPanel>();
    ins->ReadInstruction1Click();
    EXPECT_EQ(ins->StringGrid8->cell(0, 1), QStringLiteral("6 Cooling Facilities (Dials)"));   // the main tenant's fixed index
    ins->Button413Click();
    ins->create.name->setText(QStringLiteral("Seven point one"));
    ins->create.description->setText(QStringLiteral("Corrections"));
    pick(ins->create.choices[0], QStringLiteral("All"));
    // A name must begin with a digit, because the number is what ties a document to its index
    // entry. "Seven point one" is refused with a message in the form, and nothing is stored.
    ins->Button409Click();
    EXPECT_TRUE(ins->create.status->text().contains(QStringLiteral("digit")));
    ins->create.name->setText(QStringLiteral("7.1 Corrections"));
    // The choice is typed rather than picked from the list, and the text has to be stored just the
    // same.
    ins->create.choices[1]->setEditText(QStringLiteral("Funeral"));
    ins->Button409Click();
    // concat_ws leaves out nulls but keeps empty strings, so the bar at the end also shows that
    // the unused third choice was stored as an empty string.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', opname, opdesc, branch, branch1, branch2) from instruct")),
              QStringLiteral("7.1 Corrections|Corrections|All|Funeral|"));
    // The create's own rows stand with it, in its save; the list read again after.
    EXPECT_EQ(auditTexts().mid(1), (QStringList{QStringLiteral("instruct created : Corrections"), QStringLiteral("instruct created : 7.1 Corrections"),
                                               QStringLiteral("Instruct Opened")}));
    ins->StringGrid8SelectCell(0, 2);
    EXPECT_EQ(ins->StringGrid8->cell(1, 1), QStringLiteral("7.1 Corrections"));
    // Without right 59 New refuses at the click.
    storeRights(win->session.userId, {59}, false);
    // Clearing the messages first makes the count below belong to this one click.
    dialogs.messages.clear();
    ins->Button413Click();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(ins->create.panel->isVisibleTo(win.get()));
}

// The four documents differ in where the word stands: in name and text, in the description, in the
// text alone, and in lower case only. All of them are open to the user, so a missing hit comes
// from the search and not from visibility.
TEST_F(DocsTest, TheSearchFindsEachDocumentOnceByWhereItMatches) {
    givenDoc("ops", QStringLiteral("8.1 Banking rules"), QStringLiteral("Deposits"), QStringLiteral("All"), {QStringLiteral("Banking daily")});
    givenDoc("ops", QStringLiteral("8.2 Cash"), QStringLiteral("Banking at night"), QStringLiteral("Borelo"));
    givenDoc("ops", QStringLiteral("8.3 Safe"), QStringLiteral("Safe"), QStringLiteral("Borelo"), {QStringLiteral("/.b Banking"), QStringLiteral("x")});
    givenDoc("ops", QStringLiteral("8.4 Other"), QStringLiteral("banking lower"), QStringLiteral("All"));
    logIn();
    auto* op = win->get<staff::OpPanel>();
    op->ReadOP1Click();
    op->Button326Click();
    // Three letters are too few: the search lists nothing and says so in its status line.
    op->search.text->setText(QStringLiteral("Ban"));
    op->Button327Click();
    EXPECT_EQ(rows(*op->search.found).size(), 0u);
    EXPECT_FALSE(op->search.status->text().isEmpty());
    op->search.text->setText(QStringLiteral("Banking"));
    op->Button327Click();
    std::vector<QStringList> found = rows(*op->search.found);
    // The comparison is case-sensitive, so "banking lower" in 8.4 is no hit. 8.1 matches in its
    // name and again in its text but takes one row, marked "In Name", because the name comes
    // before the text.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].mid(1), (QStringList{QStringLiteral("8.1 Banking rules"), QStringLiteral("In Name")}));
    EXPECT_EQ(found[1].mid(1), (QStringList{QStringLiteral("8.2 Cash"), QStringLiteral("In Desc")}));
    EXPECT_EQ(found[2].mid(1), (QStringList{QStringLiteral("8.3 Safe"), QStringLiteral("In Text")}));
}

TEST_F(DocsTest, FormsArePdfOnlyStoredOncePerProcedureAndShownThroughATemporaryFile) {
    givenEntry(QStringLiteral("6 Cooling"));
    givenDoc("ops", QStringLiteral("6.1 Dials"), QStringLiteral("Dials daily"), QStringLiteral("All"));
    const QString text = QDir(tmp->path()).filePath(QStringLiteral("forms.pdf"));
    {
        // The block closes the file before the panel opens it, so the buffered bytes are on disk
        // by then.
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        f.write("not a pdf at all");
    }
    logIn();
    auto* op = win->get<staff::OpPanel>();
    op->ReadOP1Click();
    op->Button476Click();
    pick(op->formsDocument, QStringLiteral("6.1 Dials"));
    op->formsFile->setText(text);
    op->Button478Click();
    // The file is called forms.pdf but holds plain text, so the refusal must come from looking at
    // the contents and not at the extension.
    EXPECT_TRUE(op->formsStatus->text().contains(QStringLiteral("not a PDF"))) << op->formsStatus->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from opimage")), 0);
    QByteArray last;
    for (const char* body : {"first", "second"}) {
        pick(op->formsDocument, QStringLiteral("6.1 Dials"));
        const QString file = pdfFile(QStringLiteral("forms-%1.pdf").arg(QLatin1String(body)), body);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        last = f.readAll();
        op->formsFile->setText(file);
        op->Button478Click();
    }
    // The second upload replaces the first instead of adding to it. One row remains, and its bytes
    // are those of the second file, which last holds after the loop.
    EXPECT_EQ(count(QStringLiteral("select count(*) from opimage")), 1);
    EXPECT_EQ(db().query(QStringLiteral("select image1 from opimage")).first().bytes(u"image1"), last);
    EXPECT_EQ(one(QStringLiteral("select `user` from opimage")), QStringLiteral("John Smith"));

    op->sg88SelectCell(0, 1);
    // Column 2 is the "View Forms" cell of the procedure's row; selecting it opens the stored PDF
    // in the shared viewer.
    op->sg88SelectCell(2, 1);
    auto* viewer = win->get<PdfPanel>();
    ASSERT_TRUE(viewer->isVisibleTo(win.get())) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    // The path is copied before the close so that the file's removal can be checked afterwards.
    // The form is shown from outside the reports folder and must not be left on disk once the
    // viewer is closed.
    const QString shown = viewer->src;
    EXPECT_TRUE(QFile::exists(shown));
    EXPECT_FALSE(shown.startsWith(reports()));
    viewer->ClosePdfClick();
    EXPECT_FALSE(QFile::exists(shown));
}

// An entry in the read log starts unsigned, and each click on its date cell turns the signature on
// or off. The stored row and the grid are checked side by side, because an unsigned entry holds a
// date in the table but shows an empty cell.
TEST_F(DocsTest, SigningTogglesARowAndAnEmptyRowStaysAlone) {
    givenUser(QStringLiteral("Ann Dube"), QStringLiteral("Borelo"));
    givenDoc("ops", QStringLiteral("6.1 Dials"), QStringLiteral("Dials daily"), QStringLiteral("All"));
    logIn();
    auto* op = win->get<staff::OpPanel>();
    op->ReadOP1Click();
    op->OpLogsClick();
    ASSERT_TRUE(op->log->isVisibleTo(win.get()));
    op->AddOppreadClick();   // nobody chosen: said
    EXPECT_FALSE(op->log->addPanel->isVisibleTo(win.get()));
    EXPECT_FALSE(op->log->status->text().isEmpty());
    // The list may hold other users as well, so the row is looked up by name instead of being
    // assumed.
    int ann = -1;
    for (int r = 1; r < op->log->employees->rowCount(); ++r)
        if (op->log->employees->cell(0, r) == QLatin1String("Ann Dube")) ann = r;
    ASSERT_GT(ann, 0);
    op->sg18SelectCell(1, ann);
    op->AddOppreadClick();
    pick(op->log->addDocument, QStringLiteral("6.1 Dials"));
    op->AddReadOpClick();
    // An unsigned entry is stored as N with 1970-01-01 as its placeholder date, not as null, and
    // the grid shows that date as blank.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', name, description, hsign, signdate) from opsread")),
              QStringLiteral("Ann Dube|6.1 Dials|N|1970-01-01"));
    ASSERT_EQ(rows(*op->log->reads).size(), 1u);
    EXPECT_EQ(op->log->reads->cell(3, 1), QString());
    op->sg50SelectCell(2, 1);   // another column: nothing
    EXPECT_EQ(one(QStringLiteral("select hsign from opsread")), QStringLiteral("N"));
    op->sg50SelectCell(3, 1);
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', hsign, signdate) from opsread")),
              QStringLiteral("Y|") + sysinfo::today().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(op->log->reads->cell(3, 1), ui::shortDate(sysinfo::today()));
    // A second click takes the signature back and restores both the N and the placeholder date,
    // leaving the row as it was when added.
    op->sg50SelectCell(3, 1);
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', hsign, signdate) from opsread")), QStringLiteral("N|1970-01-01"));
    EXPECT_EQ(op->log->reads->cell(3, 1), QString());
    // A row holding no entry: nothing stored, nothing shown.
    op->sg50SelectCell(3, 2);
    EXPECT_EQ(op->log->reads->cell(3, 2), QString());
    // A date of 1980 or before reads as unsigned.
    db().exec(QStringLiteral("update opsread set signdate = '1980-12-31', hsign = 'Y'"));
    // The update above went past the panel, so the employee is selected again to make it read the
    // row afresh.
    op->sg18SelectCell(0, ann);
    EXPECT_EQ(op->log->reads->cell(3, 1), QString());
    // Signing asks for right 59 at the click.
    storeRights(win->session.userId, {59}, false);
    dialogs.messages.clear();
    op->sg50SelectCell(3, 1);
    EXPECT_EQ(dialogs.messages.size(), 1);
    // A click that got through would have turned the Y back to N and the date to 1970-01-01, so
    // the unchanged date shows the refusal came before any write.
    EXPECT_EQ(one(QStringLiteral("select cast(signdate as char) from opsread")), QStringLiteral("1980-12-31"));
}

TEST_F(DocsTest, TheLogViewsListTheirOwnAuditRowsOfTheDaysAndNothingElse) {
    const QDate today = sysinfo::today();
    struct Audit {
        const char* user;
        QDateTime at;
        const char* text;
    };
    // The times sit at the edges of the day: 00:00:05 and 23:59:50 today belong to it, 23:59:59
    // yesterday and midnight tomorrow do not. "OPERATOR changed" and "Insurance paid" begin with
    // the same letters as the two registers' rows, so matching on "OP" or "Ins" alone would let
    // them in.
    const Audit audits[] = {
        {"Ann Dube", QDateTime(today, QTime(0, 0, 5)), "OP viewed : 6.1 Dials, cold"},
        {"Ben Mokoena", QDateTime(today, QTime(23, 59, 50)), "OP Closed : 6.1 Dials"},
        {"Ann Dube", QDateTime(today.addDays(-1), QTime(23, 59, 59)), "OP viewed : yesterday"},
        {"Ann Dube", QDateTime(today, QTime(9, 0)), "OPERATOR changed the till"},
        {"Ann Dube", QDateTime(today, QTime(9, 1)), "Insurance paid"},
        {"Ann Dube", QDateTime(today, QTime(9, 2)), "instruct viewed : 7.1 Corrections"},
        {"Ann Dube", QDateTime(today, QTime(9, 3)), "Instruct Opened"},
        {"Ann Dube", QDateTime(today.addDays(1), QTime(0, 0, 0)), "instruct viewed : tomorrow"},
    };
    for (const Audit& a : audits)
        db().exec(QStringLiteral("insert into accesslog (`User`, `Date`, Description, mac) values (?, ?, ?, 'X')"),
                  {QString::fromLatin1(a.user), a.at, QString::fromLatin1(a.text)});
    givenUser(QStringLiteral("Ann Dube"), QStringLiteral("Borelo"));
    givenUser(QStringLiteral("Ben Mokoena"), QStringLiteral("Castry"));
    logIn();
    auto* op = win->get<staff::OpPanel>();
    op->ReadOP1Click();
    op->OpLogsClick();
    op->VieOpLogsClick();
    EXPECT_EQ(op->log->from->date(), today);
    op->Button72Click();
    std::vector<QStringList> shown = rows(*op->log->lines);
    ASSERT_EQ(shown.size(), 3u);   // the two of today and the panel's own "OP Opened"
    EXPECT_EQ(shown[0].value(2), QStringLiteral("OP viewed : 6.1 Dials, cold"));
    const QStringList files = QDir(reports()).entryList({QStringLiteral("op_rep*.csv")}, QDir::Files);
    // The folder is read before the second view is run, so the single file is the one written for
    // the three lines above.
    ASSERT_EQ(files.size(), 1);
    QFile f(QDir(reports()).filePath(files[0]));
    f.open(QIODevice::ReadOnly);
    // The report is written in Windows-1252 with CRLF line ends, so it is decoded and split the
    // same way here.
    const QStringList lines = win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("User, Date, Description"));
    EXPECT_TRUE(lines.value(1).startsWith(QLatin1String("Ann Dube,")));
    // This description contains a comma, so it has to be quoted or it would spill into a fourth
    // column.
    EXPECT_TRUE(lines.value(1).endsWith(QLatin1String(",\"OP viewed : 6.1 Dials, cold\"")));
    pick(op->log->name, QStringLiteral("Ben Mokoena"));
    op->Button72Click();
    shown = rows(*op->log->lines);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value(1), QStringLiteral("Ben Mokoena"));

    auto* ins = win->get<staff::InstructPanel>();
    ins->ReadInstruction1Click();
    ins->Button415Click();
    ins->Button401Click();
    // The range now starts yesterday, yet "OP viewed : yesterday" must stay out because it belongs
    // to the other register.
    ins->log->from->setDate(today.addDays(-1));
    ins->Button397Click();
    shown = rows(*ins->log->lines);
    QStringList texts;
    for (const QStringList& r : shown) texts << r.value(2);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Instruct Opened"), QStringLiteral("Instruct Opened"),
                                  QStringLiteral("instruct viewed : 7.1 Corrections")}));
}

}  // namespace
