/*
 * Drives a payment import from the member area: a click on Start rechecks the user's rights, then
 * UpdateMode picks either a comparison of names or a run that posts receipts. Both turn the
 * combo's text into a Kind, lock the controls through setBusy, call the import code on this same
 * thread and unlock again before showing the outcome. The long run stays responsive because its
 * progress callback pumps events; that is how a Cancel click gets in to set cancel_, which the
 * callback then hands back as its answer. Each path out of a run, exceptions included, has to pass
 * setBusy(false).
 */
#include "payments/ImportPanel.h"

#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "payments/ImportRun.h"
#include "payments/NameCorrections.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shell/Shell.h"
#include "payments/Rights.h"
#include "shell/Allow.h"

using imports::Kind;
using imports::Outcome;

namespace {

// Builds the text from the outcome's counts; lines that could not be read get a row of their own
// below the sentence.
QString summaryText(const Outcome& o) {
    const imports::Counts& n = o.counts;
    QString text = QStringLiteral("Receipted %1, unpaid %2, member not found %3, details not correct %4, not saved %5, "
                                  "already imported %6: %7 entries.")
                       .arg(n.success)
                       .arg(n.unpaid)
                       .arg(n.notFound)
                       .arg(n.notCorrect)
                       .arg(n.notSaved)
                       .arg(n.repeated)
                       .arg(n.total());
    // Only a cancelled run adds how far it got here; a stopped one is explained by its own
    // message, which importRun shows as an error.
    if (o.status == Outcome::Status::Cancelled)
        text += QStringLiteral(" Cancelled after line %1 of %2.").arg(o.linesDone).arg(o.lines);
    return text + QStringLiteral("\nLines not read : %1").arg(n.notRead) + QStringLiteral("\nResult file: ") +
           QDir::toNativeSeparators(o.resultFile);
}

// The lines of a check run, for a workstation without the name-correction panel.
QString differencesText(const std::vector<imports::NameDifference>& rows) {
    if (rows.empty()) return QStringLiteral("No name in the file differs from the recorded one.");
    QString text = QStringLiteral("%1 names in the file differ from the recorded ones:").arg(rows.size());
    // At most 30 names are listed to keep the message box usable, while the heading gives the full
    // count: 31 differences show 30 rows and then "...". The three texts go into one arg call, so
    // a "%2" inside a name is not taken for a placeholder.
    for (size_t i = 0; i < rows.size() && i < 30; ++i)
        text += QStringLiteral("\n%1: \"%2\", recorded \"%3\"").arg(rows[i].member, rows[i].nameInFile, rows[i].nameOnFile);
    if (rows.size() > 30) text += QStringLiteral("\n...");
    return text;
}

}  // namespace

void imports::fillNameGrid(ui::StringGrid& grid, const std::vector<NameDifference>& rows) {
    ui::GridBlock list = grid.block();
    // The order of the values must match the headings below; the tranid comes last, under an empty
    // heading.
    for (const NameDifference& d : rows) list.addRow({d.member, d.nameInFile, d.nameOnFile, d.memberName, d.tranid});
    grid.fill(std::move(list), 6);
    grid.setHeadings({QStringLiteral("Member Nr"), QStringLiteral("Name In File"), QStringLiteral("Name In DataBase"),
                      QStringLiteral("Member Name"), QString()});
}

