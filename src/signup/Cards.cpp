/*
 * Supplies the data and drawing behind a membership card; the print job itself belongs to the
 * caller. readBarSettings has to run before barSettings, which turns the session's text into
 * numbers for drawBack. readMember yields the CardMember that both drawing functions and
 * recordFront work from, and loadArt the bitmaps they paint. Drawing changes nothing in the
 * database. recordFront does, so it is to be called only once the front has really been printed,
 * and waiting then no longer lists the requests it closed.
 */
#include "signup/Cards.h"

#include <algorithm>

#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "signup/Api.h"

namespace signup {

// The current printer wins when its name holds "Card" (case matters) and it can still be found, so
// with two card printers the one in use is kept. Callers take an empty result to mean there is
// none.
QString cardPrinter() {
    const QString current = print::currentPrinter();
    if (current.contains(QLatin1String("Card")) && !print::findPrinter(current).isEmpty()) return current;
    return print::cardPrinter();
}

}  // namespace signup

namespace cards {

namespace {
const QString kBarset = QStringLiteral("barset.ini");

// QImage reports a failed load only by being null, so that is turned into an exception here and no
// caller ever draws an empty picture.
QImage loadImage(const QString& folder, const QString& name) {
    const QString path = files::find(folder, name);
    QImage img(path);
    if (img.isNull()) throw files::FileError(QStringLiteral("Cannot open file \"%1\".").arg(path));
    return img;
}

// The right and bottom edges come from the bitmap's own size: one pixel takes one canvas unit. An
// image 200 wide placed at x 20 ends at 220.
void at(print::Canvas& c, int x, int y, const QImage& img) { c.image(x, y, x + img.width(), y + img.height(), img); }
}  // namespace

// barl "0" marks settings not read yet; any other value returns at once. A file whose first line
// is itself "0" leaves the mark standing and is read again at the next call.
void readBarSettings(Session& s) {
    if (s.barl != QLatin1String("0")) return;
    // A throw here comes before any assignment, so barl stays "0" and the next call tries the file
    // again.
    const QStringList lines = files::readLines(s.curdir, kBarset);
    // Lines beyond the end of a short file become empty text, which barSettings later refuses as
    // not a number.
    auto line = [&](int i) { return i < lines.size() ? lines[i].trimmed() : QString(); };
    s.bart = line(1);
    s.barw = line(2);
    s.barh = line(3);
    s.barl = line(0);
}

// The array follows the order of the file's lines, so index i is reported as line i + 1. Only the
// first bad value is named, and why may be null. Empty text or "12.5" fails; zero and negative
// numbers pass, so range checks are left to the caller.
std::optional<BarSettings> barSettings(const Session& s, QString* why) {
    const QString* values[4] = {&s.barl, &s.bart, &s.barw, &s.barh};
    int out[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        out[i] = values[i]->trimmed().toInt(&ok);
        if (!ok) {
            if (why)
                *why = QStringLiteral("Line %1 of barset.ini is not a whole number (\"%2\"). Nothing was printed.")
                           .arg(i + 1)
                           .arg(*values[i]);
            return std::nullopt;
        }
    }
    return BarSettings{out[0], out[1], out[2], out[3]};
}

// "1234" gets 8 - 4 = 4 zeros and becomes "00001234". Eight characters or more stay as they are,
// and empty text becomes "00000000".
QString padded(const QString& typed) { return typed.size() >= 8 ? typed : QString(8 - typed.size(), QLatin1Char('0')) + typed; }

// The left join keeps a member whose branch has no row of its own; telephone and fax then have no
// value. m.branch holds the policy's own text, not the joined name: a branch "AB" takes the Head
// Office numbers but stays "AB", and hanlow() tests that text.
CardMember readMember(db::Connection& c, const QString& lidno) {
    CardMember m;
    // One round trip: the row and its branch (a branch name shorter than four
    // characters stands for head office).
    const auto r = c.query(
        QStringLiteral("select l.lidno, l.sur, l.ini, l.shortname, l.idno, l.datadr, l.branch, l.status in (3, 8, 9) as inforce, "
                       "b.BranchTel, b.BranchFax from lededata l left join branch b on b.branchname = "
                       "case when char_length(coalesce(l.branch, '')) < 4 then 'Head Office' else l.branch end "
                       "where l.lidno = ? order by inforce desc, l.tranid, b.tranid limit 1"),
        {lidno});
    if (r.empty()) return m;
    const db::Row& row = r.first();
    m.found = true;
    m.inForce = row.toInt(u"inforce") == 1;
    m.lidno = row.str(u"lidno");
    m.title = row.str(u"shortname");
    m.ini = row.str(u"ini");
    m.sur = row.str(u"sur");
    m.idno = row.str(u"idno");
    m.branch = row.str(u"branch");
    m.inception = row.date(u"datadr");
    m.branchTel = row.str(u"BranchTel");
    m.branchFax = row.str(u"BranchFax");
    return m;
}

Art loadArt(const QString& folder, bool hanlowFront) {
    Art a;
    // Every print reads the standard background and the logo, as the card
    // layouts were made with them.
    a.front = loadImage(folder, QStringLiteral("card1.BMP"));
    a.logo = loadImage(folder, QStringLiteral("logo.bmp"));
    // Replaces the standard background read above, so a Hanlow front needs all three files to be
    // readable.
    if (hanlowFront) a.front = loadImage(folder, QStringLiteral("card2.BMP"));
    return a;
}

// Positions count on the caller having set 300 units to the inch; the 45 between text lines is
// then 0.15 inch. The background goes down first because the text lies on top of it.
void drawFront(print::Canvas& c, const CardMember& m, const Art& art, const QString& longName) {
    const bool hanlow = m.hanlow();
    print::Font f;
    f.bold = true;
    f.size = 8;
    f.name = hanlow ? QStringLiteral("times") : QStringLiteral("Arial");
    at(c, 20, 20, art.front);
    c.setFont(f);
    c.text(400, 75, m.title + QLatin1Char(' ') + m.ini + QLatin1Char(' ') + m.sur);
    c.text(400, 120, QStringLiteral("I.D. No   : ") + m.idno);
    c.text(400, 165, QStringLiteral("Membership No   : ") + m.lidno);
    c.text(400, 210, QStringLiteral("Inception Date   : ") + (m.inception.isValid() ? ui::shortDate(m.inception) : QString()));
    f.name = QStringLiteral("times");
    f.size = 10;
    c.setFont(f);
    c.text(20, 375, QStringLiteral(" Tel : ") + m.branchTel);
    c.text(20, 420, QStringLiteral(" Fax : ") + m.branchFax);
    f.size = 12;
    c.setFont(f);
    c.text(50, 570, hanlow ? QStringLiteral("               QUILLMOOR") : QString(9, QLatin1Char(' ')) + longName);
}

// The caller must have checked that the barcode fits bar.width. Only the Hanlow logo moves with
// printSpaceRep: a value of 5 puts it at y 30 * 5 - 20 = 130, while the standard one stays at 460.
void drawBack(print::Canvas& c, const CardMember& m, const Art& art, const BarSettings& bar, int printSpaceRep) {
    const bool hanlow = m.hanlow();
    signup::BarCodePaint(barcodeCaption(m.lidno), c, bar.left, bar.top, bar.width, bar.height, signup::BarAlignment::Left);
    print::Font f;
    f.name = QStringLiteral("Arial");
    f.bold = true;
    f.size = 8;
    c.setFont(f);
    if (hanlow) c.text(150, 338, QStringLiteral("      Authorised Financial Services Provider"));
    else c.text(150, 390, QStringLiteral("       Authorised Financial Services Provider"));
    f.size = 10;
    c.setFont(f);
    c.text(200, 570, QStringLiteral("Underwritten by BRENVALE"));
    at(c, 200, hanlow ? 30 * printSpaceRep - 20 : 460, art.logo);
}

Recorded recordFront(db::Connection& c, const Session& s, const CardMember& m) {
    const bool standard = !m.hanlow();
    return db::inSave(c, [&] {
        Recorded out;
        // A card carries the member number: its count is the number's, kept
        // alike on each of its policy rows, which the lock serialises.
        int printed = 0;
        // The highest count among the rows is taken, with null as 0, and then written to all of
        // them: 2, null and 3 give 4 everywhere, which also brings uneven rows back in line.
        for (const db::Row& r : c.query(QStringLiteral("select coalesce(cardsprinted, 0) as n from lededata where lidno = ? for update"),
                                        {m.lidno}))
            printed = std::max(printed, int(r.toInt(u"n")));
        out.cardNr = printed + 1;
        const db::NotAnEditor count(db::noteditor::Counter);
        c.exec(QStringLiteral("update lededata set cardsprinted = ? where lidno = ?"), {out.cardNr, m.lidno});
        if (standard) audit::write(c, s, m.lidno, QStringLiteral("Card printed, member updated."));

        // A select without a from clause gives exactly one row, so first() needs no check for
        // empty. It must run before the requests are set to Done, or no requester would be found.
        // The format cuts the seconds off the limit: at 14:20:45 it is 14:10, slightly more than
        // ten minutes back.
        const auto look = c.query(
            QStringLiteral("select (select operator from cardrequest where lidno = ? and status = 'Waiting' order by tranid limit 1) "
                           "as requester, exists (select 1 from cards where lidno = ? and Printdate > "
                           "date_format(current_timestamp - interval 600 second, '%Y-%m-%d %H:%i')) as recent"),
            {m.lidno, m.lidno});
        const db::Row& l = look.first();
        // A second front within the limit still raises the count and closes requests; only the new
        // cards row is left out.
        if (l.toInt(u"recent") == 0) {
            QString requester = l.str(u"requester");
            if (requester.isEmpty()) requester = QStringLiteral("Unknown");
            c.exec(QStringLiteral("insert into cards (lidno, Printdate, operator, cardNr, requester) values (?, current_timestamp, ?, ?, ?)"),
                   {m.lidno, s.UserName, QString::number(out.cardNr), standard ? db::Value(requester) : db::Value()});
            out.inserted = true;
        }
        if (standard) audit::write(c, s, m.lidno, QStringLiteral("Card printed, card inserted."));

        const db::NotAnEditor step(db::noteditor::StatusStep);
        // One printed front closes all waiting requests of the number, however many there are.
        out.requestsDone = int(c.exec(QStringLiteral("update cardrequest set status = 'Done' where lidno = ? and status = 'Waiting'"),
                                      {m.lidno}));
        if (standard && out.requestsDone > 0) audit::write(c, s, m.lidno, QStringLiteral("Card printed, request updated."));
        return out;
    });
}

// The initialiser follows the field order of Request, with the receipt before the date, and not
// the column order of the select. Order is by tranid, not by Reqdate.
std::vector<Request> waiting(db::Connection& c) {
    std::vector<Request> out;
    for (const db::Row& r : c.query(QStringLiteral("select lidno, operator, Reqdate, receiptNr from cardrequest where status = 'Waiting' "
                                                   "order by tranid")))
        out.push_back({r.str(u"lidno"), r.str(u"operator"), r.str(u"receiptNr"), r.date(u"Reqdate")});
    return out;
}

}  // namespace cards
