// The mortuary's editors on two workstations at once: a save writes only the
// fields its operator changed, a field the other desk changed too is told and
// kept until the operator saves again; and the body panels write only the
// body they show.
#include <functional>

#include "BodyFixture.h"
#include "mortuary/GenPanel.h"
#include "mortuary/LowerPanel.h"
#include "platform/db/Db.h"
#include "support/OneDesk.h"
#include "support/TwoDesks.h"

using namespace testing_hvx;

namespace {

// Searches one column from row 1 down, so a text in row 0 does not count, and gives the first
// exact match. The -1 for a miss lets callers cover both cases with one "greater than 0".
int rowOf(const ui::StringGrid& g, int col, const QString& text) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(col, r) == text) return r;
    return -1;
}

using twodesks::Field;
using Type = std::function<void(MainWindow&, const QString&)>;

// editors() describes five editors as data: how to store a row, open it at a desk, type, save and
// read the field back with SQL. The descriptions act on the window handed to them, so one serves
// either desk. round_ keeps the stored rows apart, and open_ carries the latest body to a step
// that must open it a second time.
class MortuaryEditsTest : public BodyTest {
protected:
    // A missing row and an empty value both come back as an empty string. Queries that must tell a
    // null or trailing spaces apart mark them in the SQL, as with '<null>' and the brackets around
    // idno further down.
    QString one(const QString& sql, const db::Params& p = {}) {
        const db::Result r = db().query(sql, p);
        return r.empty() ? QString() : r.first().str(0);
    }
    // A field of a row: typed, saved with its button, read as SQL; this
    // desk's value, then the other desk's.
    Field field(Type type, QPushButton* (*save)(MainWindow&), const QString& table, const QString& sql, const QString& caption, const QString& one,
                const QString& two = {}) {
        // save is a plain function pointer, so its lambdas may capture nothing; it finds the
        // button in the window that saves. this->one is spelled out because the parameter one
        // hides the method. The column and table become part of the statement and the id is bound:
        // name and body give "select coalesce(name, '') from body where tranid = ?".
        return Field{type, [save](MainWindow& w) { save(w)->click(); },
                     [this, table, sql](qlonglong id) { return this->one(QStringLiteral("select coalesce(%1, '') from %2 where tranid = ?").arg(sql, table), {id}); },
                     one, two, caption, true};
    }

