#include <QtCore/QThread>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <functional>
#include <atomic>
#include <chrono>
#include <thread>
#include <QtWidgets/QTabBar>
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include "core/LoginPanel.h"
#include "core/Timer.h"
#include "shared/Audit.h"
#include "shared/Edits.h"
#include "shell/SharedPanels.h"
#include "shell/WelcomePanel.h"
#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/db/NotEditors.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Ticker.h"
#include "support/Fixture.h"
#include "support/HoldProxy.h"
#include "support/KeylessWrites.h"
#include "support/Race.h"
#include "support/Ticks.h"

using namespace testing_hvx;

namespace {

QByteArray pdfBytes() {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buf);
        QPainter p(&pdf);
        p.drawText(100, 100, QStringLiteral("Membership Docs"));
    }
    return out;
}

class ShellTest : public AppTest {
protected:
    std::unique_ptr<MainWindow> loggedIn() {
        givenOperator({});
        auto w = makeWindow();
        login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
        EXPECT_TRUE(w->session.loggedIn);
        return w;
    }
};

TEST_F(ShellTest, TheWindowAsDesigned) {
    auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("HVX - INTRANET   Ver : 1.6.0.2"));
    EXPECT_EQ(w->client->size(), QSize(797, 517));
    EXPECT_EQ(w->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w->font().pointSize(), 8);
    const QRect frame = w->frameGeometry();
    EXPECT_NEAR(frame.center().x(), 640, 1);   // centred on the 1280 x 1024 test screen
    EXPECT_NEAR(frame.center().y(), 512, 1);
    QCloseEvent close;
    QApplication::sendEvent(w.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(w->mainMenuShown());
}

TEST_F(ShellTest, TheMainMenuHasEveryEntryInOrder) {
    auto w = makeWindow();
    QStringList tops;
    for (QAction* a : w->MainMenu1->actions()) tops << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(tops, (QStringList{"File1=Members", "Import1=Import", "Export1=Export", "Alerts1=Tasks",
                                 "Funerals1=Funerals", "Stock1=Stock", "Security1=Security", "Ettings1=Settings",
                                 "H1=Help"}));
    int entries = 0;
    for (QAction* top : w->MainMenu1->actions())
        for (QAction* a : top->menu()->actions()) entries += 1 + (a->menu() ? int(a->menu()->actions().size()) : 0);
    EXPECT_EQ(entries, 77);

    struct Row { const char* menu; int pos; const char* name; const char* caption; };
    const Row rows[] = {
        {"File1", 0, "Additionals1", "Additionals"},      {"File1", 6, "Add1", "New"},
        {"File1", 14, "eleSales1", "Tele-Sales"},         {"Import1", 1, "ImportDebitOrder1", "Payments"},
        {"Export1", 1, "Reports1", "Reports"},            {"Alerts1", 5, "Messages2", "Generators"},
        {"Alerts1", 7, "Inspections1", "Inspections"},    {"Inspections1", 4, "Vehicle1", "Vehicle"},
        {"Alerts1", 14, "askManager1", "Task Manager"},   {"Funerals1", 5, "TombSt", "TombStones"},
        {"Funerals1", 10, "WashVehicle1", "Wash Vehicle"}, {"Stock1", 0, "ShowAll1", "Maintenance"},
        {"Auth1", 1, "BankFeesAuth2", "Bank Fees Auth"},  {"Security1", 3, "Users1", "Users"},
        {"Ettings1", 1, "PolicyInformation1", "&Policy Information"},
        {"Ettings1", 7, "Reminders1", "Tasks"},           {"H1", 5, "VersionInformation2", "Version Information"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* menu = w->MainMenu1->findChild<QMenu*>(QLatin1String(r.menu));
        ASSERT_TRUE(menu);
        QAction* a = menu->actions().value(r.pos);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->objectName(), QLatin1String(r.name));
        EXPECT_EQ(a->text(), QLatin1String(r.caption));
        EXPECT_EQ(w->action(QLatin1String(r.name)), a);
    }
    EXPECT_FALSE(w->action(QStringLiteral("PostatBranch1"))->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("SystemAdmin1"))->isVisible());
    EXPECT_TRUE(w->action(QStringLiteral("Print1"))->isChecked());
    EXPECT_TRUE(w->action(QStringLiteral("Reminders1"))->isChecked());
    EXPECT_EQ(w->GetF9number1, w->action(QStringLiteral("GetF9number1")));
    EXPECT_EQ(w->AlarmCodes1, w->action(QStringLiteral("AlarmCodes1")));
}

TEST_F(ShellTest, EntriesWaitForTheirPanelAndTheInertOnesDoNothing) {
    auto w = loggedIn();
    EXPECT_TRUE(w->mainMenuShown());
    for (QAction* a : w->MainMenu1->findChildren<QAction*>())
        if (MainWindow::unwired(a)) { EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString(); }
    for (const char* name : {"PrintCertificate1", "ReceiveFiles1"}) {
        QAction* a = w->action(QLatin1String(name));
        EXPECT_TRUE(a->isEnabled()) << name;
        a->trigger();
        EXPECT_EQ(w->frontPanel(), w->welcome);
    }
    int runs = 0;
    EXPECT_TRUE(w->wire(QStringLiteral("Keys1"), [&] { ++runs; }));
    EXPECT_TRUE(w->action(QStringLiteral("Keys1"))->isEnabled());
    w->action(QStringLiteral("Keys1"))->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(w->wire(QStringLiteral("BitBtn2"), [&] { ++runs; }));
    w->welcome->BitBtn2->click();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(w->wire(QStringLiteral("NoSuchEntry1"), [] {}));
}

