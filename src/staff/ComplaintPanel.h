#pragma once
// The complaints register "complaint" with the complaint details (Panel55),
// its notes (Panel56), its documents (Panel57) and their upload (Panel58);
// and the new-complaint panel "complainnew".
#include <QtWidgets/QFrame>
#include <array>
#include <memory>
#include <optional>

#include "shared/SaveHold.h"
#include "staff/Complaints.h"

class Shell;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace ui { class StringGrid; }

namespace staff {

// The six fields of one party, in the order name, ID number, address, home,
// work and cell.
using PartyEdits = std::array<QLineEdit*, 6>;

class ComplaintNewPanel : public QFrame {
public:
    explicit ComplaintNewPanel(Shell& w);

    QCheckBox* WrittenComplaint;   // "I have received a written complaint"
    QCheckBox* CheckBox72;         // "This is a member"
    QComboBox* ComboBox170;
    QGroupBox *MemberGroup, *ComplainantGroup;
    QLineEdit* Edit263;            // "Member Nr :"
    PartyEdits member;             // Edit264 ... Edit269
    PartyEdits complainant;        // Edit270 ... Edit275
    QLineEdit *Edit276, *Edit346;  // relation, body number
    QLabel* RelationCaption;
    QPushButton* BitBtn18;         // "Copy"
    QLabel* Label1325;             // "Member Nr Wrong !"
    QLabel* Status;
    QPushButton *Button87, *Button88;   // "OK", "Cancel"

    // Shows the panel reset (the register's "New" and the menu entry).
    void reset();
    void CheckBox72Click();
    void Edit263Exit();
    void BitBtn18Click();
    void Button87Click();
    void Button88Click();

    complaints::NewComplaint entered() const;

private:
    // The two copies; false once the operator is told which was not printed.
    bool printAcknowledgements(const complaints::NewComplaint& n, const complaints::Registered& r);
    // After a registration that stands: the panel closed, the acknowledgement
    // printed and the register's list read again, each failure told apart.
    void registered(const complaints::NewComplaint& n, const complaints::Registered& r);
    // What a complaint lacks before it is registered; empty when nothing.
    QString missing(const complaints::NewComplaint& n) const;
    Shell& w;
    SaveHold hold_;
    // The complaint whose registration stayed unconfirmed: what it was, and
    // its reference when the server gave one.
    std::optional<complaints::NewComplaint> heldComplaint_;
    complaints::Registered heldReference_;
};

class ComplaintPanel : public QFrame {
public:
    explicit ComplaintPanel(Shell& w);
    ~ComplaintPanel() override;

    QRadioButton *RadioButton11, *RadioButton12;   // "Resolved", "Not Resolved"
    std::unique_ptr<ui::StringGrid> sg28;
    QLabel* Status;
    QPushButton *Button86, *Button85;               // "New", "Close"

    // the complaint details
    QFrame* Panel55;
    QComboBox* ComboBox169;
    QLineEdit* Edit284;        // member number
    PartyEdits member;         // Edit285 ... Edit290
    PartyEdits complainant;    // Edit277 ... Edit282
    QLineEdit *Edit283, *Edit347;   // relation, body number
    QCheckBox *CompLetter1, *CompLetter2;
    QLabel *CompLetter1Due, *CompLetter1By, *CompLetter1On, *CompLetter2Due, *CompLetter2By, *CompLetter2On;
    QLabel *CompReceivedUser, *CompReceivedBranch, *CompReceivedDate;
    QPlainTextEdit* RichEdit11;
    QCheckBox* CompResolved;
    QLabel* Label2183;
    QLabel* CompDetailStatus;
    QPushButton *Button89, *Button91, *Button92, *Button95, *Button96;   // Save, Cancel, Notes, Print, Images

    // the notes
    QFrame* Panel56;
    QPlainTextEdit* RichEdit12;
    QLabel* CompNotesStatus;
    QPushButton *Button93, *Button94;

    // the documents and their upload
    QFrame* Panel57;
    std::unique_ptr<ui::StringGrid> sg13;
    QLabel* CompImagesStatus;
    QPushButton *Button98, *Button97;   // "Upload", "Close"
    QFrame* Panel58;
    QLineEdit *Edit291, *Edit292;       // file name, description
    QLabel* CompUploadStatus;
    QPushButton *Button99, *Button100, *Button101;   // "?", "Upload", "Cancel"

    qlonglong openId() const { return openId_; }

    void Complaints1Click();
    void Button86Click();
    void Button85Click();
    void RadioButton11Click();
    void RadioButton12Click();
    void sg28SelectCell(int col, int row);
    void Button89Click();
    void Button91Click();
    void Button92Click();
    void Button93Click();
    void Button94Click();
    void Button95Click();
    void Button96Click();
    void Button98Click();
    void Button99Click();
    void Button100Click();
    void Button101Click();
    void sg13SelectCell(int col, int row);
    void Button97Click();

    // Fills the list again as it shows now (the unresolved ones when neither
    // button is ticked), after a save of the details.
    void refill();
    // The unresolved ones, after a registration ("Resolved" unticked).
    void showUnresolved();

private:
    void fillList(bool resolved);
    void fillDocuments();
    complaints::Shown shown() const;
    // The details as the panel holds them.
    complaints::Details entered() const;
    Shell& w;
    qlonglong openId_ = 0;
    complaints::Details loaded_;   // as the panel was filled
    edits::Values opened_;         // the complaint's values it was filled from
    edits::Memory notes_;          // what the notes panel was filled from
    bool showsResolved_ = false;
};

}  // namespace staff
