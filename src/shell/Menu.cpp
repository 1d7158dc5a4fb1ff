// The main menu: nine top menus and their entries, in the order they show.
// An entry whose panel is not built yet stays disabled until its subsystem
// wires it (MainWindow::wire).
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "shell/MainWindow.h"

namespace {

enum Flags { Plain = 0, Submenu = 1, Hidden = 2, Checked = 4, Inert = 8 };

struct Entry {
    const char* parent;   // nullptr: a top menu
    const char* name;
    const char* caption;
    int flags = Plain;
};

// clang-format off
const Entry entries[] = {
    {nullptr, "File1", "Members", Submenu},
    {"File1", "Additionals1", "Additionals"},
    {"File1", "BranchNew1", "Branch New"},
    {"File1", "Claims1", "Claims"},
    {"File1", "DocumentRequests1", "Document Requests"},
    {"File1", "GetF9number1", "Get F9 number"},
    {"File1", "Mem1", "Membership Cards"},
    {"File1", "Add1", "New"},
    {"File1", "PostLookup1", "Post Lookup"},
    {"File1", "PrintCertificate1", "Print Certificate", Inert},
    {"File1", "Printmultiple1", "Print Multiple"},
    {"File1", "PrintOfflineLists1", "Print Offline Lists"},
    {"File1", "PrintRepCard1", "Print Rep Card"},
    {"File1", "ReceiptLookup1", "Receipt Lookup"},
    {"File1", "RecordAudio1", "Record Audio"},
    {"File1", "eleSales1", "Tele-Sales"},

    {nullptr, "Import1", "Import", Submenu},
    {"Import1", "NewMembers1", "New Members"},
    {"Import1", "ImportDebitOrder1", "Payments"},
    {"Import1", "PolicyChanges1", "Policy Changes"},

    {nullptr, "Export1", "Export", Submenu},
    {"Export1", "MailingList1", "Mailing List"},
    {"Export1", "Reports1", "Reports"},
    {"Export1", "SMS1", "SMS"},

    {nullptr, "Alerts1", "Tasks", Submenu},
    {"Alerts1", "Banking1", "Banking"},
    {"Alerts1", "BranchAlert1", "Branch Alert"},
    {"Alerts1", "ClaimNotification1", "Claim Notification"},
    {"Alerts1", "Complaints1", "Complaints"},
    {"Alerts1", "CVRegister1", "CV Register"},
    {"Alerts1", "Messages2", "Generators"},
    {"Alerts1", "IncidentReport1", "Incident Report"},
    {"Alerts1", "Inspections1", "Inspections", Submenu},
    {"Inspections1", "Branch1", "Branch"},
    {"Inspections1", "Coffin1", "Coffin"},
    {"Inspections1", "Gazebo1", "Gazebo"},
    {"Inspections1", "LoweringMachines1", "Lowering Machines"},
    {"Inspections1", "Vehicle1", "Vehicle"},
    {"Alerts1", "MortuaryTemp1", "Mortuary Temp"},
    {"Alerts1", "PostatBranch1", "Post at Branch", Hidden},
    {"Alerts1", "ReadInstruction1", "Read Instruction"},
    {"Alerts1", "ReadMyContract1", "Read My Contract"},
    {"Alerts1", "ReadOP1", "Read OP"},
    {"Alerts1", "StockTransfer1", "Stock Transfer"},
    {"Alerts1", "askManager1", "Task Manager"},
    {"Alerts1", "ripAuth1", "Trip Auth"},

    {nullptr, "Funerals1", "Funerals", Submenu},
    {"Funerals1", "Drivers1", "Drivers"},
    {"Funerals1", "LoweringDevices1", "Lowering Devices"},
    {"Funerals1", "Arrangements1", "New Arrangements"},
    {"Funerals1", "PrintReceipt1", "Print Receipt"},
    {"Funerals1", "Print2", "Print Tag"},
    {"Funerals1", "TombSt", "TombStones"},
    {"Funerals1", "Vehicles1", "Vehicles"},
    {"Funerals1", "ViewArrangements1", "View Arrangements"},
    {"Funerals1", "VehicleBooking1", "Vehicle Bookings"},
    {"Funerals1", "VehicleKm1", "Vehicle Km"},
    {"Funerals1", "WashVehicle1", "Wash Vehicle"},

    {nullptr, "Stock1", "Stock", Submenu},
    {"Stock1", "ShowAll1", "Maintenance"},
    {"Stock1", "Sales1", "Sales"},
    {"Stock1", "Stocktake1", "Stocktake"},
    {"Stock1", "StocktakeDemo1", "Stocktake Demo"},

    {nullptr, "Security1", "Security", Submenu},
    {"Security1", "Auth1", "Auth", Submenu},
    {"Auth1", "WrongPayment1", "Wrong Payment"},
    {"Auth1", "BankFeesAuth2", "Bank Fees Auth"},
    {"Security1", "Keys1", "Keys"},
    {"Security1", "raining1", "Training"},
    {"Security1", "Users1", "Users"},

    {nullptr, "Ettings1", "Settings", Submenu},
    {"Ettings1", "CheckforUpdates1", "Check for Updates"},
    {"Ettings1", "PolicyInformation1", "&Policy Information"},
    {"Ettings1", "Printer1", "Printers"},
    {"Ettings1", "Print1", "Print Receipts On", Checked},
    {"Ettings1", "ReceiveFiles1", "Receive Files", Inert},
    {"Ettings1", "Stopdebitorderdates1", "Stop / Debit order dates"},
    {"Ettings1", "SystemAdmin1", "System Admin", Hidden},
    {"Ettings1", "Reminders1", "Tasks", Checked},

    {nullptr, "H1", "Help", Submenu},
    {"H1", "AlarmCodes1", "Alarm Codes"},
    {"H1", "CoffinCatalogue1", "Coffin Catalogue"},
    {"H1", "Index1", "Index"},
    {"H1", "MyContacts1", "My Contacts"},
    {"H1", "raningManual1", "Training Manual"},
    {"H1", "VersionInformation2", "Version Information"},
};
// clang-format on

}  // namespace

void buildMainMenu(MainWindow& w) {
    QHash<QString, QMenu*> menus;
    for (const Entry& e : entries) {
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromLatin1(e.caption);
        QMenu* parent = e.parent ? menus.value(QString::fromLatin1(e.parent)) : nullptr;
        QAction* a = nullptr;
        if (e.flags & Submenu) {
            QMenu* m = parent ? parent->addMenu(caption) : w.MainMenu1->addMenu(caption);
            m->setObjectName(name);
            menus.insert(name, m);
            a = m->menuAction();
        } else {
            a = parent->addAction(caption);
            if (e.flags & Checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (!(e.flags & Inert)) MainWindow::markUnwired(a);
        }
        a->setObjectName(name);
        a->setVisible(!(e.flags & Hidden));
    }
    w.GetF9number1 = w.action(QStringLiteral("GetF9number1"));
    w.AlarmCodes1 = w.action(QStringLiteral("AlarmCodes1"));
}
