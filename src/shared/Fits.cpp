/*
 * Compares entered values with the room of their columns and words each refusal under the field's
 * caption; an empty string means nothing is refused. formFits and formRefusal turn a form's
 * controls into entries, the table-wide refusal looks up each column's room through the
 * connection, and the single-value refusal picks the check for text, whole or decimal columns.
 * require joins at the table-wide step and throws the sentence. The wording of each check ends in
 * a full stop, which the table-wide refusal relies on.
 */
#include "shared/Fits.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <cmath>
#include <limits>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"

namespace fits {

namespace {

// "Points Lost :" reads as "Points Lost".
QString plain(const QString& caption) {
    QString s = caption.trimmed();
    while (s.endsWith(QLatin1Char(':'))) s = s.chopped(1).trimmed();
    return s;
}

// QString holds UTF-16, where a character beyond the first 65,536 takes two units. Skipping the
// low one counts the pair once, so two letters and one such character make 3, not 4.
qsizetype characters(const QString& s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s.at(i).isLowSurrogate()) ++n;
    return n;
}

// Digits without sign and leading zeros, compared as numbers.
int compareDigits(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == u'0') a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0') b = b.mid(1);
    // With leading zeros gone the longer number is the larger, and equal lengths order as text
    // does: 0099 against 127 is two digits against three, so smaller. Nothing is converted, so a
    // long entry cannot overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

QString wholeRefusal(const db::ColumnRoom& room, const QString& caption, const QVariant& value) {
    const int bits = room.bits;
    // Shifting a 64-bit one by 64 is undefined, so the full unsigned width takes the type's
    // maximum. Eight signed bits give 127 here and -128 from top + 1 below; unsigned they give
    // 255.
    const quint64 top = room.isUnsigned ? (bits == 64 ? std::numeric_limits<quint64>::max() : (quint64(1) << bits) - 1)
                                        : (quint64(1) << (bits - 1)) - 1;
    const QString hi = QString::number(top), lo = room.isUnsigned ? QStringLiteral("0") : QLatin1Char('-') + QString::number(top + 1);
    const auto refused = [&](bool negative) {
        return negative || room.isUnsigned ? QStringLiteral("%1 must be a whole number from %2 to %3.").arg(caption, lo, hi)
                                           : QStringLiteral("%1 must be a whole number up to %2.").arg(caption, hi);
    };
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString: text = value.toString().trimmed(); break;
    // Rounded to a whole number first, halves away from zero: 2.5 is checked as 3.
    case QMetaType::Double: case QMetaType::Float: text = QString::number(std::round(value.toDouble()), 'f', 0); break;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short: text = QString::number(value.toLongLong()); break;
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::ULong: case QMetaType::UShort: text = QString::number(value.toULongLong()); break;
    default: return {};
    }
    if (text.isEmpty()) return {};
    static const QRegularExpression whole(QStringLiteral(R"(^([+-]?)0*(\d+)$)"));
    if (const auto m = whole.match(text); m.hasMatch()) {
        const bool negative = m.captured(1) == QLatin1String("-") && m.captured(2) != QLatin1String("0");
        // A negative is compared without its minus: -129 in eight signed bits sets 129 against 128
        // and is refused. For an unsigned column the next line returns before this result is used.
        const int against = compareDigits(m.capturedView(2), negative ? QStringView(lo).mid(1) : QStringView(hi));
        if (negative && room.isUnsigned) return refused(true);
        return against > 0 ? refused(negative) : QString();
    }
    // A number written otherwise (with a point, an exponent) is the server's to take or not, unless it is far out.
    bool ok = false;
    const double d = text.toDouble(&ok);
    // Text that is no number ends here; 12.5 goes on to the range test.
    if (!ok || !std::isfinite(d)) return refused(false);
    if (d > hi.toDouble() || d < lo.toDouble()) return refused(d < 0);
    return {};
}

