/*
 * Runs the numbering, code list, audit and schema code against a MySQL-dialect database and checks
 * what it returns as well as what it leaves in the tables. The fixture's db() prepares rows and
 * reads them back, while newConnection() gives a second connection whose statistics count just the
 * calls under test. Several tests alter tables or create their own and undo that at their end, so
 * anything that ends such a test early also skips the undoing.
 */
#include <QtWidgets/QComboBox>

#include "shared/Audit.h"
#include "shared/CodeLists.h"
#include "shared/Counters.h"
#include "shared/Schema.h"
#include "app/Subsystems.h"
#include "shared/Session.h"
#include "support/Fixture.h"
#include "support/Race.h"

using namespace testing_hvx;

namespace {

class SharedTest : public AppTest {};

TEST_F(SharedTest, CountersNeverGiveOneNumberTwice) {
    givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
    db().exec(QStringLiteral("update branch set nextrec = 1000 where branchname = 'Borelo'"));
    constexpr int threads = 4, perThread = 50;
    const auto ws = workstations(threads);
    std::vector<qlonglong> got[threads];
    raceRounds(threads, 3, [&](int t, int) {
        // Each thread uses its own entry of ws and its own vector, so the counter row is what they
        // contend for. A take that yields nothing is stored as 0, which sorts to the front and
        // breaks the comparison with 1000 below.
        for (int i = 0; i < perThread; ++i) got[t].push_back(counters::take(*ws[size_t(t)], QStringLiteral("nextrec"), QStringLiteral("Borelo")).value_or(0));
    }, [&](int r) {
        std::vector<qlonglong> all;
        for (const auto& g : got) all.insert(all.end(), g.begin(), g.end());
        std::sort(all.begin(), all.end());
        // got is not emptied between rounds, so the check after round r covers the rounds so far:
        // 200, 400, then 600 numbers. Once sorted they must run 1000, 1001 and so on, where a
        // repeat or a gap pushes an element off its expected value.
        const int n = threads * perThread * (r + 1);
        ASSERT_EQ(all.size(), size_t(n));
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], 1000 + qlonglong(i));
        EXPECT_EQ(*counters::peek(db(), QStringLiteral("nextrec"), QStringLiteral("Borelo")), 1000 + n);
    });
    EXPECT_EQ(*counters::peek(db(), QStringLiteral("nextrec"), QStringLiteral("Castry")), 1);
}

TEST_F(SharedTest, CounterOfAMissingBranchGivesNoNumber) {
    EXPECT_FALSE(counters::take(db(), QStringLiteral("nextrec"), QStringLiteral("Nowhere")).has_value());
    EXPECT_THROW(counters::take(db(), QStringLiteral("tranid"), QStringLiteral("Borelo")), db::Error);
}

TEST_F(SharedTest, FailedSaveGivesItsNumberBack) {
    givenBranches({QStringLiteral("Borelo")});
    // The take runs inside the transaction, so the exception that leaves the lambda has to undo
    // the increment too. It must also come out of inTransaction, or a caller would take the save
    // for done.
    EXPECT_THROW(db::inTransaction(db(), [&] {
                     counters::take(db(), QStringLiteral("nextmember"), QStringLiteral("Borelo"));
                     throw db::Error(0, QStringLiteral("save failed"));
                 }),
                 db::Error);
    EXPECT_EQ(*counters::peek(db(), QStringLiteral("nextmember"), QStringLiteral("Borelo")), 1);
}

// A number is taken in one statement, alone or with the rows it belongs to;
// when either side is missing nothing moves.
TEST_F(SharedTest, ANumberIsTakenInOneStatementWithTheRowsItBelongsTo) {
    givenBranches({QStringLiteral("Borelo")});
    db().exec(QStringLiteral("update branch set nextrec = 41 where branchname = 'Borelo'"));
    db().exec(QStringLiteral("insert into lededata (lidno, bettot) values ('00000007', '2024-05-31')"));
    const qlonglong row = qlonglong(db().lastInsertId());
    auto c = newConnection();
    const quint64 before = c->stats().roundTrips;
    EXPECT_EQ(*counters::take(*c, QStringLiteral("nextrec"), QStringLiteral("Borelo")), 41);
    // The parameters follow the order of the question marks: the date belongs to the assignment,
    // the tranid to the condition.
    auto with = [&](const QString& branch, qlonglong tranid) {
        return counters::takeWith(*c, QStringLiteral("nextrec"), branch, QStringLiteral("lededata l"), QStringLiteral("l.bettot = ?"),
                                  QStringLiteral("l.tranid = ?"), {QStringLiteral("2024/6/30"), tranid});
    };
    EXPECT_EQ(*with(QStringLiteral("Borelo"), row), 42);
    EXPECT_EQ(c->stats().roundTrips - before, 2u);
    EXPECT_EQ(db().query(QStringLiteral("select bettot from lededata")).first().date(u"bettot"), QDate(2024, 6, 30));
    EXPECT_FALSE(with(QStringLiteral("Nowhere"), row).has_value());
    // row + 1 matches nothing, as the test inserted a single row. With the missing branch above,
    // this covers either side failing. The two successful takes moved the counter from 41 to 42
    // and then 43, where it has to stay.
    EXPECT_FALSE(with(QStringLiteral("Borelo"), row + 1).has_value());
    EXPECT_EQ(*counters::peek(db(), QStringLiteral("nextrec"), QStringLiteral("Borelo")), 43);
}

