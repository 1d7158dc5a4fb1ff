#pragma once
// The vehicle register (panel "Vehicle") with the record dialog NewVeh and
// its tabs, and the panels laid over the register: removal, the fleet test,
// the consumables and the vehicle images.
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>
#include <array>
#include <map>
#include <memory>

#include "fleet/Checks.h"
#include "fleet/Records.h"
#include "shared/Edits.h"
#include "shared/SaveHold.h"

class Shell;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
namespace ui { class StringGrid; }

class VehiclePan : public QFrame {
public:
    explicit VehiclePan(Shell& w);
    ~VehiclePan() override;

    // --- the register ---
    std::unique_ptr<ui::StringGrid> VehGrid;
    // Lies over VehGrid: the vehicle schedule and the repatriation list both show in it.
    std::unique_ptr<ui::StringGrid> ScGrid;
    QPushButton *CreateVeh, *DelVeh, *VehClose, *Button237, *Button261, *Button207;
    QCheckBox *CheckBox501, *CheckBox403, *CheckBox382, *CheckBox383, *CheckBox401;
    std::unique_ptr<ui::StringGrid> sg25, sg21, sg22, sg24;   // service, battery-check, tyre-check, receive-parts lists
    QFrame* RemVehPan;
    QComboBox* SelectRem;
    QCheckBox* YesDel;
    QPushButton *RemVehNow, *CanRem;
    QLabel* RemMsg;
    QFrame* Panel112;                                         // receive a listed part
    QLabel *Label1795, *Label1796;
    QPushButton *Button269, *Button270;

    // --- the record dialog ---
    QFrame* NewVeh;
    QLabel *NewVehTitle, *NewVehMsg, *Label1711;              // caption, red message line, the row key (hidden)
    QLineEdit *NewReg, *NewDesc, *NewMake, *NewModel, *NewRadio, *Edit463, *NewNetsys, *NewNextServ, *NewAsset, *NewYear;
    QComboBox *NewVehBr, *NewVehType;
    QCheckBox *NewVehAvail, *NewVehFun, *NewChBat, *NewChTyr, *NewChNet, *NewChSer, *NewSold;
    QDateEdit *NewLicExp, *NewPolish, *NewNetExp;
    QPushButton *Button75, *Button236, *NewVehSave, *NewVehCancel;
    QTabWidget* PageControl4;
    std::unique_ptr<ui::StringGrid> sgd6, sg40, sg38, sg41, sg42, sg43, sg32, sg23, sg26, sg20;

    // tab "Branch"
    QComboBox* ComboBox121;
    QDateEdit* dt69;
    QLineEdit* Edit454;
    QPushButton* Button233;
    // the licence renewal panel
    QFrame* Panel4;
    QLineEdit* Edit465;
    QDateEdit* dt100;
    QCheckBox *CheckBox385, *CheckBox387;
    QPushButton *Button241, *Button242;
    // tab "Finance" with the logbook and COR panels
    QLineEdit *FinHouse, *FinAcc, *FinBank, *FinOwner, *FinWarKm;
    QDateEdit *FinFinal, *FinLogReq, *FinLogRec;
    QPlainTextEdit* FinNotes;
    QCheckBox* CheckBox510;
    QPushButton *Button513, *Button254, *Button234;
    QFrame* Panel108;
    QComboBox *LogOrig, *LogCopy;
    QLineEdit *LogInfo, *LogOrdNr, *LogPreb, *LogCor, *LogCompl, *LogHr, *LogIndex, *LogCompany;
    QCheckBox *LogRegCh, *LogNewRec, *CheckBox392, *CheckBox511;   // CheckBox392: logbook received by management
    QPushButton *Button256, *Button255;
    QFrame* Panel67;
    QDateEdit *dt94, *dt95;
    QComboBox* ComboBox218;
    std::unique_ptr<ui::StringGrid> sg52;
    QPlainTextEdit* CorComments;
    QPushButton *Button515, *Button516, *Button514;
    // tab "Insurance"
    QLineEdit *InsInsured, *InsPolicy, *InsPremium, *InsAmount;
    QPushButton* Button235;
    // tab "Info"
    QWidget* TabSheet25;
    QLineEdit *InfoTyre, *InfoWeight, *InfoLoad, *InfoWarKm, *InfoAsset, *InfoYear;
    QDateEdit* InfoWarDate;
    QLabel *InfoKm1, *InfoKm2, *InfoKm3;
    QPushButton* Button336;

