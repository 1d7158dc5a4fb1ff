/*
 * Splits the lines of a mailing list file into fields and turns a typed condition into SQL with
 * bound values. For a condition the text is first cut into tokens, then a recursive descent over
 * them appends to the SQL and the value list side by side, so the question marks and the values
 * stay in the same order. The first failure is kept as a text and ends the parse; the half-built
 * condition is then thrown away. The column list serves both halves: it gives the file's field
 * order and the names a condition may use.
 */
#include "admin/MailConditions.h"

namespace maillist {

// The import builds its column list from this and binds the fields of splitLine in file order, so
// moving a name here would store fields under the wrong column.
const QStringList& columns() {
    static const QStringList c = {QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("TelHome"),
                                  QStringLiteral("TelWork"),   QStringLiteral("TelCell"),  QStringLiteral("Address1"),
                                  QStringLiteral("Address2"),  QStringLiteral("City"),     QStringLiteral("Zip"),
                                  QStringLiteral("EMail"),     QStringLiteral("IdNo")};
    return c;
}

// Fields are taken as they stand: blanks are kept and quotes have no meaning, so a comma inside
// quotes still ends a field. Empty fields count, and a line of ten commas alone gives eleven empty
// strings.
std::optional<QStringList> splitLine(const QString& line) {
    QStringList f;
    qsizetype at = 0;
    for (int i = 0; i < 10; ++i) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), at);
        if (comma < 0) return std::nullopt;
        f << line.mid(at, comma - at);
        at = comma + 1;
    }
    // The eleventh field needs no comma after it, so a missing one is no failure here, unlike in
    // the loop.
    const qsizetype comma = line.indexOf(QLatin1Char(','), at);
    f << (comma < 0 ? line.mid(at) : line.mid(at, comma - at));
    return f;
}

namespace {

// The default kind is End, so an empty MailToken closes the list.
struct MailToken {
    enum Kind { End, Word, Text, Number, Op, Open, Close } kind = End;
    QString text;    // as typed (a quoted value without its quotes)
    QString shown;   // as typed, for refusals
};

// Serves one parse: tokens, position and failure text are never reset. It keeps a reference to the
// text, which must outlive it; parseCondition builds and runs it in a single expression.
class MailParser {
public:
    explicit MailParser(const QString& s) : s_(s) {}

    std::optional<Condition> run(QString* why) {
        if (!lex()) return fail(why);
        // Only the End token is there, so the text was empty or blank. The condition stays empty
        // and selects every row.
        if (tokens_.size() == 1) return Condition{};
        Condition c;
        // A parse that succeeds must also have used up all the tokens. In "City = 'Borelo' Zip"
        // the expression ends before Zip, and with no failure recorded yet, that word is named as
        // not expected.
        if (!expr(c, 0) || !failed_.isEmpty() || tokens_[pos_].kind != MailToken::End) {
            if (failed_.isEmpty()) failed_ = wordAt(pos_, QStringLiteral("is not expected there"));
            return fail(why);
        }
        return c;
    }

private:
    const QString& s_;
    std::vector<MailToken> tokens_;
    size_t pos_ = 0;
    QString failed_;

    std::optional<Condition> fail(QString* why) {
        if (why) *why = QStringLiteral("The condition is not understood: %1.").arg(failed_);
        return std::nullopt;
    }
    // At the End token there is no word to quote, so the given reason is replaced by "it ends too
    // early".
    QString wordAt(size_t i, const QString& what) const {
        if (tokens_[i].kind == MailToken::End) return QStringLiteral("it ends too early");
        return QStringLiteral("\"%1\" %2").arg(tokens_[i].shown.left(40), what);
    }
    static bool keyword(const MailToken& t, const char* k) { return t.kind == MailToken::Word && t.text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; }

    // Cuts the text into tokens. On success the list ends with an End token, so the parser can
    // look at the current token without checking the list's size.
    bool lex() {
        qsizetype i = 0;
        const qsizetype n = s_.size();
        while (i < n) {
            const QChar c = s_[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            const qsizetype from = i;
            MailToken t;
            if (c.isLetter() || c == QLatin1Char('_')) {
                while (i < n && (s_[i].isLetterOrNumber() || s_[i] == QLatin1Char('_'))) ++i;
                t.kind = MailToken::Word;
                t.text = s_.mid(from, i - from);
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s_[i + 1].isDigit())) {
                while (i < n && (s_[i].isDigit() || s_[i] == QLatin1Char('.'))) ++i;
                t.kind = MailToken::Number;
                t.text = s_.mid(from, i - from);
                // The loop above takes digits and points in any mix, so "1.2.3" arrives as one
                // token and is refused here as a whole, while "1.5" and ".5" pass.
                if (t.text.count(QLatin1Char('.')) > 1) {
                    failed_ = QStringLiteral("\"%1\" is not a number").arg(t.text.left(40));
                    return false;
                }
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s_[i] == c) {
                        // A doubled quote stands for one quote inside the value: 'O''Neil' gives
                        // O'Neil. The other kind of quote needs no doubling, because only the
                        // opening character can end the value.
                        if (i + 1 < n && s_[i + 1] == c) {
                            t.text += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    t.text += s_[i++];
                }
                if (!closed) {
                    failed_ = QStringLiteral("the value %1 has no closing quote").arg(s_.mid(from, 40));
                    return false;
                }
                t.kind = MailToken::Text;
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                ++i;
                t.kind = c == QLatin1Char('(') ? MailToken::Open : MailToken::Close;
            } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
                ++i;
                // Takes a second character where it completes a comparison, so "<=", ">=", "!="
                // and "<>" become one token rather than two.
                if (i < n && (s_[i] == QLatin1Char('=') || (c == QLatin1Char('<') && s_[i] == QLatin1Char('>')))) ++i;
                t.kind = MailToken::Op;
                t.text = s_.mid(from, i - from);
                if (t.text == QLatin1String("!")) {
                    failed_ = QStringLiteral("\"!\" is not a comparison");
                    return false;
                }
            } else {
                failed_ = QStringLiteral("\"%1\" is not part of a condition").arg(c);
                return false;
            }
            t.shown = s_.mid(from, i - from);
            tokens_.push_back(t);
        }
        tokens_.push_back(MailToken{});
        return true;
    }

