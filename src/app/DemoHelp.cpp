/*
 * Holds the demo's guided walks as fixed data: what to log in as, what to click and what should
 * then be seen, coupled with SQL probes for the rows those instructions rely on. A single function
 * builds the table on its first call and hands the same read-only table to its callers from then
 * on. The instructions and the probes depend on the seeded demo rows without any link the compiler
 * could check, so names, numbers and dates must agree by hand. The probes are plain text at this
 * point: building or reading the table touches no database.
 */
#include "app/DemoHelp.h"

namespace app {

namespace {
// Decodes a literal as UTF-8, so a character outside ASCII comes out right whatever the machine's
// locale is. The compiler joins neighbouring literals before the call, so a long step written over
// several source lines arrives as one string with no line break in it. Nothing is put between the
// pieces either: the blank at the end of one piece is what keeps two words apart, and dropping it
// would run them together. The length is found from the terminating zero, so a text can't hold a
// zero character of its own.
QString q(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// An entry nests in two parts: first the short title, the longer heading and the steps in reading
// order, then the list of checks, a label with its query. A query selects the constant 1, so what
// counts is whether a row comes back, not its value. Where a number matters, "having count(*) = n"
// without grouping treats the matching rows as one group: for Agent A's recruits, three matches
// give one row, while two or four give none. An apostrophe inside an SQL string is doubled, as in
// 'Report the week''s incidents', or the string would end there.
const std::vector<DemoWalk>& demoWalks() {
    // Built once, when the function is first entered, which C++ guarantees even if several threads
    // arrive together; no strings are made at program start. When a seeded row, screen label or
    // output file name changes, change the step quoting it and the check naming it together.
    // Checks using now() or current_date depend on the day they run: the task seeded 45 days ahead
    // passes "more than 30 days from now" at first, but after 15 days with its row unchanged only
    // 30 remain and the query returns nothing. Checks on today's rows likewise go empty the day
    // after.
    static const std::vector<DemoWalk> walks = {
        {{q("Stock"), q("Stock, sales, orders and assets"),
          {q("Log in as BORELO for a branch, or ADMIN for Head Office."),
           q("Stock > Maintenance (the welcome panel's Stock button) lists a branch's stock codes. Borelo holds the caskets CF001 "
             "Pine Casket Standard (item numbers BO-1001 to BO-1003) and CF002 Oak Casket Deluxe (BO-2001), shrouds SH001, "
             "programmes PR001 and wreaths WR001; Head Office and Castry hold their own."),
           q("Click a row for its movements. Book In adds stock (a casket with its item numbers), Out takes an item number out, "
             "Transfer moves one item to another branch; the list shows the new quantity at once. Changes need the right "
             "\"Edit Stock Items\", transfers \"Tranfer Stock\"."),
           q("Stock > Stocktake counts the branch's coffins beside what the system holds; Stocktake Demo is a trial count with its "
             "own markers."),
           q("Tasks > Stock Transfer: two requests to move a coffin between branches. Borelo's Pine Casket Standard BO-1001 for "
             "Castry has its driver and vehicle and waits for its two coffin inspections (Tasks > Inspections > Coffin); their "
             "full receipt moves the coffin."),
           q("Stock > Sales (the Sales button): pick a code, or scan Borelo's Pine Casket Standard as 6009000000011. Save gives the "
             "receipt number, takes the item out of stock and prints the slip on the Receipt printer."),
           q("Order Req: orders from and to BORELO and CLERK in each state (waiting for authority, authorised, issued, received). "
             "Open one for its documents and the printed order; Authorize (Head Office) gives it its number."),
           q("Assets: the asset register by branch; moving an asset to another branch records the move. Help > Coffin Catalogue "
             "shows the pictures of the branch's caskets, urn and headstone.")}},
         {{"Borelo's caskets with their item numbers",
           q("select 1 from stockitem where stockcode = 'CF001' and branch = 'Borelo' and itemnr = 'BO-1001'")},
          {"the scanned barcode", q("select 1 from stock where barcode = '6009000000011' and Branch = 'Borelo'")},
          {"the transfer request ready for its inspections", q("select 1 from stockman where stockitem = 'BO-1001' and tobranch = 'Castry'")},
          {"orders from BORELO", q("select 1 from orders")},
          {"assets", q("select 1 from asset")}}},
        {{q("Funerals"), q("Funeral arrangements, receipts and claims"),
          {q("Log in as BORELO (Borelo's cashier)."),
           q("Funerals > View Arrangements (the Funerals button): the register of Borelo's arrangements around today; choose Next "
             "Week, Next Month, Last Week or Last Month. A row opens the arrangement in the wizard's pages for reading, changing "
             "and saving again."),
           q("Funerals > New Arrangements: on the first page type the body tag Bo0001234 (Thandi Mokoena, in Borelo's mortuary); "
             "Bo0001236 already has an arrangement and is refused. Go through the cremation, travel and goods pages to the totals "
             "page. \"Save >>\" takes the mortuary and invoice numbers from Borelo's counters and books the funeral vehicle."),
           q("Saved again with an \"Auth No\", the arrangement takes its coffin (with its stock number), shroud, programmes, "
             "cross, flowers and blanket out of Borelo's stock once. On a reopened authorised arrangement ADMIN (Head Office) "
             "may cancel the authorisation with a reason: the goods go back into stock."),
           q("Funerals > Print Receipt: the funeral receipt desk. The body tag 1237 at Borelo (Lwazi Ndlovu, Id No "
             "7105045123080) has an arrangement referred by member 00100001, whose month the first funeral receipt credits. "
             "Re-Print lists the cashier's receipts of today; each receipt prints two slips on the Receipt printer."),
           q("Claims: open member 00100002 (Mrs Dlamini); her Claims tab holds a paid claim, an open one and a repatriation "
             "claim. Members > Claims is the register by status; Tasks > Claim Notification lists the notifications waiting "
             "for acceptance.")}},
         {{"the body for a new arrangement", q("select 1 from body where bodytag = 'Bo0001234' and inmort = 'Y'")},
          {"the body that has an arrangement", q("select 1 from funeral where bodytag = 'Bo0001236'")},
          {"the referred arrangement", q("select 1 from funeral where bodytag = 'Bo0001237' and DecId = '7105045123080'")},
          {"Borelo's arrangements", q("select 1 from funeral where Branch = 'Borelo' and DecName <> ''")},
          {"today's desk receipts", q("select 1 from funrec where `user` = 'Borelo Cashier' and recdate = current_date")},
          {"Mrs Dlamini's claims", q("select 1 from claims where lidno = '00100002'")},
          {"notifications waiting", q("select 1 from claimnotify")}}},
        {{q("Mortuary"), q("Bodies, temperatures, equipment and generators"),
          {q("Log in as ADMIN (Head Office)."),
           q("Bodies (the welcome panel's button): the register of bodies In Mortuary and Not In Mortuary by branch. Borelo "
             "holds PBO0001001 to PBO0001006 (Samuel Botha's is out, Lindiwe Zulu's at another place), Castry PCA0000501 to "
             "PCA0000503."),
           q("A row opens the body's record: its six scans and Take Out / Put Back, the name, policy and branch corrections, "
             "Transfer to a body at another branch, Check Data and Search. New Body adds one; Print writes the body report, a "
             "text file in the reports folder."),
           q("Tasks > Mortuary Temp: temperature, surge-protector lights and water meters of Borelo and Head Office, a "
             "fortnight of readings, with the temperature chart and the daily water-use chart."),
           q("Funerals > Lowering Devices (Head Office and Workshop): LD-BO-01, LD-CA-01 and LD-WS-01 with their uses and "
             "service dates. Tasks > Inspections > Lowering Machines and Gazebo (GZ-1001 to GZ-1003) print their signed forms; "
             "Tasks > Inspections > Coffin inspects a coffin."),
           q("Tasks > Generators: Borelo's GEN-0815 is running and waits for the manager's confirmation, Gorvik's GEN-2210 has "
             "a delivery planned and an exchange asked for; Castry's GEN-1207 and Head Office's GEN-3301 stand idle."),
           q("Funerals > Print Tag (Head Office): a body tag, front or back, on the card printer.")}},
         {{"Borelo's and Castry's bodies", q("select 1 from body where bodytag in ('PBO0001001', 'PCA0000501')")},
          {"temperature readings", q("select 1 from morttemp where branch = 'Borelo'")},
          {"the lowering devices", q("select 1 from lowerdev where devid = 'LD-CA-01'")},
          {"the gazebos", q("select 1 from gazebo where gaznr = 'GZ-1001'")},
          {"the running generator", q("select 1 from generat where assetnr = 'GEN-0815' and branch = 'Borelo'")}}},
        {{q("Fleet"), q("Vehicles, trips and inspections"),
          {q("Log in as ADMIN (Head Office)."),
           q("Funerals > Vehicles: five vehicles, from Borelo's hearse HVX 101 GP to Head Office's HVX 505 GP. Open HVX 101 GP "
             "for its history: battery tests, tyre checks, services, branch moves and warranty claims; Save keeps changes, "
             "the odometer only forwards."),
           q("Tasks > Trip Auth: Borelo's open trip of HVX 101 GP waits for Authorize; Gorvik's authorised trip of HVX 404 GP is "
             "closed with OK and its end reading, which moves the vehicle's odometer; Castry's closed trip of HVX 202 GP shows "
             "in the vigil list."),
           q("On the vehicle register the Repatriation list holds a planned transport for Peter Mahlangu in HVX 505 GP."),
           q("Funerals > Wash Vehicle, Drivers (fines and points), Vehicle Bookings and Vehicle Km; Tasks > Inspections > "
             "Vehicle (the checklist with its defect reports) and Branch; Tasks > Incident Report.")}},
         {{"the vehicles", q("select 1 from vehicle where regnr = 'HVX 101 GP' and branch = 'Borelo'")},
          {"the authorised trip to close", q("select 1 from trip where vehreg = 'HVX 404 GP' and authby <> '' and endkm = 0")},
          {"the closed trip", q("select 1 from trip where vehreg = 'HVX 202 GP' and endkm > 0")},
          {"the planned repatriation transport", q("select 1 from repattrip where Deceased = 'Peter Mahlangu'")}}},
        {{q("CVs and contracts"), q("The CV register and employment contracts"),
          {q("Log in as BORELO. Tasks > CV Register lists Borelo's CVs waiting for the branch interview's result: Sizwe Mthembu "
             "and Naledi Khoza. New captures a CV (an identity number of 13 characters, a name of six or more); click a CV, "
             "choose its Result and OK: it leaves the list."),
           q("Log in as ADMIN (Head Office). The register lists the CVs without a branch result; choose a Position or a Status "
             "(\"Interview not done\" shows Johan Pretorius, \"Final result hired\" Lerato Mokoena). Click a CV for its details: "
             "choose a stage's result and tick Done to record the telephonic interview, the driving test or the final interview, "
             "each once. View shows Johan Pretorius's scanned CV; Upload takes a PDF. Search finds CVs by the start of the "
             "identity number (9 finds five and shows the first three)."),
           q("Tasks > Read My Contract shows your own contract: BORELO and CLERK have one. ADMIN (right \"Upload Contracts\") "
             "also gets the employees, Y where a contract is stored: pick one and View, or choose a PDF with ? and Upload to "
             "replace it; a copy goes to the scans share's Contracts folder.")}},
         {{"Borelo's CVs waiting for the branch's result", q("select 1 from cvreg where recbranch = 'Borelo' and brintuser is null")},
          {"a scanned CV waiting for the final interview",
           q("select 1 from cvreg where cvname = 'Johan Pretorius' and drivres = 'Passed' and intuser is null and cvimag is not null")},
          {"a hired applicant", q("select 1 from cvreg where intres = 'Hired'")},
          {"the contracts of Borelo Cashier and Head Office Clerk",
           q("select 1 from contracts where empname in ('Borelo Cashier', 'Head Office Clerk') and contr like '%PDF-%' having count(*) = 2")}}},
        {{q("Task Manager"), q("The task manager and its default list"),
          {q("Log in as ADMIN (Head Office, head of department)."),
           q("Tasks > Task Manager (the welcome panel's Task Manager button) opens on \"Tasks assigned to me : In Progress\": "
             "first head office's HOD task \"Approve the training schedule\", then ADMIN's own open tasks, then the recurring "
             "\"Check the generator log\" whose occurrence is due today. The count stands under the boxes."),
           q("End dates are violet when overdue (\"Sign Borelo's monthly cash report\"), olive within three days and teal "
             "later; the ID of \"Count the coffins at Borelo\" is teal because Borelo's cashier added a note ADMIN has not seen."),
           q("Click a heading to sort by it (ID as a number, dates by their moment); click it again to sort the other way."),
           q("Tick \"Assigned To Me\": the list is built again with today's later tasks too (\"Call the Mokoena family back\" "
             "starts this evening). With the box ticked, choose Borelo Cashier in the Person list: only the tasks Borelo's "
             "cashier gave ADMIN remain, with the HOD task above them."),
           q("A click on the scrolling reminder along the bottom opens the same panel on ADMIN's own open tasks, without role "
             "tasks. Log in as BORELO for Borelo's cashier tasks (\"Bank the takings\") and the task ADMIN gave.")}},
         {{"ADMIN's head-of-department role", q("select 1 from users where Code = 'ADMIN' and role1 = 'HOD'")},
          {"the HOD task at head office", q("select 1 from tasks where taskto1 = 'HOD' and HeadOfficestat = 'Open'")},
          {"ADMIN's overdue task", q("select 1 from tasks where taskto1 = 'Administrator' and enddate < now() and taskstat <> 'Completed'")},
          {"the recurring task due", q("select 1 from tasks where recur = '1' and taskto1 = 'Administrator' and recurdate1 <= now()")},
          {"Borelo's cashier task", q("select 1 from tasks where taskto1 = 'Cashier' and borelorecur <= now()")}}},
        {{q("Task Lists"), q("The task manager's other lists"),
          {q("Log in as ADMIN and open Tasks > Task Manager."),
           q("Tick \"Assigned By Me\" under In Progress: the tasks ADMIN gave that are still open (\"Count the coffins at "
             "Borelo\", \"Send the tombstone photographs\", and the two saved by New Task, \"Report the week's incidents\" and "
             "\"Book the hearses for their roadworthy tests\"), the first assignee under \"To\". Choose Borelo Cashier in the "
             "Person list: the tasks that name Borelo's cashier in any slot remain; choose All again."),
           q("Tick \"Assigned By Me\" under Completed: \"Order the new price lists\". Tick \"Assigned To Me\" under "
             "Completed: \"File the June bordereaux\". Ticking one box unticks the others; the count follows every list."),
           q("Tick \"Tasks In The Future\": head office's HOD task \"Interview the new drivers\" first, then ADMIN's own "
             "tasks still to come (\"Prepare the year-end stock count\"), the recurring \"Service the hearses\" under its next "
             "date, and the HOD task \"Inspect the branch vehicles\" at head office's next occurrence. Choose \"30 Days\" in "
             "the box under it: \"Service the hearses\", 45 days ahead, drops out; the role tasks stay."),
           q("Tick \"New Tasks\" for the tasks ADMIN has never opened and \"Updated Tasks\" for those with a note ADMIN has not "
             "seen; both keep the title of the list before. Close hides the list; a box shows it again.")}},
         {{"a task ADMIN gave, completed", q("select 1 from tasks where taskfrom = 'Administrator' and taskstat = 'Completed'")},
          {"ADMIN's one-off task to come", q("select 1 from tasks where taskto1 = 'Administrator' and recur = '0' and startdate > now()")},
          {"ADMIN's recurring task 45 days ahead",
           q("select 1 from tasks where taskto1 = 'Administrator' and recur = '1' and recurdate1 > now() + interval 30 day")},
          {"the HOD task recurring at head office", q("select 1 from tasks where taskto1 = 'HOD' and HeadOfficerecur > now()")}}},
        {{q("New Task"), q("Creating a task: assignees, recurrence and the IR number"),
          {q("Log in as ADMIN and open Tasks > Task Manager; press \"New Task\" under the list boxes."),
           q("\"Assign To :\" holds the enabled users by name, then the roles (Cashier, HOD, Manager ...): pick a user on the "
             "left or a role on the right; picking one empties the other. \"More\" opens the fifteen slots; a name typed "
             "rather than picked (try \"head office clerk\") keeps the panel open and names the box."),
           q("Type a summary of more than three letters. Tick \"Recurrence\" and one option: ticking another unticks it. "
             "\" Day\" takes a day from 1 to 28; leave the start time at 23:30 and the end moves past midnight."),
           q("Tick \"Request IR Nr\" and Save: the task takes the next IR number, shown as 0002/yy after the demo's "
             "\"Report the week's incidents\" (0001). Tick \"Assigned By Me\" to see the new task listed."),
           q("The demo's \"Renew the hearse licences\" has its follow-up \"Book the hearses for their roadworthy tests\" "
             "in its first link slot, saved as \"Link\" saves it.")}},
         {{"the weekly task with its IR number",
           q("select 1 from tasks where description = 'Report the week''s incidents' and recurh = '1' and irnr like '0001/%'")},
          {"the follow-up in the licences' first link slot",
           q("select 1 from tasks p join tasks f on p.linkup1 = f.tranid where p.description = 'Renew the hearse licences' "
             "and f.description = 'Book the hearses for their roadworthy tests'")},
          {"the roles of the assignee lists", q("select 1 from generics where GenGroupID = 43 and GenericDescriptionENG = 'HOD'")}}},
        {{q("Task Detail"), q("A task's notes and people, its printout, the calendar day, search, task reports and My Ideas"),
          {q("Log in as ADMIN and open Tasks > Task Manager; tick \"Updated Tasks\": \"Count the coffins at Borelo\" carries "
             "a note of Borelo's cashier that ADMIN has not seen. Select it: the task opens. \"Notes\" shows the note with its "
             "signature line; \"Update\" opens the entry box, type a line and press \"Save\": the note is added under "
             "ADMIN's name, and every other party of the task sees it as updated."),
           q("\"People\" shows the fifteen slots. ADMIN created the task (and is a task supervisor), so \"Update\" is open: "
             "put Head Office Clerk into slot 3 and a role such as HOD into slot 7, and press \"Update\": the changed slots "
             "start as \"Not Started\". A role in slots 1 to 5, or a name typed in other capitals, is refused with the slots "
             "named; nothing is saved then."),
           q("\"Print\" prints the open task on the \"Report\" printer: heading, people, dates, summary, description and "
             "notes, over as many pages as they need."),
           q("Click today on the calendar at the right: \"Tasks assigned to me : \" and today's date heads the grid, with "
             "the HOD role tasks of today and ADMIN's own tasks that start today (\"Call the Mokoena family back\") or recur "
             "today (\"Check the generator log\")."),
           q("\"Search\": type hearse under \"Search by summary\" and press Search: ADMIN's \"Renew the hearse licences\" "
             "and \"Service the hearses\" are listed. ADMIN is a search supervisor (TaskSearchSupervisors in hvx.conf) and "
             "finds any task by its number."),
           q("\"Reports\": pick Borelo Cashier, the role Cashier or the branch Borelo and press Run: Task_<name>_<hour>_"
             "<minute>_<second>.csv lies in the reports folder (the name's blanks as \"_\"), comma-separated, a field that holds a "
             "comma or a quote in quotes. CLERK and BORELO hold "
             "\"Report own only\": their lists are locked to their own name."),
           q("\"My Ideas\" shows ADMIN's notepad; change it and press \"Save and Close\".")}},
         {{"the unseen note on the coffin count",
           q("select 1 from tasks where description = 'Count the coffins at Borelo' and tasknote like '%Twelve in the store room%' "
             "and newt2 is null")},
          {"ADMIN's notepad", q("select 1 from users where Code = 'ADMIN' and myidea like 'Ask the florists%'")},
          {"a task of ADMIN starting today", q("select 1 from tasks where taskto1 = 'Administrator' and date(startdate) = current_date()")}}},
        {{q("Reports"), q("The Report and System Admin panels"),
          {q("Log in as ADMIN (Head Office)."),
           q("Export > Reports (the welcome panel's Reports button) opens the Report panel on its Policies tab. ADMIN holds every "
             "report right, so the Financial, Other and Branch tabs are open as well, and the Pensioners tab shows because the "
             "Administrator is a pensioner-file user (PensionerFileUsers in hvx.conf)."),
           q("The Branch tab's Funeral Arrangements branch is Borelo and may be changed at head office; log in as BORELO to find "
             "it fixed to Borelo and the panel opening on the Branch tab. The Policies tab's post list and the Other tab's "
             "stocktake lists hold the funeral branches Borelo, Castry, Davelo, Gorvik and Hanlow; Other Payments on the Branch "
             "tab lists every branch; the cashier lists hold every operator who may log in, the Branch tab's with All on top."),
           q("Tick boxes on a tab and press its Run: the lines under the tabs name each report's file in the reports folder, or "
             "why a ticked box did not run (a right not granted, an empty or wrong input). Cancel stops a run; "
             "the report being written leaves no file. Boxes stay ticked for the next run."),
           q("Settings > System Admin (shown to ADMIN) opens the head office's tools. Opening it empties the status fields at "
             "the bottom; a tool shows its progress there, and why it stops or refuses.")}},
         {{"the funeral branches", q("select 1 from branch where funbr = 'Y' having count(*) = 5")},
          {"the operators who may log in", q("select 1 from users where lidno like '1%'")}}},
        {{q("Funeral schedule"), q("The funeral arrangement schedule and the weekly funeral returns"),
          {q("Log in as ADMIN (Head Office) and open Export > Reports; go to the Branch tab."),
           q("Tick \"Funeral Arrangements :\", set its date five days from today and leave the branch at Borelo; press Run. "
             "Seven day files Funeral_arrang_<hour>-<minute>-<second>.csv lie in the reports folder (days begun in the same "
             "second keep theirs under the name plus the day's date) and the workbook Funeral_arrang_<year>-<month>-<day>.xlsx "
             "opens with seven sheets, the oldest day first. Nomsa Khumalo's Mortuary To Home leg stands in the 11:00 slot of "
             "tomorrow, her Home To Church (10:00) and Church To Grave (11:00) legs two days from today, Johannes Botha's five "
             "days from today; Andile Zulu's arrangement, whose authorisation was cancelled, is never listed. The date has moved "
             "back a week, so a second Run reports the week before."),
           q("Tick \"Funerals Week Ending :\" with today's date and press Run: FuneralLastWeek_cash<month>_<day>.csv and "
             "FuneralLastWeek_Pol<month>_<day>.csv are written and the weekly returns workbook opens; Andile Zulu's funeral, "
             "lowered three days ago, is a cash funeral and stands on the second sheet, \"Cash Weekly Returns\". Log in as "
             "BORELO to see only Borelo's funerals.")}},
         {{"a Borelo arrangement with its legs estimated", q("select 1 from funeral where DecName = 'Nomsa Khumalo' and tohomeest = '12'")},
          {"a funeral lowered in the last week", q("select 1 from funeral where DecName = 'Andile Zulu'")}}},
        {{q("Bank and pension agency files"), q("The debit-order file and the pension agency's files"),
          {q("Log in as ADMIN (Head Office) and open Export > Reports."),
           q("Policies tab: tick \"Debit Order Export for day :\" and pick the 1st of a month: Run writes the bank's file "
             "debir_export-<hour>-<minute>-<second>.csv and temp-debit.csv in the reports folder, with the demo's members "
             "who pay by debit order on the 1st (a member more than a month behind pays twice)."),
           q("Pensioners tab: each button's label names the files it really reads and writes (ExchangeFolder and ExchangeRoot in "
             "hvx.conf; the demo's are exchange/temp1 and exchange in its program folder). Export Pensioners writes Pens_Out.Txt for the "
             "agency with Dlamini (R 75 as 7000 cents) and Nkosi (R 85 less 5), and Venter found by his payment method; Botha "
             "(R 95) goes to Pens_Failed.Txt; Molefe, refused by the agency, is left out; Nkosi's start date of 2005 moves to the "
             "first of next month (Pens_New.Txt), and pen_err.Txt names him as paying by method 10."),
           q("Fail_Cps reads fail_imp.csv: Venter gets a zero receipt \"CPS : Account closed\" (once a day however often it is "
             "pressed); the line with a seven-digit member number is named with its line number. Pens Failed marks Nkosi's note and gives Botha a "
             "\"Failed Pensioner\" note by the user pressing it; press Export Pensioners again and both are gone from the file."),
           q("UpLede sets Smit's start date of 2004 to 2010/01/01 and names it in New.csv; GetTipe writes sendme.csv with ID "
             "numbers and plans; SendGre writes gre_Out.Csv; No Pens Note writes Pens_Check.csv in the reports folder with Botha, Venter "
             "and Smit, the pensioners without a signed authority or a refusal.")}},
         {{"the pensioners", q("select 1 from lededata where lidno = '06100001' and branch = 'Borelo Pensioners'")},
          {"the signed authority", q("select 1 from tblcomments where lidno = '06100001' and TranDescr = 'Pensioner Deduction'")},
          {"the refused pensioner", q("select 1 from tblcomments where lidno = '06100005' and TranDescr = 'Failed Pensioner'")},
          {"the debit orders of the 1st", q("select 1 from tbldebitorder where Kere = '1'")}}},
        {{q("Task Status"), q("Opening a task and saving its status"),
          {q("Log in as ADMIN and open Tasks > Task Manager. Click the ID of \"Count the coffins at Borelo\": it opens in "
             "the assignee's view (the list heads its second column \"From\"), only the status and, since ADMIN is a task "
             "supervisor, the dates can be changed. The task then drops out of \"New Tasks\" and \"Updated Tasks\"."),
           q("Set the status to Completed and Save: ADMIN's slot is completed, the task stays open until Borelo's cashier "
             "completes too; the list is built again."),
           q("Open \"Check the generator log\" (recurring, every day), set Completed and Save: the occurrence is kept as a "
             "completed row of its own and the next occurrence moves to the day after. Open the HOD task \"Approve the "
             "training schedule\" and set In Progress: only head office's status changes."),
           q("Tick \"Assigned By Me\" and open \"Send the tombstone photographs\": the creator's view, where the summary, "
             "text, assignee, dates, recurrence, priority and status can be changed. Cancel returns to the list."),
           q("Open \"Send the tombstone photographs\" again, tick \"Request IR Nr\", set Deferred and Save: the task takes "
             "the next IR number as the save ends. Open it once more: \"IR Nr\" shows the number and \"Request IR Nr\" is "
             "greyed, so a task never takes a second one.")}},
         {{"ADMIN's task with two assignees", q("select 1 from tasks where description = 'Count the coffins at Borelo' and taskto2 = 'Administrator'")},
          {"the daily recurring task", q("select 1 from tasks where description = 'Check the generator log' and recura = '1'")},
          {"a task ADMIN gave, open", q("select 1 from tasks where description = 'Send the tombstone photographs' and taskfrom = 'Administrator'")},
          {"that task without an IR number",
           q("select 1 from tasks where description = 'Send the tombstone photographs' and coalesce(irnr, '') = ''")}}},
        {{q("Task Follow-ups"), q("Next recurrence, links, attachments and IR numbers"),
          {q("Log in as ADMIN and open Tasks > Task Manager. Open the recurring \"Check the generator log\": Start Next "
             "Recurrence makes today's occurrence a task of its own (\"Task created from task : \" heads its text) and moves "
             "the series to tomorrow; the button then hides until the task is opened again."),
           q("Tick \"Assigned To Me\" and open \"Renew the hearse licences\": under \"Linked Tasks\" its follow-up \"Book the "
             "hearses for their roadworthy tests\" stands in the first slot. Click it to open that task; Cancel goes back to the "
             "licences while the list shows them. Link starts New Task for another follow-up, listed in the next free slot."),
           q("Images on the licences lists the \"Roadworthy quote\"; click it to see it in the PDF viewer. Upload, ? to pick a "
             "PDF file, a description and Upload store another; a file that is no PDF is refused with the reason."),
           q("Ir Numbers on the task manager shows the next IR number; choose a view: \"All\" lists the tasks with an IR "
             "number by year, then counter, newest first, so last year's 0005 stands above the 0012 of the year before. Open "
             "tasks' descriptions are blue. A row opens its task: the creator's view for its creator only.")}},
         {{"the recurring task", q("select 1 from tasks where description = 'Check the generator log' and recur = '1'")},
          {"the follow-up in the first link slot",
           q("select 1 from tasks p join tasks f on f.tranid = p.linkup1 where p.description = 'Renew the hearse licences'")},
          {"the quote attached", q("select 1 from taskimag i join tasks t on t.tranid = i.taskid where t.description = "
                                   "'Renew the hearse licences' and i.imagedesc = 'Roadworthy quote' and i.imag1 like '%PDF-%'")},
          {"IR numbers over a year's turn", q("select 1 from tasks where iryear is not null having count(distinct iryear) >= 2")}}},
        {{q("PolicyLists"), q("The Policies tab's lists"),
          {q("Log in as ADMIN and open Export > Reports on its Policies tab."),
           q("Quaterly Commission with quarter and year of today, and Commission For Month : with this month: Agent A's block "
             "lists three new policies, one of them cancelled (premium 0) and deducted again under Deductions; Agent B has one."),
           q("Policies with grocery lists the member with a grocery benefit of 5000, his premium less 5. Bank Fees Paid over "
             "the last week lists a bank fee and its cancellation; Bank Fees with this month lists the month's debit-order fee; "
             "Debit order payments in last 30 days lists the premium paid by debit order yesterday."),
           q("Post for day : over the last week lists three items; Post At Branch (branch empty) the two still with \"Nobody\", "
             "Post Not At Branch the card whose form came back; All Post With Rec Issued the policy document whose member paid "
             "after it was sent. Tick both branch reports together: the run keeps both files."),
           q("Notes like \"post\" lists the member with two post notes twice (his age in the last column); Images scanned by : "
             "with ADMIN and today lists his ID copy; Adresses from with a range of member numbers lists their addresses. "
             "Policy not paid untill : lists members in force paid up to before the chosen month's end.")}},
         {{"this month's recruits", q("select 1 from lededata where recruiter = 'Agent A' having count(*) = 3")},
          {"the waiting post", q("select 1 from postsend where recby = 'Nobody' having count(*) = 2")},
          {"the post notes", q("select 1 from tblcomments where TranDescr like 'Post%' having count(*) = 2")},
          {"the grocery benefit", q("select 1 from lededata where grocery = '5000'")},
          {"the bank fees", q("select 1 from lidkwit where DESCR = 'Cancelled Bank Fees'")}}},
        {{q("Policies at a date"), q("In-force lists, status and plan changes, age lists"),
          {q("Log in as ADMIN (Head Office) and open Export > Reports on its Policies tab."),
           q("Tick \"All active policies    from\" with From a year back and To today, \"All active policy addresses\", "
             "\"New Members     From\", \"Policy  plan changes  \" and \"Status Changes   From\" with the last month, and Run: "
             "Dlamini's plan change from plan 1 to 2 twenty days ago is on the plan changes, Khumalo's cancellation ten days ago "
             "and Mahlangu's re-join five days ago are in the status-change files (All, cancel, rejoin, deceased)."),
           q("On the in-force list Mahlangu shows RE-JOINED (in force on To); with To set two weeks back Khumalo, "
             "cancelled since, shows ACTIVE with the dependants of that date. Log in as BORELO: the in-force list is not run for a branch-locked user "
             "and the run's lines say so; the address list holds Borelo's members only."),
           q("\"Dependent movement\" over the last month lists Mokoena's dependant cancelled a week ago; \"Branch Alerts\" lists Van "
             "Wyk under the postal-address and the head-office alerts; \"Policy Alerts Updated\" over the last week lists the "
             "comment left on it."),
           q("\"Child Over 21\" lists Mokoena's Kagiso (over 21) with the member's dependants and latest receipt; \"Child Almost "
             "21\" lists Naledi, who turns 21 within two months.")}},
         {{"the plan change", q("select 1 from lidbeweeg where LidBeweegKode = '2' and Lidno = '00100002'")},
          {"the re-join", q("select 1 from lidbeweeg where LidBeweegKode = '3' and Lidno = '00100009' and `Now` = '8'")},
          {"the alert comment", q("select 1 from alert where lidno = '00100003'")},
          {"the child over 21", q("select 1 from afhank where lidno = '00100001' and ini = 'Kagiso'")}}},
        {{q("Other, body and payment lists"), q("The Other tab, the body lists, branch and financial payments, the receipts check"),
          {q("Log in as ADMIN (Head Office) and open Export > Reports."),
           q("Financial tab: tick \"Bodies In Motuary\", \"Body Inventory\" and \"All Bodies\" and Run: InMort_, Body_Inv_ and "
             "All_Body_<month>_<day>_<hour>-<minute>-<second>.csv list the demo's bodies and the two branch inventories. "
             "\"Other Payments        From\" and \"TombStone Payments\" over the last month list the other receipts of those days, "
             "both picked days included; \"Member discount\", \"Funeral Upgrade\" and \"New Commission\" write theirs."),
           q("Other tab: tick every box and Run. The four funeral lists go by the server's date; \"Funeral Estimate Wrong\" names "
             "a leg over its estimate by more than 7 km, and the run's lines name a reading that is not a whole number. Both "
             "stocktakes in one run keep both files (the second under _2); a stock count that is not whole is named and left "
             "out of the totals."),
           q("Branch tab: \"Other Payments \" with a branch lists its other receipts and every branch's funeral receipts; log in "
             "as a branch-locked user to see the branch set to the user's own. \"Funeral Payments\" writes "
             "FunePay_<branch>_... in the branch's folder."),
           q("Pensioners tab: Button137 writes Ch_Rec.csv, each body of the last three weeks with its funeral receipt or why "
             "there is none, then the receipt numbers more than one body claims.")}},
         {{"the body inventories", q("select 1 from bodyinv having count(*) = 2")},
          {"bodies in the mortuary", q("select 1 from body where inmort = 'Y'")},
          {"the vehicles", q("select 1 from vehicle")}}},
        {{q("Audit trail and admin tools"), q("The access-log archive and reports, the rights report, printer tests, corrections"),
          {q("Log in as ADMIN (Head Office) and open Export > Reports on its Financial tab."),
           q("Type 00100001 (Mokoena) beside \"Member Access for member :\", tick it and Run: AccessLog_<month>_<day>.csv lists "
             "the member's history from the first archive tier, then the older second tier, then the live trail, each by date. "
             "\"Members Access     From\" lists every audit row of the picked days. \"Cancelled Receipts\" with yesterday's "
             "date writes CanrecDay<day>_<month>.csv: the bank fees receipt 900002 and its cancellation."),
           q("Settings > System Admin: \"Rep users\" writes secure.csv in the reports folder, each user who may log in with the "
             "names of the rights held. \"MoveAccess\" moves the audit rows below the record number AccessMoveBound of hvx.conf "
             "into the first archive tier, 5,000 a time (Cancel stops between batches); \"MoveAccess2\" moves the first tier on. "
             "Each move leaves one audit row with its count."),
           q("\"Fix Pens Branch\" moves Botha (00100005), paid by manual receipts, to \"Borelo Pensioners\" and lists her in "
             "br.csv. \"Cashier Role\" gives the role to branch users who issued receipts today. The receipt row sets the "
             "paid-until date of receipt 900001 of policy 00100001; the member row sets a credit (a whole number); \"Update "
             "Body Year\" appends a text to the tags of the bodies from one record number to another. Each says why below when it "
             "refuses, and shows \"Done !\" only when a row changed."),
           q("\"pdf\" and \"Button31\" write a compliance record and a welcome letter (for the member open on the member screen) "
             "as PDF files in the reports folder; \"Test printer\" lists the workstation's printers and prints a test page on "
             "the PDF printer (PdfPrinter in hvx.conf), then chooses the receipt printer again.")}},
         {{"the archived history", q("select 1 from accesslogold1 where member = '00100001'")},
          {"the first archive tier", q("select 1 from accesslogold where member = '00100001'")},
          {"Botha's manual receipts", q("select 1 from lidkwit where LIDNO = '00100005' and DESCR = 'Manual receipt' having count(*) = 3")},
          {"the cancelled bank fees", q("select 1 from lidkwit where KWITNO = '900002' and BEDRAG = '-15'")}}},
        {{q("Payroll, SMS and mailing list"), q("Pelcora's payroll lists, the text-message lists and the mailing list"),
          {q("Log in as ADMIN and open Settings > System Admin. In \"Pelcora Imports\" pick the payment month and \"Pension\", "
             "then press Imp_Pel: it reads pel_Imp.csv in the exchange folder (ExchangeFolder in hvx.conf; the demo's is "
             "exchange/temp1 in its program folder). Mabena (010000500101) and Radebe (010000500102) get new policies, Mthembu's cancelled policy "
             "010000500103 is set to re-joined, and each gets an \"Imported Payment\" receipt of R9 paid up to the month's end "
             "(the 28th in February). Khoza's short ID number and Nel's premium \"R150\" are refused with their line numbers. "
             "Edit8 counts the lines; the top field names the log Pel_Res_<hour>_<minute>_<second>.csv in the reports folder."),
           q("The dependant list comes under the same name: copy pel_Imp_dependants.csv over pel_Imp.csv and press Imp_Dep. "
             "Martha Mabena (\"MOT\", R24, plan 4) becomes 020000500101, Kagiso 030000500101 (plan 3, his ID number replaced "
             "by thirteen ones), Thandi Radebe 020000500102; employee 599999 is logged \"Oops ! Main member not found... "
             "0000599999\". Press Imp_Dep again: each dependant is found again (\"Policy OK\"), none is made twice."),
           q("Export > SMS: \"?\" chooses sms_cells.csv in the exchange folder. Tick \"Weekend / Public Holiday\" and \"Arrears\" "
             "(with its \"Pay By\" date) and press Run: each ticked message writes ExSMS_<h>_<m>_<s>.csv, one message for "
             "each usable cell number (27 and nine digits), and ExSMS_Err_... with the seven-digit number and the line without a "
             "comma, in the reports folder; Arrears writes the audit row \"Sms Export : Arrears.\". \"Double Premium, Debit "
             "order.\" reads sms_double.csv (member, cell, amount, date). Nothing is sent: the lists go to the SMS gateway."),
           q("Export > Mailing List: Execute shows the first twelve people. Type City = 'Borelo' and Execute: the four people of "
             "Borelo; LastName like 'O%' and not City = 'Gorvik' works too, and a word the conditions do not know is named. "
             "Import, \"?\" and mail_list.csv, then Import stores its eighteen people again (the list keeps doubles).")}},
         {{"the returning payroll employee", q("select 1 from lededata where lidno = '010000500103' and status = 6")},
          {"the mailing list", q("select 1 from maillist where City = 'Borelo'")}}},
        {{q("Cashier reports"), q("Cashier funds, Cashier Times, Cashiers For, insurer contributions, cancelled receipts"),
          {q("Log in as ADMIN (Head Office) and open Export > Reports. On its takings day (today once 17:45 has passed when the "
             "demo was set up, else yesterday) the Borelo cashier took premiums at 08:15, 10:30 (Dlamini's, cancelled at "
             "11:00) and 17:45 (Smit's, with a discount of 10), an application (R 150), a card receipt (R 20) and an "
             "express-plan fee (R 50), and one premium the day before at 09:05."),
           q("Branch tab: \"Cashier funds received\" with Borelo Cashier from the day before to the takings day writes "
             "Cashier_Borelo Cashier_<month>_<day>_<hour>_<minute>.csv: every receipt, the application, the card receipt and the "
             "fee, then \"Total : 670, Discount ,10\" and \"Bank : 660\"; All adds every other cashier. On the Policies tab "
             "\"include member branch\" writes the same with each member's branch. \"Cancelled Receipts\" and \"Cancelled "
             "Receipts By Date\" with the takings day list Dlamini's receipt 100702 and its cancellation."),
           q("Financial tab: click \"Cashier Times\" (the first click adds the cashiers after the five branches), pick Borelo "
             "and a day of this month, Run: br_<minute>_<second>.csv counts Borelo's receipts per hour band on every day of the "
             "month; the takings day's line has one in 08:00 to 09:00, 10:00 to 11:00, 11:00 to 12:00 (the cancellation counts) and "
             "17:00 to 19:00. Pick \"Borelo Cashier-Borelo\" for the cashier's own."),
           q("\"Cashiers     For  \" over the same two days: left empty (or All) it lists every cashier's takings, and Dlamini's "
             "receipt, stored without a contribution, shows its plan's 0.34; pick Borelo from the list for the Borelo cashier "
             "alone, with the stored 0.00, \"Total , 670, Discount, 10 , Insurer Contribution , 2.40\" and \"Bank , 660\". "
             "\"Insurer Contribution Payments\" over the same days gives each receipt's contribution by its plan.")}},
         {{"the Borelo cashier's premiums", q("select 1 from lidkwit where Operator = 'Borelo Cashier' and KWITNO like '1007%' having count(*) = 5")},
          {"the cancellation", q("select 1 from lidkwit where KWITNO = '100702' and BEDRAG = '-85'")},
          {"the application, card receipt and fee", q("select 1 from branchmember b join cardreceipt c on c.operator = b.Operator join "
                                                      "branchchanges f on f.operator = b.Operator and f.changetype = '23' where b.Operator = 'Borelo Cashier'")}}},
        {{q("Insurer files"), q("The insurer's bordereaux and the premium increase runs"),
          {q("Log in as ADMIN and open Settings > System Admin."),
           q("\"Export HVX\" writes AllActive_<month>_<day>_<hour>-<minute>-<second>.csv in the reports folder (readable by you "
             "alone: it holds ID numbers); the bottom field names the file. Edit7 shows the reference date: 18/Oct/2006 until the "
             "Report panel has been opened, then its \"All active policies\" To date. Ndlovu (00710001) is in force throughout, "
             "with his wife Grace as the spouse (\" Y\", her gender \" F\" and birth date 19630202; the file carries no spouse's name or ID, "
             "so those four fields are blank) and two listed dependants, Grace and Sifiso (Ayanda, cancelled, is not listed); Cele's plan 34 "
             "has no name in the plan list, so the code and 24 zeros are written; Petersen, cancelled in November 2015, is written "
             "twice, in force at the cut-off and as left. Maseko's status changed in August 2015: with the form's date she is "
             "SUSPENDED, with today's date A."),
           q("\"Export Claims\" writes all_claims.csv: Radebe's claim of May 2012, and the claim of June 2012 whose member is "
             "gone with its policy fields empty; the claim captured on 1 April 2012 lies on the quarter's bound and is left out."),
           q("\"Prem Inc Velto\" sets its eight plans one by one, each wholly or not at all: Ndlovu becomes 30 + 15 + 10 = 55 "
             "(Ayanda, cancelled, adds nothing). Ferreira (00046392) is on the exclusion list and keeps 20. The demo's Family Plan members (plan 2) are "
             "recomputed too. The bottom field lists the plans set; a second run sets the same values."),
           q("\"Prem Inc HVX\": Maseko, a pensioner on plan 17, becomes 50 + 12 (Lindiwe, suspended) = 62, and slot 1 of "
             "Ndlovu's additional policies with her; Cele, a pensioner on plan 34, gets the ordinary 110 and her slot 7 keeps 20. "
             "Cancel stops a run between two plans and says which plans are set.")}},
         {{"the policies joined before the cut-off", q("select 1 from lededata where lidno = '00710001' and joindat < '2015-10-01'")},
          {"the spouse", q("select 1 from afhank where lidno = '00710001' and verwskap = 1")},
          {"the claim of the quarter", q("select 1 from claims where ClaimNr = 'C1201' and ClaimDate = '2012-05-14'")},
          {"the additional-policy slots", q("select 1 from extrapol where mainpol = '00710001' and secpol1 = '00710002'")},
          {"the excluded policy", q("select 1 from lededata where lidno = '00046392'")}}},
    };
    // Returns a reference to the one shared table, not a copy, so references to its entries stay
    // good until static objects are destroyed at program exit. Being const, it can be read from
    // several places without one caller altering what another sees. The texts stay as first built
    // however long the program runs: words such as "today" or "yesterday" are left to the reader,
    // and the date functions inside the queries are worked out by the database server each time a
    // query is executed.
    return walks;
}

}  // namespace app
