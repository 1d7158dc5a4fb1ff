/*
 * Turns the text of one payment file line into a Line: a payment with amount and member number, a
 * refusal with its reason, or nothing when the line is no payment. readLine is the way in: it
 * passes over headings, marks blank lines unread, hands the text to the reader of its kind and,
 * when that reader found no error, adds the payment's key. The readers cut the text by commas or
 * by fixed positions and share the helpers for amounts and member numbers.
 * PaymentFile::contentHash calls readLine from several threads at once and hashes the keys in
 * order, so nothing here may keep state that threads share.
 */
#include "payments/ImportFormats.h"

#include "platform/digest/Sha256.h"

namespace imports {

namespace {

struct KindName {
    Kind kind;
    // Also hashed at the start of each payment key, so rewording a name changes the keys of that
    // kind's payments and with them the file's content hash.
    const char* text;
};
// List order of the kind combo.
constexpr KindName kKinds[] = {
    {Kind::DebitOrders, "Debit Orders"},
    {Kind::DebitOrderRejections, "Debit Order Rejections"},
    {Kind::StopOrders, "Stop Orders"},
    {Kind::Pensioners, "Pensioners"},
    {Kind::BrenvalePensioners, "Brenvale Pensioners"},
    {Kind::StaffPolicies, "Staff Policies"},
    {Kind::NatureConservation, "Nature Conservation"},
    {Kind::Sassa, "Sassa"},
};

// ASCII digits only. QChar::isDigit would also accept the digits of other scripts.
bool digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString digitsOf(QStringView s) {
    QString out;
    for (QChar c : s)
        if (digit(c)) out += c;
    return out;
}

bool allDigits(QStringView s) {
    // Empty text counts as no number. Without this, rands would read an empty amount field as 0
    // rather than refuse it.
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!digit(c)) return false;
    return true;
}

// The first `most` comma-separated fields, as split makes them: a line of
// thousands of commas makes no more of them than a kind looks at. Views into
// the line: only the fields a kind keeps become strings of their own.
QList<QStringView> firstFields(const QString& text, int most) {
    // The fields point into `text`, so the caller has to keep it alive while it uses them. With
    // `most` at 2, "a,b,c" gives "a" and "b"; the remainder is dropped, not joined to the last
    // field. A line without a comma is one field.
    QList<QStringView> out;
    out.reserve(most);
    const QStringView t(text);
    qsizetype from = 0;
    while (out.size() < most) {
        const qsizetype comma = t.indexOf(QLatin1Char(','), from);
        out << t.mid(from, comma < 0 ? -1 : comma - from);
        if (comma < 0) break;
        from = comma + 1;
    }
    return out;
}

const QString kAmount = QStringLiteral("the amount is not a number.");
const QString kTooLarge = QStringLiteral("the amount is too large (more than nine digits of rands).");

// Whole rands from digit text, up to nine digits; `why` says what is wrong otherwise.
std::optional<int> rands(const QString& digits, QString* why) {
    if (!allDigits(digits)) {
        *why = kAmount;
        return std::nullopt;
    }
    // Leading zeros go before the length is checked, so "0000000012" is 12 and not too large,
    // while "000" keeps one zero. Nine digits reach 999999999 at most, which fits an int.
    QStringView v(digits);
    while (v.size() > 1 && v.front() == QLatin1Char('0')) v = v.mid(1);
    if (v.size() > 9) {
        *why = kTooLarge;
        return std::nullopt;
    }
    return v.toInt();
}

// Starts from an empty Line, so whatever a reader had already filled in is dropped and only the
// line number and the reason are left.
Line refused(int number, const QString& why) {
    Line l;
    l.number = number;
    l.error = why;
    return l;
}

bool blank(const QString& text) { return QStringView(text).trimmed().isEmpty(); }

// A line where the kind expects a payment, blank or too short to hold one.
Line unread(int number, const QString& text) {
    Line l = refused(number, blank(text) ? QStringLiteral("the line is blank.") : QStringLiteral("the line is too short."));
    // Sets the line apart from an ordinary refusal: readLine returns it at once, without testing
    // its characters or making a key.
    l.unread = true;
    return l;
}

// Blanks at the start stay: only the end of the text is free to vary.
QStringView withoutTrailingBlanks(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.first(n);
}

const QString kShort = QStringLiteral("the line is too short.");
const QString kFields = QStringLiteral("the line has too few fields.");
const QString kNegative = QStringLiteral("the amount is negative.");
const QString kMember = QStringLiteral("the member number is not valid.");

// Refusals that every kind makes of a line it takes.
QString unreadable(const QString& text) {
    // PaymentFile::Cursor::next cuts a long line to kMaxLine + 1 characters, one more than is
    // allowed here, so a cut line is still refused and never taken for a whole one.
    if (text.size() > kMaxLine) return QStringLiteral("the line is too long.");
    // Below 0x20, and the bytes Windows-1252 leaves undefined.
    for (QChar c : text)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return QStringLiteral("the line holds characters that are not text.");
    return {};
}

// Looks for the sign anywhere in the field, so "-50", "50-" and "(50)" are all negative.
bool negative(const QString& field) { return field.contains(QLatin1Char('-')) || field.contains(QLatin1Char('(')); }

// A debit's amount in cents: digits, blanks as separators, and at most a
// point before the last two digits; nothing else may stand in it, so that a
// sign or a letter never leaves a different amount behind.
std::optional<QString> centsOf(const QString& field, QString* why) {
    // "1 234.56" gives "123456", and "12345" without a point is read as 123 rands and 45 cents. On
    // success `why` is left holding a message, so callers must test the result and not `why`.
    const QString f = field.trimmed();
    if (negative(f)) {
        *why = kNegative;
        return std::nullopt;
    }
    *why = kAmount;
    const qsizetype point = f.indexOf(QLatin1Char('.'));
    // The position is compared first, so the two characters after the point are read only when
    // they exist. In "1.234.56" the first point is not third from the end, and the field is
    // refused.
    if (point >= 0 && (point != f.size() - 3 || !digit(f.at(point + 1)) || !digit(f.at(point + 2)))) return std::nullopt;
    QString digits;
    for (QChar c : f) {
        if (digit(c)) digits += c;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('.')) return std::nullopt;
    }
    // At least one digit of rands must stand before the two of cents: "0.50" passes as "050",
    // ".50" does not.
    if (digits.size() < 3) return std::nullopt;
    return digits;
}

