/*
 * Stores an employee's contract in two places, the contracts table and a PDF on the scans share,
 * and keeps the two in step. upload changes the share first and then calls the database procedure,
 * while a files::Journal remembers how to put the files back. The database's answer decides
 * whether the journal is dropped or undone. If no answer can be had, both copies stay and their
 * paths go to the caller in Unsettled, for settle to finish later. Without a share path the same
 * steps run with no file work.
 */
#include "staff/Contracts.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "shared/FileSave.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "staff/Common.h"

namespace staff::contracts {

namespace {

// Writes a new file (never over one); throws FileError naming it.
void writeNew(const QString& path, const QByteArray& bytes) { files::saveNew(path, bytes); }

// The old copy goes aside, the new one takes its name; the journal puts
// them back when the save does not stand. Returns where the old copy lies.
QString replaceCopy(files::Journal& j, const QString& path, const QByteArray& pdf) {
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        throw files::FileError(QStringLiteral("The folder %1 cannot be made on the scans share.").arg(QDir::toNativeSeparators(dir)), dir);
    QString aside;
    if (QFileInfo::exists(path)) {
        // The random id keeps names set aside from colliding, and the ending is the one
        // removeAside looks for.
        aside = path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".old");
        j.move(path, aside);
    }
    // saveNew never writes over a file, so the old copy has to be moved away first. The new file
    // is entered in the journal once it is written.
    writeNew(path, pdf);
    j.created(path);
    return aside;
}

// The copies set aside beside the employee's share copy.
void removeAside(const QString& path) {
    const QFileInfo info(path);
    const QStringList aside = QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".*.old")}, QDir::Files | QDir::Hidden);
    for (const QString& f : aside) QFile::remove(info.dir().filePath(f));
}

}  // namespace

QString folder(const Session& s) {
    const QString root = s.config.value(QStringLiteral("ScansShare"));
    const QString database = files::safeFileName(s.databasename);
    // A missing share and a database name that yields no file name both give an empty folder,
    // which sharePath passes on as an empty path.
    if (root.trimmed().isEmpty() || database.isEmpty()) return {};
    return QDir(QDir(root).filePath(database)).filePath(QStringLiteral("Contracts"));
}

QString shareName(const QString& employee) {
    QString name = files::safeFileName(employee);
    if (name != employee) {
        const QByteArray mark = QCryptographicHash::hash(employee.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        // The name is cut to 180 characters, so with the blank, the eight-digit mark and ".pdf" a
        // changed name gives at most 193.
        name = (name.isEmpty() ? QString() : name.left(180) + QLatin1Char(' ')) + QString::fromLatin1(mark);
    }
    return name + QStringLiteral(".pdf");
}

QString sharePath(const Session& s, const QString& employee) {
    const QString dir = folder(s);
    if (dir.isEmpty()) return {};
    const QString path = QDir(dir).filePath(shareName(employee));
    return files::withinFolder(path, dir) ? path : QString();
}

QStringList employees(db::Connection& c, ui::StringGrid& g) {
    ui::GridBlock rows = g.block();
    QStringList names;
    int nameAt = -1, hasAt = -1;
    c.stream(QStringLiteral("select u.Name, k.tranid is not null as has from users u left join contracts k on k.empname = u.Name where u.%1 order by u.Name")
                 .arg(QLatin1String(kActive)),
             {},
             [&](const db::Columns& cols) {
                 nameAt = cols.find(u"Name");
                 hasAt = cols.find(u"has");
             },
             [&](const db::Row& r) {
                 // The rows come ordered by name, so comparing with the last name taken is enough
                 // to find a repeat.
                 const QString name = r.str(nameAt);
                 // Two accounts of one name are one employee.
                 if (!names.isEmpty() && names.back().compare(name, Qt::CaseInsensitive) == 0) return;
                 names << name;
                 rows << name << (r.field(hasAt).i ? QStringLiteral("Y") : QStringLiteral("N"));
                 rows.endRow();
             });
    g.fill(std::move(rows));
    return names;
}

std::optional<QByteArray> stored(db::Connection& c, const QString& employee) {
    const db::Result r = c.query(QStringLiteral("select contr from contracts where empname = ?"), {employee});
    // None means that there is no row; a row with an empty document is returned as empty bytes,
    // which ReadMyContract1Click tells apart by size.
    if (r.empty()) return std::nullopt;
    return r.first().bytes(u"contr");
}

void upload(db::Connection& c, const Session& s, const QString& employee, const QString& file, const QByteArray& pdf, const QString& member,
            Unsettled* unsettled) {
    const QString path = sharePath(s, employee);
    files::Journal j;
    QString aside;
    const auto done = [&] {
        // The journal is emptied first, so no later undo can bring back the copy that is removed
        // next.
        j.clear();
        if (!aside.isEmpty()) QFile::remove(aside);
        // Copies an earlier upload left aside while its outcome was unknown are older still.
        if (!path.isEmpty()) removeAside(path);
    };
    // The outcome cannot be told: both copies stay until it can.
    const auto keepBoth = [&] {
        j.keepBoth();
        if (unsettled && !path.isEmpty()) *unsettled = {path, aside};
    };
    db::SaveKey key(c);
    // One key serves all attempts, so the database can be asked whether the upload committed.
    const QString made = key.made();
    for (int attempt = 1;; ++attempt) {
        try {
            // Before a retry the files go back to where they were; otherwise the new copy from the
            // failed attempt would be set aside as if it were the earlier contract.
            j.undo();
            if (!path.isEmpty()) aside = replaceCopy(j, path, pdf);
            c.query(QStringLiteral("call contract_upload(?, ?, ?, ?, ?, ?, ?)"), {made, employee, pdf, s.UserName, member, s.mymac, file});
            done();
            return;
        } catch (const db::Error& e) {
            // The call commits itself: without its answer, its key says whether it stands.
            if (e.isConnectionLost() || e.isNodeCutOff()) {
                bool committed = false;
                try {
                    committed = key.committed(e);
                } catch (const db::Error&) {
                    // Even the question about the key failed, so neither file may be removed or
                    // moved back.
                    keepBoth();
                    throw;
                }
                if (committed) {
                    done();
                    return;
                }
                j.undo();
                throw;
            }
            db::SaveKey::Next next = db::SaveKey::Fails;
            try {
                next = key.after(e, attempt, true);
            } catch (const db::Error& f) {
                if (f.outcomeUnknown()) keepBoth();
                else j.undo();
                throw;
            }
            // Stands and Fails end the upload; any other answer falls through to the next turn of
            // the loop.
            if (next == db::SaveKey::Stands) {
                done();
                return;
            }
            if (next == db::SaveKey::Fails) {
                j.undo();
                throw;
            }
        } catch (...) {
            // This catches what is not a db::Error, such as a FileError from replaceCopy.
            // Exceptions thrown inside the handler above do not pass through here, which is why
            // its branches undo or keep the files themselves.
            j.undo();
            throw;
        }
    }
}

void settle(const Unsettled& u, bool saved) {
    const bool aside = !u.aside.isEmpty() && QFileInfo::exists(u.aside);
    if (saved) {
        if (aside) QFile::remove(u.aside);
        return;
    }
    // Not saved: the new copy goes, and the one the database still holds
    // goes back to its name.
    QFile::remove(u.path);
    // QFile::rename does not replace an existing file, so the name had to be freed first. For a
    // first contract nothing was set aside and no copy remains.
    if (aside) QFile::rename(u.aside, u.path);
}

}  // namespace staff::contracts
