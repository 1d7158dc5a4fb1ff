#pragma once
// What a page puts on the signature window and on the pad: the window's
// document lines (label name and text, in order; a label a page does not name
// keeps the text of the previous signature) and the pad's texts.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

#include "signature/PadPage.h"

namespace signature {

using WindowLines = QList<QPair<QString, QString>>;

struct Page {
    WindowLines window;
    QList<PadText> pad;
};

// The labels of body lines 1 to 12: Label11 … Label15, then Label91 … Label97.
QString bodyLabel(int line);
// Sets the body heading (Label6) and all twelve body lines, those not given empty.
void setBody(WindowLines& w, const QString& heading, const QStringList& body);

// --- the new-member application (five pages before the mandate) ---
inline const QString kNewMemberTitle = QStringLiteral("HVX Group New Policy");

struct Applicant {
    QString first, surname;    // brfirst, BrSur
    QString idNo, cell;        // brid, Brcell
    QDate joinDate;            // brdate
    QString plan;              // Brpol
    QString premium;           // NewAmPrem
    QString otherPolicies;     // ComboBox319: "Yes" or "No"
    QString otherDetails;      // Edit789
};
// The page for page-state "1" to "5"; none for any other state.
std::optional<Page> newMemberPage(const QString& state, const Applicant& a);

// --- the arrears declaration ---
inline const QString kDeclarationTitle = QStringLiteral("HVX Group Policy Declaration");

struct Declaration {
    QString memberNo;                   // the open member (CurrentMem)
    QString initials, surname, idNo, cell;
    QString kind;                       // "1" premiums due, "2" double premium
    QString amount;                     // what must be paid (Label2866)
    QString payer;                      // typed on the arrears panel (Edit139)
};
Page declarationPage(const Declaration& d);
// The declaration's paragraphs after the first, by kind, each a list of lines;
// none for another kind.
QList<QStringList> declarationParagraphs(const QString& kind);
// Its first paragraph's three lines.
QStringList declarationOpening(const QString& memberNo);

}  // namespace signature
