/*
 * Lets the operator pick a category in ComboBox171, which refills ComboBox172, and shows the
 * picture of the description chosen there in Image7. Panel31, laid over the same panel, sends a
 * picture file for a description when the administrator asks for it. The stock::catalogue
 * functions do the queries and checks, while the handlers here carry text between them and the
 * widgets and run the database work inside w.guard. filling_ ties the code that refills
 * ComboBox172 to that combo's change handler, which does nothing while the flag is set.
 */
#include "stock/CataloguePanel.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "stock/Catalogue.h"
#include "stock/PanelParts.h"
#include "stock/Saving.h"

namespace catalogue = stock::catalogue;

namespace {
// The line is built hidden and red, ready for a refusal. A handler that shows good news in it has
// to recolour it, and the next refusal has to turn it red again.
QLabel* messageLine(QWidget* p, const char* name, int x, int y, int width) {
    auto* l = ui::make<QLabel>(p, name);
    l->setWordWrap(true);
    l->setGeometry(x, y, width, 34);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setRed(l);
    l->hide();
    return l;
}
}  // namespace

CofCat::CofCat(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "cofcat", 2, 2, 787, 495);
    hide();
    Label2089 = ui::title(this, "Label2089", QStringLiteral("Catalogue"), 16, 8, 14);
    Label2090 = ui::label(this, "Label2090", QStringLiteral("Updated 2013-05-29"), 200, 16);
    Label2091 = ui::label(this, "Label2091", QStringLiteral("Select catagory to view catalogue"), 16, 44);
    ComboBox171 = ui::combo(this, "ComboBox171", 16, 64, 180);
    ComboBox171->addItems(catalogue::categories());
    // Qt selects the first entry when a list is added to an empty combo, so the selection is taken
    // back to none.
    ComboBox171->setCurrentIndex(-1);
    Label2092 = ui::label(this, "Label2092", QStringLiteral("Select item to view"), 220, 44);
    ComboBox172 = ui::combo(this, "ComboBox172", 220, 64, 340);
    Button393 = ui::button(this, "Button393", QStringLiteral("Upload"), 600, 62);
    Button392 = ui::button(this, "Button392", QStringLiteral("Close"), 690, 62);
    Image7 = ui::make<QLabel>(this, "Image7");
    Image7->setGeometry(16, 96, 620, 362);
    Image7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image7->setFrameShape(QFrame::Box);
    CatalogueMessage = messageLine(this, "CatalogueMessage", 16, 460, 740);

    Panel31 = ui::hiddenPanel(this, "Panel31", 150, 120, 480, 220);
    QWidget* p = Panel31;
    ui::title(p, "Panel31Title", QStringLiteral("Upload Images"), 12, 8, 11);
    ComboBox173 = ui::captionLeft(p, QStringLiteral("Stock Code :"), stock::parts::list(p, "ComboBox173", 110, 40, 320));
    Edit597 = ui::captionLeft(p, QStringLiteral("File Name :"), ui::edit(p, "Edit597", 110, 70, 200));
    Edit598 = ui::captionLeft(p, QStringLiteral("Upload File :"), ui::edit(p, "Edit598", 110, 100, 320));
    Button394 = ui::button(p, "Button394", QStringLiteral("?"), 436, 99, 28, 23);
    UploadMessage = messageLine(p, "UploadMessage", 16, 132, 448);
    Button396 = ui::button(p, "Button396", QStringLiteral("Upload"), 300, 180);
    Button395 = ui::button(p, "Button395", QStringLiteral("Close"), 385, 180);

    // The handlers are attached after the widgets are filled, so that adding the categories above
    // cannot run one of them.
    stock::parts::onPick(ComboBox171, [this] { ComboBox171Select(); });
    ui::onChange(ComboBox172, [this] { ComboBox172Change(); });
    ui::onClick(Button392, [this] { Button392Click(); });
    ui::onClick(Button393, [this] { Button393Click(); });
    ui::onClick(Button394, [this] { Button394Click(); });
    ui::onClick(Button395, [this] { Button395Click(); });
    ui::onClick(Button396, [this] { Button396Click(); });
}

