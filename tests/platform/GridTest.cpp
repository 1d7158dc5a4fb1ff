// The string grid's cell calls, its one fill (from a query, a result or a
// prepared block), typed sorting, row colours, the draw hook and the
// selection kept over a refill, against the model behind the view.
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <cmath>
#include <set>

#include "platform/ui/Ui.h"
#include "support/Fixture.h"
#include "support/GridRows.h"

using namespace testing_hvx;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QStringLiteral("create table if not exists gridprobe (tranid int auto_increment primary key, name text null, "
                                 "amount int null, day date null, at datetime null, code varchar(20) null)"));
        db().exec(QStringLiteral("truncate table gridprobe"));
        holder = std::make_unique<QWidget>();
        holder->resize(800, 600);
        grid = std::make_unique<ui::StringGrid>(holder.get(), "Probe", 4, 2);
        grid->setGeometry(0, 0, 700, 500);
    }
    db::Connection& db() { return database(); }
    // The data rows as "a|b|c" lines.
    QStringList rows(const ui::StringGrid& g) const {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.colCount(); ++c) cells << g.cell(c, r);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    void insert(const QString& name, const QVariant& amount, const QVariant& day, const QVariant& at, const QString& code) {
        db().exec(QStringLiteral("insert into gridprobe (name, amount, day, at, code) values (?, ?, ?, ?, ?)"),
                  {name, amount, day, at, code});
    }
    std::unique_ptr<QWidget> holder;
    std::unique_ptr<ui::StringGrid> grid;
};

// The cell calls as panels make them, each step checked against what the
// grid then holds: rows and columns grow as cells are written beyond them,
// row 0 is the heading, inserted rows push the rest down.
TEST_F(GridTest, CellCallsAddressColumnAndRowWithTheHeadingAsRowZero) {
    struct Step {
        const char* what;
        std::function<void(ui::StringGrid&)> act;
        int rows, cols;
        QStringList data;
    };
    const Step steps[] = {
        {"new", [](ui::StringGrid&) {}, 2, 4, {"|||"}},
        {"write beyond the rows", [](ui::StringGrid& g) { g.setCell(1, 3, QStringLiteral("b3")); }, 4, 4, {"|||", "|||", "|b3||"}},
        {"write beyond the columns", [](ui::StringGrid& g) { g.setCell(4, 1, QStringLiteral("e1")); }, 4, 5, {"||||e1", "||||", "|b3|||"}},
        {"shorter text in place", [](ui::StringGrid& g) { g.setCell(1, 3, QStringLiteral("b")); }, 4, 5, {"||||e1", "||||", "|b|||"}},
        {"longer text", [](ui::StringGrid& g) { g.setCell(1, 3, QStringLiteral("bbbbbb")); }, 4, 5, {"||||e1", "||||", "|bbbbbb|||"}},
        {"insert before row 1", [](ui::StringGrid& g) { g.insertRow(1); }, 5, 5, {"||||", "||||e1", "||||", "|bbbbbb|||"}},
        {"insert past the end", [](ui::StringGrid& g) { g.insertRow(99); }, 6, 5, {"||||", "||||e1", "||||", "|bbbbbb|||", "||||"}},
        {"fewer rows", [](ui::StringGrid& g) { g.setRowCount(3); }, 3, 5, {"||||", "||||e1"}},
        {"fewer columns", [](ui::StringGrid& g) { g.setColCount(3); }, 3, 3, {"||", "||"}},
        {"clear", [](ui::StringGrid& g) { g.setCell(0, 2, QStringLiteral("x")); g.clearRows(); }, 2, 3, {"||"}},
        {"no data rows", [](ui::StringGrid& g) { g.setRowCount(1); }, 1, 3, {}},
    };
    grid->setHeadings({QStringLiteral("A"), QStringLiteral("B")});
    for (const Step& s : steps) {
        s.act(*grid);
        EXPECT_EQ(grid->rowCount(), s.rows) << s.what;
        EXPECT_EQ(grid->colCount(), s.cols) << s.what;
        EXPECT_EQ(rows(*grid), s.data) << s.what;
    }
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("A"));
    EXPECT_EQ(grid->cell(1, 0), QStringLiteral("B"));
    EXPECT_EQ(grid->widget()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    EXPECT_EQ(grid->cell(7, 1), QString());    // outside: empty
    EXPECT_EQ(grid->cell(0, 40), QString());
    grid->setCell(0, 0, QStringLiteral("Name"));
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("Name"));
}

