// The string grid over a table view and a model of one block of texts.
#include <QtCore/QAbstractTableModel>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

namespace ui {

namespace {

// Marks a row that has no sortable value. NaN compares false with every number, itself included,
// so a sort has to ask isnan() first and not rely on < or ==.
constexpr double kNoKey = std::numeric_limits<double>::quiet_NaN();
// What a column's sort keys are: a text written into it later is read as one.
constexpr quint8 kNumber = 0, kTime = 1;
const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Writes the last two decimal digits of a value that is not negative, with a leading zero: 7 gives
// "07". A four-digit year takes two calls, 2024 / 100 = 20 and 2024 % 100 = 24.
void two(char* at, int v) {
    at[0] = char('0' + v / 10 % 10);
    at[1] = char('0' + v % 10);
}

// The short date written out by hand: a list formats tens of thousands.
qsizetype writeShortDate(char* out, int y, int m, int day) {
    // Fills exactly 11 characters with no terminator, so callers pass the returned length on: in
    // 05/Mar/2024 the day stands at 0, the month at 3 and the year at 7 and 9.
    two(out, day);
    out[2] = '/';
    std::copy_n(kMonths[m - 1], 3, out + 3);
    out[6] = '/';
    two(out + 7, y / 100);
    two(out + 9, y % 100);
    return 11;
}
// The date must be valid: for an invalid one getDate() gives month 0, and the month less one is
// used as an index into kMonths.
qsizetype writeShortDate(char* out, const QDate& d) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    return writeShortDate(out, y, m, day);
}

// Fills 8 characters, again without a terminator; milliseconds are left out of the text although
// the sort key keeps them.
qsizetype writeTime(char* out, const QTime& t) {
    two(out, t.hour());
    out[2] = ':';
    two(out + 3, t.minute());
    out[5] = ':';
    two(out + 6, t.second());
    return 8;
}

// Tells whether the hand-written form can hold the date, as it has room for exactly four year
// digits.
bool plainYear(const QDate& d) { return d.isValid() && d.year() >= 1000 && d.year() <= 9999; }

// A date and time as a number that sorts as it does.
double timeKey(const QDate& d, const QTime& t) {
    // Milliseconds counted from Julian day 0. 1 January 2000 is day 2451545, so one second past
    // its midnight gives 211813488000000 + 1000. Such values lie far below 2^53, so a double holds
    // them exactly and times a millisecond apart still sort apart.
    if (!d.isValid()) return kNoKey;
    return double(d.toJulianDay()) * 86400000.0 + double(t.isValid() ? t.msecsSinceStartOfDay() : 0);
}
double timeKey(const QDateTime& t) { return t.isValid() ? timeKey(t.date(), t.time()) : kNoKey; }

// A server's date and time in a format of the list's own; a zone-free
// QDateTime unless the format shows the zone.
QString formatStamp(const db::Stamp& st, const QString& format) {
    // In a Qt format the letter t asks for the time zone. Formats without it are written from the
    // bare date and time as UTC, where no daylight-saving change can move an hour; a t inside
    // quoted text also takes the local path.
    if (format.contains(QLatin1Char('t'))) return st.local().toString(format);
    return QDateTime(st.date, st.time, Qt::UTC).toString(format);
}

// The key of a text written into a typed column: the number or the short
// date (and time) it shows; none when it shows neither.
double keyOf(const QString& text, quint8 kind) {
    const QString t = text.trimmed();
    if (kind == kNumber) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok ? v : kNoKey;
    }
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MMM/yyyy HH:mm:ss"));
    // Without a full time the first 11 characters are tried as a date at midnight: "05/Mar/2024"
    // sorts before any later time of that day. If that fails too, the date-time is invalid and
    // timeKey() answers kNoKey.
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(t.left(11), QStringLiteral("dd/MMM/yyyy")), QTime(0, 0));
    return timeKey(dt);
}

// Bytes below 0x80 mean the same in Latin-1 and UTF-8, so such text can be widened without
// decoding. The cast matters where char is signed, since a high byte would otherwise be negative
// and pass the test.
bool isAscii(QByteArrayView b) {
    for (char ch : b)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}

}  // namespace

QString shortDate(const QDate& d) {
    // The date's parts found once (each year() asked finds them again).
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // This must come before the hand-written form: an invalid date has month 0 here, and other
    // years do not fit four digits. Qt writes those dates, an invalid one as an empty string.
    if (!d.isValid() || y < 1000 || y > 9999) return d.toString(kShortDate);
    char buf[11];
    return QString::fromLatin1(buf, writeShortDate(buf, y, m, day));
}

// An invalid time gives a null string, which keeps the -1 that hour() returns for it away from the
// digit writer.
QString longTime(const QTime& t) {
    if (!t.isValid()) return {};
    char buf[8];
    return QString::fromLatin1(buf, writeTime(buf, t));
}

// --- the block ---

GridBlock::GridBlock(int cols) : cols_(std::max(cols, 0)), keys_(size_t(cols_)), kinds_(size_t(cols_), kNumber) {}

// Closes a cell: whatever was appended to the text since position "at" becomes the next cell.
// Cells lie row after row, so the cell's place in spans_ alone gives its column and row. Offsets
// and lengths are 32 bits wide, which bounds the size of one block's text.
void GridBlock::startCell(qsizetype at) {
    spans_.push_back(Span{quint32(at), quint32(text_.size() - at)});
}

