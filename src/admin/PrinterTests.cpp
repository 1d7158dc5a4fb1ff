// The administrator's printer and PDF tests: the workstation's printers and
// a test page on the PDF queue, and two PDF documents drawn as the signature
// side draws its letters.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include "admin/AuditTools.h"
#include "admin/SysadminPanel.h"
#include "admin/Tools.h"
#include "admin/Api.h"
#include "platform/db/Db.h"
#include "platform/pdf/Pdf.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Config.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shared/Session.h"
#include "shell/Shell.h"

namespace admin {

// One printer is looked at when there are one or two, four when there are five, and five when
// there are six or more. When several names match, the last one gives the receipt printer or the
// client.
PrinterSurvey surveyPrinters(const QStringList& printers, const QString& computer, const QString& station) {
    PrinterSurvey s;
    // The client starts as the computer's own name, or empty when the computer is the configured
    // station; an empty station setting never counts as a match. A "(from ...)" in a printer's
    // name replaces it below.
    s.client = computer == station && !station.isEmpty() ? QString() : computer;
    // Printer 1, then 2 to 5 each only when another follows it.
    for (int i = 0; i < 5 && i < printers.size(); ++i) {
        if (i > 0 && i + 1 >= printers.size()) break;
        const QString& name = printers.at(i);
        s.examined[size_t(i)] = name;
        if (name.contains(QLatin1String("Receip"))) s.receipt = name;
        const qsizetype from = name.indexOf(QLatin1String("(from"));
        if (from >= 0) {
            // The 5 is the length of "(from": "Receipt (from FRONT2) in session 3" gives "FRONT2".
            // Without a closing bracket the length -1 takes the rest of the name.
            const qsizetype start = from + 5, end = name.indexOf(QLatin1Char(')'), start);
            s.client = name.mid(start, end < 0 ? -1 : end - start).trimmed();
        }
    }
    // Both names go in with one arg call, so a "%3" inside the computer's name is not taken for a
    // place to fill.
    s.summary = QStringLiteral("%1 (%2) (%3)").arg(printers.size()).arg(computer, s.client);
    s.names = QStringLiteral("()");
    // Slots that were not examined are listed too, as empty brackets, so the number of brackets
    // says nothing about how many printers there are.
    for (const QString& n : s.examined) s.names += QStringLiteral(" (") + n + QLatin1Char(')');
    return s;
}

// Each line's height is its row number times `space`: with 40 the heading stands at 200 and the
// rows run from 280 to 440. A larger spacing therefore moves the whole page down as well as apart.
void drawTestPage(print::Canvas& c, int space) {
    print::Font f;
    f.size = 12;
    f.bold = true;
    c.setFont(f);
    c.text(30, 5 * space, QStringLiteral("                                Test claim"));
    f.size = 10;
    const std::pair<int, const char*> lines[] = {{7, " 5"}, {8, " 4"}, {9, " 3"}, {10, " 1"}, {11, " 2"}};
    for (const auto& [row, text] : lines) {
        // Rows 7 to 9 are bold, 10 and 11 are not. The font has to be set again for each row
        // because the canvas does not see changes made to f.
        f.bold = row < 10;
        c.setFont(f);
        c.text(30, row * space, QString::fromLatin1(text));
    }
}

namespace {

// The QPointer turns null when the panel is destroyed, which is how a tool started later learns
// that the panel is closed. The shell is a plain pointer without that tracking.
struct PrinterHost {
    QPointer<SysadminPanel> panel;
    Shell* shell = nullptr;
};
// One instance, made at first use, is shared by installPrinterTests, which fills it, and the
// registered tools, which read it at each run.
PrinterHost& printerHost() {
    static PrinterHost h;
    return h;
}

print::Font pdfFont(int size, bool bold = false, bool underline = false, const char* name = "Arial") {
    print::Font f;
    f.name = QString::fromLatin1(name);
    f.size = size;
    f.bold = bold;
    f.underline = underline;
    return f;
}

struct PdfAt {
    int x, y;
    QString text;
};
// The font stays set after the call, so text drawn directly on the canvas afterwards uses it until
// the next setFont.
void drawPdfTexts(print::Canvas& c, const print::Font& f, std::initializer_list<PdfAt> texts) {
    c.setFont(f);
    for (const PdfAt& t : texts) c.text(t.x, t.y, t.text);
}

// A bitmap of the program folder or an absolute path; its name compared
// without regard to case. Empty image when missing, with *why naming it.
QImage testBitmap(const QString& curdir, const QString& configured, QString* why) {
    QString path;
    // files::find takes a folder and a name, so an absolute setting is split into the two; a
    // relative one is looked for under the program folder.
    if (QFileInfo(configured).isAbsolute()) {
        path = files::find(QFileInfo(configured).absolutePath(), QFileInfo(configured).fileName());
    } else {
        path = files::find(curdir, configured);
    }
    // `why` is written only on failure and must not be null. The callers start with it empty and
    // read an empty text as success.
    QImage img;
    if (path.isEmpty() || !img.load(path)) {
        *why = QStringLiteral("the bitmap %1 was not found or not readable in %2; the PDF was saved without it")
                   .arg(QFileInfo(configured).fileName(), QFileInfo(configured).isAbsolute() ? QFileInfo(configured).absolutePath() : curdir);
        return {};
    }
    return img;
}

// A setting, or the placeholder when hvx.conf does not hold it.
QString printerTestSetting(const Config& conf, const char* key, const char* placeholder) {
    return conf.contains(QLatin1String(key)) ? conf.value(QLatin1String(key)) : QString::fromLatin1(placeholder);
}

// "0000000000" becomes "000 000 0000"; a number of another length, such as one that already has
// blanks, is printed as it stands.
QString telGroups(const QString& tel) {
    return tel.size() == 10 ? tel.left(3) + QLatin1Char(' ') + tel.mid(3, 3) + QLatin1Char(' ') + tel.mid(6) : tel;
}

}  // namespace

// Draws the whole page from fixed positions and returns the finished bytes; saving is left to the
// caller. The time is handed in, so the drawing itself reads no clock.
QByteArray compliancePdf(const Config& conf, const QImage& logo, const QDateTime& now) {
    pdf::Document doc(pdf::Info{{}, QStringLiteral("Signature File"), QStringLiteral("Brenvale Signature"), now}, QPageSize(QPageSize::A4), 96);
    // A missing bitmap arrives here as a null image: the page is then drawn without it and the
    // tool's message says so.
    if (!logo.isNull()) doc.placeImage(60, 660, 100, 125, logo);
    // The head office as the signed application prints it.
    const QString street = printerTestSetting(conf, "HeadOfficeStreet", "1 Main Road"), box = printerTestSetting(conf, "HeadOfficeBox", "P.O. Box 1"),
                  code = printerTestSetting(conf, "HeadOfficePostalCode", "0001"), tel = printerTestSetting(conf, "HeadOfficeTel", "0000000000"),
                  fax = printerTestSetting(conf, "HeadOfficeFax", "0000000002");
    drawPdfTexts(doc, pdfFont(22, false, true), {{230, 110, QStringLiteral("HVX GROUP (PTY) LTD")}});
    drawPdfTexts(doc, pdfFont(10),
            {{660, 165, street}, {660, 180, QStringLiteral("Borelo")}, {660, 195, box}, {660, 210, QStringLiteral("Borelo Rail")},
             {660, 225, code}, {660, 240, QStringLiteral("Tel nr. ") + tel}, {660, 255, QStringLiteral("Fax nr. ") + fax},
             {140, 255, QStringLiteral("Offices at Borelo Davelo Gorvik Castry Fenmar")}});
    drawPdfTexts(doc, pdfFont(12, true, true),
            {{300, 320, QStringLiteral("HVX GROUP (PTY) LTD")}, {180, 340, QStringLiteral("REPRESENTATIVE AND CLIENT COMPLIANCE RECORD")}});
    drawPdfTexts(doc, pdfFont(10, true, true),
            {{120, 360, QStringLiteral("(HVX GROUP TAKES ACTION OF AUTHORIZED REPRESENTATIVES IN RENDERING FINANCIAL")},
             {210, 380, QStringLiteral("SERVICES, FAIS ACT AND CODE OF CONDUNT REQUIREMENTS)")},
             {60, 425, QStringLiteral("Compliance Department Contact Details")}});
    // The box and postal code are the same values as in the address at the top right, so one
    // setting changes both places. The telephone number is grouped only here; the address above
    // prints it as configured.
    drawPdfTexts(doc, pdfFont(10),
            {{70, 441, box}, {70, 457, QStringLiteral("Borelo Rail")}, {70, 473, code}, {420, 457, QStringLiteral("Tel: ") + telGroups(tel)},
             {420, 473, QStringLiteral("Fax : ") + printerTestSetting(conf, "ComplianceFax", "000 000 0003")}});
    doc.line(50, 510, 760, 510);
    drawPdfTexts(doc, pdfFont(10),
            {{70, 537, QStringLiteral("Representative Name :")}, {70, 553, QStringLiteral("Date :")}, {440, 537, QStringLiteral("Client Name :")},
             {440, 553, QStringLiteral("Client ID :")}});
    doc.line(50, 570, 760, 570);
    // l, t, r and b are the left, top, right and bottom edges. `bold` sets the font of the box's
    // texts and has no effect on its frame.
    struct Box {
        int l, t, r, b;
        bool bold;
        std::vector<PdfAt> texts;
    };
    // Boxes that touch overlap by two units, as 638 to 678 and 676 to 718 do, so a box that is
    // moved or made taller takes its neighbours with it. The gap between 758 and 790 parts the two
    // sections.
    const Box boxes[] = {
        {50, 620, 770, 640, true, {{320, 620, QStringLiteral("SECTION A : RECORD OF ADVICE")}}},
        {50, 638, 770, 678, false, {{70, 640, QStringLiteral("CLIENT OBJECTIVE :")}}},
        {50, 676, 770, 718, false, {{70, 678, QStringLiteral("AFFORDIBALITY :")}}},
        {50, 716, 770, 758, false, {{70, 717, QStringLiteral("CURRENT PRODUCT EXPERIENCE :")}}},
        {50, 790, 770, 810, true, {{290, 790, QStringLiteral("SECTION B : PRODUCTS (POLICIES) CONSIDERED")}}},
        {50, 808, 770, 920, false,
         {{70, 810, QStringLiteral("ECONOMY PLAN")}, {70, 830, QStringLiteral("LUXURY PLAN")}, {70, 850, QStringLiteral("EXPRESS PLAN")},
          {70, 870, QStringLiteral("PENSIONER PLAN")}, {70, 890, QStringLiteral("OLD AGE PLAN")}}},
    };
    for (const Box& b : boxes) {
        doc.rect(b.l, b.t, b.r, b.b);
        doc.setFont(pdfFont(10, b.bold));
        for (const PdfAt& t : b.texts) doc.text(t.x, t.y, t.text);
    }
    drawPdfTexts(doc, pdfFont(10), {{270, 1100, QStringLiteral("Authorised Financial Services Provider")}, {700, 1100, QStringLiteral("Page 1 of 3")}});
    // The document is finished before its bytes are taken, here and in welcomeTestPdf; keep that
    // order.
    doc.finish();
    return doc.bytes();
}

// Draws the letter from the member's fields as given. Empty fields are allowed: with no policy
// open the letter still comes out, with blank name and address lines, which is enough to test the
// drawing.
QByteArray welcomeTestPdf(const Config& conf, const WelcomeMember& m, const QImage& logo, const QDateTime& now) {
    pdf::Document doc(pdf::Info{{}, QStringLiteral("Signature File"), QStringLiteral("Brenvale Signature"), now}, QPageSize(QPageSize::A4), 96);
    if (!logo.isNull()) doc.placeImage(5, 715, 100, 100, logo);
    drawPdfTexts(doc, pdfFont(28, true, false, "times"), {{125, 10, QStringLiteral("HVX Group")}});
    // The letterheads' address lines, as the member letters read them.
    struct Block { const char* heading; const char* key; const char* placeholder; int x, y, first; };
    // `y` is the heading's height and `first` that of the first address line, usually 12 below it.
    // GORVIK starts 24 below, which leaves one line empty under its heading.
    const Block blocks[] = {
        {"HEAD OFFICE", "LetterheadHeadOffice", "1 Main Road|Borelo|0001|Tel:(000) 000 0000|Tel:(000) 000 0001|Fax:(000) 000 0002", 145, 50, 62},
        {"BORELO", "LetterheadBorelo", "Shop 1, Borelo Centre|1 Market Street|Borelo Rail|0001|Tel:(000) 000 0010|Fax:(000) 000 0011", 295, 50, 62},
        {"GORVIK", "LetterheadGorvik", "1 Church Street|Gorvik|0002||Tel:(000) 000 0020|Fax:(000) 000 0021", 445, 50, 74},
        {"CASTRY", "LetterheadCastry", "1 Station Road|Castry|0003|Tel:(000) 000 0030|Tel:(000) 000 0031", 145, 158, 170},
        {"DAVELO", "LetterheadDavelo", "Lot 1 High Street|Davelo|0004|Tel:(000) 000 0040|Fax:(000) 000 0041", 295, 158, 170},
        {"FENMAR", "LetterheadFenmar", "1 Fenmar Building|Fenmar||Tel:(000) 000 0050|Fax:(000) 000 0051", 445, 158, 170},
    };
    for (const Block& b : blocks) {
        drawPdfTexts(doc, pdfFont(8, true, true), {{b.x, b.y, QString::fromLatin1(b.heading)}});
        // The heading's font is underlined, so the plain bold one has to be set again before the
        // address lines.
        doc.setFont(pdfFont(8, true));
        // Empty parts are kept by the split and hold their line open: "Fenmar||Tel:" leaves a
        // blank line between the town and the telephone number.
        const QStringList lines = printerTestSetting(conf, b.key, b.placeholder).split(QLatin1Char('|'));
        // Six lines at a pitch of 12 is the most a block may take. The lowest line in the upper
        // row is then GORVIK's at 74 + 60 = 134, clear of the second row's headings at 158.
        // Further parts of a setting are not printed.
        for (int i = 0; i < lines.size() && i < 6; ++i) doc.text(b.x, b.first + 12 * i, lines.at(i));
    }
    drawPdfTexts(doc, pdfFont(8, true),
            {{595, 50, QStringLiteral("ALL BRANCHES")}, {595, 62, QStringLiteral("POSTAL ADDRESS")},
             {595, 74, printerTestSetting(conf, "HeadOfficeBox", "P.O. Box 1").toUpper()}, {595, 86, QStringLiteral("BORELO RAIL")},
             {595, 98, printerTestSetting(conf, "HeadOfficePostalCode", "0001")}});
    // The separating blanks are added even when a part is empty. The same text serves the address
    // and the greeting.
    const QString name = m.title + QLatin1Char(' ') + m.ini + QLatin1Char(' ') + m.sur;
    const QString three = QStringLiteral("   ");
    // The month's name comes from the English locale, so the date reads the same on a workstation
    // set to another language. The day has no leading zero, as in "5 March 2024".
    drawPdfTexts(doc, pdfFont(12),
            {{50, 250, three + name}, {50, 270, three + m.add1}, {50, 290, three + m.add2}, {50, 310, three + m.add3}, {50, 330, three + m.code},
             {50, 350, three + QStringLiteral("%1 %2 %3").arg(now.date().day()).arg(QLocale(QLocale::English).monthName(now.date().month())).arg(now.date().year())}});
    drawPdfTexts(doc, pdfFont(12, true), {{50, 400, QStringLiteral("POLICY NUMBER : ") + m.lidno}});
    drawPdfTexts(doc, pdfFont(12), {{50, 420, QStringLiteral("Dear ") + name}});
    drawPdfTexts(doc, pdfFont(12, true), {{50, 440, QStringLiteral(" YOUR PERSONAL HVX Group ASSOCIATION SCHEME")}});
    // Each printed line carries its own height, 18 apart as a rule and 36 between paragraphs. Text
    // that grows by a line means moving the heights after it by hand, in the two tables below as
    // well.
    const std::pair<int, const char*> regular1[] = {
        {470, "HVX Group Association scheme welcomes you as one of our many esteemed clients. Be assured that you are"},
        {488, "now part of a dynamic and unique scheme with experts to advise you regarding the needs of you and your family."},
        {524, "The enclosed documents are valuable and must be kept in a safe place.  Please read these documents carefully."},
        {542, "and familiarize yourself with the contents thereof, and the procedure that must be followed in the event of a claim."},
        {578, "In the regrettable event of a claim clients must submit such in writing at the relevant branch within 60 days"},
        {596, "from the date of death. Certified copies of the deceased, and claimants, Identity documents as well as a BI-5 document"},
        {614, "(death certificate) will be necessary to submit the claim"}};
    // These two lines fill the space between the first table's end at 614 and the next one's start
    // at 704.
    const std::pair<int, const char*> bold[] = {
        {650, "Kindly note that any benefits or cover under your membership is immediately suspended if premiums are in arrears."},
        {668, "It is therefore in your own interest to insure that funds are available in your bank account."}};
    const std::pair<int, const char*> regular2[] = {
        {704, "Should there be any change or amendments in your work, postal or residential address or your banking account particulars"},
        {722, "kindly advise us immediately.  If there is any uncertainty after the perusal of these documents please contact the"},
        {738, "advisers at our office at the above telephone numbers."},
        {790, "Thank you for your loyal support."}};
    doc.setFont(pdfFont(10));
    for (const auto& [y, t] : regular1) doc.text(50, y, QString::fromLatin1(t));
    doc.setFont(pdfFont(10, true));
    for (const auto& [y, t] : bold) doc.text(50, y, QString::fromLatin1(t));
    // The regular font is set back after the bold lines; the slogan after the loop relies on it
    // too.
    doc.setFont(pdfFont(10));
    for (const auto& [y, t] : regular2) doc.text(50, y, QString::fromLatin1(t));
    doc.text(50, 808, printerTestSetting(conf, "LetterheadSlogan", "Caring for your family"));
    drawPdfTexts(doc, pdfFont(12, true), {{50, 980, QString(30, QLatin1Char('_'))}, {50, 1000, QStringLiteral("   Administrative Department")}});
    drawPdfTexts(doc, pdfFont(10), {{300, 1100, QStringLiteral("Authorised Financial Services Provider")}});
    doc.finish();
    return doc.bytes();
}

namespace {

// Returns the path that saveWhole reports, and the tools show that path to the user.
QString saveTestPdf(const QByteArray& bytes, const QString& name) {
    return files::saveWhole(QDir(files::reportsFolder()).filePath(name), bytes);
}

// Collects the member from the window, draws the record and saves it. A missing logo does not stop
// the test; it is only added to the closing message.
QString complianceTool(ToolContext& ctx, SysadminPanel&, Shell& w) {
    QString member;
    (void)w;
    // The lambda writes to a local variable that is read right after the call, so this works only
    // because onWindow does not return before the lambda has run.
    ctx.onWindow([&] {
        // The hook may be unset; the member then stays empty and the record is made all the same.
        if (reach().currentMember) member = reach().currentMember();
    });
    QString why;
    const QImage logo = testBitmap(ctx.session.curdir, ctx.session.config.value(QStringLiteral("CompanyLogo")), &why);
    // The name holds no time, so a second test for the same member and branch asks for the same
    // file.
    const QString name = QStringLiteral("pol ") + files::safeFileName(member) + QStringLiteral(" Amendment  ") +
                         files::safeFileName(ctx.session.UserBranch) + QStringLiteral(" branch.pdf");
    const QString path = saveTestPdf(compliancePdf(ctx.session.config, logo, sysinfo::now()), name);
    return why.isEmpty() ? QStringLiteral("Compliance record written to %1.").arg(path)
                         : QStringLiteral("Compliance record written to %1, but %2.").arg(path, why);
}

// Only the member number and the policy's row id are taken from the window; the query below runs
// outside onWindow and so does not hold the window up.
QString welcomeTool(ToolContext& ctx, SysadminPanel&, Shell& w) {
    WelcomeMember m;
    // Zero stands for no open policy and skips the query.
    qlonglong row = 0;
    (void)w;
    ctx.onWindow([&] {
        if (reach().currentMember) m.lidno = reach().currentMember();
        if (reach().openPolicyRow) row = reach().openPolicyRow();
    });
    // The member's name and postal address from the open policy row itself.
    if (row > 0) {
        const db::Result r = ctx.db.query(QStringLiteral("select shortname, ini, sur, pobox, street, city, zip from lededata where tranid = ?"),
                                          {row});
        // A row that is no longer on file leaves the name and address empty, and the letter is
        // still written.
        if (!r.empty()) {
            // This `row` is the database row and hides the row id of the same name above.
            const db::Row& row = r.first();
            m.title = row.str(u"shortname");
            m.ini = row.str(u"ini");
            m.sur = row.str(u"sur");
            m.add1 = row.str(u"pobox");
            m.add2 = row.str(u"street");
            m.add3 = row.str(u"city");
            m.code = row.str(u"zip");
        }
    }
    QString why;
    const QImage logo = testBitmap(ctx.session.curdir, QStringLiteral("test15.BMP"), &why);
    // The clock is read once, so the file's name and the date in the letter come from the same
    // moment.
    const QDateTime now = sysinfo::now();
    const QTime t = now.time();
    // The parts are not padded: 9:05:07 gives "newmem957.pdf".
    const QString name = QStringLiteral("newmem%1%2%3.pdf").arg(t.hour()).arg(t.minute()).arg(t.second());
    const QString path = saveTestPdf(welcomeTestPdf(ctx.session.config, m, logo, now), name);
    return why.isEmpty() ? QStringLiteral("Welcome letter written to %1.").arg(path) : QStringLiteral("Welcome letter written to %1, but %2.").arg(path, why);
}

// Works in three stages: the survey of the printers, the test page printed through onWindow, and
// after a pause the printer choice put in order again. The survey's receipt printer is needed only
// in the last stage.
QString printerTool(ToolContext& ctx, SysadminPanel& p, Shell& w) {
    // The short marks show how far the test has come. A field that stays at "a" points to the host
    // name, one that stays at "1" to the listing of the printers.
    ctx.status(6, QStringLiteral("a"));
    const QString computer = sysinfo::hostName().left(256);
    ctx.status(6, QStringLiteral("b"));
    ctx.status(6, QStringLiteral("1"));
    const PrinterSurvey s = surveyPrinters(print::systemPrinters(), computer, ctx.session.config.value(QStringLiteral("PrinterTestStation")));
    ctx.status(6, s.summary);
    ctx.status(7, s.names);
    const QString pdfName = ctx.session.config.value(QStringLiteral("PdfPrinter"));
    QString outcome;
    printing::Choice restoreAfter;
    ctx.onWindow([&] {
        Session& session = w.session;
        // The choice is noted before useNamed can change it; taken later, it would hold the PDF
        // printer.
        const printing::Choice before = printing::chosen(session);
        QString note;
        if (!printing::useNamed(session, pdfName))
            note = QStringLiteral("no printer \"%1\" (PdfPrinter in hvx.conf): the page went to %2; ").arg(pdfName, print::currentPrinter());
        QString why;
        // `why` carries the failure of either step: startJob explains a job that did not start,
        // and the text below covers a page the printer did not take.
        auto job = printing::startJob(session, print::currentPrinter(), QStringLiteral("Test claim"), &why);
        if (job) {
            // A spacing of zero or less would put the lines on top of each other or off the page,
            // so 40 is used instead.
            drawTestPage(*job, session.PrintSpaceRec > 0 ? session.PrintSpaceRec : 40);
            if (!job->finish()) why = QStringLiteral("the printer %1 did not take the page").arg(print::currentPrinter());
        }
        // Success needs both a job and an empty `why`. The note about a missing PDF printer goes
        // in front in either case.
        outcome = job && why.isEmpty() ? note + QStringLiteral("test page printed on %1").arg(print::currentPrinter())
                                        : note + QStringLiteral("test page not printed: %1").arg(why);
        (void)p;
        // Back to the receipt printer later; without one the choice before the test stands again.
        restoreAfter = before;
    });
    // The pause comes after the job has gone out of scope and lies between the two onWindow calls,
    // so the window stays usable during it.
    QThread::msleep(2000);
    ctx.onWindow([&] {
        Session& session = w.session;
        // When a receipt printer was found it becomes the session's choice, even if another was
        // chosen before the test. The earlier choice returns when none was found or it could not
        // be selected.
        if (s.receipt.isEmpty() || !printing::useNamed(session, s.receipt)) printing::restore(session, restoreAfter);
    });
    return s.summary + QStringLiteral(": ") + outcome + QLatin1Char('.');
}

}  // namespace

// Calling it again points the shared host at the new panel and shell; the tools registered earlier
// follow, because they look the host up at each run.
void installPrinterTests(SysadminPanel& panel, Shell& w) {
    printerHost().panel = &panel;
    printerHost().shell = &w;
    // Wraps a tool so that it finds the panel when it runs and not when it is registered, since a
    // registered tool can outlive the panel.
    auto withPanel = [](QString (*fn)(ToolContext&, SysadminPanel&, Shell&)) {
        return ToolFn([fn](ToolContext& c) {
            SysadminPanel* p = nullptr;
            // The pointer is read inside onWindow, on the side where the panel is opened and
            // closed.
            c.onWindow([&] { p = printerHost().panel.data(); });
            // The error ends the tool before its function is called, so the functions above can
            // take references and need no null test.
            if (!p || !printerHost().shell) throw std::runtime_error("the System Admin panel is closed.");
            return fn(c, *p, *printerHost().shell);
        });
    };
    const std::pair<const char*, ToolFn> rows[] = {
        {"Button368", withPanel(printerTool)},
        {"Button646", withPanel(complianceTool)},
        {"Button31", withPanel(welcomeTool)},
        // The two-minute timer reads this field: the test replaces what it held.
        {"Button373", [](ToolContext& c) {
             c.status(6, QStringLiteral("16711680"));
             return QStringLiteral("16711680");
         }},
    };
    // A button that already has a tool keeps it, so a repeated install adds no second entry.
    for (const auto& [name, fn] : rows)
        if (!toolFor(QString::fromLatin1(name))) registerTools({{name, fn}});
}

}  // namespace admin
