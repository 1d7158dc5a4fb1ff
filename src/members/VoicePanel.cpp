#include "members/VoicePanel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/ImageLibrary.h"
#include "members/ImagesPanel.h"
#include "members/MembersPanel.h"
#include "members/Rights.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sound/Sound.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/UserLists.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"

namespace {
enum Col { Id = 0, Operator = 1, Uploaded = 2, Description = 3, Type = 4 };
const QString kRecording = QStringLiteral("Recording");
const QString kNotRecording = QStringLiteral("Not Recording");
}  // namespace

VoicePanel::VoicePanel(Shell& win, MembersPanel& members)
    : QFrame(&members), w(win), m(members), recorder_(std::make_unique<sound::Recorder>()), player_(std::make_unique<sound::Player>()) {
    // The Voice tab.
    QWidget* tab = m.TabSheet12;
    VoiceGrid = std::make_unique<ui::StringGrid>(tab, "VoiceGrid", 5, 8);
    VoiceGrid->setGeometry(4, 4, 600, 240);
    VoiceGrid->hideColumn(Id);
    VoiceGrid->hideColumn(Type);
    VoiceGrid->setColWidth(Operator, 140);
    VoiceGrid->setColWidth(Description, 300);
    Button163 = ui::button(tab, "Button163", QStringLiteral("Upload"), 620, 8);
    struct B { QPushButton** b; const char* name; const char* caption; int x; };
    const B playerButtons[] = {{&BitBtn21, "BitBtn21", "Play", 620}, {&BitBtn23, "BitBtn23", "Pause", 690}, {&BitBtn22, "BitBtn22", "Stop", 760},
                               {&BitBtn24, "BitBtn24", "<< 1 s", 620}, {&BitBtn25, "BitBtn25", "1 s >>", 690}};
    for (int i = 0; i < 5; ++i) *playerButtons[i].b = ui::button(tab, playerButtons[i].name, QString::fromLatin1(playerButtons[i].caption),
                                                                 playerButtons[i].x, i < 3 ? 160 : 190, 65);
    Label1578 = ui::label(tab, "Label1578", QString(), 620, 222, 200, 16);
    showPlayer(false);

    // Panel89, the upload panel.
    ui::initPanel(this, "Panel89", 200, 150, 420, 190);
    hide();
    form.build(this);

    // Panel92, the recorder.
    QFrame* r = m.Panel92;
    r->resize(330, 200);
    ui::title(r, "Panel92Title", QStringLiteral("Audio Recording"), 10, 8);
    m.Label1610->setGeometry(10, 36, 200, 16);
    setRecording(false);
    Button195 = ui::button(r, "Button195", QStringLiteral("Start Record"), 10, 60, 95);
    Button196 = ui::button(r, "Button196", QStringLiteral("Stop Record"), 115, 60, 95);
    m.Edit399->setGeometry(130, 96, 120, 21);
    ui::placeCaptionLeft(r, QStringLiteral("Upload To Policy :"), m.Edit399);
    Edit400 = ui::captionLeft(r, QStringLiteral("Description :"), ui::edit(r, "Edit400", 130, 124, 190));
    Label1611 = ui::label(r, "Label1611", QString(), 10, 150, 10, 10);
    Label1611->hide();
    Button194 = ui::button(r, "Button194", QStringLiteral("Save"), 10, 162);
    Button192 = ui::button(r, "Button192", QStringLiteral("Hide"), 95, 162);
    Button193 = ui::button(r, "Button193", QStringLiteral("Close"), 180, 162);

    ui::onClick(Button163, [this] { Button163Click(); });
    ui::onClick(Button183, [this] { Button183Click(); });
    ui::onClick(Button185, [this] { Button185Click(); });
    ui::onClick(Button184, [this] { Button184Click(); });
    ui::onClick(Button195, [this] { Button195Click(); });
    ui::onClick(Button196, [this] { Button196Click(); });
    ui::onClick(Button194, [this] { Button194Click(); });
    ui::onClick(Button192, [this] { Button192Click(); });
    ui::onClick(Button193, [this] { Button193Click(); });
    ui::onClick(BitBtn21, [this] { BitBtn21Click(); });
    ui::onClick(BitBtn23, [this] { BitBtn23Click(); });
    ui::onClick(BitBtn22, [this] { BitBtn22Click(); });
    ui::onClick(BitBtn24, [this] { BitBtn24Click(); });
    ui::onClick(BitBtn25, [this] { BitBtn25Click(); });
    VoiceGrid->onSelectCell([this](int col, int row) { VoiceGridSelectCell(col, row); });
    m.voiceLoader = [this] { voiceenter(); };
}

VoicePanel::~VoicePanel() = default;

void VoicePanel::showPlayer(bool shown) {
    for (QPushButton* b : {BitBtn21, BitBtn22, BitBtn23, BitBtn24, BitBtn25}) b->setVisible(shown);
    Label1578->setVisible(shown);
}

void VoicePanel::setRecording(bool on) {
    m.Label1610->setText(on ? kRecording : kNotRecording);
    ui::setColor(m.Label1610, on ? "#960000" : "red");
}

