// The mortuary's editors on two workstations at once: a save writes only the
// fields its operator changed, a field the other desk changed too is told and
// kept until the operator saves again; and the body panels write only the
// body they show.
#include <functional>

#include "BodyFixture.h"
#include "mortuary/GenPanel.h"
#include "mortuary/LowerPanel.h"
#include "platform/db/Db.h"

using namespace testing_hvx;

namespace {

// One editor as a desk drives it. `open` opens the record `key` on a desk,
// `setA`/`setB` change a field on the open form, `save` presses its button,
// `told` is the line that tells a conflict; `a`/`b` read the fields back.
struct Editor {
    const char* name = "";
    std::function<QString(int round)> given;
    std::function<void(MainWindow&, const QString& key)> open;
    std::function<void(MainWindow&, const QString&)> setA, setB;
    QPushButton* (*save)(MainWindow&) = nullptr;
    std::function<QString(MainWindow&)> told;
    QString table, key, a, b;              // the row and the two fields as SQL
    QString captionA;
    QString mineA, theirsA, theirsB;
    // The other desk's change of B when the editor has no field B of its own.
    std::function<void(MainWindow&, const QString& key, const QString&)> storeB = {};
};

int rowOf(const ui::StringGrid& g, int col, const QString& text) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(col, r) == text) return r;
    return -1;
}

class MortuaryEditsTest : public BodyTest {
protected:
    QString one(const QString& sql, const db::Params& p = {}) {
        const db::Result r = db().query(sql, p);
        return r.empty() ? QString() : r.first().str(0);
    }
    QString field(const Editor& e, const QString& sql, const QString& key) {
        return one(QStringLiteral("select coalesce(%1, '') from %2 where %3 = ?").arg(sql, e.table, e.key), {key});
    }

