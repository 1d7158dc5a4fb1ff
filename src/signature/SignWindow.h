#pragma once
// The signature window "Sign" (TForm3): the full wording of the document being
// signed in a column of labels, the signer block, and the pad page with the
// ink mirrored as the pen moves. Hidden until a signature is taken.
#include <QtWidgets/QWidget>
#include <memory>
#include <vector>

#include "platform/pad/Pad.h"
#include "signature/PadPage.h"
#include "signature/Signing.h"

class QFrame;
class QLabel;
class QTimer;
struct Session;

namespace signature {

// The picture of the pad page (Image1), ink drawn into it, shown scaled to fit.
class PadImage : public QWidget {
public:
    explicit PadImage(QWidget* parent);
    QImage picture;
protected:
    void paintEvent(QPaintEvent*) override;
};

class SignWindow : public QWidget {
public:
    explicit SignWindow(Session& session);
    ~SignWindow() override;

    // The document lines: Label7 title, Label8–Label10 and Label5 lines 1 to 4,
    // Label6 the heading, Label11–Label15 and Label91–Label97 the body, Label1–Label4 the signer.
    QLabel* label(const QString& name) const;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10;
    PadImage* Image1;
    // The payment-mandate panels: which one is visible tells which mandate is signed.
    QFrame *Panel1, *Panel2, *Panel3;
    QLabel *Image2, *Image3, *Image4;

    // Starts a signature: connects the pad when it is not, writes the signing's
    // page and shows the window. False, after telling the operator why, when
    // no pad is attached or the page could not be put on it.
    bool sign_now(Signing s);

    // The pad's buttons.
    void PadOkClick();
    void PadClearClick();
    void PadCancelClick();
    // The pad's events.
    void penDataReceived(const pad::PenData& p);
    void PadReportException(const QString& message);
    // While a page waits for its signature the pad is looked for every second
    // (a pad pulled out says nothing itself); gone, the signing ends.
    void watchPad();
    bool watchingPad() const;
    // Writes the current page to the pad and the window, dropping the ink and the samples.
    void ShowPadPage();
    void FreePenSamples();

    const std::vector<pad::PenData>& PenSamples() const;
    const pad::Capability& PadCapability() const { return capability_; }
    const pad::Buttons& PadButtons() const { return page_.buttons; }
    // "start" while the coming OK is still to be handled, else "end".
    QString state() const { return state_; }
    QString kind() const { return active_.kind; }

protected:
    void closeEvent(QCloseEvent* e) override;   // FormClose
    void resizeEvent(QResizeEvent* e) override;

private:
    Session& session_;
    std::unique_ptr<pad::Tablet> tablet_;
    pad::Capability capability_;
    PadPage page_;
    struct Pen;
    std::unique_ptr<Pen> pen_;
    Signing active_;
    QString state_ = QStringLiteral("end");
    bool pageUp_ = false;    // a page of this window is on the pad
    std::vector<QLabel*> labels_;

    QTimer* padWatch_ = nullptr;

    void connectPad(const pad::UsbDevice& device, const Signing& s);
    void dropPad();
    // Ends the signing after a pad failure: nothing is filed for the page, and the operator is told.
    void padFailed(const QString& what);
    void clearPadScreen();
    void runOk();
    void relayout();
};

}  // namespace signature
