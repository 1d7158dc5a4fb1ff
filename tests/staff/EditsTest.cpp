// The edit forms of the complaint, the CV (its details and its branch
// result) and the contact against another
// workstation: a Save writes only what the operator changed, and a field
// changed by both is told, not overwritten, until the operator saves again.
#include <QtWidgets/QPlainTextEdit>
#include <functional>

#include "StaffFixture.h"
#include "staff/ComplaintPanel.h"
#include "staff/Complaints.h"
#include "staff/ContactPanel.h"
#include "staff/CvPanel.h"

using namespace testing_hvx;

namespace {

// One edit form as a test drives it: two of its fields with their columns,
// its Save, its message line and the panel that closes once saved.
struct Form {
    const char* name = "";
    QString table;
    // Returns the new record's tranid, the one handle that open, column and elsewhere take to
    // reach the same row.
    std::function<qlonglong()> given;            // a record, as another desk left it
    std::function<void(qlonglong)> open;         // opened on the form
    QLineEdit *x = nullptr, *y = nullptr;
    QString colX, colY, captionX;
    // mineY and theirsY go through ofRound, so their last character is a placeholder; mineX and
    // theirsX are used as they stand in each round.
    QString mineX, mineY;                        // what the operator types
    QString theirsX, theirsY;                    // what the other desk stores
    QPushButton* save = nullptr;
    QLabel *status = nullptr, *listStatus = nullptr;
    QWidget* panel = nullptr;
};

// A value of its own for each round: the last character the round's digit
// (a CV's identity number is unique).
QString ofRound(const QString& v, int round) { return v.chopped(1) + QChar(u'0' + round); }

// Runs one set of checks over four forms. forms() logs in and describes each form as a Form; a
// test then makes a record with given, opens it with open, changes the row behind the form's back
// with elsewhere and reads the outcome straight from the table with column. A new form needs an
// entry in forms(), not a new test.
class EditsTest : public StaffTest {
protected:
    int rowWith(const ui::StringGrid& g, int col, const QString& key) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(col, r) == key) return r;
        return -1;
    }
    // Table and column names are put into the text because a placeholder can stand for a value
    // alone; the id is bound. The coalesce makes a null column read as an empty string.
    QString column(const Form& f, const QString& col, qlonglong id) {
        return one(QStringLiteral("select coalesce(%1, '') from %2 where tranid = ?").arg(col, f.table), {id});
    }
    // The other workstation's write.
    void elsewhere(const Form& f, const QString& col, const QString& value, qlonglong id) {
        // A connection of its own makes this a write from another session, so the form can learn
        // of it from the database and not from state shared with the window's connection.
        newConnection()->exec(QStringLiteral("update %1 set %2 = ? where tranid = ?").arg(f.table, col), {value, id});
    }

    // Logs in first because the panels come from win. The entries hold plain pointers to widgets
    // and lambdas that capture the panels, so they serve as long as this window does; a test calls
    // this once and does not log in itself.
    std::vector<Form> forms() {
        logIn();
        std::vector<Form> out;

        auto* k = win->get<staff::ComplaintPanel>();
        Form complaint;
        complaint.name = "complaint";
        complaint.table = QStringLiteral("complain");
        // The record is made through registerComplaint and starts with relation Sister and body
        // number B7. Neither equals a mine or theirs value, so a check on the column can tell
        // which write it sees.
        complaint.given = [this] {
            Session s;
            s.UserName = QStringLiteral("Ann Clerk");
            s.UserBranch = QStringLiteral("Castry");
            staff::complaints::NewComplaint n;
            n.c.name = QStringLiteral("Mary Dlamini");
            n.relation = QStringLiteral("Sister");
            n.bodyNr = QStringLiteral("B7");
            return staff::complaints::registerComplaint(db(), s, n).tranid;
        };
        // Complaints1Click has to come before the lookup: the record was made after the log-in,
        // and rowWith can find it only once the list holds it, with the tranid in column 0.
        complaint.open = [this, k](qlonglong id) {
            k->Complaints1Click();
            k->sg28SelectCell(0, rowWith(*k->sg28, 0, QString::number(id)));
        };
        complaint.x = k->Edit283;
        complaint.y = k->Edit347;
        complaint.colX = QStringLiteral("relate");
        complaint.colY = QStringLiteral("bodynr");
        complaint.captionX = QStringLiteral("Relation");
        complaint.mineX = QStringLiteral("Daughter");
        complaint.mineY = QStringLiteral("B8-0");
        complaint.theirsX = QStringLiteral("Niece");
        complaint.theirsY = QStringLiteral("B9-0");
        complaint.save = k->Button89;
        complaint.status = k->CompDetailStatus;
        complaint.listStatus = k->Status;
        complaint.panel = k->Panel55;
        out.push_back(complaint);

        auto* c = win->get<staff::CvPanel>();
        Form cv;
        cv.name = "CV";
        cv.table = QStringLiteral("cvreg");
        cv.given = [this] {
            // The row count gives each CV its own name and identity number: with three rows on
            // file n is 3 and cvid becomes 8001015800003, thirteen digits. It stays unique when
            // the newest row has been deleted, since that row's number is then free again.
            const int n = int(count(QStringLiteral("select count(*) from cvreg")));
            db().exec(QStringLiteral("insert into cvreg (cvname, cvid, recbranch, recuser, cvcat, cvdate, datedone, brintday) "
                                     "values (?, ?, 'Borelo', 'Clerk', 'Driver', now(), now(), now())"),
                      {QStringLiteral("Thandi Mokoena %1").arg(n), QStringLiteral("80010158%1").arg(n, 5, 10, QLatin1Char('0'))});
            return qlonglong(db().lastInsertId());
        };
        // The details and the branch result share one panel and one session, so each open sets the
        // branch it needs and does not rely on what the form before it left.
        cv.open = [this, c](qlonglong id) {
            win->session.UserBranch = QStringLiteral("Head Office");
            c->CVRegister1Click();
            for (int r = 1; r < c->sg72->rowCount(); ++r)
                if (c->sg72->cell(0, r) == QString::number(id)) c->sg72SelectCell(0, r);
        };
        cv.x = c->DetName;
        cv.y = c->DetId;
        cv.colX = QStringLiteral("cvname");
        cv.colY = QStringLiteral("cvid");
        cv.captionX = QStringLiteral("Name");
        cv.mineX = QStringLiteral("Thandi M Mokoena");
        cv.mineY = QStringLiteral("9001015800080");
        cv.theirsX = QStringLiteral("Thandiwe Mokoena");
        cv.theirsY = QStringLiteral("9101015800080");
        cv.save = c->Button311;
        cv.status = c->DetStatus;
        cv.listStatus = c->Status;
        cv.panel = c->CvDetails;
        out.push_back(cv);

        // The branch's result on the capture panel, from the branch's list.
        Form result = cv;
        result.name = "CV's branch result";
        result.open = [this, c](qlonglong id) {
            win->session.UserBranch = QStringLiteral("Borelo");
            c->CVRegister1Click();
            for (int r = 1; r < c->sg71->rowCount(); ++r)
                if (c->sg71->cell(0, r) == QString::number(id)) c->sg71SelectCell(1, r);
        };
        result.x = c->Edit295;
        result.y = c->CvIdNo;
        // The numbers differ from those of the CV form because cvid is unique and both forms fill
        // the same table: when the first test gets here, 9001015800080 to 9001015800082 are taken.
        result.mineY = QStringLiteral("9201015800080");
        result.theirsY = QStringLiteral("9301015800080");
        result.save = c->Button299;
        result.status = c->CvMessage;
        result.panel = c->CvCapture;
        out.push_back(result);

        auto* t = win->get<staff::ContactPanel>();
        Form contact;
        contact.name = "contact";
        contact.table = QStringLiteral("contacts");
        contact.given = [this] {
            db().exec(QStringLiteral("insert into contacts (comp, pers, telland, add1, username, branch, canview) "
                                     "values ('Acme Florists', 'Jo', '011 555 0101', '1 Main Road', 'John Smith', 'Head Office', 'N')"));
            return qlonglong(db().lastInsertId());
        };
        contact.open = [this, t](qlonglong id) {
            t->MyContacts1Click();
            // The tranid is in column 8 of this grid, not in column 0 as in the other lists.
            t->sg99SelectCell(0, rowWith(*t->sg99, 8, QString::number(id)));
        };
        contact.x = t->fields[0];
        contact.y = t->fields[4];
        contact.colX = QStringLiteral("comp");
        contact.colY = QStringLiteral("add1");
        contact.captionX = QStringLiteral("Company");
        contact.mineX = QStringLiteral("Acme Flowers");
        contact.mineY = QStringLiteral("2 Main Road 0");
        contact.theirsX = QStringLiteral("Acme Blooms");
        contact.theirsY = QStringLiteral("3 Main Road 0");
        contact.save = t->Button424;
        contact.status = t->EditStatus;
        contact.listStatus = t->Status;
        contact.panel = t->ContactEdit;
        out.push_back(contact);
        return out;
    }
};

