// The staff registers' editors on two workstations, one table row each.
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <functional>

#include "StaffFixture.h"
#include "support/TwoDesks.h"
#include "shared/Config.h"
#include "staff/ComplaintPanel.h"
#include "staff/Complaints.h"
#include "staff/ContactPanel.h"
#include "staff/CvPanel.h"
#include "staff/DocPanel.h"
#include "staff/KeysPanel.h"
#include "staff/Rtf.h"

using namespace testing_hvx;

namespace {

using twodesks::Editor;
using twodesks::Field;
using twodesks::onBoth;

// Describes each staff editor as data and hands the list, with two logged-in windows, to one
// shared two-desk scenario. An entry holds a function that makes a fresh row, one that opens that
// row on a given desk, and one or two fields. Each field knows how to type a value, press its save
// button and read back what is stored, and brings two values that differ. Openers find the row
// with the helper below, which skips the heading row and returns -1 when the key is not listed, so
// every made row needs a key that can be told from the others.
int rowWith(const ui::StringGrid& g, int col, const QString& key) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(col, r) == key) return r;
    return -1;
}

class TwoDesksTest : public StaffTest {
protected:
    // Four of the editors share this counter, so one editor's numbers may have gaps but never
    // repeat within a test. It matters where a row is found by its text: two rows of the same name
    // would make the opener pick the first.
    int round_ = 0;   // each record's own number
    // Nothing is inserted or opened here: the entries hold functions that run when the scenario
    // calls them. They capture the fixture, so they must not outlive the test.
    std::vector<Editor> editors() {
        std::vector<Editor> out;
        // Makes the function that reads one column of a row back. Table and column names are put
        // into the text because a placeholder can stand only for a value, while the id is bound.
        // Null reads as empty text, so a column never filled compares like an empty one.
        const auto column = [this](const QString& table, const QString& col) {
            return [this, table, col](qlonglong id) {
                return one(QStringLiteral("select coalesce(%1, '') from %2 where tranid = ?").arg(col, table), {id});
            };
        };

        // The complaint: its notes (a memo saved on its own) and its details.
        const auto complaint = [this] {
            // The complaint goes in through the program's own registration, with a session filled
            // in by hand, so no desk has to be logged in to make the row.
            Session s;
            s.UserName = QStringLiteral("Ann Clerk");
            s.UserBranch = QStringLiteral("Castry");
            staff::complaints::NewComplaint n;
            n.c.name = QStringLiteral("Mary Dlamini");
            n.relation = QStringLiteral("Sister");
            n.bodyNr = QStringLiteral("B7");
            return staff::complaints::registerComplaint(db(), s, n).tranid;
        };
        // The list is read before a row is selected, since the new complaint must be in the grid
        // to be found. Column 0 is matched against the tranid, so identical complaints do not get
        // mixed up.
        const auto openComplaint = [](MainWindow& d, qlonglong id) {
            auto* k = d.get<staff::ComplaintPanel>();
            k->Complaints1Click();
            k->sg28SelectCell(0, rowWith(*k->sg28, 0, QString::number(id)));
        };
        // The notes have their own pair of buttons: Button92 is clicked before the text is set and
        // Button93 saves it, while the details go through Button89.
        const Field notes{[](MainWindow& d, const QString& v) {
                              auto* k = d.get<staff::ComplaintPanel>();
                              k->Button92->click();
                              k->RichEdit12->setPlainText(v);
                          },
                          [](MainWindow& d) { d.get<staff::ComplaintPanel>()->Button93->click(); },
                          [this](qlonglong id) {
                              // The stored text is split into lines and joined again with a plain
                              // newline, so the comparison does not depend on how the column
                              // separates its lines.
                              return staff::complaints::splitLines(one(QStringLiteral("select coalesce(notes, '') from complain where tranid = ?"), {id}))
                                  .join(QLatin1Char('\n'));
                          },
                          QStringLiteral("Phoned the family.\nThey accept."), QStringLiteral("Letter sent.")};
        // This field and the next are saved by the same button but read from different columns,
        // which shows whether saving one disturbs the other.
        const Field relation{[](MainWindow& d, const QString& v) { d.get<staff::ComplaintPanel>()->Edit283->setText(v); },
                             [](MainWindow& d) { d.get<staff::ComplaintPanel>()->Button89->click(); }, column(QStringLiteral("complain"), QStringLiteral("relate")),
                             QStringLiteral("Daughter"), QStringLiteral("Niece")};
        const Field body{[](MainWindow& d, const QString& v) { d.get<staff::ComplaintPanel>()->Edit347->setText(v); },
                         [](MainWindow& d) { d.get<staff::ComplaintPanel>()->Button89->click(); }, column(QStringLiteral("complain"), QStringLiteral("bodynr")),
                         QStringLiteral("B8"), QStringLiteral("B9")};
        // Pairs two fields of one row that are saved by different buttons, so a save of the memo
        // can be set against a change to the details.
        out.push_back({"complaint notes", onBoth(complaint, openComplaint), notes, relation});  // #49
        // Pairs two fields behind one button: a save that wrote back the whole form as it was
        // opened would undo the other desk's change.
        out.push_back({"complaint details", onBoth(complaint, openComplaint), relation, body});  // #47

        // A procedure's text: the editor has no other field.
        out.push_back({"procedure text",  // #50
                       onBoth([this] {
                           // The counter starts at zero and the title adds one, so a count of 0
                           // gives "6.1 Dials". The leading 6 is also that of the index heading
                           // the opener selects.
                           const int round = round_++;
                           db().exec(QStringLiteral("insert into ops (opname, opdesc, branch, branch1, branch2, secure, optext) "
                                                    "values (?, 'Dials daily', 'All', '', '', '', ?)"),
                                     {QStringLiteral("6.%1 Dials").arg(round + 1), staff::rtf::fromLines({QStringLiteral("Check the dials")})});
                           return qlonglong(db().lastInsertId());
                       },
                       [this](MainWindow& d, qlonglong id) {
                           auto* op = d.get<staff::OpPanel>();
                           // The order follows the grid: read the index, select the heading in
                           // column 0, then the procedure in column 1, and only then press edit.
                           // The heading comes from the row the test inserts before either desk
                           // logs in; without it the search gives -1.
                           op->ReadOP1Click();
                           op->sg88SelectCell(0, rowWith(*op->sg88, 0, QStringLiteral("6 Cooling Facilities (Dials)")));
                           // The grid shows titles, not ids, so the title is looked up from the id
                           // first.
                           op->sg88SelectCell(1, rowWith(*op->sg88, 1, one(QStringLiteral("select opname from ops where tranid = ?"), {id})));
                           op->Editop->click();
                       }),
                       {[](MainWindow& d, const QString& v) { d.get<staff::OpPanel>()->viewer->setPlainText(v); },
                        [](MainWindow& d) { d.get<staff::OpPanel>()->SaveOps->click(); },
                        [this](qlonglong id) {
                            // The column holds rich text, so it is turned back into plain lines
                            // before it is compared with what was typed.
                            return staff::rtf::toLines(one(QStringLiteral("select optext from ops where tranid = ?"), {id})).join(QLatin1Char('\n'));
                        },
                        QStringLiteral("Check the dials\nTwice a day"), QStringLiteral("Check the dials at noon")},
                       {}});

        // An entry of the procedures' index: the editor has no other field.
        out.push_back({"index entry",  // #52
                       onBoth([this] {
                           const int round = round_++;
                           // Joins group 39, where the test also puts the cooling heading. The
                           // description carries the counter because the entry is later chosen by
                           // that text.
                           db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (39, 2, ?)"),
                                     {QStringLiteral("7 Hearse cleaning %1").arg(round)});
                           return qlonglong(db().lastInsertId());
                       },
                       [this](MainWindow& d, qlonglong id) {
                           auto* op = d.get<staff::OpPanel>();
                           op->ReadOP1Click();
                           op->editIndexButton->click();
                           // The description is read at the moment of opening, so an entry that
                           // has been renamed is still found under its present name.
                           ui::choose(op->indexEntry, one(QStringLiteral("select GenericDescriptionENG from generics where tranid = ?"), {id}));
                       }),
                       {[](MainWindow& d, const QString& v) { d.get<staff::OpPanel>()->indexRename->setText(v); },
                        [](MainWindow& d) { d.get<staff::OpPanel>()->indexUpdate->click(); },
                        column(QStringLiteral("generics"), QStringLiteral("GenericDescriptionENG")), QStringLiteral("7 Hearse washing"),
                        QStringLiteral("7 Hearse valeting")},
                       {}});