// A list filled from a query shows every value as the panels formatted it
// cell by cell: numbers as digits, the short date, date and time, its own
// format, fixed and computed columns, NULL and zero dates as nothing; the
// same whether streamed or read into a result first.
TEST_F(GridTest, QueryFillShowsValuesAsThePanelsFormattedThem) {
    const QDateTime t1(QDate(2024, 1, 5), QTime(9, 30, 7)), t2(QDate(1999, 12, 31), QTime(23, 59, 59));
    insert(QStringLiteral("Zo\u00eb \u2013 Ndlovu"), 120, QDate(2024, 1, 5), t1, QStringLiteral("A1"));
    insert(QStringLiteral("Abel"), -7, QVariant(), t2, QString());
    insert(QString(), QVariant(), QDate(2024, 1, 5), t1, QStringLiteral("B2"));
    db().exec(QStringLiteral("set session sql_mode = ''"));
    db().exec(QStringLiteral("insert into gridprobe (name, day, at) values ('Zero', '0000-00-00', '0000-00-00 00:00:00')"));
    db().exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"));
    grid->setColCount(9);
    const std::vector<ui::Show> shows = {
        ui::text(QStringLiteral("NAME")), ui::text(QStringLiteral("amount")), ui::date(QStringLiteral("day")),
        ui::dateTime(QStringLiteral("at")), ui::dateFormat(QStringLiteral("at"), QStringLiteral("dd/MM HH:mm")),
        ui::text(QStringLiteral("at")), ui::fixed(QStringLiteral("Y")),
        ui::computed([](const db::Row& r) { return r.str(u"code").isEmpty() ? QStringLiteral("none") : r.str(u"code").toLower(); }),
        ui::blank()};
    const QString sql = QStringLiteral("select * from gridprobe where tranid > ? order by tranid");
    QStringList expected;
    for (const db::Row& r : db().query(sql, {0})) {
        const QDate d = r.date(u"day");
        const QDateTime at = r.dateTime(u"at");
        expected << QStringList{r.str(u"name"), r.isNull(u"amount") ? QString() : QString::number(r.toInt(u"amount")),
                                d.isValid() ? d.toString(ui::kShortDate) : QString(),
                                at.isValid() ? at.date().toString(ui::kShortDate) + QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm:ss")) : QString(),
                                at.isValid() ? at.toString(QStringLiteral("dd/MM HH:mm")) : QString(), r.str(u"at"), QStringLiteral("Y"),
                                r.str(u"code").isEmpty() ? QStringLiteral("none") : r.str(u"code").toLower(), QString()}
                        .join(QLatin1Char('|'));
    }
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(expected[0], QStringLiteral("Zo\u00eb \u2013 Ndlovu|120|05/Jan/2024|05/Jan/2024 09:30:07|05/01 09:30|2024-01-05 09:30:07|Y|a1|"));
    EXPECT_EQ(expected[3], QStringLiteral("Zero||||||Y|none|"));

    EXPECT_EQ(grid->fill(db(), sql, {0}, shows), 4u);
    EXPECT_EQ(rows(*grid), expected);
    grid->clearRows();
    grid->fill(db().query(sql, {0}), shows);
    EXPECT_EQ(rows(*grid), expected);
    grid->clearRows();
    grid->fill(db().query(QStringLiteral("select * from gridprobe order by tranid")), shows);   // the text protocol
    EXPECT_EQ(rows(*grid), expected);

    // Fewer rows than asked for: the rest empty; a cap lists the first rows only.
    EXPECT_EQ(grid->fill(db(), sql, {2}, shows, 6), 2u);
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(rows(*grid).mid(0, 2), expected.mid(2, 2));
    EXPECT_EQ(rows(*grid).last(), QStringLiteral("||||||||"));
    EXPECT_EQ(grid->fill(db(), sql, {0}, shows, 2, 3), 4u);
    EXPECT_EQ(rows(*grid), expected.mid(0, 3));
    // A column the query does not have is said so.
    EXPECT_THROW(grid->fill(db(), sql, {0}, {ui::text(QStringLiteral("nothere"))}), db::Error);
}

