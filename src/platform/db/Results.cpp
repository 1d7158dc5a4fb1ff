// A result's rows: read by column name, made into Qt values only when read.
#include "platform/db/Internal.h"

#include <QtCore/QMetaType>
#include <iterator>
#include <mutex>

namespace db {

// The index is keyed by lower-cased name, so case does not matter here, and where two columns
// share a name the readers keep the first. Gives -1 for a name that is not there.
int Columns::find(QStringView name) const {
    // Looked up for every value read: lower-cased on the stack, not on the heap.
    char16_t buf[64];
    // Only A to Z are folded here. A name over 64 units, or with any character from 0x80 up, falls
    // through to QString::toLower below, which knows the other letters.
    if (name.size() <= qsizetype(std::size(buf))) {
        bool ascii = true;
        for (qsizetype k = 0; k < name.size(); ++k) {
            char16_t ch = name[k].unicode();
            if (ch >= 0x80) {
                ascii = false;
                break;
            }
            if (ch >= 'A' && ch <= 'Z') ch = char16_t(ch + ('a' - 'A'));
            buf[k] = ch;
        }
        if (ascii) {
            // The key borrows buf without copying it, so it must not outlive this call.
            const QString key = QString::fromRawData(reinterpret_cast<const QChar*>(buf), name.size());
            auto it = index.constFind(key);
            return it == index.constEnd() ? -1 : it.value();
        }
    }
    auto it = index.constFind(name.toString().toLower());
    return it == index.constEnd() ? -1 : it.value();
}

// Packs loose values into a block of one row, so the accessors below read them as they read a
// fetched row. The width comes from the values: a column name whose index lies past them makes
// at() throw.
Row::Row(std::shared_ptr<const Columns> c, const QVector<Value>& v) {
    auto b = std::make_shared<Block>();
    b->cols = std::move(c);
    b->width = int(v.size());
    for (const Value& x : v) {
        if (x.isNull() || !x.isValid()) {
            b->addNull();
            continue;
        }
        switch (x.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        case QMetaType::Long: case QMetaType::Short:
            b->addInt(x.toLongLong());
            break;
        case QMetaType::QDate: case QMetaType::QDateTime:
            if (x.typeId() == QMetaType::QDate) b->times.push_back(Stamp{x.toDate(), QTime(0, 0)});
            else {
                const QDateTime dt = x.toDateTime();
                b->times.push_back(Stamp{dt.date(), dt.time()});
            }
            // The cell holds an index into times, so the stamp has to be pushed first.
            b->addTime(int(b->times.size()) - 1);
            break;
        case QMetaType::QByteArray: {
            const QByteArray a = x.toByteArray();
            b->addBytes(Field::Bytes, a.constData(), size_t(a.size()));
            break;
        }
        default: {
            const QByteArray a = x.toString().toUtf8();
            b->addBytes(Field::Text, a.constData(), size_t(a.size()));
        }
        }
    }
    b_ = std::move(b);
}

int Row::size() const { return b_ ? b_->width : 0; }

const Columns& Row::columns() const {
    // Static, so that the reference returned for a row without a block stays valid.
    static const Columns none;
    return b_ && b_->cols ? *b_->cols : none;
}

bool Row::has(QStringView name) const { return b_ && b_->cols && b_->cols->find(name) >= 0; }

// By name, a missing column is an error; by number, field() answers Null for an index out of
// range.
int Row::at(QStringView name) const {
    const int i = b_ && b_->cols ? b_->cols->find(name) : -1;
    if (i < 0 || i >= b_->width) throw Error(0, QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

Field Row::field(int i) const {
    Field f;
    if (!b_ || i < 0 || i >= b_->width) return f;
    // Cells lie row after row: with a width of 5, column 3 of row 2 is cell 2 * 5 + 3 = 13.
    const Block::Cell& c = b_->cells[size_t(row_) * size_t(b_->width) + size_t(i)];
    f.kind = c.kind;
    // For text and bytes, v is an offset into the block's bytes and n the length. The view copies
    // nothing, so it holds only while the block lives and its bytes stay unchanged; a streamed
    // block is cleared for the next row unless the sink kept a copy of the row.
    if (c.kind == Field::Text || c.kind == Field::Bytes) f.bytes = QByteArrayView(b_->bytes.data() + c.v, qsizetype(c.n));
    else f.i = qint64(c.v);
    return f;
}

const Stamp& Row::stamp(qint64 index) const { return b_->times[size_t(index)]; }

// Makes the local date-time at the first request and keeps it for every row that points to the
// same index. Rows share the block, so the lock covers both the growing and the filling, and the
// result is returned by value because a later resize may move the elements.
QDateTime Row::time(qint64 index) const {
    const size_t i = size_t(index);
    std::lock_guard<std::mutex> hold(b_->localsMutex);
    std::vector<QDateTime>& made = b_->locals;
    if (made.size() <= i) made.resize(b_->times.size());
    if (!made[i].isValid()) made[i] = b_->times[i].local();
    return made[i];
}


Value Row::value(int i) const {
    const Field f = field(i);
    switch (f.kind) {
    case Field::Int: return Value(qlonglong(f.i));
    case Field::Time: return Value(time(f.i));
    case Field::Text: return Value(QString::fromUtf8(f.bytes));
    case Field::Bytes: return Value(f.bytes.toByteArray());
    case Field::Null: break;
    }
    return Value();
}

Value Row::value(QStringView name) const { return value(at(name)); }

QString Row::str(int i) const {
    const Field f = field(i);
    switch (f.kind) {
    case Field::Int: return QString::number(f.i);
    case Field::Time: {
        // Read from the stamp, so neither the lock nor a local date-time is needed. A plain date
        // comes out with 00:00:00, and milliseconds are dropped.
        const Stamp& st = stamp(f.i);
        return st.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + st.time.toString(QStringLiteral("hh:mm:ss"));
    }
    case Field::Text: case Field::Bytes: return QString::fromUtf8(f.bytes);
    case Field::Null: break;
    }
    return {};
}

QString Row::str(QStringView name) const { return str(at(name)); }

qlonglong Row::toInt(QStringView name) const { return toInt(at(name)); }

qlonglong Row::toInt(int i) const {
    const Field f = field(i);
    if (f.kind == Field::Null) return 0;
    if (f.kind == Field::Int) return f.i;
    // Under 19 characters means at most 18 digits, which cannot overflow a qlonglong.
    if (f.kind == Field::Text && !f.bytes.empty() && f.bytes.size() < 19) {
        // Plain digits, as most numbers held as text are.
        qlonglong n = 0;
        qsizetype k = f.bytes[0] == '-' ? 1 : 0;
        // False for a lone minus sign, which would otherwise read as 0 digits and pass.
        bool digits = k < f.bytes.size();
        for (; k < f.bytes.size() && digits; ++k) {
            const char ch = f.bytes[k];
            digits = ch >= '0' && ch <= '9';
            n = n * 10 + (ch - '0');
        }
        if (digits) return f.bytes[0] == '-' ? -n : n;
    }
    const Value v = value(i);
    bool ok = false;
    qlonglong n = v.toLongLong(&ok);
    if (ok) return n;
    // Text with a fraction ends here: "12.7" stops the digit loop at the point, fails toLongLong,
    // reads as 12.7 and is cut to 12. Text that is no number gives 0.
    double d = v.toString().trimmed().toDouble(&ok);
    return ok ? qlonglong(d) : 0;
}

double Row::toDouble(QStringView name) const {
    const Field f = field(at(name));
    if (f.kind == Field::Null) return 0.0;
    if (f.kind == Field::Int) return double(f.i);
    // Text that does not parse gives 0.0, the same as NULL, so a caller who must tell them apart
    // asks isNull.
    return value(at(name)).toString().trimmed().toDouble();
}

QDateTime Row::dateTime(QStringView name) const {
    const Field f = field(at(name));
    if (f.kind == Field::Null) return {};
    if (f.kind == Field::Time) return time(f.i);
    QString s = str(at(name)).trimmed();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Anything not in the full form is tried by its first ten characters and set to midnight:
    // "2024-03-05" gives 2024-03-05 00:00:00. If those are no date either, the result is invalid.
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

QDate Row::date(QStringView name) const {
    const Field f = field(at(name));
    if (f.kind == Field::Time) return stamp(f.i).date;   // no local date-time needed for its date
    return dateTime(name).date();
}

// Stored bytes are copied out, so the result outlives the block. A number gives its digits, and
// NULL an empty array.
QByteArray Row::bytes(QStringView name) const {
    const Field f = field(at(name));
    if (f.kind == Field::Text || f.kind == Field::Bytes) return f.bytes.toByteArray();
    return value(at(name)).toString().toUtf8();
}

bool Row::isNull(QStringView name) const { return field(at(name)).kind == Field::Null; }

}  // namespace db
