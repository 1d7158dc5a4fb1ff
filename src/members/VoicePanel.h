#pragma once
// Voice recordings of the member: the Voice tab (TabSheet12) with its list,
// upload panel Panel89 and player, and the floating recorder Panel92.
#include <QtWidgets/QFrame>
#include <memory>

#include "members/UploadForm.h"

class Shell;
class MembersPanel;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }
namespace sound { class Recorder; class Player; }

class VoicePanel : public QFrame {
public:
    VoicePanel(Shell& w, MembersPanel& m);
    ~VoicePanel() override;

    // The Voice tab.
    std::unique_ptr<ui::StringGrid> VoiceGrid;
    QPushButton* Button163;   // "Upload"
    QPushButton *BitBtn21, *BitBtn23, *BitBtn22, *BitBtn24, *BitBtn25;   // play, pause, stop, back, forward
    QLabel* Label1578;        // the position while playing
    // Panel89, the upload panel (this frame).
    members::UploadForm form{"Panel89Title", "Edit355", "Button183", "Edit356", "Label1576", "Label1577", "Button185", "Button184",
                             QStringLiteral("Upload new recording :"), QString(), QStringLiteral("Type not supported !"),
                             QStringLiteral("Recordings (*.wav *.WAV *.mp3 *.MP3 *.mp4 *.MP4);;All files (*)")};
    QLineEdit *&Edit355 = form.fileEdit, *&Edit356 = form.descriptionEdit;   // "FileName :", "Description :"
    QLabel *&Label1576 = form.tooShortNotice, *&Label1577 = form.notSupportedNotice;
    QPushButton *&Button183 = form.browseButton, *&Button185 = form.okButton, *&Button184 = form.cancelButton;   // "?", "OK", "Cancel"
    // Panel92, the recorder.
    QPushButton *Button195, *Button196, *Button194, *Button192, *Button193;   // start, stop, save, hide, close
    QLineEdit* Edit400;       // "Description :"
    QLabel* Label1611;        // the recording's file (hidden)
    QString gfil;             // the last recording found on the share

    void voiceenter();
    void Button163Click();
    void Button183Click();
    void Button185Click();
    void Button184Click();
    void VoiceGridSelectCell(int col, int row);
    void RecordAudio1Click();
    void Button195Click();
    void Button196Click();
    void Button194Click();
    void Button192Click();
    void Button193Click();
    // The player's buttons.
    void BitBtn21Click();
    void BitBtn23Click();
    void BitBtn22Click();
    void BitBtn24Click();
    void BitBtn25Click();

    sound::Recorder& recorder() { return *recorder_; }
    sound::Player& player() { return *player_; }

private:
    Shell& w;
    MembersPanel& m;
    std::unique_ptr<sound::Recorder> recorder_;
    std::unique_ptr<sound::Player> player_;
    void addRow(qint64 id, const QString& description, const QString& type);
    void showPlayer(bool shown);
    void setRecording(bool on);
};
