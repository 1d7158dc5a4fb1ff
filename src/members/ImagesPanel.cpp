/*
 * Runs the Images tab: lists the open member's documents, uploads, views, prints and deletes them.
 * ImagesEnter fills the grid when m.ImagesLoaded is false, and other steps clear that flag or add
 * a row to keep the grid in step with the table. The hidden labels of Panel71 and of
 * ViewImagePanel carry the id, path and type from the moment an item is chosen to the later delete
 * or print. For kUpdateMember the same controls publish signed program files and save them to the
 * program folder.
 */
#include "members/ImagesPanel.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/ImageLibrary.h"
#include "members/MembersPanel.h"
#include "members/Rights.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"

namespace {
namespace r = members::rights;
// The grid's cells are read back by these numbers, so they must match the order in which
// members::listItems and members::addItem fill a row.
enum Col { Id = 0, Operator = 1, Uploaded = 2, Description = 3, Type = 4 };

}  // namespace

ImagesPanel::ImagesPanel(Shell& win, MembersPanel& members) : QFrame(&members), w(win), m(members) {
    ui::initPanel(this, "UploadNow", 200, 150, 420, 190);
    hide();
    // The upload form's controls have to exist before their clicks are connected further down.
    form.build(this);

    Upload = ui::button(m.Images, "Upload", QStringLiteral("Upload"), 620, 8);

    Panel71 = ui::hiddenPanel(&m, "Panel71", 250, 180, 320, 120);
    ui::title(Panel71, "Panel71Title", QStringLiteral("Image Delete"), 10, 8);
    ui::label(Panel71, "Panel71Question", QStringLiteral("Do you want to delete this image ?"), 10, 36);
    Label1451 = ui::label(Panel71, "Label1451", QString(), 10, 56, 100, 14);
    Label2281 = ui::label(Panel71, "Label2281", QString(), 120, 56, 190, 14);
    // Both labels are filled when a row is picked for deletion. Label1451 holds the id that
    // Button139Click reads back, so it must stay a plain number.
    Label1451->hide();
    Label2281->hide();
    Button139 = ui::button(Panel71, "Button139", QStringLiteral("Delete"), 60, 84);
    Button140 = ui::button(Panel71, "Button140", QStringLiteral("Cancel"), 180, 84);

    ui::onClick(Upload, [this] { UploadClick(); });
    ui::onClick(GetUploadFile, [this] { GetUploadFileClick(); });
    ui::onClick(OkUpload, [this] { OkUploadClick(); });
    ui::onClick(CancelUpload, [this] { CancelUploadClick(); });
    ui::onClick(Button139, [this] { Button139Click(); });
    ui::onClick(Button140, [this] { Button140Click(); });
    m.ImageGrid->setColWidth(Uploaded, 100);
    m.ImageGrid->setColWidth(Description, 300);
    m.ImageGrid->onSelectCell([this](int col, int row) { ImageGridSelectCell(col, row); });
    // The member panel gets the loading step as a callback, so the list can be read when it is
    // needed.
    m.imagesLoader = [this] { ImagesEnter(); };
    w.wire(QStringLiteral("DelImage"), [this] { DelImageClick(); });
    w.wire(QStringLiteral("PrintImage"), [this] { PrintImageClick(); });
}

void ImagesPanel::ImagesEnter() {
    if (!m.ImagesLoaded) {
        m.ImageGrid->clearRows();
        members::listItems(*m.ImageGrid, images::list(w.db(), m.CurrentMem->text(), images::Kind::Document));
        // Set after the list has been read, so an exception on the way leaves the flag false and
        // the next visit tries again.
        m.ImagesLoaded = true;
    }
    Panel71->hide();
    hide();
}

void ImagesPanel::UploadClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Checked here and once more in OkUploadClick, since the right can change while the form
        // is open.
        if (!allow::may(QStringLiteral("upload images"), {allow::right(w.session, r::UploadImages)})) return;
        w.openPanel(this);
        form.reset();
    });
}

void ImagesPanel::GetUploadFileClick() {
    w.guard(__PRETTY_FUNCTION__, [&] { form.chooseFile(); });
}

void ImagesPanel::OkUploadClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("upload images"), {allow::right(w.session, r::UploadImages)})) return;
        const QString member = m.CurrentMem->text();
        images::Uploaded up;
        if (member == images::kUpdateMember) {
            // The program's files are stored signed with head office's update key.
            const bool complete = Edit58->text().size() > 5 && Edit59->text().size() > 5;
            const QString key = complete ? dialogs::current().openFile(QStringLiteral("Update key file"), QStringLiteral("All files (*)")) : QString();
            up = images::publish(w.db(), w.session, Edit59->text(), Edit58->text(), key);
        } else {
            up = images::upload(w.db(), w.session, {member, Edit59->text(), Edit58->text(), images::Kind::Document});
        }
        // On a refusal the form stays open with what was typed.
        if (!form.uploaded(up)) return;
        hide();
        // The new row is added from known values without reading the list again. Its time comes
        // from sysinfo::now() and the stored one from the database, so the two can differ slightly
        // until the next load.
        members::addItem(*m.ImageGrid, {up.id, w.session.UserName, sysinfo::now(), up.description, up.type.toUpper()});
    });
}