// Keys the cell added last, so it must follow that cell at once and be called no more than once
// for it. With 3 columns and 5 cells the last index is 4, which is column 1, row 1. Earlier rows
// of the column that got no key are filled with kNoKey first, so that the new key lands at its own
// row's index.
void GridBlock::key(double k) {
    const size_t col = (spans_.size() - 1) % size_t(cols_);
    const size_t row = (spans_.size() - 1) / size_t(cols_);
    std::vector<double>& keys = keys_[col];
    if (keys.size() < row) keys.resize(row, kNoKey);
    keys.push_back(k);
}

GridBlock& GridBlock::operator<<(QStringView text) {
    // A block without columns takes no cells; key() divides by the column count and relies on
    // this.
    if (!cols_) return *this;
    const qsizetype at = text_.size();
    text_.append(text);
    startCell(at);
    return *this;
}

void GridBlock::add(QStringView text, double k) {
    if (!cols_) return;
    *this << text;
    // The cell has to exist before its key, as key() works out the place from the last span.
    key(k);
}

// Only lengthens the text and closes no cell, so a caller can build one cell from several pieces
// and then call startCell().
void GridBlock::appendUtf8(QByteArrayView utf8) {
    if (isAscii(utf8)) text_.append(QLatin1StringView(utf8.data(), utf8.size()));
    else text_.append(QString::fromUtf8(utf8));
}

void GridBlock::addUtf8(QByteArrayView utf8) {
    if (!cols_) return;
    const qsizetype at = text_.size();
    appendUtf8(utf8);
    startCell(at);
}

void GridBlock::addUtf8(QByteArrayView utf8, double k) {
    if (!cols_) return;
    addUtf8(utf8);
    key(k);
}

// The length is given because the digit and date buffers handed in here have no terminator.
void GridBlock::addLatin1(const char* text, qsizetype n) {
    if (!cols_) return;
    const qsizetype at = text_.size();
    text_.append(QLatin1StringView(text, n));
    startCell(at);
}

// "chars" is the room for the whole block's text, not for one row. Only capacity changes; more
// rows or characters than announced still fit.
void GridBlock::reserve(int rows, qsizetype chars) {
    if (!cols_ || rows <= 0) return;
    spans_.reserve(size_t(rows) * size_t(cols_));
    text_.reserve(chars);
}

// order[to] names the old row that goes to place "to": {2, 0, 1} puts old row 2 first. Only the
// length is checked, so the caller must supply each row number once. The texts stay where they
// are; spans, keys and colours move.
void GridBlock::arrange(const std::vector<int>& order) {
    const int n = rows();
    if (!cols_ || int(order.size()) != n) return;
    std::vector<Span> spans;
    spans.reserve(spans_.size());
    for (int from : order) spans.insert(spans.end(), spans_.begin() + qsizetype(from) * cols_, spans_.begin() + qsizetype(from + 1) * cols_);
    spans_ = std::move(spans);
    for (std::vector<double>& k : keys_) {
        // An empty key list marks a column without typed values and has to stay empty, since
        // sortBy() tells the two sorts apart by it.
        if (k.empty()) continue;
        // Key lists may end before the last row, the rest having no key; they are filled up so
        // that each old row can be looked up.
        k.resize(size_t(n), kNoKey);
        std::vector<double> moved(static_cast<size_t>(n));
        for (int to = 0; to < n; ++to) moved[size_t(to)] = k[size_t(order[size_t(to)])];
        k = std::move(moved);
    }
    if (!colors_.empty()) {
        colors_.resize(size_t(n), 0);
        std::vector<QRgb> moved(static_cast<size_t>(n));
        for (int to = 0; to < n; ++to) moved[size_t(to)] = colors_[size_t(order[size_t(to)])];
        colors_ = std::move(moved);
    }
}

void GridBlock::clearKeepingRoom() {
    // resize(0) and not clear(): QString's clear() gives its memory back, and keeping that memory
    // is the purpose here. Clearing a vector keeps its capacity anyway.
    text_.resize(0);
    spans_.clear();
    for (std::vector<double>& k : keys_) k.clear();
    std::fill(kinds_.begin(), kinds_.end(), kNumber);
    colors_.clear();
}

// Writes one full row whatever the list's length: missing cells become empty and surplus ones are
// dropped. The block should stand at the start of a row, or the cells land shifted.
void GridBlock::addRow(const QStringList& cells) {
    for (int c = 0; c < cols_; ++c) *this << (c < cells.size() ? QStringView(cells[c]) : QStringView());
}

// Fills up a row already begun and does nothing at a row's start, so calling it twice adds no
// blank row. With 3 columns and 4 cells, 4 % 3 is 1 and two empty cells follow.
void GridBlock::endRow() {
    while (cols_ && spans_.size() % size_t(cols_)) *this << QStringView();
}

void GridBlock::setRowColor(int row, const QColor& text) {
    if (row < 0) return;
    // The list reaches only as far as the last row given a colour; rows past its end have none. 0
    // stands for no colour, so an invalid colour takes one away.
    if (colors_.size() <= size_t(row)) colors_.resize(size_t(row) + 1, 0);
    colors_[size_t(row)] = text.isValid() ? text.rgba() : 0;
}

QString GridBlock::text(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows()) return {};
    const Span& s = spans_[size_t(row) * size_t(cols_) + size_t(col)];
    return QString(text_.constData() + s.at, qsizetype(s.len));
}

// --- the model ---

class GridModel : public QAbstractTableModel {
public:
    GridModel(QObject* parent, int cols) : QAbstractTableModel(parent), data_(cols), heads_(cols) {}