// Two columns joined, and a column read unless it is too short, show what a
// computed column made of the same values showed: a missing value reads as
// empty, characters count as the text shows them.
TEST_F(GridTest, JoinedAndPreferredColumnsShowWhatTheValuesMake) {
    struct Case {
        QVariant name, code;
        const char* joined;
        const char* preferred;
    };
    const Case cases[] = {
        {QStringLiteral("Oak"), QStringLiteral("C1"), "Oak / C1", "C1"},
        {QStringLiteral("Oak casket"), QStringLiteral("C1"), "Oak casket / C1", "Oak casket"},
        {QVariant(), QStringLiteral("C1"), " / C1", "C1"},
        {QStringLiteral("Zo\u00eb"), QVariant(), "Zo\u00eb / ", ""},   // three characters in four bytes
        {QStringLiteral("\u00e9\u00e8\u00ea"), QStringLiteral("C2"), "\u00e9\u00e8\u00ea / C2", "C2"},
        {QString(), QString(), " / ", ""},
    };
    for (const Case& c : cases) insert(c.name.isNull() ? QString() : c.name.toString(), QVariant(), QVariant(), QVariant(), c.code.isNull() ? QString() : c.code.toString());
    db().exec(QStringLiteral("update gridprobe set name = null where name = ''"));
    db().exec(QStringLiteral("update gridprobe set code = null where code = ''"));
    grid->setColCount(2);
    grid->fill(db(), QStringLiteral("select * from gridprobe order by tranid"), {},
               {ui::joined(QStringLiteral("name"), QStringLiteral(" / "), QStringLiteral("code")),
                ui::preferred(QStringLiteral("name"), 3, QStringLiteral("code"))});
    ASSERT_EQ(grid->rowCount(), int(std::size(cases)) + 1);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(grid->cell(0, i + 1), QString::fromUtf8(cases[i].joined)) << i;
        EXPECT_EQ(grid->cell(1, i + 1), QString::fromUtf8(cases[i].preferred)) << i;
    }
    EXPECT_THROW(grid->fill(db(), QStringLiteral("select * from gridprobe"), {},
                            {ui::joined(QStringLiteral("name"), QStringLiteral(" "), QStringLiteral("nothere"))}),
                 db::Error);
}

