#pragma once
// An operator logged in at a branch with a member open, the printers a card
// workstation has, and every print kept by a recorder.
#include <memory>
#include <vector>

#include "members/MembersFixture.h"
#include "platform/print/Printers.h"

namespace testing_hvx {

// Members and dependants that differ from the fixture's in a few values.
inline Member memberWith(int status, const QString& branch = QStringLiteral("Borelo"), const QString& lidno = QStringLiteral("00001234"),
                         const QString& idno = QStringLiteral("8001015009087")) {
    Member m;
    m.status = status;
    m.branch = branch;
    m.lidno = lidno;
    m.idno = idno;
    return m;
}
inline Dependant dependantWith(const QString& ini, int rel, const QString& status, const QString& lidno = QStringLiteral("00001234"),
                               const QString& idno = {}) {
    Dependant d;
    d.ini = ini;
    d.rel = rel;
    d.status = status;
    d.lidno = lidno;
    d.idno = idno;
    return d;
}

class CardsTest : public MembersTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Logs in at the branch (rights as given) and opens the member.
    void at(const QString& branch, const Member& x = {}, const QString& rights = QString(141, QLatin1Char('1')));
    std::vector<db::Row> rows(const QString& sql, const db::Params& p = {});
    QString value(const QString& sql, const db::Params& p = {});
    QStringList auditsSince(size_t from);
    // The printers of the workstation, "Receipt" the default.
    void givenPrinters(const QStringList& names);

    std::unique_ptr<print::Recorder> rec;
};

}  // namespace testing_hvx
