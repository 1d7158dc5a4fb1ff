// Every writing press of the member screens asks its right of the users row
// as it stands: a right withdrawn while the operator stays logged in is
// refused at the next press, one granted there alone counts at once.
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>

#include "RecordsFixture.h"
#include "members/AlertsPanel.h"
#include "members/HistoryPanel.h"
#include "members/ImagesPanel.h"
#include "members/NotesTab.h"
#include "members/PostPanels.h"
#include "members/RequestPanels.h"
#include "members/ToolPanels.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "shell/SharedPanels.h"
#include "support/RightsTable.h"

using namespace testing_hvx;

namespace {

const QString kMember = QStringLiteral("00001234");

class MemberRightsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fixed list makes the receipt cases independent of the printers installed on the
        // machine.
        print::setPrinterListForTests(QStringList{QStringLiteral("Receipt"), QStringLiteral("Report")}, QStringLiteral("Receipt"));
        // The list alone is not enough: a printer chosen in an earlier test would otherwise still
        // be in force here, so the choice is dropped before and after.
        print::forgetChosenPrinter();
        rec = std::make_unique<print::Recorder>();
    }
    void TearDown() override {
        // The recorder goes first, while the test printer list is still in place, in the reverse
        // order of SetUp.
        rec.reset();
        print::setPrinterListForTests(std::nullopt);
        print::forgetChosenPrinter();
        RecordsTest::TearDown();
    }
    // Writes a small real JPEG into the test's own folder and returns its path, for the upload
    // case to type in. The fill is needed because a new QImage starts with undefined pixels.
    QString picture() {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QString p = tmp->filePath(QStringLiteral("id.jpg"));
        img.save(p, "JPG");
        return p;
    }
    std::unique_ptr<print::Recorder> rec;
};

