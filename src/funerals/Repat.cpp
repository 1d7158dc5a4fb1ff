/*
 * Enters, reopens, saves and prints one repatriation claim at a time, each a row of the table
 * claimsrepat. A single table of fields drives the layout, the loading and the saving, so these
 * stay in step. NewRepatClick() or openClaim() has to come first: they set NewRepatClaim,
 * CurrRepat and memory_, which the save reads to choose between an insert and an update. An update
 * is written against memory_, the claim as it was loaded. Printing turns the widgets as they
 * stand, saved or not, into numbered lines and sends each page as a job of its own.
 */
#include "funerals/Repat.h"
#include "funerals/Api.h"
#include "funerals/FuneralEdits.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Printing.h"
#include "shared/Session.h"
#include "shell/Shell.h"

namespace {
// Ties a widget to its column through a pointer to member, so one constant table serves the
// panel's loops. They use each entry's column as it stands, in the SQL too, so an entry needs the
// name of a real claimsrepat column.
struct Field {
    QLineEdit* RepatClaimPan::*edit;
    const char* name;
    const char* caption;
    const char* column;   // empty: shown only
};
// In the order of the insert's columns (the shown-only policy number aside).
const Field kFields[] = {
    {&RepatClaimPan::Edit70, "Edit70", "Reported By :", "ReportBy"},
    {&RepatClaimPan::Edit71, "Edit71", "Company Name :", "CompName"},
    {&RepatClaimPan::Edit72, "Edit72", "Contact Tel Nr :", "ContactTel"},
    {&RepatClaimPan::Edit73, "Edit73", "Fax / EMail Details :", "FaxEmail"},
    {&RepatClaimPan::Edit9, "Edit9", "Full Names", "DecName"},
    {&RepatClaimPan::Edit74, "Edit74", "ID Nr", "DecId"},
    {&RepatClaimPan::Edit76, "Edit76", "Payroll ", "Payroll"},
    {&RepatClaimPan::Edit77, "Edit77", "Cause Of Death", "CauseDeath"},
    {&RepatClaimPan::Edit78, "Edit78", "Town Of Death Reg.", "TownDeath"},
    {&RepatClaimPan::Edit79, "Edit79", "Town Of burial", "TownBurial"},
    {&RepatClaimPan::Edit102, "Edit102", "Name", "ChargeName"},
    {&RepatClaimPan::Edit103, "Edit103", "ID Nr", "ChargeId"},
    {&RepatClaimPan::Edit104, "Edit104", "Tel Cell", "ChargeTell"},
    {&RepatClaimPan::Edit106, "Edit106", "Tel Work", "ChargeWork"},
    {&RepatClaimPan::Edit105, "Edit105", "Tel Home", "ChargeHome"},
    {&RepatClaimPan::Edit107, "Edit107", "Relation", "ChargeRelate"},
    {&RepatClaimPan::Edit80, "Edit80", "City / Town", "CurrCity"},
    {&RepatClaimPan::Edit81, "Edit81", "Province", "CurrProvince"},
    {&RepatClaimPan::Edit82, "Edit82", "Name", "CurrNameHosp"},
    {&RepatClaimPan::Edit83, "Edit83", "Address", "CurrAddress"},
    {&RepatClaimPan::Edit84, "Edit84", "Tel", "CurrTel"},
    {&RepatClaimPan::Edit85, "Edit85", "Contact", "CurrCont"},
    {&RepatClaimPan::Edit86, "Edit86", "City / Town", "NextCity"},
    {&RepatClaimPan::Edit87, "Edit87", "Province", "NextProvince"},
    {&RepatClaimPan::Edit88, "Edit88", "Name", "NextNameHosp"},
    {&RepatClaimPan::Edit89, "Edit89", "Address", "NextAddress"},
    {&RepatClaimPan::Edit90, "Edit90", "Tel", "NextTel"},
    {&RepatClaimPan::Edit91, "Edit91", "Contact", "NextCont"},
    {&RepatClaimPan::Edit92, "Edit92", "Contact Person A/H", "NextContAH"},
    {&RepatClaimPan::Edit93, "Edit93", "Name", "FamName"},
    {&RepatClaimPan::Edit94, "Edit94", "Tel", "FamCont"},
    {&RepatClaimPan::Edit95, "Edit95", "Acc Holder", "FamAccHold"},
    {&RepatClaimPan::Edit96, "Edit96", "Bank", "FamBank"},
    {&RepatClaimPan::Edit97, "Edit97", "Branch", "FamBranch"},
    {&RepatClaimPan::Edit98, "Edit98", "Acc Nr", "FamAccNum"},
    {&RepatClaimPan::Edit99, "Edit99", "Acc Type", "FamAccType"},
    {&RepatClaimPan::Edit100, "Edit100", "Venue", "FamVenue"},
    {&RepatClaimPan::Edit101, "Edit101", "Venue Address", "FamVenueAddress"},
};
// The claim's columns the panel edits: the fields, the two dates and the status.
const edits::Row& repatRow() {
    static const edits::Row r = [] {
        edits::Row out{QStringLiteral("claimsrepat"), QStringLiteral("tranid"), {}};
        // The caption doubles as the column's label once its colon and outer spaces are gone:
        // "Reported By :" becomes "Reported By".
        for (const Field& f : kFields)
            out.fields.push_back({QString::fromLatin1(f.column), QString::fromLatin1(f.caption).remove(QLatin1Char(':')).trimmed()});
        // The dates and the status have no entry in kFields, so they are listed by hand here, in
        // entered() and in SaveRepatClick(). A column added to one of these has to be added to the
        // others under the same name.
        out.fields.push_back({QStringLiteral("DateDeath"), QStringLiteral("Date Of Death"), funerals::edit::dateOrNull});
        out.fields.push_back({QStringLiteral("DateFun"), QStringLiteral("Date Of Funeral"), funerals::edit::dateOrNull});
        out.fields.push_back({QStringLiteral("ClaimStatus"), QStringLiteral("Status")});
        return out;
    }();
    return r;
}
// An invalid date gives an empty string, so the form of a claim not yet saved prints no day for
// the call.
QString repatDay(const QDate& d) { return d.isValid() ? d.toString(ui::kShortDate) : QString(); }
}  // namespace

