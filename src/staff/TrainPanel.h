/*
 * Declares one frame that combines a grid list, search, create and question dialogs, and separate
 * frames for an upload and for index text. The handlers of the read-and-sign log are inline
 * forwards to the ReadLog behind log, so the steps of that part are carried out there and not in
 * this class. The key and name of the open manual are private state shared by the other handlers,
 * and openId() hands out the key alone.
 */
#pragma once
// The training manuals "traman": the manuals the user's branch sees, each a
// PDF shown in the viewer, their upload, the index entries and the
// read-and-sign log.
#include <QtWidgets/QFrame>
#include <memory>

#include "staff/DocDialogs.h"

class Shell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class StringGrid; }

namespace staff {

class TrainPanel : public QFrame {
public:
    explicit TrainPanel(Shell& w);
    ~TrainPanel() override;

    QFrame* ListPanel;
    // StringGrid is only forward-declared here, so the destructor must be defined where the full
    // type is known.
    std::unique_ptr<ui::StringGrid> StringGrid10;
    QLabel* Status;
    QPushButton *Button448, *Button449, *Button445, *Button444, *Button446, *Button461, *Button447, *Button442;
    SearchDialog search;
    CreateDialog create;
    QuestionDialog remove;
    QFrame* UploadPanel;
    QComboBox* UploadManual;
    QLineEdit* UploadFile;
    QLabel* UploadStatus;
    QPushButton *Button462, *Button464, *Button463;
    QFrame* IndexPanel;
    QLineEdit* IndexText;
    QLabel* IndexStatus;
    QPushButton *Button460, *Button459;
    // The inline handlers below dereference this without a test, so it must be set before any of
    // them can run.
    ReadLog* log;

    qlonglong openId() const { return openId_; }

    void raningManual1Click();
    void Button448Click();
    void StringGrid10SelectCell(int col, int row);
    void Button449Click();
    void Button457Click();
    void Button458Click();
    void Button445Click();
    void Button439Click();
    void Button438Click();
    void Button444Click();
    void Button462Click();
    void Button464Click();
    void Button463Click();
    void Button446Click();
    void Button440Click();
    void Button441Click();
    void Button461Click();
    void Button460Click();
    void Button459Click();
    void Button442Click();
    // the read-and-sign log
    void Button447Click() { log->open(); }
    void StringGrid12SelectCell(int c, int r) { log->employeeClick(c, r); }
    void StringGrid11SelectCell(int c, int r) { log->signedClick(c, r); }
    void Button450Click() { log->addClick(); }
    void Button455Click() { log->addOkClick(); }
    void Button456Click() { log->addCancelClick(); }
    void Button452Click() { log->viewOpen(); }
    void Button453Click() { log->viewClick(); }
    void Button454Click() { log->viewCloseClick(); }
    void Button451Click() { log->closeClick(); }

private:
    void reset(bool audit);
    Shell& w;
    qlonglong openId_ = 0;
    QString openName_;
    SaveHold createHold_;   // a new document whose outcome stayed unknown
};

}  // namespace staff
