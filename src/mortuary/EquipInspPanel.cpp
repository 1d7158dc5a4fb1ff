// The lowering-machine and gazebo inspections with their printed forms.
#include "mortuary/EquipInspPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "mortuary/EquipInsp.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shell/Shell.h"

namespace I = mortuary::insp;

namespace {

// The name is that of the policy open in MembersApi. When the shell has no such object the result
// is an empty string, so the form still prints, with a blank name.
QString longName(Shell& w) {
    auto* m = w.get<MembersApi>();
    return m ? m->openPolicy().longName : QString();
}

// A job on the printer of the login (the current one when that is gone);
// nullptr with *why when it cannot start.
std::unique_ptr<print::Canvas> loginPrinterJob(Shell& w, const QString& title, QString* why) {
    QString printer = print::printerAt(w.session.iniprint);
    if (printer.isEmpty()) printer = print::currentPrinter();
    // The caller owns the returned job. Both save handlers test it for null before drawing, and
    // call finish() once the drawing is complete to learn whether the printer took it.
    return printing::startJob(w.session, printer, title, why);
}

}  // namespace

// Builds the widgets once and leaves the panel hidden. LoweringMachines1Click later shows and
// empties it, so nothing here depends on the session or the database.
LowerInspPan::LowerInspPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "lowerinsp", 10, 10, 777, 477);
    hide();
    ui::title(this, "LowerInspTitle", QStringLiteral("Lowering Machine Inspection"), 16, 10);
    ComboBox130 = ui::captionLeft(this, QStringLiteral("Lowering Machine :"), ui::combo(this, "ComboBox130", 180, 44, 160));
    const char* names[] = {"Edit511", "Edit512", "Edit513", "Edit514", "Edit515", "Edit516",
                           "Edit517", "Edit518", "Edit519", "Edit520", "Edit521", "Edit522"};
    // The order is a contract: caption i labels edits[i], which Button294Click copies to marks[i],
    // and the printed form pairs marks[i] with item i of machineItems(). Moving a caption here
    // alone would put marks beside the wrong items.
    const char* captions[] = {"Belts", "Spanner", "Green Carpets", "High Stands", "Stands", "Curtain Rails",
                              "Curtains", "Church Trolley", "2M Wood Planks", "Wood L/M Box", "Wood C/T Box"};
    for (int i = 0; i < 11; ++i) {
        // Six boxes fill the left column and the other five the right one. For i = 7, col is 1 and
        // row is 1, so "Church Trolley" gets Edit518 at x 480, y 114.
        const int col = i / 6, row = i % 6;
        edits[size_t(i)] = ui::captionLeft(this, QString::fromLatin1(captions[i]), ui::edit(this, names[i], 180 + col * 300, 84 + row * 30, 80));
    }
    edits[11] = ui::captionLeft(this, QStringLiteral("Damages to equipment :"), ui::edit(this, names[11], 180, 274, 380));
    // These members point to the same widgets as the array entries, so clearing the array in
    // LoweringMachines1Click clears them as well.
    Edit511 = edits[0];
    Edit512 = edits[1];
    Edit522 = edits[11];
    LowerInspMsg = ui::label(this, "LowerInspMsg", QString(), 16, 306, 600);
    ui::setRed(LowerInspMsg, true);
    Button294 = ui::button(this, "Button294", QStringLiteral("Save"), 180, 340);
    Button295 = ui::button(this, "Button295", QStringLiteral("Cancel"), 265, 340);
    ui::onClick(Button294, [this] { Button294Click(); });
    ui::onClick(Button295, [this] { Button295Click(); });
}

// Runs each time the panel is opened. The widgets live on between openings, so the marks, the
// message and the machine of the previous inspection must be wiped here.
void LowerInspPan::LoweringMachines1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        w.openPanel(this);
        for (QLineEdit* e : edits) e->clear();
        LowerInspMsg->clear();
        ComboBox130->setEditText(QString());
        if (ComboBox130->count() < 2) {
            for (const db::Row& r : w.db().query(QStringLiteral("select devid from lowerdev order by tranid"))) ComboBox130->addItem(r.str(u"devid"));
            // QComboBox makes the first item added to an empty list the current one. Resetting the
            // index and the text keeps a machine from being preselected, so the user has to choose
            // or type one.
            ComboBox130->setCurrentIndex(-1);
            ComboBox130->setEditText(QString());
        }
    });
}

// Works in a fixed order: check the input, load the picture, store, then print. Every refusal
// returns before the store and leaves the panel open with its text, while a printing failure comes
// after it and so can only be reported, not undone.
void LowerInspPan::Button294Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        LowerInspMsg->clear();
        I::Machine m;
        m.machine = ComboBox130->currentText();
        for (int i = 0; i < 11; ++i) m.marks[size_t(i)] = edits[size_t(i)]->text();
        m.user = s.UserName;
        m.branch = s.UserBranch;
        // Only the first two marks are compulsory; the other nine may stay blank. The machine
        // needs three characters, so "L1" is refused and "L12" accepted.
        if (m.marks[0].isEmpty() || m.marks[1].isEmpty() || m.machine.size() <= 2) {
            LowerInspMsg->setText(QStringLiteral("Give the machine (three characters or more) and at least Belts and Spanner."));
            return;
        }
        // The form's picture is checked first: without it nothing is stored or printed.
        const QString file = files::find(s.curdir, QStringLiteral("lower.BMP"));
        // QImage does not throw on a bad file: a missing file and one it cannot decode both give a
        // null image, so a single test covers both.
        const QImage picture(file);
        if (picture.isNull()) {
            LowerInspMsg->setText(QStringLiteral("The picture %1 is missing or unreadable: nothing was saved or printed.").arg(file));
            return;
        }
        I::store(w.db(), m);
        QString why;
        // A non-empty why marks a failed print from here on. It is filled either by a job that
        // could not start or below, when finish() returns false.
        auto job = loginPrinterJob(w, QStringLiteral("Lowering Machine Inspection"), &why);
        if (job) {
            I::drawMachine(*job, s.PrintSpaceRec, longName(w), m, picture, sysinfo::now());
            if (!job->finish()) why = QStringLiteral("the printer did not take it.");
        }
        // The panel closes whether or not the form was printed, because the inspection is already
        // stored. The message follows in a dialog, since LowerInspMsg is no longer on view.
        w.closePanel(this);
        if (!why.isEmpty()) dialogs::message(QStringLiteral("The inspection is saved, but its form was not printed: ") + why);
    }, {this, [&] { w.closePanel(this); }});
}

