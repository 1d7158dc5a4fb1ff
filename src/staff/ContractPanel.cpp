// Employment contracts: the user's own contract in the viewer; for the
// contracts administrator the employees with whether a contract is stored,
// the upload of an employee's contract and its viewing.
#include "staff/ContractPanel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"
#include "staff/Common.h"
#include "staff/Contracts.h"

namespace staff {

namespace K = contracts;

namespace {
// The please-wait notice while a stored document is fetched.
struct Waiting {
    // The notice starts here and stops in the destructor, so it also goes away when the fetch
    // throws. Without a PleaseWaitPanel in the shell both steps do nothing.
    explicit Waiting(Shell& w) : p(w.get<PleaseWaitPanel>()) {
        if (p) p->start();
    }
    ~Waiting() {
        if (p) p->stop();
    }
    PleaseWaitPanel* p;
};

// The share copy's bytes; none when there is no copy or it cannot be read
// (the database holds the same contract).
std::optional<QByteArray> shareCopy(const QString& path) {
    // sharePath answers with an empty path when there is no share to look on.
    if (path.isEmpty()) return std::nullopt;
    QFile f(path);
    // The size is tested before reading, so an oversized file is never loaded into memory;
    // Button329Click then turns to the database.
    if (!f.exists() || f.size() > PdfPanel::kMaxBytes || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    // readAll returns what it got even after a read error, so without this test a cut-off document
    // would pass for a whole one.
    if (f.error() != QFile::NoError) return std::nullopt;
    return bytes;
}
}  // namespace

ContractPanel::ContractPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "contracts", 10, 10, 777, 477);
    hide();
    ui::title(this, "ContractsTitle", QStringLiteral("My Contract"), 12, 8);
    ContractUser = ui::captionLeft(this, QStringLiteral("Username"), ui::combo(this, "ContractUser", 110, 40, 280, 21, false));
    ContractFile = ui::captionLeft(this, QStringLiteral("Contract File"), ui::edit(this, "ContractFile", 110, 70, 520));
    Button274 = ui::button(this, "Button274", QStringLiteral("?"), 638, 68, 32);
    Button277 = ui::button(this, "Button277", QStringLiteral("Upload"), 110, 100, 80);
    Button329 = ui::button(this, "Button329", QStringLiteral("View"), 200, 100, 80);
    Status = statusLine(this, "ContractStatus", 12, 132, 750, 34);
    ContractGrid = std::make_unique<ui::StringGrid>(this, "ContractGrid", 2, 2);
    ContractGrid->setGeometry(8, 172, 761, 258);
    ContractGrid->setColWidth(0, 300);
    ContractGrid->setColWidth(1, 80);
    ContractGrid->setHeadings({QStringLiteral("Name"), QStringLiteral("Contract")});
    Button278 = ui::button(this, "Button278", QStringLiteral("Close"), 694, 440, 75);

    ui::onClick(Button274, [this] { Button274Click(); });
    ui::onClick(Button277, [this] { Button277Click(); });
    ui::onClick(Button329, [this] { Button329Click(); });
    ui::onClick(Button278, [this] { Button278Click(); });
    ContractGrid->onSelectCell([this](int c, int r) { ContractGridSelectCell(c, r); });
}

ContractPanel::~ContractPanel() = default;

// ReadMyContract1Click opens the panel just for holders of the upload right. For other users it
// stays hidden from the constructor on, and a text put in Status would not be seen.
void ContractPanel::tell(const QString& text, bool done) {
    if (!isHidden()) say(Status, text, done);
    else dialogs::message(text);
}

void ContractPanel::listEmployees() {
    const QStringList names = K::employees(w.db(), *ContractGrid);
    // The pick is taken by name before clear() drops it, since its index may differ in the new
    // list. addItems on an empty combo box selects the first entry by itself, so the index has to
    // be set afterwards; a name no longer listed gives -1, which is no pick.
    const QString picked = ContractUser->currentIndex() >= 0 ? ContractUser->currentText() : QString();
    ContractUser->clear();
    ContractUser->addItems(names);
    ContractUser->setCurrentIndex(picked.isEmpty() ? -1 : ContractUser->findText(picked));
}

void ContractPanel::ReadMyContract1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // An empty answer from allow::right means that the right is held. Other users skip this
        // block and go straight to their own contract.
        if (allow::right(w.session, rights::UploadContracts).isEmpty()) {
            w.openPanel(this);
            // The pick is dropped before listEmployees runs, because that method restores whatever
            // is picked.
            ContractUser->setCurrentIndex(-1);
            ContractFile->clear();
            Status->clear();
            listEmployees();
        }
        const QString me = w.session.UserName;
        std::optional<QByteArray> pdf;
        {
            // The inner block ends the notice before a message or the viewer appears.
            Waiting wait(w);
            // One's own contract is read from the database alone; the share copy is used by
            // Button329Click.
            pdf = K::stored(w.db(), me);
        }
        if (!pdf) {
            tell(QStringLiteral("No contract is stored for you (%1).").arg(me), false);
            return;
        }
        // kSmallest is 100, so a document of 100 bytes counts as missing and one of 101 is shown.
        if (pdf->size() <= K::kSmallest) {
            audit::write(w.db(), w.session, QStringLiteral("Contract not found on server. ") + me);
            tell(QStringLiteral("Your contract (%1) is stored empty: ask for it to be uploaded again.").arg(me), false);
            return;
        }
        showStored(w, *pdf);
        audit::write(w.db(), w.session, QStringLiteral("Contract found on server. ") + me);
    });
}

void ContractPanel::Button274Click() {
    w.session.touch();
    pickUpload(ContractFile, QStringLiteral("Contract File"));
}