RepatClaimPan::RepatClaimPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "RepatClaimPan", 10, 10, 777, 477);
    ui::title(this, nullptr, QStringLiteral("Repatriation Claim"), 8, 4);
    // Three columns of fields, 16 rows each.
    const int xs[3] = {125, 385, 645}, fw = 120;
    int i = 0;
    for (const Field& f : kFields) {
        // The index alone places a field: 14 to a column, filled downwards. Edit92, at index 28,
        // gets 28 / 14 = 2 and 28 % 14 = 0, the top of the third column.
        const int col = i / 14, row = i % 14;
        this->*(f.edit) = ui::captionLeft(this, QString::fromLatin1(f.caption), ui::edit(this, f.name, xs[col], 28 + row * 24, fw));
        ++i;
    }
    // kFields has 38 entries, so the last one sits at row 9 of the third column and rows 10 to 13
    // are free for these four. One more entry in the table would land on Edit75.
    Edit75 = ui::captionLeft(this, QStringLiteral("Policy Nr:"), ui::edit(this, "Edit75", xs[2], 28 + 10 * 24, fw));
    DateRepat1 = ui::captionLeft(this, QStringLiteral("Date Of Death"), ui::dateEdit(this, "DateRepat1", xs[2], 28 + 11 * 24, fw));
    RepatDate2 = ui::captionLeft(this, QStringLiteral("Date Of Funeral"), ui::dateEdit(this, "RepatDate2", xs[2], 28 + 12 * 24, fw));
    ComboBox18 = ui::captionLeft(this, QStringLiteral("Status"), ui::combo(this, "ComboBox18", xs[2], 28 + 13 * 24, fw, 21, false));
    // Stored as text and found again by text in openClaim(): after rewording an entry, rows saved
    // with the old wording match nothing and open with no status chosen.
    ComboBox18->addItems({QStringLiteral("Waiting Documents"), QStringLiteral("Waiting"), QStringLiteral("Accepted"), QStringLiteral("Completed")});
    CheckBox11 = ui::check(this, "CheckBox11", QStringLiteral("Family Accompany ZKP"), 10, 28 + 14 * 24, 180);
    ReceivedDate = ui::label(this, "ReceivedDate", QString(), 200, 28 + 14 * 24, 240);
    ReceivedTime = ui::label(this, "ReceivedTime", QString(), 200, 28 + 15 * 24, 240);
    Button57 = ui::button(this, "Button57", QStringLiteral("Print"), 435, 440);
    Button55 = ui::button(this, "Button55", QStringLiteral("Trip"), 520, 440);
    Button55->hide();   // shown while a stored claim is open
    SaveRepat = ui::button(this, "SaveRepat", QStringLiteral("Save"), 605, 440);
    CanRepatClaim = ui::button(this, "CanRepatClaim", QStringLiteral("Cancel"), 690, 440);
    // Makes a click handler that runs the given method inside the guard under its name. name and h
    // are captured by value because the handler runs after this constructor has returned.
    auto run = [this](const char* name, void (RepatClaimPan::*h)()) {
        return [this, name, h] { w.guard(name, [this, h] { (this->*h)(); }); };
    };
    connect(CheckBox11, &QCheckBox::clicked, this, run("CheckBox11Click", &RepatClaimPan::CheckBox11Click));
    ui::onClick(Button57, run("Button57Click", &RepatClaimPan::Button57Click));
    // CurrRepat is read at the click, so the trip belongs to the claim open at that moment. With
    // no RepatTripApi the click does nothing.
    ui::onClick(Button55, [this] { w.guard("Button55Click", [this] { if (RepatTripApi* f = w.get<RepatTripApi>()) f->repatTrip(CurrRepat); }); });
    // A held claim found on file closes as after its save.
    ui::onClick(SaveRepat, [this] {
        // These closing steps repeat the end of a new claim's save in SaveRepatClick(), so a
        // change to one needs the same change in the other.
        w.guard("SaveRepatClick", [this] { SaveRepatClick(); }, {this, [this] {
                    w.closePanel(this);
                    if (auto* m = w.get<MembersApi>()) m->setClaimsLoaded(false);
                }, QStringLiteral("The repatriation claim")});
    });
    ui::onClick(CanRepatClaim, run("CanRepatClaimClick", &RepatClaimPan::CanRepatClaimClick));
    hide();
}