    std::vector<twodesks::Editor> editors() {
        std::vector<twodesks::Editor> out;
        // The body's details: the name and the ID number.
        auto openBody = [](int col) {
            // The column decides the panel: 1 opens the details, 3 the branch correction. The
            // lambda must return void, because a failing ASSERT_GT leaves it with a plain return.
            return [col](MainWindow& w, qlonglong key) {
                BodyMan* b = w.get<BodyMan>();
                b->BitBtn16Click();
                // Rebuilds the tag from the key, seven digits with leading zeros: key 12 looks for
                // PBO0000012. That matches because givenBody renames the body after its tranid.
                const int r = rowOf(*b->BG1, 0, QStringLiteral("PBO%1").arg(key, 7, 10, QLatin1Char('0')));
                ASSERT_GT(r, 0);
                b->BG1SelectCell(col, r);
            };
        };
        auto givenBody = [this] {
            Given g;
            // A passing tag, since the tranid that the final one is built from is not known until
            // the row is stored. With round_ at 0 it is PBO0000901.
            g.tag = QStringLiteral("PBO%1").arg(900 + ++round_, 7, 10, QLatin1Char('0'));
            // Without BodyTest:: the name would mean the lambda being defined here, not the
            // fixture's method.
            const qlonglong id = BodyTest::givenBody(g);
            db().exec(QStringLiteral("update body set bodytag = ? where tranid = ?"), {QStringLiteral("PBO%1").arg(id, 7, 10, QLatin1Char('0')), id});
            return open_ = id;
        };
        auto okName = [](MainWindow& w) { return w.get<BodyMan>()->OkName; };
        const Type name = [](MainWindow& w, const QString& v) { w.get<BodyMan>()->Edit173->setText(v); };
        const QString body = QStringLiteral("body");
        out.push_back({"body details", twodesks::onBoth(givenBody, openBody(1)),  // #35
                       field(name, okName, body, QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("Jan P Smit"), QStringLiteral("Johan Smit")),
                       field([](MainWindow& w, const QString& v) { w.get<BodyMan>()->Edit174->setText(v); }, okName, body, QStringLiteral("idno"),
                             QStringLiteral("ID Nr"), QStringLiteral("4405125087088"))});

        // The branch correction: one field; the other desk changes the name on the details.
        out.push_back({"body branch", twodesks::onBoth(givenBody, openBody(3)),  // #36
                       field([](MainWindow& w, const QString& v) { pick(w.get<BodyMan>()->ComboBox32, v); },
                             [](MainWindow& w) { return w.get<BodyMan>()->OkTranBod; }, body, QStringLiteral("branch"), QStringLiteral("Branch"),
                             QStringLiteral("Gorvik"), QStringLiteral("Castry")),
                       field(
                           [this, openBody, name](MainWindow& w, const QString& v) {
                               // The name is not on the branch panel, so the details are opened
                               // before typing. open_ is read at that moment through this; a copy
                               // taken while the list is first built would still be 0.
                               openBody(1)(w, open_);
                               name(w, v);
                           },
                           okName, body, QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("Johan Smit"))});

        // The generator's next service.
        auto givenGen = [this] {
            // The values on file differ from those typed later, so a save really changes the row.
            // round_ is shared with bodies and devices: asset numbers differ but need not follow
            // one another.
            db().exec(QStringLiteral("insert into generat (assetnr, branch, laststart, nextserv, servdate) "
                                     "values (?, 'Borelo', '1970-01-01', 'Oil change', '2024-05-10')"),
                      {QStringLiteral("GEN%1").arg(++round_)});
            return qlonglong(db().lastInsertId());
        };
        auto openGen = [](MainWindow& w, qlonglong key) {
            GenPanel* g = w.get<GenPanel>();
            g->Messages2Click();
            const int r = rowOf(*g->sg27, 0, QString::number(key));
            ASSERT_GT(r, 0);
            g->sg27SelectCell(1, r);
        };
        const auto nextSave = [](MainWindow& w) { return w.get<GenPanel>()->Button112; };
        // The date is compared as text: the picker is set from an ISO string, and cast(servdate as
        // char) reads the column back in the same form, 2024-07-15.
        out.push_back({"next service", twodesks::onBoth(givenGen, openGen),  // #38
                       field([](MainWindow& w, const QString& v) { w.get<GenPanel>()->Edit329->setText(v); }, nextSave, QStringLiteral("generat"),
                             QStringLiteral("nextserv"), QStringLiteral("Next Service"), QStringLiteral("Filters"), QStringLiteral("Belts")),
                       field([](MainWindow& w, const QString& v) { w.get<GenPanel>()->dt220->setDate(QDate::fromString(v, Qt::ISODate)); }, nextSave,
                             QStringLiteral("generat"), QStringLiteral("cast(servdate as char)"), QStringLiteral("Service Date"),
                             QStringLiteral("2024-07-15"))});

        // A stored service of a generator.
        const auto serviceSave = [](MainWindow& w) { return w.get<GenPanel>()->Button493; };
        const QString genserv = QStringLiteral("genserv");
        out.push_back({"generator service",  // #37
                       twodesks::onBoth(
                           [this, givenGen] {
                               // The generator goes in first because the service points at its
                               // tranid, and gen holds that id before the second insert moves
                               // lastInsertId on to the service.
                               const qlonglong gen = givenGen();
                               db().exec(QStringLiteral("insert into genserv (servrep, generat, servdate, servby, loangen, retdate, part1, am1) "
                                                        "values ('Serv', ?, '2024-05-10', 'Ann Fitter', 'GEN0', '2024-05-12', 'Oil filter', '1')"),
                                         {gen});
                               return qlonglong(db().lastInsertId());
                           },
                           [this, openGen](MainWindow& w, qlonglong key) {
                               // The key is the service's, so its generator is looked up and
                               // selected first; the press below then lists the services in which
                               // the key is searched.
                               openGen(w, one(QStringLiteral("select generat from genserv where tranid = ?"), {key}).toLongLong());
                               GenPanel* g = w.get<GenPanel>();
                               g->Button489->click();
                               const int r = rowOf(*g->sg51, 0, QString::number(key));
                               ASSERT_GT(r, 0);
                               g->sg51SelectCell(2, r);
                           }),
                       field([](MainWindow& w, const QString& v) { w.get<GenPanel>()->Edit656->setText(v); }, serviceSave, genserv,
                             QStringLiteral("servby"), QStringLiteral("Serviced By"), QStringLiteral("Bob Fitter"), QStringLiteral("Cas Fitter")),
                       field([](MainWindow& w, const QString& v) { w.get<GenPanel>()->ComboBox207->setEditText(v); }, serviceSave, genserv,
                             QStringLiteral("loangen"), QStringLiteral("Loan Generator"), QStringLiteral("GEN9"))});

        // A lowering device's service.
        const auto lowerSave = [](MainWindow& w) { return w.get<LowerPan>()->NewLowerSave; };
        out.push_back({"lowering device",  // #39
                       twodesks::onBoth(
                           [this] {
                               db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv, servdate) values (?, 'Borelo', 12, '2024-05-10')"),
                                         {QStringLiteral("LD-%1").arg(++round_)});
                               return qlonglong(db().lastInsertId());
                           },
                           [this](MainWindow& w, qlonglong key) {
                               LowerPan* l = w.get<LowerPan>();
                               l->LoweringDevices1Click();
                               // The key is a tranid but this grid is searched by devid, such as
                               // LD-1, so the query turns one into the other.
                               const int r = rowOf(*l->LowerGrid, 0, one(QStringLiteral("select devid from lowerdev where tranid = ?"), {key}));
                               ASSERT_GT(r, 0);
                               l->LowerGridSelectCell(0, r);
                           }),
                       field([](MainWindow& w, const QString& v) { w.get<LowerPan>()->NewDevServ->setText(v); }, lowerSave, QStringLiteral("lowerdev"),
                             QStringLiteral("lastserv"), QStringLiteral("Uses After Last Service"), QStringLiteral("0"), QStringLiteral("3")),
                       field([](MainWindow& w, const QString& v) { ui::choose(w.get<LowerPan>()->NewDevBr, v); }, lowerSave, QStringLiteral("lowerdev"),
                             QStringLiteral("branch"), QStringLiteral("Branch"), QStringLiteral("Castry"))});

        // Where each editor tells a conflict: its panel's line.
        const std::function<QString(MainWindow&)> lines[] = {
            [](MainWindow& w) { return w.get<BodyMan>()->BodMsg->text(); }, [](MainWindow& w) { return w.get<BodyMan>()->BodMsg->text(); },
            [](MainWindow& w) { return w.get<GenPanel>()->NextServMsg->text(); }, [](MainWindow& w) { return w.get<GenPanel>()->GenServMsg->text(); },
            [](MainWindow& w) { return w.get<LowerPan>()->Label287->text(); }};
        // Pairs by position: the two body editors read BodMsg, then come NextServMsg, GenServMsg
        // and Label287. The loop runs to out.size(), so an editor added above needs its own entry
        // at the same place in lines, or the index runs past the array.
        for (size_t i = 0; i < out.size(); ++i) out[i].a.said = lines[i];
        return out;
    }
    int round_ = 0;
    qlonglong open_ = 0;   // the body stored last
};

