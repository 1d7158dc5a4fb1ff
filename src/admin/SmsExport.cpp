/*
 * Makes message lists from a file of member and cell numbers, and holds the panel that starts the
 * work. RunSmsClick checks the right, the file name and the ticks, then calls pass once per ticked
 * template, rewinding the same reader each time. A pass takes the lines in chunks, looks up the
 * companies of a chunk in one query, and sends each line either to the message list or to the
 * error list. Template numbers run from 1, while templates() and boxes are indexed from 0. The
 * passes of one run share the list of file names already used.
 */
#include "admin/SmsExport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shared/ReportFile.h"
#include "shared/Audit.h"
#include "shared/Files.h"
#include "shared/Session.h"
#include "shell/Allow.h"
#include "shell/Shell.h"

namespace sms {

namespace {
// Members looked up at once.
constexpr int kSmsChunk = 1000;

struct SmsCompany {
    qlonglong orgid = 0;
    // Empty when the member's orgid matched no generics row, which is kept apart from a row that
    // was found.
    std::optional<QString> description;
};
}  // namespace

PassOutcome pass(db::Connection& c, const Session& s, int t, const QStringList& lines, const Dates& d, const Phone& tel, const QDateTime& now,
                 QStringList* earlier) {
    // The lambda holds this counter by reference, which is sound because the inner pass finishes
    // before this function returns.
    qsizetype at = 0;
    return pass(c, s, t, [&](QString& line) {
        if (at >= lines.size()) return false;
        line = lines[at++];
        return true;
    }, d, tel, now, earlier);
}

PassOutcome pass(db::Connection& c, const Session& s, int t, const LineSource& next, const Dates& d, const Phone& tel, const QDateTime& now,
                 QStringList* earlier) {
    const std::initializer_list<int> hms = {now.time().hour(), now.time().minute(), now.time().second()};
    // A name an earlier pass wrote is not taken again: the summary names each pass's own files.
    std::optional<reports::RunNames> names;
    // Lives in an optional outside the `if` so that it lasts until the function ends, beyond both
    // report files.
    if (earlier) names.emplace(earlier);
    reports::ReportFile list(reports::fileName(QStringLiteral("ExSMS_"), hms, QStringLiteral("_"), QStringLiteral(".csv")));
    reports::ReportFile errors(reports::fileName(QStringLiteral("ExSMS_Err_"), hms, QStringLiteral("_"), QStringLiteral(".csv")));
    PassOutcome out;
    QStringList lines;
    // The size test comes before next(), otherwise a full chunk would read one more line and lose
    // it. 2500 lines give chunks of 1000, 1000 and 500. With exactly 1000, `more` is still true,
    // so a second round runs with no lines and does nothing.
    for (bool more = true; more;) {
        lines.clear();
        QString text;
        while (lines.size() < kSmsChunk && (more = next(text))) lines << text;
        const qsizetype from = 0, to = lines.size();
        // Holds one entry per line, failed splits included, so that an index here is also the
        // index in `lines`.
        std::vector<std::optional<CellLine>> split;
        QStringList numbers;
        for (qsizetype j = from; j < to; ++j) {
            split.push_back(splitCellLine(lines[j], t));
            if (split.back() && cellValid(cellNumber(split.back()->cell, t == kDoublePremium)))
                numbers << memberLookedUp(t, split.back()->member);
        }
        numbers.removeDuplicates();
        QHash<QString, SmsCompany> companies;
        // When no line of the chunk has a valid cell there is nothing to look up, and the query
        // would end in an empty `in ()`.
        if (!numbers.isEmpty()) {
            db::Params params;
            for (const QString& n : numbers) params << n;
            // One mark per number, less the last comma: three numbers give `?,?,?`.
            const QString marks = QStringLiteral("?,").repeated(numbers.size()).chopped(1);
            // The left join keeps members whose orgid has no generics row; their gkey is null. A
            // member may return several rows, and the loop below keeps the first, so the `order
            // by` decides which company is used.
            const db::Result r = c.query(
                QStringLiteral("select l.lidno, l.orgid, g.GenericDescriptionENG as descr, g.tranid as gkey from lededata l "
                               "left join generics g on g.GenGroupID = 32 and g.GenericID = l.orgid where l.lidno in (%1) "
                               "order by l.tranid, g.tranid")
                    .arg(marks),
                params);
            for (const db::Row& row : r) {
                const QString lidno = row.str(u"lidno");
                if (companies.contains(lidno)) continue;
                SmsCompany co;
                co.orgid = row.toInt(u"orgid");
                if (!row.isNull(u"gkey")) co.description = row.str(u"descr");
                companies.insert(lidno, co);
            }
        }
        // Must iterate by reference: the error branch works out the line's index from the address
        // of `l` within `split`.
        for (const auto& l : split) {
            if (!l) {
                // A line without its commas: the whole line as the member, no cell.
                errors.line(errorLine(lines[from + (&l - split.data())], QString()));
                ++out.refused;
                continue;
            }
            // Same call and flag as in the lookup loop above. If the two differed, a valid line
            // could arrive here without its member having been looked up.
            const QString cell = cellNumber(l->cell, t == kDoublePremium);
            if (!cellValid(cell)) {
                errors.line(errorLine(l->member, cell));
                ++out.refused;
                continue;
            }
            const auto co = companies.constFind(memberLookedUp(t, l->member));
            const bool found = co != companies.cend();
            // A member who was not found still gets a message and counts as written; companyWord
            // is told so by `found`, with 0 and no description.
            const QString company = companyWord(t, found, found ? co->orgid : 0, found ? co->description : std::nullopt);
            list.line(message(t, cell, memberWritten(t, l->member), company, d, tel, *l));
            ++out.written;
        }
    }
    out.list = list.commit(earlier);
    out.errors = errors.commit(earlier);
    const QString audit = QString::fromLatin1(templates()[size_t(t - 1)].audit);
    // The local `audit` does not hide the namespace, as a name before `::` is sought only among
    // namespaces and types. Templates with no audit text write no row.
    if (!audit.isEmpty()) audit::write(c, s, audit);
    return out;
}

}  // namespace sms

