// The capture at a branch: opening by route, the compliance pages, the
// identity checks, the dependant rows, the plan's premium, the plan and age
// rules and the mandate page; each refusal with what it tells the operator.
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include "SignupFixture.h"
#include "support/Screens.h"
#include "platform/sysinfo/SysInfo.h"
#include "signature/SignWindow.h"

using namespace testing_hvx;

namespace {

// Drives the branch's capture window through its widgets and handlers and checks what the operator
// would see, without a user at the screen. A test signs an operator on at a branch, opens the
// capture, fills it in with the fixture's helpers, and then reads labels, hidden panels and the
// stored applications. The branch decides the route: a signing branch must get through two
// compliance pages before the capture, and its save leads to the mandate page or straight to the
// signing pad. The tests share the fixture's window, database and clock, so cases that run in a
// loop open the capture afresh. The last test goes by geometry instead: it puts the panels up at
// three screen sizes and looks for controls that are cut off or overlap.
class CaptureTest : public SignupTest {};

TEST_F(CaptureTest, OpeningByRoute) {
    // A signing branch works through the compliance pages first.
    operatorAt(QStringLiteral("Borelo"));
    // Panels are checked with isHidden(), which tells only whether the widget itself was hidden.
    // isVisible() would also be false whenever a parent is not on screen.
    openCapture();
    EXPECT_FALSE(p->Panel185->isHidden());
    EXPECT_EQ(p->Label2796->text(), QStringLiteral("1"));
    EXPECT_EQ(p->brdate->date(), QDate(2024, 7, 1));   // opened on the 15th
    EXPECT_FALSE(p->SaveBrNew->isEnabled());
    EXPECT_TRUE(p->rows[1].surname->isHidden());
    EXPECT_EQ(p->Brpol->count(), 4);

    // Page 1 stops while a point is not ticked.
    choose(p->ComboBox317, QStringLiteral("Yes"));
    // These three answers are all acceptable, so the unticked points are the only thing left that
    // can stop Next.
    choose(p->ComboBox318, QStringLiteral("Yes"));
    choose(p->ComboBox319, QStringLiteral("No"));
    p->Button643->click();
    EXPECT_FALSE(p->Label2794->isHidden());
    EXPECT_TRUE(p->Panel187->isHidden());
    // The helper takes both pages to their end. The start date moves with it: 1 July when the
    // capture opens, 1 June once compliance is passed, and from then on the date is locked.
    passCompliance();
    EXPECT_TRUE(p->Label2794->isHidden());
    EXPECT_EQ(p->brdate->date(), QDate(2024, 6, 1));   // the 15th: this month
    EXPECT_FALSE(p->brdate->isEnabled());

    // Page 2 declined without every answer; its Cancel abandons the capture.
    openCapture();
    choose(p->ComboBox317, QStringLiteral("Yes"));
    choose(p->ComboBox318, QStringLiteral("Yes"));
    choose(p->ComboBox319, QStringLiteral("Yes"));
    // A "Yes" to other policies needs details longer than three characters, otherwise page 1 would
    // stop here and page 2 would never open.
    p->Edit789->setText(QStringLiteral("Old Mutual funeral plan"));
    // The points Next counts begin at index 5, so the loop starts there and leaves the first five
    // boxes alone.
    for (size_t i = 5; i < p->page1Boxes.size(); ++i) p->page1Boxes[i]->setChecked(true);
    p->Button643->click();
    ASSERT_FALSE(p->Panel187->isHidden());
    // Nothing is ticked or answered on page 2. The message speaks of the points and not of the
    // missing answers, so the ticks are judged first.
    p->Button644->click();
    EXPECT_FALSE(p->Label2795->isHidden());
    EXPECT_EQ(p->Label2795->text(), QStringLiteral("Tick each of the points 4) to 13) once it is explained: 0 of 10 are ticked."));
    p->Button645->click();
    EXPECT_TRUE(p->isHidden());
    // The label that read "1" when the capture opened is back at "0", and nothing was stored on
    // the way out.
    EXPECT_EQ(p->Label2796->text(), QStringLiteral("0"));
    EXPECT_TRUE(applications().empty());

    // Every other branch goes straight to the capture; the second company has its own plans.
    operatorAt(QStringLiteral("Hanlow"), QStringLiteral("HAN1"), QStringLiteral("Ann Hanlow"));
    openCapture();
    EXPECT_TRUE(p->Panel185->isHidden());
    EXPECT_EQ(p->Brpol->itemText(2), QStringLiteral("Economy Single"));
    choose(p->Brpol, QStringLiteral("Vintage"));
    // The handler is called directly, as the operator's choice would do it, so that the premium is
    // worked out for the plan just set.
    p->BrpolChange();
    EXPECT_EQ(p->brPrem->text(), QStringLiteral("70"));
}

// Each compliance page's Next says why it does not go on: the first answer
// missing or given against the application, the details, the points not ticked.
TEST_F(CaptureTest, ComplianceNextSaysWhyItStops) {
    operatorAt(QStringLiteral("Borelo"));
    // An empty text stands for a question left open. Index -1 clears the box, so an answer from an
    // earlier case cannot be taken for this one's.
    auto answer = [&](QComboBox* box, const char* text) {
        if (*text) choose(box, QString::fromLatin1(text));
        else box->setCurrentIndex(-1);
    };
    // The reason replaces %1. arg() returns a new string, so the one template serves the cases of
    // both pages.
    const QString declined = QStringLiteral("Application declined: %1. Click cancel to continue.");
    struct Advice { const char *objective, *afford, *other, *details; int ticked; QString why; };
    // Each row has a single thing wrong and the rest acceptable, so the message must come from
    // that one. "Old" has exactly three characters, the longest detail that is still too short.
    const Advice page1[] = {
        {"", "Yes", "No", "", 8, QStringLiteral("Answer whether funeral cover is the client's objective.")},
        {"No", "Yes", "No", "", 8, declined.arg(QStringLiteral("funeral cover is not the client's objective"))},
        {"Yes", "", "No", "", 8, QStringLiteral("Answer whether the client can afford the premium.")},
        {"Yes", "No", "No", "", 8, declined.arg(QStringLiteral("the client cannot afford the premium"))},
        {"Yes", "Yes", "", "", 8, QStringLiteral("Answer whether the client has other funeral policies.")},
        {"Yes", "Yes", "Yes", "Old", 8, QStringLiteral("Give the details of the client's other funeral policies (more than three characters).")},
        {"Yes", "Yes", "No", "", 7,
         QStringLiteral("Tick each point under \"Important Information For Client\" and \"General\" once it is explained: 7 of 8 are ticked.")},
    };
    for (const Advice& c : page1) {
        SCOPED_TRACE(c.why.toStdString());
        openCapture();
        answer(p->ComboBox317, c.objective);
        answer(p->ComboBox318, c.afford);
        answer(p->ComboBox319, c.other);
        p->Edit789->setText(QString::fromLatin1(c.details));
        // Ticks boxes 5, 6 and so on. With ticked = 7 that is indexes 5 to 11, which the page
        // reports as "7 of 8"; with 8 the points are complete and another answer has to cause the
        // stop.
        for (int i = 0; i < c.ticked; ++i) p->page1Boxes[size_t(5 + i)]->setChecked(true);
        p->Button643->click();
        EXPECT_FALSE(p->Label2794->isHidden());
        EXPECT_EQ(p->Label2794->text(), c.why);
        EXPECT_TRUE(p->Panel187->isHidden());
    }
    struct Declaration { int ticked; const char* answers[3]; QString why; };
    // Points 4) to 13) make ten boxes, so 9 leaves one open. The other two rows tick all ten, to
    // show that a missing answer and a "No" get different messages.
    const Declaration page2[] = {
        {9, {"Yes", "Yes", "Yes"}, QStringLiteral("Tick each of the points 4) to 13) once it is explained: 9 of 10 are ticked.")},
        {10, {"Yes", "", "Yes"}, QStringLiteral("Answer the client's declaration 2).")},
        {10, {"Yes", "Yes", "No"}, declined.arg(QStringLiteral("the client does not confirm declaration 3)"))},
    };
    for (const Declaration& c : page2) {
        SCOPED_TRACE(c.why.toStdString());
        openCapture();
        choose(p->ComboBox317, QStringLiteral("Yes"));
        choose(p->ComboBox318, QStringLiteral("Yes"));
        choose(p->ComboBox319, QStringLiteral("No"));
        // Page 1 is completed properly each time, because page 2 is reached only through its Next.
        // The ASSERT ends the test if that fails, as the checks below would mean nothing.
        for (size_t i = 5; i < p->page1Boxes.size(); ++i) p->page1Boxes[i]->setChecked(true);
        p->Button643->click();
        ASSERT_FALSE(p->Panel187->isHidden());
        for (int i = 0; i < c.ticked; ++i) p->page2Boxes[size_t(i)]->setChecked(true);
        // The three boxes are put in an array so that answer i goes to question i; a wrong order
        // would make the message name another declaration.
        for (int i = 0; i < 3; ++i) answer(std::array{p->ComboBox322, p->ComboBox323, p->ComboBox324}[size_t(i)], c.answers[i]);
        p->Button644->click();
        EXPECT_FALSE(p->Label2795->isHidden());
        EXPECT_EQ(p->Label2795->text(), c.why);
        EXPECT_FALSE(p->Panel187->isHidden());
    }
}

TEST_F(CaptureTest, IdentityNumbersOfTheApplicantAndDependants) {
    // The default member holds the number 8001015009087 and supplies the case of a person who
    // already has a policy.
    givenMember({});   // 8001015009087, in force
    Member lapsed;
    lapsed.lidno = QStringLiteral("00001235");
    // idNr is given the first twelve digits and supplies the thirteenth, so the numbers made here
    // pass the check digit test.
    lapsed.idno = idNr(QStringLiteral("750505500908"));
    lapsed.status = 6;
    givenMember(lapsed);
    Dependant covered;
    covered.idno = idNr(QStringLiteral("100303000908"));
    givenDependant(covered);
    // Applications not yet taken on, and one taken on.
    const QString applied = idNr(QStringLiteral("900909500908")), busy = idNr(QStringLiteral("910909500908")),
                  done = idNr(QStringLiteral("920909500908"));
    qlonglong open[2] = {};
    // The first element fixes the pair type for the two braced ones after it.
    for (const auto& [id, status] : {std::pair{applied, "Waiting"}, {busy, "Busy"}, {done, "Completed"}}) {
        db().exec(QStringLiteral("insert into branchmember (SurName, IdNo, Status, branch, Operator) values ('Nkosi', ?, ?, 'Fenmar', "
                                 "'Peter Clerk')"),
                  {id, QString::fromLatin1(status)});
        // The comparison serves as the index: the waiting application goes to open[0] and the busy
        // one to open[1]. The id has to be read straight after its insert, before the next one
        // replaces it.
        if (id != done) open[id == busy] = qlonglong(db().lastInsertId());
    }
    // The applications were made at Fenmar and this operator sits at Castry, so the refusals below
    // show that an open application counts across branches.
    operatorAt(QStringLiteral("Castry"));
    openCapture();

    const QString good = idNr(QStringLiteral("850615500908"));
    QString wrongDigit = good;
    // Adding 5 modulo 10 always gives another digit, for example 3 becomes 8 and 8 becomes 3, so
    // only the check digit is wrong.
    wrongDigit[12] = QChar('0' + (good.at(12).digitValue() + 5) % 10);
    const QString policy = QStringLiteral("This member allready has a policy !!");
    struct C { QString id; bool error, policy, enabled; QString says; };
    // The order matters. The good number comes first and switches the buttons on, so the bad
    // numbers after it must switch them off again. The last bad number has the full thirteen
    // characters but holds a letter, so length alone does not decide.
    const C cases[] = {
        {good, false, false, true, {}},
        {wrongDigit, true, false, false, {}},
        {good.left(10), true, false, false, {}},                // also after a good number had enabled them
        {QStringLiteral("8001015009087"), false, true, false, policy},
        {lapsed.idno, false, false, true, {}},                  // a cancelled policy does not count
        {QStringLiteral("85061550090A8"), true, false, false, {}},
        // A second application of an ID number is refused while the first is open.
        {applied, false, true, false,
         QStringLiteral("Application %1 for this ID number is waiting (Fenmar, Peter Clerk): a second one is not taken.").arg(open[0])},
        {busy, false, true, false,
         QStringLiteral("Application %1 for this ID number is busy (Fenmar, Peter Clerk): a second one is not taken.").arg(open[1])},
        {done, false, false, true, {}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // Hidden before each number, so that an error left by the previous case cannot pass for
        // this one's.
        p->IDErr1->hide();
        p->brid->setText(c.id);
        p->bridExit();
        EXPECT_EQ(!p->IDErr1->isHidden(), c.error);
        EXPECT_EQ(!p->Label529->isHidden(), c.policy);
        EXPECT_EQ(p->SaveBrNew->isEnabled(), c.enabled);
        EXPECT_EQ(p->DoNewRec->isEnabled(), c.enabled);
        if (!c.says.isEmpty()) {
            EXPECT_EQ(p->Label529->text(), c.says);
            // The capture itself, without the compliance page that a signing branch opens over it.
            const bool compliance = !p->Panel185->isHidden();
            p->Panel185->hide();
            EXPECT_WHOLE(p);
            // Put back as it was, so that the look at the capture does not change the state the
            // next case starts from.
            p->Panel185->setVisible(compliance);
        }
    }
    p->brid->setText(good);
    p->bridExit();
    // The applicant was born on 15 June 1985 and the clock stands at 15 June 2024, so the age is
    // exactly 39.
    EXPECT_EQ(p->Edit11->text(), QStringLiteral("39.00"));
    p->OkIDErrClick();
    EXPECT_TRUE(p->IDErr1->isHidden());

    // A dependant already insured: marked in red, and the save and the receipt do nothing.
    fillApplicant();
    // This number belongs to the dependant stored above. The row gives up the typed number and
    // shows the warning in its place, and the save later goes by that.
    fillDependant(0, QStringLiteral("Dlamini"), QStringLiteral("Lwazi"), covered.idno, 2, QStringLiteral("Male"));
    EXPECT_EQ(p->rows[0].id->text(), QStringLiteral("Id used !!!"));
    EXPECT_EQ(p->rows[0].id->palette().color(QPalette::Text), QColor(Qt::red));
    // click() on a disabled button does nothing, so these two lines alone cannot bring out the
    // message. That is why the handler is called by name further down.
    p->SaveBrNew->click();
    p->DoNewRec->click();
    EXPECT_EQ(applications().size(), 3u);   // the three given above
    EXPECT_TRUE(p->NewMemRec->isHidden());
    p->SaveBrNewClick();   // the handler itself (the button is off for this applicant) says why it does nothing
    EXPECT_EQ(applications().size(), 3u);
    EXPECT_EQ(p->Label2811->text(), QStringLiteral("A dependant is insured already (\"Id used !!!\"): correct that row first."));
    // Typed again: black, with the age in the row's label.
    p->rows[0].id->setText(idNr(QStringLiteral("150505000908")));
    EXPECT_EQ(p->rows[0].id->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(p->rows[0].age->text(), QStringLiteral(" 9.114"));
}

TEST_F(CaptureTest, DependantRowsAndThePremiumForChildren) {
    operatorAt(QStringLiteral("Castry"));
    openCapture();
    fillApplicant(QStringLiteral("Economy"));
    EXPECT_EQ(p->brPrem->text(), QStringLiteral("80"));
    // Leaving an empty surname reveals nothing.
    p->EditSurnameExit(0);
    EXPECT_TRUE(p->rows[1].surname->isHidden());
    // Eight children (the relation list reads "CHILD") add R20; the plan is priced when it is chosen.
    for (int i = 0; i < 8; ++i)
        fillDependant(i, QStringLiteral("Dlamini"), QStringLiteral("Child %1").arg(i + 1), QString(), 2, QStringLiteral("Female"));
    EXPECT_EQ(p->brPrem->text(), QStringLiteral("80"));
    // Filling in the children leaves the premium at 80. Only pricing the plan again adds the R20
    // and gives 100, and it does so with no ID number in any of the rows.
    p->BrpolChange();
    EXPECT_EQ(p->brPrem->text(), QStringLiteral("100"));
    // A row already shown keeps what was typed in it when the row above is left again.
    p->EditSurnameExit(0);
    EXPECT_EQ(p->rows[1].names->text(), QStringLiteral("Child 2"));
    // The ninth row reveals nothing further.
    fillDependant(8, QStringLiteral("Dlamini"), QStringLiteral("Child 9"), QString(), 2, QString());
    // Index 8 is the ninth row, and there is no further one to show. The call has no check of its
    // own: it passes by returning.
    p->EditSurnameExit(8);
    // A plan missing from the codes costs nothing.
    p->Brpol->addItem(QStringLiteral("Platinum"));
    choose(p->Brpol, QStringLiteral("Platinum"));
    // Nine children are still entered at this point, yet the premium is 0: without a price for the
    // plan, the addition for children is not charged either.
    p->BrpolChange();
    EXPECT_EQ(p->brPrem->text(), QStringLiteral("0"));
    EXPECT_EQ(p->newmempol, QStringLiteral("0"));
}

TEST_F(CaptureTest, PlanAndAgeRulesOfTheSigningRoute) {
    operatorAt(QStringLiteral("Borelo"));
    struct C { QString plan; QString depId; bool refused; };
    // In 2024 the dependants born in 1954, 1944 and 1982 are 70, 80 and 42. The same person of 70
    // is refused on Economy and accepted on Pensioner, so the limit goes with the plan. An empty
    // number means that no dependant is entered.
    const C cases[] = {
        {QStringLiteral("Express"), QString(), true},                                      // applicant 44
        {QStringLiteral("Economy"), idNr(QStringLiteral("540101500908")), true},         // a dependant of 70
        {QStringLiteral("Pensioner"), idNr(QStringLiteral("540101500908")), false},
        {QStringLiteral("Pensioner"), idNr(QStringLiteral("440101500908")), true},       // of 80
        {QStringLiteral("Economy"), idNr(QStringLiteral("820202000908")), false},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.plan.toStdString());
        dialogs.messages.clear();
        openCapture();
        passCompliance();
        fillApplicant(c.plan);
        if (!c.depId.isEmpty()) fillDependant(0, QStringLiteral("Dlamini"), QStringLiteral("Gogo"), c.depId, 4, QStringLiteral("Female"));
        p->SaveBrNew->click();
        if (c.refused) {
            EXPECT_EQ(p->Label2811->text(), QStringLiteral("Check member / dependant age and plan"));
            // The signing window may not have been made yet when a refusal comes first, so the
            // pointer is tested before it is asked whether it is visible.
            EXPECT_FALSE(win->get<signature::SignWindow>() && win->get<signature::SignWindow>()->isVisible());
            // Choosing the plan again empties the message.
            p->BrpolChange();
            EXPECT_TRUE(p->Label2811->text().isEmpty());
        } else {
            EXPECT_TRUE(p->Label2811->text().isEmpty());
            ASSERT_TRUE(win->get<signature::SignWindow>()->isVisible());
            // Closes the pad without signing. An accepted save stores nothing until then, which is
            // why the check after both branches expects no application.
            win->get<signature::SignWindow>()->PadCancelClick();
        }
        EXPECT_TRUE(applications().empty());
    }
}

TEST_F(CaptureTest, MandatePageByPaymentMethod) {
    operatorAt(QStringLiteral("Borelo"));
    // The clock is set to the 9th before any case opens the capture. On that day a stop order
    // starts on the first of the same month, 1 June, and a debit order on the first of the next, 1
    // July.
    sysinfo::setNow(QDateTime(QDate(2024, 6, 9), QTime(10, 0)));
    struct C { QString pay; bool page; QStringList captions; QDate start; };
    const C cases[] = {
        {QStringLiteral("Stop Order"), true,
         {QStringLiteral("Employer name 1"), QStringLiteral("Payer ID Nr"), QStringLiteral("Rank")}, {2024, 6, 1}},
        {QStringLiteral("Debit Order"), true,
         {QStringLiteral("Account Holder"), QStringLiteral("Day To Deduct 1 / 15 / 25"), QStringLiteral("Account type")}, {2024, 7, 1}},
        {QStringLiteral("Staff Payment"), false, {}, {}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.pay.toStdString());
        openCapture();
        passCompliance();
        fillApplicant(QStringLiteral("Economy"), c.pay);
        // Text planted on the mandate page before it opens. The save must empty it, or one
        // applicant's details would show up under the next.
        p->Edit798->setText(QStringLiteral("left over"));
        p->SaveBrNew->click();
        EXPECT_EQ(!p->Panel188->isHidden(), c.page);
        auto* sign = win->get<signature::SignWindow>();
        if (!c.page) {
            EXPECT_TRUE(sign->isVisible());   // straight to the pad
            sign->PadCancelClick();
            continue;
        }
        QStringList shown;
        // Collects the texts of all labels under the panel, nested and hidden ones too, so the
        // captions are found by what they say and not by which label carries them.
        for (QLabel* l : p->Panel188->findChildren<QLabel*>())
            if (!l->text().isEmpty()) shown << l->text();
        for (const QString& caption : c.captions) EXPECT_TRUE(shown.contains(caption)) << caption.toStdString();
        EXPECT_TRUE(p->Edit798->text().isEmpty());
        // Each of these two fields belongs to one method: Edit806 is hidden only for a debit order
        // and Edit804 only for a stop order.
        EXPECT_EQ(p->Edit806->isHidden(), c.pay == QLatin1String("Debit Order"));
        EXPECT_EQ(p->Edit804->isHidden(), c.pay == QLatin1String("Stop Order"));
        EXPECT_EQ(p->dt302->date(), c.start);
        EXPECT_FALSE(p->dt302->isEnabled());
        // The mandate page leads on to the pad, so its panel must be gone and the signing window
        // up.
        p->Button649->click();
        EXPECT_TRUE(p->Panel188->isHidden());
        EXPECT_TRUE(sign->isVisible());
        EXPECT_EQ(sign->Label7->text(), QStringLiteral("HVX Group Application for membership"));
        sign->PadCancelClick();
    }
}

// Every control lies inside its panel and no two captions or boxes overlap.
void lookWhole(QWidget* window, QFrame* page, const QString& name) {
    // The page is brought up and put on top here, whether or not the caller reached it by its
    // normal route.
    page->show();
    page->raise();
    const QImage shot = window->grab().toImage();   // lays out what is shown
    std::vector<QWidget*> shown;
    // Only direct children are taken, because geometry() is relative to the parent and deeper ones
    // would be measured from another origin. The class name is compared exactly since QLabel
    // derives from QFrame: a cast would drop the captions along with the panels.
    for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The panels lying over the capture have their own turn.
        if (c->isHidden() || QLatin1String(c->metaObject()->className()) == QLatin1String("QFrame")) continue;
        EXPECT_LE(c->geometry().right(), page->width()) << name.toStdString() << " " << c->objectName().toStdString();
        EXPECT_LE(c->geometry().bottom(), page->height()) << name.toStdString() << " " << c->objectName().toStdString();
        if (auto* l = qobject_cast<QLabel*>(c)) {
            // A label narrower than its size hint would cut off its text.
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }
        shown.push_back(c);
    }
    auto text = [](QWidget* wd) {
        auto* l = qobject_cast<QLabel*>(wd);
        return wd->objectName().toStdString() + " '" + (l ? l->text().toStdString() : std::string()) + "'";
    };
    // Starting j at i + 1 compares each pair once, so four controls give six comparisons. Boxes
    // that only touch do not intersect, and ADD_FAILURE carries on, so one run lists all the
    // overlaps.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                ADD_FAILURE() << name.toStdString() << ": " << text(shown[i]) << " overlaps " << text(shown[j]);
    // The pictures are for people to look at and no check reads them. They are saved only when the
    // variable names a folder, under names such as compliance-1-1024.png.
    if (qEnvironmentVariableIsSet("HVX_SCREENSHOTS"))
        shot.save(QDir(qEnvironmentVariable("HVX_SCREENSHOTS")).filePath(name + QStringLiteral(".png")));
}

TEST_F(CaptureTest, PanelsLookWholeOnEveryScreen) {
    for (const QSize screen : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        // Set before the operator signs on and the capture opens, so that the layout is made for
        // this size.
        sysinfo::setScreenSize(screen);
        const QString size = QString::number(screen.width());
        operatorAt(QStringLiteral("Borelo"));
        openCapture();
        // Each page with its longest refusal.
        choose(p->ComboBox317, QStringLiteral("Yes"));
        choose(p->ComboBox318, QStringLiteral("Yes"));
        choose(p->ComboBox319, QStringLiteral("No"));
        p->Button643->click();
        ASSERT_FALSE(p->Label2794->isHidden());
        lookWhole(win.get(), p->Panel185, QStringLiteral("compliance-1-") + size);
        // Page 1 has just refused, so page 2 is shown by hand and given its message directly. It
        // is hidden again before passCompliance goes through the pages in the proper way.
        p->Panel187->show();
        p->Label2795->setText(QStringLiteral("Application declined: the client does not confirm declaration 3). Click cancel to continue."));
        p->Label2795->show();
        lookWhole(win.get(), p->Panel187, QStringLiteral("compliance-2-") + size);
        p->Panel187->hide();
        passCompliance();
        fillApplicant(QStringLiteral("Economy"), QStringLiteral("Stop Order"));
        // All nine rows are filled with long names, which is the fullest the capture gets.
        for (int i = 0; i < 9; ++i)
            fillDependant(i, QStringLiteral("Dlamini-Radebe"), QStringLiteral("Thandiwe Johanna"), idNr(QStringLiteral("150505500908")), 2,
                          QStringLiteral("Female"));
        p->Label2811->setText(QStringLiteral("Check member / dependant age and plan"));
        lookWhole(win.get(), p, QStringLiteral("branchnew-") + size);
        // The stop order makes this save open the mandate page, which is looked at next.
        p->SaveBrNew->click();
        lookWhole(win.get(), p->Panel188, QStringLiteral("mandate-") + size);
        p->Panel188->hide();
        p->Label491->setText(QStringLiteral("Can not issue receipt for new member !"));
        p->Label491->show();
        lookWhole(win.get(), p->NewMemRec, QStringLiteral("receipt-") + size);
        p->NewMemRec->hide();

        operatorAt(QStringLiteral("Head Office"), QStringLiteral("HEAD1"), QStringLiteral("Mary Head"));
        win->action(QStringLiteral("NewMembers1"))->trigger();
        lookWhole(win.get(), p->AccNewMem, QStringLiteral("queue-") + size);
        // The list has to keep more than half of the panel's height, also on the 600 pixel screen.
        // A list squeezed flat would still pass the overlap check.
        EXPECT_GT(p->NewMemGrid->widget()->height(), p->AccNewMem->height() / 2);
        p->OverRide->click();
        lookWhole(win.get(), p->StatOverRide, QStringLiteral("override-") + size);
    }
}

}  // namespace