void LowerInspPan::Button295Click() {
    w.session.touch();
    w.closePanel(this);
}

// Builds the hidden panel with two free-text boxes, one for the gazebo itself and one for its
// poles, canvas, chairs and pegs. Their order matches damage1 and damage2 in the stored record.
GazeboPan::GazeboPan(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "Gazebo", 10, 10, 777, 477);
    hide();
    ui::title(this, "GazeboTitle", QStringLiteral("Gazebo Inspection"), 16, 10);
    ComboBox131 = ui::captionLeft(this, QStringLiteral("Gazebo Nr :"), ui::combo(this, "ComboBox131", 110, 40, 140));
    ui::label(this, "Label2291", QStringLiteral("Inspection on this gazebo was performed and the "), 16, 70);
    ui::label(this, "Label2292", QStringLiteral("following damages / defects were noted :"), 16, 88);
    richedit33 = ui::make<QPlainTextEdit>(this, "richedit33");
    richedit33->setGeometry(16, 108, 560, 80);
    ui::label(this, "Label2293", QStringLiteral("Furthermore the gazebo poles (18), canvas, chairs (6) and anchor pegs"), 16, 196);
    ui::label(this, "Label2294", QStringLiteral("were inspected and the following damages / defects were noted :"), 16, 214);
    richedit34 = ui::make<QPlainTextEdit>(this, "richedit34");
    richedit34->setGeometry(16, 234, 560, 80);
    CheckBox430 = ui::check(this, "CheckBox430", QStringLiteral("I declare that the gazebo poles, canvas, chairs, and  anchor pegs"), 16, 324, 560);
    ui::label(this, "Label2295", QStringLiteral("are ready to be utilized by the company."), 36, 344);
    GazeboMsg = ui::label(this, "GazeboMsg", QString(), 16, 370, 560);
    ui::setRed(GazeboMsg, true);
    Button297 = ui::button(this, "Button297", QStringLiteral("Save"), 16, 396);
    Button296 = ui::button(this, "Button296", QStringLiteral("Close"), 101, 396);
    ui::onClick(Button297, [this] { Button297Click(); });
    ui::onClick(Button296, [this] { Button296Click(); });
}

void GazeboPan::Gazebo1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        w.session.touch();
        w.openPanel(this);
        ComboBox131->setEditText(QString());
        if (ComboBox131->count() < 2) {
            for (const db::Row& r : w.db().query(QStringLiteral("select gaznr from gazebo order by tranid"))) ComboBox131->addItem(r.str(u"gaznr"));
            // As in the lowering-machine list, this undoes the automatic selection of the first
            // item added, so no gazebo is preselected.
            ComboBox131->setCurrentIndex(-1);
            ComboBox131->setEditText(QString());
        }
        richedit33->clear();
        richedit34->clear();
        GazeboMsg->clear();
    });
}

// Checks, stores and then prints, like the lowering-machine save, but keeps the panel open and
// reports in GazeboMsg both when it refuses and when it succeeds.
void GazeboPan::Button297Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        Session& s = w.session;
        s.touch();
        GazeboMsg->clear();
        // The values are matched to the members of Gazebo by position: number, both damage texts,
        // the declaration, user, branch. Reordering the struct means reordering this line, and the
        // compiler would not notice two swapped strings.
        const I::Gazebo g{ComboBox131->currentText(), richedit33->toPlainText(), richedit34->toPlainText(), CheckBox430->isChecked(),
                          s.UserName, s.UserBranch};
        // Four characters is the least for each of the three texts, which lets "None" pass as an
        // answer while an empty box or "No" is refused. The declaration tick is not required; its
        // state is stored as it stands.
        if (g.gaznr.size() < 4 || g.damage1.size() <= 3 || g.damage2.size() <= 3) {
            ui::tell(GazeboMsg, QStringLiteral("Give the gazebo number (four characters or more) and fill both boxes (\"None\" where nothing is wrong)."),
                     false);
            return;
        }
        I::store(w.db(), g);
        QString why;
        auto job = loginPrinterJob(w, QStringLiteral("Gazebo Inspection"), &why);
        if (job) {
            I::drawGazebo(*job, s.PrintSpaceRec, longName(w), g, sysinfo::now());
            if (!job->finish()) why = QStringLiteral("the printer did not take it.");
        }
        // An empty why means the form was printed. The same test picks the wording and the flag
        // for ui::tell, so a stored but unprinted inspection is not shown as a full success.
        ui::tell(GazeboMsg, why.isEmpty() ? QStringLiteral("Saved and printed.") : QStringLiteral("Saved, but the report was not printed: ") + why,
                 why.isEmpty());
    }, {this, [&] { ui::tell(GazeboMsg, QStringLiteral("Saved."), true); }});
}

void GazeboPan::Button296Click() {
    w.session.touch();
    w.closePanel(this);
}