TEST_F(ShellTest, TheWelcomePanel) {
    auto w = makeWindow();
    WelcomePanel* p = w->welcome;
    EXPECT_EQ(p->geometry(), QRect(4, 8, 787, 495));
    struct Button { QPushButton* b; const char* caption; QRect at; bool wired; };
    const Button buttons[] = {
        {p->BitBtn9, "Security", {389, 136, 90, 68}, true},    {p->BitBtn1, "Members", {50, 136, 90, 68}, false},
        {p->GoRepo, "Reports", {220, 136, 90, 68}, true},      {p->BitBtn19, "Task Manager", {560, 136, 90, 68}, true},
        {p->BitBtn5, "Tombstones", {218, 248, 90, 68}, true}, {p->GoFun, "Funerals", {49, 248, 90, 68}, true},
        {p->BitBtn16, "Bodies", {390, 248, 90, 68}, true},     {p->BitBtn15, "Assets", {560, 248, 90, 68}, true},
        {p->BitBtn2, "Sales", {50, 360, 90, 68}, true},        {p->GoStock, "Stock", {221, 360, 90, 68}, true},
        {p->BitBtn17, "Order Req", {390, 360, 90, 68}, true}, {p->BitBtn20, "Help", {560, 360, 89, 68}, true},
        {p->BitBtn11, "Exit", {16, 16, 73, 49}, true},   // apart from where Close buttons lie
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.b->text(), QLatin1String(b.caption));
        EXPECT_EQ(b.b->geometry(), b.at);
        // Members waits for the login, the others for their panel
        EXPECT_EQ(b.b->isEnabled(), b.wired);
    }
    EXPECT_EQ(p->Label2602->text(), QStringLiteral("HVX"));
    EXPECT_EQ(p->Label2602->pos(), QPoint(373, 33));
    EXPECT_EQ(p->Label2603->text(), QStringLiteral("INTRANET"));
    EXPECT_EQ(p->Label2603->pos(), QPoint(319, 72));
    EXPECT_EQ(p->Image1->geometry(), QRect(212, 21, 74, 98));
    for (QLabel* l : {p->Label2692, p->Label2693, p->Label2694, p->Label2695}) EXPECT_TRUE(l->isHidden());
}

TEST_F(ShellTest, PanelsOpenInFrontAndCloseToWhatLayBehind) {
    auto w = loggedIn();
    QWidget* pdf = w->pdfPan;
    QWidget* img = w->viewImage;
    struct Step { const char* what; std::function<void()> act; QWidget* front; };
    const Step steps[] = {
        {"open one", [&] { w->openPanel(pdf); }, pdf},
        {"open a second over it", [&] { w->openPanel(img); }, img},
        {"open the front one again", [&] { w->openPanel(img); }, img},
        {"close the second", [&] { w->closePanel(img); }, pdf},
        {"the please-wait notice", [&] { w->pleaseWait->start(); }, w->pleaseWait},
        {"work done", [&] { w->pleaseWait->stop(); }, pdf},
        {"receipt problem", [&] { w->openPanel(w->panel98); }, w->panel98},
        {"its Close", [&] { w->panel98->Button212->click(); }, pdf},
        {"the viewer's Close", [&] { w->pdfPan->ClosePdf->click(); }, w->welcome},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        w->session.Nowlogged = 5;
        s.act();
        EXPECT_EQ(w->frontPanel(), s.front);
        EXPECT_FALSE(w->welcome->isHidden());   // opening hides nothing
    }
    EXPECT_EQ(w->session.Nowlogged, 0);
    // The dialogs keep their size and their place to the window's middle.
    const QPoint shift((w->client->width() - 797) / 2, (w->client->height() - 517) / 2);
    EXPECT_EQ(w->panel98->geometry(), QRect(QPoint(480, 289) + shift, QSize(273, 177)));
    EXPECT_EQ(w->pleaseWait->geometry(), QRect(QPoint(176, 120) + shift, QSize(417, 257)));
    EXPECT_EQ(w->viewImage->geometry(), QRect(QPoint(151, 25) + shift, QSize(417, 473)));
}

TEST_F(ShellTest, StoredPdfDocumentsShowInTheViewer) {
    auto w = loggedIn();
    const QByteArray pdf = pdfBytes();
    w->pleaseWait->start();
    ASSERT_TRUE(w->pdfPan->showDocument(pdf));
    EXPECT_TRUE(w->pleaseWait->isHidden());
    EXPECT_EQ(w->frontPanel(), w->pdfPan);
    const QFileInfo file(w->pdfPan->src);
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("tmp")));
    EXPECT_EQ(file.size(), pdf.size());
    EXPECT_EQ(w->pdfPan->AcroPDF1->document()->status(), QPdfDocument::Status::Ready);
    // The viewer takes the room its panel has, above the panel's Close.
    const QRect viewer = w->pdfPan->AcroPDF1->geometry();
    EXPECT_TRUE(w->pdfPan->rect().contains(viewer));
    EXPECT_GT(viewer.width(), w->pdfPan->width() - 40);
    EXPECT_LT(viewer.bottom(), w->pdfPan->ClosePdf->y());
    w->pdfPan->ClosePdfClick();
    EXPECT_TRUE(w->pdfPan->isHidden());
    EXPECT_FALSE(QFileInfo::exists(file.filePath()));   // the temporary file goes with the viewer

    // Measuring openers show nothing for a file of 100 bytes or less, and say nothing.
    QTemporaryDir dir;
    struct Case { int size; bool shown; };
    for (Case c : {Case{100, false}, Case{0, false}}) {
        SCOPED_TRACE(c.size);
        w->pdfPan->hide();
        const QString path = dir.filePath(QStringLiteral("doc%1.pdf").arg(c.size));
        EXPECT_EQ(w->pdfPan->showDocument(QByteArray(c.size, 'x'), path, true), c.shown);
        EXPECT_EQ(w->pdfPan->isHidden(), !c.shown);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A file the viewer cannot show opens no blank viewer: the operator is told which file and why.
TEST_F(ShellTest, AFileThatIsNoShowablePdfIsRefusedByName) {
    auto w = loggedIn();
    QTemporaryDir dir;
    QByteArray damaged = pdfBytes();
    damaged.truncate(damaged.size() / 3);
    struct Case { const char* name; QByteArray bytes; qint64 size; const char* why; };
    const Case cases[] = {
        {"empty.pdf", {}, 0, "it is empty"},
        {"letter.pdf", "Dear member,\r\nthis is no PDF.", 0, "it is not a PDF document"},
        {"scan.pdf", damaged, 0, "it is a damaged PDF document"},
        {"huge.pdf", "%PDF-1.4\n", PdfPanel::kMaxBytes + 1, "it holds 201 MB, more than the viewer takes (200 MB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        if (c.size) f.resize(c.size);
        f.close();
        dialogs.messages.clear();
        w->pdfPan->hide();
        EXPECT_FALSE(w->pdfPan->showFile(path));
        EXPECT_TRUE(w->pdfPan->isHidden());
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("The document \"%1\" cannot be shown: %2.")
                                                    .arg(QDir::toNativeSeparators(path), QString::fromLatin1(c.why))});
    }
    // Written from stored bytes that are no PDF: the same.
    dialogs.messages.clear();
    EXPECT_FALSE(w->pdfPan->showDocument(QByteArray(101, 'x'), dir.filePath(QStringLiteral("doc101.pdf")), true));
    EXPECT_TRUE(w->pdfPan->isHidden());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].endsWith(QStringLiteral("it is not a PDF document."))) << dialogs.messages[0].toStdString();
}