    // A valid parent means a cell is being asked for its children; a table's cells have none.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : data_.rows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : data_.cols(); }

    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole) return text(i.column(), i.row());
        if (role == Qt::ForegroundRole) {
            const QRgb c = color(i.row());
            // Without a colour of its own the row falls through to the empty value, and the view
            // uses its palette.
            if (c) return QColor::fromRgba(c);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < heads_.size()) return heads_[section];
        return QAbstractTableModel::headerData(section, o, role);
    }

    QString text(int col, int row) const { return data_.text(col, row); }
    // Looks into the block's text without copying it, which keeps sorting and searching cheap. The
    // view holds only until that text next changes, and neither column nor row is checked.
    QStringView view(int col, int row) const {
        const GridBlock::Span& s = span(col, row);
        return QStringView(data_.text_).mid(s.at, s.len);
    }
    // A negative row turns into a huge unsigned number and so fails the size test as well.
    QRgb color(int row) const { return size_t(row) < data_.colors_.size() ? data_.colors_[size_t(row)] : 0; }

    QString heading(int col) const { return heads_.value(col); }
    void setHeading(int col, const QString& text) {
        // The column must exist, unlike in heading(), which gives an empty text for one that does
        // not; the grid's setCell() adds missing columns before it comes here.
        heads_[col] = text;
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    }

    // Shorter or equal text overwrites the old in place; longer text goes to the end of the block
    // and the old characters become garbage. "12345" changed to "12" leaves 3 unused characters,
    // and that room is not taken up again by a later, longer text.
    void setCell(int col, int row, const QString& text) {
        if (row >= data_.rows()) setRows(row + 1);
        GridBlock::Span& s = span(col, row);
        if (qsizetype(s.len) >= text.size()) {
            // Written where the old text was.
            std::copy_n(text.constData(), text.size(), data_.text_.data() + s.at);
            garbage_ += s.len - quint32(text.size());
            s.len = quint32(text.size());
        } else {
            garbage_ += s.len;
            s.at = quint32(data_.text_.size());
            s.len = quint32(text.size());
            data_.text_.append(text);
        }
        std::vector<double>& keys = data_.keys_[size_t(col)];
        // Reads the new text as the column's kind so that sorting follows the edit. A column
        // without keys, or a row past its last key, gets none here.
        if (size_t(row) < keys.size()) keys[size_t(row)] = keyOf(text, data_.kinds_[size_t(col)]);
        // Compacts only when more than 4096 characters and over half of the text are unused, so
        // the copying stays rare: 5001 of 10000 triggers it, 3000 of 4000 does not. It has to come
        // after the last use of "s", because compact() replaces the spans that "s" refers to.
        if (garbage_ > 4096 && garbage_ > quint64(data_.text_.size()) / 2) compact();
        const QModelIndex i = index(row, col);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
    }

    void setRows(int rows) {
        rows = std::max(rows, 0);
        const int now = data_.rows(), cols = data_.cols();
        if (rows == now || !cols) return;
        if (rows > now) {
            beginInsertRows({}, now, rows - 1);
            // New rows get cells of length 0 and no entries in the key and colour lists, where a
            // missing entry already means none.
            data_.spans_.resize(size_t(rows) * size_t(cols), GridBlock::Span{quint32(data_.text_.size()), 0});
            endInsertRows();
        } else {
            beginRemoveRows({}, rows, now - 1);
            data_.spans_.resize(size_t(rows) * size_t(cols));
            // Keys and colours are cut along with the rows; otherwise rows added later would take
            // over those of the removed ones.
            for (auto& k : data_.keys_)
                if (k.size() > size_t(rows)) k.resize(size_t(rows));
            if (data_.colors_.size() > size_t(rows)) data_.colors_.resize(size_t(rows));
            endRemoveRows();
        }
    }

    // The row must lie between 0 and the row count, which the grid ensures by clamping. Key and
    // colour lists that end at or before this row are left alone, as their missing entries already
    // stand for nothing.
    void insertRowAt(int row) {
        const int cols = data_.cols();
        if (!cols) return;
        beginInsertRows({}, row, row);
        data_.spans_.insert(data_.spans_.begin() + qsizetype(row) * cols, size_t(cols), GridBlock::Span{});
        for (auto& k : data_.keys_)
            if (k.size() > size_t(row)) k.insert(k.begin() + row, kNoKey);
        if (data_.colors_.size() > size_t(row)) data_.colors_.insert(data_.colors_.begin() + row, 0);
        endInsertRows();
    }

    void removeRowAt(int row) {
        const int cols = data_.cols();
        if (!cols || row < 0 || row >= data_.rows()) return;
        beginRemoveRows({}, row, row);
        const auto at = data_.spans_.begin() + qsizetype(row) * cols;
        // The removed cells' characters stay in the text and are only counted; the next setCell()
        // decides whether to compact.
        for (auto s = at; s != at + cols; ++s) garbage_ += s->len;
        data_.spans_.erase(at, at + cols);
        for (auto& k : data_.keys_)
            if (k.size() > size_t(row)) k.erase(k.begin() + row);
        if (data_.colors_.size() > size_t(row)) data_.colors_.erase(data_.colors_.begin() + row);
        endRemoveRows();
    }

    void setCols(int cols) {
        cols = std::max(cols, 0);
        const int now = data_.cols();
        if (cols == now) return;
        // Views must hear of the change while the old column count still holds, and its end only
        // after the block and the headings both have the new one.
        if (cols > now) beginInsertColumns({}, now, cols - 1);
        else beginRemoveColumns({}, cols, now - 1);
        GridBlock b = reshaped(std::move(data_), cols);
        data_ = std::move(b);
        heads_.resize(cols);
        if (cols > now) endInsertColumns();
        else endRemoveColumns();
    }

    // Rows outside the table are ignored here, whereas the block's own setRowColor() accepts a row
    // that has no cells yet.
    void setRowColor(int row, QRgb c) {
        if (row < 0 || row >= data_.rows()) return;
        if (data_.colors_.size() <= size_t(row)) data_.colors_.resize(size_t(row) + 1, 0);
        data_.colors_[size_t(row)] = c;
        Q_EMIT dataChanged(index(row, 0), index(row, data_.cols() - 1), {Qt::ForegroundRole});
    }

    // The fill: the block takes the data rows' place, with one change of rows
    // and one of data, so the view repaints once and keeps its columns.
    void replace(GridBlock b, int dataRows) {
        // The model's column count wins over the block's, which is why the view's columns, their
        // widths and their headings survive a fill.
        if (b.cols() != data_.cols()) b = reshaped(std::move(b), data_.cols());
        // An unfinished last row is completed first, because the row counts and index calculations
        // below assume whole rows.
        b.endRow();
        const int cols = b.cols();
        if (cols && b.rows() < dataRows) b.spans_.resize(size_t(dataRows) * size_t(cols), GridBlock::Span{quint32(b.text_.size()), 0});
        for (auto& k : b.keys_)
            if (!k.empty()) k.resize(size_t(b.rows()), kNoKey);
        // Only the difference in rows is announced as inserted or removed: going from 100 rows to
        // 80 removes 80 to 99 and then reports 0 to 79 as changed.
        const int before = data_.rows(), after = b.rows();
        if (after > before) beginInsertRows({}, before, after - 1);
        else if (after < before) beginRemoveRows({}, after, before - 1);
        // The swap has to lie between the begin and end calls, so that views see the old row count
        // before and the new one after.
        std::swap(data_, b);
        // The rows shown so far leave their room for the next fill.
        spare_ = std::move(b);
        garbage_ = 0;
        if (after > before) endInsertRows();
        else if (after < before) endRemoveRows();
        const int same = std::min(before, after);
        if (same > 0 && cols > 0) Q_EMIT dataChanged(index(0, 0), index(same - 1, cols - 1));
    }

    // An empty block of the grid's columns with the spare room.
    GridBlock room() {
        // After a change of columns the spare block no longer fits, and a plain new one is given
        // out.
        if (spare_.cols() != data_.cols()) return GridBlock(data_.cols());
        GridBlock b = std::move(spare_);
        // The spare is handed over, not shared: a second call before the next fill gets a new
        // block without the old room.
        spare_ = GridBlock(data_.cols());
        b.clearKeepingRoom();
        return b;
    }

    // Gives the first matching row, or -1. With a key column only the first text of "was" counts;
    // otherwise all of the row's cells must equal the remembered ones.
    int find(int keyCol, const QStringList& was) const {
        for (int r = 0; r < data_.rows(); ++r) {
            bool same = true;
            if (keyCol >= 0) {
                same = view(keyCol, r) == was.value(0);
            } else {
                for (int c = 0; c < data_.cols() && same; ++c) same = view(c, r) == was.value(c);
            }
            if (same) return r;
        }
        return -1;
    }

    // Rows in the order of a column's typed values, or of its texts where it
    // has none; empty cells (no value) first; equal ones keep their order.
    void sortBy(int col, bool ascending) {
        const int rows = data_.rows(), cols = data_.cols();
        if (col < 0 || col >= cols || rows < 2) return;
        std::vector<int> order(static_cast<size_t>(rows));
        std::iota(order.begin(), order.end(), 0);
        const std::vector<double>& keys = data_.keys_[size_t(col)];
        const bool typed = !keys.empty();
        auto keyAt = [&](int r) { return size_t(r) < keys.size() ? keys[size_t(r)] : kNoKey; };
        // Rows without a value first, by their texts; then by value.
        auto less = [&](int a, int b) {
            if (typed) {
                const double x = keyAt(a), y = keyAt(b);
                // If just one of the two rows has a value, the one without comes first. Both NaN
                // fall through to the comparison of texts, so NaN does not reach the < below,
                // where it would break the ordering.
                if (std::isnan(x) != std::isnan(y)) return std::isnan(x);
                if (!std::isnan(x)) return x < y;
            }
            return view(col, a).compare(view(col, b)) < 0;
        };
        // Descending order swaps the arguments and does not negate the result: a negated test
        // would call equal rows smaller than each other, which stable_sort does not allow. Equal
        // rows thus keep their order both ways, and rows without a value come last when
        // descending.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ascending ? less(a, b) : less(b, a); });
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        GridBlock sorted(cols);
        // The text is taken over unmoved and only the spans are reordered, so the offsets and the
        // count of garbage stay right.
        sorted.text_ = data_.text_;
        sorted.kinds_ = data_.kinds_;
        sorted.spans_.reserve(data_.spans_.size());
        std::vector<int> moved(static_cast<size_t>(rows));
        for (int to = 0; to < rows; ++to) {
            const int from = order[size_t(to)];
            // The inverse of "order", from old row to new: {2, 0, 1} gives moved[2] = 0, moved[0]
            // = 1, moved[1] = 2. The persistent indexes below need this direction.
            moved[size_t(from)] = to;
            for (int c = 0; c < cols; ++c) sorted.spans_.push_back(span(c, from));
            if (from < int(data_.colors_.size()) && data_.colors_[size_t(from)]) sorted.setRowColor(to, QColor::fromRgba(data_.colors_[size_t(from)]));
        }
        // The keys of every column move, not just those of the sorted one, so that a later sort by
        // another column still matches its rows.
        for (int c = 0; c < cols; ++c) {
            const std::vector<double>& k = data_.keys_[size_t(c)];
            if (k.empty()) continue;
            std::vector<double>& out = sorted.keys_[size_t(c)];
            out.resize(size_t(rows), kNoKey);
            for (int to = 0; to < rows; ++to) {
                const int from = order[size_t(to)];
                if (size_t(from) < k.size()) out[size_t(to)] = k[size_t(from)];
            }
        }
        data_ = std::move(sorted);
        // Selection and current row are kept as persistent indexes; moved to the new row numbers
        // before layoutChanged, they follow their rows and not their positions.
        const QModelIndexList was = persistentIndexList();
        QModelIndexList now;
        for (const QModelIndex& i : was) now << index(moved[size_t(i.row())], i.column());
        changePersistentIndexList(was, now);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    // No bounds are checked: column and row must lie within the block.
    GridBlock::Span& span(int col, int row) { return data_.spans_[size_t(row) * size_t(data_.cols()) + size_t(col)]; }
    const GridBlock::Span& span(int col, int row) const {
        return data_.spans_[size_t(row) * size_t(data_.cols()) + size_t(col)];
    }

    // A block laid out for another number of columns.
    static GridBlock reshaped(GridBlock b, int cols) {
        GridBlock out(cols);
        const int rows = b.rows(), was = b.cols();
        // The text moves over whole, so the old spans still point to the right characters; the
        // text of dropped columns merely goes unshown.
        out.text_ = std::move(b.text_);
        out.spans_.reserve(size_t(rows) * size_t(cols));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                out.spans_.push_back(c < was ? b.spans_[size_t(r) * size_t(was) + size_t(c)] : GridBlock::Span{});
        // a row begun and not completed keeps its cells
        for (size_t k = size_t(rows) * size_t(was); k < b.spans_.size() && int(k - size_t(rows) * size_t(was)) < cols; ++k)
            out.spans_.push_back(b.spans_[k]);
        // Columns on both sides keep their keys and kind; added ones start without keys and so
        // sort by their texts.
        for (int c = 0; c < std::min(cols, was); ++c) {
            out.keys_[size_t(c)] = std::move(b.keys_[size_t(c)]);
            out.kinds_[size_t(c)] = b.kinds_[size_t(c)];
        }
        out.colors_ = std::move(b.colors_);
        return out;
    }

    // Copies the text of each cell, in cell order, into a new block and writes new offsets. Keys,
    // kinds and colours go by row and column, not by offset, and are moved as they are. Views and
    // span references taken earlier no longer hold afterwards.
    void compact() {
        GridBlock b(data_.cols());
        b.text_.reserve(data_.text_.size() - qsizetype(garbage_));
        for (const GridBlock::Span& s : data_.spans_) {
            b.spans_.push_back(GridBlock::Span{quint32(b.text_.size()), s.len});
            b.text_.append(QStringView(data_.text_).mid(s.at, s.len));
        }
        b.keys_ = std::move(data_.keys_);
        b.kinds_ = std::move(data_.kinds_);
        b.colors_ = std::move(data_.colors_);
        data_ = std::move(b);
        garbage_ = 0;
    }

    GridBlock data_;
    GridBlock spare_;   // the room of an earlier fill
    QStringList heads_;
    quint64 garbage_ = 0;   // characters no cell shows any more
};

