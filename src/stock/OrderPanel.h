#pragma once
// The order request panel: the seven lists, the detail, receive and
// assignment views with the re-assignment and issue dialogs, the capture of
// a new order (also opened by the vehicle screen for a damage record), the
// documents box with its viewer, and the printed order form.
#include <QtWidgets/QFrame>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "shared/SaveHold.h"
#include "stock/Api.h"
#include "stock/Orders.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
namespace ui { class StringGrid; }

class OrderPan : public QFrame {
public:
    explicit OrderPan(Shell& w);
    ~OrderPan() override;

    using Labels = std::array<QLabel*, stock::orders::kSlots>;
    using Boxes = std::array<QLineEdit*, stock::orders::kSlots>;

    // --- the lists ---
    QRadioButton *RadioButton4, *RadioButton5, *RadioButton8, *RadioButton6, *RadioButton7, *RadioButton9, *RadioButton10;
    std::unique_ptr<ui::StringGrid> SG5;
    QPushButton *But76, *But72;                    // "New", "Close"
    QLabel* OrderMsg;                              // what the last step saved, or why it did not
    // The key of the order chosen in the list; every view and action acts on it.
    QString currord;

    // --- Panel30: the detail view ---
    QFrame* Panel30;
    QLabel* Label2158;                             // the order's key
    Labels detItem, detOrder, detSend, detRec, detVeh, detKm, detPrice;   // Label1079..., Label1089..., ...
    // Label1124 is the member panel's name too: this one's control is named Label1124Ord.
    QLabel *Label1221, *Label1222, *Label1124, *Label1129, *Label1130, *Label1131, *Label1132, *Label2157;
    QPlainTextEdit* RichEdit3;
    QCheckBox* CheckBox487;                        // "Invoice received"
    QLabel* OrdDetMsg;
    QPushButton *OrderImags, *PrintOrd, *CloseOrdDet;

    // --- Panel29: the receive view ---
    QFrame* Panel29;
    Labels recItem, recAmount, recIssue, recVeh;
    Boxes recBoxes;                                // Edit222 ... Edit231
    QLabel* RecOrdMsg;
    QPushButton *OkRecOrd, *CanRecOrd, *iMAG3;

    // --- Panel26: the assignment view, Panel27 re-assignment, Panel28 issue ---
    QFrame* Panel26;
    QLabel *Label1007, *Label1008, *Label1009, *Label1012, *Label1010, *Label1225;
    QLabel *Label2151, *Label2152, *Label2153, *Label2154, *Label2155, *Label2156;
    std::unique_ptr<ui::StringGrid> SG6;
    QPlainTextEdit* RichEdit4;
    QLabel* AssMsg;
    QPushButton *AssOrd, *IssOrd, *AuthOrdNow, *OrdAss, *Imag5;
    QFrame* Panel27;
    QComboBox* ComboBox38;
    QLabel* ReAssMsg;
    QPushButton *OkReAss, *CanReAss;
    QFrame* Panel28;
    Labels issCode, issAmount, issVeh;
    Boxes issBoxes;                                // Edit212 ... Edit221
    QLabel* IssueMsg;
    QPushButton *OkIssue, *CanIssue;

    // --- Panel25: the capture ---
    QFrame* Panel25;
    QComboBox *ComboBox36, *ComboBox41, *ComboBox37, *ComboBox42;
    QLabel *Label1152, *Label2160, *VehCaption, *KmCaption, *OtherCaption;
    QLineEdit *Edit238, *Edit239, *Edit207, *Edit242, *Edit243;
    QComboBox *ComboBox180, *ComboBox181, *ComboBox182;
    QLabel *ReplCaption, *IrCaption, *OldCaption, *NewCaption, *WaitCaption;
    QLineEdit *Edit424, *Edit603, *Edit602, *Edit604;
    QDateEdit* DateTimePicker30;
    QPlainTextEdit* RichEdit2;
    std::unique_ptr<ui::StringGrid> StringGrid5;
    std::unique_ptr<ui::StringGrid> sg8;           // the branch's stock: description, code, on hand (hidden)
    QLabel* OrdCapMsg;
    QPushButton *AddOrdItem, *OkOrd, *CanOrd;
    // The capture was opened by the vehicle screen for this damage record.
    bool fromveh = false;

    // --- Panel35: the documents box, Panel36: the viewer ---
    QFrame* Panel35;
    QComboBox* ComboBox43;
    QLineEdit *Edit240, *Edit241;
    QLabel* OrdDocMsg;
    QPushButton *ViewOrdImag, *Upname, *UploadOrdImag, *CloseOrdImag;
    QFrame* Panel36;
    QScrollArea* ScrollBox36;
    QLabel* Image3;
    QLabel *Label1201, *Label1202, *ViewMsg;       // type, file (hidden), why nothing shows
    QPushButton *PrOrdImag, *ClOrdImag;

    // handlers
    void BitBtn17Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton8Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void SG5SelectCell(int col, int row);
    void CheckBox487Click();
    void OkRecOrdClick();
    void AssOrdClick();
    void OkReAssClick();
    void IssOrdClick();
    void OkIssueClick();
    void AuthOrdNowClick();
    void But72Click();
    void CloseOrdDetClick();
    void CanRecOrdClick();
    void OrdAssClick();
    void CanReAssClick();
    void CanIssueClick();

    void But76Click();
    void combobox41Change();
    void combobox37Change();
    void ComboBox42Exit();
    void ComboBox180Change();
    void ComboBox181Change();
    void ComboBox182Change();
    void AddOrdItemClick();
    void OkOrdClick();
    void CanOrdClick();

    void OrderImagsClick();
    void UpnameClick();
    void UploadOrdImagClick();
    void ViewOrdImagClick();
    void iMAG3Click();
    void Imag5Click();
    void PrOrdImagClick();
    void CloseOrdImagClick();
    void ClOrdImagClick();

    void PrintOrdClick();

    // The vehicle screen's request: the capture for a registration and a
    // damage record (the StockApi call).
    bool orderForVehicle(const QString& regnr, qlonglong damage, std::function<void(const StockApi::VehicleOrder&)> saved);

private:
    Shell& w;
    qlonglong damage_ = 0;
    std::function<void(const StockApi::VehicleOrder&)> vehicleSaved_;
    // A save whose outcome stayed unknown is looked up at its next press.
    SaveHold createHold_, authHold_, docHold_;
    std::vector<stock::orders::StockChoice> lookup_;
    QString viewFile_;                             // the viewer's temporary file
    QString pdfFile_;                              // a document shown in the shared PDF viewer

    void buildList();
    void buildDetail();
    void buildReceive();
    void buildAssignment();
    void buildCapture();
    void buildDocuments();
    void loadList(stock::orders::Filter f, QRadioButton* own);
    // The list without the handler guard, for the work after a save (stock::afterSave).
    void readList(stock::orders::Filter f, QRadioButton* own);
    void readStepList(const QString& what);
    stock::orders::Filter filter() const;
    void showDetail(const stock::orders::Order& o);
    void showReceive(const stock::orders::Order& o);
    void showAssignment(const stock::orders::Order& o, int row);
    void setItems(const QStringList& items);
    void resetCapture();
    void showDocument();
    void dropViewFile();
    void say(QLabel* l, const QString& text, bool ok = false);
    // Closes the views of the order request open; none is open after.
    void closeOrder();
    // False, and why said on `l`, when no order request is open.
    bool orderOpen(QLabel* l);
    qlonglong order() const { return currord.toLongLong(); }
};
