// A new complaint: the member looked up by number, the complainant, and
// OK, which registers it with the member's note and prints the
// acknowledgement twice.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "staff/ComplaintPanel.h"

namespace staff {

namespace CM = complaints;

namespace {

// A group box of captioned fields, one under the other.
QGroupBox* captionedGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h) {
    auto* g = ui::make<QGroupBox>(parent, name, title);
    g->setGeometry(x, y, w, h);
    return g;
}

// Row 0 stands at y = 24 and each further row one pitch lower, so row 7 is at 24 + 28 x 7 = 220.
// The field fills the group up to a margin of 10: 296 - 124 - 10 = 162 wide.
QLineEdit* rowField(QGroupBox* g, const char* name, const QString& caption, int row, int left = 124, int pitch = 28) {
    return ui::captionLeft(g, caption, ui::edit(g, name, left, 24 + pitch * row, g->width() - left - 10));
}

}  // namespace

// Builds the controls once and leaves the panel hidden; reset must run before each use, as it
// opens the panel, empties the fields and sets the layout for a non-member.
ComplaintNewPanel::ComplaintNewPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "complainnew", 10, 10, 777, 477);
    hide();
    ui::title(this, "ComplainNewTitle", QStringLiteral("New Complaint"), 12, 8);
    WrittenComplaint = ui::check(this, "WrittenComplaint", QStringLiteral("I have received a written complaint"), 16, 36, 260);
    CheckBox72 = ui::check(this, "CheckBox72", QStringLiteral("This is a member"), 16, 60, 160);
    ComboBox170 = ui::captionLeft(this, QStringLiteral("Complaint Category"), ui::combo(this, "ComboBox170", 480, 36, 160));
    ComboBox170->addItems(CM::categories());

    MemberGroup = captionedGroup(this, "ComplainMemberGroup", QStringLiteral("Member Details"), 16, 90, 296, 226);
    Edit263 = rowField(MemberGroup, "Edit263", QStringLiteral("Member Nr :"), 0);
    const char* memberNames[] = {"Edit264", "Edit265", "Edit266", "Edit267", "Edit268", "Edit269"};
    const char* memberCaptions[] = {"Client Name :", "Client ID Nr :", "Postal Address :", "Tel Nr Home :", "Tel Nr Work :", "Cell Nr :"};
    // Row 0 holds the member number, so these start one row lower. Their order (name, ID, address,
    // home, work, cell) is the same as the complainant's below; the copy button and entered rely
    // on it.
    for (size_t i = 0; i < member.size(); ++i) member[i] = rowField(MemberGroup, memberNames[i], QString::fromLatin1(memberCaptions[i]), int(i) + 1);

    ComplainantGroup = captionedGroup(this, "ComplainantGroup", QStringLiteral("Complainant Details"), 320, 90, 296, 254);
    const char* names[] = {"Edit270", "Edit271", "Edit272", "Edit273", "Edit274", "Edit275"};
    const char* captions[] = {"Name :", "ID Nr :", "Postal Address :", "Tel Nr Home :", "Tel Nr Work :", "Cell Nr :"};
    for (size_t i = 0; i < complainant.size(); ++i) complainant[i] = rowField(ComplainantGroup, names[i], QString::fromLatin1(captions[i]), int(i));
    // Row 6 of the same grid, placed by hand because its caption must be kept: caption and field
    // are hidden together when the complainant is not a member.
    Edit276 = ui::edit(ComplainantGroup, "Edit276", 124, 24 + 28 * 6, 162);
    RelationCaption = ui::placeCaptionLeft(ComplainantGroup, QStringLiteral("Relation :"), Edit276);
    RelationCaption->setObjectName(QStringLiteral("ComplainRelationCaption"));
    Edit346 = rowField(ComplainantGroup, "Edit346", QStringLiteral("Body Nr :"), 7);

    Label1325 = ui::label(this, "Label1325", QStringLiteral("Member Nr Wrong !"), 16, 326);
    ui::setRed(Label1325, true);
    BitBtn18 = ui::button(this, "BitBtn18", QStringLiteral("Copy"), 236, 322, 76);
    Status = statusLine(this, "ComplainNewStatus", 16, 400, 560, 68);
    Button87 = ui::button(this, "Button87", QStringLiteral("OK"), 600, 440, 80);
    Button88 = ui::button(this, "Button88", QStringLiteral("Cancel"), 690, 440, 80);

    ui::onClick(CheckBox72, [this] { CheckBox72Click(); });
    // Qt sends editingFinished on Enter as well as on loss of focus, so the lookup can also run
    // while the panel is closing; the handler guards against that.
    QObject::connect(Edit263, &QLineEdit::editingFinished, this, [this] { Edit263Exit(); });
    ui::onClick(BitBtn18, [this] { BitBtn18Click(); });
    ui::onClick(Button87, [this] { Button87Click(); });
    ui::onClick(Button88, [this] { Button88Click(); });
}

