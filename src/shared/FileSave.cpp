/*
 * Moves a save's files at once and notes each move or written file as a step, so the disk can
 * follow the save's outcome afterwards. A step is noted only when its file work is done, and
 * settling the steps empties the list, so a second call finds nothing to do.
 */
#include "shared/FileSave.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "shared/Files.h"

namespace files {

void Journal::created(const QString& path) { steps_.push_back({QString(), path}); }

void Journal::move(const QString& from, const QString& to) {
    const QString folder = QFileInfo(to).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The folder %1 cannot be made on the scans share.").arg(QDir::toNativeSeparators(folder)), folder);
    if (QFileInfo::exists(to))
        throw FileError(QStringLiteral("%1 cannot be moved to %2: a file of that name is already there.")
                            .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)),
                        to);
    // Within one file system a rename; across two a copy and a removal.
    if (!QFile::rename(from, to))
        throw FileError(QStringLiteral("%1 cannot be moved to %2 (is the scans share read-only?).")
                            .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)),
                        from);
    // Only after the rename worked: a throw above leaves no step, and undo does not touch a file
    // that never moved.
    steps_.push_back({from, to});
}

void Journal::undo() {
    // Latest first, so a file moved twice goes back the way it came.
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        if (it->from.isEmpty()) QFile::remove(it->to);
        else if (!QFileInfo::exists(it->from)) QFile::rename(it->to, it->from);
    }
    steps_.clear();
}

void Journal::keepBoth() {
    // left() tells of the latest call alone, so the names of an earlier one go first.
    left_.clear();
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        if (!it->from.isEmpty() && !QFileInfo::exists(it->from)) QFile::copy(it->to, it->from);
        left_ << it->to;
    }
    steps_.clear();
}

}  // namespace files