// The member area's panel becomes the Qt parent and so owns this frame, which means MembersApi
// must be obtainable from the shell before this panel is built.
ImportPanel::ImportPanel(Shell& win) : QFrame(win.get<MembersApi>()->panel()), w(win) {
    ui::initPanel(this, "Import", 130, 60, 520, 330);
    ui::title(this, "", QStringLiteral("Import Payments"), 12, 10);
    ui::label(this, "", QStringLiteral("FileName"), 12, 51);
    ImportFile = ui::edit(this, "ImportFile", 110, 48, 360);
    lookFile = ui::button(this, "lookFile", QStringLiteral("?"), 476, 46, 28, 25);
    ui::label(this, "", QStringLiteral("Payment Tipe"), 12, 83);
    ImportTipe = ui::combo(this, "ImportTipe", 110, 80, 220);
    ImportTipe->addItems(imports::kindTexts());
    // No kind is preselected, so the user has to choose one; with the text still empty, importRun
    // asks for it instead of importing.
    ImportTipe->setCurrentIndex(-1);
    ImportTipe->setEditText(QString());
    UpdateMode = ui::check(this, "UpdateMode", QStringLiteral("Update Mode"), 110, 112, 200);
    Probar1 = ui::make<QProgressBar>(this, "Probar1");
    Probar1->setGeometry(12, 146, 492, 18);
    Probar1->setRange(0, 100);
    Probar1->hide();
    Label368 = ui::label(this, "Label368", QStringLiteral("Please wait !"), 12, 172, 240, 18);
    ui::setRed(Label368, true);
    Label368->hide();
    // Shares its place with the "Please wait !" label, so the two must not show together; setBusy
    // hides this one whenever a run begins.
    Label367 = ui::label(this, "Label367", QStringLiteral("Import finished !"), 12, 172, 240, 18);
    ui::setGreen(Label367, true);
    Label367->hide();
    ImportSummary = ui::label(this, "ImportSummary", QString(), 12, 194, 492, 90);
    ImportSummary->setWordWrap(true);
    ImportSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StartImport = ui::button(this, "StartImport", QStringLiteral("Start"), 256, 292);
    CancelImport = ui::button(this, "CancelImport", QStringLiteral("Cancel"), 342, 292);
    CancelImport->setEnabled(false);
    ExitImport = ui::button(this, "ExitImport", QStringLiteral("Exit"), 428, 292);
    ui::onClick(lookFile, [this] { lookFileClick(); });
    ui::onClick(StartImport, [this] { StartImportClick(); });
    ui::onClick(CancelImport, [this] { CancelImportClick(); });
    ui::onClick(ExitImport, [this] { ExitImportClick(); });
    hide();
}

void ImportPanel::ImportDebitOrder1Click() {
    w.guard("ImportDebitOrder1Click", [this] {
        w.session.touch();
        // An import issues receipts: asked of the users row as it stands.
        if (allow::may(QStringLiteral("import payments"), {allow::right(w.session, payments::rights::IssueReceipt)})) {
            // Clears what the previous run left on show; the summary of that run stays until the
            // next import starts.
            Probar1->hide();
            Label367->hide();
            Label368->hide();
            if (MembersApi* m = w.get<MembersApi>()) {
                m->showPanel();
                m->showAmendByRight();
            }
            fitLabels();
            w.openPanel(this);
            ImportFile->setFocus();
        }
        audit::write(w.db(), w.session, members::current(w), QStringLiteral("Payment import started."));
    });
}

// The screen's layout may have given the labels a larger font since they were placed.
void ImportPanel::fitLabels() {
    // Labels only ever grow: one 240 wide that needs 260 becomes 260, one that needs 90 stays 240.
    // Wrapping labels, such as the summary, keep the box they were given.
    for (QLabel* l : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!l->wordWrap()) l->resize(std::max(l->width(), l->sizeHint().width()), std::max(l->height(), l->sizeHint().height()));
}

void ImportPanel::lookFileClick() {
    w.session.touch();
    const QString path = dialogs::current().openFile(QStringLiteral("Payment file"), QString());
    // An empty path means nothing was chosen, and the name already typed is kept.
    if (!path.isEmpty()) ImportFile->setText(QDir::toNativeSeparators(path));
}

void ImportPanel::ExitImportClick() {
    w.guard("ExitImportClick", [this] {
        w.session.touch();
        w.closePanel(this);
        audit::write(w.db(), w.session, members::current(w), QStringLiteral("Payment import cancelled."));
    });
}

// Only raises the flag; the run ends when its progress callback next returns false. The button
// goes grey at once, since a second click would add nothing.
void ImportPanel::CancelImportClick() {
    w.session.touch();
    cancel_ = true;
    CancelImport->setEnabled(false);
}

void ImportPanel::StartImportClick() {
    w.guard("StartImportClick", [this] {
        w.session.touch();
        // Asks for both rights, where opening the panel asked for IssueReceipt alone, and asks
        // anew at each start because the panel may have stood open for long.
        if (!allow::may(QStringLiteral("import payments"), {allow::right(w.session, payments::rights::ImportPayments),
                                                            allow::right(w.session, payments::rights::IssueReceipt)}))
            return;
        Probar1->setValue(0);
        if (UpdateMode->isChecked()) checkRun();
        else importRun();
        Probar1->hide();
        ui::pump();
    });
}