std::vector<QLineEdit*> RepatClaimPan::family() const {
    return {Edit93, Edit94, Edit95, Edit96, Edit97, Edit98, Edit99, Edit100, Edit101};
}

// Blanks the fields and puts both dates at today. The status, the received labels and the claim's
// identity are not touched here; the callers set those.
void RepatClaimPan::emptyFields() {
    for (const Field& f : kFields) (this->*(f.edit))->clear();
    Edit75->clear();
    DateRepat1->setDate(sysinfo::today());
    RepatDate2->setDate(sysinfo::today());
    // setChecked() does not emit clicked, so CheckBox11Click() does not run and the family fields
    // have to be disabled by hand.
    CheckBox11->setChecked(false);
    for (QLineEdit* e : family()) e->setEnabled(false);
}

void RepatClaimPan::NewRepatClick() {
    w.session.touch();
    w.openPanel(this);
    raise();
    NewRepatClaim = true;
    CurrRepat = 0;
    // Drops what an earlier claim left: its loaded values, and its time of receipt, which would
    // otherwise be printed on the new claim's form.
    memory_.clear();
    received = {};
    Button55->hide();
    ReceivedDate->hide();
    ReceivedTime->hide();
    emptyFields();
    ComboBox18->setCurrentIndex(-1);
    if (MembersApi* m = w.get<MembersApi>()) Edit75->setText(m->currentMember());
    // A failed openClaim() may have switched the button off.
    SaveRepat->setEnabled(true);
}

