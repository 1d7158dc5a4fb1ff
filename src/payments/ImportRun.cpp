#include "payments/ImportRun.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QStringBuilder>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

#include "payments/ImportFile.h"
#include "payments/ImportPost.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/db/Keyless.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shared/Windows1252.h"

namespace imports {

Counts& Counts::operator+=(const Counts& o) {
    success += o.success;
    unpaid += o.unpaid;
    notFound += o.notFound;
    notCorrect += o.notCorrect;
    notSaved += o.notSaved;
    repeated += o.repeated;
    notRead += o.notRead;
    return *this;
}

namespace {

// A run that has saved no lines for this long is no longer running.
constexpr int kAliveSeconds = 120;

// Client-side failures: the connection is gone, the server may or may not have
// committed what was sent last.
bool connectionLost(const db::Error& e) { return (e.code() >= 2000 && e.code() < 3000) || e.code() == 1927 || e.code() == 1053; }

using detail::Busy;   // another workstation is importing the same file
using detail::Moved;

// Written whole when the run ends, or not at all: a file cut off half-way
// would read as the results of fewer lines. A failure to write it is kept
// and told at the end; the import goes on.
class ResultFile {
public:
    bool open(const QString& path) {
        path_ = path;
        try {
            f_ = std::make_unique<files::SaveFile>(path);
        } catch (const files::FileError& e) {
            failed_ = e.message;
            return false;
        }
        return true;
    }
    static QByteArray encoded(const QStringList& lines) {
        qsizetype size = 0;
        for (const QString& l : lines) size += l.size() + 2;
        QByteArray out;
        out.reserve(size);
        for (const QString& l : lines) out.append(win1252::encode(l)).append("\r\n", 2);
        return out;
    }
    void write(const QStringList& lines) { write(encoded(lines)); }
    void write(const QByteArray& encoded) {
        if (!f_) return;
        try {
            f_->write(encoded);
        } catch (const files::FileError& e) {
            failed_ = e.message;
            f_.reset();
        }
    }
    // Puts the file in its place; what went wrong, else nothing.
    QString commit() {
        if (f_) {
            try {
                f_->commit();
            } catch (const files::FileError& e) {
                failed_ = e.message;
            }
            f_.reset();
        }
        return failed_;
    }
    QString path() const { return path_; }
private:
    QString path_, failed_;
    std::unique_ptr<files::SaveFile> f_;
};

// The last group row (payimportgroup) whose lines are in a result file in
// place, by import, for the runs of this program that could not say so to
// the database at their end: the next run of the import leaves those rows out.
struct Filed {
    std::mutex m;
    QHash<QString, qlonglong> rows;
};
Filed& filedHere() {
    static Filed f;
    return f;
}

QStringList summary(const Counts& n) {
    const int total = n.total();
    return {QStringLiteral("Success : %1").arg(n.success),
            QStringLiteral("Unpaid : %1").arg(n.unpaid),
            QStringLiteral("Failed, Member number not found : %1").arg(n.notFound),
            QStringLiteral("Failed, Member details not correct : %1").arg(n.notCorrect),
            QStringLiteral("Failed, Not saved : %1").arg(n.notSaved),
            QStringLiteral("Failed, Already imported : %1").arg(n.repeated),
            QStringLiteral("Total Entries : %1").arg(total),
            QStringLiteral("Lines not read : %1").arg(n.notRead),
            QStringLiteral("%1% Imported Correctly").arg(total ? n.success * 100 / total : 0)};
}

struct Found {
    qlonglong id = 0;
    QString bytesHash;   // of the copy it read
    Earlier earlier;
};

// An earlier import as its row reads.
Found foundIn(const db::Row& row) {
    Found f;
    f.id = row.toInt(u"tranid");
    f.bytesHash = row.str(u"filebytes");
    Earlier& e = f.earlier;
    e.started = row.dateTime(u"started");
    e.user = row.str(u"user");
    e.branch = row.str(u"branch");
    e.lines = int(row.toInt(u"filelines"));
    e.linesDone = int(row.toInt(u"linesdone"));
    e.finished = row.str(u"state") == QLatin1String("done");
    e.running = row.toInt(u"alive") != 0;
    e.runUser = row.str(u"runuser");
    e.runHost = row.str(u"runhost");
    e.runSince = row.dateTime(u"runsince");
    return f;
}

// The import of the same payments; a row of a file imported before the
// payments were compared is found by the file's bytes.
std::optional<Found> earlierImport(db::Connection& c, Kind kind, const QString& hash, const QString& bytesHash) {
    auto r = c.query(QStringLiteral("select tranid, started, `user`, branch, filelines, linesdone, state, "
                                    "coalesce(filebytes, filehash) as filebytes, runuser, runhost, "
                                    "runsince, state = 'running' and beat >= current_timestamp - interval ? second as alive "
                                    "from payimport where kind = ? and filehash in (?, ?) order by filehash = ? desc limit 1"),
                     {kAliveSeconds, kindText(kind), hash, bytesHash, hash});
    if (r.empty()) return std::nullopt;
    return foundIn(r.first());
}

// A run of the file's lines posted in one transaction. A group of a large
// file may be read ahead in a transaction of its own on a connection of its
// own (`on`), its policies locked, while the group before it is written.
struct Group {
    std::vector<Line> lines;
    int to = 0;   // the file's lines up to here
    std::optional<detail::Prefetched> read;
    QByteArray trace;   // the lines' trace, as written
    db::Connection* on = nullptr;
    std::unique_ptr<db::Transaction> tx;
    std::unique_ptr<detail::Batch> batch;
};

// Groups of at least this many lines are read ahead in transactions of their own.
constexpr int kReadAheadFrom = 500;

class Run {
public:
    Run(db::Connection& c, const Session& s, Kind kind, const Options& o) : c_(c), s_(s), kind_(kind), o_(o) {}
    Outcome go(const QString& path);

private:
    bool begin(const PaymentFile& f, const QString& path);
    // `numbers`: false once the branch's counter row was found gone;
    // `given`: what was read ahead for the lines; `claimFirst`: a line of
    // them was found posted already, the group is claimed before its read.
    void postLines(const std::vector<Line>& lines, int to, bool numbers = true, const detail::Prefetched* given = nullptr,
                   bool claimFirst = false);
    void notSaved(const Line& l, int to, const db::Error& e);
    // Posts a group read ahead (Done also when the run stopped). When nothing
    // of it stands it is to be posted as any other group: Again, Claimed when
    // a line of it was found posted already, or AgainWithoutNumbers when the
    // branch's counter row was found gone.
    enum class Ahead { Done, Again, Claimed, AgainWithoutNumbers };
    Ahead postAhead(Group& g);
    QString busyText() const {
        return QStringLiteral("This file is being imported on another workstation. This run stopped after line %1.").arg(saved_);
    }
    // What stands, and how to go on; the server's own text only as the detail.
    QString lostText(const db::Error& e) const {
        QString what =
            saved_ == 0 ? QStringLiteral("The connection to the database was lost before the first line was posted.")
                        : QStringLiteral("The connection to the database was lost during the import. The first %1 of the file's %2 lines "
                                         "were dealt with and stay posted (%3 receipted).")
                              .arg(saved_)
                              .arg(out_.lines)
                              .arg(out_.counts.success);
        if (unknownTo_ > saved_)
            what += QStringLiteral(" Whether lines %1 to %2 were posted could not be found out: continuing the import finds out, "
                                   "and writes their results if they were.")
                        .arg(saved_ + 1)
                        .arg(unknownTo_);
        return what + QStringLiteral(" The import can be continued: start it again with the same file once the database can be reached.") +
               QStringLiteral("\nDetails: ") + e.message();
    }
    // The group stood: its lines go into the result file, its counts into the run's.
    void learnt(detail::Batch& b, int to);
    // The groups of this import posted by a run that never learnt so, and
    // their lines into the result file, their counts into the run's.
    db::Result foundRows();
    void writeFound(const db::Result& rows);
    // An import finished whose last group was posted by a run that never
    // learnt so: its lines into a result file of their own.
    void foundAfterEnd();
    bool openResult();
    QString databaseKey() const;
    QString importKey() const;
    // The group rows whose lines are in the result file, now in place, go
    // (`on`: the database can be reached), tried again on a new connection
    // when the first delete is cut; when they cannot, the next run of the
    // import in this program is told to leave them out, and the next run of
    // any import removes them (sweepFiled).
    void letGo(bool on);
    void sweepFiled();
    void endWith(detail::Batch& b, int to);
    void finish();

