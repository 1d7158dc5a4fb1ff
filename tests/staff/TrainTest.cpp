// The training manuals: which branch sees which manual, their upload (PDF
// only) and viewing through a temporary file, and their read-and-sign log in
// a table of its own.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "StaffFixture.h"
#include "shell/SharedPanels.h"
#include "staff/Docs.h"
#include "staff/TrainPanel.h"

using namespace testing_hvx;
namespace D = staff::docs;

namespace {

// Puts manuals straight into the table and reads back what a branch is offered, so the visibility
// rules can be tested without a window.
class TrainTest : public StaffTest {
protected:
    void givenManual(const QString& name, const QString& b, const QString& b1 = {}, const QString& b2 = {}) {
        db().exec(QStringLiteral("insert into trainme (opname, opdesc, branch, branch1, branch2) values (?, ?, ?, ?, ?)"),
                  {name, QStringLiteral("About ") + name, b, b1, b2});
    }
    // Takes the name from column 0 and keeps the order of the rows, so comparing two lists checks
    // their order as well.
    QStringList listed(const QString& branch) {
        QStringList out;
        const ui::GridBlock rows = D::manuals(db(), branch, ui::GridBlock(2));
        for (int r = 0; r < rows.rows(); ++r) out << rows.text(0, r);
        return out;
    }
    // Other audit lines, such as those of other registers, are dropped; what is left stays in the
    // order audits() gives it.
    QStringList auditTexts() {
        QStringList out;
        for (const AuditRow& a : audits())
            if (a.description.startsWith(QLatin1String("Training"))) out << a.description;
        return out;
    }
};

TEST_F(TrainTest, EachBranchSeesTheManualsMeantForItsGroup) {
    givenManual(QStringLiteral("Admin manual"), QStringLiteral("Admin"));
    givenManual(QStringLiteral("All of us"), QStringLiteral("All"));
    // Only the third branch column is filled, so Borelo's list shows that a match there is enough.
    givenManual(QStringLiteral("Borelo only"), QString(), QString(), QStringLiteral("Borelo"));
    // Neither Pennard nor Borelo is named here, yet both see it: the Funeral in the second column
    // stands for a group of branches, as Admin does for Workshop and Head Office.
    givenManual(QStringLiteral("Funeral manual"), QStringLiteral("Castry"), QStringLiteral("Funeral"));
    // With no branch in any of the three columns it must turn up in none of the lists below.
    givenManual(QStringLiteral("Nobody sees"), QString());
    givenManual(QStringLiteral("Workshop tools"), QStringLiteral("Workshop"));
    struct Case {
        const char* branch;
        QStringList seen;
    };
    const Case cases[] = {
        {"Pennard", {QStringLiteral("All of us"), QStringLiteral("Funeral manual")}},   // not an admin branch here
        {"Workshop", {QStringLiteral("Admin manual"), QStringLiteral("All of us"), QStringLiteral("Workshop tools")}},
        {"Borelo", {QStringLiteral("All of us"), QStringLiteral("Borelo only"), QStringLiteral("Funeral manual")}},
        {"Head Office", {QStringLiteral("Admin manual"), QStringLiteral("All of us")}},
    };
    // The branch is printed with a failure, since the cases share this one line.
    for (const Case& c : cases) EXPECT_EQ(listed(QString::fromLatin1(c.branch)), c.seen) << c.branch;
}

TEST_F(TrainTest, AManualIsCreatedUploadedAsPdfOnlyViewedAndDeleted) {
    logIn(QStringLiteral("Borelo"));
    auto* t = win->get<staff::TrainPanel>();
    t->raningManual1Click();
    t->Button445Click();
    t->create.name->setText(QStringLiteral("Greeting families"));
    t->create.description->setText(QStringLiteral("How to greet"));
    // The operator is at Borelo, which belongs to the Funeral group, so the new manual shows in
    // this operator's own grid.
    pick(t->create.choices[0], QStringLiteral("Funeral"));
    t->Button439Click();
    // Stops the test here if the grid is empty, because the next line reads element 0.
    ASSERT_EQ(rows(*t->StringGrid10).size(), 1u);
    EXPECT_EQ(rows(*t->StringGrid10)[0], (QStringList{QStringLiteral("Greeting families"), QStringLiteral("How to greet")}));

    // Not a PDF: refused, and said why; the manual keeps no document.
    const QString text = QDir(tmp->path()).filePath(QStringLiteral("greeting.pdf"));
    {
        // The name ends in .pdf but the content is plain text, so a check of the extension alone
        // would let it through. The block closes the file, and so writes it out, before the upload
        // reads it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain words");
    }
    t->Button444Click();
    pick(t->UploadManual, QStringLiteral("Greeting families"));
    t->UploadFile->setText(text);
    t->Button464Click();
    EXPECT_TRUE(t->UploadStatus->text().contains(QLatin1String("not a PDF"))) << t->UploadStatus->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from trainme where imag1 is not null")), 0);
    // Two uploads: the second replaces the first.
    QByteArray last;
    // Each turn writes its own file, manual-first.pdf and then manual-second.pdf, and after the
    // loop the variable holds the bytes of the second.
    for (const char* body : {"first", "second"}) {
        const QString file = pdfFile(QStringLiteral("manual-%1.pdf").arg(QLatin1String(body)), body);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        last = f.readAll();
        pick(t->UploadManual, QStringLiteral("Greeting families"));
        t->UploadFile->setText(file);
        t->Button464Click();
    }
    // The stored document must equal the file byte for byte, which also shows that the second
    // upload took the place of the first.
    EXPECT_EQ(db().query(QStringLiteral("select imag1 from trainme")).first().bytes(u"imag1"), last);

    // Column 0 of row 1, the first manual below the heading.
    t->StringGrid10SelectCell(0, 1);
    auto* viewer = win->get<PdfPanel>();
    // Asks whether the panel would show if the window did, so the window itself need not be on the
    // screen.
    ASSERT_TRUE(viewer->isVisibleTo(win.get())) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    // The path is copied before closing, so that the file can still be looked for afterwards. It
    // must lie outside the reports folder and be gone once the viewer is closed.
    const QString shown = viewer->src;
    EXPECT_FALSE(shown.startsWith(reports()));
    viewer->ClosePdfClick();
    EXPECT_FALSE(QFile::exists(shown));

    t->Button446Click();
    t->Button440Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from trainme")), 0);
    t->Button442Click();
    // The whole trail in order. Creating writes two lines, one with the description and one with
    // the name, and the register is logged as opened again after the creation and after the
    // deletion. The refused file and the two uploads add no line of their own naming the manual.
    EXPECT_EQ(auditTexts(), (QStringList{QStringLiteral("Training Opened"), QStringLiteral("Training created : How to greet"),
                                         QStringLiteral("Training created : Greeting families"), QStringLiteral("Training Opened"),
                                         QStringLiteral("Training Edit Started : "), QStringLiteral("Training viewed : How to greet"),
                                         QStringLiteral("Training deleted : Greeting families"), QStringLiteral("Training Opened"),
                                         QStringLiteral("Training Closed : ")}));
}

TEST_F(TrainTest, TheReadLogKeepsItsOwnRows) {
    givenUser(QStringLiteral("Ann Dube"), QStringLiteral("Borelo"));
    givenManual(QStringLiteral("Greeting families"), QStringLiteral("All"));
    // An instruction read of the same employee stays the instructions'.
    db().exec(QStringLiteral("insert into insread (name, `date`, description, hsign, signdate) values "
                             "('Ann Dube', now(), '7.1 Corrections', 'N', '1970-01-01')"));
    // The operator is at Head Office and the employee at Borelo, so the log has to list people of
    // other branches too.
    logIn();
    auto* t = win->get<staff::TrainPanel>();
    t->raningManual1Click();
    t->Button447Click();
    // The row is searched for by name, as other users may be listed before her; -1 stays if she is
    // missing, and the check below then ends the test.
    int ann = -1;
    for (int r = 1; r < t->log->employees->rowCount(); ++r)
        if (t->log->employees->cell(0, r) == QLatin1String("Ann Dube")) ann = r;
    ASSERT_GT(ann, 0);
    t->StringGrid12SelectCell(0, ann);
    // The instruction row added above bears her name, so an empty grid shows that the log does not
    // read from insread.
    EXPECT_TRUE(rows(*t->log->reads).empty());
    t->Button450Click();
    pick(t->log->addDocument, QStringLiteral("Greeting families"));
    t->Button455Click();
    // A new entry starts unsigned, with hsign at N; it is the table's only row, so the query needs
    // no condition.
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', name, description, hsign) from trainread")), QStringLiteral("Ann Dube|Greeting families|N"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from trainme")), 1);   // no assignment row among the manuals
    ASSERT_EQ(rows(*t->log->reads).size(), 1u);
    // Selecting column 3 of the first entry signs it, turning hsign from N to Y.
    t->StringGrid11SelectCell(3, 1);
    EXPECT_EQ(one(QStringLiteral("select hsign from trainread")), QStringLiteral("Y"));
    // The same employee's instruction must still be unsigned, so signing touched only the training
    // table.
    EXPECT_EQ(one(QStringLiteral("select hsign from insread")), QStringLiteral("N"));
}

}  // namespace