    // expr := term (or term)* ; term := factor (and factor)* ;
    // factor := not factor | ( expr ) | column op value | column [not] like value
    bool expr(Condition& c, int depth) {
        // Brackets and "not" raise the same depth, which bounds the recursion for a long hostile
        // or mistyped text. Terms joined by "or" stay at the same depth and are not limited.
        if (depth > 40) {
            failed_ = QStringLiteral("it holds too many brackets");
            return false;
        }
        if (!term(c, depth)) return false;
        while (keyword(tokens_[pos_], "or")) {
            ++pos_;
            c.sql += QStringLiteral(" or ");
            if (!term(c, depth)) return false;
        }
        return true;
    }
    // Binds tighter than "or", since expr calls it for each side. The SQL is written in the order
    // typed and relies on the database giving "and" the same precedence over "or".
    bool term(Condition& c, int depth) {
        if (!factor(c, depth)) return false;
        while (keyword(tokens_[pos_], "and")) {
            ++pos_;
            c.sql += QStringLiteral(" and ");
            if (!factor(c, depth)) return false;
        }
        return true;
    }
    // Writes one comparison, or passes on to a bracket or a "not". For "city = 'Borelo' and not
    // zip < 20" the calls together produce City = ? and not Zip < ?, with the column names in
    // backquotes and the values Borelo and 20.
    bool factor(Condition& c, int depth) {
        const MailToken& t = tokens_[pos_];
        if (keyword(t, "not")) {
            ++pos_;
            c.sql += QStringLiteral("not ");
            if (depth > 40) {
                failed_ = QStringLiteral("it holds too many \"not\"");
                return false;
            }
            return factor(c, depth + 1);
        }
        if (t.kind == MailToken::Open) {
            ++pos_;
            c.sql += QLatin1Char('(');
            if (!expr(c, depth + 1)) return false;
            if (tokens_[pos_].kind != MailToken::Close) {
                failed_ = wordAt(pos_, QStringLiteral("stands where a closing bracket belongs"));
                return false;
            }
            ++pos_;
            c.sql += QLatin1Char(')');
            return true;
        }
        if (t.kind != MailToken::Word) {
            failed_ = wordAt(pos_, QStringLiteral("stands where a column belongs"));
            return false;
        }
        QString column;
        // The spelling from the list goes into the SQL, not the typed word: "email" becomes EMail,
        // and a word that matches no column is refused.
        for (const QString& name : columns())
            if (name.compare(t.text, Qt::CaseInsensitive) == 0) column = name;
        if (column.isEmpty()) {
            failed_ = QStringLiteral("\"%1\" is not a column of the mailing list (%2)").arg(t.shown.left(40), columns().join(QStringLiteral(", ")));
            return false;
        }
        ++pos_;
        QString op;
        const MailToken& o = tokens_[pos_];
        if (o.kind == MailToken::Op) {
            op = o.text == QLatin1String("!=") ? QStringLiteral("<>") : o.text;
            if (op == QLatin1String("=<") || op == QLatin1String("=>") || op == QLatin1String("==")) {
                failed_ = wordAt(pos_, QStringLiteral("is not a comparison"));
                return false;
            }
            ++pos_;
        } else if (keyword(o, "like")) {
            op = QStringLiteral("like");
            ++pos_;
        } else if (keyword(o, "not") && keyword(tokens_[pos_ + 1], "like")) {
            op = QStringLiteral("not like");
            pos_ += 2;
        } else {
            failed_ = wordAt(pos_, QStringLiteral("stands where a comparison belongs"));
            return false;
        }
        const MailToken& v = tokens_[pos_];
        if (v.kind != MailToken::Text && v.kind != MailToken::Number) {
            failed_ = wordAt(pos_, QStringLiteral("stands where a value in quotes or a number belongs"));
            return false;
        }
        ++pos_;
        c.sql += QStringLiteral("`%1` %2 ?").arg(column, op);
        // Numbers and quoted values are both bound as strings, in the order of their question
        // marks.
        c.values << v.text;
        return true;
    }
};

}  // namespace

std::optional<Condition> parseCondition(const QString& text, QString* why) { return MailParser(text).run(why); }

}  // namespace maillist