// A list whose query rows show in several ways (forms), gathered in one go
// and arranged, shows each row as its form made it, with its sort value and
// its colour; a list filled again into the room of the one before shows
// nothing of it: no texts, sort values or colours.
TEST_F(GridTest, FormsArrangedAndARefillIntoTheOldRoom) {
    insert(QStringLiteral("b"), 100, QDate(2024, 2, 9), QVariant(), QStringLiteral("k1"));
    insert(QStringLiteral("a"), 99, QDate(2024, 1, 10), QVariant(), QStringLiteral("k2"));
    insert(QStringLiteral("c"), 5, QVariant(), QVariant(), QStringLiteral("k3"));
    grid->setColCount(3);
    const std::vector<ui::Show> numbers{ui::text(QStringLiteral("code")), ui::text(QStringLiteral("amount")), ui::date(QStringLiteral("day"))};
    const std::vector<ui::Show> texts{ui::text(QStringLiteral("code")), ui::text(QStringLiteral("name")), ui::fixed(QStringLiteral("T"))};
    auto shown = [&] { return rows(*grid).join(QLatin1Char(',')); };
    auto column = [&](int col) {
        QStringList out;
        for (int r = 1; r < grid->rowCount(); ++r) out << grid->cell(col, r);
        return out.join(QLatin1Char(','));
    };
    struct Case {
        const char* what;
        std::vector<int> forms;   // per query row: the forms it shows in, in turn
        std::vector<int> order;
        const char* rows;
        const char* byColumn1;
    };
    const Case cases[] = {
        {"each row both ways, numbers first", {0, 1, 0, 1, 0, 1}, {0, 2, 4, 1, 3, 5},
         "k1|100|09/Feb/2024,k2|99|10/Jan/2024,k3|5|,k1|b|T,k2|a|T,k3|c|T", "k2,k1,k3,k3,k2,k1"},
        {"texts only, backwards", {1, 1, 1}, {2, 1, 0}, "k3|c|T,k2|a|T,k1|b|T", "k2,k1,k3"},
        {"as gathered", {0, 0, 0}, {0, 1, 2}, "k1|100|09/Feb/2024,k2|99|10/Jan/2024,k3|5|", "k3,k2,k1"},
    };
    for (const Case& c : cases) {
        ui::ListRows list(grid->block(), numbers);
        list.addForm(texts);
        const db::Result r = db().query(QStringLiteral("select * from gridprobe order by tranid"));
        const size_t per = c.forms.size() / r.size();
        for (size_t i = 0; i < c.forms.size(); ++i) list.add(r[i / per], c.forms[i]);
        ui::GridBlock b = list.take();
        b.setRowColor(c.order.front(), Qt::red);
        b.arrange(c.order);
        grid->fill(std::move(b));
        EXPECT_EQ(shown(), QString::fromUtf8(c.rows)) << c.what;
        ASSERT_TRUE(grid->rowColor(1).isValid()) << c.what;
        for (int row = 2; row < grid->rowCount(); ++row) EXPECT_FALSE(grid->rowColor(row).isValid()) << c.what << row;
        const QString red = grid->cell(0, 1) + grid->cell(1, 1);
        grid->sortBy(1, true);
        EXPECT_EQ(column(0), QString::fromUtf8(c.byColumn1)) << c.what;
        for (int row = 1; row < grid->rowCount(); ++row)
            EXPECT_EQ(grid->rowColor(row).isValid(), grid->cell(0, row) + grid->cell(1, row) == red) << c.what << row;
    }
    // Filled again through each path: only the new rows, sorted as texts.
    const std::vector<ui::Show> plain{ui::text(QStringLiteral("name")), ui::text(QStringLiteral("code")), ui::blank()};
    const QString sql = QStringLiteral("select * from gridprobe where amount < 100 order by tranid");
    const std::vector<std::pair<const char*, std::function<void()>>> refills{
        {"streamed", [&] { grid->fill(db(), sql, {}, plain); }},
        {"a result", [&] { grid->fill(db().query(sql), plain); }},
        {"texts", [&] { fillRows(*grid, {{QStringLiteral("a"), QStringLiteral("k2")}, {QStringLiteral("c"), QStringLiteral("k3")}}); }},
    };
    for (const auto& [what, refill] : refills) {
        grid->fill(db(), QStringLiteral("select * from gridprobe order by tranid"), {}, numbers);
        grid->setRowColor(2, Qt::blue);
        grid->clearRows();   // as a panel clears before it reads: the rows shown leave their room
        refill();
        EXPECT_EQ(shown(), QStringLiteral("a|k2|,c|k3|")) << what;
        EXPECT_FALSE(grid->rowColor(1).isValid()) << what;
        EXPECT_FALSE(grid->rowColor(2).isValid()) << what;
        grid->sortBy(1, false);
        EXPECT_EQ(column(1), QStringLiteral("k3,k2")) << what;
        grid->sortBy(0, true);
        EXPECT_EQ(column(0), QStringLiteral("a,c")) << what;
    }
}

// The short date written by hand equals Qt's formatting on every kind of date.
TEST_F(GridTest, ShortDateEqualsTheFormatItStandsFor) {
    for (const QDate& d : {QDate(1899, 12, 30), QDate(1900, 1, 1), QDate(2000, 2, 29), QDate(2024, 12, 31), QDate(2099, 12, 31),
                           QDate(999, 7, 4), QDate(10000, 1, 1), QDate(-5, 3, 1), QDate()})
        EXPECT_EQ(ui::shortDate(d), d.toString(ui::kShortDate)) << d.toJulianDay();
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(ui::shortDate(QDate(2023, m, 9)), QDate(2023, m, 9).toString(ui::kShortDate));
    for (const QTime& t : {QTime(0, 0), QTime(9, 5, 7), QTime(23, 59, 59, 999), QTime()})
        EXPECT_EQ(ui::longTime(t), t.toString(QStringLiteral("HH:mm:ss")));
}