TEST_F(ShellTest, ThePdfViewerKeepsItsDesignSizeOnASmallScreen) {
    sysinfo::setScreenSize(QSize(1024, 700));
    auto w = makeWindow();
    w->pdfPan->showDocument(pdfBytes());
    EXPECT_EQ(w->pdfPan->AcroPDF1->geometry(), QRect(4, 9, 777, 457));
    EXPECT_EQ(w->pdfPan->ClosePdf->geometry(), QRect(695, 474, 59, 17));
}

TEST_F(ShellTest, StoredPicturesShowInTheImageViewer) {
    QTemporaryDir reports;
    qputenv("HVX_REPORTS", reports.path().toUtf8());
    auto w = makeWindow();
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpg;
    QBuffer buf(&jpg);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");

    w->session.Nowlogged = 3;
    ASSERT_TRUE(w->viewImage->showPicture(jpg, QStringLiteral("JPG"), QStringLiteral("12.JPG")));
    EXPECT_EQ(w->frontPanel(), w->viewImage);
    EXPECT_FALSE(w->viewImage->Image2->pixmap().isNull());
    EXPECT_EQ(w->viewImage->Label671->text(), QDir(reports.path()).filePath(QStringLiteral("12.JPG")));
    EXPECT_EQ(w->viewImage->Label687->text(), QStringLiteral("JPG"));
    EXPECT_TRUE(w->viewImage->DelImage->isHidden());
    w->viewImage->CloseImage->click();
    EXPECT_TRUE(w->viewImage->isHidden());
    EXPECT_EQ(w->session.Nowlogged, 0);

    ASSERT_TRUE(w->viewImage->showPicture(pdfBytes(), QStringLiteral("pdf"), QStringLiteral("13.pdf")));
    EXPECT_EQ(w->frontPanel(), w->pdfPan);
    EXPECT_TRUE(w->viewImage->isHidden());
    EXPECT_FALSE(w->viewImage->showPicture("not a picture", QStringLiteral("BMP"), QStringLiteral("14.BMP")));
    qunsetenv("HVX_REPORTS");
}

TEST_F(ShellTest, TheReminderTicker) {
    auto w = makeWindow();
    ui::Ticker* t = w->ALScrollingText1;
    EXPECT_EQ(t->geometry(), QRect(56, 496, 681, 25));
    EXPECT_TRUE(t->isHidden());
    EXPECT_FALSE(t->isEnabled());
    EXPECT_EQ(t->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(t->font().pixelSize(), 16);
    EXPECT_TRUE(t->font().bold());
    EXPECT_EQ(t->palette().color(QPalette::WindowText), QColor(0, 128, 128));
    EXPECT_EQ(t->speed(), 80);
    EXPECT_EQ(t->step(), 2);

    t->setText(QStringLiteral("Task 12 due"));
    EXPECT_EQ(t->offset(), 681);   // enters from the right
    EXPECT_FALSE(t->scrolling());
    t->setEnabled(true);
    t->show();
    EXPECT_TRUE(t->scrolling());
    t->advance();
    EXPECT_EQ(t->offset(), 679);
    for (int i = 0; i < 2000 && t->offset() <= 679; ++i) t->advance();
    EXPECT_EQ(t->offset(), 681);   // left on the left, back in on the right
    EXPECT_NE(w->frontPanel(), static_cast<QWidget*>(t));
    t->hide();
    EXPECT_FALSE(t->scrolling());
}

}  // namespace

namespace {
// Gates, layout and tests find controls by name: a name used twice would send
// them to the wrong control.
TEST_F(ShellTest, EveryControlNameIsUsedOnce) {
    auto w = makeWindow();
    w->buildPanels();
    QHash<QString, int> seen;
    for (QObject* o : w->findChildren<QObject*>()) {
        const QString n = o->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_"))) continue;
        if (qobject_cast<QTabBar*>(o->parent())) continue;   // Qt's own scroll buttons
        if (!qobject_cast<QWidget*>(o) && !qobject_cast<QAction*>(o)) continue;
        // a submenu and its entry carry one name on purpose
        if (auto* a = qobject_cast<QAction*>(o); a && a->menu()) continue;
        ++seen[n];
    }
    QStringList twice;
    for (auto it = seen.begin(); it != seen.end(); ++it)
        if (it.value() > 1) twice << it.key();
    twice.sort();
    EXPECT_TRUE(twice.isEmpty()) << twice.join(QLatin1Char(' ')).toStdString();
}
}  // namespace