// Reads the row before it touches the fields, so a claim that has gone leaves the panel's contents
// standing. On success the order is clear, fill, then remember.
bool RepatClaimPan::openClaim(qlonglong tranid) {
    w.session.touch();
    Button55->hide();
    const db::Result r = w.db().query(QStringLiteral("select * from claimsrepat where tranid = ?"), {tranid});
    // A new claim still being typed is left alone: it does not depend on the missing row and can
    // still be saved.
    if (r.empty()) {
        // Whatever the panel still shows is not the claim chosen: it saves nothing.
        if (!NewRepatClaim) {
            CurrRepat = 0;
            memory_.clear();
            SaveRepat->setEnabled(false);
        }
        dialogs::current().error(QStringLiteral("This repatriation claim is no longer on file."));
        return false;
    }
    w.openPanel(this);
    raise();
    NewRepatClaim = false;
    CurrRepat = tranid;
    // Clearing first matters for the dates: QDateEdit ignores an invalid date, so without this a
    // claim lacking one would show the date of the claim opened before. It shows today instead.
    // CheckBox11 has no column, so a claim opens with it unticked and the family fields disabled,
    // though filled.
    emptyFields();
    const db::Row& row = r.first();
    for (const Field& f : kFields) (this->*(f.edit))->setText(row.str(QString::fromLatin1(f.column)));
    DateRepat1->setDate(row.date(u"DateDeath"));
    RepatDate2->setDate(row.date(u"DateFun"));
    ComboBox18->setCurrentIndex(ComboBox18->findText(row.str(u"ClaimStatus")));
    received = row.dateTime(u"DateReceived");
    ReceivedDate->setText(QStringLiteral("Received On : ") + repatDay(received.date()));
    ReceivedTime->setText(received.time().toString(QStringLiteral("HH:mm:ss")));
    ReceivedDate->show();
    ReceivedTime->show();
    Button55->show();
    // The number comes from the member window, not from the row, so the claim has to belong to the
    // member open there.
    if (MembersApi* m = w.get<MembersApi>()) Edit75->setText(m->currentMember());
    // Comes after the last field is set, since entered() reads the widgets: taken earlier, it
    // would record the blanks of emptyFields(). Both the row's values and the panel's reading of
    // them are handed over, as the two can differ, for instance where a date is missing.
    memory_.fill(edits::valuesOf(row, repatRow().fields), entered());
    SaveRepat->setEnabled(true);
    return true;
}

// Closing the fields does not empty them: what was typed is still saved and printed.
void RepatClaimPan::CheckBox11Click() {
    w.session.touch();
    for (QLineEdit* e : family()) e->setEnabled(CheckBox11->isChecked());
}