TEST_F(SharedTest, SystemWideCountersAreHeldAlikeInEveryRow) {
    givenBranches({QStringLiteral("Borelo"), QStringLiteral("Castry")});
    // takeSystemWide names no branch. Two takes give 1 and 2, and both branch rows must then hold
    // 3, so that the next number is the same whichever row is read.
    EXPECT_EQ(*counters::takeSystemWide(db(), QStringLiteral("nextir")), 1);
    EXPECT_EQ(*counters::takeSystemWide(db(), QStringLiteral("nextir")), 2);
    for (const auto& r : db().query(QStringLiteral("select nextir from branch"))) EXPECT_EQ(r.toInt(u"nextir"), 3);
}

TEST_F(SharedTest, CodeListWithAGapStoresThePositionPlusOne) {
    // Code 3 is left out, so position and code part ways at the third entry: Postal Payment has
    // GenericID 4 but index 2 in the box.
    for (auto [code, text] : {std::pair{1, "Cash"}, {2, "Direct deposit"}, {4, "Postal Payment"}})
        db().exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG) values (3, ?, ?)"),
                  {code, QString::fromLatin1(text)});
    QComboBox box;
    codelists::fill(db(), 3, &box);
    ASSERT_EQ(box.count(), 3);
    box.setCurrentIndex(2);
    // codeOf works from the position, 2 + 1 = 3, and does not give the 4 held in GenericID.
    EXPECT_EQ(codelists::codeOf(&box), 3);
    codelists::select(&box, 2);
    EXPECT_EQ(box.currentText(), QStringLiteral("Direct deposit"));
    // A box of three has no entry for 9. codeOf then gives 0, which is what position plus one
    // makes of Qt's index -1 for no selection.
    codelists::select(&box, 9);
    EXPECT_EQ(codelists::codeOf(&box), 0);
}

TEST_F(SharedTest, AuditRowsInBothShapes) {
    Session s;
    s.UserName = QStringLiteral("John Smith");
    s.mymac = QStringLiteral("AA-BB-CC-DD-EE-FF");
    audit::write(db(), s, QStringLiteral("Short shape"));
    audit::write(db(), s, QStringLiteral("00012345"), QStringLiteral("Member info opened."));
    auto rows = audits();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].user, QStringLiteral("John Smith"));
    EXPECT_EQ(rows[0].member, QString());
    EXPECT_EQ(rows[1].member, QStringLiteral("00012345"));
    EXPECT_EQ(rows[1].description, QStringLiteral("Member info opened."));
    EXPECT_EQ(rows[1].mac, QStringLiteral("AA-BB-CC-DD-EE-FF"));
    auto when = db().query(QStringLiteral("select `Date` from accesslog")).first().dateTime(u"Date");
    EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTime())), 120);

    // An action's rows go in one statement, in their order.
    auto c = newConnection();
    const quint64 before = c->stats().statements;
    audit::write(*c, s, QStringLiteral("00012345"), QStringList{QStringLiteral("First."), QStringLiteral("Second.")});
    audit::writeAll(*c, s, {QStringLiteral("Third."), QStringLiteral("Fourth.")});
    audit::write(*c, s, QStringLiteral("00012345"), QStringList{});
    // Three calls but two statements: one for the first list, one for writeAll and none for the
    // empty list.
    EXPECT_EQ(c->stats().statements - before, 2u);
    rows = audits();
    ASSERT_EQ(rows.size(), 6u);
    const QStringList expected{"First.", "Second.", "Third.", "Fourth."};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[2 + i].description, expected[i]);
        // The two rows written earlier come first, hence the offset of 2. writeAll takes no member
        // number, so just the first pair, i < 2, carries one.
        EXPECT_EQ(rows[2 + i].member, i < 2 ? QStringLiteral("00012345") : QString());
        EXPECT_EQ(rows[2 + i].mac, QStringLiteral("AA-BB-CC-DD-EE-FF"));
    }
}

