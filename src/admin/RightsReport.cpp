// The rights report: every user who may log in, with the name of each right
// the rights string grants. Name, branch and rights string only: nothing of
// a password or a code reaches the file.
#include "admin/AuditTools.h"

#include "platform/db/Db.h"

namespace admin {

// Turns the users' rights strings into report lines, one block for each user whose string begins
// with `1`. A name's place in the list is all that ties it to a character of the string.
// rightsReportLines reads the users in one query, walks each string against the list from
// rightNames and returns the lines; it writes no file itself.
const QStringList& rightNames() {
    // The name at index i belongs to character i of LidNo, counted from 0. A name put in or taken
    // out midway would shift all later ones to other rights, so a new one goes at the end. Being
    // static, the list outlives the call, and the returned reference stays good.
    static const QStringList names{
        "Login Enabled", "Policy : Update Contact", "Policy : Update Dependants", "Policy : Update Account", "Policy : Update Member",
        "Claims : View Claims", "Claims : Update Claims", "Policy : Issue Receipt", "Reports : Reports Policies",
        "Policy : Update Notes", "Policy : Issue Alert", "Policy : Remove Alert", "Misc : Create User",
        "Claims / Funerals : Submit Claim Note", "Claims / Funerals : Accept Claim Note", "Policy : Cancel Receipt",
        "Stock / Reports : Edit Stock", "Stock / Reports : Transfer Stock", "Stock / Reports : View Stock",
        "Misc : View Lowering Devices", "Misc : Edit Lowering Devices", "Misc : Service Lowering Devices",
        "Claims / Funerals : View Funerals", "Claims / Funerals : Create Funeral", "Claims / Funerals : Authorize Funerals",
        "Claims / Funerals : Edit Funeral After Auth", "Claims / Funerals : Isuue Funeral Receipt", "Tombstones : View Tombstones",
        "Tombstones : Create Tombstone", "Tombstones : Authorize Tombstones", "Tombstones : Cut Tombstone Vinyl",
        "Tombstones : Erect Tombstone", "Tombstones : Issue tobmstone Receipt", "Claims / Funerals : Update Claim Comments",
        "Claims / Funerals : Update Beneficiary Name", "Vehicles : View Vehicles", "Vehicles : Create Vehicle",
        "Vehicles : Remove Vehicle", "Stock / Reports : Run Reports Finance", "Stock / Reports : Run Reports Other",
        "Stock / Reports : Run Reports Branch", "Policy : Create New Member", "Policy : Import Payments",
        "Policy : Update Additionals", "Policy : Policy Information", "Policy : Accept Policy Changes",
        "Stock / Reports : Monitor Cashiers", "Misc : Cash Sales", "Misc : Send Message", "Misc : Log Off Users",
        "Misc : Asset Management", "Stock / Reports : New Order Req", "Stock / Reports : Accept Order Req",
        "Misc : Body Management", "Policy : Upload Images", "Policy : View Images", "Policy : Print Letters",
        "Stock / Reports : Authorize Order Req", "Policy : View All OP", "Policy : Edit OP", "Policy : New Complaint",
        "Policy : Edit Complaint", "Vehicles : Auth Trip", "Vehicle : Admin Trip", "Vehicle : Trip Out Of Area",
        "Vehicle : Inspect Vehicle", "Vehicle : Vehicle Report", "Policy : Re-Print Receipt", "Tasks : Assign Task",
        "Tasks : Accept Task", "Policy : Print Membership Card", "Policy : Print Multiple Policies", "Misc : Mailing List",
        "Policy : Export SMS", "Vehicle : Manual Trips", "Tasks : Task Report", "Policy : Grocery Money",
        "Policy : Post Back At HO", "Misc : Tele Sales", "Misc : Document Request", "Tasks : Change Task From",
        "Vehicle : Trip Passengers", "Tasks : Report Only Own Tasks", "Misc : Must Enter Alarm Code", "Vehicle : Check Battery",
        "Vehicle : Check Tyres", "Vehicle : Warrantee Claims", "Vehicle : Damages", "Vehicle : Service",
        "Vehicle : Branch Transfer", "Vehicle : Update Finance", "Vehicle : Update Insurance", "Vehicle : Consumables",
        "Vehicle : Order Parts", "Vehicle : Netstar Battery", "Vehicle : Netstar Test", "Vehicle : Update General",
        "Vehicle : Update Registration", "Vehicle : Update Odometer", "Tombstones : Return Undelivered", "Misc : Generator",
        "Tomstones : Marketing", "Policy : Print Offline Lists", "Policy : Auth Bank Fees", "Misc : Upload Contracts",
        "Vehicle : Sell", "Tombstone : Back To Stock", "Misc : Confirm Generator Run", "Vehicle : Vigil Trips",
        "Misc : View Incidents", "Tombstone : Print Order", "Tasks : Train Users", "Stock : Stocktake", "Other : SM Trips"};
    return names;
}

QStringList rightsReportLines(db::Connection& c) {
    const QStringList& names = rightNames();
    QStringList out;
    // Only strings whose first character is `1` come back, and line order follows from here: a
    // branch's users stand together, by tranid within it.
    const db::Result users =
        c.query(QStringLiteral("select Name, Branch, LidNo from users where LidNo like '1%' order by Branch, tranid"));
    for (const db::Row& u : users) {
        const QString rights = u.str(u"LidNo");
        out << u.str(u"Name") + QLatin1Char(',') + u.str(u"Branch") + QLatin1Char(',') + rights;
        // Needs no test because the query admits only strings that start with `1`; if that
        // condition is loosened, this line needs one.
        out << names.at(0);
        // pos counts from 1 and starts at 2, the first right being out already. The size test must
        // come before at(): a string may be shorter than the list, and rights past its end count
        // as not granted. For `101`, pos 2 finds `0`, pos 3 gives `Policy : Update Dependants`,
        // and from pos 4 on the size test fails.
        for (int pos = 2; pos <= names.size(); ++pos)
            if (pos <= rights.size() && rights.at(pos - 1) == QLatin1Char('1')) out << names.at(pos - 1);
        out << QStringLiteral(" ");
    }
    return out;
}

}  // namespace admin