QString decimalRefusal(const db::ColumnRoom& room, const QString& caption, const QVariant& value) {
    const int before = room.digits - room.scale;
    // Five digits with two after the point give 999.99; with none before the point a 0 stands
    // there, as in 0.99.
    QString top = QString(before > 0 ? before : 1, before > 0 ? QLatin1Char('9') : QLatin1Char('0'));
    if (room.scale > 0) top += QLatin1Char('.') + QString(room.scale, QLatin1Char('9'));
    const auto refused = [&](bool negative) {
        return negative || room.isUnsigned ? QStringLiteral("%1 must be a number from %2 to %3.")
                                                 .arg(caption, room.isUnsigned ? QStringLiteral("0") : QLatin1Char('-') + top, top)
                                           : QStringLiteral("%1 must be a number up to %2.").arg(caption, top);
    };
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString: text = value.toString().trimmed(); break;
    // Written with the column's own number of decimals, so rounding is counted: 999.996 at two
    // decimals becomes 1000.00, a digit too many for 999.99.
    case QMetaType::Double: case QMetaType::Float: text = QString::number(value.toDouble(), 'f', room.scale); break;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short:
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::ULong: case QMetaType::UShort: text = value.toString(); break;
    default: return {};
    }
    if (text.isEmpty()) return {};
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return refused(false);
    if (d < 0 && room.isUnsigned) return refused(true);
    // The digits before the point, counted in the text where it is written plainly.
    static const QRegularExpression plainly(QStringLiteral(R"(^[+-]?0*(\d*)(\.\d*)?$)"));
    // Leading zeros are left out of the capture: 007.5 gives 7, one digit. 1e3 does not match, so
    // its size decides: with three places before the point, 1000 reaches 10 to the power 3 and is
    // refused.
    const auto m = plainly.match(text);
    const bool over = m.hasMatch() ? m.capturedLength(1) > std::max(before, 0) : std::fabs(d) >= std::pow(10.0, before);
    return over ? refused(d < 0) : QString();
}

QString textRefusal(const db::ColumnRoom& room, const QString& caption, const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return {};
    const QString s = value.toString();
    if (room.chars > 0 && characters(s) > room.chars)
        return QStringLiteral("%1 is too long: at most %2 characters.").arg(caption).arg(room.chars);
    // A UTF-16 unit never needs more than four bytes in UTF-8, so text of up to a quarter of the
    // room fits without being converted.
    if (room.bytes > 0 && s.size() > room.bytes / 4) {
        const qsizetype bytes = s.toUtf8().size();
        if (bytes <= room.bytes) return {};
        // The column counts bytes: plain letters take one, others up to four.
        return bytes == s.size() ? QStringLiteral("%1 is too long: at most %2 characters.").arg(caption).arg(room.bytes)
                                 : QStringLiteral("%1 is too long: at most %2 characters, fewer with accented letters or symbols.")
                                       .arg(caption)
                                       .arg(room.bytes);
    }
    return {};
}

}  // namespace

QString refusal(const db::ColumnRoom& room, const QString& caption, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    switch (room.kind) {
    case db::ColumnRoom::Text: return textRefusal(room, plain(caption), value);
    case db::ColumnRoom::Whole: return wholeRefusal(room, plain(caption), value);
    case db::ColumnRoom::Decimal: return decimalRefusal(room, plain(caption), value);
    case db::ColumnRoom::Other: break;
    }
    return {};
}

QString refusal(db::Connection& c, const QString& table, const std::vector<Entry>& entries) {
    if (entries.empty()) return {};
    const QHash<QString, db::ColumnRoom>& rooms = c.columnRooms(QString(table).remove(QLatin1Char('`')));
    QStringList out;
    for (const Entry& e : entries) {
        const auto it = rooms.constFind(QString(e.column).remove(QLatin1Char('`')).trimmed().toLower());
        if (it == rooms.constEnd()) continue;
        // The full stop comes off so that several refusals can be joined by semicolons, with one
        // stop added at the end.
        if (QString why = refusal(it.value(), e.caption, e.value); !why.isEmpty()) out << why.chopped(1);
    }
    if (out.isEmpty()) return {};
    QString sentence = out.join(QStringLiteral("; ")) + QLatin1Char('.');
    // A field without a caption is named by its column, which may begin in lower case.
    sentence[0] = sentence[0].toUpper();
    return sentence;
}

QString formRefusal(db::Connection& c, const QString& table, const std::vector<Field>& fields) {
    std::vector<Entry> entries;
    for (const Field& f : fields) {
        QString text;
        if (const auto* e = qobject_cast<const QLineEdit*>(f.control)) text = e->text();
        else if (const auto* b = qobject_cast<const QComboBox*>(f.control)) text = b->currentText();
        else if (const auto* m = qobject_cast<const QPlainTextEdit*>(f.control)) text = m->toPlainText();
        else continue;
        // The caption given with the field wins over the one ui::captionOf finds; the column's
        // name is the last resort.
        QString caption = f.caption.isEmpty() ? ui::captionOf(f.control) : f.caption;
        entries.push_back({f.column, caption.isEmpty() ? f.column : caption, text});
    }
    return refusal(c, table, entries);
}

bool formFits(db::Connection& c, const QString& table, const std::vector<Field>& fields, const QString& what) {
    const QString why = formRefusal(c, table, fields);
    if (why.isEmpty()) return true;
    dialogs::message(what + QStringLiteral(" was not saved. ") + why);
    return false;
}

void require(db::Connection& c, const QString& table, const std::vector<Entry>& entries) {
    if (const QString why = refusal(c, table, entries); !why.isEmpty()) throw db::Error(0, why);
}

}  // namespace fits
