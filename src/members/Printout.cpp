#include "members/Printout.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>

#include "platform/db/Db.h"
#include "platform/print/Canvas.h"

namespace printout {

namespace {

QString shortDate(const QDate& d, const QString& format) { return d.isValid() ? d.toString(format) : QString(); }

QString ymd(const QDate& d) {
    return d.isValid() ? QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()) : QString();
}

// Spaces after a name of length L (7 to 24), and after an ID number of length L (0 to 13).
int nameFill(qsizetype l) {
    static const int fill[] = {27, 26, 25, 23, 22, 21, 19, 17, 15, 13, 10, 9, 7, 6, 5, 3, 2, 1};   // L = 7 ... 24
    return l >= 7 && l <= 24 ? fill[l - 7] : 0;
}
int idFill(qsizetype l) {
    static const int fill[] = {19, 18, 17, 16, 15, 14, 13, 11, 9, 7, 6, 4, 3, 1};   // L = 0 ... 13
    return l >= 0 && l <= 13 ? fill[l] : 0;
}

std::optional<int> whole(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

QStringList slotStatuses(db::Connection& c, const std::vector<Slot>& slots) {
    QStringList out;
    if (slots.empty()) return out;
    db::Params numbers;
    QStringList marks;
    for (const Slot& s : slots) {
        numbers << s.number;
        marks << QStringLiteral("?");
    }
    QHash<QString, QString> byNumber;
    for (const db::Row& r : c.query(QStringLiteral("select l.lidno, g.GenericDescriptionENG as d from lededata l "
                                                   "left join generics g on g.GenGroupID = 10 and g.GenericID = l.status "
                                                   "where l.lidno in (") +
                                        marks.join(QStringLiteral(", ")) + QStringLiteral(") order by l.tranid"),
                                    numbers))
        if (!byNumber.contains(r.str(u"lidno"))) byNumber.insert(r.str(u"lidno"), r.str(u"d"));
    for (const Slot& s : slots) out << byNumber.value(s.number);
    return out;
}

std::vector<Note> notes(db::Connection& c, const QString& member, const QString& shortDateFormat) {
    std::vector<Note> out;
    for (const db::Row& r : c.query(QStringLiteral("select TranUserId, TranDate, TranDescr, TranComment from tblcomments where LidNo = ?"),
                                    {member})) {
        const QDateTime d = r.dateTime(u"TranDate");
        out.push_back({r.str(u"TranUserId"), d.isValid() ? d.toString(shortDateFormat + QStringLiteral(" hh:mm:ss")) : QString(),
                       r.str(u"TranDescr"), r.str(u"TranComment")});
    }
    return out;
}

QString dependantLine(const Dependant& d) {
    QString name = d.initials + QLatin1Char(' ') + d.surname;
    name += QString(nameFill(name.size()), QLatin1Char(' '));
    const QString id = d.id + QString(idFill(d.id.size()), QLatin1Char(' '));
    const QString gender = d.gender.size() < 6 ? d.gender + QStringLiteral("  ") : d.gender;
    return QStringLiteral("  ") + name + id + QStringLiteral("  ") + gender + QStringLiteral("  ") + d.relation.leftJustified(10) +
           QLatin1Char(' ') + d.age.leftJustified(6) + QStringLiteral("   ") + d.premium.leftJustified(4) + QLatin1Char(' ') +
           d.status.leftJustified(11) + QLatin1Char(' ') + d.statusDate;
}

Lines lines(const Record& r, const QStringList& slotStatus, const std::vector<Note>& notes, const QString& operatorName,
            const QDateTime& now, const QString& fmt) {
    Lines out;
    const auto total = whole(r.totalPremium);
    if (!total) {
        out.error = QStringLiteral("The premium \"%1\" is not a whole number: the member was not printed.").arg(r.totalPremium);
        return out;
    }
    int sum = *total;
    for (const Slot& s : r.slots) {
        const auto p = whole(s.premium);
        if (!p) {
            out.error = QStringLiteral("The premium \"%1\" of policy %2 is not a whole number: the member was not printed.").arg(s.premium, s.number);
            return out;
        }
        sum += *p;
    }
    QStringList& l = out.lines;
    const QString sp3 = QStringLiteral("   ");
    l << QStringLiteral("  ")
      << QStringLiteral("                           Membership Details      ") + ymd(now.date()) + QStringLiteral("    ") +
             QString::number(now.time().hour()) + QLatin1Char(':') + QString::number(now.time().minute()) +
             QStringLiteral("    Operator : ") + operatorName
      << sp3
      << QStringLiteral("   Member : ") + r.member + QStringLiteral("      ") + r.title + QLatin1Char(' ') + r.initials + QLatin1Char(' ') + r.surname
      << QStringLiteral("  Id Nr : ") + r.id + QStringLiteral("          Gender : ") + r.gender + QStringLiteral("           Language : ") + r.language
      << QStringLiteral("  Comp : ") + r.company + QStringLiteral("         Policy : ") + r.policy + QStringLiteral("         Cover : ") + r.cover
      << QStringLiteral("  Policy Date : ") + shortDate(r.policyDate, fmt) + QStringLiteral("        Status : ") + r.status +
             QStringLiteral("        Status Date : ") + shortDate(r.statusDate, fmt)
      << QStringLiteral("  E-Mail : ") + r.email + QStringLiteral("      Recruiter : ") + r.recruiter + QStringLiteral("      Marriage : ") +
             r.marriage + QStringLiteral("         Age : ") + r.age
      << QStringLiteral("  Physical Address : ") + r.physical1 + sp3 + r.physical2 + sp3 + r.physical3 + sp3 + r.physicalCode
      << QStringLiteral("  Postal Address : ") + r.postal1 + sp3 + r.postal2 + sp3 + r.postal3 + sp3 + r.postalCode
      << QStringLiteral("  Telephone   Cell : ") + r.cell + QStringLiteral("      Home : ") + r.home + QStringLiteral("      Work : ") + r.work
      << QStringLiteral("  Recruiter : ") + r.recruiter + QStringLiteral("              Recruite date : ") + ymd(r.recruitDate)
      << sp3 << QStringLiteral("  Dependants : ")
      << QStringLiteral("  Name                                    Id Nr                   Gender     Relation        Age    Premie   Status       Join-date ");
    for (const Dependant& d : r.dependants)
        if (!d.initials.isEmpty()) l << dependantLine(d);
    l << sp3
      << QStringLiteral("  Join date : ") + shortDate(r.joinDate, fmt) + QStringLiteral("        Claim Date : ") + shortDate(r.claimDate, fmt) +
             QStringLiteral("         Premium : ") + r.totalPremium;
    if (!r.slots.empty()) {
        l << QStringLiteral("  Additional / Extra Policies");
        for (size_t i = 0; i < r.slots.size(); ++i)
            l << QStringLiteral("  Policy : ") + r.slots[i].number + QStringLiteral("    Premium : ") + r.slots[i].premium +
                     QStringLiteral("    Status : ") + slotStatus.value(qsizetype(i));
        l << QStringLiteral("  Total Premium  : ") + QString::number(sum);
    }
    l << QStringLiteral("  Paid to : ") + shortDate(r.paidTo, fmt) + QStringLiteral("         Pay method : ") + r.payMethod
      << QStringLiteral("  Beneficiary   Name : ") + r.benName + QStringLiteral("      ID Nr : ") + r.benId + QStringLiteral("      Relation : ") + r.benRel;
    if (r.payMethod == QLatin1String("Debit Order"))
        l << QStringLiteral("  Debit Order Bank Details")
          << QStringLiteral("  Account Name : ") + r.accName + QStringLiteral("   Bank Name : ") + r.bankName + QStringLiteral("   Branch Nr : ") + r.branchNr
          << QStringLiteral("  Account Nr : ") + r.accNr + QStringLiteral("   Account Tipe : ") + r.accType + QStringLiteral("  Start Date : ") +
                 shortDate(r.debitStart, fmt) + QStringLiteral(" Day Deduct : ") + r.bankDay;
    if (r.payMethod == QLatin1String("Stop Order"))
        l << QStringLiteral("  Stop Order Details ")
          << QStringLiteral("  Employer : ") + r.employer1 + QStringLiteral("  ") + r.employer2 + QStringLiteral("   Salary Nr : ") + r.salaryNr
          << QStringLiteral("  Payer name : ") + r.payer + QStringLiteral("   Payer ID : ") + r.payerId + QStringLiteral("   Start date : ") +
                 shortDate(r.stopStart, fmt);
    l << QStringLiteral("  ") << QStringLiteral(" Notes : ");
    for (const Note& n : notes) {
        l << QStringLiteral("  User : ") + n.user + QStringLiteral("       Date : ") + n.date + QStringLiteral("       Description : ") + n.description;
        // A note of several lines keeps them.
        for (const QString& part : QString(n.comment).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'))) l << part;
    }
    return out;
}

QStringList wrap(const QStringList& lines) {
    // The buffer is a screen memo: Arial 12 at 96 dots per inch, 777 pixels wide.
    static const QImage screen = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    const QFontMetrics fm(QFont(QStringLiteral("Arial"), 12), &screen);
    const int width = 777;
    QStringList out;
    for (QString line : lines) {
        while (fm.horizontalAdvance(line) > width) {
            qsizetype cut = -1;
            for (qsizetype i = line.size() - 1; i > 0; --i)
                if (line.at(i) == QLatin1Char(' ') && fm.horizontalAdvance(line.left(i)) <= width) {
                    cut = i;
                    break;
                }
            if (cut <= 0) break;   // a word wider than the buffer stays whole
            out << line.left(cut);
            line = line.mid(cut + 1);
        }
        out << line;
    }
    return out;
}

void draw(print::Canvas& c, const QStringList& lines, int receiptPitch, int reportPitch) {
    c.setFont({.name = QStringLiteral("Arial"), .size = 10});
    const int height = c.textHeight(QStringLiteral("M"));
    int shift = 0;   // how far up the lines of a later page move
    for (int i = 0; i < lines.size(); ++i) {
        int y = i < 4 ? i * receiptPitch : i * reportPitch - shift;
        if (i >= 4 && y + height > c.pageHeight() && y > reportPitch) {
            c.newPage();
            shift = i * reportPitch - reportPitch;
            y = reportPitch;
        }
        c.text(30, y, lines[i]);
    }
}

std::optional<QStringList> range(const QString& from, const QString& to) {
    const auto digits = [](const QString& s) {
        if (s.isEmpty()) return false;
        for (QChar ch : s)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
        return true;
    };
    if (!digits(from) || !digits(to)) return std::nullopt;
    const qulonglong a = from.toULongLong(), b = to.toULongLong();
    if (b < a) return std::nullopt;
    QStringList out;
    for (qulonglong n = a; n <= b; ++n) out << QString::number(n).rightJustified(8, QLatin1Char('0'));
    return out;
}

}  // namespace printout
