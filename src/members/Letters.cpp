#include "members/Letters.h"

#include <QtGui/QImage>

#include "members/Post.h"
#include "platform/db/Db.h"
#include "platform/db/NotEditors.h"
#include "platform/pdf/Pdf.h"
#include "platform/print/Canvas.h"
#include "shared/Audit.h"
#include "shared/Config.h"
#include "shared/Counters.h"
#include "shared/Session.h"

namespace letters {

namespace {

using print::Canvas;
using print::Font;

const QString kTimes = QStringLiteral("times");

Font times(int size, bool bold = false, bool underline = false) {
    return {.name = kTimes, .size = size, .bold = bold, .underline = underline};
}

struct Text {
    int x, y;
    QString s;
};
void write(Canvas& c, const Font& f, std::initializer_list<Text> texts) {
    c.setFont(f);
    for (const Text& t : texts) c.text(t.x, t.y, t.s);
}

QString fullName(const printout::Record& r) { return r.title + QLatin1Char(' ') + r.initials + QLatin1Char(' ') + r.surname; }

// Whole years between two dates: days / 365.25, truncated.
int years(const QDate& birth, const QDate& today) {
    if (!birth.isValid()) return 0;
    return int(birth.daysTo(today) * 4 / 1461);
}

struct OfficeDefault {
    const char* key;
    const char* heading;
    const char* lines;
};
const OfficeDefault officeDefaults[6] = {
    {"LetterheadHeadOffice", "HEAD OFFICE", "1 Main Road|Borelo|0001|Tel: 000 000 0000|Tel: 000 000 0001|Fax: 000 000 0002"},
    {"LetterheadBorelo", "BORELO", "Shop 1, Borelo Centre|1 Market Street|Borelo|0001|Tel: 000 000 0010|Fax: 000 000 0011"},
    {"LetterheadGorvik", "GORVIK", "1 Church Street|Gorvik|0002||Tel: 000 000 0020|Fax: 000 000 0021"},
    {"LetterheadCastry", "CASTRY", "1 Station Road|Castry|0003|Tel: 000 000 0030|Tel: 000 000 0031"},
    {"LetterheadDavelo", "DAVELO", "1 High Street|Davelo|0004|Tel: 000 000 0040|Fax: 000 000 0041"},
    {"LetterheadFenmar", "FENMAR", "1 Fenmar Building|Fenmar||Tel: 000 000 0050|Fax: 000 000 0051"},
};

QStringList configured(const Config& c, const char* key, const char* fallback) {
    const QString v = c.contains(QLatin1String(key)) ? c.value(QLatin1String(key)) : QString::fromLatin1(fallback);
    return v.split(QLatin1Char('|'));
}

// The group letterhead: first-row heading x, and the rows' y, in page dots.
const int kHeadX[3] = {950, 1840, 2810};
const int kRowY[2] = {280, 920};
const int kRowLines[2][6] = {{360, 440, 520, 600, 680, 760}, {990, 1070, 1150, 1230, 1310, 0}};

// Rows of labels and values: a label line in normal, its values in bold.
struct Value {
    int x;
    QString s;
};
void labelled(Canvas& c, int size, int x, int y, const QString& label, std::initializer_list<Value> values) {
    write(c, times(size), {{x, y, label}});
    c.setFont(times(size, true));
    for (const Value& v : values) c.text(v.x, y, v.s);
}

}  // namespace

Letterhead letterhead(const Config& c) {
    Letterhead h;
    for (int i = 0; i < 6; ++i)
        h.offices[size_t(i)] = {QString::fromLatin1(officeDefaults[i].heading), configured(c, officeDefaults[i].key, officeDefaults[i].lines)};
    h.postal = configured(c, "LetterheadPostal", "P.O. Box 1|Borelo|0001");
    h.slogan = configured(c, "LetterheadSlogan", "Caring for you and your family").join(QLatin1Char(' '));
    return h;
}

std::vector<Dependant> dependants(db::Connection& c, const QString& member) {
    std::vector<Dependant> out;
    for (const db::Row& r : c.query(QStringLiteral("select ini, sur, idno, gebdat, premie, status, statusdate from afhank "
                                                   "where lidno = ? order by tranid"),
                                    {member}))
        out.push_back({r.str(u"ini"), r.str(u"sur"), r.str(u"idno"), r.str(u"premie"), r.str(u"status"), r.date(u"gebdat"),
                       r.date(u"statusdate")});
    return out;
}

QString longDate(const QDate& d) {
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    if (!d.isValid()) return {};
    return QStringLiteral("%1 %2 %3").arg(d.day()).arg(QLatin1String(months[d.month() - 1])).arg(d.year());
}

QString dmy(const QDate& d) { return d.isValid() ? QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year()) : QString(); }