    // --- handlers: the register and the record ---
    void Vehicles1Click();
    void CheckBox501Click();
    void VehGridSelectCell(int col, int row);
    void CreateVehClick();
    void NewVehSaveClick();
    void NewVehCancelClick();
    void NewVehBrChange();
    void DelVehClick();
    void RemVehNowClick();
    void CanRemClick();
    void VehCloseClick();
    void CheckBox403Click();
    void sg24SelectCell(int col, int row);
    void CheckBox401Click();
    void Button269Click();
    void Button270Click();
    // the administrative tabs
    void Button233Click();
    void Button236Click();
    void Button75Click();
    void Button241Click();
    void Button242Click();
    void Button234Click();
    void Button254Click();
    void Button256Click();
    void Button255Click();
    void CheckBox510Click();
    void CheckBox511Click();
    void Button513Click();
    void Button515Click();
    void Button516Click();
    void Button514Click();
    void Button235Click();
    void Button336Click();
    void TabSheet25Enter();

    // After a save elsewhere: the history grid refilled when that vehicle is open here.
    void refresh(const QString& regnr, fleet::Grid g);
    // The loaded vehicle.
    qlonglong key() const;
    int VehRow = 0;
    bool NewVehicle = false;
    QString loadedBranch, loadedOdometer, loadedNextserv, loadedReg;
    bool fuelloaded = false, washloaded = false;
    // The service, battery-check and tyre-check lists are read once a run.
    bool serviceListFilled = false, batteryListFilled = false, tyreListFilled = false;

    // The record's editors: the header's Save and each tab's Update, each
    // writing only the fields of its own the operator changed.
    enum Editor { EdHeader, EdRegistration, EdFinance, EdLogbook, EdCor, EdInsurance, EdInfo, EdTracking, EdBattery, EdService, EdTyreOrder,
                  EdBatteryTest, EdTyreCheck, EdServicePlan, EdCount };
    // A vehicle wholly shown: read whole from the list's row and its
    // registration not being retyped; the tabs write only then.
    bool recordOpen() const;
    // After a save of another action wrote fields an editor shows (`row`: as
    // the row reads them): the editors take them as read and shown now.
    void wrote(const edits::Values& row);

private:
    Shell& w;
    fleet::Loaded loaded_;
    struct EditField {
        const char* column;
        const char* caption;
        QWidget* widget;
        bool trim = false;
        Editor editor = EdHeader;
    };
    std::vector<EditField> editFields_;
    std::array<edits::Memory, EdCount> memories_;
    std::array<fleet::EditHold, EdCount> holds_;   // an editor's save whose outcome stayed unknown
    bool recordOpen_ = false;     // the vehicle was read whole
    void buildEditors();
    edits::Row editRow(Editor e) const;
    edits::Values formValues(Editor e) const;
    void rememberLoaded(const db::Row& r);
    // After a save stood: the fields the operator changed, as entered and as
    // the row reads them back (Saved::now), in every editor showing them.
    void remembered(const edits::Values& entered, const edits::Values& now);
    void remembered(Editor e, const edits::Values& held);
    void setRecordOpen(bool open);
    void updateWriters();
    // Why the record is not open to be written (`tabs`: by a tab), empty when it is.
    QString notWhole(bool tabs = true) const;
    QString editorName(Editor e) const;
    // One editor's press: the form's fields (`adjust` sets what this press
    // does not take back to what was loaded), written in one held save with
    // `derived`; a conflict or a refusal told. True when it stood.
    bool saveEditor(Editor e, const QString& button, const std::function<void(edits::Values&)>& adjust = {},
                    const std::function<bool(const edits::Saved&)>& derived = {});
    QString storedLrec, storedLrecm, storedRegdone, storedPlonveh;