void RepatClaimPan::SaveRepatClick() {
    w.session.touch();
    QStringList cols;
    db::Params p;
    // cols and p grow together, one value to each name, since the insert matches them by position.
    for (const Field& f : kFields) {
        cols << QString::fromLatin1(f.column);
        p << (this->*(f.edit))->text();
    }
    cols << QStringLiteral("DateDeath") << QStringLiteral("DateFun") << QStringLiteral("ClaimStatus");
    p << DateRepat1->date() << RepatDate2->date() << ComboBox18->currentText();
    if (NewRepatClaim) {
        MembersApi* m = w.get<MembersApi>();
        // LidNo stands first in the column list, so its value goes in front. That makes 42 values
        // for 42 marks: one for LidNo and one for each of the 38 fields, the two dates and the
        // status. DateReceived takes the database's own clock and has no mark.
        p.prepend(m ? m->currentMember() : QString());
        // The id is fetched inside the same save as the insert. If that throws, the lines below do
        // not run: NewRepatClaim stays true, the panel is not closed and the next save is again an
        // insert.
        CurrRepat = db::inSave(w.db(), [&] {
            w.db().exec(QStringLiteral("insert into claimsrepat (LidNo, DateReceived, ") + cols.join(QStringLiteral(", ")) +
                            QStringLiteral(") values (?, current_timestamp") + QStringLiteral(", ?").repeated(cols.size()) + QStringLiteral(")"),
                        p);
            return qlonglong(w.db().lastInsertId());
        });
        NewRepatClaim = false;
        w.closePanel(this);
        if (m) m->setClaimsLoaded(false);
    } else {
        // Both tests are needed. A failed openClaim() leaves the id at 0; after an insert the id
        // is set but memory_ is still empty, since only openClaim() fills it.
        if (CurrRepat == 0 || !memory_.filled) {
            dialogs::current().error(funerals::edit::noneOpen(QStringLiteral("repatriation claim")));
            return;
        }
        const edits::Values now = entered();
        const edits::Saved r = db::inSave(w.db(), [&] { return edits::write(w.db(), repatRow(), CurrRepat, now, memory_); });
        if (!funerals::edit::settle(r, memory_, now, QStringLiteral("Repatriation claim %1").arg(CurrRepat), QStringLiteral("Save"))) return;
        w.closePanel(this);
    }
}

// The keys have to be the column names in repatRow(), as an update sets these values beside those
// read from the row.
edits::Values RepatClaimPan::entered() const {
    edits::Values out;
    for (const Field& f : kFields) out.insert(QString::fromLatin1(f.column), (this->*(f.edit))->text());
    out.insert(QStringLiteral("DateDeath"), funerals::edit::storedDate(DateRepat1->date()));
    out.insert(QStringLiteral("DateFun"), funerals::edit::storedDate(RepatDate2->date()));
    out.insert(QStringLiteral("ClaimStatus"), ComboBox18->currentText());
    return out;
}

void RepatClaimPan::CanRepatClaimClick() {
    w.session.touch();
    w.closePanel(this);
}