// --- what a list shows ---

Show text(const QString& from) { return Show{Show::Text, from, {}, {}, {}, 0}; }
Show date(const QString& from) { return Show{Show::Date, from, {}, {}, {}, 0}; }
// The separator is kept in the format field, as is the text of fixed() and the separator of
// joined(); add() reads it from there.
Show dateTime(const QString& from, const QString& sep) { return Show{Show::DateTime, from, sep, {}, {}, 0}; }
Show dateFormat(const QString& from, const QString& format) { return Show{Show::Format, from, format, {}, {}, 0}; }
Show fixed(const QString& text) { return Show{Show::Fixed, {}, text, {}, {}, 0}; }
Show blank() { return Show{Show::Blank, {}, {}, {}, {}, 0}; }
Show computed(std::function<QString(const db::Row&)> fn) { return Show{Show::Computed, {}, {}, std::move(fn), {}, 0}; }
Show joined(const QString& from, const QString& sep, const QString& other) { return Show{Show::Joined, from, sep, {}, other}; }
// The first column's text is shown only if it has more than "longer" characters; otherwise the
// second column's is.
Show preferred(const QString& from, int longer, const QString& otherwise) {
    return Show{Show::Preferred, from, {}, {}, otherwise, longer};
}

// Shared by all columns and forms of a query, since a time's key does not depend on how it is
// shown. "keyed" is separate because kNoKey is itself a possible result and could not also mean
// "not worked out yet".
struct ListRows::Cache {
    std::vector<double> keys;   // per distinct time of the query
    std::vector<char> keyed;
};

