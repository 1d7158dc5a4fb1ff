#pragma once
// The signings this subsystem carries itself: the arrears declaration and the
// new-member application pages. Each is a Signing built from what its caller
// knows; the sign-up builds its documents on the new-member steps.
#include <QtCore/QDateTime>
#include <functional>

#include "signature/Signing.h"

namespace db { class Connection; }

namespace signature {

struct FilingContext {
    std::function<db::Connection&()> db;
    QString user, branch;
    QString reportsFolder;
    // The member's image-library table, checked and quoted.
    std::function<QString(db::Connection&, const QString& memberNo)> imageTable;
    std::function<QDateTime()> now;
};

// --- the arrears declaration ---
// Files the signed declaration: the copy under the reports folder and the row
// among the member's documents. Returns the row's tranid.
qlonglong fileDeclaration(const Declaration& d, const FilingContext& ctx, const QImage& signature);
// The signing; once the declaration is filed handedOver() opens the receipt.
Signing declarationSigning(const Declaration& d, FilingContext ctx, std::function<void()> handedOver);

// --- the new-member application ---
struct NewMemberHooks {
    std::function<Applicant()> applicant;
    std::function<QString()> state;                       // the page-state label
    std::function<void(const QString&)> setState;
    std::function<QString()> caption;                     // the sign button's caption
    std::function<void(const QString&)> setCaption;
    std::function<QString()> payMethod;
    std::function<void()> hidePanel;                      // the capture panel, when nothing more is to be signed
    // The mandate pages ("debit", "stop") and the documents of "5", "debit" and
    // "stop", which belong to the sign-up; a document that throws leaves the
    // page to be signed again.
    std::function<std::optional<Page>(const QString& state)> mandatePage;
    std::function<void(const QString& state, const QImage& signature)> document;
    QString reportsFolder;                                // where sign1.bmp … sign6.bmp are kept
};
Signing newMemberSigning(NewMemberHooks h);

}  // namespace signature