void VoicePanel::voiceenter() {
    if (auto* images = w.get<ImagesPanel>()) images->Panel71->hide();
    showPlayer(player_->playing());
    hide();
    if (m.voiceLoaded) return;
    VoiceGrid->setRowCount(8);
    members::listItems(*VoiceGrid, images::list(w.db(), m.CurrentMem->text(), images::Kind::Recording));
    m.voiceLoaded = true;
}

void VoicePanel::addRow(qint64 id, const QString& description, const QString& type) {
    members::addItem(*VoiceGrid, {id, w.session.UserName, sysinfo::now(), description, type});
}

void VoicePanel::Button163Click() {
    w.session.touch();
    w.openPanel(this);
    form.reset();
}

void VoicePanel::Button183Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { form.chooseFile(); });
}

void VoicePanel::Button185Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const auto up = images::upload(w.db(), w.session, {m.CurrentMem->text(), Edit355->text(), Edit356->text(), images::Kind::Recording});
        if (!form.uploaded(up)) return;
        hide();
        addRow(up.id, up.description, up.type);
    });
}

void VoicePanel::Button184Click() {
    w.session.touch();
    hide();
}

void VoicePanel::VoiceGridSelectCell(int col, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const ui::StringGrid& g = *VoiceGrid;
        if (row < 1 || g.cell(Id, row).isEmpty()) return;
        if (!allow::may(QStringLiteral("hear recordings"), {allow::right(w.session, members::rights::ViewImages)})) return;
        const QString member = m.CurrentMem->text();
        const qint64 id = g.cell(Id, row).toLongLong();
        // The listed users delete a recording through its date.
        if (col == Uploaded && userlists::codeListed(w.session.config, userlists::ImageDeleters, w.session.UserCode)) {
            if (!dialogs::yes(QStringLiteral("Do you want to delete the recording \"%1\" ?").arg(g.cell(Description, row)))) return;
            const QString err = images::remove(w.db(), w.session, member, id);
            if (!err.isEmpty()) dialogs::message(err);
            m.voiceLoaded = false;
            voiceenter();
            return;
        }
        if (member == images::kUpdateMember) {
            const images::Saved s = images::saveProgramFile(w.db(), w.session, id);
            dialogs::message(s.error.isEmpty() ? QStringLiteral("\"%1\" was saved as %2.").arg(s.description, s.path) : s.error);
            return;
        }
        auto* wait = w.get<PleaseWaitPanel>();
        if (wait) wait->start();
        const images::Fetched f = images::fetch(w.db(), w.session, files::reportsFolder(), member, id, images::Kind::Recording);
        if (wait) wait->stop();
        if (f.path.isEmpty()) {
            dialogs::message(f.error);
            return;
        }
        if (!QFileInfo(f.path).absoluteFilePath().startsWith(QDir(files::reportsFolder()).absolutePath())) gfil = f.path;
        if (!player_->play(f.path)) {
            dialogs::message(player_->error());
            return;
        }
        showPlayer(true);
        Label1578->setText(QStringLiteral("Playing : ") + f.description);
    });
}

void VoicePanel::RecordAudio1Click() {
    w.session.touch();
    w.openPanel(m.Panel92);
    if (m.Label1610->text() != kRecording) {
        m.Edit399->clear();
        Edit400->clear();
    }
}

void VoicePanel::Button195Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString path = QDir(files::reportsFolder()).filePath(images::recordingFileName(sysinfo::now()));
        if (!recorder_->start(path)) {
            setRecording(false);
            dialogs::message(recorder_->error());
            return;
        }
        Label1611->setText(path);
        setRecording(true);
    });
}

void VoicePanel::Button196Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (recorder_->recording() && !recorder_->stop()) dialogs::message(recorder_->error());
        setRecording(false);
    });
}

void VoicePanel::Button194Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        if (m.Label1610->text() == kRecording) Button196Click();
        // A description of five characters or fewer saves nothing.
        if (Edit400->text().size() <= 5) return;
        const QString file = Label1611->text();
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            dialogs::message(QStringLiteral("Nothing was recorded, so there is no recording to save."));
            return;
        }
        const auto up = images::upload(w.db(), w.session, {m.CurrentMem->text(), file, Edit400->text(), images::Kind::Recording});
        if (up.refused != images::Refusal::None) {
            dialogs::message(up.refused == images::Refusal::Failed ? up.message : QStringLiteral("The recording could not be saved."));
            return;
        }
        m.Panel92->hide();
        addRow(up.id, up.description, up.type);
        hide();
        Label1611->clear();
    });
}

void VoicePanel::Button192Click() {
    w.session.touch();
    m.Panel92->hide();
}

void VoicePanel::Button193Click() {
    w.session.touch();
    m.Panel92->hide();
    if (m.Label1610->text() == kRecording) Button196Click();
}

void VoicePanel::BitBtn21Click() {
    w.session.touch();
    if (player_->paused()) player_->pause();
    else if (!player_->current().isEmpty() && !player_->playing()) player_->play(player_->current());
}

void VoicePanel::BitBtn23Click() {
    w.session.touch();
    player_->pause();
    Label1578->setText(QStringLiteral("Position : %1 s").arg(player_->position() / 1000));
}

void VoicePanel::BitBtn22Click() {
    w.session.touch();
    player_->stop();
}

void VoicePanel::BitBtn24Click() {
    w.session.touch();
    player_->skip(-1000);
}

void VoicePanel::BitBtn25Click() {
    w.session.touch();
    player_->skip(1000);
}