// A member number as the file gives it, checked and padded.
Line withMember(Line l, const QString& number) {
    if (!validMemberNumber(number)) {
        // Unlike refused, this keeps the amount, name and reference already read beside the error.
        l.error = kMember;
        return l;
    }
    l.member = number;
    return l;
}

std::optional<Line> debitOrder(const QString& text, int number) {
    if (number <= 3) return std::nullopt;   // headings
    if (text.startsWith(QLatin1Char('T')) || (text.size() > 1 && text.at(1) == QLatin1Char('O'))) return std::nullopt;
    if (text.size() < 76) return unread(number, text);
    // Twelve fields are enough: the furthest one used is n[9], which is f[11] when the name has a
    // field of its own.
    const QList<QStringView> f = firstFields(text, 12);
    QString reference = f.value(0).toString(), name;
    QList<QStringView> n;
    // Reference and name may share the first field, parted by a blank, or take a field each. `n`
    // starts after the name in both cases, so the indexes below hold for either: n[2] is f[3] in
    // the first case and f[4] in the second.
    const qsizetype blank = reference.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        name = reference.mid(blank + 1);
        reference = reference.left(blank);
        n = f.mid(1);
    } else {
        name = f.value(1).toString();
        n = f.mid(2);
    }
    Line l;
    l.number = number;
    if (n.size() < 8) return refused(number, kFields);
    l.reference = debitReference(reference);
    l.name = name;
    QString why;
    const auto cents = centsOf(n[2].toString(), &why);
    if (!cents) return refused(number, why);
    // The last two digits are cents and are dropped, not rounded: "123456" becomes 1234 rands.
    const auto amount = rands(cents->left(cents->size() - 2), &why);
    if (!amount) return refused(number, why);
    l.amountText = cents->left(cents->size() - 2);
    l.amount = *amount;
    l.status = n[7].trimmed().toString();
    if (l.status == QLatin1String("Successful")) {
        l.paid = true;
    } else if (l.status.compare(QLatin1String("UNPAID"), Qt::CaseInsensitive) == 0) {
        l.paid = false;
        // The reason begins at the field's second character.
        l.reason = withoutTrailingBlanks(n.value(9).mid(1)).toString();
    } else {
        return refused(number, QStringLiteral("the bank's status is neither Successful nor UNPAID."));
    }
    // A group's reference serves as its member number as it stands, without the padding and the
    // check that other references go through.
    if (l.reference.startsWith(QLatin1String("GS"))) {
        l.group = true;
        l.member = l.reference;
        return l;
    }
    return withMember(l, debitMemberNumber(l.reference));
}