// The lines the mortuary's panels tell a desk.
QString redLines(MainWindow& w) {
    // Empty texts keep their place: four silent panels give three line breaks, not an empty
    // string.
    return QStringList{w.get<BodyMan>()->BodMsg->text(), w.get<GenPanel>()->NextServMsg->text(), w.get<GenPanel>()->GenServMsg->text(),
                       w.get<LowerPan>()->Label287->text()}
        .join(QLatin1Char('\n'));
}

TEST_F(MortuaryEditsTest, AnotherDesksChangeStandsAndTheSameFieldIsToldUntilSavedAgain) {
    // Must come first, since win is used below as this desk's window.
    open();
    Operator other = at(QStringLiteral("Head Office"));
    other.code = QStringLiteral("OPHEA2");
    MainWindow& b = secondDesk(other);
    twodesks::run({dialogs, *win, b, redLines}, editors());
}

// A lone desk saves each editor again and again on the form still open, with
// entries the form or the row holds otherwise than typed (trailing spaces,
// a day the picker shows for none): it is never told of a clash with itself,
// and writes no field it did not touch.
TEST_F(MortuaryEditsTest, ALoneDeskSavingAgainMeetsNoClashAndWritesNoUntouchedField) {
    open();
    // An entry gives, in order: store and open the row, type, save, read back, the entries to save
    // in turn, how an entry should read once stored, a column left untouched, and the message
    // line. The third entry returns to the first one's text, so the row changes there and back
    // under one open form.
    const std::vector<onedesk::Editor> editors = {
        // The name typed with spaces after it; the ID number on file with spaces after it, never typed.
        {"body details",
         [this](MainWindow& w) {
             Given g;
             g.tag = QStringLiteral("PBO0000701");
             // The untouched read must stay "[Trail  ]"; a save that wrote the form's text back
             // trimmed would turn it into "[Trail]".
             g.idno = QStringLiteral("Trail  ");
             const qlonglong id = givenBody(g);
             BodyMan* b = w.get<BodyMan>();
             b->BitBtn16Click();
             const int r = rowOf(*b->BG1, 0, g.tag);
             // EXPECT rather than ASSERT, because this lambda returns an id and ASSERT needs a
             // function returning void.
             EXPECT_GT(r, 0);
             b->BG1SelectCell(1, r);
             return id;
         },
         [](MainWindow& w, const QString& v) { w.get<BodyMan>()->Edit173->setText(v); }, [](MainWindow& w) { w.get<BodyMan>()->OkName->click(); },
         [this](qlonglong id) { return one(QStringLiteral("select name from body where tranid = ?"), {id}); },
         {QStringLiteral("Jan P Smit  "), QStringLiteral("Johan Smit"), QStringLiteral("Jan P Smit")},
         [](const QString& v) { return v.trimmed(); },
         [this](qlonglong id) { return one(QStringLiteral("select concat('[', idno, ']') from body where tranid = ?"), {id}); },
         [](MainWindow& w) { return w.get<BodyMan>()->BodMsg->text(); }},
        // The next service's note; its date on file is day zero, which the picker shows as today.
        {"next service",
         [this](MainWindow& w) {
             // The date on file would be lost if the save wrote the picker's day along with the
             // note. Its read turns a null into '<null>', so a cleared date is not taken for a
             // missing row.
             db().exec(QStringLiteral("insert into generat (assetnr, branch, laststart, nextserv, servdate) "
                                      "values ('GEN701', 'Borelo', '1970-01-01', 'Oil change', '1899-12-30')"));
             const qlonglong id = qlonglong(db().lastInsertId());
             GenPanel* g = w.get<GenPanel>();
             g->Messages2Click();
             const int r = rowOf(*g->sg27, 0, QString::number(id));
             EXPECT_GT(r, 0);
             g->sg27SelectCell(1, r);
             return id;
         },
         [](MainWindow& w, const QString& v) { w.get<GenPanel>()->Edit329->setText(v); }, [](MainWindow& w) { w.get<GenPanel>()->Button112->click(); },
         [this](qlonglong id) { return one(QStringLiteral("select nextserv from generat where tranid = ?"), {id}); },
         {QStringLiteral("Filters"), QStringLiteral("Belts  "), QStringLiteral("Filters")},
         {},
         [this](qlonglong id) { return one(QStringLiteral("select coalesce(cast(servdate as char), '<null>') from generat where tranid = ?"), {id}); },
         [](MainWindow& w) { return w.get<GenPanel>()->NextServMsg->text(); }},
    };
    onedesk::run(dialogs, *win, editors);
}

