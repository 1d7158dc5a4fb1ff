#include "app/Rights.h"

#include "shared/Config.h"

namespace rights {

namespace {
// clang-format off
const Position table[] = {
    {0, "Misc", "Login Enabled", "UserEn"},
    {1, "Policies", "Update Contacts", "UpCont"},
    {2, "Policies", "Update Dependants", "UpDepen"},
    {3, "Policies", "Update Accounts", "UpAcc"},
    {4, "Policies", "Update Members", "UpMem"},
    {5, "Claims / Funerals", "View Claims", "VClaims"},
    {6, "Claims / Funerals", "Update Claims", "UpClaims"},
    {7, "Policies", "Issue Receipt", "IssueRec"},
    {8, "Stock / Reports", "Print Reports Policies", "PrintRepPol"},
    {9, "Policies", "Update Notes", "UpNotes"},
    {10, "Policies", "Issue Alerts", "IssueAl"},
    {11, "Policies", "Remove Alerts", "RemoveAl"},
    {12, "Misc", "Create Users", "CreateUser"},
    {13, "Claims / Funerals", "Submit Claim Note", "SubClaim"},
    {14, "Claims / Funerals", "Accept Claim Note", "AccClaim"},
    {15, "Policies", "Cancell Receipt", "CanRec"},
    {16, "Stock / Reports", "Edit Stock Items", "EditStock"},
    {17, "Stock / Reports", "Tranfer Stock", "TransStock"},
    {18, "Stock / Reports", "View Stock", "ViewStock"},
    {19, "Misc", "View Lowering Dev", "ViewLower"},
    {20, "Misc", "Edit Lowering Dev", "EditLower"},
    {21, "Misc", "Service Devices", "ServLower"},
    {22, "Claims / Funerals", "View Funerals", "LookFun"},
    {23, "Claims / Funerals", "New Funeral", "CreateFun"},
    {24, "Claims / Funerals", "Authorize Funerals", "AuthFun"},
    {25, "Claims / Funerals", "Edit After Authorize", "EditAfter"},
    {26, "Claims / Funerals", "Funeral Receipt", "RecFun"},
    {27, "Tombstone", "View Tombstones", "ViewTomb"},
    {28, "Tombstone", "New Tombstone", "NewTomb"},
    {29, "Tombstone", "Authorize Tombstone", "AuthTomb"},
    {30, "Tombstone", "Cut Tombstone", "CutTomb"},
    {31, "Tombstone", "Erect Tombstone", "ErectTomb"},
    {32, "Tombstone", "TombStone Receipt", "TombRec"},
    {33, "Claims / Funerals", "Claim Comments", "ClaimComm"},
    {34, "Claims / Funerals", "Beneficiary Name", "NameBenef"},
    {35, "Vehicles", "View Vehicles", "ViewVeh"},
    {36, "Vehicles", "Add Vehicles", "AddVeh"},
    {37, "Vehicles", "Remove Vehicles", "RemVeh"},
    {38, "Stock / Reports", "Print Reports Financial", "PrintRepFin"},
    {39, "Stock / Reports", "Print Reports Other", "PrintRepOth"},
    {40, "Stock / Reports", "Print Reports Branch", "PrintRepBr"},
    {41, "Policies", "Create Members", "CreateMem"},
    {42, "Policies", "Import Payments", "ImpPay"},
    {43, "Policies", "Update Additionals", "UpdateAdd"},
    {44, "Misc", "Policy Information", "PolInfo"},
    {45, "Policies", "Accept Changes", "AcceptChange"},
    {46, "Stock / Reports", "Monitor Cashiers", "MonCash"},
    {47, "Misc", "Cash Sales", "CheckBox22"},
    {48, "Misc", "Send Messages", "CheckBox23"},
    {49, "Misc", "Log Off Users", "CheckBox26"},
    {50, "Misc", "Asset Management", "CheckBox28"},
    {51, "Stock / Reports", "New Orders", "CheckBox50"},
    {52, "Stock / Reports", "Accept Orders", "CheckBox51"},
    {53, "Misc", "Bodies", "CheckBox55"},
    {54, "Misc", "Upload Images", "CheckBox56"},
    {55, "Misc", "View Images", "CheckBox57"},
    {56, "Misc", "Print Letters", "CheckBox60"},
    {57, "Stock / Reports", "Auth Orders", "CheckBox62"},
    {58, "Policies", "View All OP", "CheckBox65"},
    {59, "Policies", "Edit OP", "CheckBox66"},
    {60, "Policies", "New Complaint", "CheckBox69"},
    {61, "Policies", "Edit Complaint", "CheckBox70"},
    {62, "Vehicles", "Create Trip", "CheckBox76"},
    {63, "Vehicles", "Admin Trip", "CheckBox77"},
    {64, "Vehicles", "Out Of Area", "CheckBox79"},
    {65, "Vehicles", "Inspect Vehicle", "CheckBox83"},
    {66, "Vehicles", "Vehicle Report", "CheckBox84"},
    {67, "Policies", "Re-Print Rec", "CheckBox278"},
    {68, "Tasks", "Assign Tasks", "CheckBox303"},
    {69, "Tasks", "Except Tasks", "CheckBox308"},
    {70, "Policies", "Print Member Cards", "CheckBox333"},
    {71, "Policies", "Print Multiple", "CheckBox334"},
    {72, "Policies", "Mailing List", "CheckBox335"},
    {73, "Policies", "Export SMS", "CheckBox336"},
    {74, "Claims / Funerals", "Manual trips", "CheckBox338"},
    {75, "Tasks", "Task Reports", "CheckBox341"},
    {76, "Policies", "Grocery", "CheckBox342"},
    {77, "Policies", "Post Back", "CheckBox348"},
    {78, "Misc", "Tele-Sales", "CheckBox355"},
    {79, "Misc", "Document Requests", "CheckBox369"},
    {80, "Tasks", "Change Task From", "CheckBox370"},
    {81, "Claims / Funerals", "Trip Passengers", "CheckBox373"},
    {82, "Tasks", "Report own only", "CheckBox386"},
    {83, "Other", "Alarm Code", "CheckBox390"},
    {84, "Vehicles", "Check Battery", "CheckBox411"},
    {85, "Vehicles", "Check Tyre", "CheckBox412"},
    {86, "Vehicles", "Warrantee Claims", "CheckBox413"},
    {87, "Vehicles", "Add Damages", "CheckBox414"},
    {88, "Vehicles", "Service", "CheckBox405"},
    {89, "Vehicles", "Branch Transfer", "CheckBox406"},
    {90, "Vehicles", "Update finance", "CheckBox407"},
    {91, "Vehicles", "Update Insurance", "CheckBox408"},
    {92, "Vehicles", "Consumables", "CheckBox409"},
    {93, "Vehicles", "Order Parts", "CheckBox410"},
    {94, "Vehicles", "Netstar Battery", "CheckBox415"},
    {95, "Vehicles", "Netstar test", "CheckBox416"},
    {96, "Vehicles", "Update general", "CheckBox417"},
    {97, "Vehicles", "Update registration", "CheckBox418"},
    {98, "Vehicles", "Update odometer", "CheckBox419"},
    {99, "Tombstone", "Reurn undelivered", "CheckBox425"},
    {100, "Misc", "Generator", "CheckBox427"},
    {101, "Tombstone", "Marketing", "CheckBox428"},
    {102, "Policies", "Print Offline", "CheckBox435"},
    {103, "Policies", "Auth Bank Fees", "CheckBox436"},
    {104, "Misc", "Upload Contracts", "CheckBox437"},
    {105, "Vehicles", "Sell Vehicles", "CheckBox440"},
    {106, "Tombstone", "Stones back to stock", "CheckBox444"},
    {107, "Misc", "Confirm gen run", "CheckBox447"},
    {108, "Misc", "Vigil trips", "CheckBox462"},
    {109, "Tasks", "View Incidents", "CheckBox463"},
    {110, "Tombstone", "Print Order", "CheckBox468"},
    {111, "Tasks", "Train Users", "CheckBox477"},
    {112, "Stock / Reports", "Stocktake", "CheckBox488"},
    {113, "Other", "SM Trips", "CheckBox493"},
    {114, "Other", "Keys", "CheckBox515"},
    {115, "Other", "Register cv", "CheckBox448"},
    {116, "Other", "Pol Change Vote1", "CheckBox522"},
    {117, "Other", "Pol Change Vote2", "CheckBox523"},
    {118, "Other", "Pol Change Vote3", "CheckBox524"},
    {119, "Other", "Policy Amend", "CheckBox526"},
    {120, "Stock / Reports", "Transfer Item", "CheckBox534"},
    {121, "Stock / Reports", "Transfer driver", "CheckBox535"},
    {122, "Stock / Reports", "Management transfer", "CheckBox536"},
    {123, "Stock / Reports", "Cancel Transfer", "CheckBox537"},
    {124, "Other", "Coffin inspect", "CheckBox539"},
    {125, "Other", "Safe Code", "CheckBox544"},
    {126, "Policies", "Other Alerts", "CheckBox547"},
    {127, "Tasks", "Print Tasks", "CheckBox551"},
    {128, "Tombstone", "Tombstone late fees", "CheckBox552"},
    {129, "Other", "Ex Mun Auth", "CheckBox553"},
    {130, "Other", "Sign for post", "CheckBox554"},
    {131, "Other", "Banking", "CheckBox555"},
    {132, "Other", "Accept Banking", "CheckBox556"},
    {133, "Vehicles", "Complete Events", "CheckBox558"},
    {134, "Other", "Stop / Debit dates", "CheckBox582"},
    {135, "Other", "Delete Notes", "CheckBox587"},
    {136, "Other", "Auth Cash Claim", "CheckBox588"},
    {137, "Other", "Delete Images", "CheckBox589"},
    {138, "Other", "Del Pol Hist", "CheckBox590"},
    {139, "Other", "Auth Trips", "CheckBox591"},
    {140, "Other", "CheckBox592", "CheckBox592"},
};
// clang-format on
static_assert(std::size(table) == stored);
}  // namespace

std::span<const Position> positions() { return table; }

QStringList tabs() {
    QStringList out;
    for (const Position& p : table)
        if (!out.contains(QLatin1String(p.tab))) out << QString::fromLatin1(p.tab);
    return out;
}

QString loginCopy(const QString& storedRights) {
    QString s = storedRights;
    if (s.size() < loginLength) s += QString(loginLength - s.size(), QLatin1Char('0'));
    return s;
}

bool codeListed(const Config& conf, const char* listKey, const QString& loginCode) {
    const QString code = loginCode.toUpper();
    if (code.isEmpty()) return false;
    for (const QString& entry : conf.list(QString::fromLatin1(listKey)))
        if (entry.toUpper() == code) return true;
    return false;
}

bool nameListed(const Config& conf, const char* listKey, const QString& userName) {
    return !userName.isEmpty() && conf.list(QString::fromLatin1(listKey)).contains(userName);
}

}  // namespace rights
