#include "signup/TelesalesPanel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/dialogs/Dialogs.h"
#include "platform/sound/Sound.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shell/Shell.h"
#include "signup/Telesales.h"

namespace {

void captionColour(QCheckBox* c, const QColor& colour) {
    QPalette p = c->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    c->setPalette(p);
}

void showCheck(QLabel* l, const telesales::Check& c) {
    l->setText(c.text);
    if (c.ok) ui::setGreen(l, true);
    else ui::setRed(l, true);
}

QByteArray numbered(const char* stem, int n) { return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(n).toLatin1(); }

}  // namespace

TelesalesPanel::TelesalesPanel(Shell& shell) : QFrame(shell.client), w(shell), recorder_(std::make_unique<sound::Recorder>()) {
    ui::initPanel(this, "Telesales", 10, 10, 760, 470);
    hide();
    ui::title(this, "Label1585", QStringLiteral("Tele-Sales"), 12, 8, 12);
    auto field = [this](const char* name, const QString& caption, int y, int width = 120) {
        return ui::captionLeft(this, caption, ui::edit(this, name, 118, y, width));
    };
    Edit357 = field("Edit357", QStringLiteral("Number Phoned :"), 40);
    Label1586 = ui::label(this, "Label1586", QString(), 244, 43, 84, 16);
    Edit365 = field("Edit365", QStringLiteral("Surname :"), 66, 200);
    Edit366 = field("Edit366", QStringLiteral("First Name :"), 92, 200);
    Edit367 = field("Edit367", QStringLiteral("ID Nr :"), 118);
    Label1592 = ui::label(this, "Label1592", QString(), 244, 121, 84, 16);
    CheckBox356 = ui::check(this, "CheckBox356", QStringLiteral("I want a policy"), 118, 144, 200);
    Edit358 = field("Edit358", QStringLiteral("Telephone Home :"), 168);
    Edit359 = field("Edit359", QStringLiteral("Telephone Work :"), 194);
    Edit360 = field("Edit360", QStringLiteral("Cell Phone :"), 220);
    Edit361 = field("Edit361", QStringLiteral("Care Off :"), 248, 200);
    Edit362 = field("Edit362", QStringLiteral("Postal Add :"), 274, 200);
    Edit363 = field("Edit363", QStringLiteral("Town :"), 300, 200);
    Edit364 = field("Edit364", QStringLiteral("Code :"), 326, 80);
    ComboBox81 = ui::captionLeft(this, QStringLiteral("Payment Method :"), ui::combo(this, "ComboBox81", 118, 356, 120, 22, false));
    ComboBox81->addItems({QStringLiteral("Debit Order"), QStringLiteral("Stop Order")});
    Button190 = ui::button(this, "Button190", QStringLiteral("Details"), 244, 355, 74);

    const char* heads[4] = {"Surname", "First Name", "ID Nr", "Relationship"};
    const int xs[4] = {336, 440, 544, 658}, ws[4] = {100, 100, 110, 90};
    for (int c = 0; c < 4; ++c) ui::title(this, "", QString::fromLatin1(heads[c]), xs[c], 22);
    for (int r = 0; r < 8; ++r) {
        const int y = 40 + r * 25;
        DependantRow& d = dependants[size_t(r)];
        d.sur = ui::edit(this, numbered("TsDepSur", r + 1), xs[0], y, ws[0]);
        d.name = ui::edit(this, numbered("TsDepName", r + 1), xs[1], y, ws[1]);
        d.id = ui::edit(this, numbered("TsDepId", r + 1), xs[2], y, ws[2]);
        d.relation = ui::edit(this, numbered("TsDepRel", r + 1), xs[3], y, ws[3]);
    }

    auto* group = ui::make<QGroupBox>(this, "GroupBox60", QStringLiteral("Member has this info !"));
    group->setGeometry(336, 250, 412, 166);
    const char* items[12] = {"Deduction From Where", "Call Centre Name", "Insurer Name", "Emp Department", "Emp Nr", "Premium",
                             "Surname", "Initials", "ID Nr ", "Current Date", "Deduct Start Date", "Confirm "};
    for (int i = 0; i < 12; ++i) {
        checklist[size_t(i)] = ui::check(group, numbered("CheckBox", 357 + i), QString::fromLatin1(items[i]), i < 6 ? 10 : 214,
                                         24 + (i % 6) * 22, 190);
        ui::onClick(checklist[size_t(i)], [this] { CheckBox357Exit(); });
    }

    Label1606 = ui::label(this, "Label1606", QStringLiteral("Not Recording !!!"), 12, 396, 300, 18);
    Label1607 = ui::label(this, "Label1607", QString(), 12, 414, 300, 16);
    Label1607->hide();
    BitBtn26 = ui::button(this, "BitBtn26", QStringLiteral("Start Record"), 12, 426, 110, 28);
    BitBtn27 = ui::button(this, "BitBtn27", QStringLiteral("Stop Record"), 132, 426, 110, 28);
    // The screen stores nothing: "Save" is shown as it always was, not in use.
    Button188 = ui::button(this, "Button188", QStringLiteral("Save"), 558, 426, 90, 28);
    Button188->setEnabled(false);
    Button189 = ui::button(this, "Button189", QStringLiteral("Cancel"), 658, 426, 90, 28);

    Panel91 = ui::hiddenPanel(this, "Panel91", 300, 60, 380, 290);
    ui::title(Panel91, "", QStringLiteral("Payment Method Details"), 12, 8, 10);
    for (int i = 0; i < 7; ++i)
        detailCaptions[size_t(i)] = ui::label(Panel91, numbered("Label1600", i), QString(), 12, 43 + i * 30, 120, 16);
    ComboBox82 = ui::combo(Panel91, "ComboBox82", 140, 40, 220);
    ComboBox83 = ui::combo(Panel91, "ComboBox83", 140, 70, 220);
    Edit368 = ui::edit(Panel91, "Edit368", 140, 100, 220);
    Edit369 = ui::edit(Panel91, "Edit369", 140, 130, 220);
    Edit370 = ui::edit(Panel91, "Edit370", 140, 160, 220);
    Edit371 = ui::edit(Panel91, "Edit371", 140, 190, 60);
    dt1 = ui::dateEdit(Panel91, "dt1", 140, 220, 120);
    Button191 = ui::button(Panel91, "Button191", QStringLiteral("OK"), 140, 252);

    ui::onChange(Edit357, [this] { Edit357Change(); });
    ui::onChange(Edit367, [this] { Edit367Change(); });
    ui::onClick(Button190, [this] { Button190Click(); });
    ui::onClick(Button191, [this] { Button191Click(); });
    ui::onClick(Button189, [this] { Button189Click(); });
    ui::onClick(BitBtn26, [this] { BitBtn26Click(); });
    ui::onClick(BitBtn27, [this] { BitBtn27Click(); });
}

