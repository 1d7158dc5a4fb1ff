/*
 * Checks the map that ties the columns of the funeral table to the controls on the arrangement
 * pages. The first test holds the map against the real table and the real window. The second fills
 * the controls, reads them through record::read, stores the row, reopens it with openArrangement
 * and reads the controls again; the two readings must agree.
 */
#include "ArrangeFixture.h"
#include "funerals/Api.h"
#include "funerals/FuneralRecord.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"

using namespace testing_hvx;
namespace record = funerals::record;

namespace {

class RecordTest : public ArrangeTest {};

TEST_F(RecordTest, EveryFieldOfTheMapIsAControlAndEveryColumnIsOneOfTheRecord) {
    open();
    QStringList columns;
    // Column names are compared in lower case on both sides, so a different spelling in the map
    // does not count as a missing column.
    for (const QString& c : db::columnNames(db(), QStringLiteral("funeral"))) columns << c.toLower();
    EXPECT_GE(columns.size(), 260);
    for (const record::Field& f : record::fields()) {
        EXPECT_TRUE(columns.contains(QString::fromLatin1(f.column).toLower())) << f.column;
        EXPECT_NE(v->controls().find(f.control), nullptr) << f.control << " of " << f.column;
        if (f.timeControl) {
            EXPECT_NE(v->controls().get<QTimeEdit>(f.timeControl), nullptr) << f.timeControl;
        }
    }
    // The columns other panels keep: the register's receipts, follow-up and
    // tracked kilometres, the fleet's odometers, the cancel and the creator.
    for (const char* kept : {"rec1nr", "rec3am", "rec2date", "recoperator3", "balance", "bookackuser", "bookackdate", "mancomm", "ltaauth",
                             "ltauser", "ltawhen", "exmunuser", "exmunwhen", "membacc", "netstkm1", "netstkm10", "netodobctoch2",
                             "tomorttime2", "tohometime4", "tochutime6", "togratime4", "branchtime2", "chugpe", "gragps", "netfilled",
                             "bodtranodo2", "tograodo2", "authcan", "authcanres", "authcanwhen", "authcanwho", "authby", "authdate",
                             "stockdone", "mailagain", "lowerfin", "user", "datedone", "tranid"})
        EXPECT_TRUE(columns.contains(QString::fromLatin1(kept))) << kept;
}

// What the save reads from the pages, stored and loaded again, gives the pages back.
TEST_F(RecordTest, ARowReadFromThePagesComesBackIntoThemWhenReopened) {
    open();
    const record::Controls& c = v->controls();
    // Several fields may share one control. It is filled once, for the first of them, because a
    // second value would replace the first.
    QSet<QWidget*> done;
    int n = 0;
    for (const record::Field& f : record::fields()) {
        QWidget* w = c.find(f.control);
        ++n;
        // Set before the check for shared controls, so a field gets its time even when its main
        // control is already filled. For n = 25 the time is 01:55, as 175 % 60 is 55.
        if (f.timeControl)
            if (auto* t = c.get<QTimeEdit>(f.timeControl)) t->setTime(QTime(n % 24, (n * 7) % 60));
        if (done.contains(w)) continue;
        done.insert(w);
        // The number makes each value different, so two mixed-up columns show as a mismatch; the
        // quotation marks test that text is stored unchanged. Dates stay valid because the day
        // never passes 28: n = 30 gives 3 July.
        const QString value = QStringLiteral("v%1 \"q\"").arg(n);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(value + QStringLiteral("\nsecond line"));
        else if (auto* d = qobject_cast<QDateEdit*>(w)) d->setDate(QDate(2023, 1 + n % 12, 1 + n % 28));
        else if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(n % 2 == 0);
        else if (auto* box = qobject_cast<QComboBox*>(w)) {
            // A choice counts only as an item of the list, so the value is added and selected;
            // other boxes take free text.
            if (f.form == record::Form::Choice) {
                box->addItem(value);
                box->setCurrentIndex(box->count() - 1);
            } else {
                box->setEditText(value);
            }
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(f.form == record::Form::Text ? value : QStringLiteral("Total      R 1234.56"));
        }
    }
    // Set after the loop, which ticks boxes by whether n is even. CheckBox3 alone against
    // CheckBox1 gives the CofSize of 3 expected below.
    v->CheckBox1->setChecked(false);
    v->CheckBox3->setChecked(true);

    QStringList names, marks;
    db::Params values;
    QSet<QString> seen;
    std::vector<std::pair<const record::Field*, QVariant>> before;
    for (const record::Field& f : record::fields()) {
        const QVariant value = record::read(f, c);
        before.emplace_back(&f, value);
        // An insert may name a column only once, so a second field on the same column is left out
        // of the statement. It stays in before and is still compared after the reload.
        if (seen.contains(QString::fromLatin1(f.column))) continue;
        seen.insert(QString::fromLatin1(f.column));
        names << QLatin1Char('`') + QString::fromLatin1(f.column) + QLatin1Char('`');
        marks << QStringLiteral("?");
        values << value;
    }
    db().exec(QStringLiteral("insert into funeral (%1) values (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), values);
    const qlonglong id = qlonglong(db().lastInsertId());
    EXPECT_EQ(db().query(QStringLiteral("select CofSize, Balance, invamount from funeral where tranid = ?"), {id}).first().str(u"CofSize"),
              QStringLiteral("3"));

    v->Arrangements1Click();
    // The register fills its lists before it chooses in them.
    for (const auto& [f, value] : before)
        if (f->form == record::Form::Choice)
            if (auto* box = c.get<QComboBox>(f->control); box->findText(value.toString()) < 0) box->addItem(value.toString());
    ASSERT_TRUE(win->get<FuneralsApi>()->openArrangement(id));
    for (const auto& [f, value] : before) {
        // These fields are stored but not brought back into the pages, so there is nothing to
        // compare.
        if (f->shown == record::Shown::No) continue;
        EXPECT_EQ(record::read(*f, c), value) << f->column << " in " << f->control;
    }
    EXPECT_FALSE(v->state.NewFun);
    EXPECT_EQ(v->state.FunSel, id);
    EXPECT_EQ(v->Label1650->text(), v->AuthNo->text());
    EXPECT_FALSE(v->FunArr->isHidden());
    // No row has the id after the last insert. Opening it must fail and leave the arrangement
    // already open selected.
    EXPECT_FALSE(win->get<FuneralsApi>()->openArrangement(id + 1));
    EXPECT_EQ(v->state.FunSel, id);
}

}  // namespace