// Each panel of a body writes only the body it shows: a body no longer on
// file opens none, and a list read again closes the one open.
TEST_F(MortuaryEditsTest, ABodyPanelWritesOnlyTheBodyItShows) {
    const qlonglong x = givenBody({QStringLiteral("PBO0000101")});
    givenReceipt(QStringLiteral("PBO0000101"), QDate(2024, 6, 25));
    open();
    struct Panel {
        const char* name;
        int column;
        QPushButton* button;
        QFrame* panel;
    } panels[] = {{"record", 0, p->ChBod, p->Panel14}, {"details", 1, p->OkName, p->Panel15}, {"branch", 3, p->OkTranBod, p->Panel18}};
    // concat_ws drops null arguments together with their separator; the coalesce keeps scan2's
    // place, so an empty one still leaves a closing bar.
    const QString xSql = QStringLiteral("select concat_ws('|', name, idno, branch, inmort, coalesce(scan2, '')) from body where tranid = ?");
    const QString before = one(xSql, {x});
    int n = 0;
    for (const Panel& k : panels) {
        SCOPED_TRACE(k.name);
        // n goes up here and serves again for the receipt: the first pass has PBO0000201 and 5001.
        // A pass needs a body of its own because it deletes it.
        const QString gone = QStringLiteral("PBO000020%1").arg(++n);
        const qlonglong y = givenBody({gone});
        givenReceipt(gone, QDate(2024, 6, 25), QStringLiteral("500%1").arg(n));
        p->RadioButton1->click();
        p->BG1SelectCell(k.column, row(QStringLiteral("PBO0000101")));
        // Proves that the panel can open; otherwise the checks for a closed one could pass on a
        // panel that had not opened.
        ASSERT_TRUE(shows(k.panel));
        EXPECT_TRUE(k.button->isEnabled());

        // A failed opening: nothing of the body before stays open to write.
        newConnection()->exec(QStringLiteral("delete from body where tranid = ?"), {y});
        ASSERT_GT(row(gone), 0);
        p->BG1SelectCell(k.column, row(gone));
        EXPECT_FALSE(shows(k.panel) && k.button->isEnabled());
        EXPECT_TRUE(p->BodMsg->text().contains(QLatin1String("no longer on file"))) << p->BodMsg->text().toStdString();
        // Both inputs are filled whichever panel is on trial. Qt ignores click() on a disabled
        // button but not on a hidden, enabled one; in that case the handler itself must write
        // nothing to the body opened before.
        p->Edit173->setText(QStringLiteral("Someone Else"));
        pick(p->ComboBox32, QStringLiteral("Gorvik"));
        k.button->click();

        // The list read again: the body open closes with it.
        p->BG1SelectCell(k.column, row(QStringLiteral("PBO0000101")));
        ASSERT_TRUE(k.button->isEnabled());
        p->RadioButton2->click();
        // Stricter than after the failed opening, where either a hidden panel or a disabled button
        // was enough: here both are required.
        EXPECT_FALSE(shows(k.panel));
        EXPECT_FALSE(k.button->isEnabled());
    }
    // Compared after the three passes, so a stray write from one of them to a column in xSql shows
    // here.
    EXPECT_EQ(one(xSql, {x}), before);
}

}  // namespace