TEST_F(SharedTest, SchemaIsCompletedAndSafeToApplyTwice) {
    // Without this column and index the table looks like one from before they were added. The
    // first initDatabase has to put both back, and the second has to find them there and not fail
    // on adding them again.
    db().exec(QStringLiteral("alter table users drop column myidea"));
    db().exec(QStringLiteral("alter table users drop index users_code"));
    app::initDatabase(db());
    app::initDatabase(db());
    EXPECT_TRUE(db::columnNames(db(), QStringLiteral("users")).contains(QStringLiteral("myidea")));
    EXPECT_FALSE(db().query(QStringLiteral("show index from users where Key_name = 'users_code'")).empty());
}

// Every table has a primary key: the cluster replicates row by row.
TEST_F(SharedTest, ATableWithoutAPrimaryKeyIsRefused) {
    const schema::Part keyless{"probe/schema.sql",
                               "CREATE TABLE IF NOT EXISTS keyed (\n  tranid INT NOT NULL AUTO_INCREMENT PRIMARY KEY\n);\n"
                               "CREATE TABLE IF NOT EXISTS keyless (\n  Txt TEXT NULL,\n  KEY keyless_txt (Txt(8))\n);\n"};
    try {
        // The first table is in order and the second has just a secondary key. Keys have to be
        // checked before the first statement runs, or keyed would be left behind when keyless is
        // refused.
        schema::apply(db(), {keyless});
        FAIL() << "applied";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Schema probe/schema.sql: table keyless has no primary key."));
    }
    EXPECT_FALSE(db::tableNames(db()).contains(QStringLiteral("keyed")));   // nothing applied
    // And every table of the program's own schema has one.
    const auto missing = db().query(QStringLiteral(
        "select t.table_name as t from information_schema.tables t where t.table_schema = database() and not exists "
        "(select 1 from information_schema.table_constraints k where k.table_schema = t.table_schema "
        "and k.table_name = t.table_name and k.constraint_type = 'PRIMARY KEY')"));
    // The query lists tables with no PRIMARY KEY constraint, so an empty result is the pass. The
    // streamed text is evaluated just when the expectation fails, so first() is not called on that
    // empty result.
    EXPECT_TRUE(missing.empty()) << missing.first().str(u"t").toStdString();
}

// A unique key that rows on file repeat is named, and the rest of the schema
// is applied all the same; once the repeats are gone it is added.
TEST_F(SharedTest, AUniqueKeyThatRowsOnFileRepeatIsNamed) {
    db().exec(QStringLiteral("create table probe_tags (tranid int not null auto_increment primary key, tag varchar(20) null)"));
    // Rows 1 and 2 share PBO1, so the unique key cannot be added while both stand. The table also
    // lacks the note column and its key, which gives the schema something else to complete.
    db().exec(QStringLiteral("insert into probe_tags (tag) values ('PBO1'), ('PBO1'), ('PBO2')"));
    const schema::Part part{"probe/schema.sql",
                            "CREATE TABLE IF NOT EXISTS probe_tags (\n  tranid INT NOT NULL AUTO_INCREMENT,\n  tag VARCHAR(20) NULL,\n"
                            "  note TEXT NULL,\n  PRIMARY KEY (tranid),\n  UNIQUE KEY probe_tagonce (tag),\n  KEY probe_note (note(8))\n);\n"};
    auto keys = [&] {
        QStringList out;
        for (const db::Row& r : db().query(QStringLiteral("select distinct index_name as k from information_schema.statistics "
                                                          "where table_schema = database() and table_name = 'probe_tags' order by k")))
            out << r.str(u"k");
        return out;
    };
    try {
        schema::apply(db(), {part});
        // ADD_FAILURE does not return, unlike FAIL, so the checks below and the drop of the table
        // still run.
        ADD_FAILURE() << "applied";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("probe_tagonce of table probe_tags"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("PBO1"))) << e.message().toStdString();
    }
    EXPECT_TRUE(db::columnNames(db(), QStringLiteral("probe_tags")).contains(QStringLiteral("note")));
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("PRIMARY"), QStringLiteral("probe_note")}));
    // Row 2 is the second PBO1 and PBO2 sits on row 3, so PBO3 makes the tags unique and applying
    // the same part again can add the key.
    db().exec(QStringLiteral("update probe_tags set tag = 'PBO3' where tranid = 2"));
    schema::apply(db(), {part});
    EXPECT_EQ(keys(), (QStringList{QStringLiteral("PRIMARY"), QStringLiteral("probe_note"), QStringLiteral("probe_tagonce")}));
    db().exec(QStringLiteral("drop table probe_tags"));
}