    void buildList();
    void buildRecord();
    void buildAdminTabs();
    void listVehicles(bool withSold);
    void hideOverlays();
    void showLists(QWidget* shown);
    void fillGrid(fleet::Grid g, const std::vector<fleet::HistRow>& rows);
    void refill(fleet::Grid g);
    void putVehicle(const db::Row* r);
    void setListRow(int row, const fleet::Header& h);
    fleet::Header header() const;
    void fillCor();
    void message(const QString& text);

public:
    // --- battery, tyres, service, tracking unit (VehicleCare.cpp) ---
    QWidget *TabSheet14, *TabSheet15, *TabSheet16, *TabSheet17;
    // battery
    QLineEdit* Edit472;
    QDateEdit *dt105, *dt208;
    QPushButton *Button73, *Button252, *Button348, *Button342;
    QCheckBox *CheckBox458, *CheckBox459;
    QFrame* Panel106;
    QDateEdit *dt68, *dt108;
    QLineEdit *Edit449, *Edit490, *Edit450, *Edit473, *Edit486, *Edit538, *Edit539, *Edit666;
    std::array<QComboBox*, 6> hydro{};                        // ComboBox183 ... ComboBox188
    QCheckBox *CheckBox457, *CheckBox24;
    QPlainTextEdit* Memo5;
    QComboBox* ComboBox214;
    QPushButton *Button251, *Button250;
    QFrame* Panel158;
    QDateEdit *dt203, *dt205;
    QTimeEdit *dt204, *dt206;
    QLineEdit *Edit662, *Edit665;
    QLabel* Label2369;
    QPushButton *Button500, *Button501;
    // tyres
    QLineEdit *Edit540, *Edit451, *Edit452, *Edit354, *Edit435, *Edit440;
    QDateEdit* dt50;
    QComboBox* ComboBox118;
    QPushButton *Button497, *Button246, *Button74;
    QFrame* Panel105;
    QLineEdit *Edit469, *Edit470, *Edit487, *Edit667, *Edit668, *Edit669;
    QLabel *Label1757, *Label1756;
    QCheckBox* CheckBox25;
    QComboBox* ComboBox119;
    QDateEdit* DateTimePicker29;
    QPushButton *Button248, *Button249, *Button247;
    QFrame* Panel157;
    QComboBox *ComboBox209, *ComboBox210, *ComboBox215;
    QLineEdit *Edit658, *Edit659, *Edit660;
    QDateEdit *dt202, *dt210, *dt211;
    QPlainTextEdit* Memo23;
    QLabel* Label2375;
    QPushButton *Button503, *Button504, *Button499, *Button498;
    // service
    QLineEdit *Edit445, *Edit453, *Edit467, *Edit532, *Edit709;
    QComboBox* ComboBox120;
    QLabel* Label1724;
    QPushButton *Button232, *Button245;
    QFrame* Panel5;
    QDateEdit *dt55, *DateTimePicker28;
    QLineEdit *Edit466, *Edit670, *Edit672, *Edit543, *Edit544, *Edit671;
    QCheckBox *CheckBox389, *CheckBox388, *CheckBox504;
    QLabel *Label1765, *Label2380, *Label2362, *ServMsg;
    QPlainTextEdit *Memo1, *Memo21;
    QComboBox* ComboBox211;
    QPushButton *Button244, *Button243;
    // tracking unit
    QLineEdit* Edit344;
    QComboBox* ComboBox212;
    QDateEdit *dt66, *dt61;
    QCheckBox* CheckBox503;
    QLabel* Label2367;
    QPushButton *Button70, *Button258, *Button505;
    QFrame* Panel109;
    QDateEdit* dt120;
    QLineEdit *Edit476, *Edit664;
    QCheckBox* CheckBox397;
    QPlainTextEdit* Memo22;
    QLabel* Label2366;
    QPushButton *Button260, *Button259;
    QFrame* Panel159;
    QDateEdit* dt67;
    QComboBox* ComboBox213;
    QPlainTextEdit* Memo24;
    QLabel* Label2398;
    QPushButton *Button507, *Button506;
    // the fleet test
    QFrame* Panel3;
    QDateEdit *dt43, *dt72;
    QTimeEdit* dt71;
    QCheckBox* CheckBox384;
    QComboBox *ComboBox124, *ComboBox125;
    QPushButton *Button238, *Button240, *Button239;

