/*
 * Builds two signings, each pairing a page to show with what OK does. The declaration's OK files
 * one document and then calls back. The new-member OK carries out one step per signature: it reads
 * the current state, keeps the bitmap, has the document built and sets the next state, from which
 * the following page is chosen.
 */
#include "signature/Flows.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <stdexcept>

#include "platform/db/Db.h"
#include "shared/Files.h"
#include "signature/Documents.h"
#include "signature/Filing.h"
#include "signature/NewMemberSteps.h"

namespace signature {

qlonglong fileDeclaration(const Declaration& d, const FilingContext& ctx, const QImage& signature) {
    // One reading of the clock serves the stamp, file name and description, so they agree: at
    // 9:05:03 the name ends in -5-3.pdf.
    const QDateTime now = ctx.now ? ctx.now() : QDateTime::currentDateTime();
    // Built whole before anything is written, so a failure files nothing.
    const QByteArray bytes = onePageDocument(declarationContent(d, ctx.branch, now, signature));
    db::Connection& c = ctx.db();
    // The table is found before the copy is written, so a failure here leaves no file; a failed
    // insert afterwards does leave the copy.
    const QString table = ctx.imageTable(c, d.memberNo);
    writeCopy(ctx.reportsFolder, declarationFileName(d.memberNo, now), bytes);
    return fileDocument(c, table, {d.memberNo, declarationDescription(now.date()), QStringLiteral("pdf"), ctx.user, bytes});
}

Signing declarationSigning(const Declaration& d, FilingContext ctx, std::function<void()> handedOver) {
    Signing s;
    s.kind = QStringLiteral("arrears");
    s.title = kDeclarationTitle;
    s.page = [d] { return std::optional<Page>(declarationPage(d)); };
    s.ok = [d, ctx = std::move(ctx), handedOver = std::move(handedOver)](const Signed& sig) {
        fileDeclaration(d, ctx, sig.signature);
        if (handedOver) handedOver();
    };
    return s;
}

Signing newMemberSigning(NewMemberHooks h) {
    Signing s;
    s.kind = QStringLiteral("newmember");
    s.title = kNewMemberTitle;
    s.page = [h] {
        const QString state = h.state();
        if (auto p = newMemberPage(state, h.applicant())) return p;
        return h.mandatePage ? h.mandatePage(state) : std::nullopt;
    };
    s.ok = [h](const Signed& sig) {
        const QString state = h.state();
        if (!isNewMemberState(state)) return;
        const NewMemberStep step = newMemberStep(state, h.payMethod ? h.payMethod() : QString());
        if (!step.bitmapFile.isEmpty()) {
            QDir().mkpath(h.reportsFolder);
            const QString path = QDir(h.reportsFolder).filePath(step.bitmapFile);
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            if (!sig.signature.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
                throw std::runtime_error(QStringLiteral("The signature cannot be kept in %1").arg(path).toStdString());
            files::saveWhole(path, bmp);
        }
        if (step.document) {
            if (!h.document) throw std::runtime_error("This document cannot be signed here yet");
            const QString before = h.caption();
            h.setCaption(QStringLiteral("Please Wait !"));
            // Lets the waiting caption be painted, since document() then runs on this same thread.
            QCoreApplication::processEvents();
            try {
                h.document(state, sig.signature);
            } catch (...) {
                h.setCaption(before);
                throw;
            }
            h.setCaption(before);
        }
        // Reached only when nothing above threw, so a failure keeps the state and the same page is
        // signed again. The step's own caption must come after the old one is restored, or it
        // would be overwritten.
        h.setState(step.next);
        if (!step.caption.isEmpty()) h.setCaption(step.caption);
        if (step.hidePanel && h.hidePanel) h.hidePanel();
    };
    return s;
}

}  // namespace signature
