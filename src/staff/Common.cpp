/*
 * Gives the staff panels one way to do the work they share: choosing days and names for a query,
 * printing short documents line by line, taking in PDF files and answering on a coloured message
 * line. An upload goes from its field through a check that yields a reason or an empty string, and
 * only after an empty one are its bytes read. Session, connection and controls come from the
 * caller. Ordinary refusals come back as text, false or an empty optional, while a file that fails
 * during the read is thrown.
 */
#include "staff/Common.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Files.h"
#include "shared/Printing.h"
#include "shared/Session.h"
#include "shell/SharedPanels.h"
#include "shell/Shell.h"

namespace staff {

bool mainTenant(const Session& s) { return s.tenant == Tenant::Korvel6; }

// The end is exclusive, so compare with "before" on it: 1 to 3 March gives 1 March 00:00 up to 4
// March 00:00, and an entry of 3 March 23:59:59 still falls inside.
Span days(const QDate& first, const QDate& last) { return {QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0))}; }

QString shortDateTime(const QDateTime& t) {
    return t.isValid() ? t.toString(ui::kShortDate + QStringLiteral(" HH:mm:ss")) : QString();
}

QStringList activeNames(db::Connection& c) {
    QStringList out;
    // The single arg call puts kActive in as it stands, so its own % remains the LIKE wildcard.
    for (const db::Row& r : c.query(QStringLiteral("select Name from users where %1 order by Name").arg(QLatin1String(kActive))))
        out << r.str(u"Name");
    return out;
}

// Stops at the first page that fails, with the earlier ones already handed over: when page 2 of 3
// fails, page 1 is out and page 3 is not tried. No pages at all counts as success. The caller must
// pass a real string for why, since it is written to here.
bool printPages(Session& s, const std::vector<PrintPage>& pages, const QString& title, int offset, QString* why) {
    for (const PrintPage& page : pages) {
        auto job = printing::startJob(s, print::currentPrinter(), title, why);
        if (!job) return false;
        print::Font f;   // Arial
        // Matches no real size, so the first line of every job sets the font; later lines set it
        // only when their size differs.
        int size = -1;
        for (const PrintLine& l : page) {
            if (l.size != size) {
                f.size = size = l.size;
                job->setFont(f);
            }
            job->text(10, l.n * s.PrintSpaceRec + offset, l.text);
        }
        if (!job->finish()) {
            *why = QStringLiteral("the printer \"%1\" did not take it.").arg(print::currentPrinter());
            return false;
        }
    }
    return true;
}

QString pdfRefusal(const QString& path, const Session& s) {
    const QFileInfo info(path);
    if (path.trimmed().isEmpty()) return QStringLiteral("No file is chosen.");
    if (!info.exists() || !info.isFile()) return QStringLiteral("The file \"%1\" is not there.").arg(QDir::toNativeSeparators(path));
    if (QString big = files::blobRefusal(path, s); !big.isEmpty()) return big;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("The file \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), f.errorString());
    // A PDF announces itself within its first kilobyte, whatever its name.
    if (!f.read(1024).contains("%PDF-"))
        return QStringLiteral("The file \"%1\" is not a PDF document: only PDF documents are taken.").arg(QDir::toNativeSeparators(path));
    return {};
}

QByteArray readUpload(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw files::FileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), f.errorString()), path);
    QByteArray bytes = f.readAll();
    // readAll returns whatever it got before an error, so without this test a half-read file would
    // pass for the whole document.
    if (f.error() != QFile::NoError)
        throw files::FileError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), f.errorString()), path);
    return bytes;
}

void pickUpload(QLineEdit* field, const QString& title) {
    const QString f = dialogs::current().openFile(title, QStringLiteral("PDF documents (*.pdf);;All files (*)"));
    // A cancelled dialog returns an empty name; the field then keeps the path it had.
    if (!f.isEmpty()) field->setText(f);
}

// Two kinds of failure leave here: a refusal is shown on the line and gives nullopt, but a file
// that goes away between the check and the read makes readUpload throw, so callers must be ready
// for both.
std::optional<QByteArray> takeUpload(const QString& path, const Session& s, QLabel* line) {
    if (const QString why = pdfRefusal(path, s); !why.isEmpty()) {
        say(line, why, false);
        return std::nullopt;
    }
    return readUpload(path);
}

bool showStored(Shell& w, const QByteArray& pdf) {
    auto* viewer = w.get<PdfPanel>();
    if (!viewer) {
        dialogs::message(QStringLiteral("The document cannot be shown: this workstation has no PDF viewer."));
        return false;
    }
    return viewer->showDocument(pdf);
}

QLabel* statusLine(QWidget* parent, const char* name, int x, int y, int w, int h) {
    QLabel* l = ui::label(parent, name, QString(), x, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

void say(QLabel* l, const QString& text, bool done) {
    l->setText(text);
    if (done) ui::setGreen(l);
    else ui::setRed(l);
}

// Call it once the controls are built, as only existing children are renamed, at any depth. On a
// panel named "keys", "DocCount" becomes "keysDocCount"; that name is no longer in the list, so a
// second call leaves it alone.
void ownNames(QWidget* panel) {
    static const QStringList helpers = {
        QStringLiteral("AddReadFor"), QStringLiteral("AddReadTitle"), QStringLiteral("CreateSecurity"), QStringLiteral("CreateTitle"),
        QStringLiteral("DocCount"), QStringLiteral("DocDescription"), QStringLiteral("DocIndexPanel"), QStringLiteral("DocIndexTitle"),
        QStringLiteral("DocNotice"), QStringLiteral("LogEmployee"), QStringLiteral("LogEmployees"), QStringLiteral("LogReads"),
        QStringLiteral("LogStatus"), QStringLiteral("LogTitle"), QStringLiteral("QuestionText"), QStringLiteral("QuestionTitle"),
        QStringLiteral("SearchCaption"), QStringLiteral("SearchStatus"), QStringLiteral("ViewLogTitle"), QStringLiteral("ViewLogWritten")};
    for (QWidget* c : panel->findChildren<QWidget*>())
        if (helpers.contains(c->objectName())) c->setObjectName(panel->objectName() + c->objectName());
}

}  // namespace staff