void groupLetterhead(Canvas& c, const Letterhead& h, const QImage& logo) {
    c.image(10, 230, 10 + logo.width(), 230 + logo.height(), logo);
    write(c, times(28, true), {{720, 50, QStringLiteral("HVX Group")}});
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const Office& o = h.offices[size_t(row * 3 + col)];
            write(c, times(8, true, true), {{kHeadX[col], kRowY[row], o.heading}});
            c.setFont(times(8, true));
            for (int i = 0; i < o.lines.size() && i < 6 && kRowLines[row][i]; ++i) c.text(kHeadX[col], kRowLines[row][i], o.lines[i]);
        }
    write(c, times(8, true), {{3670, 280, QStringLiteral("ALL BRANCHES")}, {3670, 360, QStringLiteral("POSTAL ADDRESS")}});
    for (int i = 0; i < h.postal.size() && i < 3; ++i) c.text(3670, 440 + 80 * i, h.postal[i]);
}

void veltoLetterhead(Canvas& c, const Letterhead& h, const QImage& logo) {
    c.image(250, 400, 500, 820, logo);
    c.setPenWidth(30);
    c.line(510, 100, 510, 1100);
    c.setPenWidth(10);
    c.line(100, 850, 4200, 850);
    c.setPenWidth(1);
    write(c, times(36, true), {{2020, 100, QStringLiteral("VELTO")}});
    write(c, times(16, true), {{1320, 400, QStringLiteral("(Administrated by HVX Group)")}});
    c.setFont(times(11));
    for (int i = 0; i < h.postal.size() && i < 3; ++i) c.text(750, 870 + 90 * i, h.postal[i]);
    c.text(2040, 870, QStringLiteral("Head Office"));
    // Street, town, postal code, telephone and fax of head office.
    const QStringList& ho = h.offices[0].lines;
    const int pick[] = {0, 1, 2, 3, 5};
    for (int i = 0; i < 5; ++i) c.text(2040, 960 + 90 * i, ho.value(pick[i]));
}