    std::vector<Editor> editors() {
        std::vector<Editor> out;
        // The body's details: the name and the ID number.
        auto openBody = [](int col) {
            return [col](MainWindow& w, const QString& key) {
                BodyMan* b = w.get<BodyMan>();
                b->BitBtn16Click();
                const int r = rowOf(*b->BG1, 0, QStringLiteral("PBO%1").arg(key.toInt(), 7, 10, QLatin1Char('0')));
                ASSERT_GT(r, 0);
                b->BG1SelectCell(col, r);
            };
        };
        auto givenBody = [this](int round) {
            Given g;
            g.tag = QStringLiteral("PBO%1").arg(900 + round, 7, 10, QLatin1Char('0'));
            const qlonglong id = BodyTest::givenBody(g);
            db().exec(QStringLiteral("update body set bodytag = ? where tranid = ?"), {QStringLiteral("PBO%1").arg(id, 7, 10, QLatin1Char('0')), id});
            return QString::number(id);
        };
        auto bodyTold = [](MainWindow& w) { return w.get<BodyMan>()->BodMsg->text(); };
        auto okName = [](MainWindow& w) { return w.get<BodyMan>()->OkName; };
        Editor details{"body details", givenBody, openBody(1),
                       [](MainWindow& w, const QString& v) { w.get<BodyMan>()->Edit173->setText(v); },
                       [](MainWindow& w, const QString& v) { w.get<BodyMan>()->Edit174->setText(v); },
                       okName, bodyTold, QStringLiteral("body"), QStringLiteral("tranid"), QStringLiteral("name"), QStringLiteral("idno"),
                       QStringLiteral("Name"), QStringLiteral("Jan P Smit"), QStringLiteral("Johan Smit"), QStringLiteral("4405125087088")};
        out.push_back(details);

        // The branch correction: one field; the other desk changes the name.
        Editor branch{"body branch", givenBody, openBody(3),
                      [](MainWindow& w, const QString& v) { pick(w.get<BodyMan>()->ComboBox32, v); },
                      nullptr,
                      [](MainWindow& w) { return w.get<BodyMan>()->OkTranBod; }, bodyTold, QStringLiteral("body"), QStringLiteral("tranid"),
                      QStringLiteral("branch"), QStringLiteral("name"), QStringLiteral("Branch"), QStringLiteral("Gorvik"),
                      QStringLiteral("Castry"), QStringLiteral("Johan Smit")};
        branch.storeB = [=](MainWindow& w, const QString& key, const QString& v) {
            openBody(1)(w, key);
            w.get<BodyMan>()->Edit173->setText(v);
            okName(w)->click();
        };
        out.push_back(branch);

        // The generator's next service.
        auto givenGen = [this](int round) {
            db().exec(QStringLiteral("insert into generat (assetnr, branch, laststart, nextserv, servdate) "
                                     "values (?, 'Borelo', '1970-01-01', 'Oil change', '2024-05-10')"),
                      {QStringLiteral("GEN%1").arg(round)});
            return QString::number(db().lastInsertId());
        };
        auto openGen = [](MainWindow& w, const QString& key) {
            GenPanel* g = w.get<GenPanel>();
            g->Messages2Click();
            const int r = rowOf(*g->sg27, 0, key);
            ASSERT_GT(r, 0);
            g->sg27SelectCell(1, r);
        };
        Editor next{"next service", givenGen, openGen,
                    [](MainWindow& w, const QString& v) { w.get<GenPanel>()->Edit329->setText(v); },
                    [](MainWindow& w, const QString& v) { w.get<GenPanel>()->dt220->setDate(QDate::fromString(v, Qt::ISODate)); },
                    [](MainWindow& w) { return w.get<GenPanel>()->Button112; },
                    [](MainWindow& w) { return w.get<GenPanel>()->NextServMsg->text(); }, QStringLiteral("generat"), QStringLiteral("tranid"),
                    QStringLiteral("nextserv"), QStringLiteral("cast(servdate as char)"), QStringLiteral("Next Service"),
                    QStringLiteral("Filters"), QStringLiteral("Belts"), QStringLiteral("2024-07-15")};
        out.push_back(next);

        // A stored service of a generator.
        Editor service{"generator service",
                       [this, givenGen](int round) {
                           const QString gen = givenGen(round);
                           db().exec(QStringLiteral("insert into genserv (servrep, generat, servdate, servby, loangen, retdate, part1, am1) "
                                                    "values ('Serv', ?, '2024-05-10', 'Ann Fitter', 'GEN0', '2024-05-12', 'Oil filter', '1')"),
                                     {gen});
                           return QString::number(db().lastInsertId());
                       },
                       [this, openGen](MainWindow& w, const QString& key) {
                           openGen(w, one(QStringLiteral("select generat from genserv where tranid = ?"), {key}));
                           GenPanel* g = w.get<GenPanel>();
                           g->Button489->click();
                           const int r = rowOf(*g->sg51, 0, key);
                           ASSERT_GT(r, 0);
                           g->sg51SelectCell(2, r);
                       },
                       [](MainWindow& w, const QString& v) { w.get<GenPanel>()->Edit656->setText(v); },
                       [](MainWindow& w, const QString& v) { w.get<GenPanel>()->ComboBox207->setEditText(v); },
                       [](MainWindow& w) { return w.get<GenPanel>()->Button493; },
                       [](MainWindow& w) { return w.get<GenPanel>()->GenServMsg->text(); }, QStringLiteral("genserv"), QStringLiteral("tranid"),
                       QStringLiteral("servby"), QStringLiteral("loangen"), QStringLiteral("Serviced By"), QStringLiteral("Bob Fitter"),
                       QStringLiteral("Cas Fitter"), QStringLiteral("GEN9")};
        out.push_back(service);

        // A lowering device's service.
        Editor lower{"lowering device",
                     [this](int round) {
                         const QString id = QStringLiteral("LD-%1").arg(round);
                         db().exec(QStringLiteral("insert into lowerdev (devid, branch, lastserv, servdate) values (?, 'Borelo', 12, '2024-05-10')"), {id});
                         return id;
                     },
                     [](MainWindow& w, const QString& key) {
                         LowerPan* l = w.get<LowerPan>();
                         l->LoweringDevices1Click();
                         const int r = rowOf(*l->LowerGrid, 0, key);
                         ASSERT_GT(r, 0);
                         l->LowerGridSelectCell(0, r);
                     },
                     [](MainWindow& w, const QString& v) { w.get<LowerPan>()->NewDevServ->setText(v); },
                     [](MainWindow& w, const QString& v) { ui::choose(w.get<LowerPan>()->NewDevBr, v); },
                     [](MainWindow& w) { return w.get<LowerPan>()->NewLowerSave; },
                     [](MainWindow& w) { return w.get<LowerPan>()->Label287->text(); }, QStringLiteral("lowerdev"), QStringLiteral("devid"),
                     QStringLiteral("lastserv"), QStringLiteral("branch"), QStringLiteral("Uses After Last Service"), QStringLiteral("0"),
                     QStringLiteral("3"), QStringLiteral("Castry")};
        out.push_back(lower);
        return out;
    }
};