namespace {

class GuardTest : public AppTest {};

TEST_F(GuardTest, ReportsErrorsAndRefusesOnlyARunStartedWhileOneWaits) {
    auto w = makeWindow();
    w->session.Nowlogged = 7;

    // A database error is reported, not thrown, and the idle counter starts again.
    EXPECT_FALSE(w->guard("Save", [] { throw db::Error(1406, QStringLiteral("Data too long for column 'zip' at row 1")); }));
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("The text for \u201czip\u201d is too long.\n"
                                                         "Details: Data too long for column 'zip' at row 1")});
    EXPECT_EQ(w->session.Nowlogged, 0);

    // A handler that calls itself runs again; a click that arrives while it lets
    // the message loop run does not.
    int runs = 0, refused = 0;
    std::function<void(int)> handler = [&](int depth) {
        w->guard("Save", [&] {
            ++runs;
            if (depth == 0) handler(1);
            if (depth == 1) QTimer::singleShot(0, [&] { if (!w->guard("Save", [&] { ++runs; })) ++refused; });
            if (depth == 1) ui::pump();
        });
    };
    handler(0);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(refused, 1);
    // Once it has ended the handler runs again.
    EXPECT_TRUE(w->guard("Save", [&] { ++runs; }));
    EXPECT_EQ(runs, 3);
}

// The connection goes just before the read that follows the handler's
// writes: after a save that stood it is told as saved; after no save, or
// inside a save that had begun, it is not.
TEST_F(GuardTest, AnErrorAfterASaveThatStoodIsToldAsSaved) {
    givenOperator({});
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    db::Connection& c = w->db();
    auto write = [&] { c.exec(QStringLiteral("update users set Logout = 10")); };
    auto read = [&] { c.query(QStringLiteral("select 1 as after_the_save")); };
    struct Case {
        const char* name;
        std::function<void()> handler;
        bool saved;
    };
    const Case cases[] = {
        {"a transaction that wrote", [&] { db::inSave(c, write); read(); }, true},
        {"one write outside a transaction", [&] { write(); read(); }, true},
        {"an audit row only", [&] { audit::write(c, w->session, QStringLiteral("Looked")); read(); }, false},
        {"a transaction that only read", [&] { db::inTransaction(c, [&] { c.query(QStringLiteral("select 1")); }); read(); }, false},
        {"a second save begun after the first stood",
         [&] {
             db::inSave(c, write);
             db::inSave(c, [&] {
                 write();
                 read();
             });
         },
         false},
    };
    // A write outside any transaction is one of the cases: what it is told is
    // looked at here, not that it has no key nor that it is no editor's.
    const KeylessWrites unkeyed;
    const UneditedUpdates unedited;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.errors.clear();
        c.faults = [](bool after, const QString& sql) { return !after && sql.startsWith(QLatin1String("select 1 as after_the_save")); };
        EXPECT_FALSE(w->guard("Save", k.handler));
        c.faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1);
        const QString told = dialogs.errors[0];
        EXPECT_EQ(told.startsWith(QLatin1String("It is saved, but the screen was not read again: the connection to the database was lost.")),
                  k.saved)
            << told.toStdString();
    }
}

// A press whose handler sends a statement that changes data outside a keyed
// save fails the test in hand with the statement's words and what to do, on
// whichever connection it goes; in a keyed save, under a named keyless scope,
// a read, or the same write outside a press, nothing is reported.
TEST_F(GuardTest, AWriteAPressSendsOutsideAKeyedSaveIsReportedWithItsWords) {
    givenOperator({});
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    db::Connection& c = w->db();
    db().exec(QStringLiteral("create table if not exists keycheck (n int)"));
    db().exec(QStringLiteral("create procedure if not exists keycheck_add() insert into keycheck (n) values (6)"));
    auto second = db::Connection::open(db().settings(), c.waiting);
    struct Case {
        const char* name;
        std::function<void()> handler;
        const char* words;   // what the report quotes; nullptr: none
    };
    const Case cases[] = {
        {"a bare insert", [&] { c.exec(QStringLiteral("insert into keycheck (n) values (1)")); }, "\"insert into keycheck (n) values (1)\""},
        {"after blanks and comments",
         [&] { c.exec(QStringLiteral("  /* one */ -- two\n# three\n update keycheck set n = 2 where n = 0")); },
         "update keycheck set n = 2 where n = 0"},
        {"in a transaction without a key",
         [&] { db::inTransaction(c, [&] { c.exec(QStringLiteral("delete from keycheck where n = 3")); }); },
         "delete from keycheck where n = 3"},
        {"an inner save of a transaction without a key",
         [&] { db::inTransaction(c, [&] { db::inSave(c, [&] { c.exec(QStringLiteral("insert into keycheck (n) values (4)")); }); }); },
         "insert into keycheck (n) values (4)"},
        {"replace, values as rows",
         [&] {
             db::Rows rows(1);
             rows << 5;
             c.execRows(QStringLiteral("replace into keycheck (n) values (?)"), rows);
         },
         "replace into keycheck (n) values (?)"},
        {"a procedure", [&] { c.query(QStringLiteral("call keycheck_add()")); }, "call keycheck_add()"},
        {"on another connection", [&] { second->exec(QStringLiteral("insert into keycheck (n) values (7)")); }, "insert into keycheck (n) values (7)"},
        {"in a keyed save", [&] { db::inSave(c, [&] { c.exec(QStringLiteral("insert into keycheck (n) values (8)")); }); }, nullptr},
        {"under a named keyless scope",
         [&] {
             const db::Keyless k(db::keyless::LoginState);
             c.exec(QStringLiteral("update keycheck set n = 9 where n = 0"));
         },
         nullptr},
        {"a read", [&] { c.query(QStringLiteral("select count(*) from keycheck where n <> 0")); }, nullptr},
        {"a read that names a write", [&] { c.query(QStringLiteral("select 'insert into keycheck' as t")); }, nullptr},
    };
    QPushButton button;
    std::function<void()> handler;
    QObject::connect(&button, &QPushButton::clicked, [&] { w->guard("Write", handler); });
    // The updates here are no editor's: that is another check's point.
    const UneditedUpdates unedited;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const KeylessWrites reports;
        handler = k.handler;
        button.click();
        if (!k.words) {
            EXPECT_TRUE(KeylessWrites::caught().empty()) << KeylessWrites::caught().front();
            continue;
        }
        ASSERT_EQ(KeylessWrites::caught().size(), 1u);
        const std::string& told = KeylessWrites::caught().front();
        EXPECT_NE(told.find("A statement that changes data was sent while the operator's press or the timer's tick ran, outside a keyed save"),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find(k.words), std::string::npos) << told;
        EXPECT_NE(told.find("Run it in a keyed save (db::inSave"), std::string::npos) << told;
        // The same statement outside a press is no operator's work: not looked at.
        KeylessWrites::caught().clear();
        k.handler();
        EXPECT_TRUE(KeylessWrites::caught().empty()) << KeylessWrites::caught().front();
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    db().exec(QStringLiteral("drop procedure keycheck_add"));
    db().exec(QStringLiteral("drop table keycheck"));
}

