#pragma once
// The letters to a member: the welcome letter (printed and as a PDF) and the
// Velto and group amendment letters, drawn in the dots of a 600 dpi page
// printer; and the post record of what went out. No widgets.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <vector>

#include "members/Printout.h"

class Config;
class QImage;
struct Session;

namespace letters {

// The group's addresses on the letterheads (hvx.conf, lines joined by "|").
struct Office {
    QString heading;
    QStringList lines;
};
struct Letterhead {
    // Head office, Borelo, Gorvik (first row); Castry, Davelo, Fenmar (second row).
    std::array<Office, 6> offices;
    QStringList postal;   // box line, postal town, postal code
    QString slogan;
};
Letterhead letterhead(const Config& c);

// A dependant as the amendment letters list them (every row of the member number).
struct Dependant {
    QString initials, surname, id, premium, status;
    QDate birth, statusDate;
};
std::vector<Dependant> dependants(db::Connection& c, const QString& member);

// "5 March 2016"; "5/3/2016".
QString longDate(const QDate& d);
QString dmy(const QDate& d);

void groupLetterhead(print::Canvas& c, const Letterhead& h, const QImage& logo);
void veltoLetterhead(print::Canvas& c, const Letterhead& h, const QImage& logo);
// The welcome letter on paper, letterhead included.
void welcome(print::Canvas& c, const printout::Record& r, const Letterhead& h, const QImage& logo, const QDate& today);
// The welcome letter as a one-page PDF document.
QByteArray welcomePdf(const printout::Record& r, const Letterhead& h, const QImage& logo, const QDateTime& now);

enum class Amendment { Velto, Group };
// An amendment letter with its letterhead; telephone: the installation's number.
void amendment(print::Canvas& c, Amendment kind, const printout::Record& r, const std::vector<Dependant>& deps, const Letterhead& h,
               const QImage& logo, const QString& text, const QString& telephone, const QDate& today);

// What the post record says went out.
QString whatSent(bool amendment, bool card, bool includeWelcome);
struct Post {
    QString member, memberBranch, recruiter, whatsend;
    bool handedOver = false;
};
struct Posted {
    qint64 id = 0;
    QString branch, ref;
};
// The post row with the branch's next post reference, its audit row and,
// when handed over, the stamp and the member's note; one transaction.
Posted recordPost(db::Connection& c, const Session& s, const Post& p);

}  // namespace letters