void ContractPanel::Button277Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const ui::BusyCursor busy;
        const QString employee = ContractUser->currentIndex() >= 0 ? ContractUser->currentText() : QString();
        const QString file = ContractFile->text();
        const QString member = members::current(w);
        // A path of five characters or fewer counts as not filled in: "a.pdf" is refused, "ab.pdf"
        // goes on. The refused attempt is written to the audit as well.
        if (employee.isEmpty() || file.size() <= 5) {
            audit::write(w.db(), w.session, member, QStringLiteral("Contracts : fields not completed ") + employee + QLatin1Char(' ') + file);
            say(Status, employee.isEmpty() ? QStringLiteral("Pick the employee first: nothing was stored.")
                                           : QStringLiteral("Choose the contract's file first: nothing was stored."),
                false);
            return;
        }
        if (!allow::may(QStringLiteral("upload a contract"), {allow::right(w.session, rights::UploadContracts)})) return;
        // The new file is read and checked before anything of the old contract is touched.
        const std::optional<QByteArray> pdf = takeUpload(file, w.session, Status);
        if (!pdf) return;
        // An earlier upload may still have an unknown outcome. It is cleared up before a new one
        // starts, and the answer decides whether this press stores anything.
        const SaveHold::Next next = hold_.before(w.db(), ui::entries(this));
        if (next != SaveHold::Next::StillUnknown && unsettled_.held()) {
            // As soon as the earlier outcome is known its share copies are put in order, before
            // the switch can return. WasSaved and Kept drop the copy set aside; Save brings it
            // back, so the new upload starts from the contract the database holds. Emptying
            // unsettled_ keeps the same copies from being settled twice.
            K::settle(unsettled_, next == SaveHold::Next::WasSaved || next == SaveHold::Next::Kept);
            unsettled_ = {};
        }
        switch (next) {
        // Of the four answers this one alone goes on to the upload below.
        case SaveHold::Next::Save: break;
        case SaveHold::Next::WasSaved:
            listEmployees();
            say(Status, QStringLiteral("The earlier upload was stored: nothing was stored again."), true);
            return;
        case SaveHold::Next::Kept: listEmployees(); return;
        case SaveHold::Next::StillUnknown: say(Status, QStringLiteral("Nothing was stored: the earlier upload is still unconfirmed."), false); return;
        }
        const QString what = QStringLiteral("The contract of %1").arg(employee);
        try {
            // upload fills unsettled_ when it cannot tell whether the save stands; the db::Error
            // handler reads it to tell hold_ which share file belongs to the doubtful upload.
            K::upload(w.db(), w.session, employee, file, *pdf, member, &unsettled_);
        } catch (const files::FileError& e) {
            say(Status, QStringLiteral("%1 was not stored, and the earlier one stands: %2").arg(what, e.message), false);
            return;
        } catch (const db::Error& e) {
            hold_.failed(e, what, unsettled_.held() ? QStringList{unsettled_.path} : QStringList{});
            // held() is asked after failed() has judged the error: if the hold waits, the outcome
            // is unknown and the text must not claim a failure.
            say(Status, hold_.held() ? what + QStringLiteral(" may have been stored: it is looked up at the next press.") : db::explainSave(e, what),
                false);
            return;
        }
        // The entries are cleared after success alone, so a failed upload can be repeated without
        // typing. Clearing them before listEmployees also keeps it from restoring the pick.
        ContractUser->setCurrentIndex(-1);
        ContractFile->clear();
        const QString shared = K::folder(w.session).isEmpty() ? QStringLiteral(" No copy went to the scans share: ScansShare is not set in hvx.conf.")
                                                              : QString();
        // The list is read again in a step of its own, so an error there is told as a failed
        // refresh and not as a failed upload.
        w.afterSave(what + QStringLiteral(" is stored, but the list was not read again"), [&] {
            listEmployees();
            say(Status, what + QStringLiteral(" is stored.") + shared, true);
        });
    });
}

void ContractPanel::Button329Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        const QString employee = ContractUser->currentIndex() >= 0 ? ContractUser->currentText() : QString();
        if (employee.isEmpty()) {
            say(Status, QStringLiteral("Pick the employee whose contract to view."), false);
            return;
        }
        if (!allow::may(QStringLiteral("view another employee's contract"), {allow::right(w.session, rights::UploadContracts)})) return;
        Status->clear();
        std::optional<QByteArray> pdf;
        QString where;
        {
            Waiting wait(w);
            // The share copy is tried first and the database serves when it gives nothing; the
            // variable "where" carries the source into the audit row.
            pdf = shareCopy(K::sharePath(w.session, employee));
            where = QStringLiteral("Contract found on server. ");
            if (!pdf) {
                pdf = K::stored(w.db(), employee);
                where = QStringLiteral("Contract found in database. ");
            }
        }
        if (!pdf) {
            say(Status, QStringLiteral("No contract is stored for %1.").arg(employee), false);
            return;
        }
        showStored(w, *pdf);
        // The audit row names whose contract was viewed.
        audit::write(w.db(), w.session, where + employee);
    });
}

void ContractPanel::ContractGridSelectCell(int, int row) {
    w.session.touch();
    // Row 0 holds the headings, so employees start at row 1.
    if (row < 1 || row >= ContractGrid->rowCount()) return;
    const QString name = ContractGrid->cell(0, row);
    if (name.isEmpty()) return;
    // The employee clicked is the one "View" and "Upload" act on.
    const int at = ContractUser->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // A name missing from the combo box leaves the current pick alone; passing -1 on would clear
    // it.
    if (at < 0) return;
    ContractUser->setCurrentIndex(at);
    Status->clear();
}

void ContractPanel::Button278Click() {
    w.session.touch();
    w.closePanel(this);
}

}  // namespace staff
