/*
 * Moves one member to the next free number of the F9 series. change checks the database, the right
 * and the length of the old number, then works inside files::inSave: it locks the member's row,
 * takes a number from the head office counter through nextAfter, rewrites the columns of kFiled,
 * and leaves image rows and share files to moveImages and moveCopies. A refusal found inside the
 * save leaves it as a thrown Refused and becomes a value in Changed, while a files::FileError goes
 * on to the caller. The journal that records the file moves must be the one handed to inSave.
 */
#include "members/NumberChange.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <QtCore/QFileInfo>

#include "members/ImageLibrary.h"
#include "members/NewMemberRules.h"
#include "members/Rights.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "shared/Audit.h"
#include "shared/Counters.h"
#include "shared/FileSave.h"
#include "shared/Files.h"
#include "shared/Session.h"

namespace f9 {

namespace {
const QString kHeadOffice = QStringLiteral("Head Office");
// The eight digits before the three-digit sequence. The pattern in nextAfter and the "like" in
// change spell them out again, so all three must agree.
const QString kPrefix = QStringLiteral("90000000");

// Every table that files rows under a member number, and the column that
// holds it; the first four in the order the change has always run. Tables
// of subsystems not yet on this database are passed over.
const std::pair<const char*, const char*> kFiled[] = {
    {"lededata", "lidno"},        {"lidkwit", "lidno"},        {"tblcomments", "lidno"},  {"afhank", "lidno"},
    {"lidbeweeg", "lidno"},       {"tbldebitorder", "lidno"},  {"extrapol", "mainpol"},   {"extrapol", "secpol1"},
    {"extrapol", "secpol2"},      {"extrapol", "secpol3"},     {"extrapol", "secpol4"},   {"extrapol", "secpol5"},
    {"extrapol", "secpol6"},      {"extrapol", "secpol7"},     {"extrapol", "secpol8"},   {"extrapol", "secpol9"},
    {"extrapol", "secpol10"},     {"postsend", "lidno"},       {"postmove", "lidno"},     {"cardrequest", "lidno"},
    {"cardreceipt", "lidno"},     {"cards", "lidno"},          {"docrequest", "lidno"},   {"oldkwit", "lidno"},
    {"claims", "lidno"},          {"claimsrepat", "lidno"},    {"claimnotify", "lidno"},
};

// Thrown to leave the save callback from any depth with a reason; change catches it and turns it
// into Changed::refused.
struct Refused {
    Refusal why;
};

// The (table, column) pairs of kFiled that exist here, in lower case.
QSet<QString> existing(db::Connection& c) {
    QSet<QString> out;
    // Both names are lowered because change looks up the lower-case pairs of kFiled as
    // "table.column". The "secpol%" pattern also brings in columns such as secpol1premie; they do
    // no harm, since only pairs in kFiled are ever looked up.
    for (const db::Row& r : c.query(QStringLiteral(
             "select lower(table_name) as t, lower(column_name) as c from information_schema.columns "
             "where table_schema = database() and (lower(column_name) in ('lidno', 'mainpol') or lower(column_name) like 'secpol%')")))
        out.insert(r.str(u"t") + QLatin1Char('.') + r.str(u"c"));
    return out;
}

// The name is its own list of permitted names, so callers pass only names from kFiled or a table
// already found in the database.
QString quoted(const QString& name) { return db::quoteIdent(name, {name}); }

// The share copies of the member's documents and recordings, renamed (and
// moved into the new number's folder) with their rows.
void moveCopies(db::Connection& c, const QString& table, const QString& from, const QString& to, const images::Share& share,
                files::Journal& moved) {
    // Without a share root there are no copies to move, but moveImages still renumbers the rows.
    if (share.root.trimmed().isEmpty()) return;
    for (const db::Row& r : c.query(QStringLiteral("select Description, ImageType from ") + quoted(table) + QStringLiteral(" where LidNo = ?"),
                                    {from})) {
        const QString description = r.str(u"Description"), type = r.str(u"ImageType");
        const QString old = images::sharePath(share, from, description, type);
        if (old.isEmpty() || !QFileInfo(old).isFile()) continue;   // no copy on the share (or moved with a twin row)
        const QString now = images::sharePath(share, to, description, type);
        // Throwing here ends the whole change, so no row takes a number under which its file has
        // no path.
        if (now.isEmpty())
            throw files::FileError(QStringLiteral("%1 has no place on the scans share under the number %2.").arg(old, to), old);
        moved.move(old, now);
    }
}

void moveImages(db::Connection& c, const QString& from, const QString& to, Changed& out, const images::Share& share,
                files::Journal& moved) {
    const QStringList tables = db::tableNames(c);
    const QString a = QStringLiteral("imagelibrary") + newmember::imageSuffix(from);
    const QString b = QStringLiteral("imagelibrary") + newmember::imageSuffix(to);
    if (!tables.contains(a)) return;   // a number no table was ever made for holds no documents
    // Must come before the rows are renumbered or deleted: moveCopies finds the files by reading
    // the rows still under the old number.
    moveCopies(c, a, from, to, share, moved);
    if (a == b) {
        out.rows.emplace_back(a, c.exec(QStringLiteral("update ") + quoted(a) + QStringLiteral(" set LidNo = ? where LidNo = ?"), {to, from}));
        return;
    }
    // Another table: the rows move with their documents.
    out.rows.emplace_back(b, c.exec(QStringLiteral("insert into ") + db::quoteIdent(b, tables) +
                                        QStringLiteral(" (LidNo, Description, ImageType, `user`, Datemod, ImageBlob) "
                                                       "select ?, Description, ImageType, `user`, Datemod, ImageBlob from ") +
                                        quoted(a) + QStringLiteral(" where LidNo = ? order by tranid"),
                                    {to, from}));
    // Deleted only after the insert above has copied the rows, because that insert reads them from
    // this table.
    c.exec(QStringLiteral("delete from ") + quoted(a) + QStringLiteral(" where LidNo = ?"), {from});
}
}  // namespace

std::optional<QString> nextAfter(const QString& counter) {
    static const QRegularExpression form(QStringLiteral("^90000000\\d{3}$"));
    if (!form.match(counter).hasMatch()) return std::nullopt;
    // The last five of the eleven characters are two zeros of the prefix and the sequence:
    // "90000000123" gives "00123", so 123, and the result is "90000000124". After 999 comes 1000,
    // which no longer fits three digits.
    const int seq = counter.mid(6, 5).toInt() + 1;
    if (seq > 999) return std::nullopt;
    return kPrefix + QStringLiteral("%1").arg(seq, 3, 10, QLatin1Char('0'));
}

bool offered(const Session& s) { return s.databasename == QLatin1String("pelcora"); }

QString refusalText(Refusal r) {
    switch (r) {
    case Refusal::None: return {};
    case Refusal::NotOffered: return QStringLiteral("Member numbers may not be changed here.");
    case Refusal::NoRight: return QStringLiteral("You may not change member numbers: the right \"Update Members\" is not granted.");
    case Refusal::NotValid: return QStringLiteral("Member number not valid !");
    case Refusal::NoMember: return QStringLiteral("No Such Member !");
    case Refusal::NoCounter: return QStringLiteral("Head Office has no F9 member counter. Nothing was changed.");
    case Refusal::SeriesFull: return QStringLiteral("The F9 member numbers are used up. Nothing was changed.");
    }
    return {};
}

Changed change(db::Connection& c, const Session& s, const QString& oldNumber) {
    Changed out;
    // The first check that fails gives the reason. Of the old number only the length is tested
    // here; whether a member has it is asked inside the save.
    if (!offered(s)) out.refused = Refusal::NotOffered;
    else if (!allow::right(s, members::rights::UpdateMembers).isEmpty()) out.refused = Refusal::NoRight;
    else if (oldNumber.size() != 12) out.refused = Refusal::NotValid;
    if (out.refused != Refusal::None) return out;
    const images::Share share = images::shareOf(s);
    files::Journal moved;
    try {
        // The share copies move with their rows, and back when the change is
        // known not to have been made.
        out = files::inSave(c, moved, [&] {
            Changed r;
            // "for update" holds the member's row until the transaction ends, so two changes of
            // the same member cannot run side by side.
            if (c.query(QStringLiteral("select tranid from lededata where lidno = ? for update"), {oldNumber}).empty())
                throw Refused{Refusal::NoMember};
            const auto counter = counters::lock(c, QStringLiteral("nextmember"), kHeadOffice);
            if (!counter) throw Refused{Refusal::NoCounter};
            QString next = QString::number(*counter);
            // A counter that is not of the F9 form is refused here too. A counter at 999 is
            // refused although that number may be free, because the counter could not be moved
            // past it.
            if (!nextAfter(next)) throw Refused{Refusal::SeriesFull};
            // The numbers of the series already on file, read once.
            QSet<QString> taken;
            // Comparing as text gives number order here, since the numbers of the series have the
            // same length.
            for (const db::Row& row : c.query(QStringLiteral("select lidno from lededata where lidno like 'F90000000%' and lidno >= ?"),
                                              {QStringLiteral("F") + next}))
                taken.insert(row.str(u"lidno"));
            // With the counter at 90000000005 and F90000000005 and F90000000006 on file, the
            // member gets F90000000007 and the counter is raised to 90000000008.
            while (taken.contains(QStringLiteral("F") + next)) {
                const auto after = nextAfter(next);
                if (!after) throw Refused{Refusal::SeriesFull};
                next = *after;
            }
            const auto after = nextAfter(next);
            if (!after) throw Refused{Refusal::SeriesFull};
            counters::raiseTo(c, QStringLiteral("nextmember"), kHeadOffice, after->toLongLong());
            r.number = QStringLiteral("F") + next;

            const QSet<QString> here = existing(c);
            // The new number carried to every row that names the member, each of its policies among them.
            const db::NotAnEditor follows(db::noteditor::Derived);
            for (const auto& [table, column] : kFiled) {
                const QString t = QString::fromLatin1(table), col = QString::fromLatin1(column);
                if (!here.contains(t + QLatin1Char('.') + col)) continue;
                // A pair is listed even when no row matched, with a count of 0, and extrapol is
                // listed once for each policy column it has.
                r.rows.emplace_back(t + QLatin1Char('.') + col,
                                    c.exec(QStringLiteral("update ") + quoted(t) + QStringLiteral(" set ") + quoted(col) +
                                               QStringLiteral(" = ? where ") + quoted(col) + QStringLiteral(" = ?"),
                                           {r.number, oldNumber}));
            }
            // Files are touched only after the updates above have gone through, so a failure in
            // those leaves the share as it was.
            moveImages(c, oldNumber, r.number, r, share, moved);
            audit::write(c, s, r.number, QStringLiteral("Member number changed from %1 to %2.").arg(oldNumber, r.number));
            return r;
        });
    } catch (const Refused& e) {
        out = Changed{};
        out.refused = e.why;
    }
    return out;
}

}  // namespace f9