// A press that writes a form whole, outside edits::write and off the list of
// updates that are not editors, fails the test in hand with the statement's
// words and what to do, on whichever connection it goes; the same through
// edits::write, under a named entry of the list, an insert, a read, or the
// same update outside a press, is not reported.
TEST_F(GuardTest, AnUpdateAPressSendsNeitherByAnEditorNorNamedIsReportedWithItsWords) {
    givenOperator({});
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    db::Connection& c = w->db();
    db().exec(QStringLiteral("create table if not exists editcheck (id int primary key, name varchar(20), note varchar(20))"));
    db().exec(QStringLiteral("replace into editcheck values (1, 'Ann', 'first')"));
    auto second = db::Connection::open(db().settings(), c.waiting);
    const edits::Row row{QStringLiteral("editcheck"), QStringLiteral("id"), {{QStringLiteral("name"), QStringLiteral("Name")}, {QStringLiteral("note"), QStringLiteral("Note")}}};
    edits::Memory memory;
    bool editorWrote = false;
    const auto saved = [&](const char* sql) { return [&c, sql] { db::inSave(c, [&] { c.exec(QString::fromLatin1(sql)); }); }; };
    struct Case {
        const char* name;
        std::function<void()> handler;
        const char* words;   // what the report quotes; nullptr: none
    };
    const Case cases[] = {
        {"a form written whole in a keyed save", saved("update editcheck set name = 'Ann', note = 'typed' where id = 1"),
         "\"update editcheck set name = 'Ann', note = 'typed' where id = 1\""},
        {"after blanks and comments", saved("  /* one */ -- two\n# three\n UPDATE editcheck set note = 'again' where id = 1"),
         "UPDATE editcheck set note = 'again' where id = 1"},
        {"on another connection",
         [&] { db::inSave(*second, [&] { second->exec(QStringLiteral("update editcheck set note = 'other' where id = 1")); }); },
         "update editcheck set note = 'other' where id = 1"},
        {"by edits::write",
         [&] {
             db::inSave(c, [&] {
                 const edits::Values now = edits::read(c, row, 1).value_or(edits::Values{});
                 memory.fill(now, now);
                 edits::Values entered = now;
                 entered.insert(QStringLiteral("note"), QStringLiteral("edited"));
                 if (edits::write(c, row, 1, entered, memory).kind == edits::Saved::Written) editorWrote = true;
             });
         },
         nullptr},
        {"under a named entry of the list",
         [&] {
             const db::NotAnEditor stamp(db::noteditor::Stamp);
             saved("update editcheck set note = 'seen' where id = 1")();
         },
         nullptr},
        {"an insert", saved("insert ignore into editcheck values (2, 'Bob', 'new')"), nullptr},
        {"a read that names an update", [&] { c.query(QStringLiteral("select 'update editcheck set note = 1' as t")); }, nullptr},
    };
    QPushButton button;
    std::function<void()> handler;
    QObject::connect(&button, &QPushButton::clicked, [&] { w->guard("Save", handler); });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const UneditedUpdates reports;
        handler = k.handler;
        button.click();
        if (!k.words) {
            EXPECT_TRUE(UneditedUpdates::caught().empty()) << UneditedUpdates::caught().front();
            continue;
        }
        ASSERT_EQ(UneditedUpdates::caught().size(), 1u);
        const std::string& told = UneditedUpdates::caught().front();
        EXPECT_NE(told.find("An update was sent while the operator's press or the timer's tick ran, neither by an editor"), std::string::npos) << told;
        EXPECT_NE(told.find(k.words), std::string::npos) << told;
        EXPECT_NE(told.find("Make the press an editor: edits::write"), std::string::npos) << told;
        EXPECT_NE(told.find("platform/db/NotEditors.h"), std::string::npos) << told;
        // The same update outside a press is no operator's work: not looked at.
        UneditedUpdates::caught().clear();
        k.handler();
        EXPECT_TRUE(UneditedUpdates::caught().empty()) << UneditedUpdates::caught().front();
    }
    EXPECT_TRUE(editorWrote) << "edits::write sent no update";
    EXPECT_EQ(db().query(QStringLiteral("select note from editcheck where id = 1")).first().str(u"note"), QStringLiteral("seen"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    db().exec(QStringLiteral("drop table editcheck"));
}

// A save whose outcome stays unknown and reaches the guard holds its key: the
// handler's next press looks it up first, and runs only when it is not on
// file; another handler runs as ever.
TEST_F(GuardTest, ASaveWhoseOutcomeIsUnknownIsLookedUpByTheHandlersNextPress) {
    givenOperator({});
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    db::Connection& c = w->db();
    db().exec(QStringLiteral("create table if not exists guardsaves (n int)"));
    db().exec(QStringLiteral("delete from guardsaves"));
    int runs = 0;
    auto save = [&] {
        ++runs;
        db::inSave(c, [&] { c.exec(QStringLiteral("insert into guardsaves (n) values (1)")); });
    };
    auto rows = [&] { return db().query(QStringLiteral("select count(*) as n from guardsaves")).first().toInt(u"n"); };
    int saved = 0;
    for (const CommitFault fault : {CommitFault::Unknown, CommitFault::UnknownNotSent}) {
        const bool committed = fault == CommitFault::Unknown;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        dialogs.errors.clear();
        dialogs.messages.clear();
        runs = 0;
        injectCommitFault(c, fault);
        EXPECT_FALSE(w->guard("Save", save));
        c.faults = nullptr;
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QLatin1String("It may have been saved: the database did not confirm it and cannot be asked yet. "
                                                               "The next press of this button looks it up first")))
            << dialogs.errors[0].toStdString();
        EXPECT_TRUE(w->guard("Other", [] {}));   // another handler is not held
        if (committed) ++saved;
        EXPECT_EQ(rows(), saved);

        // Found: the press does not run; not found: it runs and saves.
        const bool ran = w->guard("Save", save);
        EXPECT_EQ(ran, !committed);
        EXPECT_EQ(runs, committed ? 1 : 2);
        if (!committed) ++saved;
        EXPECT_EQ(rows(), saved);
        if (committed) {
            EXPECT_EQ(dialogs.messages.value(0), QStringLiteral("The earlier save of this button was saved: it was looked up and found on file. "
                                                                "Nothing was saved again; press again for anything more."));
        }
        // The hold is spent: the next press runs.
        EXPECT_TRUE(w->guard("Save", save));
        EXPECT_EQ(rows(), ++saved);
        EXPECT_EQ(dialogs.errors.size(), 1);
    }
    db().exec(QStringLiteral("drop table guardsaves"));
}