namespace {

// The welcome letter's body: the same lines on paper and in the PDF, each at its own place.
struct BodyLine {
    int px, py;   // printed
    int dx, dy;   // in the PDF
    int size;
    bool bold;
};
const BodyLine kBody[] = {
    {250, 1570, 50, 250, 12, false}, {250, 1670, 50, 270, 12, false}, {250, 1780, 50, 290, 12, false},
    {250, 1890, 50, 310, 12, false}, {250, 2000, 50, 330, 12, false}, {350, 2110, 50, 350, 12, false},
    {300, 2450, 50, 400, 12, true},  {300, 2600, 50, 420, 12, false}, {300, 2750, 50, 440, 12, true},
    {300, 2900, 50, 470, 10, false}, {300, 3000, 50, 488, 10, false}, {300, 3200, 50, 524, 10, false},
    {300, 3300, 50, 542, 10, false}, {300, 3500, 50, 578, 10, false}, {300, 3600, 50, 596, 10, false},
    {300, 3700, 50, 614, 10, false}, {300, 3900, 50, 650, 10, true},  {300, 4000, 50, 668, 10, true},
    {300, 4200, 50, 704, 10, false}, {300, 4300, 50, 722, 10, false}, {300, 4400, 50, 738, 10, false},
    {300, 4800, 50, 790, 10, false}, {300, 4900, 50, 808, 10, false}, {300, 5300, 50, 980, 12, true},
    {300, 5420, 50, 1000, 12, true}, {2000, 6600, 300, 1100, 10, false},
};

QStringList welcomeTexts(const printout::Record& r, const Letterhead& h, const QDate& today, bool pdf) {
    return {
        QStringLiteral("   ") + fullName(r),
        QStringLiteral("   ") + r.postal1,
        QStringLiteral("   ") + r.postal2,
        QStringLiteral("   ") + r.postal3,
        QStringLiteral("   ") + r.postalCode,
        (pdf ? QStringLiteral("   ") : QString()) + longDate(today),
        QStringLiteral("POLICY NUMBER : ") + r.member,
        QStringLiteral("Dear ") + fullName(r),
        QStringLiteral(" YOUR PERSONAL HVX Group ASSOCIATION SCHEME"),
        QStringLiteral("HVX Group Association scheme welcomes you as one of our many esteemed clients. Be assured that you are"),
        QStringLiteral("now part of a dynamic and unique scheme with experts to advise you regarding the needs of you and your family."),
        QStringLiteral("The enclosed documents are valuable and must be kept in a safe place.  Please read these documents carefully."),
        QStringLiteral("and familiarize yourself with the contents thereof, and the procedure that must be followed in the event of a claim."),
        QStringLiteral("In the regrettable event of a claim clients must submit such in writing at the relevant branch within 60 days"),
        QStringLiteral("from the date of death. Certified copies of the deceased, and claimants, Identity documents as well as a BI-5 document"),
        QStringLiteral("(death certificate) will be necessary to submit the claim"),
        QStringLiteral("Kindly note that any benefits or cover under your membership is immediately suspended if premiums are in arrears."),
        QStringLiteral("It is therefore in your own interest to insure that funds are available in your bank account."),
        QStringLiteral("Should there be any change or amendments in your work, postal or residential address or your banking account particulars"),
        QStringLiteral("kindly advise us immediately.  If there is any uncertainty after the perusal of these documents please contact the"),
        QStringLiteral("advisers at our office at the above telephone numbers."),
        QStringLiteral("Thank you for your loyal support."),
        h.slogan,
        QStringLiteral("______________________________"),
        QStringLiteral("   Administrative Department"),
        QStringLiteral("Authorised Financial Services Provider"),
    };
}

void welcomeBody(Canvas& c, const QStringList& texts, bool pdf) {
    for (int i = 0; i < texts.size(); ++i) {
        const BodyLine& b = kBody[i];
        c.setFont(times(b.size, b.bold));
        c.text(pdf ? b.dx : b.px, pdf ? b.dy : b.py, texts[i]);
    }
}

}  // namespace

void welcome(Canvas& c, const printout::Record& r, const Letterhead& h, const QImage& logo, const QDate& today) {
    c.setFont(times(8, true));
    groupLetterhead(c, h, logo);
    welcomeBody(c, welcomeTexts(r, h, today, false), false);
}

QByteArray welcomePdf(const printout::Record& r, const Letterhead& h, const QImage& logo, const QDateTime& now) {
    // The page canvas counts 96 units to the inch.
    pdf::Document doc(pdf::Info{{}, QStringLiteral("Signature File"), QStringLiteral("Brenvale Signature"), now}, QPageSize(QPageSize::A4), 96);
    doc.placeImage(5, 715, 100, 100, logo);
    write(doc, times(28, true), {{125, 10, QStringLiteral("HVX Group")}});
    const int x[3] = {145, 295, 445};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const Office& o = h.offices[size_t(row * 3 + col)];
            write(doc, times(8, true, true), {{x[col], row == 0 ? 50 : 158, o.heading}});
            doc.setFont(times(8, true));
            // Gorvik's lines stand one line lower.
            const int first = row == 0 ? (col == 2 ? 74 : 62) : 170;
            for (int i = 0; i < o.lines.size() && i < (row == 0 ? 6 : 5); ++i) doc.text(x[col], first + 12 * i, o.lines[i]);
        }
    write(doc, times(8, true), {{595, 50, QStringLiteral("ALL BRANCHES")}, {595, 62, QStringLiteral("POSTAL ADDRESS")}});
    for (int i = 0; i < h.postal.size() && i < 3; ++i) doc.text(595, 74 + 12 * i, h.postal[i]);
    welcomeBody(doc, welcomeTexts(r, h, now.date(), true), true);
    doc.finish();
    return doc.bytes();
}

