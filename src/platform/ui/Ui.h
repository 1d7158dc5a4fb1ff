#pragma once
// Controls as the system describes them, mapped once onto Qt widgets.
#include <QtCore/QDate>
#include <QtCore/QEventLoop>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QRgb>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
#include <utility>
#include <vector>

class QWidget;
class QLabel;
class QPushButton;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QFrame;
class QTableView;
class QPainter;
class QRect;
class QDateEdit;
class QTabWidget;
class QDate;
class QTime;
class QColor;

namespace db {
class Row;
class Result;
class Connection;
struct Columns;
}  // namespace db

namespace ui {

// Creates a child control carrying the system's name as its objectName.
template <class W, class... A>
W* make(QWidget* parent, const char* name, A&&... args) {
    auto* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A label that keeps its whole text: without a width it follows its text;
// with one it is at least that wide and grows when a text or font needs more.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w = -1, int h = -1);
// Sizes a label made here to its text at once (it does so itself when it paints).
void fitText(QLabel* l);
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w = 75, int h = 25);
QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w = 121, int h = 21);
QLineEdit* passwordEdit(QWidget* parent, const char* name, int x, int y, int w = 121, int h = 21);
QComboBox* combo(QWidget* parent, const char* name, int x, int y, int w = 145, int h = 21, bool freeText = true);
QCheckBox* check(QWidget* parent, const char* name, const QString& caption, int x, int y, int w = 150, int h = 17);
QFrame* panel(QWidget* parent, const char* name, int x, int y, int w, int h);
// Gives a panel class its name, raised frame, background and place.
void initPanel(QFrame* f, const char* name, int x, int y, int w, int h);
// The workstation's short date format, in every date field and list.
inline const QString kShortDate = QStringLiteral("dd/MMM/yyyy");
QString shortDate(const QDate& d);
// The time as lists show it: "HH:mm:ss"; nothing for an invalid time.
QString longTime(const QTime& t);
// The dates the system takes: from day 0 (a missing date) to the end of 2099,
// so a paid-until date moved on from any of them is still a date.
inline const QDate kFirstDate{1899, 12, 30};
inline const QDate kLastDate{2099, 12, 31};
// A date field in the short date format with a calendar; a missing date is
// held as day 0 and shows empty; dates outside the system's range cannot be
// entered. (Lists write their dates with shortDate, day 0 as a date.)
QDateEdit* dateEdit(QWidget* parent, const char* name, int x, int y, int w = 100, int h = 21);
// Each edit takes at most as many characters as its column holds (lengths
// by lower-case column name, as db::Connection::textLengths gives them).
void fitColumns(const QHash<QString, int>& lengths, std::initializer_list<std::pair<QLineEdit*, const char*>> edits);
// Puts a caption to the left of a control, as wide as its text.
QLabel* placeCaptionLeft(QWidget* parent, const QString& caption, QWidget* control);
// The caption placed beside a control (placeCaptionLeft), as it reads now,
// without its closing colon; empty when it has none.
QString captionOf(const QWidget* control);
// What an input control holds, or a null string for anything else (a
// read-only field, the edit inside a list or a date field).
QString entry(const QWidget* control);
// What root and every input control under it hold, in the order of the tree.
QStringList entries(const QWidget* root);
template <class W>
W* captionLeft(QWidget* parent, const QString& caption, W* control) {
    placeCaptionLeft(parent, caption, control);
    return control;
}
// A label made as wide as its text after a font change; a caption placed left
// of a control stays against it. fitLabels does it for every label under root.
void fitLabel(QLabel* l);
void fitLabels(QWidget* root);
// A caption above a place (x, y): the control that follows goes at (x, y).
QLabel* captionAbove(QWidget* parent, const QString& caption, int x, int y);
// A panel laid over others, hidden until its handler shows it.
QFrame* hiddenPanel(QWidget* parent, const char* name, int x, int y, int w, int h);
// A tab page with its own name.
QWidget* page(QTabWidget* tabs, const char* name, const QString& caption);
// Picks the entry a text names (none when there is none); a free-text list shows the text too.
void choose(QComboBox* box, const QString& text);

