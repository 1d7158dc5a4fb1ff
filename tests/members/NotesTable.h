#pragma once
// The member notes table, which the notes' own subsystem folder creates; the
// printout and the letters read and write it.
#include "platform/db/Db.h"

namespace testing_hvx {
inline void notesTable(db::Connection& c) {
    c.exec(QStringLiteral("create table if not exists tblcomments (tranid bigint not null auto_increment primary key, "
                          "lidno varchar(20) null, trandate datetime null, trandescr text null, trancomment text null, "
                          "tranuserid varchar(100) null, datemod datetime null, key tblcomments_lidno (lidno))"));
}
}  // namespace testing_hvx