// A stored procedure is made once and made again only when its text changes.
TEST_F(SharedTest, AProcedureIsReplacedWhenItsTextChanges) {
    auto part = [](const char* answer) {
        // static keeps the characters alive after the lambda returns, since the Part is built from
        // a bare pointer. The next call overwrites them, so a Part from here has to be used before
        // another is made.
        static std::string sql;
        sql = std::string("CREATE PROCEDURE probe_answer(IN p INT)\nBEGIN\n  IF p > 0 THEN\n    SELECT ") + answer +
              " AS a;\n  END IF;\nEND;\n";
        return schema::Part{"probe/schema.sql", sql.c_str()};
    };
    auto mark = [&] {
        // The procedure text has no COMMENT clause, so the mark read here is put there by apply.
        // It stays the same for the same text and differs once the text changes.
        return db().query(QStringLiteral("select routine_comment as m from information_schema.routines "
                                         "where routine_schema = database() and routine_name = 'probe_answer'")).first().str(u"m");
    };
    schema::apply(db(), {part("41")});
    const QString first = mark();
    EXPECT_TRUE(first.startsWith(QStringLiteral("hvx ")));
    EXPECT_EQ(db().query(QStringLiteral("call probe_answer(?)"), {1}).first().toInt(u"a"), 41);
    schema::apply(db(), {part("41")});
    EXPECT_EQ(mark(), first);
    schema::apply(db(), {part("42")});
    EXPECT_NE(mark(), first);
    EXPECT_EQ(db().query(QStringLiteral("call probe_answer(?)"), {1}).first().toInt(u"a"), 42);
    // The connection is free for the next statement after a call.
    EXPECT_EQ(db().query(QStringLiteral("select ? as b"), {7}).first().toInt(u"b"), 7);
    db().exec(QStringLiteral("drop procedure probe_answer"));
    try {
        schema::apply(db(), {{"probe/schema.sql", "CREATE PROCEDURE probe_open()\nBEGIN\n  SELECT 1;\n"}});
        FAIL() << "applied";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Schema: unfinished statement: "))) << e.message().toStdString();
    }
}

TEST_F(SharedTest, SchemaWidensAColumnToItsTypeWithoutLosingRows) {
    // An older database kept the receipt amount as a number; its rows stay.
    db().exec(QStringLiteral("alter table lidkwit modify column BEDRAG INT NULL"));
    // Operator is made wider than the program's schema asks for, the opposite case to BEDRAG:
    // applying the schema must leave the wider column as it is.
    db().exec(QStringLiteral("alter table lidkwit modify column Operator VARCHAR(200) NULL"));
    db().exec(QStringLiteral("insert into lidkwit (LIDNO, KWITNO, BEDRAG, Operator) values ('00000001', '7', 120, 'Mary Jones')"));
    app::initDatabase(db());
    auto type = [&](const char* col) {
        return db().query(QStringLiteral("select column_type as t from information_schema.columns where table_schema = database() "
                                         "and table_name = 'lidkwit' and column_name = ?"),
                          {QString::fromLatin1(col)}).first().str(u"t");
    };
    EXPECT_EQ(type("BEDRAG"), QStringLiteral("varchar(20)"));
    EXPECT_EQ(type("Operator"), QStringLiteral("varchar(200)"));   // never narrowed
    auto row = db().query(QStringLiteral("select BEDRAG, Operator from lidkwit")).first();
    EXPECT_EQ(row.str(u"BEDRAG"), QStringLiteral("120"));
    EXPECT_EQ(row.str(u"Operator"), QStringLiteral("Mary Jones"));
    // A leading zero tells text from number: an INT column would give back 120.
    db().exec(QStringLiteral("update lidkwit set BEDRAG = '0120'"));
    EXPECT_EQ(db().query(QStringLiteral("select BEDRAG from lidkwit")).first().str(u"BEDRAG"), QStringLiteral("0120"));
    // initDatabase does not narrow, so the width of 200 would outlast this test; it is set back by
    // hand and the row is removed.
    db().exec(QStringLiteral("alter table lidkwit modify column Operator VARCHAR(100) NULL"));
    db().exec(QStringLiteral("delete from lidkwit"));
}

}  // namespace
