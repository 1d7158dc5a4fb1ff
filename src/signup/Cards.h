#pragma once
// Membership cards without widgets: the barcode settings, the member a card is
// printed for, the two sides of the standard and the Hanlow card, and the
// record of a printed front.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <optional>
#include <vector>

namespace db { class Connection; }
namespace print { class Canvas; }
struct Session;

namespace cards {

inline const QString kHanlow = QStringLiteral("Hanlow");
// The card layouts are in the dots of a 300 dpi card printer; other devices
// get them scaled to the same size.
constexpr int kCardDpi = 300;

// --- barset.ini: the barcode's left, top, width and height on the card back ---
struct BarSettings {
    int left = 0, top = 0, width = 0, height = 0;
};
// Reads the four lines into the session the first time in a login (barl "0").
// Throws files::FileError when the file is missing.
void readBarSettings(Session& s);
// The four values as whole numbers; nothing, with the reason, when one is not.
std::optional<BarSettings> barSettings(const Session& s, QString* why);

// The member number as typed, padded with "0" on the left to eight characters.
QString padded(const QString& typed);

// The policy row a card is printed from: the first in force of the number,
// else its first row; with its branch's telephone and fax.
struct CardMember {
    bool found = false;
    bool inForce = false;          // status 3, 8 or 9
    QString lidno, title, ini, sur, idno, branch, branchTel, branchFax;
    QDate inception;               // datadr
    bool hanlow() const { return branch == kHanlow; }
};
CardMember readMember(db::Connection& c, const QString& lidno);

// The bitmaps of the program folder a print needs: card1.BMP and logo.bmp
// always, card2.BMP for a Hanlow front. Throws files::FileError naming a
// missing or unreadable one.
struct Art {
    QImage front, logo;
};
Art loadArt(const QString& folder, bool hanlowFront);

// The sides, in the card printer's dots.
void drawFront(print::Canvas& c, const CardMember& m, const Art& art, const QString& longName);
void drawBack(print::Canvas& c, const CardMember& m, const Art& art, const BarSettings& bar, int printSpaceRep);
// The barcode's caption for a member.
inline QString barcodeCaption(const QString& lidno) { return QLatin1Char('P') + lidno; }

// After a front is printed: the member number's count of cards goes up by one
// on each of its policy rows, a card row is written unless the number had one
// in the last ten minutes, and its waiting requests are done. One transaction.
struct Recorded {
    int cardNr = 0;                // the new count
    bool inserted = false;         // a cards row was written
    int requestsDone = 0;
};
Recorded recordFront(db::Connection& c, const Session& s, const CardMember& m);

// The card queue: waiting requests in the order they came.
struct Request {
    QString lidno, operatorName, receipt;
    QDate date;
};
std::vector<Request> waiting(db::Connection& c);

}  // namespace cards
