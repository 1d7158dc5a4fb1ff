/*
 * Writes the offline lists from one pass over the policies in force. write opens all the files
 * first, then records the audit row, reads the policies in batches, sorts each into a list by
 * branch and payment method, and only at the end orders, writes and commits the files. The list
 * index returned by branchList and pensionerList is also the index into kFiles, the line vectors
 * and the returned counts.
 */
#include "members/OfflineLists.h"

#include <QtCore/QDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/db/Db.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shared/Windows1252.h"

namespace offline {

// The order is fixed by the numbers that branchList (0 to 5) and pensionerList (6 and 7) return;
// moving a name sends a branch's policies to another file.
const std::array<const char*, kFileCount> kFiles = {
    "Bor_Offline.csv", "Cas_Offline.csv",     "Gor_Offline.csv",     "Dav_Offline.csv", "Fen_Offline.csv",
    "Hlw_Offline.csv", "Bor_Pen_Offline.csv", "Dav_Pen_Offline.csv", "all_Offline.csv",
};

// The columns follow body in OfflineLines.cpp; the Surname column holds sur and shortname
// together.
const QString kHeading = QStringLiteral(
    "Member No, Id No., Initials, Surname, Member Tipe, Paid Until, Pay Amount, Cards Printed, Man Receipt , HOD / Sup Sign");

namespace {
constexpr int kBatch = 5000;

struct Line {
    QString lidno;
    qlonglong tranid;
    QString text;
};
}  // namespace

std::array<int, kFileCount> write(db::Connection& c, const Session& s, const QString& folder,
                                  const std::function<void()>& progress) {
    const QDir dir(folder);
    // The lists hold ID numbers: only the owner may read them.
    std::array<std::unique_ptr<files::SaveFile>, kFileCount> out;
    for (int i = 0; i < kFileCount; ++i) {
        const QString path = dir.filePath(QString::fromLatin1(kFiles[i]));
        if (!dir.exists())
            throw files::FileError(QStringLiteral("Cannot write %1 : the folder %2 is missing.").arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)), path);
        out[i] = std::make_unique<files::SaveFile>(path, true);
    }
    audit::write(c, s, QStringLiteral("Report, Policies : All active policies addresses."));

    // Read in batches by key, so a large book never sits in memory whole;
    // the lists are put in member-number order at the end.
    const bool notes = db::tableNames(c).contains(QStringLiteral("tblcomments"));
    // Where the notes table does not exist the query must not name it, so the failed mark is then
    // a constant 0.
    const QString failed = notes ? QStringLiteral("exists (select 1 from tblcomments n where n.lidno = l.lidno and n.trandescr like 'Fail%')")
                                 : QStringLiteral("0");
    // The second arg call scans the text already put in for %1. The "%" in 'Fail%' is followed by
    // a quote and not a digit, so it is not taken for a place marker.
    const QString sql = QStringLiteral(
        "select l.tranid, l.newprelidno, l.lidno, l.idno, l.bettot, l.ini, l.sur, l.shortname, l.branch, l.cardsprinted, "
        "l.initialpayment, "
        "(select g.GenericDescriptionENG from generics g where g.GenGroupID = 33 and g.GenericID = l.lidtipe order by g.tranid limit 1) as plan, "
        "(select g.GenericDescriptionENG from generics g where g.GenGroupID = 3 and g.GenericID = l.betmet order by g.tranid limit 1) as method, "
        "exists (select 1 from postsend p where p.lidno = l.lidno and p.recby = 'Nobody') as post, "
        "case when upper(l.branch) in ('BORELO PENSIONERS', 'DAVELO PENSIONERS') then %1 else 0 end as failed "
        "from lededata l where l.status in (3, 8, 9) and l.tranid > ? order by l.tranid limit %2").arg(failed).arg(kBatch);

    std::array<std::vector<Line>, kFileCount> lines;
    qlonglong last = 0;
    for (;;) {
        const db::Result batch = c.query(sql, {last});
        for (const db::Row& r : batch) {
            Source src;
            src.flags = r.str(u"newprelidno");
            src.lidno = r.str(u"lidno");
            src.idno = r.str(u"idno");
            src.ini = r.str(u"ini");
            src.sur = r.str(u"sur");
            src.shortname = r.str(u"shortname");
            src.branch = r.str(u"branch");
            src.plan = r.str(u"plan");
            src.method = r.str(u"method");
            src.paidUntil = r.date(u"bettot");
            src.premium = r.str(u"initialpayment");
            src.cards = r.str(u"cardsprinted");
            src.post = r.toInt(u"post") != 0;
            src.failed = r.toInt(u"failed") != 0;
            const qlonglong tranid = r.toInt(u"tranid");
            // Set before the row can be skipped. Otherwise a full batch of skipped rows would
            // leave the key where it was and be read again without end.
            last = tranid;
            // The method must not be empty because its first character is read next. This test
            // also keeps pensioner policies without a method off their lists.
            if (src.branch.size() < 2 || src.method.isEmpty()) continue;
            // Only the branch lists ask for a cash method; the pensioner lists take any method. No
            // branch name matches both, so a policy lands in one list at most.
            if (src.method.at(0).toUpper() == QLatin1Char('C')) {
                const int i = branchList(src.branch);
                if (i >= 0) lines[i].push_back({src.lidno, tranid, branchLine(src)});
            }
            const int p = pensionerList(src.branch);
            if (p >= 0) lines[p].push_back({src.lidno, tranid, pensionerLine(src)});
        }
        if (progress) progress();
        // A short batch is the last one. With exactly 10000 policies a third, empty batch is read
        // before the loop ends.
        if (batch.size() < static_cast<size_t>(kBatch)) break;
    }

    std::array<int, kFileCount> counts{};
    const QByteArray crlf("\r\n");
    for (int i = 0; i < kFileCount; ++i) {
        files::SaveFile& f = *out[i];
        // The last file gets neither heading nor lines, and its count stays 0.
        if (i < kFileCount - 1) {
            // The batches arrive in tranid order, so the lists need sorting by member number;
            // tranid settles the order where a number occurs twice.
            std::stable_sort(lines[i].begin(), lines[i].end(), [](const Line& a, const Line& b) {
                return a.lidno != b.lidno ? a.lidno < b.lidno : a.tranid < b.tranid;
            });
            f.write(win1252::encode(kHeading));
            f.write(crlf);
            for (const Line& l : lines[i]) {
                f.write(win1252::encode(l.text));
                f.write(crlf);
            }
            counts[i] = static_cast<int>(lines[i].size());
        }
    }
    // Every list is whole before the first is put in place.
    for (auto& f : out) f->commit();
    return counts;
}

}  // namespace offline
