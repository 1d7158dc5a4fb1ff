// The personal address book: one's own contacts and the branch's shared
// ones, added and edited in the contact panel.
#include "staff/ContactPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"
#include "staff/Common.h"
#include "staff/Contacts.h"

namespace staff {

namespace C = contacts;

namespace {
// Zero-based index of the "ID" column, the ninth and last one. Clicking a row reads the contact's
// key from here, so the headings in listContacts must keep "ID" in this position.
constexpr int kContactKeyColumn = 8;
}

ContactPanel::ContactPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "contact", 10, 10, 777, 477);
    hide();
    ui::title(this, "ContactTitle", QStringLiteral("My Contacts"), 12, 8);
    sg99 = std::make_unique<ui::StringGrid>(this, "sg99", 9, 2);
    sg99->setGeometry(8, 32, 761, 396);
    // Widths for the visible columns 0 to 7 only; column 8 holds the key and is hidden below.
    const int widths[] = {130, 110, 90, 90, 110, 90, 90, 100};
    for (int c = 0; c < 8; ++c) sg99->setColWidth(c, widths[c]);
    sg99->hideColumn(kContactKeyColumn);
    CheckBox491 = ui::check(this, "CheckBox491", QStringLiteral("Show all"), 12, 440, 90);
    Status = statusLine(this, "ContactStatus", 110, 436, 400);
    Button422 = ui::button(this, "Button422", QStringLiteral("Add"), 600, 440, 80);
    Button421 = ui::button(this, "Button421", QStringLiteral("Close"), 694, 440, 75);

    ContactEdit = ui::hiddenPanel(this, "ContactEdit", 170, 60, 440, 330);
    ui::title(ContactEdit, "ContactEditTitle", QStringLiteral("Add Contact"), 12, 8);
    const char* names[] = {"ContactComp", "ContactPers", "ContactTel1", "ContactTel2", "ContactAdd1", "ContactAdd2", "ContactAdd3"};
    const char* captions[] = {"Company", "Person", "Telephone 1", "Telephone 2", "Address 1", "Address 2", "Address 3"};
    // The names, captions and fields run in step, so a new field needs an entry in both arrays.
    // Rows are 28 pixels apart: the seventh (i = 6) lies at 40 + 168 = 208, just above the sharing
    // box at 238.
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = ui::captionLeft(ContactEdit, QString::fromLatin1(captions[i]),
                                    ui::edit(ContactEdit, names[i], 110, 40 + 28 * int(i), 310));
    Shared = ui::check(ContactEdit, "ContactShared", QStringLiteral("Other people in my branch may view this."), 110, 238, 310);
    EditStatus = statusLine(ContactEdit, "ContactEditStatus", 12, 260, 416);
    Button424 = ui::button(ContactEdit, "Button424", QStringLiteral("Add"), 250, 294, 80);
    Button423 = ui::button(ContactEdit, "Button423", QStringLiteral("Close"), 340, 294, 80);

    sg99->onSelectCell([this](int c, int r) { sg99SelectCell(c, r); });
    ui::onClick(CheckBox491, [this] { CheckBox491Click(); });
    ui::onClick(Button422, [this] { Button422Click(); });
    ui::onClick(Button421, [this] { Button421Click(); });
    ui::onClick(Button424, [this] { Button424Click(); });
    ui::onClick(Button423, [this] { Button423Click(); });
}

ContactPanel::~ContactPanel() = default;

// Shared by the menu entry, the "Show all" box and the reread after a save. It leaves Status
// alone, so a caller that wants an old message gone clears it first.
void ContactPanel::listContacts() {
    ContactEdit->hide();
    w.openPanel(this);
    sg99->setHeadings({QStringLiteral("Company"), QStringLiteral("Person"), QStringLiteral("Tel 1"), QStringLiteral("Tel 2"), QStringLiteral("Address 1"),
                       QStringLiteral("Address 2"), QStringLiteral("Address 3"), QStringLiteral("Why"), QStringLiteral("ID")});
    const bool all = C::showsAll(w.session);
    CheckBox491->setVisible(all);
    // The box's state is also passed on when a contact is opened, so a tick must not linger in a
    // box that the operator can no longer see.
    if (!all) CheckBox491->setChecked(false);
    C::list(w.db(), w.session, CheckBox491->isChecked(), *sg99);
}

void ContactPanel::MyContacts1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Status->clear();
        listContacts();
    });
}

void ContactPanel::CheckBox491Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { listContacts(); });
}