// Sorting by a column sorts by what its values are, not their texts: 100
// after 99, 09/Feb/2024 after 10/Jan/2024; texts by their characters;
// empty cells first ascending; the selected row moves with its row.
TEST_F(GridTest, SortByTypedValueKeepsTheSelectedRow) {
    insert(QStringLiteral("b"), 100, QDate(2024, 2, 9), QVariant(), QStringLiteral("k1"));
    insert(QStringLiteral("a"), 99, QDate(2024, 1, 10), QVariant(), QStringLiteral("k2"));
    insert(QStringLiteral("C"), QVariant(), QVariant(), QVariant(), QStringLiteral("k3"));
    insert(QStringLiteral("d"), 5, QDate(2023, 12, 25), QVariant(), QStringLiteral("k4"));
    grid->fill(db(), QStringLiteral("select * from gridprobe order by tranid"), {},
               {ui::text(QStringLiteral("name")), ui::text(QStringLiteral("amount")), ui::date(QStringLiteral("day")),
                ui::text(QStringLiteral("code"))});
    grid->selectRow(2);   // a
    auto column = [&](int col) {
        QStringList out;
        for (int r = 1; r < grid->rowCount(); ++r) out << grid->cell(col, r);
        return out.join(QLatin1Char(','));
    };
    struct Case {
        int col;
        bool ascending;
        const char* codes;
    };
    for (const Case& c : {Case{1, true, "k3,k4,k2,k1"}, Case{1, false, "k1,k2,k4,k3"}, Case{2, true, "k3,k4,k2,k1"},
                          Case{2, false, "k1,k2,k4,k3"}, Case{0, true, "k3,k2,k1,k4"}, Case{3, false, "k4,k3,k2,k1"}}) {
        grid->sortBy(c.col, c.ascending);
        EXPECT_EQ(column(3), QString::fromLatin1(c.codes)) << c.col << c.ascending;
        EXPECT_EQ(grid->cell(3, grid->selectedRow()), QStringLiteral("k2")) << c.col << c.ascending;
    }
    // A cell the panel writes itself sorts by the value its text stands for.
    grid->setCell(1, 1, QStringLiteral("7"));       // k4's 5
    grid->setCell(2, 3, QStringLiteral("01/Mar/2024"));   // k2's 10/Jan/2024
    grid->sortBy(1, true);
    EXPECT_EQ(column(3), QStringLiteral("k3,k4,k2,k1"));
    EXPECT_EQ(grid->cell(1, 2), QStringLiteral("7"));
    grid->sortBy(2, true);
    EXPECT_EQ(column(3), QStringLiteral("k3,k4,k1,k2"));
}

// A refill keeps the selected row selected where it is listed again, found
// by its key column or, without one, by all its cells; a row gone leaves
// nothing selected rather than another row.
TEST_F(GridTest, RefillKeepsTheSelectedRowWhereItIsStillListed) {
    auto block = [&](std::initializer_list<const char*> keys, const char* status) {
        ui::GridBlock b = grid->block();
        for (const char* k : keys) b.addRow({QString::fromLatin1(k), QString::fromLatin1(status)});
        return b;
    };
    struct Case {
        int keyCol;
        std::initializer_list<const char*> before, after;
        const char* statusAfter;
        int selectedAfter;
    };
    const Case cases[] = {
        {0, {"10", "20", "30"}, {"5", "10", "20", "30"}, "done", 3},   // moved down a row, its status changed
        {0, {"10", "20", "30"}, {"30", "10"}, "open", 0},              // gone
        {-1, {"10", "20", "30"}, {"5", "10", "20", "30"}, "open", 3},  // the same cells
        {-1, {"10", "20", "30"}, {"5", "10", "20", "30"}, "done", 0},  // no row with the same cells
        {0, {"10", "20", "30"}, {"20"}, "open", 1},
    };
    for (const Case& c : cases) {
        grid->setKeyColumn(c.keyCol);
        grid->fill(block(c.before, "open"));
        grid->selectRow(2);
        ASSERT_EQ(grid->selectedRow(), 2);
        grid->fill(block(c.after, c.statusAfter), 5);
        EXPECT_EQ(grid->selectedRow(), c.selectedAfter) << c.keyCol << " " << c.statusAfter;
        if (c.selectedAfter) {
            EXPECT_EQ(grid->cell(0, grid->selectedRow()), QStringLiteral("20"));
        }
        EXPECT_EQ(grid->rowCount(), std::max<int>(5, int(c.after.size()) + 1));
    }
}