// Each form opened, then another desk stores one of its fields meanwhile.
TEST_F(EditsTest, AnotherDesksChangeToAnotherFieldIsKeptAndToTheSameFieldIsToldNotOverwritten) {
    for (const Form& f : forms()) {
        SCOPED_TRACE(f.name);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            const QString mineY = ofRound(f.mineY, round), theirsY = ofRound(f.theirsY, round);
            // Another field: both changes stand.
            qlonglong id = f.given();
            f.open(id);
            ASSERT_TRUE(f.panel->isVisibleTo(win.get()));
            // The write comes after open, so the form still shows the old value of Y and must not
            // store that along with the changed X.
            elsewhere(f, f.colY, theirsY, id);
            f.x->setText(f.mineX);
            f.save->click();
            EXPECT_FALSE(f.panel->isVisibleTo(win.get())) << f.status->text().toStdString();
            EXPECT_EQ(column(f, f.colX, id), f.mineX);
            EXPECT_EQ(column(f, f.colY, id), theirsY);

            // The same field: nothing saved, the value told, the entries kept.
            id = f.given();
            f.open(id);
            const QString was = column(f, f.colY, id);
            elsewhere(f, f.colX, f.theirsX, id);
            f.x->setText(f.mineX);
            f.y->setText(mineY);
            dialogs.messages.clear();
            f.save->click();
            EXPECT_TRUE(f.panel->isVisibleTo(win.get()));
            EXPECT_EQ(column(f, f.colX, id), f.theirsX);
            // Y had no rival change, yet it stays as it was: one field in conflict holds back the
            // whole save.
            EXPECT_EQ(column(f, f.colY, id), was);
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("%1 is now \"%2\"").arg(f.captionX, f.theirsX))) << dialogs.messages[0].toStdString();
            EXPECT_TRUE(f.status->text().startsWith(QLatin1String("Not "))) << f.status->text().toStdString();
            EXPECT_EQ(f.x->text(), f.mineX);
            EXPECT_EQ(f.y->text(), mineY);
            // Saved again: the operator's entries over what was told.
            f.save->click();
            // Being told counts as leave to overwrite: with no newer write in between, the second
            // click stores both entries.
            EXPECT_FALSE(f.panel->isVisibleTo(win.get())) << f.status->text().toStdString();
            EXPECT_EQ(column(f, f.colX, id), f.mineX);
            EXPECT_EQ(column(f, f.colY, id), mineY);
        }
    }
}