// Prepares an empty entry without touching the database. An editing_ of 0 is what makes
// Button424Click add a contact instead of updating one.
void ContactPanel::Button422Click() {
    w.session.touch();
    editing_ = 0;
    owner_.clear();
    // The fields may still be read-only from a colleague's contact opened before.
    for (QLineEdit* e : fields) {
        e->clear();
        e->setReadOnly(false);
    }
    Shared->setChecked(false);
    Shared->setEnabled(true);
    EditStatus->clear();
    ContactEdit->show();
    ContactEdit->raise();
}

void ContactPanel::sg99SelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // A contact with a person but no company opens too.
        // Every listed contact has its key; the empty row has none.
        if (row < 1 || row >= sg99->rowCount() || sg99->cell(kContactKeyColumn, row).isEmpty()) return;
        const qlonglong id = sg99->cell(kContactKeyColumn, row).toLongLong();
        const std::optional<C::Contact> k = C::load(w.db(), w.session, id, CheckBox491->isChecked());
        if (!k) {
            say(Status, QStringLiteral("This contact is no longer on file or no longer shared with you."), false);
            return;
        }
        // Set only after the load succeeded, so a contact that is gone leaves the previous editing
        // state as it was.
        editing_ = id;
        owner_ = k->owner;
        for (size_t i = 0; i < fields.size(); ++i) fields[i]->setText(k->fields[i]);
        // Read back from the boxes rather than copied from the contact, since a line edit may cut
        // a text to its maximum length. Comparing box text with box text keeps such a cut from
        // looking like the operator's change.
        for (size_t i = 0; i < fields.size(); ++i) loaded_[i] = fields[i]->text();
        opened_ = C::values(k->fields);
        // Sharing is set when a contact is added and kept after.
        Shared->setEnabled(false);
        // A colleague's shared contact is for reading.
        const bool mine = C::mayChange(w.session, owner_);
        for (QLineEdit* e : fields) e->setReadOnly(!mine);
        EditStatus->clear();
        if (!mine) say(EditStatus, QStringLiteral("Shared by %1 for reading: only its owner changes it.").arg(owner_), false);
        ContactEdit->show();
        ContactEdit->raise();
    });
}

// Serves both adding and changing, depending on editing_. Permission is checked first, then the
// entries, then the write; a refusal at any point leaves the edit panel open with what was typed.
void ContactPanel::Button424Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        C::Fields f;
        for (size_t i = 0; i < fields.size(); ++i) f[i] = fields[i]->text();
        // A new contact has no owner yet, so the ownership check applies only to a stored one.
        if (editing_ != 0 &&
            !allow::may(QStringLiteral("change this contact"), {allow::party(C::mayChange(w.session, owner_), C::ownerOnly(owner_))}, EditStatus))
            return;
        if (const QString why = C::refusal(f, editing_ == 0); !why.isEmpty()) {
            say(EditStatus, why, false);
            return;
        }
        if (editing_ == 0) {
            C::add(w.db(), w.session, f, Shared->isChecked());
        } else {
            const edits::Saved r = C::update(w.db(), w.session, editing_, {loaded_, f, opened_});
            if (r.kind == edits::Saved::Gone) {
                say(EditStatus, QStringLiteral("This contact is no longer on file, or no longer yours to change: nothing was stored."), false);
                return;
            }
            // Example: the panel opened with "A", a colleague stored "B", the operator typed "C".
            // The first Add stores nothing and puts "B" into opened_; the second compares the row
            // with "B" and can store "C", unless the row changed once more. loaded_ stays "A", so
            // "C" still counts as the operator's change.
            if (r.kind == edits::Saved::Changed) {
                // The entries stay; what the other save left is what a second Add writes over.
                for (auto it = r.conflict.now.begin(); it != r.conflict.now.end(); ++it) opened_.insert(it.key(), it.value());
                dialogs::message(r.conflict.text(QStringLiteral("This contact"), QStringLiteral("Add")));
                say(EditStatus,
                    QStringLiteral("Not stored: this contact was changed by someone else meanwhile. Your entries are kept; press Add again to "
                                   "store them over it."),
                    false);
                return;
            }
            // Nothing was written, so the list is still valid and is not read again.
            if (r.kind == edits::Saved::Unchanged) {
                ContactEdit->hide();
                say(Status, QStringLiteral("Nothing was changed: the contact is stored as it was."), true);
                return;
            }
        }
        ContactEdit->hide();
        // The save is already done here. A failing reread gets its own message, so the operator
        // doesn't take it for a failed save and add the contact twice.
        w.afterSave(QStringLiteral("The contact is stored, but the list was not read again"), [&] { listContacts(); });
    });
}

// Drops the entries without asking. editing_ keeps its old value, which does no harm because both
// ways of opening the edit panel set it anew.
void ContactPanel::Button423Click() {
    w.session.touch();
    ContactEdit->hide();
}

void ContactPanel::Button421Click() {
    w.session.touch();
    w.closePanel(this);
}

}  // namespace staff
