#pragma once
// The documents a branch applicant signs, built in memory: the four-page
// application (the application for membership and the three-page compliance
// record) and the debit-order or stop-order mandate.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <array>
#include <vector>

#include "signature/SignupPages.h"

namespace signature {

// The head office's address and numbers printed on the application.
struct HeadOffice {
    QString street, town, box, postalTown, postalCode, tel, fax, complianceFax;
};

struct ApplicationContent {
    QString surname, names, id;
    QString telHome, telWork, cell;
    QString careOf, box, city, code;
    QString plan, premium, age;
    QDate join;
    QString payMethod, title, gender, married;
    struct Person {
        QString relation, surname, names, id, gender;
    };
    std::vector<Person> dependants;     // the first seven are printed
    QString benName, benRel, benId;
    QString otherPolicies, otherDetails;
    std::array<bool, 5> considered{};   // Economy, Luxury, Express, Pensioner, Old Age
    QString representative;
    QDateTime now;
    HeadOffice office;
    QImage logo1, logo2;                // a missing logo leaves its place empty
    // The signatures of pages 1 to 5: the applicant on 1 to 3, the representative on 4 and 5.
    std::array<QImage, 5> signatures;
};

QByteArray applicationDocument(const ApplicationContent& a);
// newmem + hour + minute + second + ".pdf", without padding.
QString applicationFileName(const QDateTime& now);

// The mandates, one page each, signed by the account holder or the payer.
QByteArray debitOrderMandate(const MandateValues& v, const MandateCompany& c, const QString& branch, const QDateTime& now,
                             const QImage& signature);
QByteArray stopOrderMandate(const MandateValues& v, const MandateCompany& c, const QString& branch, const QDateTime& now,
                            const QImage& signature);
inline const QString kMandateFileName = QStringLiteral("Stop Order sign branch.pdf");

}  // namespace signature