void ImagesPanel::CancelUploadClick() {
    w.session.touch();
    hide();
}

void ImagesPanel::ImageGridSelectCell(int col, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const ui::StringGrid& g = *m.ImageGrid;
        // The heading row and rows without an id have nothing to open.
        if (row < 1 || g.cell(Id, row).isEmpty()) return;
        if (!allow::may(QStringLiteral("view images"), {allow::right(w.session, r::ViewImages)})) return;
        const qint64 id = g.cell(Id, row).toLongLong();
        // The erase is offered to whom the users row grants it now.
        if (col == Uploaded && allow::right(w.session, r::DeleteImages).isEmpty()) {
            Label2281->setText(g.cell(Description, row) + QLatin1Char('.') + g.cell(Type, row));
            Label1451->setText(g.cell(Id, row));
            w.openPanel(Panel71);
            return;
        }
        if (m.CurrentMem->text() == images::kUpdateMember) saveProgramFile(id);
        else view(id);
    });
}

void ImagesPanel::view(qint64 id) {
    auto* wait = w.get<PleaseWaitPanel>();
    if (wait) wait->start();
    const images::Fetched f = images::fetch(w.db(), w.session, files::reportsFolder(), m.CurrentMem->text(), id, images::Kind::Document);
    // Taken down before a message or the picture appears, so the wait panel does not lie over
    // them.
    if (wait) wait->stop();
    if (f.path.isEmpty()) {
        dialogs::message(f.error);
        return;
    }
    // The type is stored as it was typed, so "pdf" and "PDF" both have to match.
    if (f.type.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        w.get<PdfPanel>()->showFile(f.path);
        return;
    }
    auto* v = w.get<ViewImagePanel>();
    QPixmap pm;
    // Loaded before the viewer's labels are touched, so a file that is no picture leaves the
    // viewer as it was.
    if (!pm.load(f.path)) {
        dialogs::message(QStringLiteral("\"%1\" is not a picture this program can show.").arg(f.description));
        return;
    }
    // Drawn proportionally within the picture's area.
    v->Image2->setPixmap(pm.scaled(722, 802, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The labels are what PrintImageClick and DelImageClick work from later: path, type, id and
    // description. They have to describe the picture now shown.
    v->Label671->setText(f.path);
    v->Label687->setText(f.type);
    v->Label903->setText(QString::number(id));
    v->Label688->setText(f.description);
    w.openPanel(v);
}

void ImagesPanel::saveProgramFile(qint64 id) {
    auto* wait = w.get<PleaseWaitPanel>();
    if (wait) wait->start();
    const images::Saved s = images::saveProgramFile(w.db(), w.session, id);
    if (wait) wait->stop();
    dialogs::message(s.error.isEmpty() ? QStringLiteral("\"%1\" was saved as %2.").arg(s.description, s.path) : s.error);
}

void ImagesPanel::Button139Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("erase images"), {allow::right(w.session, r::DeleteImages)})) return;
        const QString member = m.CurrentMem->text();
        // The id comes from the label set when the row was picked, not from the grid's present
        // selection.
        const QString err = images::remove(w.db(), w.session, member, Label1451->text().toLongLong());
        if (!err.isEmpty()) {
            dialogs::message(err);
            return;
        }
        Panel71->hide();
        // Opening the member again returns to the Home tab; the list is read afresh on the next visit.
        m.openMember(member);
    });
}

void ImagesPanel::Button140Click() {
    w.session.touch();
    Panel71->hide();
}

void ImagesPanel::DelImageClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (!allow::may(QStringLiteral("erase images"), {allow::right(w.session, r::DeleteImages)})) return;
        auto* v = w.get<ViewImagePanel>();
        v->hide();
        const QString err = images::remove(w.db(), w.session, m.CurrentMem->text(), v->Label903->text().toLongLong());
        if (!err.isEmpty()) dialogs::message(err);
        // Clearing the flag makes ImagesEnter read the table again, also after a failed delete, so
        // the grid shows what is really stored.
        m.ImagesLoaded = false;
        ImagesEnter();
    });
}

void ImagesPanel::PrintImageClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        auto* v = w.get<ViewImagePanel>();
        const QString type = v->Label687->text().toUpper();
        // Other types end here without a message or a print job.
        if (type != QLatin1String("BMP") && type != QLatin1String("JPG")) return;
        // Read again from the file, because the picture in the viewer has been scaled to the
        // screen.
        const QImage img(v->Label671->text());
        auto job = printing::startJob(w.session, printing::Report, v->Label688->text());
        if (!job) return;
        // A BMP is given one unit per pixel from a margin of 5: 400 by 300 takes the area from 5,
        // 5 to 405, 305. A JPG is given nearly the whole page, whatever its own size.
        if (type == QLatin1String("BMP")) job->image(5, 5, 5 + img.width(), 5 + img.height(), img);
        else job->image(0, 0, job->pageWidth() - 30, job->pageHeight() - 10, img);
        job->finish();
    });
}