SmsExportPanel::SmsExportPanel(Shell& win) : QFrame(win.client), w(win) {
    ui::initPanel(this, "smsexport", 4, 4, 789, 509);
    Label904 = ui::title(this, "Label904", QStringLiteral("SMS Export"), 10, 8);
    ui::label(this, "SmsCapFile", QStringLiteral("File To Export :"), 10, 42);
    Edit172 = ui::edit(this, "Edit172", 110, 40, 360);
    Button80 = ui::button(this, "Button80", QStringLiteral("?"), 476, 38, 25);
    Label966 = ui::label(this, "Label966", QStringLiteral("CSV File Format : Policy Nr , Cell Nr"), 512, 42);
    // boxes[i] stands for template i + 1, and the named pointers below are aliases in that same
    // order. Reordering the templates means reassigning those names and moving the date fields,
    // which are placed by row number.
    const auto& t = sms::templates();
    for (size_t i = 0; i < t.size(); ++i)
        boxes[i] = ui::check(this, t[i].box, QString::fromLatin1(t[i].caption), 10, 76 + int(i) * 30, 200);
    CheckBox421 = boxes[0], CheckBox404 = boxes[1], CheckBox329 = boxes[2], CheckBox277 = boxes[3], CheckBox52 = boxes[4];
    CheckBox45 = boxes[5], CheckBox43 = boxes[6], CheckBox44 = boxes[7], CheckBox42 = boxes[8];
    auto rowY = [](int i) { return 74 + i * 30; };
    dt58 = ui::dateEdit(this, "dt58", 220, rowY(3));
    Label1463 = ui::label(this, "Label1463", QStringLiteral("Collection On :"), 330, rowY(3) + 2);
    dt59 = ui::dateEdit(this, "dt59", 430, rowY(3));
    Label1464 = ui::label(this, "Label1464", QStringLiteral("Next Collection :"), 540, rowY(3) + 2);
    dt60 = ui::dateEdit(this, "dt60", 650, rowY(3));
    DateTimePicker1 = ui::dateEdit(this, "DateTimePicker1", 220, rowY(5));
    Label976 = ui::label(this, "Label976", QStringLiteral("Member Nr,  Cell Nr, Amount, Date"), 330, rowY(5) + 2);
    SMS2 = ui::dateEdit(this, "SMS2", 220, rowY(6));
    SmS3 = ui::dateEdit(this, "SmS3", 330, rowY(6));
    sms4 = ui::dateEdit(this, "sms4", 440, rowY(6));
    sms5 = ui::dateEdit(this, "sms5", 220, rowY(7));
    Label906 = ui::label(this, "Label906", QStringLiteral("Pay By :"), 220, rowY(8) + 2);
    ddt2 = ui::dateEdit(this, "ddt2", 280, rowY(8));
    RunSms = ui::button(this, "RunSms", QStringLiteral("Run"), 10, 352);
    CloseSMS = ui::button(this, "CloseSMS", QStringLiteral("Close"), 100, 352);
    SmsSaid = ui::label(this, "SmsSaid", QString(), 10, 390, 760, 100);
    SmsSaid->setWordWrap(true);
    SmsSaid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::onClick(Button80, [this] { Button80Click(); });
    ui::onClick(RunSms, [this] { RunSmsClick(); });
    ui::onClick(CloseSMS, [this] { CloseSMSClick(); });
    hide();
}

