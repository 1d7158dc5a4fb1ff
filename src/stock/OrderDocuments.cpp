// The documents of an order request (stored, listed, viewed and printed) and
// the printed order form.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"
#include "stock/OrderPanel.h"
#include "stock/OrderParts.h"
#include "stock/Saving.h"

namespace oreq = stock::orders;
namespace opart = stock::orderparts;

namespace {
// Gives one spelling for comparing types: "jpeg", "JPEG" and "jpg" all become "JPG". The stored
// type is a file suffix in whatever case the file had.
QString docType(const QString& type) {
    const QString t = type.toUpper();
    return t == QLatin1String("JPEG") ? QStringLiteral("JPG") : t;
}

// A file of the reports folder with a name no other view uses; empty when it cannot be written.
QString writeDocumentFile(const QByteArray& bytes, const QString& type) {
    // The type becomes the suffix of the copy, so "png" gives a name ending in ".png". A document
    // stored without a type ends in ".dat".
    return files::saveCopy(files::reportsFolder(), QStringLiteral("tempFile"), QLatin1Char('.') + (type.isEmpty() ? QStringLiteral("dat") : type), bytes);
}
}  // namespace

// Builds two panels: Panel35 lists an order's documents and takes new ones, and Panel36 shows one
// as a picture. Both work on the order in currord.
void OrderPan::buildDocuments() {
    Panel35 = ui::hiddenPanel(this, "Panel35", 190, 100, 410, 270);
    QWidget* p = Panel35;
    ui::title(p, "Panel35Title", QStringLiteral("Order Images"), 10, 8, 11);
    ComboBox43 = ui::captionLeft(p, QStringLiteral("Document :"), ui::combo(p, "ComboBox43", 95, 40, 210, 21, false));
    ViewOrdImag = ui::button(p, "ViewOrdImag", QStringLiteral("View"), 315, 38, 75);
    ui::label(p, "Panel35Upload", QStringLiteral("Add a document"), 10, 76);
    Edit240 = ui::captionLeft(p, QStringLiteral("Image"), ui::edit(p, "Edit240", 95, 98, 250));
    Upname = ui::button(p, "Upname", QStringLiteral("?"), 355, 96, 35);
    Edit241 = ui::captionLeft(p, QStringLiteral("Description"), ui::edit(p, "Edit241", 95, 126, 250));
    Edit241->setMaxLength(255);
    UploadOrdImag = ui::button(p, "UploadOrdImag", QStringLiteral("UpLoad"), 95, 156);
    OrdDocMsg = opart::messageLabel(p, "OrdDocMsg", 10, 190, 390, 34);
    CloseOrdImag = ui::button(p, "CloseOrdImag", QStringLiteral("Close"), 320, 235);
    ui::onClick(ViewOrdImag, [this] { ViewOrdImagClick(); });
    ui::onClick(Upname, [this] { UpnameClick(); });
    ui::onClick(UploadOrdImag, [this] { UploadOrdImagClick(); });
    ui::onClick(CloseOrdImag, [this] { CloseOrdImagClick(); });

    Panel36 = ui::hiddenPanel(this, "Panel36", 150, 4, 480, 487);
    p = Panel36;
    ui::title(p, "Panel36Title", QStringLiteral("View Image"), 10, 8, 11);
    ScrollBox36 = ui::make<QScrollArea>(p, "ScrollBox36");
    ScrollBox36->setGeometry(10, 32, 460, 405);
    Image3 = ui::make<QLabel>(ScrollBox36, "Image3");
    // The scroll area leaves its widget at the size given here. showDocument scales pictures to
    // fit the same 722 by 802, so the two must change together.
    Image3->resize(722, 802);
    Image3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox36->setWidget(Image3);
    Label1201 = ui::label(p, "Label1201", QString(), 10, 459, 40, 16);
    Label1202 = ui::label(p, "Label1202", QString(), 60, 459, 40, 16);
    // Hidden, but in use: it holds the path of the picture on view. PrOrdImagClick prints from
    // that path and takes an empty text to mean that nothing is shown.
    Label1202->hide();
    ViewMsg = opart::messageLabel(p, "ViewMsg", 60, 442, 230, 40);
    PrOrdImag = ui::button(p, "PrOrdImag", QStringLiteral("Print"), 310, 455);
    ClOrdImag = ui::button(p, "ClOrdImag", QStringLiteral("Close"), 395, 455);
    ui::onClick(PrOrdImag, [this] { PrOrdImagClick(); });
    ui::onClick(ClOrdImag, [this] { ClOrdImagClick(); });
}

