/*
 * Seeds a branch, drives it from many database connections at once and checks what is left on
 * file. Seeding comes first, then run starts one thread per connection and joins them all, and
 * problems compares the tables with the Result that run returned. The threads share the output
 * lists without a lock, because each appends only to the element of its own index. The workstation
 * half follows the same seed and run pattern, but its caller judges the Result. The cluster part
 * starts and stops database nodes and opens connections to a chosen one.
 */
#include "support/Cashiers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <atomic>
#include <thread>

#include "members/NewMemberSave.h"
#include "payments/ReceiptRules.h"
#include "payments/ReceiptSave.h"
#include "platform/db/Db.h"
#include "shared/Session.h"

namespace testing_hvx {
namespace {
// Turns a zero-based index into an eight-digit number counted from one: 0 gives 00000001 and 15
// gives 00000016. seed and run both use it, so the cashiers pay for members that exist.
QString memberNumber(int i) { return QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')); }
}  // namespace

// Every member starts at paidUntil, the base from which problems counts the months. nextrec is
// left out of the insert, yet problems expects it at one more than the receipts on file, so the
// check relies on the column starting at 1.
void Cashiers::seed(db::Connection& c) const {
    c.exec(QStringLiteral("insert into branch (branchname, BranchTel) values (?, '')"), {branch});
    for (int i = 0; i < members; ++i)
        c.exec(QStringLiteral("insert into lededata (lidno, bettot, initialpayment, status, branch) values (?, ?, ?, 3, ?)"),
               {memberNumber(i), db::sqlDate(paidUntil), premium, branch});
}

// A save whose outcome is unknown has no number in these lists; it is counted in Result::unknown
// instead.
int Cashiers::Result::issued() const {
    int n = 0;
    for (const QStringList& l : numbers) n += int(l.size());
    return n;
}

// Refusals, failed saves and stopped cashiers all count alike here.
int Cashiers::Result::errorCount() const {
    int n = 0;
    for (const QStringList& l : errors) n += int(l.size());
    return n;
}

// Blocks until every cashier has ended. `failed` is called on the cashier's own thread, so calls
// for different cashiers can overlap and whatever it shares needs its own protection.
Cashiers::Result Cashiers::run(const std::vector<db::Connection*>& conns, const Failed& failed, std::atomic<int>* done) const {
    const int cashiers = int(conns.size());
    Result out;
    // Both lists get their full size before any thread starts; resizing later would move the
    // elements while threads append to them.
    out.numbers.resize(cashiers);
    out.errors.resize(cashiers);
    std::atomic<int> issued{0}, unknown{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < cashiers; ++t) {
        // t is copied because the loop changes it while the thread runs. The rest is captured by
        // reference, which holds because the join below comes before these locals go away.
        threads.emplace_back([&, t] {
            Session s;
            s.UserName = QStringLiteral("Cashier %1").arg(t);
            s.UserBranch = branch;
            s.mymac = QStringLiteral("AA-BB-CC-DD-EE-%1").arg(t, 2, 10, QLatin1Char('0'));
            // No window asks the users row here: each cashier's row grants every right.
            s.storedRights = [] { return QString(141, QLatin1Char('1')); };
            // Shared with the benches (no test framework there): whatever a
            // cashier meets is recorded as what the cashier was told.
            try {
                for (int i = 0; i < each; ++i) {
                    receipts::NewReceipt r;
                    // Cashiers start at different members but meet on the same ones: with 250
                    // receipts each and 16 members, cashier 1 starts at index 250 % 16 = 10.
                    // members is the divisor and must be above zero.
                    r.member = memberNumber((t * each + i) % members);
                    r.amount = premium;
                    r.premium = premium;
                    // A database error is handled inside the loop so the cashier can go on; any
                    // other exception leaves the loop and ends this cashier.
                    try {
                        const receipts::Issued is = receipts::issue(*conns[t], s, r);
                        if (is.refused != receipts::Refusal::None) {
                            out.errors[t] << receipts::refusalText(is.refused, branch);
                        } else {
                            out.numbers[t] << is.number;
                            ++issued;
                            if (done) ++*done;
                        }
                    } catch (const db::Error& e) {
                        out.errors[t] << db::explainSave(e, QStringLiteral("The receipt"));
                        // Counted before `failed` is asked, so the total is right even when the
                        // cashier stops here.
                        if (e.outcomeUnknown()) ++unknown;
                        // Without a handler the first database error ends this cashier. When the
                        // handler returns true the loop moves to the next receipt; the failed one
                        // is not tried again.
                        if (!failed || !failed(t, *conns[t], e)) return;
                    }
                }
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole program, so it
                // becomes an entry in the list.
                out.errors[t] << QStringLiteral("Cashier %1 stopped: %2").arg(t).arg(QString::fromUtf8(e.what()));
            } catch (...) {
                out.errors[t] << QStringLiteral("Cashier %1 stopped on an exception that is no std::exception").arg(t);
            }
        });
    }
    for (auto& th : threads) th.join();
    out.unknown = unknown;
    return out;
}

// Counts the receipts of the whole table, not of one branch, so the table must have been empty
// before the run. Members without a receipt stay in the last check through the left join, with a
// count of 0 and an unmoved date.
QStringList Cashiers::problems(db::Connection& c, const Result& r, int* onFile) const {
    QStringList out;
    // Adding 0 compares the numbers as numbers, where text would put 10 before 9. N different
    // whole numbers with lowest 1 and highest N leave no gap. On an empty table the lowest and
    // highest are null, hence the n > 0 test below.
    const db::Row all = c.query(QStringLiteral("select count(*) as n, count(distinct KWITNO) as d, min(KWITNO + 0) as lo, "
                                               "max(KWITNO + 0) as hi from lidkwit")).first();
    const int n = int(all.toInt(u"n"));
    if (onFile) *onFile = n;
    if (all.toInt(u"d") != n) out << QStringLiteral("%1 receipts carry %2 numbers").arg(n).arg(all.toInt(u"d"));
    if (n > 0 && (all.toInt(u"lo") != 1 || all.toInt(u"hi") != n))
        out << QStringLiteral("receipt numbers run from %1 to %2 for %3 receipts").arg(all.toInt(u"lo")).arg(all.toInt(u"hi")).arg(n);
    const qlonglong next = c.query(QStringLiteral("select nextrec from branch where branchname = ?"), {branch}).first().toInt(u"nextrec");
    if (next != n + 1) out << QStringLiteral("the counter stands at %1 after %2 receipts").arg(next).arg(n);
    // An unknown save may or may not have left a receipt: with 997 issued and 3 unknown, 997 to
    // 1000 on file all pass.
    if (n < r.issued() || n > r.issued() + r.unknown)
        out << QStringLiteral("%1 receipts on file, %2 issued, %3 unknown").arg(n).arg(r.issued()).arg(r.unknown);
    QSet<QString> numbers;
    for (const db::Row& k : c.query(QStringLiteral("select KWITNO from lidkwit"))) numbers.insert(k.str(u"KWITNO"));
    for (const QStringList& l : r.numbers)
        for (const QString& number : l)
            if (!numbers.contains(number)) out << QStringLiteral("receipt %1 was issued but is not on file").arg(number);
    // Each receipt moved its member's paid-until date by one month: no receipt
    // without its member update, no update without its receipt.
    for (const db::Row& m : c.query(QStringLiteral("select l.lidno, l.bettot, count(k.tranid) as n from lededata l "
                                                   "left join lidkwit k on k.LIDNO = l.lidno where l.branch = ? "
                                                   "group by l.lidno, l.bettot"),
                                    {branch}))
        if (m.date(u"bettot") != receipts::movedBy(paidUntil, int(m.toInt(u"n"))).date)
            out << QStringLiteral("member %1 is paid until %2 after %3 receipts")
                       .arg(m.str(u"lidno"), m.date(u"bettot").toString(Qt::ISODate))
                       .arg(m.toInt(u"n"));
    return out;
}

// `stations` must equal the number of connections given to run, because former members are
// numbered across all stations. Three stations with 2 re-joins each give 00000500 to 00000505,
// with idno RJ0 to RJ5.
void Joiners::seed(db::Connection& c, int stations) const {
    // New numbers start at 1000, clear of the former members from 500 up as long as there are no
    // more than 500 of those.
    c.exec(QStringLiteral("insert into branch (branchname, nextmember, nextrec) values (?, 1000, 1)"), {branch});
    c.exec(QStringLiteral("insert into tblpremium (OrgID, GroupID, MemberTypeID, PremPremium, InsurerContr, CoverAmount) "
                          "values (1, 1, 0, 80, '8', '5000')"));
    for (int i = 0; i < stations * rejoins; ++i)
        c.exec(QStringLiteral("insert into lededata (lidno, idno, status, lidtipe, branch) values (?, ?, 6, 2, ?)"),
               {QStringLiteral("%1").arg(500 + i, 8, 10, QLatin1Char('0')), QStringLiteral("RJ%1").arg(i), branch});
}

int Joiners::Result::errorCount() const {
    int n = 0;
    for (const QStringList& l : errors) n += int(l.size());
    return n;
}

// The handlers sit inside the loop, so a failed save never ends a station: each pass leaves one
// entry, either in numbers or in errors.
Joiners::Result Joiners::run(const std::vector<db::Connection*>& conns, const QString& database) const {
    const int stations = int(conns.size());
    Result out;
    out.numbers.resize(stations);
    out.errors.resize(stations);
    std::vector<std::thread> threads;
    for (int w = 0; w < stations; ++w)
        threads.emplace_back([&, w] {
            const newmember::Context ctx{QStringLiteral("Station %1").arg(w), branch, QStringLiteral("AA-BB-CC-DD-EE-%1").arg(w),
                                         database, QString()};
            for (int i = 0; i < fresh + rejoins; ++i) {
                newmember::Capture in;
                in.initials = QStringLiteral("W%1").arg(w);
                in.surname = QStringLiteral("Member %1").arg(i);
                in.idno = QStringLiteral("ID%1-%2").arg(w).arg(i);
                in.company = in.plan = 1;
                in.payCode = 3;
                in.payText = QStringLiteral("Debit Order");
                in.debit = {QStringLiteral("Holder"), QStringLiteral("Bank"), QStringLiteral("250655"), QStringLiteral("62001234"),
                            QStringLiteral("Cheque"), QStringLiteral("25"), QDate(2024, 7, 1)};
                in.joinDate = QDate(2024, 6, 1);
                in.branch = branch;
                // Picks a former member no other station touches: station 1 with 2 re-joins takes
                // 2 and 3, which are numbers 00000502 and 00000503. The idno is replaced by the
                // one seed stored for that number.
                if (i >= fresh) {
                    const int former = w * rejoins + (i - fresh);
                    in.rejoinNumber = QStringLiteral("%1").arg(500 + former, 8, 10, QLatin1Char('0'));
                    in.idno = QStringLiteral("RJ%1").arg(former);
                }
                try {
                    const newmember::Outcome o = newmember::save(*conns[size_t(w)], in, ctx);
                    if (o.saved) out.numbers[w] << o.number;
                    else out.errors[w] << QStringLiteral("refused %1").arg(int(o.refusal));
                } catch (const db::Error& e) {
                    out.errors[w] << db::explainSave(e, QStringLiteral("The new member"));
                } catch (const std::exception& e) {
                    out.errors[w] << QString::fromLocal8Bit(e.what());
                } catch (...) {
                    out.errors[w] << QStringLiteral("Station %1 stopped on an exception that is no std::exception").arg(w);
                }
            }
        });
    for (auto& t : threads) t.join();
    return out;
}

// Gives null when the variable is empty, the file cannot be read or it does not list exactly three
// ports, so callers must test the pointer before use.
std::unique_ptr<Cluster> Cluster::fromEnvironment() {
    const QString dir = qEnvironmentVariable("HVX_CLUSTER_DIR");
    if (dir.isEmpty()) return nullptr;
    QFile f(QDir(dir).filePath(QStringLiteral("ports")));
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    auto c = std::make_unique<Cluster>();
    c->dir = dir;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) c->ports.push_back(line.trimmed().split(' ').first().toUInt());
    if (c->ports.size() != 3) return nullptr;
    return c;
}

// Works on a copy of `base`, so one set of settings serves all nodes. An index outside the list
// throws std::out_of_range.
std::unique_ptr<db::Connection> Cluster::open(int i, const db::Settings& base) const {
    db::Settings s = base;
    s.port = ports.at(size_t(i));
    return db::Connection::open(s);
}

// Callers count nodes from 0 and the script from 1, so node 0 is passed as 1. The call waits for
// the script; a script that cannot start or crashes gives a negative result and so counts as
// failure.
bool Cluster::node(const QString& command, int i) const {
    return QProcess::execute(QDir(dir).filePath(QStringLiteral("cluster")), {command, dir, QString::number(i + 1)}) == 0;
}

}  // namespace testing_hvx