// The wait cursor while an object of this lives.
struct BusyCursor {
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A bold title label.
QLabel* title(QWidget* parent, const char* name, const QString& text, int x, int y, int pointSize = 0);

void setRed(QLabel* l, bool bold = false);
void setGreen(QLabel* l, bool bold = false);
void setColor(QLabel* l, const char* color, bool bold = false);
// A message label's text: green when it tells of work done, red when it
// refuses or warns.
void tell(QLabel* l, const QString& text, bool done);

// The original's edit change handler runs when code sets the text too.
void onChange(QLineEdit* e, std::function<void()> fn);
// A free-text combo: the change handler runs on typing and on a pick.
void onChange(QComboBox* c, std::function<void()> fn);
void onClick(QPushButton* b, std::function<void()> fn);
// A check box's click handler runs when code ticks it too.
void onClick(QCheckBox* c, std::function<void()> fn);

// Lets the message loop run once, clicks and keys included (a handler the
// user starts meanwhile is refused by the shell's guard while an earlier run
// of itself waits).
void pump();
// Lets the message loop run once with clicks and keys held back: they wait
// for a later pump().
void pumpWithoutInput();
// How many pump() or pumpWithoutInput() calls are running: a handler entered at a deeper level than
// an earlier run of itself was started by the user while that run waits.
int pumpDepth();

// Panels laid over one screen of which at most one shows: showing one hides the
// others, and all close when the screen they lie on is closed.
class OverlayGroup {
public:
    explicit OverlayGroup(QWidget* screen);
    ~OverlayGroup();
    OverlayGroup(const OverlayGroup&) = delete;
    OverlayGroup& operator=(const OverlayGroup&) = delete;
    void add(QWidget* overlay);
    void closeAll();
private:
    class Watcher;
    Watcher* watcher_;
};

// The texts of a grid's data rows in one block, row after row, with the
// typed values its columns sort by and a text colour per row. A list is
// prepared in one of these and handed to StringGrid::fill in one call.
class GridBlock {
public:
    explicit GridBlock(int cols = 0);
    int cols() const { return cols_; }
    int rows() const { return cols_ ? int(spans_.size() / size_t(cols_)) : 0; }
    // The next cell: cells go row after row, a row being cols() cells.
    GridBlock& operator<<(QStringView text);
    // The next cell with the value it sorts by (a number, a date and time).
    void add(QStringView text, double key);
    // A whole row: missing cells stay empty, cells beyond cols() are left out.
    void addRow(const QStringList& cells);
    // Completes the row begun with empty cells.
    void endRow();
    void setRowColor(int row, const QColor& text);   // row: 0 for the first data row
    QString text(int col, int row) const;
    // The cell's text appended to the block as UTF-8 read from a query (no allocation for plain text).
    void addUtf8(QByteArrayView utf8);
    void addUtf8(QByteArrayView utf8, double key);
    void addLatin1(const char* text, qsizetype n);   // digits and the like
    // Room for this many rows and characters, so a long list is not moved as it grows.
    void reserve(int rows, qsizetype chars);
    // The rows in the given order (each row's number once), their texts
    // where they are: a list gathered in one go and shown in parts.
    void arrange(const std::vector<int>& order);

private:
    friend class GridModel;
    friend class ListRows;
    struct Span {
        quint32 at = 0, len = 0;
    };
    void startCell(qsizetype at);
    void key(double k);
    void appendUtf8(QByteArrayView utf8);
    void clearKeepingRoom();
    int cols_;
    QString text_;
    std::vector<Span> spans_;
    std::vector<std::vector<double>> keys_;   // per column; empty where the column sorts as text
    std::vector<quint8> kinds_;               // per column: what its keys are (a number, a time)
    std::vector<QRgb> colors_;                // per row; 0 for the grid's own colour
};

// How a list shows a column of its query. The columns of a fill are the
// grid's columns in order.
struct Show {
    enum Kind : quint8 { Text, Date, DateTime, Format, Fixed, Computed, Blank, Joined, Preferred };
    Kind kind = Text;
    QString from;     // the query's column
    QString format;   // Format: a date and time format; Fixed: the text; Joined: what joins the two
    std::function<QString(const db::Row&)> fn;   // Computed
    QString other;    // Joined: the second column; Preferred: the column read otherwise
    int longer = 0;   // Preferred: the first column counts when its text is longer than this
};
// The value as text (a number as its digits); sorts by its type.
Show text(const QString& from);
// The short date; nothing for a missing date.
Show date(const QString& from);
// The short date and the time (HH:mm:ss), joined by sep.
Show dateTime(const QString& from, const QString& sep = QStringLiteral(" "));
// A date and time in its own format (Qt's date format letters).
Show dateFormat(const QString& from, const QString& format);
Show fixed(const QString& text);
Show blank();
Show computed(std::function<QString(const db::Row&)> fn);
// The texts of two columns joined by `sep` (a missing value reads as empty).
Show joined(const QString& from, const QString& sep, const QString& other);
// The column's text when it is longer than `longer` characters, else the
// other column's.
Show preferred(const QString& from, int longer, const QString& otherwise);

// Formats the rows of queries for a grid: each distinct date formatted once.
class ListRows {
public:
    ListRows(int gridCols, std::vector<Show> shows);
    // Into a block handed out by the grid (StringGrid::block), whose room is used again.
    ListRows(GridBlock into, std::vector<Show> shows);
    ~ListRows();
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;
    // The query's columns, found by name once (a stream gives them first).
    void columns(const db::Columns& cols);
    void add(const db::Row& r);
    // Other columns for the rows that follow (a list of several kinds of row).
    void setShows(std::vector<Show> shows);
    // Another way of showing a row, for a list whose rows show a query's row
    // in several ways; returns its number for add(r, form). The first is 0.
    int addForm(std::vector<Show> shows);
    void add(const db::Row& r, int form);
    GridBlock take();
    int rows() const { return block_.rows(); }
private:
    struct Cache;
    struct Form;
    void appendField(const db::Row& r, int i);
    void resolve(Form& f, const db::Columns& cols);
    GridBlock block_;
    std::vector<Form> forms_;
    const db::Columns* seen_ = nullptr;
    std::unique_ptr<Cache> cache_;
};

class GridModel;

// The string grid: cells addressed (column, row), row 0 the frozen heading.
// A list fills it in one call (from a query, a result or a prepared block)
// and it repaints once; the cell calls are for the few cells a panel writes.
class StringGrid {
public:
    StringGrid(QWidget* parent, const char* name, int cols, int rows = 2);
    QTableView* widget() const { return view_; }
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    int rowCount() const;
    void setRowCount(int rows);     // includes the heading row
    void insertRow(int row);        // an empty row before data row `row`; the rows below move down
    void removeRow(int row);        // data row `row` goes; the rows below move up
    int colCount() const;
    void setColCount(int cols);
    void hideColumn(int col);       // width -1 in the original
    bool columnHidden(int col) const;
    void setColWidth(int col, int w);
    int colWidth(int col) const;
    void setRowHeight(int h);       // every row
    void setHeadings(const QStringList& heads);
    void clearRows();               // keeps the heading, one empty data row
    int selectedRow() const;        // grid row (1-based data rows), 0 when none
    void selectRow(int row);
    void setGeometry(int x, int y, int w, int h);
    void setVisible(bool v);
    bool isHidden() const;
    void raise();
    void lower();
    void setEnabled(bool on);
    // Text colour of a whole data row (the heading keeps its own).
    void setRowColor(int row, const QColor& text);
    QColor rowColor(int row) const;   // invalid when the grid's own