// Opens the document panel with a fresh list and empty upload fields. UploadOrdImagClick also
// calls it to reread the list after a save that turned out to be on file already.
void OrderPan::OrderImagsClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Panel35->show();
        Panel35->raise();
        say(OrdDocMsg, QString());
        ComboBox43->clear();
        Edit240->clear();
        Edit241->clear();
        for (const db::Row& r : w.db().query(QStringLiteral("select description from orderimage where lidno = ? order by tranid"), {currord}))
            ComboBox43->addItem(r.str(u"description"));
        // Adding to an empty box can select its first entry; this leaves the choice to the user.
        // With nothing chosen, showDocument asks for a document.
        ComboBox43->setCurrentIndex(-1);
    });
}

void OrderPan::UpnameClick() {
    w.session.touch();
    const QString f = dialogs::current().openFile(QStringLiteral("Open"), QString());
    // A cancelled dialog gives an empty name, and the path already in the field then stays.
    if (!f.isEmpty()) Edit240->setText(f);
}

void OrderPan::UploadOrdImagClick() {
    w.session.touch();
    const QString path = Edit240->text(), description = Edit241->text();
    if (path.isEmpty() || description.isEmpty()) {
        say(OrdDocMsg, QStringLiteral("Choose the file and type its description."));
        return;
    }
    // The check goes by the path, before the whole file is read into memory and sent to the
    // database.
    if (const QString big = files::blobRefusal(path, w.session); !big.isEmpty()) {
        say(OrdDocMsg, big);
        return;
    }
    // The file first: one that cannot be read leaves nothing behind.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        say(OrdDocMsg, QStringLiteral("The file %1 could not be read: %2").arg(path, f.errorString()));
        return;
    }
    const QByteArray bytes = f.readAll();
    // Takes what follows the last dot: "scan.v2.jpeg" is stored as "jpeg". A name without a dot
    // gives an empty type.
    const QString type = QFileInfo(path).suffix();
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The rights as they stand now (a read of the users row): inside the guard.
        if (!oreq::mayUseOrders(w.session)) return say(OrdDocMsg, oreq::text::kNoOrdersRight);
        // In a save of its own: a lost answer is looked up, so a second press never stores the document twice.
        switch (stock::save(w, docHold_, QStringLiteral("The document \"%1\"").arg(description), ui::entries(this), [&] {
            db::inSave(w.db(), [&] {
                w.db().exec(QStringLiteral("insert into orderimage (lidno, description, imagetype, imageblob) values (?, ?, ?, ?)"),
                            {currord, description, type, bytes});
            });
        })) {
        // The path and description stay in their fields, so the user can try again.
        case stock::Ran::NotSaved: return;
        // The document is on file from an earlier attempt, so the list is read again instead of
        // adding an entry that may already be there.
        case stock::Ran::WasSaved: return OrderImagsClick();
        case stock::Ran::Saved: break;
        }
        ComboBox43->addItem(description);
        Edit240->clear();
        Edit241->clear();
        say(OrdDocMsg, QStringLiteral("\"%1\" was stored with order request %2.").arg(description, currord), true);
    });
}

// Deletes the temporary copy behind the picture and forgets its path. It may be called when there
// is none, as showDocument does before a first view.
void OrderPan::dropViewFile() {
    if (!viewFile_.isEmpty()) QFile::remove(viewFile_);
    viewFile_.clear();
}

// Shows the chosen document of the current order; three click handlers share it. A PDF goes to the
// viewer panel, a picture to Panel36, and anything that will not load leaves a message there.
void OrderPan::showDocument() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString description = ComboBox43->currentText();
        // Documents are found by description, which need not be unique within an order. Of two
        // with the same text, the one with the lowest tranid is shown.
        const auto rows = w.db().query(QStringLiteral("select imagetype, imageblob from orderimage where lidno = ? and description = ? "
                                                      "order by tranid limit 1"),
                                       {currord, description});
        // The query has already succeeded here. Had it failed, the previous picture would still be
        // on view with its file in place. From here on the old view is wiped completely, so each
        // outcome below starts from an empty panel.
        dropViewFile();
        Image3->clear();
        Label1201->clear();
        Label1202->clear();
        say(ViewMsg, QString());
        if (rows.empty()) {
            say(ViewMsg, description.isEmpty() ? QStringLiteral("Choose a document under \"Images\" of the order details first.")
                                               : QStringLiteral("Order request %1 has no document \"%2\".").arg(currord, description));
            Panel36->show();
            Panel36->raise();
            return;
        }
        const QString type = rows.first().str(u"imagetype");
        const QByteArray bytes = rows.first().bytes(u"imageblob");
        if (docType(type) == QLatin1String("PDF")) {
            // A PDF goes to the shared viewer; its file goes when that viewer closes.
            auto* pdf = w.get<PdfPanel>();
            // The viewer may still be open on an earlier PDF, in which case that file has not been
            // removed by the closing handler.
            if (!pdfFile_.isEmpty()) QFile::remove(pdfFile_);
            pdfFile_ = writeDocumentFile(bytes, type);
            if (pdf) {
                pdf->showFile(pdfFile_);
                // Each view adds a connection that ends at its first click; lasting ones would
                // pile up on the shared viewer. If two PDFs were opened before closing, the second
                // handler finds the path empty and does nothing.
                QObject::connect(pdf->ClosePdf, &QPushButton::clicked, this, [this] {
                    if (!pdfFile_.isEmpty()) QFile::remove(pdfFile_);
                    pdfFile_.clear();
                }, Qt::SingleShotConnection);
            }
            return;
        }
        viewFile_ = writeDocumentFile(bytes, type);
        QPixmap pm;
        if (pm.load(viewFile_)) {
            // The proportions are kept: a picture of 1444 by 802 becomes 722 by 401. Smaller
            // pictures are enlarged in the same way.
            Image3->setPixmap(pm.scaled(722, 802, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            // Path and type are set only after the picture has loaded, so printing cannot pick up
            // a document that could not be shown.
            Label1202->setText(viewFile_);
            Label1201->setText(type);
        } else {
            // Nothing is on view that could be printed from this copy, so it is removed at once.
            dropViewFile();
            say(ViewMsg, QStringLiteral("\"%1\" (%2) cannot be shown as a picture.").arg(description, type));
        }
        Panel36->show();
        Panel36->raise();
    });
}