void SmsExportPanel::SMS1Click() {
    w.session.touch();
    w.openPanel(this);
    CheckBox42->setChecked(false);
    Edit172->clear();
    SmsSaid->clear();
    const QDate today = sysinfo::today();
    for (QDateEdit* d : {ddt2, SMS2, SmS3, sms4, sms5, dt58, dt59, dt60, DateTimePicker1}) d->setDate(today);
    ui::pump();
}

void SmsExportPanel::Button80Click() {
    w.session.touch();
    const QString path = dialogs::current().openFile(QStringLiteral("File To Export"), QStringLiteral("CSV files (*.csv);;All files (*)"));
    // A cancelled dialog leaves the path chosen before in place.
    if (!path.isEmpty()) Edit172->setText(path);
}

void SmsExportPanel::CloseSMSClick() {
    w.session.touch();
    w.closePanel(this);
}

void SmsExportPanel::RunSmsClick() {
    // Each `return` inside leaves only the lambda. The 73 matches the index of `Policy : Export
    // SMS` in admin::rightNames(), counted from 0.
    w.guard(__PRETTY_FUNCTION__, [&] {
        // Head office informs the members: not for an operator held to a branch.
        if (!allow::may(QStringLiteral("make text-message lists"),
                        {allow::right(w.session, {73, "Export SMS"}), allow::notLocked(w.session)}, SmsSaid))
            return;
        if (Edit172->text().isEmpty()) {
            SmsSaid->setText(QStringLiteral("Nothing run: choose the cell list first (\"File To Export\" is empty)."));
            return;
        }
        bool any = false;
        for (QCheckBox* b : boxes) any = any || b->isChecked();
        if (!any) {
            SmsSaid->setText(QStringLiteral("Nothing run: tick the messages to make."));
            return;
        }
        // Read again for each pass, a line at a time.
        const QFileInfo file(Edit172->text());
        files::LineReader cells(files::find(file.absolutePath(), file.fileName()), files::importLimitMB(w.session.config));
        // Filled by position with values of one type, so swapped dates would still compile and end
        // up in the wrong messages.
        sms::Dates d{dt58->date(), dt59->date(), dt60->date(), SMS2->date(), SmS3->date(), sms4->date(), sms5->date(), ddt2->date()};
        const sms::Phone tel = sms::phoneForms(w.session.config.value(QStringLiteral("SmsOfficeTel")));
        // `earlier` must outlive the loop: file names go down to the second, so two quick passes
        // would otherwise arrive at the same name.
        QStringList said, earlier;
        SmsSaid->setText(QStringLiteral("Making the lists, please wait ..."));
        ui::pump();
        for (int t = 1; t <= 9; ++t) {
            if (!boxes[size_t(t - 1)]->isChecked()) continue;
            // The previous pass read to the end of the file; without this the next template would
            // get no lines.
            cells.rewind();
            const sms::PassOutcome o =
                sms::pass(w.db(), w.session, t, [&cells](QString& line) { return cells.next(line); }, d, tel, sysinfo::now(), &earlier);
            said << QStringLiteral("%1: %2 messages in %3, %4 lines in %5")
                        .arg(QString::fromLatin1(sms::templates()[size_t(t - 1)].caption))
                        .arg(o.written)
                        .arg(QFileInfo(o.list).fileName())
                        .arg(o.refused)
                        .arg(QFileInfo(o.errors).fileName());
            SmsSaid->setText(said.join(QLatin1Char('\n')));
            ui::pump();
        }
    });
}
