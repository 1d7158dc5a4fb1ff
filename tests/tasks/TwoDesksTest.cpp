// The task editors on two workstations, one table row each; the second
// desk is the operator's own program open a second time on the same
// workstation (My Ideas are the operator's own).
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "TaskFixture.h"
#include "support/TwoDesks.h"
#include "tasks/MyIdeas.h"
#include "tasks/TaskManPanel.h"
#include "tasks/TaskPeople.h"
#include "tasks/TaskStatusPanel.h"

using namespace testing_hvx;

namespace {

using twodesks::Editor;
using twodesks::Field;
using twodesks::onBoth;

// Supplies the table of editors that twodesks::run works through on two windows: win from the
// fixture, and a second one kept in desks_.
class TwoDesksTest : public TaskTest {
protected:
    void TearDown() override {
        // The second window is destroyed before the base class resets win and releases the clock.
        desks_.clear();
        TaskTest::TearDown();
    }
    QString stored(const QString& col, const QString& table, qlonglong id) {
        const db::Result r = db().query(QStringLiteral("select coalesce(%1, '') as v from %2 where tranid = ?").arg(col, table), {id});
        return r.empty() ? QStringLiteral("<none>") : r.first().str(u"v");
    }

    // Each entry pairs a way to open the editor on both desks with two fields, and each field has
    // a setter, a save, a reader of the stored value and two texts to write. My Ideas has a single
    // memo, so its second field stays empty, and its stored line ends are brought to \n before
    // comparing.
    std::vector<Editor> editors() {
        std::vector<Editor> out;
        // Turns the defaults of ownOnce round: the operator becomes the sender and Mary Jones the
        // receiver, so the form opens as the creator's.
        const auto task = [this] { return qlonglong(ownOnce({{"taskfrom", kUser}, {"taskto1", QStringLiteral("Mary Jones")}})); };
        const auto openTask = [](MainWindow& d, qlonglong id) { d.get<TaskStatusPanel>()->open(QString::number(id), QLatin1String("To")); };
        // The column name is captured by value because the reader is called after this function
        // has returned.
        const auto column = [this](const QString& col) { return [this, col](qlonglong id) { return stored(col, QStringLiteral("tasks"), id); }; };
        const auto saveStatus = [](MainWindow& d) { d.get<TaskStatusPanel>()->Button167->click(); };

        // The creator's status form: the summary and the priority.
        out.push_back({"status form", onBoth(task, openTask),  // #55
                       {[](MainWindow& d, const QString& v) { d.get<TaskStatusPanel>()->Edit340->setText(v); }, saveStatus,
                        column(QStringLiteral("description")), QStringLiteral("Call the family back"), QStringLiteral("Call the undertaker")},
                       {[](MainWindow& d, const QString& v) { ui::choose(d.get<TaskStatusPanel>()->ComboBox70, v); }, saveStatus,
                        column(QStringLiteral("taskprior")), QStringLiteral("High"), QStringLiteral("Normal")}});

        // The people of the task: two of its slots.
        const auto slot = [column](int i) {
            // The people boxes count from 0 and the columns from 1: slot(2) sets people[2] and
            // reads taskto3, slot(1) reads taskto2. Mary Jones in taskto1 is left alone.
            return Field{[i](MainWindow& d, const QString& v) { ui::choose(d.get<TaskStatusPanel>()->people[size_t(i)], v); },
                         [](MainWindow& d) { d.get<TaskPeoplePanel>()->Button589->click(); }, column(QStringLiteral("taskto%1").arg(i + 1)),
                         QStringLiteral("Ben Mokoena"), QStringLiteral("Cara Jansen")};
        };
        // The people panel is reached through the task's status form, so the task is opened first.
        out.push_back({"people", onBoth(task,  // #54
                                        [openTask](MainWindow& d, qlonglong id) {
                                            openTask(d, id);
                                            d.get<TaskPeoplePanel>()->Button587->click();
                                        }),
                       slot(2), slot(1)});

        // My Ideas: the operator's own notepad, one memo.
        out.push_back({"my ideas",  // #56
                       onBoth([this] { return qlonglong(win->session.userId); },
                              [](MainWindow& d, qlonglong) { d.get<MyIdeasPanel>()->Button639->click(); }),
                       {[](MainWindow& d, const QString& v) { d.get<MyIdeasPanel>()->Memo35->setPlainText(v); },
                        [](MainWindow& d) { d.get<MyIdeasPanel>()->Button640->click(); },
                        [this](qlonglong id) { return stored(QStringLiteral("myidea"), QStringLiteral("users"), id).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); },
                        QStringLiteral("Ask the florists\nfor a yearly price"), QStringLiteral("Move the cash-up")},
                       {}});
        return out;
    }
};

TEST_F(TwoDesksTest, AnotherDesksChangeStaysAndTheSameFieldIsToldThenWrittenOnTheSecondPress) {
    // The two names the slot fields choose have to exist as operators before the windows log in.
    for (const char* name : {"Ben Mokoena", "Cara Jansen"}) {
        Operator o;
        o.code = QString::fromLatin1(name).left(4).toUpper();
        o.name = QString::fromLatin1(name);
        givenOperator(o);
    }
    MainWindow& a = logIn();
    // The same operator's program a second time on the same workstation.
    desks_.push_back(makeWindow());
    MainWindow& b = *desks_.back();
    // Sharing mymac makes the second window count as the same workstation, so it has to be set
    // before the login.
    b.session.mymac = a.session.mymac;
    // logIn() leaves the password at its default, so a fresh Operator supplies the same one.
    login(b, a.session.UserCode, Operator{}.password);
    ASSERT_TRUE(b.session.loggedIn);
    for (MainWindow* d : {&a, &b}) d->get<TaskManPanel>()->Open1Click();

    twodesks::run({dialogs, a, b}, editors());
}

}  // namespace