TEST_F(MortuaryEditsTest, AnotherDesksChangeStandsAndTheSameFieldIsToldUntilSavedAgain) {
    open();
    MainWindow& a = *win;
    Operator other = at(QStringLiteral("Head Office"));
    other.code = QStringLiteral("OPHEA2");
    MainWindow& b = secondDesk(other);
    int round = 0;
    for (const Editor& e : editors()) {
        SCOPED_TRACE(e.name);
        // B changes the field A leaves alone; A's save keeps it.
        QString key = e.given(++round);
        e.open(a, key);
        if (e.storeB) {
            e.storeB(b, key, e.theirsB);
        } else {
            e.open(b, key);
            e.setB(b, e.theirsB);
            e.save(b)->click();
        }
        ASSERT_EQ(field(e, e.b, key), e.theirsB) << e.told(b).toStdString();
        e.setA(a, e.mineA);
        e.save(a)->click();
        EXPECT_EQ(field(e, e.a, key), e.mineA) << e.told(a).toStdString();
        EXPECT_EQ(field(e, e.b, key), e.theirsB) << e.told(a).toStdString();

        // Both change the same field: A is told, nothing goes in; A's second press writes.
        key = e.given(++round);
        e.open(a, key);
        e.open(b, key);
        e.setA(b, e.theirsA);
        e.save(b)->click();
        ASSERT_EQ(field(e, e.a, key), e.theirsA) << e.told(b).toStdString();
        const QString bWas = field(e, e.b, key);
        e.setA(a, e.mineA);
        e.save(a)->click();
        EXPECT_TRUE(e.told(a).contains(QStringLiteral("%1 is now \"%2\"").arg(e.captionA, e.theirsA))) << e.told(a).toStdString();
        EXPECT_EQ(field(e, e.a, key), e.theirsA);
        EXPECT_EQ(field(e, e.b, key), bWas);
        e.save(a)->click();
        EXPECT_EQ(field(e, e.a, key), e.mineA) << e.told(a).toStdString();
        EXPECT_EQ(field(e, e.b, key), bWas);
    }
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
    const QString xSql = QStringLiteral("select concat_ws('|', name, idno, branch, inmort, coalesce(scan2, '')) from body where tranid = ?");
    const QString before = one(xSql, {x});
    int n = 0;
    for (const Panel& k : panels) {
        SCOPED_TRACE(k.name);
        const QString gone = QStringLiteral("PBO000020%1").arg(++n);
        const qlonglong y = givenBody({gone});
        givenReceipt(gone, QDate(2024, 6, 25), QStringLiteral("500%1").arg(n));
        p->RadioButton1->click();
        p->BG1SelectCell(k.column, row(QStringLiteral("PBO0000101")));
        ASSERT_TRUE(shows(k.panel));
        EXPECT_TRUE(k.button->isEnabled());

        // A failed opening: nothing of the body before stays open to write.
        newConnection()->exec(QStringLiteral("delete from body where tranid = ?"), {y});
        ASSERT_GT(row(gone), 0);
        p->BG1SelectCell(k.column, row(gone));
        EXPECT_FALSE(shows(k.panel) && k.button->isEnabled());
        EXPECT_TRUE(p->BodMsg->text().contains(QLatin1String("no longer on file"))) << p->BodMsg->text().toStdString();
        p->Edit173->setText(QStringLiteral("Someone Else"));
        pick(p->ComboBox32, QStringLiteral("Gorvik"));
        k.button->click();

        // The list read again: the body open closes with it.
        p->BG1SelectCell(k.column, row(QStringLiteral("PBO0000101")));
        ASSERT_TRUE(k.button->isEnabled());
        p->RadioButton2->click();
        EXPECT_FALSE(shows(k.panel));
        EXPECT_FALSE(k.button->isEnabled());
    }
    EXPECT_EQ(one(xSql, {x}), before);
}

}  // namespace