void OrderPan::ViewOrdImagClick() { showDocument(); }
void OrderPan::iMAG3Click() { showDocument(); }
void OrderPan::Imag5Click() { showDocument(); }

void OrderPan::PrOrdImagClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The label shows the type as stored. Put in its common spelling, a "jpeg" document passes
        // the check for JPG below.
        const QString type = docType(Label1201->text());
        if (Label1202->text().isEmpty()) {
            say(ViewMsg, QStringLiteral("No document is shown."));
            return;
        }
        if (type != QLatin1String("BMP") && type != QLatin1String("JPG")) {
            say(ViewMsg, QStringLiteral("Only BMP and JPG documents are printed."));
            return;
        }
        // Read again from the file at its full size, since the picture on the panel has been
        // scaled. The temporary copy must therefore last as long as the view.
        const QImage img(Label1202->text());
        printing::useReportPrinter(w.session);
        auto job = print::startJob(QStringLiteral("Order request ") + currord);
        if (!job) return;
        // A bitmap at its own size, a photograph over the page.
        if (type == QLatin1String("BMP")) job->image(5, 5, 5 + img.width(), 5 + img.height(), img);
        else job->image(0, 0, job->pageWidth() - 30, job->pageHeight() - 10, img);
        if (!job->finish()) say(ViewMsg, QStringLiteral("The printer did not take the document."));
    });
}

void OrderPan::CloseOrdImagClick() {
    w.session.touch();
    Panel35->hide();
}

// Clears the picture, the path and the temporary file together. A path left behind would point to
// a deleted file.
void OrderPan::ClOrdImagClick() {
    w.session.touch();
    Panel36->hide();
    Image3->clear();
    Label1202->clear();
    dropViewFile();
}

// --- the printed order form ---

void OrderPan::PrintOrdClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The order is read again for printing, since it may have been deleted while its details
        // were open.
        const auto o = oreq::read(w.db(), order());
        if (!o) {
            say(OrdDetMsg, QStringLiteral("Order request %1 no longer exists.").arg(currord));
            return;
        }
        oreq::Form f;
        MembersApi* members = w.get<MembersApi>();
        // Without the members module the form is still printed, with the company name left blank.
        f.company = members ? members->openPolicy().longName : QString();
        f.date = o->date;
        f.from = o->from;
        f.to = o->to;
        f.supplier = o->company;
        // Comments come from the panel and not from the stored order, so text that has been typed
        // but not saved is printed too.
        f.comments = RichEdit3->toPlainText();
        // The items and prices as the view shows them, quantities and descriptions as stored.
        for (int k = 0; k < oreq::kSlots; ++k) {
            // The whole stored line is copied first and two of its fields are then replaced. The
            // other way round, the copy would undo them.
            f.lines[size_t(k)] = o->lines[size_t(k)];
            f.lines[size_t(k)].item = opart::dataOf(detItem[size_t(k)]);
            f.lines[size_t(k)].price = opart::dataOf(detPrice[size_t(k)]);
        }
        // Every line is read before the job starts: a bad one prints nothing.
        const QString why = oreq::formRefusal(f);
        if (!why.isEmpty()) {
            say(OrdDetMsg, why);
            return;
        }
        auto job = print::startJob(QStringLiteral("Order Request ") + currord);
        if (!job) return;
        oreq::drawForm(*job, f, w.session.PrintSpaceRec);
        // Success is reported only once finish() confirms it. A job that merely started may still
        // have been turned down by the printer.
        if (job->finish()) say(OrdDetMsg, QStringLiteral("Order request %1 was printed.").arg(currord), true);
        else say(OrdDetMsg, QStringLiteral("The printer did not take order request %1.").arg(currord));
    });
}
