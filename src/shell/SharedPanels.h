#pragma once
// The panels that handlers of several subsystems show: the PDF viewer, the
// please-wait notice, the image viewer and the small notices.
#include <QtWidgets/QFrame>

class MainWindow;
class QLabel;
class QPdfView;
class QPushButton;
class QScrollArea;

class PdfPanel : public QFrame {
public:
    explicit PdfPanel(MainWindow& w);
    ~PdfPanel() override;
    QPdfView* AcroPDF1 = nullptr;   // the viewer (nullptr without its module)
    QPushButton* ClosePdf;
    QString src;   // the file shown last

    void ClosePdfClick();
    // Shows a stored document: writes it to `file` (a new "tmp" file in the
    // temporary folder when empty, removed when the viewer closes or shows
    // another document), hides the please-wait notice and shows the
    // viewer in front. With `measure`, a file of 100 bytes or less shows
    // nothing. Returns whether the viewer was shown (see showFile).
    bool showDocument(const QByteArray& bytes, const QString& file = {}, bool measure = false);
    // Shows a file already written. An empty, too large or damaged file, or
    // one that is no PDF, is refused with a message naming it and why.
    bool showFile(const QString& path);
    // Why the file cannot be shown, or empty.
    static QString refusal(const QString& path);
    static constexpr qint64 kMaxBytes = 200ll * 1024 * 1024;

private:
    MainWindow& w;
    QWidget* viewer_ = nullptr;    // AcroPDF1
    QString unavailable_;          // why there is no viewer
    QString temporary_;            // the temporary file shown, removed with it
    void dropTemporary();
};

class PleaseWaitPanel : public QFrame {
public:
    explicit PleaseWaitPanel(MainWindow& w);
    QLabel *WaitAccount, *WaitPlease;   // "Updating Account :", "Please Wait !"
    // The program update's progress lines, hidden otherwise.
    QLabel *UpdCheck, *UpdFree, *UpdPrepare, *UpdDownload, *UpdDone;

    // Shown in front and painted before the work starts; not modal.
    void start();
    void stop();

private:
    MainWindow& w;
};

class ViewImagePanel : public QFrame {
public:
    explicit ViewImagePanel(MainWindow& w);
    QLabel* ViewImageTitle;
    QScrollArea* ScrollBox1;
    QLabel* Image2;
    QPushButton *DelImage, *PrintImage, *CloseImage;
    QLabel* Label671;       // file path (hidden)
    QLabel* Label687;       // picture type
    QLabel* Label903;       // row ID (hidden)
    QLabel* Label688;       // description

    void CloseImageClick();
    // Shows a stored picture: written under the reports folder as `fileName`;
    // "PDF" goes to the PDF viewer, "JPG" and "BMP" to this viewer. Returns
    // whether anything was shown.
    bool showPicture(const QByteArray& bytes, const QString& type, const QString& fileName);

private:
    MainWindow& w;
};

// "Receipt Problem": the policy may not be receipted.
class ReceiptProblemNotice : public QFrame {
public:
    explicit ReceiptProblemNotice(MainWindow& w);
    QPushButton* Button212;
    void Button212Click();

private:
    MainWindow& w;
};

// "Access Denied": laid inside the member panel, which wires CloseAccess.
class AccessDeniedNotice : public QFrame {
public:
    explicit AccessDeniedNotice(QWidget* members);
    QPushButton* CloseAccess;
};

// Creates the shared panels and the reminder ticker on the main window.
void createSharedPanels(MainWindow& w);
