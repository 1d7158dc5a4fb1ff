#pragma once
// "CV Register": a branch's CVs waiting for its interview result, head
// office's lists by position and status, the capture panel, the details with
// the three head-office stages, the scanned CV and the search.
#include <QtWidgets/QFrame>
#include <array>
#include <memory>

#include "staff/Cv.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui { class StringGrid; }

namespace staff {

class CvPanel : public QFrame {
public:
    explicit CvPanel(Shell& w);
    ~CvPanel() override;

    std::unique_ptr<ui::StringGrid> sg71, sg72;   // the branch's list, head office's list
    QLabel *PositionCaption, *StatusCaption;
    QComboBox *ComboBox221, *ComboBox222;         // "Position", "Status"
    QLabel* Status;
    QPushButton *Button109, *Button622, *Button64;

    // "New CV Received"
    QFrame* CvCapture;
    QLabel *CvNumber, *CvMessage, *CvResultCaption;
    QLineEdit *Edit295, *CvIdNo;                  // "Name", "ID No"
    QDateEdit *CvDate, *CvInterview;              // "Date", "Branch Interview"
    QComboBox *CvPosition, *CvResult;
    QPushButton *Button299, *Button304;

    // "Edit CV Details"
    QFrame* CvDetails;
    QLabel *DetNumber, *DetReceived, *DetInterview, *DetStatus;
    QLineEdit *DetName, *DetId;
    QComboBox* DetPosition;
    QPlainTextEdit* DetNotes;
    struct StageRow {
        QDateEdit* date;
        QComboBox* result;
        QCheckBox* done;
        QLabel* user;
    };
    std::array<StageRow, 3> stages;               // telephonic interview, driving test, final interview
    QCheckBox *CheckBox512, *CheckBox513, *CheckBox514;
    QPushButton *Button311, *Button306, *Button334, *Button313;

    // "Upload CV Image"
    QFrame* CvUpload;
    QLineEdit* CvUploadFile;
    QLabel* CvUploadStatus;
    QPushButton *Button376, *Button387, *Button425;

    // "CV Search"
    QFrame* CvSearch;
    QLineEdit* CvSearchText;
    std::array<QLabel*, 3> found;
    QPushButton *Button624, *Button623;

    void CVRegister1Click();
    void Button109Click();
    void sg71SelectCell(int col, int row);
    void Button299Click();
    void Button304Click();
    void Edit295Exit();
    void sg72SelectCell(int col, int row);
    void CheckBox512Click() { stageClick(0); }
    void CheckBox513Click() { stageClick(1); }
    void CheckBox514Click() { stageClick(2); }
    void Button311Click();
    void Button306Click();
    void Button334Click();
    void Button313Click();
    void Button376Click();
    void Button387Click();
    void Button425Click();
    void ComboBox221Change();
    void ComboBox222Change();
    void Button622Click();
    void Button624Click();
    void Button623Click();
    void Button64Click();

    bool headOfficeView() const { return headOffice_; }

private:
    void open();
    void listOffice();
    void stageClick(int stage);
    void showStage(int stage, const QString& user, const QString& result, const QDate& day);
    // The details as the panel holds them.
    cv::Edit entered() const;
    // The capture panel's CV as it holds it.
    cv::Capture captured() const;
    Shell& w;
    bool headOffice_ = false;
    qlonglong details_ = 0;   // the CV on the details panel
    cv::Edit loaded_;         // as the details panel was filled
    edits::Values opened_;    // the CV's values it was filled from
    cv::Capture captureLoaded_;      // the capture panel as it was filled with an opened CV
    edits::Values captureOpened_;    // the CV's values it was filled from
};

}  // namespace staff