TEST_F(MemberRightsTest, EachWritingPressAsksTheUsersRowAsItStands) {
    // The table has to exist before the note is inserted below. All the rows are stored before
    // open(kMember), so the screens find them when they load.
    ensureNotes();
    givenPremium(1, 1, 2, 30, 3);   // a child on plan A
    givenMember({});
    // A second member with one card already printed, opened by the paid card request case alone.
    Member replaced;
    replaced.lidno = QStringLiteral("00005678");
    givenMember(replaced);
    db().exec(QStringLiteral("update lededata set cardsprinted = 1 where lidno = '00005678'"));
    // The number typed in the number change case. It starts with F0, so it does not match the
    // 'F9%' counted there and cannot pass for a change that was carried out.
    Member f9Member;
    f9Member.lidno = QStringLiteral("F00000345678");
    givenMember(f9Member);
    db().exec(QStringLiteral("insert into branch (branchname, nextmember) values ('Head Office', 90000000123)"));
    db().exec(QStringLiteral("insert into lidbeweeg (LidBeweegKode, Lidno, `Now`, `Prev`, BeweegDatum, `User`, datestamp) values "
                             "('2', ?, '1', '2', '2016/2/8', 'Peter', '2016/2/9')"),
              {kMember});
    db().exec(QStringLiteral("insert into tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) values "
                             "(?, '2016/1/8', 'Called', 'Wants a card', 'Peter')"),
              {kMember});
    // formback is left out here, so the row counts as not returned until the post case marks it.
    db().exec(QStringLiteral("insert into postsend (lidno, lidbranch, sendby, whatsend, recby) values (?, 'Borelo', 'Head', 'Letter', 'nobody')"),
              {kMember});
    loginAs();
    // A reference to the window's own session, which hides the fixture's member s. What is set
    // here reaches the screens; a copy would not.
    Session& s = win->session;
    s.databasename = QStringLiteral("pelcora");
    // Points the scans folder into the test's temporary directory, so an upload cannot write to a
    // real share.
    s.config.set(QStringLiteral("ScansShare"), tmp->filePath(QStringLiteral("scans")));
    sysinfo::setNow(QDateTime(QDate(2024, 11, 25), QTime(10, 0)));
    open(kMember);

    auto* history = win->get<MemberHistory>();
    auto* notes = win->get<NotesTab>();
    auto* alerts = win->get<AlertsPanel>();
    auto* card = win->get<CardRequestPanel>();
    auto* doc = win->get<DocRequestTab>();
    auto* post = win->get<MemberPost>();
    auto* f9 = win->get<F9Panel>();
    auto* images = win->get<ImagesPanel>();
    auto* viewer = win->get<ViewImagePanel>();
    const QString picturePath = picture();
    // Hides the fixture's rows() on purpose of brevity: this one takes a plain count query and
    // returns the number.
    auto rows = [&](const char* sql) { return qlonglong(count(QString::fromLatin1(sql))); };
    // Makes sure there is a picture to erase, whatever the earlier cases left behind. It writes to
    // the table directly and adds no accesslog line, so it is not mistaken for an upload by the
    // case that counts those lines.
    auto uploaded = [&] {
        if (rows("select count(*) from imagelibrary34") > 0) return;
        db().exec(QStringLiteral("insert into imagelibrary34 (LidNo, Description, ImageType, `user`, ImageBlob) values (?, 'Passport', 'jpg', 'x', 'x')"),
                  {kMember});
    };
    // ImagesLoaded is cleared before the tab is shown so that the grid is read again; a picture
    // put straight into the table would otherwise be missing from a list loaded earlier.
    auto onImages = [&] {
        open(kMember);
        m->ImagesLoaded = false;
        m->Pages->setCurrentWidget(m->Images);
    };
    // Each case gives its name, the numbers of the rights it needs and the refusal text, then
    // three functions: prepare the screen, press the button, and count the rows which show that
    // the press was carried out.
    const std::vector<RightCase> cases = {
        {"member details", {4}, QStringLiteral("the right \"Update Members\" is not granted"),
         [&] {
             open(kMember);
             m->Sur->setText(QStringLiteral("Mokoena-Dube"));
         },
         [&] { m->SaveMem->click(); }, [&] { return rows("select count(*) from lededata where sur = 'Mokoena-Dube'"); }},
        {"contact details", {1}, QStringLiteral("the right \"Update Contacts\" is not granted"),
         [&] {
             open(kMember);
             m->Pages->setCurrentWidget(m->Contacts);
             // The cell number is kept in the column opmaak, which is why the count looks there.
             m->Cell->setText(QStringLiteral("082 555 0101"));
         },
         [&] { m->SaveCont->click(); }, [&] { return rows("select count(*) from lededata where opmaak = '082 555 0101'"); }},
        {"new dependant", {2}, QStringLiteral("the right \"Update Dependants\" is not granted"),
         [&] {
             open(kMember);
             m->Pages->setCurrentWidget(m->Dependants);
             // AddDep comes before the fields are filled, since they belong to the new dependant
             // it starts.
             m->AddDep->click();
             m->NewDIni->setText(QStringLiteral("Thabo"));
             m->NewDSur->setText(QStringLiteral("Mokoena"));
             m->NewDRel->setCurrentIndex(2);
             m->NewDGend->setCurrentIndex(0);
             m->NewDStatus->setCurrentIndex(2);
         },
         [&] { m->SaveDepen->click(); }, [&] { return rows("select count(*) from afhank where ini = 'Thabo'"); }},
        {"policy history removal", {138}, QStringLiteral("the right \"Del Pol Hist\" is not granted"),
         [&] {
             // This case and the three note cases open no member themselves. They work on kMember
             // as left open before them, so they must not directly follow the paid card request,
             // which opens another member.
             m->Button20->click();
             history->HistGrid->click(0, 1);
         },
         [&] { history->OKRemHist->click(); }, [&] { return rows("select count(*) from histrem"); }},
        {"new note", {9}, QStringLiteral("the right \"Update Notes\" is not granted"),
         [&] {
             m->Pages->setCurrentWidget(m->Notes);
             m->NewNote->click();
             notes->NewDes->setText(QStringLiteral("Rights"));
         },
         [&] { notes->BitBtn3->click(); }, [&] { return rows("select count(*) from tblcomments where TranDescr = 'Rights'"); }},
        {"note text", {9}, QStringLiteral("the right \"Update Notes\" is not granted"),
         [&] {
             m->Pages->setCurrentWidget(m->Notes);
             m->NoteList->click(0, 1);
             // The seeded note says "Wants a card", so the count stays at zero until this text is
             // saved, whichever note stands in row 1.
             m->NotesDet->setPlainText(QStringLiteral("Card sent"));
         },
         [&] { m->SaveNote->click(); }, [&] { return rows("select count(*) from tblcomments where TranComment = 'Card sent'"); }},
        {"note erase", {135}, QStringLiteral("the right \"Delete Notes\" is not granted"),
         [&] {
             m->Pages->setCurrentWidget(m->Notes);
             // An erased note leaves nothing to count in tblcomments, so this case counts the
             // accesslog line. That way a press that goes through raises the number, as it does in
             // the other cases.
             m->NoteList->click(2, 1);
         },
         [&] { notes->YesErNo->click(); }, [&] { return rows("select count(*) from accesslog where Description like 'Note erased%'"); }},
        {"alerts", {10}, QStringLiteral("the right \"Issue Alerts\" is not granted"),
         [&] {
             open(kMember);
             win->action(QStringLiteral("BranchAlert1"))->trigger();
             // Index 6 is the seventh flag: the pattern '______Y%' skips six characters and wants
             // a Y in the next one.
             alerts->checks[6]->setChecked(true);
         },
         [&] { alerts->AlertOk->click(); }, [&] { return rows("select count(*) from lededata where newprelidno like '______Y%'"); }},
        {"paid card request", {7}, QStringLiteral("the right \"Issue Receipt\" is not granted"),
         [&] {
             open(replaced.lidno);
             m->ReqCard->click();
             card->CardPay->click();
         },
         [&] { card->Button26->click(); }, [&] { return rows("select count(*) from cardreceipt"); }},
        {"document request", {7}, QStringLiteral("the right \"Issue Receipt\" is not granted"),
         [&] {
             open(kMember);
             doc->Button199->click();
             doc->Edit402->setText(QStringLiteral("120"));
         },
         [&] { doc->Button200->click(); }, [&] { return rows("select count(*) from docrequest"); }},
        {"post marked returned", {77}, QStringLiteral("the right \"Post Back\" is not granted"),
         [&] {
             open(kMember);
             m->SendPostNw->click();
             // Picks the seeded post row, the first below the headings.
             post->sg29->click(6, 1);
         },
         [&] { post->Button181->click(); }, [&] { return rows("select count(*) from postsend where coalesce(formback, '') <> ''"); }},
        {"member number change", {4}, QStringLiteral("the right \"Update Members\" is not granted"),
         [&] {
             win->action(QStringLiteral("GetF9number1"))->trigger();
             f9->Edit562->setText(f9Member.lidno);
         },
         [&] { f9->Button372->click(); }, [&] { return rows("select count(*) from lededata where lidno like 'F9%'"); }, f9->Label2023},
        {"image upload", {54}, QStringLiteral("the right \"Upload Images\" is not granted"),
         [&] {
             onImages();
             images->Upload->click();
             images->Edit59->setText(picturePath);
             images->Edit58->setText(QStringLiteral("Passport"));
         },
         [&] { images->OkUpload->click(); }, [&] { return rows("select count(*) from accesslog where Description = 'Image Uploaded : Passport'"); }},
        {"image erase on the tab", {137}, QStringLiteral("the right \"Delete Images\" is not granted"),
         [&] {
             // The picture must be in the table before onImages() reads the grid, or row 1 has
             // nothing to select.
             uploaded();
             onImages();
             m->ImageGrid->click(2, 1);
         },
         [&] { images->Button139->click(); }, [&] { return rows("select count(*) from accesslog where Description like 'Image deleted%'"); }},
        {"image erase in the viewer", {137}, QStringLiteral("the right \"Delete Images\" is not granted"),
         [&] {
             uploaded();
             onImages();
             // Sets up the viewer by hand instead of opening the picture in it: the label takes
             // the first cell of the picture's row, and the button is enabled because a disabled
             // one ignores click().
             viewer->Label903->setText(m->ImageGrid->cell(0, 1));
             viewer->DelImage->setEnabled(true);
         },
         [&] { viewer->DelImage->click(); }, [&] { return rows("select count(*) from accesslog where Description like 'Image deleted%'"); }},
    };
    // The callback passes on only the user's id, the rights and the new state, so it changes what
    // is stored for the user without handing over the session of the logged-in window.
    eachPressAsksTheRow(s, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(s.userId, r, on); }, cases);
}

}  // namespace