void amendment(Canvas& c, Amendment kind, const printout::Record& r, const std::vector<Dependant>& deps, const Letterhead& h,
               const QImage& logo, const QString& text, const QString& telephone, const QDate& today) {
    const bool velto = kind == Amendment::Velto;
    c.setFont(times(8, true));
    velto ? veltoLetterhead(c, h, logo) : groupLetterhead(c, h, logo);

    // The details box, under the text drawn later.
    int n = int(deps.size());
    if (n == 0 && r.payMethod.compare(QLatin1String("CASH"), Qt::CaseInsensitive) == 0) n = 1;
    if (r.payMethod == QLatin1String("Stop Order")) n += 3;
    if (r.payMethod == QLatin1String("Debit Order")) n += 3;
    c.fillRect(50, 2850, 4650, 4150 + 100 * n, Qt::white);
    c.setPenWidth(velto ? 10 : 1);
    c.rect(50, 2850, 4650, 4150 + 100 * n);
    c.setPenWidth(1);

    write(c, times(12), {
                            {250, 1470, QStringLiteral("   ") + fullName(r)},
                            {250, 1570, QStringLiteral("   ") + r.postal1},
                            {250, 1680, QStringLiteral("   ") + r.postal2},
                            {250, 1790, QStringLiteral("   ") + r.postal3},
                            {250, 1900, QStringLiteral("   ") + r.postalCode},
                            {350, 2010, longDate(today)},
                            {150, 2200, QStringLiteral("Dear ") + fullName(r)},
                        });
    write(c, times(12, true), {{150, 2400, QStringLiteral(" REF: Policy No: ") + r.member + QStringLiteral(" - AMENDMENT: ") + text}});
    write(c, times(12),
          {
              {100, 2600, velto ? QStringLiteral("We thank you for being a member of Velto / HVX Group. After the last changes made to your")
                                : QStringLiteral("We thank you for being a member of HVX Group. After the last changes made to your")},
              {100, 2700, QStringLiteral("policy your policy details now reflects as follows :")},
              {100, 2900, QStringLiteral("Member:                                                      ID:                                               Gender: ")},
              {100, 3000, QStringLiteral("Plan:                                              Status:                                      Status Date:")},
          });
    write(c, times(12, true), {
                                  {500, 2900, fullName(r)},
                                  {2070, 2900, r.id},
                                  {3500, 2900, r.gender},
                                  {370, 3000, r.policy.mid(10, 10) + QStringLiteral(" Plan")},
                                  {1850, 3000, r.status},
                                  {3300, 3000, dmy(r.statusDate)},
                              });
    labelled(c, 12, 100, 3200, QStringLiteral(" Postal Address: "),
             {{800, r.postal1 + QStringLiteral("   ") + r.postal2 + QStringLiteral("   ") + r.postal3 + QStringLiteral("   ") + r.postalCode}});
    labelled(c, 12, 100, 3300, QStringLiteral("Telephone Cell:                                     Home:                                    Work:"),
             {{780, r.cell}, {2020, r.home}, {3200, r.work}});
    write(c, times(12),
          {
              {100, 3500, QStringLiteral("Dependants")},
              {100, 3600, QStringLiteral("Name & Surname                                              ID                       Age    Premium       Status       Status-Date")},
          });

    int o = 3700;
    c.setFont(times(10, true));
    for (const Dependant& d : deps) {
        o += 100;
        c.text(100, o, d.initials + QLatin1Char(' ') + d.surname);
        c.text(1750, o, d.id);
        c.text(2670, o, QString::number(years(d.birth, today)));
        c.text(3020, o, d.premium);
        c.text(3440, o, d.status);
        c.text(4050, o, dmy(d.statusDate));
    }
    if (deps.empty()) {
        o = 3800;
        c.text(100, 3800, QStringLiteral(" No dependants on this policy."));
    }

    int e = o + 300;
    labelled(c, 10, 100, o + 200, QStringLiteral("Beneficiary:                                           ID:                                                   Relation:"),
             {{560, r.benName}, {1550, r.benId}, {3100, r.benRel}});
    labelled(c, 10, 100, o + 300,
             QStringLiteral("Pay Method:                                       Policy paid up till:                                                     Premium:"),
             {{560, r.payMethod}, {2000, dmy(r.paidTo)}, {3550, QStringLiteral("R ") + r.totalPremium}});
    if (r.payMethod == QLatin1String("Stop Order")) {
        labelled(c, 10, 100, o + 400, QStringLiteral("Employer Name 1:                                         Employer Name 2: "),
                 {{850, r.employer1}, {2300, r.employer2}});
        labelled(c, 10, 100, o + 500, QStringLiteral("Payer Name:                                            Payer ID:                                      Salary Nr:"),
                 {{650, r.payer}, {1800, r.payerId}, {3050, r.salaryNr}});
        e = o + 600;
    }
    if (r.payMethod == QLatin1String("Debit Order")) {
        labelled(c, 10, 200, e + 100, QStringLiteral(" Acc Name:                                           Bank:                                                   Branch Nr:"),
                 {{650, r.accName}, {1800, r.bankName}, {3300, r.branchNr}});
        labelled(c, 10, 200, e + 200, QStringLiteral(" Account Nr:                                  Account Type:                               Deduct Day:"),
                 {{650, r.accNr}, {1900, r.accType}, {3000, r.bankDay}});
        e += 300;
    }
    write(c, times(10),
          {
              {100, e + 200, QStringLiteral("Please notify us in writing within 30 days if you are not satisfied with the correctness of the above details,")},
              {100, e + 300, QStringLiteral("otherwise we would accept it as correct.")},
              {100, e + 400, QStringLiteral("Feel free to contact us on ") + telephone +
                                 QStringLiteral(" if you require any information regarding the above policy.")},
              {100, e + 500, QStringLiteral("Thank You and Kind Regards")},
          });
    write(c, times(10, true), {
                                  {100, e + 800, QStringLiteral("__________________________________")},
                                  {100, e + 900, QStringLiteral("Administrative Department")},
                                  {1700, 6600, QStringLiteral("Authorised Financial Services Provider")},
                              });
}

