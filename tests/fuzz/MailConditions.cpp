// The mailing list's conditions: what is accepted names only the list's
// columns and binds every value (one mark each, no quote nor statement end in
// the text sent); what is refused says why; nothing deep crashes it.
#include "Fuzz.h"
#include "admin/MailConditions.h"

#include <QtCore/QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    const auto c = maillist::parseCondition(text, &why);
    if (!c) {
        FUZZ_CHECK(why.startsWith(QStringLiteral("The condition is not understood: ")), "a refusal says why", why);
        return 0;
    }
    FUZZ_CHECK(c->sql.count(QLatin1Char('?')) == c->values.size(), "one mark a value", c->sql);
    for (QChar ch : {QLatin1Char('\''), QLatin1Char('"'), QLatin1Char(';'), QLatin1Char('\\'), QLatin1Char('#')})
        FUZZ_CHECK(!c->sql.contains(ch), "no value in the text sent", c->sql);
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (auto it = word.globalMatch(c->sql); it.hasNext();) {
        const QString w = it.next().captured();
        const bool known = maillist::columns().contains(w) || w == QLatin1String("and") || w == QLatin1String("or") ||
                           w == QLatin1String("not") || w == QLatin1String("like");
        FUZZ_CHECK(known, "only the list's columns and the language's words", w);
    }
    return 0;
}