// A fill keeps what the panel and the layout set on the view: widths,
// hidden columns, headings, row height.
TEST_F(GridTest, FillKeepsColumnsHeadingsAndWidths) {
    grid->setHeadings({QStringLiteral("Name"), QStringLiteral("Amount"), QString(), QStringLiteral("Key")});
    grid->setColWidth(0, 123);
    grid->setColWidth(2, -1);
    grid->setRowHeight(31);
    grid->widget()->setColumnWidth(1, 77);   // as the layout writes it
    for (int n : {3, 0, 2500, 1}) {
        ui::GridBlock b = grid->block();
        for (int i = 0; i < n; ++i) b.addRow({QStringLiteral("n%1").arg(i), QString::number(i)});
        grid->fill(std::move(b));
        EXPECT_EQ(grid->rowCount(), std::max(2, n + 1));
        EXPECT_EQ(grid->colWidth(0), 123);
        EXPECT_EQ(grid->colWidth(1), 77);
        EXPECT_TRUE(grid->columnHidden(2));
        EXPECT_FALSE(grid->columnHidden(3));
        EXPECT_EQ(grid->cell(3, 0), QStringLiteral("Key"));
        EXPECT_EQ(grid->widget()->rowHeight(0), 31);
        if (n) {
            EXPECT_EQ(grid->cell(0, n), QStringLiteral("n%1").arg(n - 1));
        }
    }
}

// Row colours go with their rows through fills, writes and sorts, and the
// draw hook is called after each data cell painted, with the grid's row.
TEST_F(GridTest, RowColoursAndTheDrawHook) {
    ui::GridBlock b = grid->block();
    b.addRow({QStringLiteral("2"), QStringLiteral("red")});
    b.addRow({QStringLiteral("1"), QStringLiteral("plain")});
    b.setRowColor(0, Qt::red);
    grid->fill(std::move(b));
    QAbstractItemModel* m = grid->widget()->model();
    EXPECT_EQ(grid->rowColor(1), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->data(m->index(1, 1), Qt::ForegroundRole).isValid());
    grid->sortBy(0);
    EXPECT_EQ(grid->cell(1, 2), QStringLiteral("red"));
    EXPECT_EQ(grid->rowColor(2), QColor(Qt::red));
    EXPECT_FALSE(grid->rowColor(1).isValid());
    grid->setRowColor(1, Qt::blue);
    grid->insertRow(1);
    EXPECT_EQ(grid->rowColor(2), QColor(Qt::blue));
    EXPECT_FALSE(grid->rowColor(1).isValid());

    std::set<std::pair<int, int>> drawn;
    grid->onDrawCell([&](QPainter& p, const QRect& r, int col, int row) {
        EXPECT_TRUE(p.isActive());
        EXPECT_GT(r.width(), 0);
        drawn.insert({col, row});
    });
    holder->show();
    grid->widget()->grab();
    EXPECT_TRUE(drawn.count({1, 3}));
    EXPECT_TRUE(drawn.count({0, 1}));
    EXPECT_FALSE(drawn.count({0, 0}));   // the heading is the header's
}

// The user's click reaches the select-cell handler with (col, row) and
// selects that row; a click outside the rows reaches nothing.
TEST_F(GridTest, ClickReachesTheSelectCellHandler) {
    fillRows(*grid, {{QStringLiteral("a")}, {QStringLiteral("b")}}, 4);
    std::vector<std::pair<int, int>> clicks;
    grid->onSelectCell([&](int c, int r) { clicks.emplace_back(c, r); });
    grid->click(2, 2);
    grid->click(0, 3);
    grid->click(0, 9);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], std::make_pair(2, 2));
    EXPECT_EQ(clicks[1], std::make_pair(0, 3));
    EXPECT_EQ(grid->selectedRow(), 3);
}

}  // namespace
