#pragma once
// Controls as the system describes them, mapped once onto Qt widgets.
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QWidget;
class QLabel;
class QPushButton;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QFrame;
class QTableWidget;
class QPainter;
class QRect;
class QDateEdit;
class QTabWidget;
class QDate;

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
// The dates the system takes: from day 0 (a missing date) to the end of 2099,
// so a paid-until date moved on from any of them is still a date.
inline const QDate kFirstDate{1899, 12, 30};
inline const QDate kLastDate{2099, 12, 31};
// A date field in the short date format with a calendar; a missing date shows
// as day 0; dates outside the system's range cannot be entered.
QDateEdit* dateEdit(QWidget* parent, const char* name, int x, int y, int w = 100, int h = 21);
// Each edit takes at most as many characters as its column holds (lengths
// by lower-case column name, as db::Connection::textLengths gives them).
void fitColumns(const QHash<QString, int>& lengths, std::initializer_list<std::pair<QLineEdit*, const char*>> edits);
// Puts a caption to the left of a control, as wide as its text.
QLabel* placeCaptionLeft(QWidget* parent, const QString& caption, QWidget* control);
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

// Lets the message loop run once.
void pump();
// How many pump() calls are running: a handler entered at a deeper level than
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

// The string grid: cells addressed (column, row), row 0 the frozen heading.
class StringGrid {
public:
    StringGrid(QWidget* parent, const char* name, int cols, int rows = 2);
    QTableWidget* widget() const { return table_; }
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    int rowCount() const;
    void setRowCount(int rows);     // includes the heading row
    void insertRow(int row);        // an empty row before data row `row`; the rows below move down
    int colCount() const;
    void setColCount(int cols);
    void hideColumn(int col);       // width -1 in the original
    bool columnHidden(int col) const;
    void setColWidth(int col, int w);
    void setHeadings(const QStringList& heads);
    void clearRows();               // keeps the heading, one empty data row
    int selectedRow() const;        // grid row (1-based data rows), 0 when none
    void selectRow(int row);
    void setGeometry(int x, int y, int w, int h);
    void setVisible(bool v);
    // Select-cell handler: (col, row) of the user's click.
    void onSelectCell(std::function<void(int, int)> fn);
    // Cell-drawing hook: called after a data cell is painted.
    void onDrawCell(std::function<void(QPainter&, const QRect&, int col, int row)> fn);
    // The one fill: the rows replace the data rows (at least minRows - 1 of
    // them, empty where there is no row); a row's cells beyond the grid are left out.
    void fill(const std::vector<QStringList>& rows, int minRows = 2);
private:
    QTableWidget* table_;
};

}  // namespace ui
