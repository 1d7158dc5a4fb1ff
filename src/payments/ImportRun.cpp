#include "payments/ImportRun.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "payments/ImportPost.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Audit.h"
#include "shared/Counters.h"
#include "shared/Session.h"

namespace imports {

Counts& Counts::operator+=(const Counts& o) {
    success += o.success;
    unpaid += o.unpaid;
    notFound += o.notFound;
    notCorrect += o.notCorrect;
    notSaved += o.notSaved;
    return *this;
}

namespace {

constexpr qint64 kMaxFile = 256ll * 1024 * 1024;

struct FileText {
    QStringList lines;
    QString hash;
};

// The parties deliver plain single-byte text.
std::optional<FileText> readFile(const QString& path, QString* why) {
    QFile f(path);
    if (path.isEmpty() || !f.exists()) {
        *why = QStringLiteral("The file %1 was not found. Nothing was imported.").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    if (f.size() > kMaxFile) {
        *why = QStringLiteral("The file %1 is too large for a payment file. Nothing was imported.").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("The file %1 could not be read (%2). Nothing was imported.").arg(QDir::toNativeSeparators(path), f.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    FileText t;
    t.hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0) end = bytes.size();
        qsizetype stop = end;
        if (stop > from && bytes.at(stop - 1) == '\r') --stop;
        t.lines << QString::fromLatin1(bytes.constData() + from, stop - from);
        from = end + 1;
    }
    return t;
}

// Client-side failures: the connection is gone, the server may or may not have
// committed what was sent last.
bool connectionLost(const db::Error& e) { return (e.code() >= 2000 && e.code() < 3000) || e.code() == 1927 || e.code() == 1053; }

struct Busy {};   // another workstation is importing the same file

class ResultFile {
public:
    bool open(const QString& path) {
        f_.setFileName(path);
        return f_.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    void write(const QStringList& lines) {
        QByteArray out;
        for (const QString& l : lines) out += l.toLatin1() + "\r\n";
        f_.write(out);
        f_.flush();
    }
    QString path() const { return f_.fileName(); }
private:
    QFile f_;
};

QStringList summary(const Counts& n) {
    const int total = n.total();
    return {QStringLiteral("Success : %1").arg(n.success),
            QStringLiteral("Unpaid : %1").arg(n.unpaid),
            QStringLiteral("Failed, Member number not found : %1").arg(n.notFound),
            QStringLiteral("Failed, Member details not correct : %1").arg(n.notCorrect),
            QStringLiteral("Failed, Not saved : %1").arg(n.notSaved),
            QStringLiteral("Total Entries : %1").arg(total),
            QStringLiteral("%1% Imported Correctly").arg(total ? n.success * 100 / total : 0)};
}

std::optional<Earlier> earlierImport(db::Connection& c, Kind kind, const QString& hash, qlonglong* id) {
    auto r = c.query(QStringLiteral("select tranid, started, `user`, branch, filelines, linesdone, state from payimport "
                                    "where kind = ? and filehash = ?"),
                     {kindText(kind), hash});
    if (r.empty()) return std::nullopt;
    const db::Row& row = r.first();
    *id = row.toInt(u"tranid");
    return Earlier{row.dateTime(u"started"), row.str(u"user"), row.str(u"branch"), int(row.toInt(u"filelines")),
                   int(row.toInt(u"linesdone")), row.str(u"state") == QLatin1String("done")};
}

class Run {
public:
    Run(db::Connection& c, const Session& s, Kind kind, const Options& o) : c_(c), s_(s), kind_(kind), o_(o) {}
    Outcome go(const QString& path);

private:
    bool begin(const FileText& f, const QString& path);
    void postLines(const std::vector<Line>& lines, int to);
    void notSaved(const Line& l, int to, const db::Error& e);
    QString busyText() const {
        return QStringLiteral("This file is being imported on another workstation. This run stopped after line %1.").arg(saved_);
    }
    QString lostText(const db::Error& e) const {
        return QStringLiteral("The connection to the database was lost after line %1: %2").arg(saved_).arg(e.message());
    }
    void claim(int to);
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
};

Outcome Run::go(const QString& path) {
    QString why;
    const auto file = readFile(path, &why);
    if (!file) {
        out_.message = why;
        return out_;
    }
    out_.lines = int(file->lines.size());
    if (!begin(*file, path)) return out_;

    const int n = out_.lines;
    const int per = o_.linesPerTransaction > 0 ? o_.linesPerTransaction : std::clamp(n / 100, 1, 200);
    int i = saved_;
    out_.status = Outcome::Status::Done;
    while (i < n) {
        std::vector<Line> lines;
        int j = i;
        while (j < n && int(lines.size()) < per) {
            if (auto l = readLine(kind_, file->lines[j], j + 1)) lines.push_back(std::move(*l));
            ++j;
        }
        if (trace_) {
            QStringList t;
            for (const Line& l : lines)
                t << QStringLiteral("\"%1\" , \"%2\" , \"%3\" , \"%4\" , \"%5\"").arg(l.reference, l.amountText, l.name, l.status, l.reason);
            trace_->write(t);
        }
        if (!lines.empty()) postLines(lines, j);
        if (out_.status == Outcome::Status::Stopped) break;
        i = j;
        out_.linesDone = i;
        if (o_.progress && !o_.progress(i, n)) {
            if (i < n) out_.status = Outcome::Status::Cancelled;
            break;
        }
    }
    finish();
    return out_;
}

bool Run::begin(const FileText& f, const QString& path) {
    if (detail::takesNumbers(kind_)) {
        const QString branch = detail::counterBranch(kind_, s_);
        if (!counters::peek(c_, QStringLiteral("nextrec"), branch)) {
            out_.message = receipts::refusalText(receipts::Refusal::NoCounter, branch).replace(
                QStringLiteral("No receipt was issued."), QStringLiteral("Nothing was imported."));
            return false;
        }
    }
    auto earlier = earlierImport(c_, kind_, f.hash, &id_);
    if (!earlier) {
        try {
            c_.exec(QStringLiteral("insert into payimport (kind, filehash, filename, filelines, started, `user`, branch, mac) "
                                   "values (?, ?, ?, ?, current_timestamp, ?, ?, ?)"),
                    {kindText(kind_), f.hash, QDir::toNativeSeparators(path), out_.lines, s_.UserName, s_.UserBranch, s_.mymac});
            id_ = qlonglong(c_.lastInsertId());
        } catch (const db::Error& e) {
            if (e.code() != 1062) throw;
            earlier = earlierImport(c_, kind_, f.hash, &id_);   // another workstation began it just now
            if (!earlier) throw;
        }
    }
    if (earlier) {
        if (earlier->finished || !o_.resume) {
            out_.earlier = earlier;
            out_.message = earlierText(*earlier);
            return false;
        }
        saved_ = earlier->linesDone;
        out_.linesDone = saved_;
    }

    const QDateTime now = sysinfo::now();
    const bool staff = kind_ == Kind::StaffPolicies;
    QDir().mkpath(o_.reportsFolder);
    if (!result_.open(resultFileName(o_.reportsFolder, staff ? QStringLiteral("staff_res_") : QStringLiteral("ImportResult"),
                                     staff ? QStringLiteral(".csv") : QStringLiteral(".Txt"), now))) {
        out_.message = QStringLiteral("The result file could not be written in %1. Nothing was imported.")
                           .arg(QDir::toNativeSeparators(o_.reportsFolder));
        return false;
    }
    out_.resultFile = result_.path();
    if (kind_ == Kind::DebitOrders) {
        result_.write({QStringLiteral("Debit Orders")});
        trace_.emplace();
        QFile::remove(QDir(o_.reportsFolder).filePath(QStringLiteral("test11.txt")));
        if (!trace_->open(QDir(o_.reportsFolder).filePath(QStringLiteral("test11.txt")))) trace_.reset();
    }
    if (saved_ > 0) {
        c_.exec(QStringLiteral("update payimport set state = 'running' where tranid = ?"), {id_});
        result_.write({QStringLiteral("Import continued from line %1 of %2.").arg(saved_ + 1).arg(out_.lines)});
    }
    return true;
}

// Marks the lines up to `to` as dealt with, inside the lines' own
// transaction; a run that finds another one ahead of it stops.
void Run::claim(int to) {
    if (c_.exec(QStringLiteral("update payimport set linesdone = ? where tranid = ? and linesdone = ?"), {to, id_, saved_}) != 1)
        throw Busy{};
}

// Posts the lines together in one transaction; when the database refuses
// them, one at a time, so that only the line at fault is left out.
void Run::postLines(const std::vector<Line>& lines, int to) {
    for (int attempt = 0;; ++attempt) {
        std::optional<detail::Batch> planned;
        try {
            db::inTransaction(c_, [&] {
                claim(to);
                planned.emplace(kind_, s_);
                planned->read(c_, lines);
                for (const Line& l : lines) planned->post(l);
                planned->write(c_);
            });
        } catch (const Busy&) {
            out_.status = Outcome::Status::Stopped;
            out_.message = busyText();
            return;
        } catch (const db::Error& e) {
            if (!connectionLost(e)) {
                if (lines.size() > 1) {
                    for (const Line& l : lines) {
                        postLines({l}, l.number);
                        if (out_.status == Outcome::Status::Stopped) return;
                    }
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
                    result_.write(planned->verdicts);
                    out_.counts += planned->counts;
                    saved_ = to;
                    return;
                }
                if (done == saved_ && attempt == 0) continue;
            } catch (const db::Error&) {
            }
            out_.status = Outcome::Status::Stopped;
            out_.message = lostText(e);
            return;
        }
        result_.write(planned->verdicts);
        out_.counts += planned->counts;
        saved_ = to;
        return;
    }
}

// The database refused the line's rows: the line is reported and left out.
void Run::notSaved(const Line& l, int to, const db::Error& e) {
    result_.write({QStringLiteral("Line %1 not saved : %2").arg(l.number).arg(e.message())});
    ++out_.counts.notSaved;
    try {
        claim(to);
        saved_ = to;
    } catch (const Busy&) {
        out_.status = Outcome::Status::Stopped;
        out_.message = busyText();
    } catch (const db::Error& lost) {
        out_.status = Outcome::Status::Stopped;
        out_.message = lostText(lost);
    }
}

void Run::finish() {
    QStringList tail;
    if (out_.status == Outcome::Status::Cancelled)
        tail << QStringLiteral("Import cancelled after line %1 of %2.").arg(saved_).arg(out_.lines);
    if (out_.status == Outcome::Status::Stopped) tail << QStringLiteral("Import stopped : ") + out_.message;
    tail << summary(out_.counts);
    result_.write(tail);
    out_.linesDone = saved_;
    const bool done = out_.status == Outcome::Status::Done;
    try {
        c_.ensureConnected();
        db::inTransaction(c_, [&] {
            c_.exec(QStringLiteral("update payimport set state = ?, finished = if(? = 'done', current_timestamp, finished), "
                                   "success = success + ?, unpaid = unpaid + ?, notfound = notfound + ?, notcorrect = notcorrect + ?, "
                                   "notsaved = notsaved + ?, resultfile = ? where tranid = ?"),
                    {done ? QStringLiteral("done") : QStringLiteral("stopped"), done ? QStringLiteral("done") : QStringLiteral("stopped"),
                     out_.counts.success, out_.counts.unpaid, out_.counts.notFound, out_.counts.notCorrect, out_.counts.notSaved,
                     QDir::toNativeSeparators(out_.resultFile), id_});
            audit::write(c_, s_, o_.member, QStringLiteral("Payment import completed."));
        });
    } catch (const db::Error& e) {
        if (out_.status == Outcome::Status::Done) out_.status = Outcome::Status::Stopped;
        out_.message += (out_.message.isEmpty() ? QString() : QStringLiteral(" ")) +
                        QStringLiteral("The end of the import could not be recorded: %1").arg(e.message());
    }
}

}  // namespace

QString earlierText(const Earlier& e) {
    const QString when = e.started.toString(QStringLiteral("dd/MMM/yyyy 'at' hh:mm"));
    if (e.finished) return QStringLiteral("This file was imported on %1 by %2. It is not imported again.").arg(when, e.user);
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
    return Run(c, s, kind, o).go(path);
}

std::optional<std::vector<NameDifference>> checkNames(db::Connection& c, Kind kind, const QString& path) {
    QString why;
    const auto file = readFile(path, &why);
    if (!file) return std::nullopt;
    std::vector<NameDifference> out;
    if (kind != Kind::DebitOrders && kind != Kind::StopOrders) return out;
    std::vector<Line> lines;
    QStringList numbers;
    for (int i = 0; i < file->lines.size(); ++i) {
        auto l = readLine(kind, file->lines[i], i + 1);
        if (!l || !l->error.isEmpty() || l->group) continue;
        numbers << l->member;
        lines.push_back(std::move(*l));
    }
    numbers.removeDuplicates();
    const QString nameColumn = kind == Kind::DebitOrders ? QStringLiteral("Rek_Naam") : QStringLiteral("PayerName");
    QHash<QString, db::Row> orders, members;
    auto fetch = [&](const QString& sql, QHash<QString, db::Row>& into) {
        for (qsizetype from = 0; from < numbers.size(); from += 500) {
            const QStringList slice = numbers.mid(from, 500);
            db::Params p;
            QString marks;
            for (const QString& n : slice) {
                p << n;
                marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            }
            for (const db::Row& r : c.query(QString(sql).replace(QStringLiteral("%IN%"), marks), p)) {
                const QString k = r.str(u"lidno").toLower();
                if (!into.contains(k)) into.insert(k, r);
            }
        }
    };
    fetch(QStringLiteral("select lidno, tranid, ") + nameColumn + QStringLiteral(" as name from tbldebitorder where lidno in (%IN%) order by tranid"),
          orders);
    fetch(QStringLiteral("select lidno, sur, ini from lededata where lidno in (%IN%) order by tranid"), members);
    for (const Line& l : lines) {
        auto order = orders.constFind(l.member.toLower());
        if (order == orders.constEnd() || order->str(u"name") == l.name) continue;
        NameDifference d{l.member, l.name, order->str(u"name"), {}, order->str(u"tranid")};
        auto m = members.constFind(l.member.toLower());
        if (m != members.constEnd()) d.memberName = m->str(u"sur") + QLatin1Char(' ') + m->str(u"ini");
        out.push_back(d);
    }
    return out;
}

}  // namespace imports
