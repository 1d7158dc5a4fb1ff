// Entered values checked against their columns before a save: refused exactly
// where the server would refuse them, in the field's own words.
#include "platform/db/Db.h"
#include "shared/Fits.h"
#include "support/Fixture.h"

using namespace testing_hvx;

namespace {

// Adds nothing to AppTest; db() comes from there. One connection serves both sides of the test:
// the check is asked for its refusal, then the same value is inserted, and the two answers must
// match.
class FitsTest : public AppTest {};

TEST_F(FitsTest, RefusesExactlyWhatTheServerRefusesAndSaysWhyInTheFieldsWords) {
    // Each column stands for one kind of limit. All but the auto-increment key may be null, so an
    // insert that names a single column succeeds or fails on that value alone, and rows left by
    // earlier cases cannot clash with later ones.
    db().exec(QStringLiteral("create table fitcheck (tranid bigint not null auto_increment primary key, code varchar(5) null, note text null, "
                             "tiny tinytext null, n int null, u smallint unsigned null, b bigint null, amount decimal(7,2) null)"));
    // Three bytes in UTF-8. Five of them fit varchar(5), which counts characters, while a text
    // column counts bytes: 21845 * 3 = 65535 just fits and 21846 * 3 = 65538 does not, though far
    // fewer than 65535 characters.
    const QString euro(QChar(0x20AC));
    struct Case {
        const char* column;
        // The form's label as it stands; a trailing " :" is not carried into the refusal, so "Code
        // :" is named as "Code".
        const char* caption;
        // Text as typed, or a number already converted; both kinds must be judged alike.
        QVariant value;
        QString refusal;   // empty: it fits
    };
    // Limits are tried on both sides. For the signed n, only a value below the minimum gets the
    // "from ... to ..." wording; one too large or not a number gets "up to". The unsigned u names
    // its range from 0 either way. decimal(7,2) leaves five digits before the point, hence
    // 99999.99.
    const Case cases[] = {
        {"code", "Code :", QStringLiteral("ABCDE"), {}},
        {"code", "Code :", QStringLiteral("ABCDEF"), QStringLiteral("Code is too long: at most 5 characters.")},
        {"code", "Code :", euro.repeated(5), {}},
        {"note", "Ir Nr", QString(65535, QLatin1Char('7')), {}},
        {"note", "Ir Nr", QString(70000, QLatin1Char('7')), QStringLiteral("Ir Nr is too long: at most 65535 characters.")},
        {"note", "Ir Nr", euro.repeated(21845), {}},
        {"note", "Ir Nr", euro.repeated(21846),
         QStringLiteral("Ir Nr is too long: at most 65535 characters, fewer with accented letters or symbols.")},
        {"tiny", "Remark", QString(256, QLatin1Char('x')), QStringLiteral("Remark is too long: at most 255 characters.")},
        {"n", "Points Lost :", QStringLiteral("2147483647"), {}},
        {"n", "Points Lost :", QStringLiteral("99999999999999"), QStringLiteral("Points Lost must be a whole number up to 2147483647.")},
        {"n", "Points Lost :", QStringLiteral("-2147483648"), {}},
        {"n", "Points Lost :", QStringLiteral("-2147483649"),
         QStringLiteral("Points Lost must be a whole number from -2147483648 to 2147483647.")},
        {"n", "Points Lost :", QStringLiteral("twelve"), QStringLiteral("Points Lost must be a whole number up to 2147483647.")},
        {"n", "Points Lost :", qlonglong(3000000000), QStringLiteral("Points Lost must be a whole number up to 2147483647.")},
        {"u", "Km", QStringLiteral("65535"), {}},
        {"u", "Km", 65536, QStringLiteral("Km must be a whole number from 0 to 65535.")},
        {"u", "Km", QStringLiteral("-1"), QStringLiteral("Km must be a whole number from 0 to 65535.")},
        {"b", "Odometer", QStringLiteral("9223372036854775807"), {}},
        {"b", "Odometer", QStringLiteral("9223372036854775808"), QStringLiteral("Odometer must be a whole number up to 9223372036854775807.")},
        {"amount", "Amount", QStringLiteral("99999.99"), {}},
        {"amount", "Amount", QStringLiteral("-99999"), {}},
        {"amount", "Amount", QStringLiteral("100000"), QStringLiteral("Amount must be a number up to 99999.99.")},
        {"amount", "Amount", 123456.5, QStringLiteral("Amount must be a number up to 99999.99.")},
        {"amount", "Amount", QStringLiteral("R12"), QStringLiteral("Amount must be a number up to 99999.99.")},
    };
    for (const Case& k : cases) {
        const QString column = QString::fromLatin1(k.column);
        SCOPED_TRACE(column.toStdString() + " " + k.value.toString().left(30).toStdString());
        EXPECT_EQ(fits::refusal(db(), QStringLiteral("fitcheck"), {{column, QString::fromLatin1(k.caption), k.value}}), k.refusal);
        // The server agrees.
        bool stored = true;
        // Only a db::Error counts as a refusal by the server. A value that was shortened or
        // clamped without an error would count as stored and fail the cases that expect a refusal.
        try {
            // A column name cannot be a bound parameter, so it goes into the text; the value is
            // bound with its own type.
            db().exec(QStringLiteral("insert into fitcheck (%1) values (?)").arg(column), {k.value});
        } catch (const db::Error&) {
            stored = false;
        }
        // Checked both ways: a value the check passes must be stored, and one it refuses must fail
        // at the server too.
        EXPECT_EQ(stored, k.refusal.isEmpty());
    }
    // Every field that does not fit is named at once; a column the table lacks is not the check's.
    EXPECT_EQ(fits::refusal(db(), QStringLiteral("fitcheck"),
                            {{QStringLiteral("code"), QStringLiteral("Code :"), QStringLiteral("TOO LONG")},
                             {QStringLiteral("other"), QStringLiteral("Other"), QString(9, QLatin1Char('x'))},
                             {QStringLiteral("u"), QStringLiteral("Km"), QStringLiteral("70000")}}),
              QStringLiteral("Code is too long: at most 5 characters; Km must be a whole number from 0 to 65535."));
}

}  // namespace
