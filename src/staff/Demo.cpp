/*
 * Puts sample rows for several staff registers into a database and builds the small PDFs attached
 * to some of them. seedDemoStaff is the way in: it runs the complaints first, then checks one
 * table and, if nothing is there yet, calls the seed helpers in turn on the same connection. Rows
 * are tied together by names and numbers repeated as text, so a key, document or holder is created
 * or listed before another step refers to it. The saves that need an operator get a Session made
 * here, with just the user name and branch set.
 */
#include "staff/Demo.h"

#include "platform/db/Db.h"
#include "shared/Session.h"
#include "staff/Docs.h"
#include "staff/Contacts.h"
#include "staff/Keys.h"
#include "staff/Training.h"

namespace staff {

// Writes the file by hand, noting where each object starts so the cross-reference table can point
// back to it. The text goes between the parentheses of a PDF string unescaped, so pass text
// without backslashes or unbalanced parentheses; characters outside Latin-1 are lost in the
// conversion.
QByteArray demoPdf(const QString& text) {
    // The fixed part is 31 bytes, so "Cold room reading sheet" (23 characters) makes a stream of
    // 54, the number that goes into /Length. PDF counts from the bottom left, so 760 on a page 842
    // high puts the line near the top.
    const QByteArray content = "BT /F1 14 Tf 60 760 Td (" + text.toLatin1() + ") Tj ET";
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<int> at;
    // The position in this array fixes the object number, index 0 being object 1. References such
    // as "2 0 R" and "5 0 R" rely on that, so inserting or moving an entry means renumbering them.
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    for (int i = 0; i < 5; ++i) {
        // The offset is taken before the object is appended. The header is 9 bytes, so object 1
        // starts at 9; it takes 49 bytes with its wrapper, so object 2 starts at 58.
        at.push_back(int(pdf.size()));
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = int(pdf.size());
    // The count is 6 because entry 0, the head of the free list, comes before the five objects;
    // /Size in the trailer has to agree.
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes: ten digits, then ten more characters including the
    // space before the line end. Offset 9 becomes "0000000009 00000 n ".
    for (int a : at) pdf += QByteArray::number(a).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

namespace {

// The order matters to the story told: the catalogue first, then the keys handed out, then one
// coming back, then an inventory. HO-01 and BO-01 are each given to two holders, so a key number
// alone doesn't identify who has it.
void seedKeys(db::Connection& c, const Session& admin) {
    namespace K = keys;
    const struct {
        const char *nr, *description, *branch;
    } catalogue[] = {
        {"HO-01", "Head office front door, brass", "Head Office"},
        {"HO-02", "Strongroom, outer gate", "Head Office"},
        {"HO-03", "Archive room, second floor", "Head Office"},
        {"BO-01", "Borelo branch front door", "Borelo"},
        {"BO-02", "Borelo mortuary, cold room", "Borelo"},
        {"BO-03", "Borelo safe, cash drawer", "Borelo"},
        {"HA-01", "Hanlow branch front door", "Hanlow"},
        {"WS-01", "Workshop gate, padlock 50 mm", "Workshop"},
    };
    for (const auto& k : catalogue)
        K::addKey(c, {0, QString::fromLatin1(k.nr), QString::fromLatin1(k.description), QString::fromLatin1(k.branch), QString()});
    const struct {
        const char *holder, *nr;
    } given[] = {
        {"Administrator", "HO-01"}, {"Administrator", "HO-02"}, {"Head Office Clerk", "HO-01"}, {"Head Office Clerk", "HO-03"},
        {"Borelo Cashier", "BO-01"}, {"Borelo Cashier", "BO-02"}, {"Borelo Cashier", "BO-03"}, {"Hanlow Cashier", "HA-01"},
        {"Spare Keys Workshop", "WS-01"}, {"Spare Keys SM", "BO-01"},
    };
    for (const auto& g : given) K::give(c, admin, QString::fromLatin1(g.holder), QString::fromLatin1(g.nr));
    // A key returned, so the holder panel's "All" and the returned acknowledgement have a row.
    K::receive(c, admin, QStringLiteral("Head Office Clerk"), QStringLiteral("HO-03"));
    // Today's inventory of one holder; the others wait for theirs.
    K::saveInventory(c, admin, QStringLiteral("Administrator"),
                     {{QStringLiteral("HO-01"), K::kGood, QString()},
                      {QStringLiteral("HO-02"), QStringLiteral("Key requires attention but still works"), QStringLiteral("IR 2207")}});
}

// The index entries come first; the number that opens each document name, such as 6 in "6.1",
// matches one of them. Names are repeated as literals further down to attach forms and assign
// reading, so a renamed document must be changed there too.
void seedDocuments(db::Connection& c, const Session& admin) {
    namespace D = docs;
    for (const char* entry : {"6 Cooling Facilities (Dials)", "9 Company Banking", "10 Branch Level Quotations"})
        D::addIndexEntry(c, 39, QString::fromLatin1(entry));
    // The char columns are read with fromLatin1 and should stay plain ASCII. The lines are
    // QStringLiteral, which is why the degree sign can stand there.
    const struct {
        D::Kind kind;
        const char *name, *description, *branch, *branch1;
        QStringList lines;
    } documents[] = {
        {D::Kind::Procedures, "6.1 Checking the cold room dials", "What to read and write down every morning and evening", "All", "",
         {QStringLiteral("/.b /.u Cold rooms"), QStringLiteral("Read both dials at 07:00 and 19:00 and write them in the log."),
          QStringLiteral("/.b Too warm"), QStringLiteral("Above 4 °C: call the workshop and move the bodies to the spare room."),
          QStringLiteral("/.c Reviewed by the mortuary manager.")}},
        {D::Kind::Procedures, "9.1 Banking the day's cash", "Counting, the deposit slip and the bank run", "Funeral", "Admin",
         {QStringLiteral("/.b Counting"), QStringLiteral("Two people count the cash, each signs the count sheet."),
          QStringLiteral("The deposit slip goes with the bag; keep the copy with the day's receipts.")}},
        {D::Kind::Procedures, "10.1 Quoting at the branch", "Prices, the quotation form and its approval", "Admin", "",
         {QStringLiteral("/.b Quotations"), QStringLiteral("Use the price list of the month; a discount needs the manager's approval.")}},
        {D::Kind::Instructions, "6.1 Cold room temperatures", "The readings the branches send each week", "All", "",
         {QStringLiteral("/.b Weekly readings"), QStringLiteral("Send the week's readings to head office on Fridays before 12:00.")}},
        {D::Kind::Instructions, "9.2 Company banking deadlines", "When the banking reaches head office", "Funeral", "",
         {QStringLiteral("/.b Deadlines"), QStringLiteral("Bank before 14:00; later deposits count for the next day.")}},
    };
    for (const auto& d : documents) {
        const QString name = QString::fromLatin1(d.name);
        D::create(c, d.kind, {name, QString::fromLatin1(d.description), QString::fromLatin1(d.branch), QString::fromLatin1(d.branch1), QString()});
        // create takes no lines, so the document is read back by name to get its tranid and stored
        // text. The memory is filled from that stored state before update receives the new lines.
        // If the name isn't found, the document simply stays without lines.
        if (const auto doc = D::byName(c, d.kind, name)) {
            edits::Memory m;
            m.fill(D::storedText(*doc), D::textOf(doc->lines));
            D::update(c, admin, d.kind, doc->tranid, d.lines, m, QString::fromLatin1(D::registerOf(d.kind).updated) + name);
        }
    }
    D::storeForms(c, admin, QStringLiteral("6.1 Checking the cold room dials"), demoPdf(QStringLiteral("Cold room reading sheet")));
    // The read-and-sign logs: one signed, one waiting.
    namespace L = readlog;
    L::assign(c, D::Kind::Procedures, QStringLiteral("Borelo Cashier"), QStringLiteral("9.1 Banking the day's cash"));
    L::assign(c, D::Kind::Procedures, QStringLiteral("Borelo Cashier"), QStringLiteral("6.1 Checking the cold room dials"));
    L::assign(c, D::Kind::Instructions, QStringLiteral("Hanlow Cashier"), QStringLiteral("9.2 Company banking deadlines"));
    for (D::Kind k : {D::Kind::Procedures, D::Kind::Instructions}) {
        const QString who = k == D::Kind::Procedures ? QStringLiteral("Borelo Cashier") : QStringLiteral("Hanlow Cashier");
        const std::vector<L::Entry> e = L::entries(c, k, who);
        // Just the front entry is signed. The Borelo Cashier has two procedures assigned above, so
        // one is left waiting, while the Hanlow Cashier's single instruction is the one signed.
        // The check keeps front() off an empty list.
        if (!e.empty()) L::sign(c, admin, k, e.front().tranid, QDate::currentDate());
    }
}

// Unlike the procedures, a manual gets no text lines: its content is the PDF stored under the same
// name, which shows that name on its page. The assignment at the end repeats the first manual's
// name.
void seedManuals(db::Connection& c) {
    namespace D = docs;
    const struct {
        const char *name, *description, *branch;
    } manuals[] = {
        {"Greeting the families", "How to greet a family and seat them", "All"},
        {"Preparing the chapel", "Flowers, chairs and the programme table", "Funeral"},
        {"Month-end at head office", "Closing the month's banking and reports", "Admin"},
    };
    for (const auto& m : manuals) {
        const QString name = QString::fromLatin1(m.name);
        D::create(c, D::Kind::Training, {name, QString::fromLatin1(m.description), QString::fromLatin1(m.branch), QString(), QString()});
        D::storeManual(c, name, demoPdf(name));
    }
    readlog::assign(c, D::Kind::Training, QStringLiteral("Borelo Cashier"), QStringLiteral("Greeting the families"));
}

// Borelo's cashier drives the executive vehicle and handles funerals.
void seedTraining(db::Connection& c, const Session& admin) {
    // Should several users carry this name, the lowest tranid is taken; with none, no flags are
    // stored and the seeding goes on.
    const db::Result r = c.query(QStringLiteral("select tranid from users where Name = 'Borelo Cashier' order by tranid limit 1"));
    if (r.empty()) return;
    training::Flags f{};
    // Flags not named here stay false, because f is value-initialised. The store call gets an
    // all-false set beside it, so these three are the differences between the two.
    f[0] = f[3] = f[6] = true;
    training::store(c, admin, r.first().toInt(u"tranid"), training::Flags{}, f);
}

// An address book at Borelo: one shared, one private; and the administrator's own.
void seedContacts(db::Connection& c) {
    const struct {
        const char *owner, *branch;
        contacts::Fields f;
        bool shared;
    } rows[] = {
        {"Borelo Cashier", "Borelo", {QStringLiteral("Borelo Florists"), QStringLiteral("Mrs Naidoo"), QStringLiteral("012 555 0147"),
                                      QStringLiteral("082 555 0148"), QStringLiteral("3 Market Street"), QStringLiteral("Borelo"), QStringLiteral("2001")}, true},
        {"Borelo Cashier", "Borelo", {QString(), QStringLiteral("Dr Pillay (family doctor)"), QStringLiteral("012 555 0190"), QString(), QString(),
                                      QString(), QString()}, false},
        {"Administrator", "Head Office", {QStringLiteral("Castry Tent Hire"), QStringLiteral("Mr Botha"), QStringLiteral("011 555 0170"), QString(),
                                          QStringLiteral("12 Station Road"), QStringLiteral("Castry"), QStringLiteral("2002")}, true},
    };
    for (const auto& r : rows) {
        // Each row gets its own session, since add takes the owner and branch from there and not
        // from the fields. That lets one loop write entries for different users. The second row
        // leaves the first field empty, giving a contact known by a person's name alone.
        Session s;
        s.UserName = QString::fromLatin1(r.owner);
        s.UserBranch = QString::fromLatin1(r.branch);
        contacts::add(c, s, r.f, r.shared);
    }
}

}  // namespace

void seedDemoStaff(db::Connection& c) {
    // Called before the check below because it has its own: complaints are still added to a
    // database that already holds the other demo rows.
    seedDemoComplaints(c);
    // A single generics row in group 40 is enough to skip everything after this line, whoever put
    // it there.
    if (!c.query(QStringLiteral("select tranid from generics where GenGroupID = 40 limit 1")).empty()) return;
    Session admin;
    admin.UserName = QStringLiteral("Administrator");
    admin.UserBranch = QStringLiteral("Head Office");
    seedKeys(c, admin);
    seedDocuments(c, admin);
    seedManuals(c);
    seedTraining(c, admin);
    seedContacts(c);
}

}  // namespace staff
