/*
 * Drives the member search as an operator would: fill in the search fields, run the search, read
 * the result grid and select a row. Members and dependants are stored first, so each test knows
 * which rows must come back. The tests cover what typed text matches, which member a row opens,
 * and how many rows are shown.
 */
#include "MembersFixture.h"

using namespace testing_hvx;

namespace {

class SearchTest : public MembersTest {
protected:
    // Row 0 holds the headings, and a row with an empty first cell is passed over. An empty cell
    // in the wanted column is kept, so the list still has one entry per result.
    QStringList column(int col) {
        QStringList out;
        for (int row = 1; row < m->SearchGrid->rowCount(); ++row)
            if (!m->SearchGrid->cell(0, row).isEmpty()) out << m->SearchGrid->cell(col, row);
        return out;
    }
    // Writes all three fields each time, so nothing from an earlier search still narrows this one.
    void search(const char* sur, const char* id = "", const char* memno = "") {
        m->SearchMemClick();
        m->SearchSur->setText(QString::fromUtf8(sur));
        m->SearchId->setText(QString::fromUtf8(id));
        m->SearchMemno->setText(QString::fromUtf8(memno));
        m->SearchNowClick();
    }
};

TEST_F(SearchTest, TypedTextMatchesItselfOnly) {
    loginAs();
    // The names come in pairs that differ only where a quote, % or _ could be misread: "100%" as a
    // wildcard would also find "1000 Dube".
    const struct { const char* lidno; const char* sur; } rows[] = {
        {"00000001", "O'Brien"}, {"00000002", "Obrien"}, {"00000003", "100% Dube"}, {"00000004", "1000 Dube"},
        {"00000005", "Ma_ake"}, {"00000006", "Maxake"},
    };
    for (const auto& r : rows) {
        Member x;
        x.lidno = QString::fromLatin1(r.lidno);
        x.sur = QString::fromLatin1(r.sur);
        givenMember(x);
    }
    struct Case { const char* typed; QStringList found; };
    const Case cases[] = {
        {"O'B", {QStringLiteral("O'Brien")}},
        {"100%", {QStringLiteral("100% Dube")}},
        {"%", {}},
        {"Ma_", {QStringLiteral("Ma_ake")}},
        {"ob", {QStringLiteral("Obrien")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        search(c.typed);
        EXPECT_EQ(column(1), c.found);
    }
    // The quote in O'B must not break the query either.
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(SearchTest, RowsOpenTheirMember) {
    loginAs();
    Member a;
    a.lidno = QStringLiteral("00000123");
    a.sur = QStringLiteral("Nkosi");
    givenMember(a);
    Member b = a;   // a second policy under the same number
    b.idno = QStringLiteral("7512129999089");
    const QString second = givenMember(b);
    Dependant d;
    d.lidno = QStringLiteral("00000123");
    d.idno = QStringLiteral("7512120000087");
    givenDependant(d);

    search("", "", "123");
    EXPECT_EQ(m->SearchMemno->text(), QStringLiteral("00000123"));
    EXPECT_EQ(column(0).size(), 2);
    EXPECT_EQ(column(3).first(), QStringLiteral("ACTIVE"));
    EXPECT_EQ(column(4).first(), QStringLiteral("Plan A"));

    // Identity number: the member row, then the dependant row without a key.
    search("", "751212");
    EXPECT_EQ(column(0), QStringList({QStringLiteral("00000123"), QStringLiteral("00000123")}));
    // Column 5 holds the key of the exact member row; a dependant has none, so its row opens by
    // member number instead.
    EXPECT_EQ(column(5), QStringList({second, QString()}));

    m->SearchGridSelectCell(0, 1);
    EXPECT_TRUE(m->SearchPan->isHidden());
    EXPECT_EQ(m->cmemb, second);   // the exact row, not the first of the number
    EXPECT_EQ(m->CurrentMem->text(), QStringLiteral("00000123"));
    EXPECT_TRUE(m->fromsearch);

    search("", "751212");
    m->SearchGridSelectCell(0, 2);
    EXPECT_EQ(m->EditFind->text(), QStringLiteral("00000123"));
    EXPECT_EQ(m->CurrentMem->text(), QStringLiteral("00000123"));
}

TEST_F(SearchTest, AtMostAHundredRows) {
    loginAs();
    // seq_1_to_150 is a MariaDB sequence table, giving 150 matches in one statement.
    db().exec(QStringLiteral("insert into lededata (lidno, sur, ini, status) select lpad(seq, 8, '0'), 'Zulu', 'A', 3 from seq_1_to_150"));
    search("Zul");
    // A hundred results and the heading row.
    EXPECT_EQ(m->SearchGrid->rowCount(), 101);
    EXPECT_EQ(column(0).size(), 100);
}

}  // namespace