// After a server restart (here: the server ends the session) the next
// action connects again before its handler runs; while the server cannot be
// reached the action says so plainly and does not run.
TEST_F(GuardTest, TheNextActionConnectsAgainAfterTheServerDroppedTheConnection) {
    givenOperator({});
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    auto kill = [&] {
        const qlonglong id = w->db().query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
        db().exec(QStringLiteral("kill connection ") + QString::number(id));
        QThread::msleep(100);
    };
    int runs = 0;
    auto action = [&] {
        return w->guard("Open", [&] {
            w->db().query(QStringLiteral("select count(*) from users"));
            ++runs;
        });
    };
    kill();
    EXPECT_TRUE(action());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    const unsigned port = w->db().settings().port;
    w->db().settings().port = 1;
    kill();
    EXPECT_FALSE(action());
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The window waits for the server at the address it now has.
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The database server cannot be reached: the program waits until "
                                                            "%1:1 is back.\nDetails: ")
                                                 .arg(w->db().settings().host)))
        << dialogs.errors[0].toStdString();
    w->db().settings().port = port;
    EXPECT_TRUE(action());
    EXPECT_EQ(runs, 2);
}

// A statement run quietly (the tick's log-off, which opens no box) that meets
// an outage tells the operator nothing: the next action still tells it, in
// its one box, instead of waiting behind the panel as for an outage told.
TEST_F(GuardTest, AQuietStatementThatMeetsAnOutageLeavesItForTheNextActionToTell) {
    givenOperator({});
    auto w = makeWindow();
    login(*w, QStringLiteral("JSMITH1"), QStringLiteral("ab12cd"));
    ASSERT_TRUE(w->session.loggedIn);
    db::Connection& c = w->db();
    const unsigned port = c.settings().port;
    c.settings().port = 1;
    const qlonglong id = c.query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
    db().exec(QStringLiteral("kill connection ") + QString::number(id));
    QThread::msleep(100);
    {
        const db::Connection::Quiet quiet(c);
        EXPECT_THROW(c.exec(QStringLiteral("update users set loggedon = loggedon where 1 = 0")), db::Error);
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // Were the outage taken for told, the action would wait behind the panel: cancelled then.
    QTimer::singleShot(3000, w.get(), [&] {
        if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("CancelWait")); cancel && cancel->isVisible()) cancel->click();
    });
    int runs = 0;
    EXPECT_FALSE(w->guard("Open", [&] {
        c.query(QStringLiteral("select count(*) from users"));
        ++runs;
    }));
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The database server cannot be reached: the program waits until "
                                                            "%1:1 is back.\nDetails: ")
                                                 .arg(c.settings().host)))
        << dialogs.errors[0].toStdString();
    c.settings().port = port;
    EXPECT_TRUE(w->guard("Open", [&] { c.query(QStringLiteral("select count(*) from users")); }));
}

