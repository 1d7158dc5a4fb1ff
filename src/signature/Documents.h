#pragma once
// The signed documents: one A4 page with a title, body lines, the signature
// block at the foot and the signature picture; built in memory. Positions are
// PDF points from the page's bottom-left corner, as the documents are laid out.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <optional>
#include <vector>

namespace signature {

struct Declaration;

struct SignatureBlock {
    QString branch;       // "Signed at <branch> on this <day> day of <month>"
    QString month;        // the month text the document asks for
    QString signer;       // "Signed by : <signer>"
};

struct OnePage {
    QString title;                 // Arial 12 at y 800
    int titleX = 40;
    QStringList body;              // Arial 10 at x 40, from y 770 down, 20 points apart
    struct Placed { int x, y; QString text; };
    std::vector<Placed> placed;    // further Arial 10 lines at their own places
    std::optional<SignatureBlock> block;
    QImage signature;              // its ink drawn at (300, 60), 200 × 140 points; its white shows what lies under it
    QDateTime now;                 // the day of the block and its stamp line
};

QByteArray onePageDocument(const OnePage& d);

// English month name of the date.
QString monthName(const QDate& d);
// "February 2016": a date's month name and year.
QString monthYear(const QDate& d);
// Year-month-day hour:minute:second without zero padding (2016-1-8 9:5:3).
QString stamp(const QDateTime& t);
// The block's three lines.
QStringList blockLines(const SignatureBlock& b, const QDateTime& now);

// --- the arrears declaration ---
// The declaration signed by the payer at the operator's branch.
OnePage declarationContent(const Declaration& d, const QString& branch, const QDateTime& now, const QImage& signature);
// client-dec-<member>-<minute>-<second>.pdf
QString declarationFileName(const QString& memberNo, const QDateTime& now);
// "Client Declaration <year>-<month>-<day>"
QString declarationDescription(const QDate& today);

// A page of texts at their own places with one picture (its ink only, over
// the texts): the amendment documents.
struct PlacedText { int x = 0, y = 0; QString text; int size = 10; };
QByteArray placedDocument(const QList<PlacedText>& texts, const QImage& picture, int x, int y, int w, int h);

}  // namespace signature
