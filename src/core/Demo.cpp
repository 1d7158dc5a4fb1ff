/*
 * Prepares a workstation folder and fills a database with the demo's starting rows, including help
 * texts drawn as pictures. Files, pictures and rows are added only where they are missing, so runs
 * can be repeated; the connection settings of prepareFolder are written on each run instead.
 * operators() supplies both the user rows and the first help page, and its names recur in the
 * rights lists of prepareDemoFolder. The seeding functions need the tables to exist, and drawing
 * the help pages needs a running Qt GUI application for its fonts.
 */
#include "core/Demo.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSize>
#include <QtCore/QFile>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>

#include "core/Passwords.h"
#include "platform/db/Db.h"
#include "shared/Config.h"
#include "shared/Files.h"

namespace demo {
namespace {

// The test covers the file as a whole: an existing one is left alone even if it lacks some of
// these lines.
void writeIfMissing(const QString& folder, const QString& name, const QStringList& lines) {
    if (!QFile::exists(files::find(folder, name))) files::writeLines(folder, name, lines);
}

// Draws a plain picture with a centred text and saves it as a BMP. A file already at the path
// wins, so a picture put there by hand survives.
void glyph(const QString& path, const QString& text, QColor color, QSize size = QSize(32, 32)) {
    if (QFile::exists(path)) return;
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f = p.font();
    // A twelfth of the height, but never under 13 pixels: 32 gives 2 and 120 gives 10, so both use
    // 13; a height of 168 is the first to give 14.
    f.setPixelSize(std::max(13, size.height() / 12));
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    img.save(path, "BMP");
}

}  // namespace

// Returns the built-in help pages, whose texts quote things kept elsewhere: the operators, the
// codes of seedDemo's install row, branch names and configuration keys of prepareDemoFolder.
// Change one of these and the text must follow by hand, except for the operators' list on the
// first page, which is generated. The name of a page is its key in seedHelpPages.
std::vector<HelpPage> helpPages() {
    QStringList who;
    for (const Operator& o : operators())
        who << QStringLiteral("%1, password %2: %3, %4.").arg(QLatin1String(o.code), QLatin1String(o.password), QLatin1String(o.name),
                                                               QLatin1String(o.branch));
    // Each entry is a page's key, its heading and its paragraphs. helpPicture wraps each string on
    // its own, so a new string starts a new paragraph.
    return {
        {QStringLiteral("Demo"), QStringLiteral("The demo's operators"),
         QStringList{QStringLiteral("Choose database demo on the login panel and log in as one of these operators:")} + who +
             QStringList{
                 QStringLiteral("The first login of each asks for a new password: at least 5 characters with two letters and two "
                                "digits; not beginning with a month's first three letters, GOD, SEX, HVX, VEL, TES, LOVE or 01; "
                                "no lower-case month (jan, feb ...) anywhere; nothing with 12, 13, 14 or 15 in it; not holding "
                                "the login name; not ending with 01. It also asks for the branch alarm code and the two safe "
                                "codes, any 4 or more characters each (73915, 4411 and 5522, for instance)."),
                 QStringLiteral("Every operator has every right. ADMIN is the administrator (AdminName): he alone takes the "
                                "arrears declaration, sees the alarm codes, edits help pages, and with the signing branch's "
                                "operator signs branch applications on the pad."),
                 QStringLiteral("Three votes accept a policy change, each by another operator: ADMIN, CLERK and BORELO, for "
                                "example."),
                 QStringLiteral("The program has no log-off: to work as another operator, leave with the welcome panel's Exit "
                                "and start the program again (scripts/run)."),
                 QStringLiteral("Reports, printouts kept as files and the import result files go to the reports folder: "
                                "\"reports\" in your home folder, or the folder HVX_REPORTS names."),
             }},
        {QStringLiteral("Members"), QStringLiteral("Members, receipts and banking"),
         {QStringLiteral("The members are numbered 00100001 to 00100012. Open one with the welcome panel's Members button."),
          QStringLiteral("Paid up to date (so a policy amendment opens): 00100009 (re-joined) and 00100012."),
          QStringLiteral("Cancelled, paid to the end of next month: 00100003 and 00100006. At head office New Rec asks for "
                         "the code 4820 before the receipt opens; at a branch it stays disabled."),
          QStringLiteral("Paid to the end of last month: 00100001, 00100004, 00100007 and 00100010. A cashier's New Rec opens "
                         "the receipt; from the 8th of the month ADMIN is first asked for the payer's signed declaration (a "
                         "premium behind to the 15th, two after)."),
          QStringLiteral("Two months behind: 00100002, 00100005, 00100008 and 00100011. ADMIN is asked for the payer's "
                         "signed declaration (Sign Declaration) before the receipt opens."),
          QStringLiteral("Receipt numbers have six digits and start at each branch's first number, so Tasks > Banking "
                         "banks them from the first receipt on."),
          QStringLiteral("Head office's installation code (a wrong amount at head office) is 7391; the code that lets a "
                         "receipt be issued on a cancelled or deceased policy is 4820."),
          QStringLiteral("Tele-Sales: 0125559001 and 0825559002 were called before.")}},
        {QStringLiteral("Sign-ups"), QStringLiteral("Branch sign-ups"),
         {QStringLiteral("Members > Branch New takes a new member's application. At a signing branch (BORELO) and for "
                         "ADMIN it goes through the compliance pages and is signed on the on-screen pad; elsewhere "
                         "(HANLOW) it is saved plainly or with its first receipt."),
          QStringLiteral("Close hands the application to head office: Import > New Members opens it in the new-member "
                         "form, whose save makes the member with the signed documents on the scans share.")}},
        {QStringLiteral("Tombstones"), QStringLiteral("Tombstone orders"),
         {QStringLiteral("Funerals > TombStones (or the welcome button Tombstones) lists the orders by their work queue; "
                         "ADMIN sees every branch with the stock warning and the stone stock, BORELO only Borelo's orders."),
          QStringLiteral("Waiting Authorization holds four cash sales; click one to open it. Cash Sales takes a new order: "
                         "stone ST003 is in stock, stone ST012 is out of stock and needs the authorisation number 305518 (good for one "
                         "sale)."),
          QStringLiteral("Open an order and press Action for its steps: Kagiso Molefe waits for the cut (WORKSHOP cuts from the "
                         "workshop's stock), Nomsa Khumalo for erection, Johan Botha may go back to the workshop, Samuel Mahlangu "
                         "is erected. Issue Receipt pays an order with a TR number; Auth Stock issues a no-stock number; Return "
                         "Stock lists Ruth Ndlovu's stone, to put back into stock or dump."),
          QStringLiteral("Search ID Nr 4803035800088: Moses Sithole's accepted cash claim becomes an order; its Funeral "
                         "shows his arrangement, More Info his policy, Images stores scans, Print Acknowledgement and Order Req "
                         "print. Marketing lists funerals of six to eighteen months ago with no stone ordered.")}},
        {QStringLiteral("Payment files"), QStringLiteral("Importing payment files"),
         {QStringLiteral("The folder \"Demo payment files\" in the program folder holds a debit-order file, a stop-order "
                         "file and a pensioner file that pay demo members. Import them with Import > Payments, choosing "
                         "the file's kind."),
          QStringLiteral("The debit orders pay the Castry and Gorvik members on debit order (one comes back unpaid), "
                         "the stop order a Borelo member and the pensioner file member 00100012. A file imported once "
                         "is refused the second time.")}},
        {"Keys and procedures", "Keys, procedures and instructions",
         {QStringLiteral("Security > Keys (right \"Keys\"): the People and Keys grids. Click a person (Borelo Cashier holds "
                         "three keys, the spare-key rows are last) to give and receive keys and print today's "
                         "acknowledgements; Key Admin adds, edits and removes catalogue keys (HO-01 ... WS-01)."),
          QStringLiteral("Inventory: pick Head Office Clerk or Borelo Cashier, click a key, choose its condition and "
                         "Save (the Administrator's keys are checked today already). Reports writes the people, keys "
                         "and inventory reports as CSV files into the reports folder."),
          QStringLiteral("Tasks > Read OP and Read Instruction: Index lists the entries (6 Cooling, 9 Banking, 10 Quotations), a "
                         "document's text with its headings, Search (four characters or more, as \"bank\"), New, Edit "
                         "and Update, Delete. Procedure 6.1 \"Checking the cold room dials\" has forms (click its third "
                         "column; Images uploads a PDF), and Edit Index is ADMIN's (OpIndexEditors in hvx.conf)."),
          QStringLiteral("Logs: Borelo Cashier has a signed and an unsigned procedure, Hanlow Cashier a signed "
                         "instruction; click the Signed cell to sign or unsign, Add gives an employee a document to read, "
                         "View Log lists who opened what on the chosen days."),
          QStringLiteral("Help > Training Manual: the manuals of the operator's branch (Borelo sees \"Preparing the chapel\", "
                         "head office \"Month-end at head office\"); click one to read it. New, Edit (upload a PDF), Delete, "
                         "New Index and Logs (Borelo Cashier has a manual to read) are for right \"Edit OP\"."),
          QStringLiteral("Security > Training (right \"Train Users\"): click a user, tick what the person is trained for "
                         "and Update; Borelo Cashier is trained for the executive vehicle, funerals and the stretcher."),
          QStringLiteral("Help > My Contacts: BORELO sees his florist and doctor, and HANLOW none of them; ADMIN may tick "
                         "\"Show all\" (ContactViewers in hvx.conf). Add a contact, or click one to change it."),
          QStringLiteral("Tasks > Complaints: the complaints not resolved (Lerato Dube complained twice: her complaint points to "
                         "the other); \"Resolved\" lists Naledi Mokoena's, whose first letter is sent, with notes and a letter "
                         "under Images. Click one to change it, tick a letter sent, Print it, or upload a PDF; New registers a "
                         "complaint (tick \"This is a member\" and type 00100003), notes it on the member and prints the "
                         "acknowledgement twice.")}},
    };
}

// The list is built at the first call and lives until the program ends, so the returned reference
// stays good. code is what seedDemo looks an operator up by and must be unique; the code ADMIN and
// the name Administrator are also written out in prepareDemoFolder and have to be renamed there
// too.
const std::vector<Operator>& operators() {
    static const std::vector<Operator> list = {
        {"ADMIN", "Administrator", "admin1", "Head Office"},
        {"CLERK", "Head Office Clerk", "clerk1", "Head Office"},
        {"BORELO", "Borelo Cashier", "borelo1", "Borelo"},
        {"HANLOW", "Hanlow Cashier", "hanlow1", "Hanlow"},
        {"WORKSHOP", "Workshop Cutter", "workshop1", "Workshop"},
    };
    return list;
}

// Adds the demo's settings to a folder. It only fills gaps: a key already in the configuration
// keeps its value, and the two logos are drawn only where no file exists.
void prepareDemoFolder(const QString& folder) {
    QDir().mkpath(folder);
    // The scans folder lies beside the program folder: for /opt/app it is /opt/scans. It is made
    // even if the configuration already names another share.
    const QString share = QFileInfo(QDir(folder).filePath(QStringLiteral("../scans"))).absoluteFilePath();
    QDir().mkpath(share);
    const Config conf = Config::load(folder);
    // AdminLogin, SpecialReportUsers, ImageDeleters and LogbookConfirmers take the login code
    // ADMIN, the other rights lists the display name Administrator, so a new key has to take the
    // form its reader compares with.
    const QHash<QString, QString> wanted{
        {QStringLiteral("AdminName"), QStringLiteral("Administrator")},
        {QStringLiteral("AdminLogin"), QStringLiteral("ADMIN")},
        {QStringLiteral("SpecialReportUsers"), QStringLiteral("ADMIN")},
        {QStringLiteral("ImageDeleters"), QStringLiteral("ADMIN")},
        {QStringLiteral("LogbookConfirmers"), QStringLiteral("ADMIN")},
        {QStringLiteral("AlarmCodeViewers"), QStringLiteral("Administrator")},
        {QStringLiteral("HelpEditors"), QStringLiteral("Administrator")},
        {QStringLiteral("PensionerFileUsers"), QStringLiteral("Administrator")},
        {QStringLiteral("TransferRequestUsers"), QStringLiteral("Administrator")},
        {QStringLiteral("GenFuelApprovers"), QStringLiteral("Administrator")},
        {QStringLiteral("GenRunClosers"), QStringLiteral("Administrator")},
        {QStringLiteral("DamageDecisionUsers"), QStringLiteral("Administrator")},
        {QStringLiteral("ManagementUsers"), QStringLiteral("Administrator")},
        {QStringLiteral("ClaimFinanceUsers"), QStringLiteral("Administrator")},
        {QStringLiteral("UpgradePriceUsers"), QStringLiteral("Administrator")},
        {QStringLiteral("OpIndexEditors"), QStringLiteral("Administrator")},
        {QStringLiteral("ContactViewers"), QStringLiteral("Administrator")},
        {QStringLiteral("TombSeniorUsers"), QStringLiteral("Administrator")},
        {QStringLiteral("TaskSupervisors"), QStringLiteral("Administrator")},
        {QStringLiteral("TaskSearchSupervisors"), QStringLiteral("Administrator")},
        {QStringLiteral("TownPostalCodes"),
         QStringLiteral("Borelo=2001,Castry=2002,Davelo=2003,Gorvik=2004,Hanlow=2005")},
        {QStringLiteral("SignaturePad"), QStringLiteral("screen")},
        // The demo's bank and agency files lie in its own folder, not in the operator's reports.
        {QStringLiteral("ExchangeRoot"), QDir(folder).filePath(QStringLiteral("exchange"))},
        {QStringLiteral("ExchangeFolder"), QDir(folder).filePath(QStringLiteral("exchange/temp1"))},
        {QStringLiteral("ScansShare"), share},
    };
    // Collects just the keys the configuration lacks; when there are none, nothing is written.
    QHash<QString, QString> missing;
    for (auto it = wanted.begin(); it != wanted.end(); ++it)
        if (!conf.contains(it.key())) missing.insert(it.key(), it.value());
    if (!missing.isEmpty()) Config::write(folder, missing);
    // The letters' logos: plain pictures until the group's own are put there.
    glyph(QDir(folder).filePath(QStringLiteral("test15.BMP")), QStringLiteral("HVX"), QColor(0x00796b), QSize(300, 120));
    glyph(QDir(folder).filePath(QStringLiteral("velto1.bmp")), QStringLiteral("Velto"), QColor(0x303f9f), QSize(300, 120));
}

// Writes what a workstation needs to start: small settings files, the connection in the
// configuration and the buttons' pictures. A second run leaves files and pictures as they are but
// writes port, user and host again, so those follow the latest settings.
void prepareFolder(const QString& folder, const FolderSettings& s) {
    QDir().mkpath(folder);
    writeIfMissing(folder, QStringLiteral("DataSet.Ini"), {s.database, s.host, QStringLiteral("30"), QStringLiteral("30")});
    // The empty strings keep the lines in place: without them the thanks would move from the fifth
    // line to the third.
    writeIfMissing(folder, QStringLiteral("Rec.Ini"),
                   {QStringLiteral("HVX Funeral Services"), QStringLiteral("Premium Receipt"), QString(), QString(),
                    QStringLiteral("Thank you for your payment"), QString(), QString(), QString()});
    writeIfMissing(folder, QStringLiteral("hvx2.ini"), {s.workstation});
    writeIfMissing(folder, QStringLiteral("hvx4.ini"), {QStringLiteral("N")});
    writeIfMissing(folder, QStringLiteral("lastlog.ini"), {QStringLiteral("ADMIN")});
    QHash<QString, QString> conf{{QStringLiteral("DbPort"), QString::number(s.port)},
                                 {QStringLiteral("DbUser"), s.user},
                                 {QStringLiteral("KorvelLocalHost"), s.host}};
    // With no password given the key is not passed on at all, so no blank DbPassword is put in.
    if (!s.password.isEmpty()) conf.insert(QStringLiteral("DbPassword"), s.password);
    Config::write(folder, conf);
    // These thirteen names are the ones WelcomePanel::glyphs() asks for, and loadGlyphs() throws
    // when one cannot be loaded. A new button's picture belongs in both lists.
    const struct { const char* file; const char* text; QRgb color; } glyphs[] = {
        {"secu2.bmp", "Se", 0x455a64}, {"5.bmp", "Me", 0x00796b},    {"repo7.bmp", "Re", 0x5d4037},
        {"sale1.bmp", "Sa", 0x1976d2}, {"cal1.bmp", "Ta", 0x7b1fa2}, {"tomb3.bmp", "To", 0x616161},
        {"gofun.bmp", "Fu", 0x303f9f}, {"bod2.bmp", "Bo", 0x455a64}, {"asset1.bmp", "As", 0x388e3c},
        {"stock1.bmp", "St", 0xf57c00}, {"ord1.bmp", "Or", 0xc2185b}, {"help1.bmp", "?", 0x0288d1},
        {"exit1.bmp", "Ex", 0xd32f2f},
    };
    // QColor drops the alpha of a QRgb and makes the colour opaque, so the table can do without an
    // alpha byte.
    for (const auto& g : glyphs) glyph(QDir(folder).filePath(QString::fromLatin1(g.file)), QString::fromLatin1(g.text), QColor(g.color));
    // The membership cards: the barcode's place and plain pictures for the card sides.
    writeIfMissing(folder, QStringLiteral("barset.ini"), {QStringLiteral("150"), QStringLiteral("40"), QStringLiteral("6000"), QStringLiteral("150")});
    glyph(QDir(folder).filePath(QStringLiteral("card1.BMP")), QString(), QColor(0xe3f2fd), QSize(360, 40));
    glyph(QDir(folder).filePath(QStringLiteral("card2.BMP")), QString(), QColor(0xfff3e0), QSize(360, 40));
    glyph(QDir(folder).filePath(QStringLiteral("logo.bmp")), QStringLiteral("HVX"), QColor(0x00796b), QSize(240, 80));
}


// Fills the branch, generics, install and users tables in one transaction, so a failure leaves
// none of it behind. Each of the first three is skipped as soon as it holds a single row, while
// users are checked one by one. An entry added to those first lists later does not reach a
// database that already has rows.
void seedDemo(db::Connection& c) {
    db::inTransaction(c, [&] {
        if (c.query(QStringLiteral("select tranid from branch limit 1")).empty()) {
            const char* branches[] = {"Head Office", "Finance", "Workshop", "Borelo", "Castry", "Davelo", "Gorvik", "Hanlow"};
            // i counts the branches from 0 and sets the end of both phone numbers, the flag and
            // the first member number. Borelo, index 3, gets numbers ending in 03, is the first
            // with Y in funbr and starts at member 400000.
            int i = 0;
            for (const char* b : branches) {
                // nextrec goes in as 1 and is raised by the update after the loop: a branch with
                // tranid 4 gets 400001. That update leaves a branch at 100000 or more alone, so a
                // later run does not set back numbers in use.
                c.exec(QStringLiteral("insert into branch (branchname, BranchTel, BranchFax, funbr, nextmember, nextrec) "
                                      "values (?, ?, ?, ?, ?, ?)"),
                       {QString::fromLatin1(b), QStringLiteral("012 555 01%1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("012 555 02%1").arg(i, 2, 10, QLatin1Char('0')), i >= 3 ? QStringLiteral("Y") : QStringLiteral("N"),
                        (i + 1) * 100000, 1});
                ++i;
            }
        }
        // Banking takes receipt numbers of six digits or more: each branch's
        // numbers start at its own hundred thousand, the first to bank is the
        // first, and its book holds twenty deposit slips.
        c.exec(QStringLiteral("update branch set nextrec = tranid * 100000 + 1, banklid = tranid * 100000 + 1, "
                              "bankleft = greatest(bankleft, 20) where nextrec < 100000"));
        if (c.query(QStringLiteral("select tranid from generics limit 1")).empty()) {
            // The first number is the group, and an entry's place in its list becomes its
            // GenericID, counted from 1: in group 10 Active is 3 and Cancelled 6. Inserting in the
            // middle would shift the numbers after it, so add at the end.
            const std::pair<int, QStringList> lists[] = {
                {3, {"Cash", "Direct deposit", "Debit Order", "Postal Payment", "External Payments", "Stop Order",
                     "Debit + Stop Order", "Debit", "Staff Payment"}},
                {10, {"New", "Pending", "Active", "Fully Paid Up", "Lapsed", "Cancelled", "Deceased", "Re-Joined", "Suspended"}},
                {11, {"English", "Afrikaans", "Zulu", "Xhosa", "Sotho", "Tswana"}},
                {12, {"Single", "Married", "Divorced", "Widowed"}},
                {14, {"Spouse", "Child", "Parent", "Parent-in-law", "Brother", "Sister", "Grandchild", "Other"}},
                {32, {"HVX", "Brenvale Life"}},
                {33, {"Basic Plan", "Family Plan", "Premium Plan", "Pensioner Plan"}},
                {35, {"Office", "Agent A", "Agent B"}},
                {41, {"Borelo", "Castry", "Davelo", "Gorvik", "Hanlow"}},
                {43, {"Cashier", "HOD", "Manager", "Driver", "Workshop"}},
            };
            // Only group 33 gets the last two columns filled: its price is taken by position, so
            // Family Plan, index 1, costs 150. A fifth plan would get 0, the value QList returns
            // past its end, until the price list grows too.
            for (const auto& [group, items] : lists)
                for (int i = 0; i < items.size(); ++i)
                    // A plan's branch name and its price for the branch sign-up.
                    c.exec(QStringLiteral("insert into generics (GenGroupID, GenericID, GenericDescriptionENG, BranchDesc, "
                                          "GenericDescriptionAFR) values (?, ?, ?, ?, ?)"),
                           {group, i + 1, items[i], group == 33 ? items[i] : QString(),
                            group == 33 ? QString::number(QList<int>{85, 150, 220, 60}.value(i)) : QString()});
        }
        // The two codes in this row are quoted in the Members help page, so both places change
        // together.
        if (c.query(QStringLiteral("select tranid from install limit 1")).empty())
            c.exec(QStringLiteral("insert into install (LongName, inst_naam, inst_naam2, inst_tel, inst_fax, inst_id, canrecauth, Km_Rate) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("HVX Funeral Services"), QStringLiteral("Brenvale"), QString(), QStringLiteral("012 555 0000"),
                    QStringLiteral("012 555 0001"), QStringLiteral("7391"), QStringLiteral("4820"), QStringLiteral("4.50")});
        // Looked up by code, so a missing operator is added while an existing one keeps the
        // password since chosen. Expire lies in the past, which sends the first login to the
        // password change, and the password is stored as a hash.
        for (const Operator& o : operators())
            if (c.query(QStringLiteral("select tranid from users where Code = ?"), {QString::fromLatin1(o.code)}).empty())
                c.exec(QStringLiteral("insert into users (Name, Code, PassW, Expire, LidNo, Branch, UserLock, LoggedOn, Logout) "
                                      "values (?, ?, ?, ?, ?, ?, ?, 'N', ?)"),
                       {QString::fromLatin1(o.name), QString::fromLatin1(o.code), passwords::hash(QString::fromLatin1(o.password)),
                        QStringLiteral("2013/01/01"), QString(141, QLatin1Char('1')), QString::fromLatin1(o.branch),
                        QStringLiteral("1"), 30});
    });
}

// Draws a help page as one tall PNG and returns it with the number of viewer pages it spans. It
// works in two passes: the first measures each paragraph to find the image height, the second
// draws with the same font, width and spacing. If the two differ, paragraphs overlap or the last
// ones are cut off.
std::pair<QByteArray, int> helpPicture(const HelpPage& page) {
    // The viewer shows a page 737 high; the text takes as many as it needs.
    constexpr int kPage = 737, kWidth = 760, kText = 712;
    // Sizes in pixels, not points, keep the layout the same whatever the screen's resolution.
    QFont head;
    head.setPixelSize(22);
    head.setBold(true);
    QFont body;
    body.setPixelSize(15);
    const QFontMetrics fm(body);
    // The text starts 70 below the top, under the heading; y starts at the same value in the
    // drawing pass.
    int height = 70;
    std::vector<int> heights;
    for (const QString& l : page.lines) {
        // The rectangle's height of 100000 leaves room for practically any paragraph, so only the
        // width makes it wrap.
        heights.push_back(fm.boundingRect(QRect(0, 0, kText, 100000), Qt::TextWordWrap, l).height());
        // A paragraph takes at least 12, plus a gap of 6. The drawing pass repeats this sum, and
        // the two must agree.
        height += std::max(heights.back(), 12) + 6;
    }
    // Rounds up to whole pages with 20 left free at the bottom: a height of 717 still fits one
    // page, 718 needs two.
    const int pages = std::max(1, (height + 20 + kPage - 1) / kPage);
    // The width is the text's 712 with a margin of 24 on both sides. seedHelpPages writes the same
    // 760 into pagesw as a plain number, so change both together.
    QImage img(kWidth, pages * kPage, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white also covers what no text reaches on the
    // last page.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setFont(head);
    p.drawText(QRect(24, 20, kText, 32), Qt::AlignLeft | Qt::AlignVCenter, page.description);
    p.setFont(body);
    int y = 70;
    for (size_t i = 0; i < heights.size(); ++i) {
        p.drawText(QRect(24, y, kText, heights[i]), Qt::TextWordWrap, page.lines[int(i)]);
        y += std::max(heights[i], 12) + 6;
    }
    // The painter must finish before the image is encoded.
    p.end();
    QByteArray bytes;
    // The buffer writes into bytes; having no file name to go by, save() is told the format.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return {bytes, pages};
}

// Adds the built-in pages and then the caller's, each only if no row has its name. Since each
// look-up follows the insert before it, the first of two pages with the same name wins. A page
// already stored is not drawn again, so a changed text reaches the database only after its row is
// deleted.
void seedHelpPages(db::Connection& c, const std::vector<HelpPage>& more) {
    std::vector<HelpPage> all = helpPages();
    all.insert(all.end(), more.begin(), more.end());
    for (const HelpPage& h : all)
        if (c.query(QStringLiteral("select tranid from systemhelp where helpname = ?"), {h.name}).empty()) {
            const auto [picture, pages] = helpPicture(h);
            c.exec(QStringLiteral("insert into systemhelp (helpname, helpdesc, nrpages, pagesw, helptext) values (?, ?, ?, 760, ?)"),
                   {h.name, h.description, pages, picture});
        }
}

}  // namespace demo
