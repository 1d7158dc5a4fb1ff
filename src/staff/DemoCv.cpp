// The demo's CV register and contracts, written through the registers' saves.
#include <QtCore/QDateTime>

#include "platform/db/Db.h"
#include "shared/Session.h"
#include "staff/Contracts.h"
#include "staff/Cv.h"
#include "staff/Demo.h"

namespace staff {

// Sets a name, a branch and a fixed mymac on an otherwise default session, so the seeding code can
// call the registers' own saves, which take the acting user from a session.
Session operatorAt(const char* name, const char* branch) {
    Session s;
    s.UserName = QString::fromLatin1(name);
    s.UserBranch = QString::fromLatin1(branch);
    s.mymac = QStringLiteral("00-00-00-00-00-01");
    return s;
}

namespace {

// Borelo's CVs from the branch's capture to the final interview, Hanlow's
// and head office's waiting for their branch result.
void seedCvs(db::Connection& c) {
    const Session borelo = operatorAt("Borelo Cashier", "Borelo");
    const Session hanlow = operatorAt("Hanlow Cashier", "Hanlow");
    const Session office = operatorAt("Administrator", "Head Office");
    const QDate today = QDate::currentDate();
    const QDateTime now = QDateTime::currentDateTime();
    struct Applicant {
        // A reference, not a copy: the three sessions above must live as long as the table does.
        const Session& by;
        const char *name, *id, *position;
        const char* branchResult;   // nullptr: still waiting
        int stagesDone;             // head office's stages recorded
    };
    const Applicant applicants[] = {
        {borelo, "Sizwe Mthembu", "9201015800087", "Driver", nullptr, 0},
        {borelo, "Naledi Khoza", "9502020800081", "Cashier", nullptr, 0},
        {borelo, "Johan Pretorius", "8807075800083", "Driver", "Recommend", 2},
        {borelo, "Lerato Mokoena", "9108080800086", "Mortuary Assistant", "Recommend", 3},
        {borelo, "Kabelo Sithole", "9306065800089", "Workshop", "Not Recommend", 0},
        {hanlow, "Precious Ndlovu", "9003030800084", "Admin", nullptr, 0},
        {office, "Themba Zulu", "8511115800086", "Driver", nullptr, 0},
    };
    // Indexed by stage, like cv::kStages, so stagesDone may be at most 3. With 2 the results are
    // Recommend and Passed; with 3, Hired follows.
    const QString results[] = {QStringLiteral("Recommend"), QStringLiteral("Passed"), QStringLiteral("Hired")};
    for (const Applicant& a : applicants) {
        cv::Capture cap;
        cap.name = QString::fromLatin1(a.name);
        cap.id = QString::fromLatin1(a.id);
        cap.position = QString::fromLatin1(a.position);
        cap.received = today.addDays(-10);
        // Keeps the dates in line with the state: a CV with a branch result was interviewed five
        // days ago, a waiting one is due in three days.
        cap.interview = today.addDays(a.branchResult ? -5 : 3);
        // A CV that is not stored is skipped and the loop goes on, since the steps below need its
        // row.
        if (cv::add(c, a.by, cap, now) != cv::Outcome::Stored) continue;
        // Its row by its number (the save's COMMIT came after the insert).
        cap.tranid = c.query(QStringLiteral("select tranid from cvreg where cvid = ?"), {cap.id}).first().toInt(u"tranid");
        if (!a.branchResult) continue;
        // The stored row is read back before the result is set, because branchResult takes the
        // capture before the change, the one after it and the stored values.
        const cv::Capture stored = cv::captureOf(*cv::load(c, cap.tranid));
        cap.result = QString::fromLatin1(a.branchResult);
        cv::branchResult(c, a.by, {stored, cap, cv::values(stored)});
        // The stages are dated on successive days: i = 0, 1, 2 gives three, two and one days ago.
        for (int i = 0; i < a.stagesDone; ++i) cv::recordStage(c, office, cap.tranid, cv::kStages[size_t(i)], results[i], today.addDays(i - 3), nullptr);
        if (a.stagesDone == 2) cv::storeScan(c, cap.tranid, demoPdf(QStringLiteral("Curriculum vitae of ") + cap.name));
    }
}

// The administrator uploads two contracts; the administrator has none.
void seedContracts(db::Connection& c, const QString& share, const QString& database) {
    // The share and the database name reach contracts::upload through this session alone, so both
    // must be set before the loop.
    Session admin = operatorAt("Administrator", "Head Office");
    admin.config.set(QStringLiteral("ScansShare"), share);
    admin.databasename = database;
    for (const char* employee : {"Borelo Cashier", "Head Office Clerk"}) {
        const QString name = QString::fromLatin1(employee);
        contracts::upload(c, admin, name, QStringLiteral("Contract of ") + name + QStringLiteral(".pdf"),
                          demoPdf(QStringLiteral("Employment contract of ") + name), QString());
    }
}

}  // namespace

// The two tables are tested separately, and a single row in one is enough to leave that one as it
// is.
void seedDemoCvsAndContracts(db::Connection& c, const QString& share, const QString& database) {
    if (c.query(QStringLiteral("select tranid from cvreg limit 1")).empty()) seedCvs(c);
    if (c.query(QStringLiteral("select tranid from contracts limit 1")).empty()) seedContracts(c, share, database);
}

}  // namespace staff
