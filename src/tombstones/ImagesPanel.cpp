// Scanned documents and pictures of the open order: listed, stored with their
// file in one call, and opened (a PDF in the shared viewer, any other type
// saved to the reports folder and its path shown).
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/db/Keyless.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shell/Allow.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"
#include "tombstones/Rights.h"
#include "tombstones/SaveCall.h"
#include "tombstones/TombPanel.h"

namespace T = tombstones;

namespace {

QFrame* overlay(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    ui::initPanel(f, name, x, y, w, h);
    f->setProperty("hvxOverlay", true);
    f->setAutoFillBackground(true);
    f->setFrameShape(QFrame::Box);
    f->hide();
    return f;
}

// The extension a viewed file gets: only a known picture or document type,
// never the stored text as it stands.
QString safeSuffix(const QString& type) {
    static const QStringList known = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("gif"),
                                      QStringLiteral("tif"), QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("txt")};
    const QString t = type.toLower();
    if (t == QLatin1String("peg")) return QStringLiteral("jpeg");
    if (t == QLatin1String("iff")) return QStringLiteral("tiff");
    return known.contains(t) ? t : QStringLiteral("bin");
}

}  // namespace

void TombPan::buildImages() {
    const int row = 37;
    Button225 = ui::button(StoneDet, "Button225", QStringLiteral("Images"), 690, 22 + 9 * row + 8, 90);
    Button225->hide();

    Panel103 = overlay(this, "Panel103", 120, 40, 560, 400);
    ui::title(Panel103, "Panel103Title", QStringLiteral("TombStone Images"), 12, 8);
    sg33 = std::make_unique<ui::StringGrid>(Panel103, "sg33", 4, 2);
    sg33->setGeometry(12, 40, 536, 300);
    const int widths[] = {80, 200, 150};
    for (int c = 0; c < 3; ++c) sg33->setColWidth(c, widths[c]);
    sg33->hideColumn(3);
    ImageSaid = ui::make<QLabel>(Panel103, "ImageSaid");
    ImageSaid->setGeometry(12, 342, 536, 20);
    ImageSaid->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Button227 = ui::button(Panel103, "Button227", QStringLiteral("UpLoad"), 372, 366, 80);
    Button226 = ui::button(Panel103, "Button226", QStringLiteral("Close"), 468, 366, 80);

    Panel104 = overlay(Panel103, "Panel104", 40, 80, 480, 170);
    ui::title(Panel104, "Panel104Title", QStringLiteral("Upload Image"), 12, 8);
    ImageDesc = ui::captionLeft(Panel104, QStringLiteral("Description"), ui::edit(Panel104, "ImageDesc", 100, 40, 360));
    ImageFile = ui::captionLeft(Panel104, QStringLiteral("FileName"), ui::edit(Panel104, "ImageFile", 100, 70, 326));
    Button230 = ui::button(Panel104, "Button230", QStringLiteral("?"), 432, 68, 28);
    Button228 = ui::button(Panel104, "Button228", QStringLiteral("Upload"), 290, 130, 80);
    Button229 = ui::button(Panel104, "Button229", QStringLiteral("Cancel"), 380, 130, 80);
    auto* said = ui::make<QLabel>(Panel104, "UploadSaid");
    said->setGeometry(12, 96, 456, 32);
    said->setWordWrap(true);
    ui::setRed(said);

    ui::onClick(Button225, [this] { Button225Click(); });
    ui::onClick(Button227, [this] { Button227Click(); });
    ui::onClick(Button230, [this] { Button230Click(); });
    ui::onClick(Button228, [this] { Button228Click(); });
    ui::onClick(Button229, [this] { Button229Click(); });
    ui::onClick(Button226, [this] { Button226Click(); });
    sg33->onSelectCell([this](int c, int r) { sg33SelectCell(c, r); });
}

void TombPan::Button225Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        if (StoneRow <= 0) return;
        Panel104->hide();
        ImageSaid->clear();
        static const std::vector<ui::Show> shows = {ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("user")),
                                                    ui::dateTime(QStringLiteral("datemod")), ui::text(QStringLiteral("description"))};
        const db::Keyless trail(db::keyless::AuditTrail);
        sg33->fill(w.db(), QStringLiteral("call stoneimage_list(?, ?)"),
                   {QString::number(StoneRow), audit::row(w.db(), s, QString(), QStringLiteral("Tombstone images open."))}, shows);
        Panel103->show();
        Panel103->raise();
    });
}

