#include <QtPdfWidgets/QPdfView>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "shell/Layout.h"
#include "core/LoginPanel.h"
#include "shell/SharedPanels.h"
#include "shell/WelcomePanel.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ticker.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"

using namespace testing_hvx;
using layout::ScreenClass;

namespace {

TEST(Layout, ScreenClasses) {
    struct Case { int w, h; ScreenClass c; };
    const Case cases[] = {
        {1360, 768, ScreenClass::Wide},   {1920, 1080, ScreenClass::Wide},   {1359, 768, ScreenClass::None},
        {1360, 767, ScreenClass::None},   {1024, 768, ScreenClass::Medium},  {1199, 900, ScreenClass::Medium},
        {1200, 800, ScreenClass::None},   {1280, 800, ScreenClass::None},    {1280, 1024, ScreenClass::None},
        {800, 600, ScreenClass::High600}, {1024, 600, ScreenClass::High600}, {1024, 601, ScreenClass::None},
    };
    for (const Case& c : cases) EXPECT_EQ(layout::classify(QSize(c.w, c.h)), c.c) << c.w << " x " << c.h;
}

class LayoutTest : public AppTest {
protected:
    // Stand-ins for the panels and controls the layout names that are not
    // built yet (the member records, the task manager, the banking screen).
    std::unique_ptr<MainWindow> window() {
        auto w = makeWindow();
        w->buildPanels();
        auto panel = [&](QWidget* parent, const char* name, QRect r) -> QWidget* {
            if (QWidget* p = find(*w, name)) return p;
            QFrame* p = ui::panel(parent, name, r.x(), r.y(), r.width(), r.height());
            if (parent == w->client) p->hide();
            return p;
        };
        QWidget* members = panel(w->client, "Members", {4, 8, 787, 495});
        QWidget* details = panel(members, "LookHist", {11, 40, 721, 201});
        int x = 4;
        for (const char* f : {"Comp", "PolType", "Status"})
            if (!find(*w, f)) ui::combo(details, f, x += 60, 10, 55, 21);
        for (const char* f : {"MTitle", "MemAge", "Id"})
            if (!find(*w, f)) ui::edit(details, f, x += 60, 10, 55, 22);
        if (!find(*w, "Label426")) ui::label(members, "Label426", QStringLiteral("Active          :"), 100, 4);
        if (!find(*w, "Button9")) ui::button(members, "Button9", QStringLiteral("Close"), 590, 470);
        for (auto [g, cols] : {std::pair{"Depen", 10}, {"ClaimGrid", 7}, {"ImageGrid", 5}})
            if (!find(*w, g)) new ui::StringGrid(members, g, cols);
        if (!find(*w, "sg55")) new ui::StringGrid(panel(w->client, "taskman", {4, 8, 787, 495}), "sg55", 8);
        if (!find(*w, "Button625"))
            ui::button(panel(w->client, "Banking", {4, 8, 787, 495}), "Button625", QStringLiteral("Close"), 700, 470);
        return w;
    }
    static QWidget* find(MainWindow& w, const char* name) { return w.findChild<QWidget*>(QLatin1String(name)); }
    static QTableView* grid(MainWindow& w, const char* name) { return w.findChild<QTableView*>(QLatin1String(name)); }
};

TEST_F(LayoutTest, EachScreenSizeGetsItsLayoutAtThePressOfEnter) {
    struct Case {
        QSize screen;
        // The margins the full-size panels keep from the client area's sides (left, top, right, bottom).
        QMargins full, banking;
        int tickerTop;            // its distance from the client area's bottom, negative
        QSize designClient;       // the client area the class's dialogs are placed in
        int taskCol3;             // -1: design width
        int fontPoints, detailHeight;
    };
    const QMargins design(4, 8, 6, 14);
    const Case cases[] = {
        {{1920, 1080}, {2, 2, 2, 34}, {2, 2, 2, 34}, -40, {1344, 690}, 160, 9, 21},
        {{1024, 768}, {10, 10, 10, 30}, {2, 2, 18, 38}, -36, {1004, 690}, 110, 9, 21},
        {{1280, 1024}, design, design, -21, {797, 517}, -1, 8, 21},
        {{800, 600}, design, design, -21, {797, 517}, -1, 8, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << " x " << c.screen.height());
        sysinfo::setScreenSize(c.screen);
        auto w = window();
        const int designCol3 = grid(*w, "sg55")->columnWidth(3);
        const int idHeight = find(*w, "Id")->height();
        const bool large = c.fontPoints == 9;
        for (int press = 0; press < 2; ++press) {   // a second press gives the same layout
            login(*w, QStringLiteral("NOBODY"), QStringLiteral("x"));
            EXPECT_EQ(w->get<LoginPanel>()->Label1900->text(), QStringLiteral("User Not Found."));
            // Every screen: the window takes it, the full-size panels fill the client area.
            const QSize client = w->client->size();
            EXPECT_EQ(client, c.screen - QSize(0, w->MainMenu1->sizeHint().height()));
            EXPECT_EQ(w->pos(), QPoint(0, 0));
            const QRect full = QRect(QPoint(0, 0), client).marginsRemoved(c.full);
            EXPECT_EQ(w->welcome->geometry(), full);
            EXPECT_EQ(find(*w, "Members")->geometry(), full);
            EXPECT_EQ(find(*w, "Banking")->geometry(), QRect(QPoint(0, 0), client).marginsRemoved(c.banking));
            EXPECT_EQ(w->pdfPan->geometry(), full);
            // The viewer takes the panel's room above its Close; Exit stays top left; a Close goes bottom right.
            const QRect viewer = w->pdfPan->AcroPDF1->geometry();
            EXPECT_TRUE(w->pdfPan->rect().contains(viewer));
            EXPECT_GT(viewer.width(), full.width() - 40);
            EXPECT_LT(viewer.bottom(), w->pdfPan->ClosePdf->y());
            EXPECT_LT(w->welcome->BitBtn11->x(), w->welcome->width() / 8);
            EXPECT_LT(w->welcome->BitBtn11->y(), w->welcome->height() / 8);
            QWidget* banking = find(*w, "Banking");
            const QRect close = find(*w, "Button625")->geometry();
            EXPECT_GT(close.x(), banking->width() / 2);
            EXPECT_GT(close.y(), banking->height() / 2);
            EXPECT_TRUE(banking->rect().contains(close));
            // The ticker runs the window's width, the design's margins either side.
            EXPECT_EQ(w->ALScrollingText1->geometry(), QRect(56, client.height() + c.tickerTop, std::max(681, client.width() - 112), 25));
            // The dialogs and the login panel keep their size and their place to the window's middle.
            const QPoint shift((client.width() - c.designClient.width()) / 2, (client.height() - c.designClient.height()) / 2);
            if (!large) {
                EXPECT_EQ(w->panel98->geometry(), QRect(QPoint(480, 289) + shift, QSize(273, 177)));
                EXPECT_EQ(w->pleaseWait->geometry(), QRect(QPoint(176, 120) + shift, QSize(417, 257)));
            }
            EXPECT_EQ(w->panel98->size(), QSize(273, 177));
            EXPECT_EQ(w->pleaseWait->size(), QSize(417, 257));
            EXPECT_EQ(w->get<LoginPanel>()->size(), QSize(789, 509));

            EXPECT_EQ(grid(*w, "sg55")->columnWidth(3), c.taskCol3 < 0 ? designCol3 : c.taskCol3);
            EXPECT_EQ(grid(*w, "sg55")->isColumnHidden(6), c.taskCol3 >= 0);
            for (auto [g, col] : {std::pair{"Depen", 9}, {"ClaimGrid", 6}, {"ImageGrid", 0}, {"ImageGrid", 4}})
                EXPECT_TRUE(grid(*w, g)->isColumnHidden(col)) << g << " " << col;
            EXPECT_FALSE(grid(*w, "Depen")->isColumnHidden(8));

            EXPECT_EQ(find(*w, "Label426")->font().pointSize(), c.fontPoints);
            EXPECT_EQ(find(*w, "Comp")->font().pointSize(), c.fontPoints);
            EXPECT_EQ(find(*w, "Button9")->font().pointSize(), 8);   // buttons keep their font
            EXPECT_EQ(find(*w, "Comp")->height(), c.detailHeight);
            EXPECT_EQ(find(*w, "Id")->height(), c.detailHeight == 16 ? 16 : idHeight);
        }
        if (large) {
            EXPECT_EQ(static_cast<QLabel*>(find(*w, "Label426"))->text(), QStringLiteral(" /  Active    :"));
            QWidget* members = find(*w, "Members");
            EXPECT_GT(find(*w, "Button9")->geometry().right(), members->width() - 120);   // the Close at the right
            EXPECT_EQ(w->get<LoginPanel>()->Label1900->x(), 27);
            EXPECT_EQ(grid(*w, "Depen")->columnWidth(0), 140);
        }
    }
}

TEST_F(LayoutTest, TheLargeLayoutsFrameScaleAndMoveTheClose) {
    sysinfo::setScreenSize(QSize(1366, 768));
    auto w = window();
    QWidget* sur = find(*w, "Sur");
    const QRect designSur = sur->geometry();
    QRect first;
    for (int press = 0; press < 2; ++press) {   // the same result at every press
        login(*w, QStringLiteral("NOBODY"), QStringLiteral("x"));
        // A frame just inside the member panel and its details.
        for (const char* holder : {"Members", "LookHist"}) {
            QWidget* h = find(*w, holder);
            auto* frame = h->findChild<QFrame*>(QLatin1String(holder) + QStringLiteral("Shape"), Qt::FindDirectChildrenOnly);
            ASSERT_TRUE(frame) << holder;
            EXPECT_FALSE(frame->isHidden());
            EXPECT_EQ(frame->geometry(), QRect(2, 2, h->width() - 4, h->height() - 4)) << holder;
        }
        // Fields a row of 21 high, further apart and further right than at design.
        EXPECT_EQ(sur->height(), 21);
        EXPECT_GT(sur->x(), designSur.x());
        EXPECT_GT(sur->width(), designSur.width());
        if (press == 0) first = sur->geometry();
        EXPECT_EQ(sur->geometry(), first);
        // Check boxes wide enough for their text in the larger font.
        for (QCheckBox* box : find(*w, "Security")->findChildren<QCheckBox*>())
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        // The Close of a full-size panel at the bottom right of the room the panel has.
        QWidget* sett = find(*w, "PanSett");
        const QRect close = find(*w, "CloseSett")->geometry();
        EXPECT_TRUE(sett->rect().contains(close));
        EXPECT_GT(close.x(), sett->width() * 3 / 4);
        EXPECT_GT(close.y(), sett->height() * 3 / 4);
    }
}

// A large screen's window is not held at the layout's size: it takes the
// screen, and its panels follow it when it is resized.
TEST_F(LayoutTest, TheWindowTakesTheScreenAndItsPanelsFollowIt) {
    sysinfo::setScreenSize(QSize(1920, 1080));
    auto w = window();
    login(*w, QStringLiteral("NOBODY"), QStringLiteral("x"));
    EXPECT_EQ(w->size(), QSize(1920, 1080));
    EXPECT_EQ(w->client->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(w->client->minimumSize(), QSize(1344, 690));
    w->show();
    for (const QSize size : {QSize(1600, 900), QSize(1920, 1040)}) {
        w->resize(size);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const QSize client = w->client->size();
        EXPECT_EQ(client.width(), size.width());
        EXPECT_EQ(w->welcome->geometry(), QRect(2, 2, client.width() - 4, client.height() - 36));
        EXPECT_EQ(find(*w, "Members")->geometry(), QRect(2, 2, client.width() - 4, client.height() - 36));
        EXPECT_EQ(w->ALScrollingText1->y(), client.height() - 40);
    }
    w->hide();
}

}  // namespace
