#pragma once
// The Images tab of the member panel: the member's documents and pictures,
// the upload panel UploadNow, the delete prompt Panel71, and the shared image
// viewer's Print and Delete.
#include <QtWidgets/QFrame>

class Shell;
class MembersPanel;
class QLabel;
class QLineEdit;
class QPushButton;

class ImagesPanel : public QFrame {
public:
    ImagesPanel(Shell& w, MembersPanel& m);

    // On the Images tab.
    QPushButton* Upload;
    // UploadNow.
    QLineEdit *Edit59, *Edit58;   // "FileName :", "Description :"
    QLabel *Label668, *Label670;  // "You must select a file to upload !", "File type not supported !"
    QPushButton *GetUploadFile, *OkUpload, *CancelUpload;
    // Panel71, the delete prompt.
    QFrame* Panel71;
    QLabel *Label1451, *Label2281;   // row ID, description and type
    QPushButton *Button139, *Button140;

    void ImagesEnter();
    void UploadClick();
    void GetUploadFileClick();
    void OkUploadClick();
    void CancelUploadClick();
    void ImageGridSelectCell(int col, int row);
    void Button139Click();
    void Button140Click();
    void DelImageClick();
    void PrintImageClick();

private:
    Shell& w;
    MembersPanel& m;
    void view(qint64 id);
    void saveProgramFile(qint64 id);
};