// A server that stays away is told once; the actions after that wait behind
// the waiting panel while the window goes on (its timer keeps firing), until
// the server answers again or the operator cancels the wait.
TEST_F(GuardTest, AServerThatStaysAwayIsToldOnceThenWaitedForBehindThePanel) {
    sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
    Operator o;
    o.logout = 100000;   // no idle log-off while the timer races
    givenOperator(o);
    auto w = makeWindow();
    login(*w, o.code, o.password);
    ASSERT_TRUE(w->session.loggedIn);
    w->Timer1->setInterval(20);
    int runs = 0;
    auto action = [&] {
        return w->guard("Open", [&] {
            w->db().query(QStringLiteral("select count(*) from users"));
            ++runs;
        });
    };
    const unsigned port = w->db().settings().port;
    auto away = [&] {
        w->db().settings().port = 1;
        const qlonglong id = w->db().query(QStringLiteral("select connection_id() as id")).first().toInt(u"id");
        db().exec(QStringLiteral("kill connection ") + QString::number(id));
        QThread::msleep(100);
    };
    const QString unreachable = QStringLiteral("The database cannot be reached : ");
    // What the test sees while the panel stands: whether it shows, its
    // lines, the ticks the timer made since the action began and the ticker
    // (which the tick's check, on its own thread, sets when it reports).
    struct Seen {
        bool shown = false;
        QString what, time, ticker;
        int ticks = 0;
    };
    // Looked at once the panel stands, the timer ticked a few times and the
    // ticker tells the outage, or after 10 s; then `then`.
    auto look = [&](Seen& seen, const std::function<void()>& then) {
        auto* poll = new QTimer(w.get());
        QElapsedTimer since;
        since.start();
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, w.get(), [&, poll, since, then] {
            auto* p = w->findChild<QDialog*>(QStringLiteral("WaitingPanel"));
            const bool ready = p && p->isVisible() && w->session.Nowlogged > 3 && w->tickerText.startsWith(unreachable);
            if (!ready && since.elapsed() < 10000) return;
            poll->stop();
            poll->deleteLater();
            if (p) {
                seen.shown = p->isVisible() && p->isModal();
                seen.what = p->findChild<QLabel*>(QStringLiteral("WaitWhat"))->text();
                seen.time = p->findChild<QLabel*>(QStringLiteral("WaitTime"))->text();
            }
            seen.ticks = w->session.Nowlogged;
            seen.ticker = w->tickerText;
            then();
        });
        poll->start();
    };

    away();
    EXPECT_FALSE(action());
    ASSERT_EQ(dialogs.errors.size(), 1);
    const QString gone = w->db().settings().host + QStringLiteral(":1");
    EXPECT_TRUE(dialogs.errors[0].startsWith(
        QStringLiteral("The database server cannot be reached: the program waits until %1 is back.\nDetails: ").arg(gone)))
        << dialogs.errors[0].toStdString();

    // Back while the panel stands: the action runs, nothing more is said.
    Seen back;
    look(back, [&] { w->db().settings().port = port; });
    EXPECT_TRUE(action());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(back.shown);
    EXPECT_EQ(back.what,
              QStringLiteral("The database server at %1 cannot be reached. The program goes on as soon as it answers again.").arg(gone));
    EXPECT_TRUE(back.time.startsWith(QStringLiteral("Waited 0:0"))) << back.time.toStdString();
    EXPECT_GT(back.ticks, 3);
    // While the panel stood the ticker told the outage; once the server is
    // back the next tick's check takes it off again.
    EXPECT_TRUE(back.ticker.startsWith(unreachable)) << back.ticker.toStdString();
    EXPECT_FALSE(w->findChild<QDialog*>(QStringLiteral("WaitingPanel"))->isVisible());
    QElapsedTimer clearing;
    clearing.start();
    while (w->tickerText.startsWith(unreachable) && clearing.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(w->tickerText.startsWith(unreachable)) << w->tickerText.toStdString();
    EXPECT_TRUE(w->get<CoreTimer>()->pendingTickError.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();

    // A new outage is told again; cancelled, the wait says so and the action does not run.
    away();
    EXPECT_FALSE(action());
    ASSERT_EQ(dialogs.errors.size(), 2);
    Seen cancelled;
    look(cancelled, [&] { w->findChild<QPushButton*>(QStringLiteral("CancelWait"))->click(); });
    EXPECT_FALSE(action());
    EXPECT_TRUE(cancelled.shown);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(dialogs.errors.size(), 3);
    EXPECT_EQ(dialogs.errors[2], QStringLiteral("Waiting for the database was cancelled: nothing was done."));
    EXPECT_FALSE(w->findChild<QDialog*>(QStringLiteral("WaitingPanel"))->isVisible());
    w->db().settings().port = port;
    EXPECT_TRUE(action());
    EXPECT_EQ(runs, 2);
}

// A statement the server takes its time over runs on the connection's own
// thread: the window's timers keep firing (the two-minute tick leaves the
// busy connection alone), an action that reaches the connection meanwhile is
// refused at once and says why, the waiting panel stands after a moment, and
// its Cancel ends the wait at once.
TEST_F(GuardTest, ASlowStatementLeavesTheWindowGoingAndItsWaitCanBeCancelled) {
    sysinfo::setNow(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
    Operator o;
    o.logout = 100000;
    givenOperator(o);
    auto w = makeWindow();
    login(*w, o.code, o.password);
    ASSERT_TRUE(w->session.loggedIn);
    w->Timer1->setInterval(20);
    const int ticksBefore = w->session.Nowlogged;
    QString tickerBefore = w->tickerText;
    bool shown = false, nestedRan = false;
    QTimer::singleShot(200, w.get(), [&] { nestedRan = w->guard("Other", [&] { w->db().query(QStringLiteral("select 1")); }); });
    QTimer::singleShot(700, w.get(), [&] {
        auto* p = w->findChild<QDialog*>(QStringLiteral("WaitingPanel"));
        shown = p && p->isVisible() && p->isModal();
    });
    Ticks ticks;
    EXPECT_TRUE(w->guard("Slow", [&] { w->db().query(QStringLiteral("select sleep(1.5) as z")); }));
    EXPECT_LT(ticks.longest(), 300);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(nestedRan);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("The workstation is still waiting for the database to answer the action before: "
                                                "try again once it has."));
    EXPECT_GT(w->session.Nowlogged, ticksBefore + 20);
    EXPECT_EQ(w->tickerText, tickerBefore);
    EXPECT_FALSE(w->findChild<QDialog*>(QStringLiteral("WaitingPanel"))->isVisible());

    // Cancelled: the statement ends at once, and the connection is there for the next action.
    QTimer::singleShot(700, w.get(), [&] { w->findChild<QPushButton*>(QStringLiteral("CancelWait"))->click(); });
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(w->guard("Slow", [&] { w->db().query(QStringLiteral("select sleep(30) as z")); }));
    EXPECT_LT(took.elapsed(), 3000);
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(dialogs.errors[1], QStringLiteral("The wait for the database was cancelled."));
    EXPECT_TRUE(w->guard("Next", [&] { EXPECT_EQ(w->db().query(QStringLiteral("select 4 as z")).first().toInt(u"z"), 4); }));
    EXPECT_EQ(dialogs.errors.size(), 2) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
}

// A statement that waits for a row another workstation holds: the server
// answers, and the waiting panel says that the action waits for another
// workstation's work (or, where the account may not see the other sessions,
// that the server answers and is not done yet), naming the server by host
// and port, not that the server is silent. Once the row is let go the action
// goes on; no box.
TEST_F(GuardTest, AWaitForAnotherWorkstationsRowSaysWhoseWorkItWaitsFor) {
    // Its presses write a row only to wait on another desk's lock: no form is edited.
    const UneditedUpdates unedited;
    Operator o;
    o.logout = 100000;
    givenOperator(o);
    auto w = makeWindow();
    login(*w, o.code, o.password);
    ASSERT_TRUE(w->session.loggedIn);
    // An account that may not list the other sessions (no PROCESS right):
    // the program cannot see that the action waits for another workstation,
    // and says only what it knows, that the server answers.
    // Reached through a line of its own, so that the watch asks that node
    // on a session of this account (it keeps one session a node).
    HoldProxy line(w->db().settings().host.toStdString(), std::uint16_t(w->db().settings().port), failTest);
    db::Settings limited = w->db().settings();
    limited.host = QStringLiteral("127.0.0.1");
    limited.port = line.port();
    limited.user = QStringLiteral("hvx_noprocess");
    limited.password = QStringLiteral("Np-4417-wait");
    db().exec(QStringLiteral("create user if not exists 'hvx_noprocess'@'%' identified by 'Np-4417-wait'"));
    db().exec(QStringLiteral("grant select, update on `%1`.* to 'hvx_noprocess'@'%'").arg(databaseName()));
    struct Case {
        const char* name;
        db::Settings settings;
        QString words;   // %1: the server as the window reaches it
    };
    const Case cases[] = {
        {"the account lists the sessions", w->db().settings(),
         QStringLiteral("The database server at %1 answers: this action waits until another workstation's work on the same "
                        "records is done, at most 30 seconds in all. If that work is not done by then, nothing is saved and you are "
                        "told so.")},
        {"the account may not list them", limited,
         QStringLiteral("The database server at %1 answers and has not finished this action yet. The program goes on as soon "
                        "as it has.")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The window's connection for the case, with the window's waiting.
        auto window = db::Connection::open(k.settings, w->db().waiting);
        const QString server = window->node(), words = k.words.arg(server);
        // The other workstation, on a thread of its own: it holds the row
        // until the panel has said what the action waits for (at most 10 s).
        std::atomic<bool> holding{false}, told{false};
        std::string otherThrew;   // read once the thread has joined
        std::thread otherWorkstation([&, settings = w->db().settings()] {
            try {
                auto other = db::Connection::open(settings);
                other->exec(QStringLiteral("START TRANSACTION"));
                other->query(QStringLiteral("select Code from users where Code = ? for update"), {o.code});
                holding = true;
                QElapsedTimer held;
                held.start();
                while (!told && held.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                other->exec(QStringLiteral("ROLLBACK"));
            } catch (const std::exception& e) {
                otherThrew = e.what();
                holding = true;
            }
        });
        while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QStringList said;
        QTimer look;
        look.setInterval(50);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* p = w->findChild<QDialog*>(QStringLiteral("WaitingPanel"));
            if (p && p->isVisible()) {
                const QString text = p->findChild<QLabel*>(QStringLiteral("WaitWhat"))->text();
                if (!said.contains(text)) said << text;
                if (text == words) told = true;
            }
        });
        look.start();
        Ticks ticks;
        // The write only meets the other workstation's lock: no save of the operator's.
        const KeylessWrites unkeyed;
        EXPECT_TRUE(w->guard("Save", [&] { window->exec(QStringLiteral("update users set Name = Name where Code = ?"), {o.code}); }));
        look.stop();
        otherWorkstation.join();
        EXPECT_EQ(otherThrew, std::string());
        EXPECT_LT(ticks.longest(), 300);
        EXPECT_TRUE(said.contains(words)) << said.join(QLatin1Char('\n')).toStdString();
        for (const QString& text : said) {
            EXPECT_TRUE(text.contains(server)) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("cannot be reached"))) << text.toStdString();
        }
        EXPECT_TRUE(dialogs.errors.isEmpty() && dialogs.messages.isEmpty())
            << (dialogs.errors + dialogs.messages).join(QLatin1Char('\n')).toStdString();
    }
    db().exec(QStringLiteral("drop user 'hvx_noprocess'@'%'"));
}