// Locks the inputs, Start and Exit while a run is on, with Cancel the other way round. This
// matters because events are pumped during a run: without it a second Start or an Exit could
// arrive in the middle of the first. Switching off does not show "Import finished !"; the caller
// decides that.
void ImportPanel::setBusy(bool on) {
    busy_ = on;
    for (QWidget* c : std::initializer_list<QWidget*>{ImportFile, lookFile, ImportTipe, UpdateMode, StartImport, ExitImport})
        c->setEnabled(!on);
    CancelImport->setEnabled(on);
    Label368->setVisible(on);
    if (on) Label367->hide();
}

void ImportPanel::checkRun() {
    const auto kind = imports::kindFromText(ImportTipe->currentText());
    if (!kind || (*kind != Kind::DebitOrders && *kind != Kind::StopOrders)) {
        dialogs::message(QStringLiteral("The check run compares the names in \"Debit Orders\" and \"Stop Orders\" files only."));
        return;
    }
    setBusy(true);
    // setBusy has just enabled Cancel, but checkNames gets no progress callback and nothing here
    // would read the flag.
    CancelImport->setEnabled(false);
    // Lets "Please wait !" be painted before checkNames holds the thread.
    ui::pump();
    std::optional<std::vector<imports::NameDifference>> rows;
    try {
        rows = imports::checkNames(w.db(), *kind, QDir::fromNativeSeparators(ImportFile->text()));
    } catch (...) {
        // Unlocks the panel before the error travels on to the guard in StartImportClick;
        // otherwise it would stay greyed out.
        setBusy(false);
        throw;
    }
    setBusy(false);
    // No value means the file was not found; an empty list is a good result, with no names that
    // differ.
    if (!rows) {
        dialogs::message(QStringLiteral("The file %1 was not found.").arg(ImportFile->text()));
        return;
    }
    Label367->show();
    if (NameCorrections* names = w.get<NameCorrections>()) names->showNameDifferences(imports::kindText(*kind), *rows);
    else dialogs::message(differencesText(*rows));
}

void ImportPanel::importRun() {
    const QString text = ImportTipe->currentText();
    const auto kind = imports::kindFromText(text);
    if (!kind) {
        dialogs::message(text.isEmpty() ? QStringLiteral("Choose the kind of payment file in \"Payment Tipe\".")
                                        : QStringLiteral("\"%1\" is not a kind of payment file.").arg(text));
        return;
    }
    ImportSummary->clear();
    Probar1->setValue(0);
    Probar1->show();
    // Must be reset before the run, or a Cancel from the previous one would end this one at its
    // first progress call.
    cancel_ = false;
    setBusy(true);
    imports::Options o;
    o.reportsFolder = files::reportsFolder();
    o.member = members::current(w);
    o.progress = [this](int done, int lines) {
        // The product is taken in 64 bits, as done * 100 overflows an int above 21,474,836 lines.
        // 50 of 200 lines gives 25; a file without lines shows 100.
        Probar1->setValue(lines > 0 ? int(qint64(done) * 100 / lines) : 100);
        w.session.touch();
        ui::pump();
        // Read after the pump, so that a Cancel click delivered just now already counts.
        return !cancel_;
    };
    const QString path = QDir::fromNativeSeparators(ImportFile->text());
    Outcome out;
    try {
        out = imports::importFile(w.db(), w.session, *kind, path, o);
        // Only a refusal over an earlier run that neither finished nor is still running can be
        // continued; other refusals fall through to the message below.
        if (out.status == Outcome::Status::Refused && out.earlier && !out.earlier->finished && !out.earlier->running) {
            if (!dialogs::yes(out.message + QStringLiteral("\nContinue with the lines not yet imported?"))) {
                // The question already carried the refusal's text, so answering no ends here
                // without a second message.
                setBusy(false);
                return;
            }
            o.resume = true;
            // The second outcome replaces the first and may itself be a refusal, which is handled
            // below like any other.
            out = imports::importFile(w.db(), w.session, *kind, path, o);
        }
    } catch (...) {
        setBusy(false);
        throw;
    }
    setBusy(false);
    // A refused run leaves the summary empty, as it was cleared at the start.
    if (out.status == Outcome::Status::Refused) {
        dialogs::message(out.message);
        return;
    }
    // Finished only when every line was dealt with: a cancelled or stopped
    // run says so in its summary.
    Label367->setVisible(out.status == Outcome::Status::Done);
    ImportSummary->setText(summaryText(out));
    if (out.status == Outcome::Status::Stopped) dialogs::error(out.message);
    else if (!out.message.isEmpty()) dialogs::message(out.message);   // the result file not written
}