std::optional<Line> rejection(const QString& text, int number) {
    if (number <= 4) return std::nullopt;   // headings
    if (text.size() < 3) return unread(number, text);
    // A blank in the second or third character means no payment. Past this test the reference,
    // which starts at the second character, has at least two characters.
    if (text.at(1) == QLatin1Char(' ') || text.at(2) == QLatin1Char(' ')) return std::nullopt;
    Line l;
    l.number = number;
    const qsizetype blank = text.indexOf(QLatin1Char(' '), 1);
    l.reference = text.mid(1, blank < 0 ? -1 : blank - 1);
    // Gives an empty reason when the line ends before this position. No amount is read for this
    // kind.
    QString reason = text.mid(104);
    while (!reason.isEmpty() && reason.back().isSpace()) reason.chop(1);
    l.reason = reason;
    return withMember(l, rejectionMemberNumber(l.reference));
}

std::optional<Line> stopOrder(const QString& text, int number) {
    if (!text.startsWith(QLatin1String("60"))) return std::nullopt;
    Line l;
    l.number = number;
    qsizetype i = 2;
    while (i < text.size() && text.at(i) != QLatin1Char(' ')) ++i;
    l.reference = text.mid(2, i - 2);
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
    // The amount's position is counted from here and not from the line's start, because the
    // reference before it varies in length.
    const qsizetype p = i;   // the first character after the reference's blanks
    if (text.size() < p + 35) return refused(number, kShort);
    l.amountText = text.mid(p + 31, 4);
    QString amount = l.amountText;
    // The four characters may be padded: "  85" is read as 85, and four blanks leave empty text,
    // which rands refuses. amountText keeps the blanks.
    amount.remove(QLatin1Char(' '));
    QString why;
    const auto value = rands(amount, &why);
    if (!value) return refused(number, why);
    l.amount = *value;
    i = p + 35;
    while (i < text.size() && digit(text.at(i))) ++i;
    // Takes the characters up to the next blank, then moves `i` past the blanks behind them, so
    // that a second call goes on with the following word.
    auto word = [&] {
        const qsizetype from = i;
        while (i < text.size() && text.at(i) != QLatin1Char(' ')) ++i;
        const QString w = text.mid(from, i - from);
        while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
        return w;
    };
    const QString first = word();
    const QString second = word();
    l.name = second.isEmpty() ? first : first + QLatin1Char(' ') + second;
    // Letters in the reference are left out before padding: "A1234" becomes "00001234". A
    // reference without a digit has to be refused here, since padding would turn it into eight
    // zeros, which pass as valid.
    const QString member = digitsOf(l.reference);
    if (member.isEmpty()) return refused(number, kMember);
    return withMember(l, padded(member));
}

std::optional<Line> pensioner(const QString& text, int number) {
    if (text.size() <= 5) return unread(number, text);
    // The amount is the two characters at 24 and 25, so 26 is the least length that holds it, and
    // 99 is the largest amount this kind can give.
    if (text.size() < 26) return refused(number, kShort);
    Line l;
    l.number = number;
    l.amountText = text.mid(24, 2);
    QString why;
    const auto amount = rands(l.amountText, &why);
    if (!amount) return refused(number, why);
    l.amount = *amount;
    // Taken at its fixed place without trimming; a blank among the eight characters makes the
    // number invalid.
    return withMember(l, text.mid(1, 8));
}

