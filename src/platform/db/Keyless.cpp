// Writes outside a keyed save: the named list's scope, and the check that
// nothing else is sent so while the operator waits.
#include "platform/db/Keyless.h"

#include <QtCore/QtGlobal>
#include <stdexcept>
#include <string>

#include "platform/db/Db.h"
#include "platform/db/WindowThread.h"

namespace db {

#ifdef NDEBUG
// Starts false when NDEBUG is defined and true otherwise; keylessWrite does not read this flag
// itself.
std::atomic<bool> checkKeyedWrites{false};
#else
std::atomic<bool> checkKeyedWrites{true};
#endif
// The text handed to the hook lives only until the hook returns, so a hook that keeps it must copy
// it.
std::atomic<void (*)(const char* text)> keylessWriteFault{nullptr};

namespace {
// Points into the constant reasons table, so it cannot dangle; each thread has its own.
thread_local const keyless::Reason* innermost = nullptr;

// The statement from its first word on: blanks and comments skipped.
QStringView fromFirstWord(QStringView s) {
    for (;;) {
        while (!s.isEmpty() && (s.front().isSpace() || s.front() == u'(')) s = s.mid(1);
        if (s.startsWith(u"/*")) {
            const qsizetype end = s.indexOf(u"*/", 2);
            // An unclosed comment leaves an empty view, which has no first word and so counts as
            // no change.
            s = end < 0 ? QStringView() : s.mid(end + 2);
        } else if (s.startsWith(u"#") || s.startsWith(u"-- ") || s.startsWith(u"--\t") || s.startsWith(u"--\n")) {
            const qsizetype end = s.indexOf(u'\n');
            s = end < 0 ? QStringView() : s.mid(end + 1);
        } else {
            return s;
        }
    }
}

QStringView word(QStringView s) {
    qsizetype n = 0;
    while (n < s.size() && (s[n].isLetter() || s[n] == u'_')) ++n;
    return s.first(n);
}
}  // namespace

bool changesData(QStringView sql) {
    const QStringView s = fromFirstWord(sql);
    const QStringView w = word(s);
    for (const char* verb : {"insert", "update", "delete", "replace", "call"})
        if (w.compare(QLatin1String(verb), Qt::CaseInsensitive) == 0) return true;
    // "load" alone does not decide: LOAD DATA writes rows, LOAD INDEX does not.
    if (w.compare(QLatin1String("load"), Qt::CaseInsensitive) != 0) return false;
    const QStringView what = word(fromFirstWord(s.mid(w.size())));
    return what.compare(QLatin1String("data"), Qt::CaseInsensitive) == 0 || what.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0;
}

QStringView firstWord(QStringView sql) { return word(fromFirstWord(sql)); }

// outer_ takes the enclosing scope before innermost is overwritten, so scopes nest.
Keyless::Keyless(keyless::Why why) : outer_(innermost) { innermost = &keyless::reasons[size_t(why)]; }
// Scopes must end in reverse order, on the thread that opened them.
Keyless::~Keyless() { innermost = outer_; }
const keyless::Reason* Keyless::open() { return innermost; }

namespace window {

void keylessWrite(const QString& sql) {
    // Any open scope passes, whichever entry it names; the text is parsed last.
    if (innermost || !atWork() || !changesData(sql)) return;
    const std::string text =
        "A statement that changes data was sent while the operator's press or the timer's tick ran, outside a keyed save: \"" +
        sql.simplified().left(400).toStdString() +
        "\". A second press after a lost answer would send it again. Run it in a keyed save (db::inSave, the panel's "
        "SaveHold or a wrapper of them); or, only when sending it twice leaves what sending it once leaves, name it on "
        "the keyless list (platform/db/Keyless.h) and open a db::Keyless scope with that entry around it.";
    // Loaded once, so the pointer tested is the one called.
    if (auto* fault = keylessWriteFault.load()) return fault(text.c_str());
    // Without a hook (a debug build) it is said, and the statement runs.
    qCritical("%s", text.c_str());
}

}  // namespace window
}  // namespace db
