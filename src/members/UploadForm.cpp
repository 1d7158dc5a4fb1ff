#include "members/UploadForm.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/ImageLibrary.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"

namespace members {

void UploadForm::build(QFrame* p) {
    ui::title(p, title, titleText, 10, 8);
    const int top = hint.isEmpty() ? 40 : 60;
    if (!hint.isEmpty()) ui::label(p, "", hint, 10, 34);
    fileEdit = ui::captionLeft(p, QStringLiteral("FileName :"), ui::edit(p, file, 100, top, 260));
    browseButton = ui::button(p, browse, QStringLiteral("?"), 366, top - 2, 30, 25);
    descriptionEdit = ui::captionLeft(p, QStringLiteral("Description :"), ui::edit(p, description, 100, top + 30, 260));
    tooShortNotice = ui::label(p, tooShort, QStringLiteral("You must select a file to upload !"), 100, top + 58, 300, 16);
    notSupportedNotice = ui::label(p, notSupported, notSupportedText, 100, top + 58, 300, 16);
    for (QLabel* l : {tooShortNotice, notSupportedNotice}) {
        ui::setRed(l);
        l->hide();
    }
    okButton = ui::button(p, ok, QStringLiteral("OK"), 100, top + 86);
    cancelButton = ui::button(p, cancel, QStringLiteral("Cancel"), 190, top + 86);
}

void UploadForm::reset() {
    tooShortNotice->hide();
    notSupportedNotice->hide();
    fileEdit->clear();
    descriptionEdit->clear();
    fileEdit->setFocus();
}

void UploadForm::chooseFile() {
    const QString chosen = dialogs::current().openFile(titleText, filter);
    if (chosen.isEmpty()) return;
    fileEdit->setText(chosen);
    descriptionEdit->setFocus();
}

bool UploadForm::uploaded(const images::Uploaded& u) {
    tooShortNotice->setVisible(u.refused == images::Refusal::TooShort);
    notSupportedNotice->setVisible(u.refused == images::Refusal::NotSupported);
    if (u.refused == images::Refusal::Failed) dialogs::message(u.message);
    return u.refused == images::Refusal::None;
}

namespace {
QStringList cells(const images::Item& i) {
    return {QString::number(i.id), i.user, ui::shortDate(i.uploaded.date()), i.description, i.type};
}
}  // namespace

void listItems(ui::StringGrid& g, const std::vector<images::Item>& items) {
    g.setHeadings({QStringLiteral("ID"), QStringLiteral("Operator"), QStringLiteral("Date Uploaded"), QStringLiteral("Description"), QString()});
    ui::GridBlock rows = g.block();
    for (const images::Item& i : items) rows.addRow(cells(i));
    g.fill(std::move(rows), g.rowCount());
}

void addItem(ui::StringGrid& g, const images::Item& item) {
    int row = 1;
    while (row < g.rowCount() && !g.cell(0, row).isEmpty()) ++row;
    const QStringList texts = cells(item);
    for (int c = 0; c < texts.size(); ++c) g.setCell(c, row, texts[c]);
}

}  // namespace members