// "at" and "otherAt" hold the query's column numbers, looked up by name once per query instead of
// once per row; -1 stands where a form reads no column.
struct ListRows::Form {
    std::vector<Show> shows;
    std::vector<int> at, otherAt;
    // per shown column, per distinct time of the query: its text
    std::vector<std::vector<QString>> texts;
};

ListRows::ListRows(int gridCols, std::vector<Show> shows) : ListRows(GridBlock(gridCols), std::move(shows)) {}

ListRows::ListRows(GridBlock into, std::vector<Show> shows) : block_(std::move(into)), cache_(std::make_unique<Cache>()) {
    forms_.push_back(Form{std::move(shows), {}, {}, {}});
}

// Defined here and not in the class because unique_ptr can destroy a Cache only where its type is
// complete.
ListRows::~ListRows() = default;

void ListRows::resolve(Form& f, const db::Columns& cols) {
    f.at.assign(f.shows.size(), -1);
    f.otherAt.assign(f.shows.size(), -1);
    // Remembered texts are filed under the numbers of the query's times, so they must not outlive
    // that query.
    f.texts.assign(f.shows.size(), {});
    for (size_t k = 0; k < f.shows.size(); ++k) {
        const Show& s = f.shows[k];
        // These three need no named column: two show nothing from the row, and the function of the
        // third receives the whole row.
        if (s.kind == Show::Fixed || s.kind == Show::Blank || s.kind == Show::Computed) continue;
        f.at[k] = cols.find(s.from);
        // A misspelt column name stops the fill with an error instead of leaving a blank column.
        if (f.at[k] < 0) throw db::Error(0, QStringLiteral("The list's column \"%1\" is not among its query's columns.").arg(s.from));
        if (s.kind != Show::Joined && s.kind != Show::Preferred) continue;
        f.otherAt[k] = cols.find(s.other);
        if (f.otherAt[k] < 0) throw db::Error(0, QStringLiteral("The list's column \"%1\" is not among its query's columns.").arg(s.other));
    }
}

