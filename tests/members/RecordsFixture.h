#pragma once
// The member's post, card and document requests, offline lists and number
// change, saved straight over the database by a logged-on operator's session.
#include <vector>

#include "MembersFixture.h"
#include "shared/Session.h"
#include "support/StoredRights.h"

namespace testing_hvx {

class RecordsTest : public MembersTest {
protected:
    void SetUp() override;
    std::vector<db::Row> rows(const QString& sql, const db::Params& p = {});
    QString value(const QString& sql, const db::Params& p = {});
    QStringList descriptions();
    // The notes table, when this database has none yet.
    void ensureNotes();

    Session s;   // John Smith at Borelo, every right
};

}  // namespace testing_hvx
