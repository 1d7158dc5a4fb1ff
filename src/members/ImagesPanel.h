#pragma once
// The Images tab of the member panel: the member's documents and pictures,
// the upload panel UploadNow, the delete prompt Panel71, and the shared image
// viewer's Print and Delete.
#include <QtWidgets/QFrame>

#include "members/UploadForm.h"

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
    members::UploadForm form{"UploadNowTitle", "Edit59", "GetUploadFile", "Edit58", "Label668", "Label670", "OkUpload", "CancelUpload",
                             QStringLiteral("Upload Image"), QStringLiteral("Select image to upload"), QStringLiteral("File type not supported !"),
                             QStringLiteral("Documents (*.jpg *.JPG *.bmp *.BMP *.pdf *.PDF);;All files (*)")};
    QLineEdit *&Edit59 = form.fileEdit, *&Edit58 = form.descriptionEdit;   // "FileName :", "Description :"
    QLabel *&Label668 = form.tooShortNotice, *&Label670 = form.notSupportedNotice;
    QPushButton *&GetUploadFile = form.browseButton, *&OkUpload = form.okButton, *&CancelUpload = form.cancelButton;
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
