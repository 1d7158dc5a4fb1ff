/*
 * Checks a branch's funeral schedule and the weekly funeral returns, from database rows to slot
 * lines, sheet cells, CSV files and a real workbook. The early tests insert rows through funeral()
 * and compare what weekRows, daySchedule and daySheet make of them; the later ones mostly log in,
 * set dates and boxes on the panel and click Button156. The fixture replaces the spreadsheet
 * opener with one that records paths in opened, and readBook loads such a path through Python and
 * openpyxl. The clock is frozen at 09:04:07, so the names of the day files can be written out in
 * full.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStringDecoder>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>

#include "platform/office/Workbook.h"
#include "platform/sysinfo/SysInfo.h"
#include "reports/ReportPanel.h"
#include "reports/FuneralSchedule.h"
#include "shared/Config.h"
#include "support/Fixture.h"
#include "support/Screens.h"

using namespace testing_hvx;
namespace fs = reports::funsched;

namespace {

const QDate kSchedDay(2024, 6, 12);   // a Wednesday

// Only positions 0 and 40 of the 141 flags are on, so the operator in these tests gets by with the
// smallest set of rights they need.
QString schedRights() {
    QString r(141, QLatin1Char('0'));
    r[0] = QLatin1Char('1');
    r[40] = QLatin1Char('1');   // the Branch tab and its reports
    return r;
}

QDateTime on(const QDate& d, int h, int m, int s = 0) { return QDateTime(d, QTime(h, m, s)); }

using Cols = std::vector<std::pair<const char*, QVariant>>;

class FuneralScheduleTest : public AppTest {
protected:
    // The time 09:04:07 reappears as 9-4-7, without leading zeros, in the names of the day files.
    void SetUp() override {
        AppTest::SetUp();
        reportsDir = std::make_unique<QTemporaryDir>();
        qputenv("HVX_REPORTS", reportsDir->path().toUtf8());
        sysinfo::setNow(on(kSchedDay, 9, 4, 7));
        db().exec(QStringLiteral("insert into install (LongName, inst_naam) values ('Imbali Life', 'Imbali')"));
        // No spreadsheet program is started by a test. The path is recorded before the answer is
        // given, so opened also holds a workbook whose opening is reported as failed through
        // openerWorks.
        office::setOpener([this](const QString& p) {
            opened << p;
            return openerWorks;
        });
    }
    void TearDown() override {
        // The opener captured a pointer to this fixture, so it has to be replaced before the
        // fixture is destroyed.
        office::setOpener({});
        qunsetenv("HVX_REPORTS");
        AppTest::TearDown();
    }
    // A funeral row: the schedule's usual values, then the given columns.
    void funeral(const Cols& given) {
        // The default tohomeest of 7 matters: a row that sets nothing but MortToHome already has a
        // usable estimate for that leg and lands in a slot. Tests that want no such leg must blank
        // the estimate or leave the time out.
        Cols cols = {{"Branch", "Borelo"}, {"bodytag", "B0"}, {"DecName", "Dube"}, {"Coffin", "Pine"}, {"VehReg", "CA1"},
                     {"fundrv", "Drv"},    {"funass", "Ass"},  {"travmtoh", "Area1"}, {"LowerPlace", "Cem"}, {"TentChairCost", "0.00"},
                     {"authno", "A1"},     {"tohomeest", "7"}};
        // A given column replaces the default of the same name, otherwise it is appended. The
        // search covers columns appended earlier too, so if a name is given twice the last value
        // wins. Names are compared with case: "branch" would not replace "Branch" but add a second
        // column to the insert.
        for (const auto& g : given) {
            auto it = std::find_if(cols.begin(), cols.end(), [&](const auto& c) { return qstrcmp(c.first, g.first) == 0; });
            if (it != cols.end()) it->second = g.second;
            else cols.push_back(g);
        }
        // Column names become part of the SQL text while values are bound, so a name such as
        // "Dlamini, Sipho" needs no quoting.
        QStringList names, marks;
        db::Params values;
        for (const auto& [n, v] : cols) {
            names << QString::fromLatin1(n);
            marks << QStringLiteral("?");
            values << v;
        }
        db().exec(QStringLiteral("insert into funeral (%1) values (%2)").arg(names.join(u','), marks.join(u',')), values);
    }
    // Fetches the seven days that end on d, as the week run needs them, and then builds just d.
    // Rows of the other six days therefore reach daySchedule and must be left out there.
    fs::Day day(const QString& branch = QStringLiteral("Borelo"), const QDate& d = kSchedDay) {
        return fs::daySchedule(branch, d, fs::weekRows(db(), branch, d.addDays(-6), d));
    }
    std::unique_ptr<MainWindow> open(const QString& branch) {
        Operator o;
        o.code = QStringLiteral("SIPHO1");
        o.name = QStringLiteral("Sipho Sched");
        o.rights = schedRights();
        o.branch = branch;
        givenOperator(o);
        auto w = makeWindow();
        login(*w, o.code, o.password);
        EXPECT_TRUE(w->session.loggedIn);
        w->get<ReportPanel>()->Reports1Click();
        return w;
    }
    // The default filter sees CSV files alone, so the workbook in the same folder does not count
    // towards the expected lists.
    QStringList files(const QString& filter = QStringLiteral("*.csv")) const {
        return QDir(reportsDir->path()).entryList({filter}, QDir::Files, QDir::Name);
    }
    // Reads a day or returns file in the code page it is written in. The last line must end in
    // CRLF as well; that pair is cut off before the split, so 23 written lines give 23 entries and
    // no empty one.
    QStringList fileLines(const QString& name) const {
        QFile f(QDir(reportsDir->path()).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(name)};
        const QByteArray raw = f.readAll();
        EXPECT_TRUE(raw.endsWith("\r\n")) << name.toStdString();
        QStringDecoder dec("windows-1252");
        QString text = dec(raw);
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // Every sheet of a workbook as read back by openpyxl: title, orientation, cells.
    QJsonArray readBook(const QString& path) {
        QProcess py;
        // The system interpreter is preferred to whatever python3 the PATH finds first, because
        // the script needs openpyxl to be installed for it.
        py.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral(R"(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None: cells[c.coordinate] = c.value
    out.append({"title": ws.title, "orientation": ws.page_setup.orientation or "", "cells": cells})
print(json.dumps(out))
)"),
                  path});
        EXPECT_TRUE(py.waitForFinished(60000));
        // A failed script is reported with its own error text and gives an empty array. Callers
        // assert the number of sheets next, so they stop there and do not compare missing cells.
        if (py.exitCode() != 0) {
            ADD_FAILURE() << py.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    }
    static QString cell(const QJsonArray& book, int sheet, const char* ref) {
        return book.at(sheet).toObject().value(QStringLiteral("cells")).toObject().value(QString::fromLatin1(ref)).toString(QStringLiteral("<none>"));
    }
    std::unique_ptr<QTemporaryDir> reportsDir;
    QStringList opened;
    bool openerWorks = true;
};

// Slots are half hours from 08:00, numbered from 0: 08:29 is still slot 0, 08:30 is slot 1 and
// 16:59 is slot 17. Slot 18 is open-ended and takes everything from 17:00 on, such as 22:10. A
// start before 08:00 has no slot at all.
TEST_F(FuneralScheduleTest, StartTimesFallIntoTheirSlots) {
    struct Case { QTime at; int slot; } cases[] = {
        {QTime(7, 59), -1}, {QTime(8, 0), 0}, {QTime(8, 29), 0}, {QTime(8, 30), 1},
        {QTime(16, 59), 17}, {QTime(17, 0), 18}, {QTime(22, 10), 18},
    };
    for (const Case& c : cases) {
        db().exec(QStringLiteral("delete from funeral"));
        funeral({{"ChurchToGrave", QDateTime(kSchedDay, c.at)}, {"toGraEst", "5"}});
        const fs::Day d = day();
        // Stays -1 when the nineteen slots all equal their empty text, which is what 07:59
        // expects.
        int placed = -1;
        for (int i = 0; i < 19; ++i)
            if (d.slots[i] != fs::emptySlot(i)) placed = i;
        EXPECT_EQ(placed, c.slot) << c.at.toString().toStdString();
        if (placed >= 0) { EXPECT_TRUE(d.slots[placed].contains(c.at.toString(QStringLiteral("HH:mm:ss")))); }
    }
    // An empty slot carries its time as the fourth field and nothing but blanks in the others. Its
    // 14 commas matter later, when the line is split into sheet cells.
    EXPECT_EQ(fs::emptySlot(0), QStringLiteral(" , , ,08:00 , , , , , , , , , , ,"));
    EXPECT_EQ(fs::emptySlot(0).size(), 33);
}

// A funeral has up to three legs, each with a start time and an estimate, and a leg is placed when
// it starts on the day and its estimate is a whole number above zero. The legs are judged one by
// one, so a row can fill two slots, or lose one leg and keep another. The rows below each take one
// such rule.
TEST_F(FuneralScheduleTest, SlotLinesOfADay) {
    // One funeral in two slots, a comma in a name, tent "0.00".
    funeral({{"bodytag", "B1"}, {"DecName", "Dlamini, Sipho"}, {"MortToHome", on(kSchedDay, 9, 10)}, {"ChurchToGrave", on(kSchedDay, 14, 0)},
             {"toGraEst", "4"}});
    // Its Home To Church leg in the same slot; tent "0", no distance, no authorisation.
    funeral({{"bodytag", "B2"}, {"DecName", "Moyo"}, {"TentChairCost", "0"}, {"tohomeest", ""}, {"authno", ""},
             {"HomeToChurch", on(kSchedDay, 9, 20)}, {"toShuEst", "3"}});
    // Estimates empty, 0 and negative: nothing.
    funeral({{"bodytag", "B3"}, {"tohomeest", ""}, {"MortToHome", on(kSchedDay, 10, 0)}, {"HomeToChurch", on(kSchedDay, 10, 5)},
             {"toShuEst", "0"}, {"ChurchToGrave", on(kSchedDay, 10, 10)}, {"toGraEst", "-2"}});
    // "12.5": the leg is left out and named.
    funeral({{"bodytag", "B4"}, {"MortToHome", on(kSchedDay, 11, 0)}, {"ChurchToGrave", on(kSchedDay, 11, 10)}, {"toGraEst", "12.5"}});
    // Another branch by case or a trailing blank, a cancelled authorisation: never.
    funeral({{"bodytag", "B5"}, {"Branch", "borelo"}, {"MortToHome", on(kSchedDay, 12, 0)}});
    funeral({{"bodytag", "B6"}, {"Branch", "Borelo "}, {"MortToHome", on(kSchedDay, 12, 0)}});
    funeral({{"bodytag", "B7"}, {"authcan", "Y"}, {"MortToHome", on(kSchedDay, 12, 0)}});
    funeral({{"bodytag", "B8"}, {"Branch", "Castry"}, {"MortToHome", on(kSchedDay, 12, 0)}});
    // A leg with an estimate but no start time.
    funeral({{"bodytag", "B9"}, {"toShuEst", "6"}, {"MortToHome", on(kSchedDay, 13, 0)}});
    // A 23:59:30 leg counts when another leg selects the row; the day before does not.
    funeral({{"bodytag", "B10"}, {"MortToHome", on(kSchedDay, 10, 30)}, {"ChurchToGrave", on(kSchedDay, 23, 59, 30)}, {"toGraEst", "1"}});
    funeral({{"bodytag", "B11"}, {"MortToHome", on(kSchedDay.addDays(-1), 10, 0)}});

    const fs::Day d = day();
    // Two time styles are expected: the MortToHome leg prints without padding, 9:10 or 11:0, and
    // the other legs as 09:20:00. The tent field is Y for "0.00" but blank for "0", so it is the
    // text that counts and not the amount.
    const QString b1 = QStringLiteral("B1 , Dlamini, Sipho , Pine , 9:10 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1");
    const QString b2 = QStringLiteral("B2 , Moyo , Pine , 09:20:00 , CA1 , Drv , Ass , Area1 , Cem , ,  ,  , ");
    // The distance stays 7, the tohomeest value, although this leg's own estimate is 4.
    const QString b1grave = QStringLiteral("B1 , Dlamini, Sipho , Pine , 14:00:00 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1");
    QStringList expected;
    for (int i = 0; i < 19; ++i) expected << fs::emptySlot(i);
    // 09:10 and 09:20 share the slot that starts at 09:00, which is (9 - 8) * 2 = 2. Two funerals
    // in one slot stand on a single line, joined by a blank, a comma and two blanks.
    expected[2] = b1 + QStringLiteral(" ,  ") + b2;
    expected[5] = QStringLiteral("B10 , Dube , Pine , 10:30 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1");
    // B4 keeps its 11:00 leg although the estimate of its other leg cannot be read.
    expected[6] = QStringLiteral("B4 , Dube , Pine , 11:0 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1");
    expected[10] = QStringLiteral("B9 , Dube , Pine , 13:0 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1");
    expected[12] = b1grave;
    // B10 is fetched for its 10:30 leg, and its 23:59:30 leg then falls into the open last slot.
    expected[18] = QStringLiteral("B10 , Dube , Pine , 23:59:30 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1");
    EXPECT_EQ(d.slots, expected);
    // One fault, for B4. The empty, 0 and -2 estimates of B3 drop their legs without being
    // reported.
    ASSERT_EQ(d.faults.size(), 1);
    EXPECT_TRUE(d.faults[0].contains(QStringLiteral("\"12.5\""))) << d.faults[0].toStdString();
    EXPECT_TRUE(d.faults[0].contains(QStringLiteral("B4")));
    // The day before holds only its own funeral.
    EXPECT_TRUE(day(QStringLiteral("Borelo"), kSchedDay.addDays(-1)).slots[4].startsWith(QStringLiteral("B11 , ")));
}

// daySheet splits each slot line at its commas and leaves the blanks on the pieces, so the
// expected texts carry the leading and trailing blanks exactly. Those blanks show where a piece
// came from: "  B2 " starts a second entry, " A2" ends a line.
TEST_F(FuneralScheduleTest, SheetCellsOfADay) {
    QStringList slots;
    for (int i = 0; i < 19; ++i) slots << fs::emptySlot(i);
    const QString one = QStringLiteral("B1 , Dlamini, Sipho , Pine , 9:10 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1");
    const QString two = QStringLiteral("B2 , Moyo , Pine , 8:5 , CA1 , Drv , Ass , Area1 , Cem , ,  , 7 , A2");
    slots[0] = two + QStringLiteral(" ,  ") + two;
    slots[1] = one;
    std::map<std::pair<int, int>, QString> at;
    for (const office::Cell& c : fs::daySheet(3, QStringLiteral("Castry"), QStringLiteral("Head Office"), kSchedDay, slots)) {
        EXPECT_EQ(c.sheet, 3);
        // Cells count from 0; the key adds 1 so that the table below reads like spreadsheet rows
        // and columns.
        at[{c.row + 1, c.col + 1}] = c.text;
    }
    // Rows 1 to 4 are headings. Two entries of 08:00 take rows 5 and 6, the single one of 08:30
    // takes row 7, and the 17 empty slots fill rows 8 to 24.
    const struct { int row, col; const char* text; } cases[] = {
        {1, 1, "Branch : Castry"}, {2, 1, "Head Office"}, {3, 1, "Date"}, {3, 2, "12/Jun/2024"}, {3, 6, "Wednesday"},
        {4, 1, "Body Nr"}, {4, 14, "RBP No"}, {4, 17, "Message"},
        // Two entries of 08:00: a row each, the second keeping two leading blanks.
        {5, 1, "B2 "}, {5, 13, " A2 "}, {6, 1, "  B2 "}, {6, 4, " 8:5 "}, {6, 13, " A2"},
        // The comma in the name moves Rec / FFA to column 14.
        {7, 2, " Dlamini"}, {7, 3, " Sipho "}, {7, 14, " A1"},
        // The empty-slot rows follow.
        {8, 4, "09:00 "}, {8, 1, " "}, {8, 14, " "}, {24, 4, "17:00 "},
    };
    for (const auto& c : cases) EXPECT_EQ((at[{c.row, c.col}]), QString::fromLatin1(c.text)) << c.row << "," << c.col;
    // Splitting an empty slot at its 14 commas gives 14 cells and an empty fifteenth piece, for
    // which no cell may be written.
    EXPECT_FALSE((at.count({8, 15})));
    EXPECT_FALSE((at.count({25, 4})));
}

// The week is the picked day and the six before it, 6 to 12 June 2024. B2 has legs at both ends of
// that week, B3 has an estimate that is not a number, and B4 on 5 June lies one day outside.
TEST_F(FuneralScheduleTest, TheWeekRunWritesDayFilesAndSevenSheets) {
    funeral({{"bodytag", "B1"}, {"DecName", "Dlamini, Sipho"}, {"MortToHome", on(kSchedDay, 8, 5)}});
    funeral({{"bodytag", "B2"}, {"MortToHome", on(kSchedDay, 8, 10)}, {"HomeToChurch", on(kSchedDay.addDays(-6), 16, 0)}, {"toShuEst", "9"}});
    funeral({{"bodytag", "B3"}, {"MortToHome", on(kSchedDay.addDays(-2), 9, 0)}, {"ChurchToGrave", on(kSchedDay.addDays(-2), 9, 5)},
             {"toGraEst", "x"}});
    funeral({{"bodytag", "B4"}, {"MortToHome", on(kSchedDay.addDays(-7), 9, 0)}});
    auto w = open(QStringLiteral("Head Office"));
    ReportPanel& p = *w->get<ReportPanel>();
    p.ComboBox158->setEditText(QStringLiteral("Cas"));   // short: the run takes Borelo
    p.date("dt77")->setDate(kSchedDay);
    p.box("CheckBox469")->setChecked(true);
    p.Button156Click();
    ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();

    // The seven days began in one second: the plain name holds the last day written (the oldest).
    QStringList names{QStringLiteral("Funeral_arrang_9-4-7.csv")};
    // Six dated names, 12 back to 7 June; with the plain name that makes seven files. Month and
    // day have no leading zeros.
    for (int k = 0; k < 6; ++k) {
        const QDate d = kSchedDay.addDays(-k);
        names << QStringLiteral("Funeral_arrang_9-4-7_%1-%2-%3.csv").arg(d.year()).arg(d.month()).arg(d.day());
    }
    names.sort();
    EXPECT_EQ(files(), names);
    QStringList today = fileLines(QStringLiteral("Funeral_arrang_9-4-7_2024-6-12.csv"));
    // Four heading lines and nineteen slots: slot i stands at index i + 4, so 08:00 is at 4 and
    // 17:00 at 22.
    ASSERT_EQ(today.size(), 23);
    EXPECT_EQ(today.mid(0, 4), (QStringList{
        "Branch : ,Borelo", " , , ", "Date , 12/Jun/2024 , , , , ,Wednesday",
        "Body No , Surname , Coffin , Actual Time , Vehicle , Driver , Assistant , Area , Lowering Machine , Shift , Tent , Distance , "
        "Rec / FFA , RBP NO , PR , FL , Message "}));
    // B1 at 8:05 and B2 at 8:10 share the 08:00 slot. The comma inside the name is written as it
    // is, which adds a field to that line.
    EXPECT_EQ(today[4], QStringLiteral("B1 , Dlamini, Sipho , Pine , 8:5 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1 ,  "
                                       "B2 , Dube , Pine , 8:10 , CA1 , Drv , Ass , Area1 , Cem , , Y , 7 , A1"));
    EXPECT_EQ(today[22], fs::emptySlot(18));
    const QStringList oldest = fileLines(QStringLiteral("Funeral_arrang_9-4-7.csv"));
    ASSERT_EQ(oldest.size(), 23);
    EXPECT_EQ(oldest[2], QStringLiteral("Date , 06/Jun/2024 , , , , ,Thursday"));
    // Index 20 is slot 16, which starts at 16:00: the HomeToChurch leg of B2, six days before its
    // other leg.
    EXPECT_TRUE(oldest[20].startsWith(QStringLiteral("B2 , Dube , Pine , 16:00:00 ,")));

    // The workbook: written whole in the reports folder, then opened; the oldest day first.
    ASSERT_EQ(opened.size(), 1);
    // Sheets run from the oldest day to the picked one, so sheet 0 is 6 June, sheet 5 is 11 June,
    // which has no funerals, and sheet 6 is 12 June.
    const QJsonArray book = readBook(opened[0]);
    ASSERT_EQ(book.size(), 7);
    EXPECT_EQ(cell(book, 6, "B3"), QStringLiteral("12/Jun/2024"));
    EXPECT_EQ(cell(book, 0, "B3"), QStringLiteral("06/Jun/2024"));
    EXPECT_EQ(cell(book, 0, "F3"), QStringLiteral("Thursday"));
    EXPECT_EQ(cell(book, 6, "A1"), QStringLiteral("Branch : Borelo"));
    EXPECT_EQ(cell(book, 6, "A2"), QStringLiteral("Head Office"));
    EXPECT_EQ(cell(book, 6, "M4"), QStringLiteral("Rec / FFA"));
    EXPECT_EQ(cell(book, 6, "B5"), QStringLiteral(" Dlamini"));
    // The comma moves Rec / FFA past column 13: the row break falls inside the entry.
    EXPECT_EQ(cell(book, 6, "N5"), QStringLiteral("<none>"));
    // The slot line has 14 + 13 = 27 pieces. Row 5 takes the first 13, so the last piece of B1
    // opens row 6 and B2 follows it in columns B to N.
    EXPECT_EQ(cell(book, 6, "A6"), QStringLiteral(" A1 "));
    EXPECT_EQ(cell(book, 6, "B6"), QStringLiteral("  B2 "));
    EXPECT_EQ(cell(book, 6, "N6"), QStringLiteral(" A1"));
    EXPECT_EQ(cell(book, 6, "D7"), QStringLiteral("08:30 "));
    EXPECT_EQ(cell(book, 6, "D24"), QStringLiteral("17:00 "));
    EXPECT_EQ(cell(book, 5, "D5"), QStringLiteral("08:00 "));
    EXPECT_EQ(cell(book, 5, "A5"), QStringLiteral(" "));
    EXPECT_EQ(cell(book, 5, "N5"), QStringLiteral(" "));
    EXPECT_EQ(cell(book, 5, "O5"), QStringLiteral("<none>"));

    // The x estimate is named, the rest of the week stands; one audit row at the end.
    const QString summary = p.lastRun().lines.join(u'\n');
    // The bad estimate of B3 becomes a line in the summary and does not make the run fail.
    EXPECT_TRUE(summary.contains(QStringLiteral("\"x\" is not a whole number"))) << summary.toStdString();
    EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Branch : Funeral arrangements."));
    // After a good run the date steps back a week to 5 June, the day before the oldest one
    // written, so another click would take the preceding seven days.
    EXPECT_EQ(p.date("dt77")->date(), kSchedDay.addDays(-7));
    EXPECT_EQ(p.ComboBox158->currentText(), QStringLiteral("Borelo"));

    // No spreadsheet program: the files stand and the summary says where the workbook is.
    openerWorks = false;
    // The first run moved the date, so it has to be set again to repeat the same week.
    p.date("dt77")->setDate(kSchedDay);
    p.Button156Click();
    EXPECT_FALSE(p.lastRun().failed);
    EXPECT_TRUE(p.lastRun().lines.join(u'\n').contains(QStringLiteral("no spreadsheet program opened it")));
    EXPECT_TRUE(p.lastRun().lines.join(u'\n').contains(QDir::toNativeSeparators(opened.last())));
    // The clock has not moved, so the second run uses the same names and leaves seven files, not
    // fourteen.
    EXPECT_EQ(files().size(), 7);
}

TEST_F(FuneralScheduleTest, ThePanelIsWholeAfterARunOnEveryScreen) {
    for (QSize screen : checkedScreens()) {
        // Each pass inserts the operator and the funeral again, so the tables are emptied first.
        clearTables();
        // MortToHome puts the row in the schedule and LowerDate in the weekly returns, so both
        // reports have data in the one click below.
        funeral({{"bodytag", "B1"}, {"MortToHome", on(kSchedDay, 8, 5)}, {"LowerDate", on(kSchedDay, 12, 0)}});
        sysinfo::setScreenSize(screen);
        auto w = open(QStringLiteral("Head Office"));
        ReportPanel& p = *w->get<ReportPanel>();
        p.date("dt77")->setDate(kSchedDay);
        p.box("CheckBox469")->setChecked(true);
        p.box("FunLastWeek")->setChecked(true);
        p.Button156Click();
        EXPECT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
        EXPECT_WHOLE(&p);
    }
}

// The workbook is written before the day files, and a failure at either step leaves no CSV file,
// opens nothing and fails the run. When the workbook fails, the audit row is also missing and the
// picked date stays, so the user can correct the cause and click again.
TEST_F(FuneralScheduleTest, AWorkbookThatCannotBeWrittenStopsBeforeAnyDayFile) {
    funeral({{"bodytag", "B1"}, {"MortToHome", on(kSchedDay, 8, 5)}});
    // A folder where the workbook would go.
    ASSERT_TRUE(QDir(reportsDir->path()).mkdir(QStringLiteral("Funeral_arrang_2024-6-12.xlsx")));
    auto w = open(QStringLiteral("Borelo"));
    ReportPanel& p = *w->get<ReportPanel>();
    p.date("dt77")->setDate(kSchedDay);
    p.box("CheckBox469")->setChecked(true);
    p.Button156Click();
    EXPECT_TRUE(p.lastRun().failed);
    EXPECT_TRUE(p.lastRun().lines.join(u'\n').contains(QStringLiteral("Funeral_arrang_2024-6-12.xlsx"))) << p.lastRun().lines.join(u'\n').toStdString();
    EXPECT_EQ(files(), QStringList());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_NE(lastAudit().description, QStringLiteral("Report, Branch : Funeral arrangements."));
    EXPECT_EQ(p.date("dt77")->date(), kSchedDay);

    // A name the code page cannot hold: refused by the file's name, and no day file stands.
    QDir(reportsDir->path()).rmdir(QStringLiteral("Funeral_arrang_2024-6-12.xlsx"));
    // The first letter of this name, U+0141, is not in windows-1252. The row lies on 9 June, in
    // the middle of the week, so days that could be written must not remain either.
    funeral({{"bodytag", "B2"}, {"DecName", QString::fromUtf8("\u0141ukasz")}, {"MortToHome", on(kSchedDay.addDays(-3), 8, 5)}});
    p.Button156Click();
    EXPECT_TRUE(p.lastRun().failed);
    EXPECT_TRUE(p.lastRun().lines.join(u'\n').contains(QStringLiteral("Funeral_arrang_9-4-7"))) << p.lastRun().lines.join(u'\n').toStdString();
    EXPECT_EQ(files(), QStringList());
    EXPECT_TRUE(opened.isEmpty());
}

// The returns cover funerals by LowerDate, from the same weekday a week earlier up to the picked
// day, and split them into a members sheet and a cash sheet by FunType. The first half calls
// weeklyReturns directly for two branches; the second runs it through the panel and reads the
// files and the workbook.
TEST_F(FuneralScheduleTest, WeeklyReturns) {
    const QDate start = kSchedDay.addDays(-7);
    // Costs and texts that the rows share. Most values differ from one another, so an amount that
    // lands under the wrong heading shows up in the comparisons at the end.
    const Cols money = {{"user", "Thandi"}, {"datedone", on(start, 8, 0)}, {"LidNo", "00100001"}, {"MemType", "Family"},
                        {"DeathDate", on(start, 0, 0)}, {"MortNo", "M9"}, {"TransAmount", "150.00"}, {"FlowerCost", "80.00"},
                        {"FlowerDesc", "Roses"}, {"StoneCost", "900.00"}, {"StoneDesc", "T12"}, {"AHOutCost", "40.00"},
                        {"AHInCost", "30.00"}, {"PrepareCost", "20.00"}, {"PrepareBody", "Y"}, {"Rec1Nr", "R77"}, {"bnveh", "BV1"},
                        {"upgradetot", "99.00"}, {"vat", "15.00"}};
    // The columns in more come after the shared ones, and funeral() lets the last value win, so a
    // row can override any of them.
    auto with = [&](Cols more) {
        Cols c = money;
        c.insert(c.end(), more.begin(), more.end());
        funeral(c);
    };
    // W1 to W3 test the ends of the range: 5 June at 00:02 is in, while 00:00:30 that day and
    // 23:59:30 on 12 June are out.
    with({{"bodytag", "W1"}, {"FunType", "Imbali Policy"}, {"LowerDate", on(start, 0, 2)}, {"invamount", "12000.00"}});
    with({{"bodytag", "W2"}, {"FunType", "Imbali Policy"}, {"LowerDate", on(start, 0, 0, 30)}});
    with({{"bodytag", "W3"}, {"FunType", "Imbali Policy"}, {"LowerDate", on(kSchedDay, 23, 59, 30)}});
    with({{"bodytag", "W4"}, {"FunType", "Cash Funeral"}, {"LowerDate", on(kSchedDay, 10, 0)}});
    // The type has to match the policy name exactly, with case. An empty type and "imbali policy"
    // both go to the cash sheet.
    with({{"bodytag", "W5"}, {"FunType", ""}, {"LowerDate", on(kSchedDay, 10, 1)}});
    with({{"bodytag", "W6"}, {"FunType", "imbali policy"}, {"LowerDate", on(kSchedDay, 10, 2)}});
    with({{"bodytag", "W7"}, {"FunType", "Imbali Policy"}, {"LowerDate", on(kSchedDay, 11, 0)}, {"invamount", "12000"}, {"Branch", "Castry"}});
    with({{"bodytag", "W8"}, {"FunType", "Imbali Policy"}, {"LowerDate", on(kSchedDay, 11, 1)}, {"invamount", " 17000.00"}});
    with({{"bodytag", "W9"}, {"FunType", "Imbali Policy"}, {"LowerDate", on(kSchedDay, 11, 2)}, {"invamount", "12000.50"}});
    with({{"bodytag", "W10"}, {"FunType", "Imbali Policy"}, {"LowerDate", on(kSchedDay, 11, 3)}, {"Branch", "borelo"}});

    // A branch name is matched with case, so Borelo leaves out W10 of "borelo" as well as W7 of
    // Castry. Head Office takes in all branches and is recognised in any case; its name still
    // prints as it was typed.
    struct Case { const char* branch; QStringList members, cash; } cases[] = {
        {"Borelo", {"W1", "W8", "W9"}, {"W4", "W5", "W6"}},
        {"head OFFICE", {"W1", "W7", "W8", "W9", "W10"}, {"W4", "W5", "W6"}},
    };
    for (const Case& c : cases) {
        const fs::Returns r = fs::weeklyReturns(db(), QString::fromLatin1(c.branch), QStringLiteral("Imbali Policy"), QStringLiteral("4385.97"),
                                                kSchedDay);
        std::map<std::tuple<int, int, int>, QString> at;
        for (const office::Cell& cell : r.book.cells) at[{cell.sheet, cell.row + 1, cell.col + 1}] = cell.text;
        QStringList members, cash;
        // Data starts at row 5. The loops read the body tags, column 6 on the members sheet and 5
        // on the cash sheet, and stop at the first row without one, so a gap would shorten the
        // list and fail the comparison.
        for (int row = 5; at.count({0, row, 6}); ++row) members << at[{0, row, 6}];
        for (int row = 5; at.count({1, row, 5}); ++row) cash << at[{1, row, 5}];
        EXPECT_EQ(members, c.members) << c.branch;
        EXPECT_EQ(cash, c.cash) << c.branch;
        // The extra line is the heading.
        EXPECT_EQ(r.policyLines.size(), c.members.size() + 1);
        EXPECT_EQ(r.memberLines, QStringList{"Auth No , Member , Deceased , Date , Amount , Mortuary ,"});
        EXPECT_EQ((at[{0, 1, 1}]), QStringLiteral("Branch : ") + QString::fromLatin1(c.branch));
    }

    // Through the panel, as a branch user: both files line by line, the sheets read back;
    // the repatriation amount as hvx.conf gives it.
    ASSERT_EQ(Config::write(folder(), {{QStringLiteral("Repatriation"), QStringLiteral("4500.00")}}), QString());
    auto w = open(QStringLiteral("Borelo"));
    ReportPanel& p = *w->get<ReportPanel>();
    // One date is enough: FunDay3, the start of the range, is expected to follow from it as seven
    // days earlier.
    p.date("FunDay2")->setDate(kSchedDay);
    p.box("FunLastWeek")->setChecked(true);
    p.Button156Click();
    ASSERT_FALSE(p.lastRun().failed) << p.lastRun().lines.join(u'\n').toStdString();
    // The Pol file carries just the heading line of memberLines, while the policy funerals go into
    // the cash file: W1, W8 and W9 under one heading, so four lines.
    EXPECT_EQ(files(), (QStringList{"FuneralLastWeek_Pol6_12.csv", "FuneralLastWeek_cash6_12.csv"}));
    EXPECT_EQ(fileLines(QStringLiteral("FuneralLastWeek_Pol6_12.csv")), QStringList{"Auth No , Member , Deceased , Date , Amount , Mortuary ,"});
    const QStringList policy = fileLines(QStringLiteral("FuneralLastWeek_cash6_12.csv"));
    ASSERT_EQ(policy.size(), 4);
    EXPECT_EQ(policy[0], QStringLiteral("Auth No , Deceased , Date , Amount , body tag, Mortuary , Transport , Vehicle , Coffin Price , Coffin , "
                                        "Cremation , Tent Chairs , P/A System , Toilet , Mortuary Fee , Lowering Device , Programmes , "
                                        "Flowers , Flowers Desc , TombStone, TombStone No ,Shroud , Wooden Cross , Bodybag , Blanket , "
                                        "Telephone , Admin Fee , Handling Fee , Service Fee , After Hours In, After Hours Out , "
                                        "Body Preparation, Coffin Stand , Vat"));
    EXPECT_EQ(policy[1], QStringLiteral("A1 , Dube , 05/Jun/2024 , 12000.00 , W1 , M9 , 150.00 , CA1 ,  , Pine ,  , 0.00 ,  ,  ,  ,  ,  , "
                                        "80.00 , Roses , 900.00 , T12 ,  ,  ,  ,  ,  ,  ,  ,  , 30.00 , 40.00 , 20.00 ,  , 15.00"));
    // 34 fields to match the 34 headings. Empty fields keep their separators, so no value moves to
    // the left.
    EXPECT_EQ(policy[1].split(QStringLiteral(" , ")).size(), 34);
    EXPECT_EQ(lastAudit().description, QStringLiteral("Report, Branch : Funeral last week."));
    EXPECT_EQ(p.findChild<QDateEdit*>(QStringLiteral("FunDay3"))->date(), start);

    ASSERT_EQ(opened.size(), 1);
    const QJsonArray book = readBook(opened[0]);
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(book.at(0).toObject().value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));
    EXPECT_EQ(book.at(1).toObject().value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));
    const struct { int sheet; const char* ref; const char* text; } cells[] = {
        {0, "A1", "Branch : Borelo"}, {0, "E1", "Members Weekly Returns"}, {0, "A3", "User"}, {0, "BA3", "Repatriation"},
        {0, "AR3", "<none>"}, {0, "AS3", "Booking Vehicle"}, {0, "AZ3", "Upgrade Total"},
        {0, "B5", "05/Jun/2024 08:00:00"}, {0, "F5", "W1"}, {0, "BA5", "4500.00"}, {0, "AS5", "BV1"},
        {0, "BA6", "4500.00"}, {0, "BA7", "<none>"},
        {1, "E1", "Cash Weekly Returns"}, {1, "F3", "Auth No"}, {1, "F5", "R77"},
        {1, "X3", "Flowers"}, {1, "Y3", "Flowers Code"}, {1, "Z3", "TombStone"}, {1, "AA3", "Tombstone No"}, {1, "AB3", "Shroud"},
        {1, "X5", "80.00"}, {1, "Y5", "Roses"}, {1, "Z5", "900.00"}, {1, "AA5", "<none>"}, {1, "AK5", "40.00"}, {1, "AL5", "Y"},
        {1, "AU3", "Booking Vehicle"}, {1, "AU5", "BV1"}, {1, "BB3", "Upgrade Total"}, {1, "BB5", "99.00"}, {1, "BC3", "<none>"},
    };
    for (const auto& c : cells) EXPECT_EQ(cell(book, c.sheet, c.ref), QString::fromLatin1(c.text)) << c.sheet << " " << c.ref;
}

}  // namespace