TelesalesPanel::~TelesalesPanel() = default;

void TelesalesPanel::eleSales1Click() {
    w.session.touch();
    w.openPanel(this);
    Label1606->show();
    Label1606->setText(recorder_->recording() ? QStringLiteral("Recording") : QStringLiteral("Not Recording !!!"));
    if (recorder_->recording()) ui::setColor(Label1606, "#960000", true);
    else ui::setRed(Label1606, true);
    Panel91->hide();
    CheckBox356->setChecked(false);
    // The checks run on every change of the text: quiet while emptying.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        const QSignalBlocker b(e);
        e->clear();
    }
    for (QComboBox* c : {ComboBox81, ComboBox82, ComboBox83}) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
    }
    Label1586->clear();
    Label1592->clear();
    for (QCheckBox* c : checklist) {
        c->setChecked(false);
        captionColour(c, Qt::red);
    }
    dt1->setDate(sysinfo::today());
}

void TelesalesPanel::Edit357Change() {
    w.guard(__PRETTY_FUNCTION__, [&] { showCheck(Label1586, telesales::numberPhoned(w.db(), Edit357->text())); });
}

void TelesalesPanel::Edit367Change() {
    w.guard(__PRETTY_FUNCTION__, [&] { showCheck(Label1592, telesales::identityNumber(w.db(), Edit367->text())); });
}

void TelesalesPanel::CheckBox357Exit() {
    w.session.touch();
    for (QCheckBox* c : checklist) captionColour(c, c->isChecked() ? QColor(Qt::darkGreen) : QColor(Qt::red));
}

void TelesalesPanel::Button190Click() {
    w.session.touch();
    const QString method = ComboBox81->currentText();
    const bool stop = method == QLatin1String("Stop Order");
    if (!stop && method != QLatin1String("Debit Order")) return;
    const QStringList captions = stop ? QStringList{QStringLiteral("Employer 1"), QStringLiteral("Employer 2"), QStringLiteral("Payer Name"),
                                                    QStringLiteral("Payer ID"), QStringLiteral("Salary Nr"), QString(),
                                                    QStringLiteral("Start Date")}
                                      : QStringList{QStringLiteral("Bank Name"), QStringLiteral("Acc Type"), QStringLiteral("Acc Holder"),
                                                    QStringLiteral("Acc Nr"), QStringLiteral("Branch Nr"), QStringLiteral("Day to deduct"),
                                                    QStringLiteral("Start Date")};
    for (int i = 0; i < 7; ++i) detailCaptions[size_t(i)]->setText(captions[i]);
    detailCaptions[5]->setVisible(!stop);
    Edit371->setVisible(!stop);
    Panel91->show();
    Panel91->raise();
}

void TelesalesPanel::Button191Click() {
    w.session.touch();
    Panel91->hide();
}

void TelesalesPanel::Button189Click() {
    // A recording under way goes on; "Stop Record" still saves it.
    w.session.touch();
    w.closePanel(this);
}

void TelesalesPanel::BitBtn26Click() {
    w.session.touch();
    if (recorder_->recording()) {
        dialogs::message(QStringLiteral("A call is being recorded already (%1). Stop it first.").arg(Label1607->text()));
        return;
    }
    const QString file = QDir(files::reportsFolder()).filePath(telesales::voiceFileName(sysinfo::now()));
    if (!recorder_->start(file)) {
        Label1606->setText(QStringLiteral("Not Recording"));
        ui::setRed(Label1606, true);
        dialogs::message(QStringLiteral("The call is not being recorded: %1").arg(recorder_->error()));
        return;
    }
    Label1607->setText(file);
    Label1606->setText(QStringLiteral("Recording"));
    ui::setColor(Label1606, "#960000", true);
}

void TelesalesPanel::BitBtn27Click() {
    w.session.touch();
    if (!recorder_->recording()) {
        dialogs::message(QStringLiteral("No call is being recorded."));
        return;
    }
    const bool saved = recorder_->stop();
    Label1606->setText(QStringLiteral("Not Recording"));
    ui::setRed(Label1606, true);
    if (!saved || !QFileInfo::exists(Label1607->text()))
        dialogs::message(QStringLiteral("The recording could not be saved as %1. %2").arg(Label1607->text(), recorder_->error()));
}