QString whatSent(bool amendment, bool card, bool includeWelcome) {
    QString what;
    if (amendment) what = QStringLiteral("amend letter");
    if (card) what = QStringLiteral("membership card");
    if (includeWelcome) what = QStringLiteral("welcome letter and membership card");
    return what;
}

Posted recordPost(db::Connection& c, const Session& s, const Post& p) {
    Posted out;
    out.branch = post::holdingBranch(p.memberBranch, p.recruiter);
    return db::inSave(c, [&] {
        Posted r = out;
        const auto ref = counters::take(c, QStringLiteral("nextpostref"), r.branch);
        r.ref = ref ? QString::number(*ref) : QString();
        c.exec(QStringLiteral("insert into postsend (lidno, lidbranch, datesend, sendby, whatsend, recby, brref) "
                              "values (?, ?, current_timestamp, ?, ?, 'Nobody', ?)"),
               {p.member, r.branch, s.UserName, p.whatsend, r.ref});
        r.id = qint64(c.lastInsertId());
        audit::write(c, s, QStringLiteral("Post send "));
        if (p.handedOver) {
            const db::NotAnEditor stamp(db::noteditor::Stamp);
            c.exec(QStringLiteral("update postsend set recdate = current_timestamp, formbackdate = current_timestamp, "
                                  "scandate = current_timestamp, recby = 'Post send', recbranch = 'Head Office', "
                                  "formback = 'Post send', scanby = 'Post send' where tranid = ?"),
                   {r.id});
            c.exec(QStringLiteral("insert into tblcomments (lidno, trandate, trandescr, trancomment, tranuserid, datemod) "
                                  "values (?, current_timestamp, 'Post send', ?, ?, current_timestamp)"),
                   {p.member, QStringLiteral("Post %1 send to member.").arg(r.id), s.UserName});
        }
        return r;
    });
}

}  // namespace letters