// A lock wait that runs out, try after try: the panel says all along what it
// waits for, how long at most and what then (never that the server has not
// answered), and the end is told as not saved, nothing written.
TEST_F(GuardTest, ALockWaitThatRunsOutIsToldInItsOwnWordsToTheEnd) {
    // Its presses write a row only to wait on another desk's lock: no form is edited.
    const UneditedUpdates unedited;
    Operator o;
    o.logout = 100000;
    givenOperator(o);
    auto w = makeWindow();
    login(*w, o.code, o.password);
    ASSERT_TRUE(w->session.loggedIn);
    db::Settings quick = w->db().settings();
    quick.lockWaitSeconds = 2;
    auto window = db::Connection::open(quick, w->db().waiting);
    const QString words = QStringLiteral("The database server at %1 answers: this action waits until another workstation's work on the same "
                                         "records is done, at most 6 seconds in all. If that work is not done by then, nothing is saved "
                                         "and you are told so.")
                              .arg(window->node());
    auto other = newConnection();
    other->exec(QStringLiteral("START TRANSACTION"));
    other->query(QStringLiteral("select Code from users where Code = ? for update"), {o.code});
    QStringList said;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* p = w->findChild<QDialog*>(QStringLiteral("WaitingPanel"));
        if (p && p->isVisible()) {
            const QString text = p->findChild<QLabel*>(QStringLiteral("WaitWhat"))->text();
            if (said.isEmpty() || said.last() != text) said << text;
        }
    });
    look.start();
    w->guard("Save", [&] {
        db::inSave(*window, [&] { window->exec(QStringLiteral("update users set Name = 'Changed' where Code = ?"), {o.code}); });
    });
    look.stop();
    other->exec(QStringLiteral("ROLLBACK"));
    // Until the watch has seen what the statement waits for, the panel says it
    // has no answer yet; from then on, through every try, the lock wait.
    const auto first = std::find(said.begin(), said.end(), words);
    ASSERT_NE(first, said.end()) << said.join(QLatin1Char('\n')).toStdString();
    for (auto it = first; it != said.end(); ++it) EXPECT_EQ(*it, words);
    ASSERT_EQ(dialogs.errors.size() + dialogs.messages.size(), 1) << (dialogs.errors + dialogs.messages).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db().query(QStringLiteral("select Name from users where Code = ?"), {o.code}).first().str(u"Name"), o.name);
    EXPECT_FALSE(window->lockWaitRunsAgain());
}

}  // namespace
