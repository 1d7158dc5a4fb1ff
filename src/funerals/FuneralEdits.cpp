/*
 * Turns column values into the text a form compares with, turns entered text back into column
 * values, and tells the operator how a save ended. For dates, stored and dateOrNull are the two
 * directions of one conversion. A save's outcome goes through settle, which brings the form's
 * memory up to date on success or on a conflict, and leaves it alone otherwise.
 */
#include "funerals/FuneralEdits.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QLabel>

#include "platform/dialogs/Dialogs.h"

namespace funerals::edit {

QString stored(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        return t.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.time().toString(QStringLiteral("hh:mm:ss"));
    }
    if (v.typeId() == QMetaType::QDate) return storedDate(v.toDate());
    return v.toString();
}

// Midnight is added so that a plain date gives the same text as a date and time at 00:00:00.
QString storedDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString(); }

QVariant dateOrNull(const QString& text) {
    if (text.isEmpty()) return {};
    // The first ten characters are the date, so "2024-07-02 00:00:00" from storedDate parses back
    // to 2 July 2024.
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

bool settle(const edits::Saved& r, edits::Memory& m, const edits::Values& entered, const QString& what, const QString& button,
            QLabel* status) {
    QString said;
    // Written returns from inside the switch; the other outcomes set the text and share the
    // telling below.
    switch (r.kind) {
    case edits::Saved::Written:
        m.saved(entered, r.now);
        return true;
    case edits::Saved::Changed:
        // The entries stay; what the other save left is what a second press writes over.
        m.told(r.conflict);
        said = r.conflict.text(what, button);
        break;
    case edits::Saved::Unchanged:
        said = QStringLiteral("Nothing was changed: %1 is stored as it was.").arg(what);
        break;
    case edits::Saved::Gone:
        said = QStringLiteral("%1 is no longer on file: nothing was saved.").arg(what);
        break;
    }
    if (status) status->setText(said);
    dialogs::message(said);
    return false;
}

QString noneOpen(const QString& what) {
    return QStringLiteral("No %1 is open: open one from its list first. Nothing was saved.").arg(what);
}

}  // namespace funerals::edit