// Works from the widgets and received alone, with no query. Each line carries its own page and
// line number, so the order of the add() calls does not decide where the text lands.
std::vector<RepatClaimPan::Line> RepatClaimPan::formLines() const {
    std::vector<Line> l;
    auto add = [&](int page, int line, const QString& text, bool bold = false, int size = 10) { l.push_back({page, line, text, bold, size}); };
    // Padded to 13 characters so the text after it starts at the same character: a number of 10
    // digits gets three spaces. A longer text is not cut.
    const QString cell = Edit104->text().leftJustified(13, QLatin1Char(' '));
    add(1, 5, QStringLiteral("                                   Drevanta"), true, 12);
    add(1, 7, QStringLiteral("                                       Repatriation Claim Form "));
    add(1, 8, QStringLiteral("  "));
    add(1, 9, QStringLiteral("Call Received"), true);
    add(1, 10, QStringLiteral("Date : ") + repatDay(received.date()) + QStringLiteral("                           Time : ") +
                   (received.isValid() ? received.time().toString(QStringLiteral("HH:mm:ss")) : QString()));
    add(1, 11, QStringLiteral("Reported by (Name and Surname) : ") + Edit70->text());
    add(1, 12, QStringLiteral("Company Name : ") + Edit71->text());
    add(1, 13, QStringLiteral("Contact Tel Nr : ") + Edit72->text());
    add(1, 14, QStringLiteral("Fax or E-Mail Details : ") + Edit73->text());
    add(1, 15, QStringLiteral("Deceased particulars"), true);
    add(1, 16, QStringLiteral("Full names and surname : ") + Edit9->text());
    add(1, 17, QStringLiteral("ID Nr : ") + Edit74->text());
    add(1, 18, QStringLiteral("Policy Number : ") + Edit75->text());
    add(1, 19, QStringLiteral("Company payroll nr : ") + Edit76->text());
    add(1, 20, QStringLiteral("Date of death : ") + repatDay(DateRepat1->date()));
    add(1, 21, QStringLiteral("Cause of death : ") + Edit77->text());
    add(1, 22, QStringLiteral("Town of death registration : ") + Edit78->text());
    add(1, 23, QStringLiteral("Town of burial / cremation : ") + Edit79->text());
    add(1, 24, QStringLiteral("Person in charge of funeral arrangements"), true);
    add(1, 25, QStringLiteral("Name and surname : ") + Edit102->text());
    add(1, 26, QStringLiteral("ID Nr : ") + Edit103->text());
    add(1, 27, QStringLiteral("Contact Tel(Cell) : ") + cell + QStringLiteral("              Work : ") + Edit106->text());
    add(1, 28, QStringLiteral("Home : ") + Edit105->text());
    add(1, 29, QStringLiteral("Relation to deceased : ") + Edit107->text());
    add(1, 30, QStringLiteral("   "));
    add(1, 32, QStringLiteral("Repatriation Details"), true);
    // Writes a block of eight lines, from first to first + 7. The two calls therefore fill 33 to
    // 40 and 41 to 48, and the lines g) and h) go on at 49; a line added here moves all of these.
    auto place = [&](int first, const QString& head, QLineEdit* city, QLineEdit* prov, QLineEdit* name, QLineEdit* addr, QLineEdit* tel,
                     QLineEdit* cont, bool destination) {
        add(1, first, head, true);
        add(1, first + 1, QStringLiteral("          a) City / Town : ") + city->text());
        add(1, first + 2, QStringLiteral("          b) Province : ") + prov->text());
        add(1, first + 3, QStringLiteral("          c) Name of funeral / hospital institution : ") + name->text());
        add(1, first + 4, QStringLiteral("          d) Physical address of funeral / hospital institution : "));
        add(1, first + 5, destination ? QStringLiteral("    ") + addr->text() : addr->text());
        add(1, first + 6, QStringLiteral("          e) Tel nr of funeral / hospital institution : ") + tel->text());
        add(1, first + 7, QStringLiteral("          f) Contact Person at funeral / hospital institution : ") + cont->text());
    };
    place(33, QStringLiteral("     1. Current location of cadaver"), Edit80, Edit81, Edit82, Edit83, Edit84, Edit85, false);
    place(41, QStringLiteral("     2. Destination of cadaver"), Edit86, Edit87, Edit88, Edit89, Edit90, Edit91, true);
    add(1, 49, QStringLiteral("          g) Contact person and tel. Nr for A/Hrs : ") + Edit92->text());
    add(1, 50, QStringLiteral("          h) Date of funeral : ") + repatDay(RepatDate2->date()));

    add(2, 7, QStringLiteral("     3. Is a family member going to accompany the ZKP during transit : ") +
                  (CheckBox11->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No")), true);
    add(2, 8, QStringLiteral("          a) Name and surname : ") + Edit93->text());
    add(2, 9, QStringLiteral("          b) Contact tel. Nr : ") + Edit94->text());
    add(2, 10, QStringLiteral("          c) Accommodation fee transfer details :"));
    add(2, 11, QStringLiteral("          Account Holder : ") + Edit95->text());
    add(2, 12, QStringLiteral("          Bank : ") + Edit96->text());
    add(2, 13, QStringLiteral("          Branch code : ") + Edit97->text());
    add(2, 14, QStringLiteral("          Acc. Number : ") + Edit98->text());
    add(2, 15, QStringLiteral("          Type of account : ") + Edit99->text());
    add(2, 16, QStringLiteral("          d) Name of accommodation venue : "));
    add(2, 17, Edit100->text());
    add(2, 18, QStringLiteral("          e) Address of accommodation venue : "));
    add(2, 19, Edit101->text());
    add(2, 21, QStringLiteral("     4. Required claim documentation :"), true);
    const char* docs[] = {"          a) Death Certificate", "          b) Identity Document", "          c) Removal and Transport Order (BI 14) ",
                          "          d) Signed Claim Form", "          e) Receipt from Funeral or Hospital Institution"};
    for (int i = 0; i < 5; ++i) add(2, 22 + i, QString::fromLatin1(docs[i]));
    const char* terms[] = {
        "    Confirmation of details by :                                Sign : ", nullptr,
        "                              Terms and conditions ",
        "  1. The person in charge of funeral arrangements, herebe known",
        "  as :  ",
        "  declare that he / she do have the authority to enter into and make arrangments for",
        "  the repatriation of the cadaver stipulated as per deceased particulars on the",
        "  repatriation claim form. It is also declared that, according to his / her knowledge,",
        "  there is no known family dispute as to the intended location of transfer of the",
        "  cadaver, and if any reason arises out of the above, QLM is to be notified of such",
        "  occurence as soon as it becomes known.",
        "  2. The family is responsible for payment settlement in respect of cadaver storage at",
        "  the cadaver collection point and provide QLM with proof of such settlement.",
        "  3. QLM will provide a maximum amount of R500 for one over-night accommodation",
        "  arrangements, in the event of a tranfer schedule over a period of two days. Funds",
        "  will be transferred into the provided account details. It is the responsibility of the",
        "  family to make the necessary bookings arrangements for the accommodation and",
        nullptr,
        "  ZKP will deliver and collect the person at such arranged arranged accommodation venue.",
        "  4. QLM will require the following documentation to be submitted before processing a ",
        "  repatriation claims : Death Certificate / Identity Document / Removal and",
        "  transportation order (BI 14) / Signed claim form / Receipt from funeral or hospital",
        "  Institution in respect of cadaver storage ( if applicable ).",
    };
    for (int i = 0; i < int(std::size(terms)); ++i)
        if (terms[i]) add(2, 28 + i, QString::fromLatin1(terms[i]), true);
    // Fills the line the second null left open. Entries put in or taken out above it move the gap,
    // and this number has to follow.
    add(2, 45, QStringLiteral("  confirm such arrangements per attached : \"Arrangement confirmation letter\". The"), true);
    add(3, 5, QStringLiteral("       5. The ZKP ( Carrowind) is only permitted to perform duties as set out"), true);
    add(3, 6, QStringLiteral("       per QLM ( Drevanta ) claim form."), true);
    add(3, 7, QStringLiteral("      6. The accompanying passenger is required to be in attendance at the address of"), true);
    add(3, 8, QStringLiteral("      cadaver collection at the scheduled ZKP collection time."), true);
    add(3, 13, QStringLiteral("      Confirmed by :                                 Sign : "), true);
    return l;
}

void RepatClaimPan::Button57Click() {
    Session& s = w.session;
    s.touch();
    const std::vector<Line> lines = formLines();
    // The current default printer, chosen through the one printer path.
    const QString printer = print::currentPrinter();
    // Each page is a separate job. A failure stops the pages after it, but those already finished
    // have gone to the printer, so a new attempt prints them again.
    for (int page = 1; page <= 3; ++page) {
        QString why;
        auto job = printing::startJob(s, printer, QStringLiteral("Repatriation Claim Form"), &why);
        if (!job) {
            dialogs::current().message(QStringLiteral("The repatriation claim form was not printed: ") + why);
            return;
        }
        for (const Line& l : lines) {
            if (l.page != page) continue;
            print::Font f;
            f.size = l.size;
            f.bold = l.bold;
            job->setFont(f);
            job->text(30, l.line * s.PrintSpaceRec, l.text);
        }
        if (!job->finish()) {
            dialogs::current().message(QStringLiteral("The printer did not take page %1 of the repatriation claim form.").arg(page));
            return;
        }
    }
}