// Prepares the panel for another complaint and shows it. The held registration is not touched, so
// a save still unconfirmed from an earlier opening is dealt with at the next OK.
void ComplaintNewPanel::reset() {
    w.openPanel(this);
    ui::fitColumns(w.db().textLengths(QStringLiteral("complain")),
                   {{Edit263, "member"}, {complainant[1], "cid"}});
    for (QLineEdit* e : member) e->clear();
    for (QLineEdit* e : complainant) e->clear();
    for (QLineEdit* e : {Edit263, Edit276, Edit346}) e->clear();
    ComboBox170->setCurrentIndex(-1);
    // Setting index -1 changes nothing when no list entry was selected, so a category typed by
    // hand has to be cleared separately.
    ComboBox170->clearEditText();
    WrittenComplaint->setChecked(false);
    CheckBox72->setChecked(false);
    // Qt sends no clicked signal for setChecked, so the layout for the unticked state has to be
    // asked for directly.
    CheckBox72Click();
    Label1325->hide();
    Status->clear();
}

void ComplaintNewPanel::CheckBox72Click() {
    w.session.touch();
    const bool isMember = CheckBox72->isChecked();
    MemberGroup->setVisible(isMember);
    // The complainant stands beside the member, or in the member's place.
    const int x = isMember ? MemberGroup->x() + MemberGroup->width() + 8 : MemberGroup->x();
    // With the member shown this is 16 + 296 + 8 = 320, otherwise 16. Hiding the member's group
    // does not empty its fields.
    ComplainantGroup->move(x, ComplainantGroup->y());
    BitBtn18->setVisible(isMember);
    RelationCaption->setVisible(isMember);
    Edit276->setVisible(isMember);
    if (!isMember) Label1325->hide();
}

// Looks the number up when the operator leaves the field. A number without a member shows the
// warning and takes the focus back, so the operator stays there until it is found or emptied.
void ComplaintNewPanel::Edit263Exit() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Focus leaving a field the panel hides looks nothing up.
        if (isHidden() || MemberGroup->isHidden()) return;
        // An empty number is no member, not a wrong one.
        if (Edit263->text().trimmed().isEmpty()) {
            Label1325->hide();
            return;
        }
        const std::optional<members::Contact> m = members::contact(w.db(), Edit263->text());
        if (!m) {
            Label1325->show();
            Edit263->setFocus();
            return;
        }
        Label1325->hide();
        // The order must follow the captions given in the constructor, since the values are
        // matched to the fields by position alone.
        const QString values[] = {m->name, m->idno, m->address, m->telHome, m->telWork, m->cell};
        for (size_t i = 0; i < member.size(); ++i) member[i]->setText(values[i]);
    });
}

// Overwrites the complainant's six fields by position, for a member who complains in person, and
// moves on to the relation, which the copy does not fill.
void ComplaintNewPanel::BitBtn18Click() {
    w.session.touch();
    for (size_t i = 0; i < member.size(); ++i) complainant[i]->setText(member[i]->text());
    Edit276->setFocus();
}

CM::NewComplaint ComplaintNewPanel::entered() const {
    // The member's fields as they stand, also when "This is a member" is unticked.
    CM::NewComplaint n;
    n.member = Edit263->text();
    // Both groups are filled by position, so a field added or moved in the constructor must be
    // moved here too.
    n.m = {member[0]->text(), member[1]->text(), member[2]->text(), member[3]->text(), member[4]->text(), member[5]->text()};
    n.c = {complainant[0]->text(), complainant[1]->text(), complainant[2]->text(), complainant[3]->text(), complainant[4]->text(),
           complainant[5]->text()};
    n.relation = Edit276->text();
    n.bodyNr = Edit346->text();
    n.category = ComboBox170->currentText();
    return n;
}

// Each copy is a print job of its own, and the first failure ends the loop: if copy 2 fails, copy
// 1 has already been taken by the printer. The message says first that the complaint is
// registered, so that the operator does not enter it again.
bool ComplaintNewPanel::printAcknowledgements(const CM::NewComplaint& n, const CM::Registered& r) {
    const std::vector<PrintPage> copy{CM::acknowledgement(w.session, n, r)};
    for (int i = 1; i <= 2; ++i) {
        QString why;
        if (!printPages(w.session, copy, QStringLiteral("Complaint %1").arg(r.tranid), 10, &why)) {
            dialogs::message(QStringLiteral("Complaint %1 is registered, but copy %2 of its acknowledgement was not printed: %3")
                                 .arg(r.tranid)
                                 .arg(i)
                                 .arg(why));
            return false;
        }
    }
    return true;
}