    db::Connection& c_;
    const Session& s_;
    Kind kind_;
    const Options& o_;
    Outcome out_;
    qlonglong id_ = 0;
    int saved_ = 0;        // lines dealt with, as the database holds it
    ResultFile result_;
    std::optional<ResultFile> trace_;
    bool ended_ = false;   // the end of the run was recorded with its last lines
    qlonglong filed_ = 0;  // the last group row whose lines are in the result file (ahead of it on file)
    qlonglong filedBefore_ = 0;   // and of those, the last in an earlier run's file
    int unknownTo_ = 0;    // lines whose outcome could not be found out
    QString endAudit_;
    // A small file's lines as the hash read them, for the groups not to read them again.
    std::vector<std::optional<Line>> read_;
};

Outcome Run::go(const QString& path) {
    QString why;
    const auto file = PaymentFile::open(path, &why);
    if (!file) {
        out_.message = why;
        return out_;
    }
    out_.lines = file->lines();
    if (!begin(*file, path)) return out_;

    const int n = out_.lines;
    const int per = o_.linesPerTransaction > 0 ? o_.linesPerTransaction : std::clamp((n - saved_) / 10, kLinesPerGroup, kLinesPerLargeGroup);
    // A file of several groups: the next group is read on a thread of its
    // own while the server works on the current one, with what its lines
    // need that the import does not write, on a connection of its own. That
    // connection is an aid only: when it cannot be had or fails, the group
    // reads all it needs inside its transaction.
    const bool aside = n - saved_ > per && detail::readsAside(kind_);
    std::unique_ptr<db::Connection> side;
    // Large groups go further: while one group is written, the next one's
    // policies are read and locked on one of two connections of their own,
    // in a transaction there that then writes it. The group being written
    // holds all the rows it writes already, so it never waits for the one
    // read ahead; the lines posted, the counter and the import's row are
    // read and written by a group only once the one before it committed.
    const bool piped = aside && per >= kReadAheadFrom;
    std::unique_ptr<db::Connection> pipes[2];
    // The run's own connections wait as the window's does, and meet its injected faults.
    auto own = [this] {
        auto on = db::Connection::open(c_.settings(), c_.waiting);
        on->faults = c_.faults;
        return on;
    };
    // The connection a read ahead is using, for the operator's Cancel; the
    // window waits for the read behind the waiting panel.
    struct Reading {
        std::mutex m;
        db::Connection* on = nullptr;
        std::atomic<bool> stop{false};   // the operator's Cancel
        // The read is given up, the run goes on: the group before it is to
        // be posted without waiting for rows the read waits for.
        std::atomic<bool> drop{false};
        bool off() const { return stop || drop; }
        void use(db::Connection* c) {
            std::lock_guard<std::mutex> hold(m);
            on = c;
            if (on && off()) on->stop(true);
        }
        // The statement in hand ends at once, and so does any the read would
        // send after it (a read between two statements is not left to wait
        // on a row another workstation holds).
        void interrupt() {
            std::lock_guard<std::mutex> hold(m);
            if (on) on->stop(true);
        }
        // The read waits for rows another workstation holds.
        bool locked() {
            std::lock_guard<std::mutex> hold(m);
            return on && on->waitsForLock();
        }
    } reading;
    struct Using {
        Reading& r;
        Using(Reading& r, db::Connection* c) : r(r) { r.use(c); }
        ~Using() { r.use(nullptr); }
    };
    // A read Cancel cut off would go on at the server, holding the rows it
    // locked until its lock wait ran out: a new session ends it there. The
    // connection is not used again.
    auto letGo = [](std::unique_ptr<db::Connection>& on, const db::Error& e) {
        if (on && e.cancelled()) {
            on->stop(false);
            try {
                on->ensureConnected(0, false);
            } catch (const db::Error&) {
                // Not reached: the server ends it as it finds the client gone.
            }
        }
        on.reset();
    };
    // Reads the group's policies in a transaction on pipes[slot]; when that
    // fails the group is posted as any other.
    auto readAhead = [&](Group& g, int slot) {
        if (reading.off()) return;
        try {
            if (!pipes[slot]) pipes[slot] = own();
            const Using in(reading, pipes[slot].get());
            auto tx = std::make_unique<db::Transaction>(*pipes[slot]);
            auto batch = std::make_unique<detail::Batch>(kind_, s_, id_);
            batch->read(*pipes[slot], g.lines);
            g.on = pipes[slot].get();
            g.tx = std::move(tx);
            g.batch = std::move(batch);
        } catch (const db::Error& e) {
            // The operator's Cancel on the waiting panel, unless the read was given up.
            if (e.cancelled() && !reading.drop) reading.stop = true;
            letGo(pipes[slot], e);
        }
    };
    const bool tracing = trace_.has_value();
    auto cut = [&, per, tracing](int from, bool ahead, int slot) {
        Group g;
        g.to = from;
        const int kept = int(read_.size());
        PaymentFile::Cursor text = file->from(std::max(from, kept));
        while (g.to < n && int(g.lines.size()) < per) {
            auto l = g.to < kept ? read_[size_t(g.to)] : readLine(kind_, text.next(), g.to + 1);
            if (l) g.lines.push_back(std::move(*l));
            ++g.to;
        }
        if (tracing) {
            QStringList t;
            for (const Line& l : g.lines)
                if (!l.unread)
                    t << QString(QLatin1Char('"') % l.reference % QLatin1String("\" , \"") % l.amountText % QLatin1String("\" , \"") % l.name %
                                 QLatin1String("\" , \"") % l.status % QLatin1String("\" , \"") % l.reason % QLatin1Char('"'));
            g.trace = ResultFile::encoded(t);
        }
        if (slot >= 0 && !g.lines.empty()) readAhead(g, slot);
        // A group that is to be read in a transaction of its own is read whole there.
        if (ahead && aside && !piped && !g.on && !g.lines.empty() && !reading.off()) {
            try {
                if (!side) side = own();
                const Using in(reading, side.get());
                g.read = detail::prefetch(*side, kind_, g.lines);
            } catch (const db::Error& e) {
                letGo(side, e);
            }
        }
        return g;
    };
    int i = saved_;
    out_.status = Outcome::Status::Done;
    std::future<Group> ahead = std::async(std::launch::deferred, cut, i, false, -1);
    // The group read ahead; a read still running is waited for behind the
    // waiting panel, whose Cancel ends it and the run.
    auto take = [&] {
        if (ahead.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
            c_.await(QStringLiteral("Reading the next lines of the import ahead"),
                     [&](int ms) {
                         if (reading.stop) reading.interrupt();
                         return ahead.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
                     },
                     [&] {
                         reading.stop = true;
                         reading.interrupt();
                     },
                     [&] { return reading.locked() ? c_.lockWaitText() : QString(); });
        return ahead.get();
    };
    // The group read ahead, if any, given up at once (a read waiting for a
    // row held elsewhere ends there), its rows let go.
    auto giveUp = [&] {
        reading.drop = true;
        reading.interrupt();
        Group h = take();
        reading.drop = false;
        h.batch.reset();
        if (h.on) h.on->stop(false);   // stopped after its read, before its rollback
        h.tx.reset();
        h.on = nullptr;
        return h;
    };
    // The group read ahead, if any, is left to be posted as any other: the
    // group before it goes the long way without waiting for it.
    auto settle = [&] {
        if (!ahead.valid()) return;
        auto h = std::make_shared<Group>(giveUp());
        ahead = std::async(std::launch::deferred, [h] { return std::move(*h); });
    };
    while (i < n) {
        Group g = take();
        if (piped && !g.on && !g.lines.empty()) readAhead(g, 0);
        if (reading.stop) {
            out_.status = Outcome::Status::Cancelled;
            break;
        }
        // The next group is read ahead in a transaction only while this
        // one's policies are held.
        if (g.to < n) ahead = std::async(std::launch::async, cut, g.to, true, g.on ? (g.on == pipes[0].get() ? 1 : 0) : -1);
        std::vector<Line>& lines = g.lines;
        const int j = g.to;
        if (trace_) trace_->write(g.trace);
        if (g.on) {
            const Ahead a = postAhead(g);
            if (a != Ahead::Done) {
                settle();
                // Cancelled while the window waited for the group read ahead.
                if (reading.stop) out_.status = Outcome::Status::Cancelled;
                else postLines(lines, j, a != Ahead::AgainWithoutNumbers, nullptr, a == Ahead::Claimed);
            }
        } else if (!lines.empty()) {
            postLines(lines, j, true, g.read ? &*g.read : nullptr);
        }
        if (out_.status != Outcome::Status::Done) break;
        i = j;
        out_.linesDone = i;
        if (o_.progress && !o_.progress(i, n)) {
            if (i < n) out_.status = Outcome::Status::Cancelled;
            break;
        }
    }
    if (ahead.valid()) giveUp();   // a group read ahead and not posted is rolled back
    finish();
    return out_;
}

bool Run::begin(const PaymentFile& f, const QString& path) {
    sweepFiled();
    const QString hash = f.contentHash(kind_, &read_);
    const QString host = sysinfo::hostName();
    // The branch's receipt counter, the earlier import of the same payments,
    // and when there is none the import's row, in one round trip.
    const bool numbers = detail::takesNumbers(kind_);
    const QString branch = detail::counterBranch(kind_, s_);
    const db::Result r = c_.query(QStringLiteral("call import_begin(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                  {numbers ? QVariant(branch) : QVariant(), kAliveSeconds, kindText(kind_), hash, f.bytesHash(),
                                   QDir::toNativeSeparators(path), out_.lines, s_.UserName, s_.UserBranch, s_.mymac, host});
    // The procedure answers one row or refuses; an answer without it is the program's to report, as what was not done.
    if (r.empty()) throw db::Error(0, QStringLiteral("The start of the import was answered without its row: nothing was imported."));
    const db::Row& row = r.first();
    if (row.toInt(u"counter") == 0) {
        out_.message = receipts::refusalText(receipts::Refusal::NoCounter, branch).replace(
            QStringLiteral("No receipt was issued."), QStringLiteral("Nothing was imported."));
        return false;
    }
    std::optional<Found> earlier;
    if (!row.isNull(u"made")) {
        id_ = row.toInt(u"made");
    } else {
        earlier = foundIn(row);   // found, or begun on another workstation just now
    }
    if (earlier) {
        id_ = earlier->id;
        // An operator runs one import at a time on a workstation: their own
        // run there that stopped without recording it is not running.
        if (earlier->earlier.runHost == host && earlier->earlier.runUser == s_.UserName) earlier->earlier.running = false;
        if (earlier->earlier.finished || earlier->earlier.running || !o_.resume) {
            out_.earlier = earlier->earlier;
            out_.message = earlierText(earlier->earlier);
            if (earlier->earlier.finished) foundAfterEnd();
            return false;
        }
        // Another copy of the same payments may have its lines elsewhere: it
        // is read from its start, and the lines posted already are refused.
        saved_ = earlier->bytesHash == f.bytesHash() ? earlier->earlier.linesDone : 0;
        out_.linesDone = saved_;
        // Taken on only while the run stands where it was read.
        const db::NotAnEditor taken(db::noteditor::Conditional);
        if (c_.exec(QStringLiteral("update payimport set state = 'running', linesdone = ?, filebytes = ?, filelines = ?, runuser = ?, "
                                   "runhost = ?, runsince = current_timestamp, beat = current_timestamp "
                                   "where tranid = ? and state <> 'done' and linesdone = ?"),
                    {saved_, f.bytesHash(), out_.lines, s_.UserName, host, id_, earlier->earlier.linesDone}) != 1) {
            // Another workstation finished or took it on since it was read.
            earlier = earlierImport(c_, kind_, hash, f.bytesHash());
            if (earlier) out_.earlier = earlier->earlier;
            out_.message = earlier ? earlierText(earlier->earlier)
                                   : QStringLiteral("Another workstation changed this import just now. Nothing was imported; start it again.");
            return false;
        }
    }

    // Groups posted by a run that never learnt so are written with this run's lines.
    const db::Result before = earlier ? foundRows() : db::Result();
    if (!openResult()) {
        out_.message = QStringLiteral("The result file could not be written in %1. Nothing was imported.")
                           .arg(QDir::toNativeSeparators(o_.reportsFolder));
        const db::NotAnEditor step(db::noteditor::StatusStep);
        c_.exec(QStringLiteral("update payimport set state = 'stopped' where tranid = ? and state = 'running'"), {id_});
        return false;
    }
    out_.resultFile = result_.path();
    if (kind_ == Kind::DebitOrders) {
        result_.write({QStringLiteral("Debit Orders")});
        trace_.emplace();
        QFile::remove(QDir(o_.reportsFolder).filePath(QStringLiteral("test11.txt")));
        if (!trace_->open(QDir(o_.reportsFolder).filePath(QStringLiteral("test11.txt")))) trace_.reset();
    }
    if (earlier) result_.write({QStringLiteral("Import continued from line %1 of %2.").arg(saved_ + 1).arg(out_.lines)});
    if (!before.empty()) {
        result_.write({QStringLiteral("Results of lines posted by an earlier run that could not record them as written:")});
        writeFound(before);
    }
    return true;
}

bool Run::openResult() {
    const bool staff = kind_ == Kind::StaffPolicies;
    QDir().mkpath(o_.reportsFolder);
    return result_.open(resultFileName(o_.reportsFolder, staff ? QStringLiteral("staff_res_") : QStringLiteral("ImportResult"),
                                       staff ? QStringLiteral(".csv") : QStringLiteral(".Txt"), sysinfo::now()));
}

QString Run::databaseKey() const {
    const db::Settings& d = c_.settings();
    return d.host + QLatin1Char(':') + QString::number(d.port) + QLatin1Char('/') + d.database + QLatin1Char('/');
}

QString Run::importKey() const { return databaseKey() + QString::number(id_); }

void Run::letGo(bool on) {
    if (filed_ == 0) return;
    bool told = false;
    for (int attempt = 0; on && !told && attempt < 2; ++attempt) {
        try {
            if (attempt) c_.ensureConnected(0, false);   // a new connection, never a wait for one
            c_.exec(QStringLiteral("delete from payimportgroup where importid = ? and tranid <= ?"), {id_, filed_});
            told = true;
        } catch (const db::Error&) {
            // Told to the next run of the import here instead.
        }
    }
    Filed& f = filedHere();
    const std::lock_guard<std::mutex> hold(f.m);
    if (told) f.rows.remove(importKey());
    else f.rows.insert(importKey(), filed_);
}

void Run::sweepFiled() {
    const QString here = databaseKey();
    QHash<QString, qlonglong> left;
    {
        Filed& f = filedHere();
        const std::lock_guard<std::mutex> hold(f.m);
        left = f.rows;
    }
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        if (!it.key().startsWith(here)) continue;   // another database's
        try {
            c_.exec(QStringLiteral("delete from payimportgroup where importid = ? and tranid <= ?"),
                    {it.key().mid(here.size()).toLongLong(), it.value()});
        } catch (const db::Error&) {
            return;   // left for a later run
        }
        Filed& f = filedHere();
        const std::lock_guard<std::mutex> hold(f.m);
        if (f.rows.value(it.key()) == it.value()) f.rows.remove(it.key());
    }
}

db::Result Run::foundRows() {
    {
        Filed& f = filedHere();
        const std::lock_guard<std::mutex> hold(f.m);
        filed_ = filedBefore_ = f.rows.value(importKey(), 0);
    }
    return c_.query(QStringLiteral("select tranid, first, counts, verdicts from payimportgroup where importid = ? and tranid > ? order by tranid"),
                    {id_, filed_});
}

void Run::writeFound(const db::Result& rows) {
    for (const db::Row& g : rows) {
        result_.write(detail::foundVerdicts(g.str(u"verdicts"), g.isNull(u"first") ? 0 : g.toInt(u"first")));
        out_.counts += detail::foundCounts(g.str(u"counts"));
        filed_ = g.toInt(u"tranid");
    }
}

void Run::foundAfterEnd() {
    const db::Result rows = foundRows();
    if (rows.empty()) {
        letGo(true);   // rows whose lines were written, left by a cut delete
        return;
    }
    if (!openResult()) {
        out_.message += QStringLiteral("\nThe results of its lines not written in a result file when they were posted could not be "
                                       "written now either: ") +
                        result_.commit();
        return;
    }
    result_.write({QStringLiteral("Results of lines of this import not written in a result file when they were posted:")});
    writeFound(rows);
    result_.write(summary(out_.counts));
    const QString fault = result_.commit();
    if (!fault.isEmpty()) {
        out_.message += QStringLiteral("\nThe results of its lines not written in a result file when they were posted could not be "
                                       "written now either: ") +
                        fault;
        return;
    }
    out_.resultFile = result_.path();
    out_.message += QStringLiteral("\nThe results of its lines not written in a result file when they were posted are in %1.")
                        .arg(QDir::toNativeSeparators(out_.resultFile));
    letGo(true);
}

void Run::learnt(detail::Batch& b, int to) {
    result_.write(b.verdicts);
    out_.counts += b.counts;
    saved_ = to;
    ended_ = b.ends();   // a run whose end went with these lines finished
    filed_ = std::max(filed_, b.groupRow());
}

// Posts the lines together in one transaction; when the database refuses
// them, each half on its own, and so on down to the line at fault, which
// alone is left out.
void Run::postLines(const std::vector<Line>& lines, int to, bool numbers, const detail::Prefetched* given, bool claimFirst) {
    // The lines are claimed as they are written; when one of them turns out
    // posted already (by another import, or by this one: the database's keys
    // hold every line posted, so the run keeps none of them), the group is
    // claimed first and read again.
    for (int attempt = 0;; ++attempt) {
        std::optional<detail::Batch> planned;
        bool committing = false;   // all sent but the COMMIT: a connection lost from here leaves the outcome open
        try {
            db::inTransaction(c_, [&] {
                committing = false;
                planned.emplace(kind_, s_, id_);
                if (claimFirst) planned->claim(c_, lines, to, saved_);
                else planned->claimInWrite(to, saved_);
                if (!numbers) planned->withoutNumbers();
                planned->read(c_, lines, given);
                for (const Line& l : lines) planned->post(l);
                endWith(*planned, to);
                planned->keeping(to);
                planned->write(c_);
                committing = true;
            });
        } catch (const Moved&) {
            claimFirst = true;   // a claimed group's write does not check again
            continue;
        } catch (const Busy&) {
            out_.status = Outcome::Status::Stopped;
            out_.message = busyText();
            return;
        } catch (const detail::NoCounter&) {
            // The branch's counter row went since the import began: the lines
            // are refused as the receipts are, nothing of the group stands.
            if (numbers) postLines(lines, to, false, given, claimFirst);
            return;
        } catch (const db::Error& e) {
            if (!connectionLost(e)) {
                if (lines.size() > 1) {
                    const auto half = lines.begin() + qsizetype(lines.size() / 2);
                    postLines(std::vector<Line>(lines.begin(), half), half->number - 1, numbers, given, claimFirst);
                    if (out_.status != Outcome::Status::Done) return;
                    postLines(std::vector<Line>(half, lines.end()), to, numbers, given, claimFirst);
                } else {
                    notSaved(lines.front(), to, e);
                }
                return;
            }
            // Find out whether the server kept the lines before saying anything.
            try {
                c_.ensureConnected();
                const int done = int(c_.query(QStringLiteral("select linesdone from payimport where tranid = ?"), {id_}).first().toInt(u"linesdone"));
                if (done == to && planned) {
                    learnt(*planned, to);
                    if (e.cancelled() && !ended_) out_.status = Outcome::Status::Cancelled;
                    return;
                }
                // The operator's Cancel on the waiting panel: the lines are
                // left as the server has them, and the run ends there.
                if (done == saved_ && e.cancelled()) {
                    out_.status = Outcome::Status::Cancelled;
                    return;
                }
                if (done == saved_ && attempt == 0) continue;
            } catch (const db::Error&) {
                if (committing) unknownTo_ = to;
            }
            out_.status = Outcome::Status::Stopped;
            out_.message = lostText(e);
            return;
        }
        learnt(*planned, to);
        return;
    }
}

Run::Ahead Run::postAhead(Group& g) {
    db::Connection& x = *g.on;
    detail::Batch& b = *g.batch;
    bool committing = false;   // as in postLines
    try {
        // The claim goes with the write: the lines posted since the group was
        // read are found there, and then the group goes the long way.
        b.claimInWrite(g.to, saved_);
        for (const Line& l : g.lines) b.post(l);
        endWith(b, g.to);
        b.keeping(g.to);
        b.write(x);
        committing = true;
        g.tx->commit();
    } catch (const Moved&) {
        g.tx.reset();
        return Ahead::Claimed;
    } catch (const Busy&) {
        g.tx.reset();
        out_.status = Outcome::Status::Stopped;
        out_.message = busyText();
        return Ahead::Done;
    } catch (const detail::NoCounter&) {
        g.tx.reset();
        return Ahead::AgainWithoutNumbers;
    } catch (const db::Error& e) {
        g.tx.reset();
        if (!connectionLost(e)) return Ahead::Again;
        // Find out whether the server kept the lines before saying anything.
        try {
            x.ensureConnected();
            const int done = int(x.query(QStringLiteral("select linesdone from payimport where tranid = ?"), {id_}).first().toInt(u"linesdone"));
            if (done == g.to) learnt(b, g.to);
            // The operator's Cancel on the waiting panel: the run ends there.
            if ((done == g.to || done == saved_) && e.cancelled() && !ended_) {
                out_.status = Outcome::Status::Cancelled;
                return Ahead::Done;
            }
            if (done == g.to) return Ahead::Done;
            if (done == saved_) return Ahead::Again;
        } catch (const db::Error&) {
            if (committing) unknownTo_ = g.to;
        }
        out_.status = Outcome::Status::Stopped;
        out_.message = lostText(e);
        return Ahead::Done;
    }
    learnt(b, g.to);
    return Ahead::Done;
}

// The group that takes the run to the file's end records the end with its
// lines, in their transaction: no round trips of its own after them.
void Run::endWith(detail::Batch& b, int to) {
    if (to != out_.lines || out_.status != Outcome::Status::Done) return;
    if (endAudit_.isEmpty()) endAudit_ = audit::row(c_, s_, o_.member, QStringLiteral("Payment import completed."));
    b.ending(QDir::toNativeSeparators(out_.resultFile), endAudit_);
}

// The database refused the line's rows: the line is reported and left out.
// Its verdict and count go on file with the claim of the line, as a group's.
void Run::notSaved(const Line& l, int to, const db::Error& e) {
    detail::Batch b(kind_, s_, id_);
    b.verdicts << QStringLiteral("Line %1 not saved : %2").arg(l.number).arg(e.message());
    ++b.counts.notSaved;
    bool committing = false;   // as in postLines
    try {
        db::inTransaction(c_, [&] {
            committing = false;
            b.claimInWrite(to, saved_);
            endWith(b, to);
            b.keeping(to);
            b.write(c_);
            committing = true;
        });
        learnt(b, to);
    } catch (const Busy&) {
        out_.status = Outcome::Status::Stopped;
        out_.message = busyText();
    } catch (const db::Error& lost) {
        if (committing) unknownTo_ = to;
        out_.status = Outcome::Status::Stopped;
        out_.message = lostText(lost);
    }
}

void Run::finish() {
    QStringList tail;
    if (out_.status == Outcome::Status::Cancelled)
        tail << QStringLiteral("Import cancelled after line %1 of %2.").arg(saved_).arg(out_.lines);
    if (out_.status == Outcome::Status::Stopped) tail << (QStringLiteral("Import stopped : ") + out_.message).split(QLatin1Char('\n'));
    tail << summary(out_.counts);
    result_.write(tail);
    out_.linesDone = saved_;
    // The counts went on file with each group; what is left is how the run
    // ended, and to let go of the groups' lines once they are in a file in
    // place (else they stay on file for the next run of the import).
    const QString fileFault = result_.commit();
    const QString traceFault = trace_ ? trace_->commit() : QString();
    if (!fileFault.isEmpty()) filed_ = filedBefore_;
    const bool done = out_.status == Outcome::Status::Done;
    bool reached = false;
    try {
        c_.ensureConnected(1000);   // asked only when it was not used a moment ago
        // A run that ended with its last lines recorded the end with them.
        if (!ended_)
            db::inTransaction(c_, [&] {
                const db::NotAnEditor step(db::noteditor::StatusStep);
                c_.exec(QStringLiteral("update payimport set state = ?, finished = if(? = 'done', current_timestamp, finished), "
                                       "resultfile = ? where tranid = ?"),
                        {done ? QStringLiteral("done") : QStringLiteral("stopped"), done ? QStringLiteral("done") : QStringLiteral("stopped"),
                         QDir::toNativeSeparators(out_.resultFile), id_});
                audit::write(c_, s_, o_.member, QStringLiteral("Payment import completed."));
            });
        reached = true;
    } catch (const db::Error& e) {
        // A run stopped by a lost connection has said so already.
        if (!ended_ && out_.status != Outcome::Status::Stopped) {
            out_.message = QStringLiteral("The lines dealt with stay posted, but the end of the import could not be recorded in the "
                                          "database.\nDetails: ") +
                           e.message();
            out_.status = Outcome::Status::Stopped;
        }
    }
    letGo(reached);
    auto tell = [this](const QString& text) { out_.message += (out_.message.isEmpty() ? QString() : QStringLiteral("\n")) + text; };
    if (!fileFault.isEmpty())
        tell(QStringLiteral("The lines dealt with stay posted, but the result file was not written: ") + fileFault +
             QStringLiteral(" Starting the import again with the same file writes their results."));
    if (!traceFault.isEmpty()) tell(QStringLiteral("The trace of the lines was not written: ") + traceFault);
}

}  // namespace

QString earlierText(const Earlier& e) {
    const QString when = e.started.toString(QStringLiteral("dd/MMM/yyyy 'at' hh:mm"));
    if (e.finished) return QStringLiteral("This file was imported on %1 by %2. It is not imported again.").arg(when, e.user);
    if (e.running)
        return QStringLiteral("This file is being imported right now by %1 on workstation %2, since %3: %4 of its %5 lines are dealt with so "
                              "far. Wait for that import to finish.")
            .arg(e.runUser, e.runHost.isEmpty() ? QStringLiteral("(name not known)") : e.runHost,
                 e.runSince.toString(QStringLiteral("dd/MMM/yyyy 'at' hh:mm")))
            .arg(e.linesDone)
            .arg(e.lines);
    return QStringLiteral("The import of this file on %1 by %2 did not finish: %3 of its %4 lines were dealt with.")
        .arg(when, e.user)
        .arg(e.linesDone)
        .arg(e.lines);
}

QString resultFileName(const QString& folder, const QString& stem, const QString& ext, const QDateTime& at) {
    const QString base = stem + QStringLiteral("%1_%2_%3_%4_%5_%6")
                                    .arg(at.date().year())
                                    .arg(at.date().month())
                                    .arg(at.date().day())
                                    .arg(at.time().hour())
                                    .arg(at.time().minute())
                                    .arg(at.time().second());
    const QDir dir(folder);
    QString name = dir.filePath(base + ext);
    for (int n = 2; QFile::exists(name); ++n) name = dir.filePath(base + QStringLiteral("_%1").arg(n) + ext);
    return name;
}

Outcome importFile(db::Connection& c, const Session& s, Kind kind, const QString& path, const Options& o) {
    // Every line carries its key: the run is its own save (see the keyless list).
    const db::Keyless lines(db::keyless::ImportLines);
    return Run(c, s, kind, o).go(path);
}

std::optional<std::vector<NameDifference>> checkNames(db::Connection& c, Kind kind, const QString& path) {
    QString why;
    const auto file = PaymentFile::open(path, &why);
    if (!file) return std::nullopt;
    std::vector<NameDifference> out;
    if (kind != Kind::DebitOrders && kind != Kind::StopOrders) return out;
    const QString nameColumn = kind == Kind::DebitOrders ? QStringLiteral("Rek_Naam") : QStringLiteral("PayerName");
    // The file is compared in runs of lines that name up to 500 members, so
    // that neither its lines nor its members' rows are held all at once.
    struct Named {
        QString member, name;
    };
    std::vector<Named> lines;
    QStringList numbers;
    QSet<QString> seen;
    auto fetch = [&](const QString& sql) {
        QHash<QString, db::Row> into;
        db::Params p;
        QString marks;
        for (const QString& n : numbers) {
            p << n;
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        }
        for (const db::Row& r : c.query(QString(sql).replace(QStringLiteral("%IN%"), marks), p)) {
            const QString k = r.str(u"lidno").toLower();
            if (!into.contains(k)) into.insert(k, r);
        }
        return into;
    };
    auto compare = [&] {
        if (lines.empty()) return;
        const auto orders = fetch(QStringLiteral("select lidno, tranid, ") + nameColumn +
                                  QStringLiteral(" as name from tbldebitorder where lidno in (%IN%) order by tranid"));
        const auto members = fetch(QStringLiteral("select lidno, sur, ini from lededata where lidno in (%IN%) order by tranid"));
        for (const Named& l : lines) {
            auto order = orders.constFind(l.member.toLower());
            if (order == orders.constEnd() || order->str(u"name") == l.name) continue;
            NameDifference d{l.member, l.name, order->str(u"name"), {}, order->str(u"tranid")};
            auto m = members.constFind(l.member.toLower());
            if (m != members.constEnd()) d.memberName = m->str(u"sur") + QLatin1Char(' ') + m->str(u"ini");
            out.push_back(d);
        }
        lines.clear();
        numbers.clear();
        seen.clear();
    };
    PaymentFile::Cursor text = file->from(0);
    for (int i = 0; i < file->lines(); ++i) {
        auto l = readLine(kind, text.next(), i + 1);
        if (!l || !l->error.isEmpty() || l->group) continue;
        if (!seen.contains(l->member)) {
            if (numbers.size() == 500) compare();
            seen.insert(l->member);
            numbers << l->member;
        }
        lines.push_back({l->member, l->name});
    }
    compare();
    return out;
}

}  // namespace imports