std::optional<Line> grant(const QString& text, int number) {
    if (!text.startsWith(QLatin1String("QR"))) return std::nullopt;
    if (text.size() <= 30) return unread(number, text);
    // Tokens are runs of characters between blanks; the fourth holds the
    // identity number followed by the member number.
    qsizetype i = 0;
    int token = 0;
    qsizetype from = 0, to = 0;
    while (i < text.size() && token < 4) {
        while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
        from = i;
        while (i < text.size() && text.at(i) != QLatin1Char(' ')) ++i;
        to = i;
        // Blanks at the line's end yield an empty run, which must not count as a token.
        if (to > from) ++token;
    }
    if (token < 4) return refused(number, kFields);
    const QString fourth = text.mid(from, to - from);
    qsizetype d = 0;
    while (d < fourth.size() && !digit(fourth.at(d))) ++d;
    // Skips any leading characters that are not digits and then 13 more: "AB", 13 digits and
    // "4521" leave "4521". A token too short for that leaves nothing, which is refused below.
    const QString member = fourth.mid(d + 13);
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
    Line l;
    l.number = number;
    if (text.size() < i + 8) return refused(number, kShort);
    // Skips two characters of the next token and takes six: "0000012000" gives "000120", so 120
    // rands.
    l.amountText = text.mid(i + 2, 6);
    QString why;
    const auto amount = rands(l.amountText, &why);
    if (!amount) return refused(number, why);
    l.amount = *amount;
    if (member.isEmpty()) return refused(number, kMember);
    return withMember(l, padded(member));
}

std::optional<Line> conservation(const QString& text, int number) {
    if (!text.startsWith(QLatin1String("NY"))) return std::nullopt;
    const QList<QStringView> f = firstFields(text, 6);
    if (f.size() < 6) return refused(number, kFields);
    QString member = f[3].toString();
    // Only what stands before the first slash of either sort is the member number: "1234/5"
    // becomes "00001234" once padded.
    for (qsizetype i = 0; i < member.size(); ++i)
        if (member.at(i) == QLatin1Char('/') || member.at(i) == QLatin1Char('\\')) {
            member.truncate(i);
            break;
        }
    member = member.trimmed();
    QString whole = f[5].toString();
    // Must come before digitsOf, which drops the sign and would turn "-50" into 50.
    if (negative(whole)) return refused(number, kNegative);
    const qsizetype point = whole.indexOf(QLatin1Char('.'));
    if (point >= 0) whole.truncate(point);
    Line l;
    l.number = number;
    // Other characters are passed over: "R1 250.00", cut at its point above, gives "1250".
    l.amountText = digitsOf(whole);
    QString why;
    const auto amount = rands(l.amountText, &why);
    if (!amount) return refused(number, why);
    l.amount = *amount;
    if (member.isEmpty()) return refused(number, kMember);
    return withMember(l, padded(member));
}

std::optional<Line> staff(const QString& text, int number) {
    if (text.size() <= 10) return unread(number, text);
    const QList<QStringView> f = firstFields(text, 10);
    if (f.size() < 5) return refused(number, kFields);
    Line l;
    l.number = number;
    l.amountText = f[3].trimmed().toString();
    QString why;
    const auto amount = rands(l.amountText, &why);
    if (!amount) return refused(number, why);
    l.amount = *amount;
    const QString none = QStringLiteral("00000000");
    for (int i = 5; i < 10 && i < f.size(); ++i) {
        // Padding turns an empty field into eight zeros, so an empty field and one of zeros both
        // mean no further member. One invalid number among these fields refuses the whole line.
        const QString other = padded(f[i].trimmed().toString());
        if (other == none) continue;
        if (!validMemberNumber(other)) return refused(number, kMember);
        l.others << other;
    }
    const QString main = padded(f[4].trimmed().toString());
    if (main == none) return refused(number, kMember);
    return withMember(l, main);
}

}  // namespace

QStringList kindTexts() {
    QStringList out;
    for (const KindName& k : kKinds) out << QString::fromLatin1(k.text);
    return out;
}

QString kindText(Kind k) {
    for (const KindName& n : kKinds)
        if (n.kind == k) return QString::fromLatin1(n.text);
    return {};
}

// The text must match exactly, case included.
std::optional<Kind> kindFromText(const QString& text) {
    for (const KindName& k : kKinds)
        if (text == QLatin1String(k.text)) return k.kind;
    return std::nullopt;
}

// "1234" becomes "00001234"; a number of eight characters or more is returned as it is, never cut.
QString padded(const QString& number) { return number.size() >= 8 ? number : number.rightJustified(8, QLatin1Char('0')); }