    void Button252Click();
    void Button251Click();
    void Button250Click();
    void Button348Click();
    void Button500Click();
    void Button501Click();
    void sg38SelectCell(int col, int row);
    void Button342Click();
    void Button73Click();
    void CheckBox382Click();
    void Button74Click();
    void Button246Click();
    void Button249Click();
    void Button248Click();
    void Button247Click();
    void Button497Click();
    void Button499Click();
    void Button503Click();
    void Button504Click();
    void Button498Click();
    void sg41SelectCell(int col, int row);
    void CheckBox383Click();
    void Button232Click();
    void Button245Click();
    void combobox120Change();
    void CheckBox504Click();
    void Button244Click();
    void Button243Click();
    void sg42SelectCell(int col, int row);
    void Button70Click();
    void CheckBox503Click();
    void Button258Click();
    void Button260Click();
    void Button259Click();
    void Button505Click();
    void Button507Click();
    void Button506Click();
    void sg40SelectCell(int col, int row);
    void Button237Click();
    void Button238Click();
    void CheckBox384Click();
    void Button240Click();
    void Button239Click();

    // --- parts, warranty, consumables, images (VehicleStores.cpp) ---
    QWidget *TabSheet22, *TabSheet23;
    QLineEdit *Edit480, *Edit481, *Edit482, *Edit483;
    QPushButton* Button266;
    QFrame* Panel111;
    QLabel *Label1790, *Label1792;
    QPushButton *Button267, *Button268;
    QDateEdit* dt57;
    QLineEdit *Edit484, *Edit485, *Edit680, *Edit681;
    QPushButton* Button271;
    QFrame* Panel110;
    std::unique_ptr<ui::StringGrid> sg30;
    QComboBox *ComboBox126, *ComboBox127, *ComboBox128, *ComboBox129;
    QLineEdit *Edit477, *Edit479, *Edit478;
    QPushButton *Button263, *Button264, *Button265, *Button262;
    QCheckBox *CheckBox398, *CheckBox399, *CheckBox400;
    QDateEdit *dt40, *dt39;
    QLabel* ConsMsg;
    QFrame* Panel99;
    QComboBox *ComboBox99, *ComboBox100;
    std::unique_ptr<ui::StringGrid> sg39;
    QPushButton *Button208, *Button215;
    QFrame* Panel97;
    QLineEdit *Edit404, *Edit405;
    QComboBox *ComboBox101, *ComboBox102;
    QPushButton *Button209, *Button210, *Button211, *Button223;
    QLabel* ImgMsg;

    void Button266Click();
    void sg23SelectCell(int col, int row);
    void Button267Click();
    void Button268Click();
    void Button271Click();
    void Button261Click();
    void Button263Click();
    void Button264Click();
    void Button265Click();
    void Button262Click();
    void Button207Click();
    void combobox99Change();
    void sg39SelectCell(int col, int row);
    void Button208Click();
    void Button209Click();
    void Button210Click();
    void Button223Click();
    void Button211Click();
    void Button215Click();

private:
    bool receiveListFilled_ = false;
    QStringList tempFiles_;                                   // documents written out for viewing, removed on Close
    void buildCareTabs();
    void buildFleetTest();
    void buildStores();
    void buildImages();
    void openImages();
    void resetCare();
    void putCare(const db::Row* r);
    void addGridRow(ui::StringGrid& g, const QStringList& cells, const QVector<int>& cols);
    QString member() const;
    // The journal rows opened for correction: a tyre repair, a unit test, a battery charge.
    fleet::RowEditor tyreRepair_, unitTest_, unitReplace_, batteryCharge_, serviceEvent_;
    // By its button: a press adding rows whose outcome stayed unknown.
    std::map<const QObject*, fleet::NewRows> added_;
    // A wheel alignment or balancing from the tyre repair panel.
    void wheelEvent(QPushButton* button, const QString& what, const QString& vehwhat, const QDate& when);
    edits::Values tyreRepairForm() const;
    edits::Values unitTestForm() const;
    edits::Values unitReplaceForm() const;
    edits::Values batteryChargeForm() const;
    edits::Values serviceEventForm() const;
};