// The first half leaves the entries alone while the stored X changes, so the form shows a stale
// value that a save must not put back. The second half removes the row under an open form; the
// save must neither close the panel nor insert the row anew.
TEST_F(EditsTest, ASaveWithoutChangesWritesNothingAndARecordGoneIsTold) {
    for (const Form& f : forms()) {
        SCOPED_TRACE(f.name);
        qlonglong id = f.given();
        f.open(id);
        elsewhere(f, f.colX, f.theirsX, id);
        f.save->click();
        EXPECT_FALSE(f.panel->isVisibleTo(win.get()));
        EXPECT_TRUE(f.listStatus->text().startsWith(QLatin1String("Nothing was changed"))) << f.listStatus->text().toStdString();
        EXPECT_EQ(column(f, f.colX, id), f.theirsX);

        id = f.given();
        f.open(id);
        newConnection()->exec(QStringLiteral("delete from %1 where tranid = ?").arg(f.table), {id});
        // An entry is changed here so the save has something to write and does not end as the
        // unchanged case above.
        f.x->setText(f.mineX);
        f.save->click();
        EXPECT_TRUE(f.panel->isVisibleTo(win.get()));
        EXPECT_TRUE(f.status->text().contains(QLatin1String("no longer on file"))) << f.status->text().toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where tranid = ?").arg(f.table), {id}), 0);
    }
}

}  // namespace
