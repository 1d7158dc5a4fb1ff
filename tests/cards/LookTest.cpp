/*
 * Takes the signup panels and their nested forms through each screen size from checkedScreens(),
 * makes a screenshot of each and checks that it is shown whole. The test sets the size first, then
 * calls at(), fetches each panel from win and hands it to lookWhole. The request forms are looked
 * at twice, once as their handler fills them and once forced into view. Panels are hidden when
 * done, so that they do not cover the next.
 */
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

#include "CardsFixture.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "signup/CardsPanel.h"
#include "signup/ReqPolPanel.h"
#include "signup/TelesalesPanel.h"
#include "support/Screens.h"

using namespace testing_hvx;

namespace {

class CardsLookTest : public CardsTest {
protected:
    // The screen size is held outside the window, so it is emptied here; otherwise later tests in
    // this process would run with the last size checked.
    void TearDown() override {
        sysinfo::setScreenSize({});
        CardsTest::TearDown();
    }

    // The form as its handler leaves it, with every message label it can
    // show shown (a label without text holds a value and stays hidden).
    void lookWhole(QWidget* form, const QString& name) {
        // In Qt a child of a hidden parent stays invisible, so each ancestor below win is shown
        // and raised too.
        for (QWidget* up = form; up && up != win.get(); up = up->parentWidget()) {
            up->show();
            up->raise();
        }
        for (QLabel* l : form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (!l->text().isEmpty()) l->show();
        screenshot(form, name);
        EXPECT_WHOLE(form) << ", " << name.toStdString();
    }
};

TEST_F(CardsLookTest, PanelsLookWholeOnEveryScreen) {
    for (const QSize& screen : checkedScreens()) {
        sysinfo::setScreenSize(screen);
        // Only the width goes into the picture names, so two screens of equal width would share
        // them.
        const QString size = QString::number(screen.width());
        at(QStringLiteral("Borelo"));

        files::writeLines(folder(), QStringLiteral("barset.ini"), {"150", "40", "6000", "150"});
        db().exec(QStringLiteral("insert into cardrequest (lidno, Reqdate, operator, status, receiptNr) values "
                                 "('00001234', '2024-06-01', 'Mary Clerk', 'Waiting', 'R12')"));
        auto* cards = win->get<CardPrintPanel>();
        win->action(QStringLiteral("Mem1"))->trigger();
        for (QWidget* part : std::initializer_list<QWidget*>{cards, cards->GroupBox21, cards->GroupBox22})
            lookWhole(part, part->objectName() + QLatin1Char('-') + size);
        cards->hide();
        auto* rep = win->get<RepCardPanel>();
        lookWhole(rep, QStringLiteral("printrepcard-") + size);
        rep->hide();
        auto* tele = win->get<TelesalesPanel>();
        win->action(QStringLiteral("eleSales1"))->trigger();
        lookWhole(tele, QStringLiteral("Telesales-") + size);
        lookWhole(tele->Panel91, QStringLiteral("Panel91-") + size);
        tele->hide();

        auto* req = win->get<ReqPolPanel>();
        m->ReqChange->click();
        lookWhole(req, QStringLiteral("ReqPol-") + size);
        // The forms as choosing their kind fills them.
        for (const char* kind : {"Member Name / Id Nr.", "Telephone Number Change", "Address Change", "Add / Remove Dependants",
                                 "Change Policy Type"}) {
            req->ChangesPol->setCurrentIndex(req->ChangesPol->findText(QString::fromLatin1(kind)));
            req->ChangesPolChange();
            // isVisibleTo finds the form the handler opened, so the test need not repeat which
            // kind belongs to which form.
            for (QFrame* form : {req->UpdateMemName, req->UpdateTel, req->ChangeAdd, req->ChangeDepen, req->ChangePolType})
                if (form->isVisibleTo(req)) lookWhole(form, form->objectName() + QStringLiteral("-chosen-") + size);
        }
        // This pass depends on no choice: lookWhole forces each form open, and hiding it
        // afterwards clears the way for the next.
        for (QFrame* form : {req->UpdateMemName, req->UpdateTel, req->ChangeAdd, req->ChangeDepen, req->NewBrDepen, req->RejoinNow,
                             req->RejoinRec, req->RejoinDone, req->ChangePolType, req->ChangeRec1, req->ChangePolDone}) {
            lookWhole(form, form->objectName() + QLatin1Char('-') + size);
            form->hide();
        }
        req->hide();
    }
}

}  // namespace