// Everything that follows a successful save, whether OK has just made it or found an earlier one
// confirmed. Nothing here may suggest that the registration failed: printing and rereading the
// list each carry their own message saying that it stands.
void ComplaintNewPanel::registered(const CM::NewComplaint& n, const CM::Registered& r) {
    w.closePanel(this);
    const QString complaint = r.tranid > 0 ? QStringLiteral("Complaint %1").arg(r.tranid) : QStringLiteral("The complaint");
    // Stays false when the printing fails or is not tried; the list's message then leaves out the
    // acknowledgement.
    bool printed = false;
    if (r.tranid > 0)
        w.afterSave(complaint + QStringLiteral(" is registered, but its acknowledgement was not printed"),
                    [&] { printed = printAcknowledgements(n, r); });
    else
        dialogs::message(QStringLiteral("The complaint is registered, but its acknowledgement was not printed: the database did not give its "
                                        "reference number."));
    // The list is read again after the printing, and its failure says only that.
    auto* reg = w.built<ComplaintPanel>();
    // The list panel may never have been built, or may be closed; then there is nothing to
    // refresh.
    if (!reg || reg->isHidden()) return;
    reg->Status->clear();   // what it said was about another complaint
    const QString saved = complaint + (printed ? QStringLiteral(" is registered and its acknowledgement printed") : QStringLiteral(" is registered"));
    w.afterSave(saved + QStringLiteral(", but the list was not read again"), [&] {
        reg->showUnresolved();
        // Comes after the reread, so the green line, such as "Complaint 412 is registered and its
        // acknowledgement printed.", appears only once the list has been read.
        say(reg->Status, saved + QLatin1Char('.'), true);
    });
}

// Returns an empty string when the complaint may be registered. A name of spaces alone counts as
// missing, but the text itself is passed on untrimmed.
QString ComplaintNewPanel::missing(const CM::NewComplaint& n) const {
    // A complaint names its complainant; the member is there only when it concerns one.
    if (n.c.name.trimmed().isEmpty()) return QStringLiteral("Type the complainant's name: nothing was registered.");
    return {};
}

// The order matters: rights first, then any registration still in doubt, then the entries, then
// the save. Settling the doubtful one before reading the entries keeps a second press of OK from
// registering the same complaint twice.
void ComplaintNewPanel::Button87Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Status->clear();
        if (!allow::may(QStringLiteral("register a complaint"),
                        {allow::anyRight(w.session, {rights::NewComplaint, rights::EditComplaint})}, Status))
            return;
        // A registration whose outcome stayed unknown is looked up before another is made.
        switch (hold_.before(w.db(), ui::entries(this))) {
        case SaveHold::Next::Kept: return;
        // The earlier attempt no longer counts, so its copy is dropped and the entries now on the
        // panel are registered below.
        case SaveHold::Next::Save: heldComplaint_.reset(); break;
        case SaveHold::Next::WasSaved: {
            // The fields may have been changed since the attempt, so the acknowledgement is
            // printed from the complaint kept at that time; the panel's entries serve only if none
            // was kept.
            const CM::NewComplaint n = heldComplaint_.value_or(entered());
            const CM::Registered r = heldReference_;
            heldComplaint_.reset();
            registered(n, r);
            return;
        }
        case SaveHold::Next::StillUnknown:
            say(Status, QStringLiteral("Nothing was registered: the earlier registration is still unconfirmed."), false);
            return;
        }
        const CM::NewComplaint n = entered();
        if (const QString why = missing(n); !why.isEmpty()) {
            say(Status, why, false);
            return;
        }
        // attempted is filled during the call, so what is known of the reference outlives an
        // exception, when r is never assigned.
        CM::Registered attempted, r;
        try {
            r = CM::registerComplaint(w.db(), w.session, n, &attempted);
        } catch (const db::Error& e) {
            const QString what = QStringLiteral("The complaint of %1").arg(n.c.name);
            // The hold judges from the error whether the outcome is unknown. Only then are the
            // complaint and its reference kept for the next OK; a plain failure is explained at
            // once and leaves the entries in place for another try.
            hold_.failed(e, what);
            if (hold_.held()) {
                heldComplaint_ = n;
                heldReference_ = attempted;
            }
            say(Status, hold_.held() ? what + QStringLiteral(" may have been registered: it is looked up at the next press of OK.")
                                     : db::explainSave(e, what),
                false);
            return;
        }
        registered(n, r);
    });
}

// Registers nothing and empties nothing; the entries stay in the hidden panel until reset clears
// them.
void ComplaintNewPanel::Button88Click() {
    w.session.touch();
    w.closePanel(this);
}

}  // namespace staff
