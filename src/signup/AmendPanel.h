#pragma once
// "Policy Amendments" (Panel123): the branch captures a change to the policy
// open on the member panel, confirms the member's contact details, and the
// member signs on the pad; the signed request goes to head office. A payment
// change is followed by its mandate ("Sign Mandate"); further documents can
// be uploaded once a request is filed.
#include <QtWidgets/QFrame>
#include <array>
#include <optional>
#include <vector>

#include "signature/Api.h"

class Shell;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;

namespace amend { struct Filing; }

class AmendPanel : public QFrame {
public:
    explicit AmendPanel(Shell& w);

    // --- the panel ---
    QLabel *MemNr, *MemName, *MemId, *MemPaid;
    QComboBox *ComboBox233, *ComboBox234;
    QLabel* Label2483;              // refusals
    QLabel* Label2569;              // the mandate state (the signature window keeps the signing state)
    QPushButton *Button530, *Button555, *Button581;
    QFrame* Shape130;               // the red frame of "Sign Mandate"

    // Client Details
    QFrame* Panel160;
    std::array<QLineEdit*, 7> contact{};   // Edit710 … Edit716: post address, street, city, code, home, work, cell
    QPushButton* Button535;

    // Add Dependant
    QFrame* Panel153;
    QLineEdit *Edit698, *Edit699, *Edit700, *Edit701;
    QComboBox *ComboBox235, *ComboBox247;
    QDateEdit* dt250;
    QCheckBox* StudentProof;
    QLabel *AddWarning, *Label2494;
    QPushButton *Button531, *Button532;

    // Cancel Dependant
    QFrame* Panel162;
    QComboBox* ComboBox241;
    QDateEdit* dt231;
    QPushButton *Button545, *Button546;

    // Change Plan
    QFrame* Panel163;
    QLabel* PlanCaption;
    QLineEdit* Edit730;
    QDateEdit* dt227;
    QPushButton* Button554;

    // Change Payment Method: ten fields, the date after the seventh
    QFrame* Panel164;
    QLabel* PayTitle;
    std::array<QLineEdit*, 10> pay{};      // Edit739 … Edit748
    std::array<QLabel*, 10> payCaption{};
    QDateEdit* dt228;
    QLabel* dt228Caption;
    QPushButton* Button553;

    // Change Main Member Details
    QFrame* Panel165;
    QComboBox* ComboBox244;
    QLabel* ComboBox244Caption;
    std::array<QLineEdit*, 4> main{};      // Edit735 … Edit738
    std::array<QLabel*, 4> mainCaption{};
    QDateEdit* dt226;
    QPushButton* Button552;

    // Update Dependent details
    QFrame* Panel166;
    QComboBox *ComboBox243, *ComboBox245, *ComboBox246;
    QLineEdit* Edit734;
    QLabel* NewValueCaption;
    QDateEdit* dt230;
    QPushButton* Button551;

    // proof of registration or disability, re-join
    QFrame* Panel171;
    QLabel* ProofTitle;
    QComboBox* ComboBox262;
    QPushButton *Button578, *Button579;

    // Child Join Express Plan
    QFrame* Panel186;
    QComboBox *ComboBox320, *ComboBox321;
    QDateEdit* dt301;
    QLineEdit* Edit790;                    // "Payment Received"
    std::array<QLineEdit*, 7> express{};   // Edit791 … Edit797: c/o, box, city, code, work, home, cell
    QLabel* Label2783;                     // the child's ID number
    QPushButton* Button642;

    // Upload Additional docs
    QFrame* PanUpload;
    QLineEdit *Edit760, *Edit761;
    QLabel* UploadStatus;
    QPushButton *Button582, *Button583, *Button584;

    // --- handlers ---
    void Button529Click();      // "Amend" on the member panel
    void ComboBox233Change();
    void ComboBox234Change();
    void Button535Click();
    void Button531Click();      // add dependant
    void Button545Click();      // cancel dependant
    void Button551Click();      // update dependant
    void Button552Click();      // main member
    void Button553Click();      // payment method
    void Button554Click();      // plan
    void Button578Click();      // proof, re-join
    void Button642Click();      // Express plan
    void ComboBox235Change();
    void Edit700Change();
    void Edit700Exit();
    void ComboBox245Change();
    void Button555Click();      // "Sign Mandate"
    void Button581Click();
    void Button582Click();
    void Button583Click();
    void Button584Click();
    void Button530Click();

    // The amendment the last save handed to the pad (tests read it).
    const signature::Amendment& pending() const { return pending_; }

private:
    Shell& w;
    signature::AmendMember member_;
    qlonglong policy_ = 0;
    QString payMethod_, totalPremium_, extraTotal_;
    std::vector<signature::ScheduleRow> dependants_;
    struct Details;                       // the member's row as read at the opening
    std::shared_ptr<Details> details_;
    signature::Amendment pending_;
    std::optional<signature::AmendFiling> mandateFor_;   // the payment change whose mandate comes next
    bool opened_ = false;

    void build();
    void buildForms();
    void buildPayment();
    void buildExpress();
    std::vector<QFrame*> forms() const;
    void hideForms();
    void refuse(const QString& text);
    void need(QWidget* field, const QString& why, QLabel* line = nullptr);
    QString choice() const;
    void setPayCaptions(const QStringList& captions, const QString& dateCaption);
    void setMainCaptions(const QStringList& captions);
    void listDependants(QComboBox* box, bool withRelation, const std::function<bool(const signature::ScheduleRow&)>& keep);
    signature::Amendment captured(int code) const;
    void handOver(signature::Amendment a);
    void signedAmendment(const signature::Amendment& a, const QImage& signature);
    void signedMandate(signature::MandateKind kind, const QImage& signature);
    void printSlip(const QStringList& lines, qlonglong number);
    amend::Filing filing() const;
    int activeWithRelations(std::initializer_list<int> relations) const;
};