void TombPan::Button227Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        ImageDesc->clear();
        ImageFile->clear();
        Panel104->findChild<QLabel*>(QStringLiteral("UploadSaid"))->clear();
        Panel104->show();
        Panel104->raise();
        auditOrder(QStringLiteral("Tombstone new image clicked: ") + Deceased->text());
    });
}

void TombPan::Button230Click() {
    w.session.touch();
    const QString path = dialogs::current().openFile(QStringLiteral("Upload Image"), QStringLiteral("All files (*)"));
    if (!path.isEmpty()) ImageFile->setText(path);
}

void TombPan::Button228Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        auto* said = Panel104->findChild<QLabel*>(QStringLiteral("UploadSaid"));
        namespace R = T::rights;
        if (!allow::may(QStringLiteral("store an image of this order"),
                        {allow::anyRight(s, {R::New, R::Authorise, R::Cut, R::Erect, R::Receipt}), allow::branch(s, orderBranch())}, said))
            return;
        if (StoneRow <= 0) return;
        const QString desc = ImageDesc->text(), path = ImageFile->text();
        if (desc.size() <= 5 || path.size() <= 5) {
            said->setText(QStringLiteral("The description and the file name each need more than five characters; nothing was stored."));
            return;
        }
        // The limits before the file is read: the settings' and the server's.
        QString refusal = files::uploadRefusal(path, s.config.integer(QStringLiteral("MaxUploadMB")));
        if (refusal.isEmpty()) refusal = files::blobRefusal(path, s);
        QByteArray bytes;
        if (refusal.isEmpty()) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                refusal = QStringLiteral("The file \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), f.errorString());
            else
                bytes = f.readAll();
        }
        if (!refusal.isEmpty()) {
            said->setText(refusal + QStringLiteral(" Nothing was stored."));
            return;
        }
        const QString deceased = Deceased->text();
        T::Called c = T::callSave(w.db(), QStringLiteral("call stoneimage_add(?, ?, ?, ?, ?, ?, ?)"),
                                  {s.UserName, desc, path.right(3), QString::number(StoneRow), bytes,
                                   audit::row(w.db(), s, member(), QStringLiteral("Tombstone image uploaded : ") + deceased)},
                                  QStringLiteral("The image upload"));
        const QString id = c.lost ? c.made : c.answer.first().str(u"tranid");
        if (c.lost) dialogs::message(db::savedAfterLostAnswer(QStringLiteral("Image %1").arg(id)));
        said->clear();
        Panel104->hide();
        ImageSaid->setText(QStringLiteral("Image %1 is stored.").arg(id));
    });
}

void TombPan::Button229Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Panel104->hide();
        auditOrder(QStringLiteral("Tombstone image upload cancel : ") + Deceased->text());
    });
}

void TombPan::Button226Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        Panel104->hide();
        Panel103->hide();
        auditOrder(QStringLiteral("Tombstone image upload cancel : ") + Deceased->text());
    });
}

void TombPan::sg33SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        if (row < 1 || row >= sg33->rowCount()) return;
        const qlonglong id = sg33->cell(0, row).toLongLong();
        if (id <= 0) return;
        const db::Result r = w.db().query(QStringLiteral("select image1, imagetype from stoneimage where tranid = ? and stoneref = ?"),
                                          {id, QString::number(StoneRow)});
        if (r.empty()) {
            ImageSaid->setText(QStringLiteral("Image %1 is no longer on file.").arg(id));
            return;
        }
        const QByteArray bytes = r.first().bytes(u"image1");
        const QString type = r.first().str(u"imagetype");
        if (type.toUpper() == QLatin1String("PDF")) {
            ImageSaid->clear();
            if (auto* pdf = w.get<PdfPanel>()) pdf->showDocument(bytes);
            return;
        }
        // Other types are kept in a file of their own for the workstation's viewer.
        QString saved;
        try {
            saved = files::saveCopy(files::reportsFolder(), QStringLiteral("tombimage-%1").arg(id), QLatin1Char('.') + safeSuffix(type), bytes);
        } catch (const files::FileError& e) {
            ImageSaid->setText(QStringLiteral("Image %1 could not be written to the reports folder: %2").arg(id).arg(e.message));
            return;
        }
        ImageSaid->setText(QStringLiteral("Saved as %1").arg(QDir::toNativeSeparators(saved)));
    });
}