void CofCat::CoffinCatalogue1Click() {
    w.session.touch();
    w.openPanel(this);
    // The upload box is a child of this panel and would come back with it if the panel had been
    // closed while the box was open.
    Panel31->hide();
    CatalogueMessage->hide();
    // Without the flag, emptying ComboBox172 would run ComboBox172Change, which clears Image7.
    filling_ = true;
    ComboBox171->setCurrentIndex(-1);
    ComboBox171->setEditText(QString());
    ComboBox172->clear();
    ComboBox172->setEditText(QString());
    filling_ = false;
    // The picture box keeps what it showed last until an item is chosen.
}

void CofCat::ComboBox171Select() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Queried before anything is emptied: if the query throws, the old items stay in the list
        // and filling_ is not left set.
        const QStringList found = catalogue::items(w.db(), ComboBox171->currentText(), w.session.UserBranch);
        filling_ = true;
        ComboBox172->clear();
        ComboBox172->addItems(found);
        ComboBox172->setCurrentIndex(-1);
        ComboBox172->setEditText(QString());
        filling_ = false;
    });
}

void CofCat::ComboBox172Change() {
    if (filling_) return;
    w.session.touch();
    // The old picture goes first, so that a half-typed description, or an item without a picture,
    // does not stand beside the picture of the previous item.
    Image7->clear();
    CatalogueMessage->hide();
    const QString description = ComboBox172->currentText();
    // The combo takes typed text, so this can run in the middle of a word. Text that is not
    // exactly one of the entries stops here and costs no query.
    if (ComboBox172->findText(description, Qt::MatchExactly) < 0) return;
    w.guard(__PRETTY_FUNCTION__, [&] {
        const catalogue::Picture pic = catalogue::picture(w.db(), w.session.curdir, description);
        // An item without a picture row is no error: the box stays empty and no message shows.
        if (!pic.found) return;
        if (!pic.error.isEmpty()) return stock::parts::refuse(CatalogueMessage, pic.error);
        Image7->setPixmap(QPixmap::fromImage(pic.image));
    });
}

void CofCat::Button392Click() {
    w.session.touch();
    w.closePanel(this);
}

void CofCat::Button393Click() {
    w.session.touch();
    if (!catalogue::isAdministrator(w.session)) return stock::parts::refuse(CatalogueMessage, catalogue::text::kNotAdministrator);
    w.guard(__PRETTY_FUNCTION__, [&] {
        CatalogueMessage->hide();
        UploadMessage->hide();
        Panel31->show();
        Panel31->raise();
        stock::parts::fillList(ComboBox173, catalogue::uploadList(w.db()));
    });
}

void CofCat::Button394Click() {
    w.session.touch();
    const QString path =
        dialogs::current().openFile(QStringLiteral("Upload File"), QStringLiteral("Pictures (*.jpg *.jpeg *.bmp);;All files (*)"));
    // An empty path leaves what Edit598 already holds.
    if (!path.isEmpty()) Edit598->setText(path);
}

void CofCat::Button395Click() {
    w.session.touch();
    Panel31->hide();
}

void CofCat::Button396Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString description = stock::parts::chosen(ComboBox173);
        // Ran::Saved does not yet mean that the picture is stored: upload reports a refusal as its
        // return value, so the lambda carries it out in this variable and it is looked at after
        // the save.
        QString refused;
        if (stock::save(w, hold_, QStringLiteral("The picture of ") + description, ui::entries(this),
                        [&] { refused = catalogue::upload(w.db(), w.session, description, Edit597->text(), Edit598->text()); }) !=
            stock::Ran::Saved)
            return;
        if (!refused.isEmpty()) {
            // An upload that succeeded earlier has left this line green.
            ui::setRed(UploadMessage);
            return stock::parts::refuse(UploadMessage, refused);
        }
        UploadMessage->setText(QStringLiteral("The picture of %1 is stored.").arg(description));
        ui::setGreen(UploadMessage);
        UploadMessage->show();
    });
}