void ListRows::columns(const db::Columns& cols) {
    // A query's columns are recognised by their address, so the object has to stay alive while its
    // rows are being added.
    seen_ = &cols;
    for (Form& f : forms_) resolve(f, cols);
    cache_ = std::make_unique<Cache>();
}

// Gives the number to pass to add(); 0 is the form from the constructor. If a query is already
// under way the form is resolved at once, because add() resolves only when the columns change.
int ListRows::addForm(std::vector<Show> shows) {
    forms_.push_back(Form{std::move(shows), {}, {}, {}});
    if (seen_) resolve(forms_.back(), *seen_);
    return int(forms_.size()) - 1;
}

void ListRows::add(const db::Row& r) { add(r, 0); }

void ListRows::add(const db::Row& r, int form) {
    if (&r.columns() != seen_) columns(r.columns());
    Form& fm = forms_[size_t(form)];
    Cache& cache = *cache_;
    // Forms beyond the grid's last column are dropped, and columns without a form are filled with
    // empty cells by endRow() at the end.
    const size_t n = std::min(fm.shows.size(), size_t(block_.cols()));
    for (size_t k = 0; k < n; ++k) {
        const Show& s = fm.shows[k];
        switch (s.kind) {
        case Show::Blank:
            block_ << QStringView();
            continue;
        case Show::Fixed:
            block_ << s.format;
            continue;
        case Show::Computed:
            block_ << s.fn(r);
            continue;
        case Show::Joined: {
            // Two values and the separator are appended first and then closed as one cell. The
            // separator is written even if a value is null. The cell has no key and sorts by its
            // text.
            const qsizetype at = block_.text_.size();
            appendField(r, fm.at[k]);
            block_.text_.append(s.format);
            appendField(r, fm.otherAt[k]);
            block_.startCell(at);
            continue;
        }
        case Show::Preferred: {
            const qsizetype at = block_.text_.size();
            appendField(r, fm.at[k]);
            // With "longer" 3, "abc" is cut off again and replaced by the other column's text,
            // while "abcd" stays.
            if (block_.text_.size() - at <= s.longer) {
                block_.text_.truncate(at);
                appendField(r, fm.otherAt[k]);
            }
            block_.startCell(at);
            continue;
        }
        default:
            break;
        }
        const db::Field f = r.field(fm.at[k]);
        switch (f.kind) {
        case db::Field::Null:
            block_ << QStringView();
            break;
        case db::Field::Int: {
            if (s.kind != Show::Text) {
                block_ << QStringView();   // a number is no date
                break;
            }
            // Digits are written from the back: -42 puts down 2, then 4, then the sign. 24
            // characters hold the 19 digits and sign of the longest 64-bit value.
            char digits[24];
            char* end = digits + sizeof digits;
            char* at = end;
            // Negated as an unsigned number, because the smallest 64-bit value has no positive
            // counterpart. The do loop below runs at least once, so 0 comes out as "0".
            quint64 v = f.i < 0 ? 0 - quint64(f.i) : quint64(f.i);
            do {
                *--at = char('0' + v % 10);
                v /= 10;
            } while (v);
            if (f.i < 0) *--at = '-';
            block_.addLatin1(at, end - at);
            block_.key(double(f.i));
            break;
        }
        case db::Field::Time: {
            const db::Stamp& st = r.stamp(f.i);
            // The short forms are written straight into the block: a list of
            // thousands of distinct times needs no text cache.
            if ((s.kind == Show::Date || s.kind == Show::DateTime) && plainYear(st.date) && s.format.size() <= 8) {
                // At most 11 characters of date, 8 of separator and 8 of time are written, 27 in
                // all; the limit on the separator's length in the condition above guards this
                // buffer.
                char buf[32];
                qsizetype n = writeShortDate(buf, st.date);
                bool latin = true;
                if (s.kind == Show::DateTime) {
                    for (QChar ch : s.format) {
                        // A separator outside ASCII cannot go through the char buffer; what was
                        // written is then ignored and the cell is made by the cached path below.
                        if (ch.unicode() >= 0x80) latin = false;
                        buf[n++] = char(ch.unicode());
                    }
                    n += writeTime(buf + n, st.time);
                }
                if (latin) {
                    block_.addLatin1(buf, n);
                    block_.key(timeKey(st.date, st.time));
                    // Form k fills column k, as each row starts at column 0. The kind makes
                    // setCell() read a later text as a date and not as a number.
                    block_.kinds_[k] = kTime;
                    break;
                }
            }
            const size_t t = size_t(f.i);
            // Times come numbered in the order they first appear: the caches grow by halves at least.
            std::vector<QString>& texts = fm.texts[k];
            // An empty cache asked for time 0 grows to 256 entries, and asked for time 256 then to
            // 256 + 128 + 256 = 640, so long lists resize only a few times.
            if (texts.size() <= t) texts.resize(std::max(t + 1, texts.size() + texts.size() / 2 + 256));
            if (texts[t].isNull()) {
                switch (s.kind) {
                case Show::Text: texts[t] = formatStamp(st, QStringLiteral("yyyy-MM-dd hh:mm:ss")); break;
                case Show::Date: texts[t] = shortDate(st.date); break;
                case Show::DateTime: {
                    char buf[8];
                    texts[t] = shortDate(st.date) + s.format + QString::fromLatin1(buf, writeTime(buf, st.time));
                    break;
                }
                default: texts[t] = formatStamp(st, s.format); break;
                }
                // Null means "not formatted yet"; an empty result is made non-null so that it is
                // not worked out again for each row.
                if (texts[t].isNull()) texts[t] = QLatin1String("");
            }
            if (cache.keys.size() <= t) {
                const size_t n = std::max(t + 1, cache.keys.size() + cache.keys.size() / 2 + 256);
                cache.keys.resize(n, kNoKey);
                cache.keyed.resize(n, 0);
            }
            if (!cache.keyed[t]) {
                cache.keys[t] = timeKey(st.date, st.time);
                cache.keyed[t] = 1;
            }
            block_.add(texts[t], cache.keys[t]);
            block_.kinds_[k] = kTime;
            break;
        }
        case db::Field::Text:
        case db::Field::Bytes:
            if (s.kind == Show::Text) {
                // Plain text gets no key, which leaves the column sorting by its texts.
                block_.addUtf8(f.bytes);
                break;
            }
            // A date held as text: read as a date, one at a time.
            {
                // A text that is no date leaves an empty cell with the key kNoKey, so it sorts
                // with the rows that have no value.
                const QDateTime dt = r.dateTime(s.from);
                QString out;
                if (dt.isValid()) {
                    if (s.kind == Show::Date) out = shortDate(dt.date());
                    else if (s.kind == Show::DateTime) out = shortDate(dt.date()) + s.format + longTime(dt.time());
                    else out = dt.toString(s.format);
                }
                block_.add(out, timeKey(dt));
                block_.kinds_[k] = kTime;
            }
            break;
        }
    }
    block_.endRow();
}