bool validMemberNumber(const QString& number) {
    if (number.isEmpty() || number.size() > 20) return false;
    for (QChar c : number)
        if (!(digit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    return true;
}

QString debitReference(const QString& reference) {
    QString r = reference;
    // Each letter is tried once, in this order, so up to four go: "SNSN123" and "NS123" both
    // become "123".
    for (char c : {'S', 'N', 'S', 'N'})
        if (r.startsWith(QLatin1Char(c))) r.remove(0, 1);
    // The E has to go first: "123GE" becomes "123", while "123EG" loses only its G.
    if (r.endsWith(QLatin1Char('E'))) r.chop(1);
    if (r.endsWith(QLatin1Char('G'))) r.chop(1);
    return r;
}

QString debitMemberNumber(const QString& reference) {
    QString r = reference;
    for (int i = 0; i < 2; ++i)
        if (!r.isEmpty() && !digit(r.front())) r.remove(0, 1);
    // A closing capital S belongs to the number: "AB1234S" loses its two leading letters and
    // becomes "0001234S".
    if (!r.isEmpty() && !digit(r.back()) && r.back() != QLatin1Char('S')) r.chop(1);
    // Returned empty so that withMember refuses it; padded, it would be eight zeros and pass.
    if (r.isEmpty()) return {};
    r = padded(r);
    if (r.endsWith(QLatin1Char('s'))) r.back() = QLatin1Char('S');
    return r;
}

QString rejectionMemberNumber(const QString& reference) {
    QString r = reference;
    // Allows one more character on either side than debitMemberNumber: "ABC1234XY" becomes
    // "00001234". A capital S stops the cutting at the end, so "ABC1234SX" becomes "0001234S".
    for (int i = 0; i < 3; ++i)
        if (!r.isEmpty() && !digit(r.front())) r.remove(0, 1);
    for (int i = 0; i < 2; ++i)
        if (!r.isEmpty() && !digit(r.back()) && r.back() != QLatin1Char('S')) r.chop(1);
    return r.isEmpty() ? QString() : padded(r);
}

std::optional<Line> readLine(Kind k, const QString& text, int number) {
    const int headings = k == Kind::DebitOrders ? 3 : k == Kind::DebitOrderRejections ? 4 : 0;
    // Comes before the blank test, so that a blank line among the headings is passed over and not
    // reported.
    if (number <= headings) return std::nullopt;
    // Tested before the kinds, some of which would pass over a blank line as no payment; here it
    // is reported for each kind.
    if (blank(text)) return unread(number, text);
    std::optional<Line> l;
    switch (k) {
    case Kind::DebitOrders: l = debitOrder(text, number); break;
    case Kind::DebitOrderRejections: l = rejection(text, number); break;
    case Kind::StopOrders: l = stopOrder(text, number); break;
    case Kind::Pensioners:
    case Kind::BrenvalePensioners: l = pensioner(text, number); break;
    case Kind::StaffPolicies: l = staff(text, number); break;
    case Kind::NatureConservation: l = conservation(text, number); break;
    case Kind::Sassa: l = grant(text, number); break;
    }
    if (!l || l->unread) return l;
    // A line the kind takes is refused whole when it is not plain text.
    const QString why = unreadable(text);
    if (!why.isEmpty()) return refused(number, why);
    // Only a line without an error gets a key, and contentHash leaves out lines without one.
    if (l->error.isEmpty()) l->key = paymentKey(k, text);
    return l;
}

QByteArray paymentKey(Kind k, const QString& text) {
    // One per thread (a large file's keys are made on several), begun anew by each result.
    thread_local digest::Sha256 h;
    for (const KindName& n : kKinds)
        if (n.kind == k) h.add(QByteArrayView(n.text));
    // Ends the kind's name, so that name and line cannot run together. With the name in front, the
    // same text under two kinds has two different keys.
    h.add(QByteArrayView("\n", 1));
    // The line as UTF-8: its ASCII runs as they stand, the rest as Qt encodes it.
    const QStringView line = withoutTrailingBlanks(text);
    char ascii[256];
    for (qsizetype at = 0; at < line.size();) {
        qsizetype n = 0;
        // Fills the buffer with at most 256 ASCII characters at a time: 600 of them are hashed as
        // 256, 256 and 88, with the same result as in one piece.
        while (n < qsizetype(sizeof ascii) && at + n < line.size() && line[at + n].unicode() < 0x80) {
            ascii[n] = char(line[at + n].unicode());
            ++n;
        }
        // The next character is not ASCII. All that is left is converted in one go, so a character
        // made of two halves is never split.
        if (n == 0) {
            h.add(line.sliced(at).toUtf8());
            break;
        }
        h.add(QByteArrayView(ascii, n));
        at += n;
    }
    return h.result();
}

}  // namespace imports