    // The one fill: the rows replace the data rows (at least minRows - 1 of
    // them, the rest empty), the heading and columns stay; a selected row
    // whose key cell (the key column, or the whole row) is listed again stays
    // selected. Repaints once.
    void fill(GridBlock rows, int minRows = 2);
    void fill(const db::Result& r, const std::vector<Show>& shows, int minRows = 2);
    void fill(const std::vector<db::Row>& rows, const std::vector<Show>& shows, int minRows = 2);
    // Streams a query into the grid without holding its result; at most
    // `cap` rows when cap > 0. Returns the rows the query gave.
    quint64 fill(db::Connection& c, const QString& sql, const QList<QVariant>& params, const std::vector<Show>& shows,
                 int minRows = 2, int cap = 0);
    // An empty block of the grid's columns, with the room of the rows it
    // showed before (a list filled again is not grown anew).
    GridBlock block() const;
    // The column that names a row for keeping the selection over a refill.
    void setKeyColumn(int col);
    // Sorts the data rows by a column's typed values (texts where it has
    // none); empty cells first ascending.
    void sortBy(int col, bool ascending = true);

    // Select-cell handler: (col, row) of the user's click.
    void onSelectCell(std::function<void(int, int)> fn);
    // The user's click on a cell, for scripts and tests.
    void click(int col, int row);
    // Cell-drawing hook: called after a data cell is painted.
    void onDrawCell(std::function<void(QPainter&, const QRect&, int col, int row)> fn);
private:
    QTableView* view_;
    GridModel* model_;
};

}  // namespace ui