        // A key of the catalogue: its description and its original key number.
        const auto keyField = [column](QLineEdit* KeysPanel::*edit, const QString& col, const QString& v1, const QString& v2) {
            // The edit box is passed as a pointer to member, not as a widget, because each desk
            // has its own panel: the same field is picked from whichever window is handed in.
            return Field{[edit](MainWindow& d, const QString& v) { (d.get<KeysPanel>()->*edit)->setText(v); },
                         [](MainWindow& d) { d.get<KeysPanel>()->Button434->click(); }, column(QStringLiteral("generics"), col), v1, v2};
        };
        out.push_back({"catalogue key",  // #51
                       onBoth([this] {
                           // The key's code, K0, K1 and so on, is what the opener searches for.
                           // Neither tested field changes it, so the key can be opened again after
                           // any save.
                           const int round = round_++;
                           db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionAFR, GenericDescriptionENG, "
                                                    "BranchDesc, origkey) values (40, 1, ?, 'Front door', 'Borelo', 'O1')"),
                                     {QStringLiteral("K%1").arg(round)});
                           return qlonglong(db().lastInsertId());
                       },
                       [this](MainWindow& d, qlonglong id) {
                           auto* k = d.get<KeysPanel>();
                           k->Keys1Click();
                           k->sg65SelectCell(0, rowWith(*k->sg65, 0, one(QStringLiteral("select GenericDescriptionAFR from generics where tranid = ?"), {id})));
                       }),
                       keyField(&KeysPanel::KeyDesc, QStringLiteral("GenericDescriptionENG"), QStringLiteral("Back door"), QStringLiteral("Side door")),
                       keyField(&KeysPanel::KeyOrig, QStringLiteral("origkey"), QStringLiteral("O2"), QStringLiteral("O3"))});

        // A personal contact, of an operator both desks' operators are named as.
        const auto contactField = [column](int i, const QString& col, const QString& v1, const QString& v2) {
            // Ties a position in the panel's row of edit boxes to the column it is stored in: 0
            // goes with comp and 4 with add1. A new order of the boxes would need new numbers
            // here.
            return Field{[i](MainWindow& d, const QString& v) { d.get<staff::ContactPanel>()->fields[size_t(i)]->setText(v); },
                         [](MainWindow& d) { d.get<staff::ContactPanel>()->Button424->click(); }, column(QStringLiteral("contacts"), col), v1, v2};
        };
        out.push_back({"contact",  // #46
                       onBoth([this] {
                           // The user name and branch match the operator of both desks. The rows
                           // are all alike and need no counter, because the opener goes by the
                           // tranid in column 8.
                           db().exec(QStringLiteral("insert into contacts (comp, pers, telland, add1, username, branch, canview) "
                                                    "values ('Acme Florists', 'Jo', '011 555 0101', '1 Main Road', 'John Smith', 'Head Office', 'N')"));
                           return qlonglong(db().lastInsertId());
                       },
                       [](MainWindow& d, qlonglong id) {
                           auto* t = d.get<staff::ContactPanel>();
                           t->MyContacts1Click();
                           t->sg99SelectCell(0, rowWith(*t->sg99, 8, QString::number(id)));
                       }),
                       contactField(0, QStringLiteral("comp"), QStringLiteral("Acme Flowers"), QStringLiteral("Acme Blooms")),
                       contactField(4, QStringLiteral("add1"), QStringLiteral("2 Main Road"), QStringLiteral("3 Main Road"))});

        // A CV's details at head office.
        const auto cvField = [column](QLineEdit* staff::CvPanel::*edit, const QString& col, const QString& v1, const QString& v2) {
            // Works as the key fields do: the member pointer is applied to the panel of the desk
            // in hand, and both fields share one save button.
            return Field{[edit](MainWindow& d, const QString& v) { (d.get<staff::CvPanel>()->*edit)->setText(v); },
                         [](MainWindow& d) { d.get<staff::CvPanel>()->Button311->click(); }, column(QStringLiteral("cvreg"), col), v1, v2};
        };
        out.push_back({"CV",  // #48
                       onBoth([this] {
                           // The counter is padded to four digits behind nine fixed ones, so each
                           // CV gets a thirteen-digit number of its own: a count of 7 gives
                           // 8001015800007.
                           const int round = round_++;
                           db().exec(QStringLiteral("insert into cvreg (cvname, cvid, recbranch, recuser, cvcat, cvdate, datedone, brintday) "
                                                    "values (?, ?, 'Borelo', 'Clerk', 'Driver', now(), now(), now())"),
                                     {QStringLiteral("Thandi Mokoena"), QStringLiteral("800101580%1").arg(round, 4, 10, QLatin1Char('0'))});
                           return qlonglong(db().lastInsertId());
                       },
                       [](MainWindow& d, qlonglong id) {
                           auto* c = d.get<staff::CvPanel>();
                           c->CVRegister1Click();
                           // Found by tranid, since every CV made here has the same name.
                           c->sg72SelectCell(0, rowWith(*c->sg72, 0, QString::number(id)));
                       }),
                       cvField(&staff::CvPanel::DetName, QStringLiteral("cvname"), QStringLiteral("Thandi M Mokoena"), QStringLiteral("Thandiwe Mokoena")),
                       cvField(&staff::CvPanel::DetId, QStringLiteral("cvid"), QStringLiteral("9001015800080"), QStringLiteral("9101015800080"))});
        // The training record (#53) has no row: its yes/no flags are merged
        // on the row read under lock, so the same flag from two desks is the
        // same tick, never a value to tell.
        return out;
    }
};

TEST_F(TwoDesksTest, AnotherDesksChangeStaysAndTheSameFieldIsToldThenWrittenOnTheSecondPress) {
    // The setting and the heading are both in place before the first login, so the two desks start
    // from the same configuration and the same index.
    Config::write(folder(), {{QStringLiteral("OpIndexEditors"), QStringLiteral("John Smith")}});
    db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (39, 1, '6 Cooling Facilities (Dials)')"));
    MainWindow& a = logIn();
    // The second operator has a different code but the same name and branch, so what goes by name,
    // the contact's owner and the index editors' setting, fits both desks.
    Operator o;
    o.code = QStringLiteral("DESKB");
    o.name = QStringLiteral("John Smith");
    o.branch = QStringLiteral("Head Office");
    MainWindow& b = secondDesk(o);
    twodesks::run({dialogs, a, b}, editors());
}

}  // namespace