// A value's text written on at the end of the block, as Row::str reads it.
void ListRows::appendField(const db::Row& r, int i) {
    const db::Field f = r.field(i);
    switch (f.kind) {
    case db::Field::Null: break;
    case db::Field::Text:
    case db::Field::Bytes: block_.appendUtf8(f.bytes); break;
    default: block_.text_.append(r.str(i)); break;
    }
}

void ListRows::setShows(std::vector<Show> shows) {
    forms_.front() = Form{std::move(shows), {}, {}, {}};
    // Forgetting the columns makes the next add() resolve all forms again and start a new cache.
    seen_ = nullptr;
}

GridBlock ListRows::take() {
    GridBlock out = std::move(block_);
    // The builder goes on with an empty block of the same width. The count is read from "out",
    // since block_ has just been moved from.
    block_ = GridBlock(out.cols());
    return out;
}

// --- the grid ---

namespace {
class DrawDelegate : public QStyledItemDelegate {
public:
    DrawDelegate(QObject* parent, std::function<void(QPainter&, const QRect&, int, int)> fn)
        : QStyledItemDelegate(parent), fn_(std::move(fn)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The usual cell is painted first and the callback draws over it. Saving and restoring
        // keeps its pen, brush and clipping from reaching the next cell. The callback gets grid
        // rows, where 0 is the heading, hence the + 1.
        QStyledItemDelegate::paint(p, o, i);
        p->save();
        fn_(*p, o.rect, i.column(), i.row() + 1);
        p->restore();
    }
private:
    std::function<void(QPainter&, const QRect&, int, int)> fn_;
};

// The column that names a row, kept on the view.
constexpr const char* kKeyColumn = "hvxKeyColumn";
}  // namespace

// The row numbers of this class count the heading as row 0, so 5 rows mean 4 in the model. The
// model is the view's child and goes with it.
StringGrid::StringGrid(QWidget* parent, const char* name, int cols, int rows) {
    view_ = make<QTableView>(parent, name);
    model_ = new GridModel(view_, cols);
    model_->setRows(std::max(0, rows - 1));
    view_->setModel(model_);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_->setWordWrap(false);
}

// Positions outside the grid read as empty, while setCell() enlarges the grid to hold them.
QString StringGrid::cell(int col, int row) const {
    if (col < 0 || col >= model_->columnCount()) return {};
    if (row == 0) return model_->heading(col);
    if (row < 0 || row > model_->rowCount()) return {};
    return model_->text(col, row - 1);
}

void StringGrid::setCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0) return;
    // Columns are added here, rows by the model: on a grid of 2 columns and 3 rows, setCell(2, 5,
    // ...) makes 3 columns and 6 rows, heading included.
    if (col >= model_->columnCount()) setColCount(col + 1);
    if (row == 0) model_->setHeading(col, text);
    else model_->setCell(col, row - 1, text);
}

