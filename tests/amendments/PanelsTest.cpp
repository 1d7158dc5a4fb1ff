// The amendment panels look whole on the three screen sizes: every control
// inside its panel, captions whole, nothing overlapping.
#include <QtWidgets/QPlainTextEdit>

#include "AmendFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "signup/AmendQueue.h"

using namespace testing_hvx;

namespace {

// Lays out the amendment panels at three screen sizes and measures their controls. For each size
// the test sets the screen, builds a new window, logs in and opens the member, then walks through
// the request forms and ends with head office's queue and detail panels. choose() brings up a
// form, whole() measures a frame and the frames within it, and shot() can save a picture. The
// screen size has to be set before the window is built, and panel pointers last only as long as
// that window.
class PanelsTest : public AmendTest {
protected:
    // Every visible control of the frame inside it, labels as wide as their text, no two overlapping.
    void whole(QWidget* frame) {
        std::vector<QWidget*> shown;
        // Only direct children, because a control's geometry is relative to its own parent and can
        // be compared only with that parent's rectangle.
        for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isVisibleTo asks whether the control would show if the frame did, so the frame
            // itself need not be on screen. Controls at most one pixel wide are passed over.
            if (!c->isVisibleTo(frame) || c->geometry().width() <= 1) continue;
            EXPECT_TRUE(frame->rect().contains(c->geometry())) << frame->objectName().toStdString() << " / " << c->objectName().toStdString();
            // A wrapped label may be narrower than its text on one line, so only unwrapped ones
            // are held to their size hint.
            if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty() && !l->wordWrap()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            }
            // QLabel is itself a QFrame and has to be excluded by name. Other frames are measured
            // from within and do not join the overlap check of this level; Shape130 is treated as
            // a plain control.
            if (qobject_cast<QFrame*>(c) && !qobject_cast<QLabel*>(c) && c->objectName() != QLatin1String("Shape130")) {
                whole(c);
                continue;
            }
            shown.push_back(c);
        }
        // Takes each pair once. Controls that merely touch do not intersect.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    ADD_FAILURE() << frame->objectName().toStdString() << ": " << shown[i]->objectName().toStdString() << " overlaps "
                                  << shown[j]->objectName().toStdString() << " " << (qobject_cast<QLabel*>(shown[j]) ? qobject_cast<QLabel*>(shown[j])->text().toStdString() : std::string());
    }
    void shot(const QString& name, const QSize& screen) {
        // Saves only when the variable names a folder; an ordinary run writes nothing.
        if (qEnvironmentVariableIsSet("HVX_SCREENSHOTS"))
            win->grab().save(QDir(qEnvironmentVariable("HVX_SCREENSHOTS")).filePath(QStringLiteral("%1-%2.png").arg(name).arg(screen.width())));
    }
    void choose(const QString& type, const QString& choice) {
        // The type is chosen before the choice, and each change handler is called by hand after
        // its pick.
        m->Button529->click();
        ui::choose(a->ComboBox233, type);
        a->ComboBox233Change();
        ui::choose(a->ComboBox234, choice);
        a->ComboBox234Change();
    }
};

TEST_F(PanelsTest, WholeOnEveryScreen) {
    const QString pol = givenMember(paidUp());
    db().exec(QStringLiteral("update lededata set benefname = 'Nomsa Dube Mokoena', benefid = '9203035009085' where tranid = ?"), {pol});
    int n = 0;
    for (const QSize screen : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << screen.width() << " x " << screen.height());
        sysinfo::setScreenSize(screen);
        // Destroys the previous window and its panels, which is why the panel pointer is fetched
        // again after the login.
        win.reset();
        Operator o;
        o.code = QStringLiteral("JSMITH%1").arg(++n);
        loginAs(o);
        open(QStringLiteral("00001234"));
        a = win->get<AmendPanel>();

        // The member pointer names the frame that the choice should bring up, and is applied to
        // the panel of the current window.
        struct Form { const char* type; const char* choice; QFrame* AmendPanel::*form; };
        const Form forms[] = {
            {"Dependent", "Add dependent", &AmendPanel::Panel153},
            {"Dependent", "Cancel dependent over 21", &AmendPanel::Panel162},
            {"Dependent", "Receive proof of registration, over 21", &AmendPanel::Panel171},
            {"Dependent", "Move child to express plan", &AmendPanel::Panel186},
            {"Dependent", "Update dependent", &AmendPanel::Panel166},
            {"Plan", "Change plan to luxury", &AmendPanel::Panel163},
            {"Payment Method", "Change payment method to stop order", &AmendPanel::Panel164},
            {"Payment Method", "Change payment method to debit order", &AmendPanel::Panel164},
            {"Main Member Details", "Change main member beneficiary", &AmendPanel::Panel165},
            {"Main Member Details", "Change main member marital status", &AmendPanel::Panel165},
        };
        for (const Form& f : forms) {
            SCOPED_TRACE(f.choice);
            choose(QString::fromLatin1(f.type), QString::fromLatin1(f.choice));
            ASSERT_FALSE(a->Panel160->isHidden());
            whole(a);
            a->Button535->click();
            // The update form is measured with a field chosen, so that the controls for the new
            // value are included.
            if (f.form == &AmendPanel::Panel166) {
                ui::choose(a->ComboBox245, QStringLiteral("Relation"));
                a->ComboBox245Change();
            }
            QFrame* shown = a->*f.form;
            ASSERT_FALSE(shown->isHidden());
            EXPECT_TRUE(win->client->rect().contains(a->geometry()));
            whole(a);
            // Blanks in the choice become hyphens, giving for instance
            // amend-Move-child-to-express-plan-1024.png.
            if (f.form == &AmendPanel::Panel164 || f.form == &AmendPanel::Panel186) shot(QStringLiteral("amend-%1").arg(f.choice).replace(' ', '-'), screen);
        }
        a->Button581->show();
        a->Button581Click();
        whole(a);

        // Inserts one waiting request and returns its id at once, before another statement can
        // change the last insert id.
        const qlonglong id = [&] {
            db().exec(QStringLiteral("insert into branchchanges (lidno, changetype, cv1, cv2, cv3, cv4, cv5, changedate1, branch, operator, status) "
                                     "values ('00001234', '11', 'Change main member postal address', '', 'PO Box 99', '7 Elm Street', "
                                     "'Castry', '2024-06-01', 'Borelo', 'John Smith', 'Waiting')"));
            return qlonglong(db().lastInsertId());
        }();
        auto* q = win->get<AmendQueuePanel>();
        q->PolicyChanges1Click();
        EXPECT_TRUE(win->client->rect().contains(q->geometry()));
        whole(q);
        shot(QStringLiteral("headchange"), screen);
        auto* d = win->get<AmendDetailPanel>();
        ASSERT_TRUE(d->showRequest(id));
        EXPECT_TRUE(win->client->rect().contains(d->geometry()));
        whole(d);
        shot(QStringLiteral("depenchange"), screen);
        // Leaves the table empty, so the queue at the next size holds only its own request.
        db().exec(QStringLiteral("delete from branchchanges"));
    }
}

}  // namespace