int StringGrid::rowCount() const { return model_->rowCount() + 1; }
void StringGrid::setRowCount(int rows) { model_->setRows(std::max(0, rows - 1)); }
// Row 1 or less inserts above the first data row, and a row past the end appends one.
void StringGrid::insertRow(int row) { model_->insertRowAt(std::clamp(row - 1, 0, model_->rowCount())); }
void StringGrid::removeRow(int row) { model_->removeRowAt(row - 1); }
int StringGrid::colCount() const { return model_->columnCount(); }
void StringGrid::setColCount(int cols) { model_->setCols(cols); }
void StringGrid::hideColumn(int col) { view_->setColumnHidden(col, true); }
bool StringGrid::columnHidden(int col) const { return view_->isColumnHidden(col); }
void StringGrid::setColWidth(int col, int w) {
    // A negative width hides the column; setting a width of 0 or more later does not show it
    // again.
    if (w < 0) hideColumn(col);
    else view_->setColumnWidth(col, w);
}
int StringGrid::colWidth(int col) const { return view_->columnWidth(col); }
void StringGrid::setRowHeight(int h) { view_->verticalHeader()->setDefaultSectionSize(h); }
void StringGrid::setHeadings(const QStringList& heads) {
    for (int c = 0; c < heads.size(); ++c) setCell(c, 0, heads[c]);
}
void StringGrid::clearRows() {
    // One blank data row stays below the headings, as the model fills up to the row count asked
    // for.
    model_->replace(GridBlock(colCount()), 1);
}
// 0 stands for no selection; it cannot be mistaken for a data row, as those start at 1.
int StringGrid::selectedRow() const {
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}
void StringGrid::selectRow(int row) {
    if (row >= 1) view_->setCurrentIndex(model_->index(row - 1, 0));
}
void StringGrid::setGeometry(int x, int y, int w, int h) { view_->setGeometry(x, y, w, h); }
void StringGrid::setVisible(bool v) { view_->setVisible(v); }
bool StringGrid::isHidden() const { return view_->isHidden(); }
void StringGrid::raise() { view_->raise(); }
void StringGrid::lower() { view_->lower(); }
void StringGrid::setEnabled(bool on) { view_->setEnabled(on); }

void StringGrid::setRowColor(int row, const QColor& text) { model_->setRowColor(row - 1, text.isValid() ? text.rgba() : 0); }
QColor StringGrid::rowColor(int row) const {
    const QRgb c = row >= 1 ? model_->color(row - 1) : 0;
    return c ? QColor::fromRgba(c) : QColor();
}

void StringGrid::setKeyColumn(int col) { view_->setProperty(kKeyColumn, col); }

void StringGrid::fill(GridBlock rows, int minRows) {
    // The selected row, named by its key cell or its whole row.
    const int selected = selectedRow();
    // Without a key column the whole row serves as the name, and the selection is lost if any of
    // its cells changed.
    const QVariant keyProp = view_->property(kKeyColumn);
    const int keyCol = keyProp.isValid() ? keyProp.toInt() : -1;
    QStringList was;
    // The texts must be read before the model is refilled; afterwards the same row number may show
    // another record.
    if (selected > 0) {
        if (keyCol >= 0) was << cell(keyCol, selected);
        else
            for (int c = 0; c < colCount(); ++c) was << cell(c, selected);
    }
    // minRows counts the heading too: 10 leaves at least 9 data rows, padded with blanks.
    model_->replace(std::move(rows), std::max(minRows - 1, 0));
    if (selected <= 0) return;
    // A blank row names nothing and would match the first padding row, so it is not searched for
    // and the selection is cleared.
    const bool named = keyCol >= 0 ? !was.value(0).isEmpty()
                                   : std::any_of(was.cbegin(), was.cend(), [](const QString& t) { return !t.isEmpty(); });
    const int found = named ? model_->find(keyCol, was) : -1;
    if (found >= 0) view_->setCurrentIndex(model_->index(found, 0));
    else view_->selectionModel()->clear();
}

void StringGrid::fill(const db::Result& r, const std::vector<Show>& shows, int minRows) {
    ListRows rows(block(), shows);
    // Looking up the columns before the first row reports a wrong name even when the result has no
    // rows.
    if (r.columns) rows.columns(*r.columns);
    for (const db::Row& row : r) rows.add(row);
    fill(rows.take(), minRows);
}

void StringGrid::fill(const std::vector<db::Row>& r, const std::vector<Show>& shows, int minRows) {
    ListRows rows(block(), shows);
    for (const db::Row& row : r) rows.add(row);
    fill(rows.take(), minRows);
}

quint64 StringGrid::fill(db::Connection& c, const QString& sql, const QList<QVariant>& params, const std::vector<Show>& shows,
                         int minRows, int cap) {
    ListRows rows(block(), shows);
    const quint64 n = c.stream(
        sql, params, [&](const db::Columns& cols) { rows.columns(cols); },
        [&](const db::Row& row) {
            // Rows past the cap are still read from the stream but not kept, so a capped list goes
            // through the whole result; a cap of 0 or less keeps them all.
            if (cap <= 0 || rows.rows() < cap) rows.add(row);
        });
    fill(rows.take(), minRows);
    return n;
}

// Although const, this hands out the model's spare room, so each call should lead to one fill.
GridBlock StringGrid::block() const { return model_->room(); }

void StringGrid::sortBy(int col, bool ascending) { model_->sortBy(col, ascending); }

void StringGrid::onSelectCell(std::function<void(int, int)> fn) {
    // The view is also the connection's context, so the handler goes when the view does. Each call
    // adds a handler and replaces none.
    QObject::connect(view_, &QTableView::clicked, view_, [fn = std::move(fn)](const QModelIndex& i) { fn(i.column(), i.row() + 1); });
}

void StringGrid::click(int col, int row) {
    const QModelIndex i = model_->index(row - 1, col);
    if (!i.isValid()) return;
    // The row becomes current before the signal, so a handler that asks selectedRow() gets the
    // clicked row.
    view_->setCurrentIndex(i);
    Q_EMIT view_->clicked(i);
}

void StringGrid::onDrawCell(std::function<void(QPainter&, const QRect&, int, int)> fn) {
    // setItemDelegate() does not take ownership; as the view's child the delegate is deleted with
    // it.
    view_->setItemDelegate(new DrawDelegate(view_, std::move(fn)));
}

}  // namespace ui
