/*
 * Shows the cut-off dates in two columns of pickers and saves each column with its own Update
 * button. Opening the panel fixes the day, loads the dates for it and keeps the memories they came
 * with; `update` then saves one column against its memory and that same day. Each column has its
 * own hold and memory, so saving or clashing in one leaves the other as it is.
 */
#include "payments/CutOffPanel.h"

#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "payments/CutOff.h"
#include "payments/QuietGuard.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"

namespace {
// Keeps the pickers' order, which is that of `cutoff::debitRuns` or `cutoff::stopMonths`; the
// dates are matched to their rows by index alone.
template <size_t N>
QVector<QDate> datesOf(const std::array<QDateEdit*, N>& pickers) {
    QVector<QDate> out;
    for (QDateEdit* d : pickers) out << d->date();
    return out;
}
}  // namespace

CutOffPanel::CutOffPanel(Shell& shell) : QFrame(shell.client), w(shell) {
    ui::initPanel(this, "bankdates", 4, 8, 787, 495);
    hide();
    ui::title(this, "", QStringLiteral("Debit Order / Stop Order cut off dates"), 24, 12, 12);
    ui::title(this, "", QStringLiteral("Debit Order"), 40, 52, 10);
    ui::title(this, "", QStringLiteral("Stop Order"), 420, 52, 10);
    // The debit controls' numbers have a gap in the middle and are listed, while the stop
    // controls' numbers run on and are counted up from 2820 and 406.
    const int debitLabel[] = {2815, 2816, 2817, 2818, 2819, 2840, 2841, 2842, 2843};
    const int debitPicker[] = {401, 402, 403, 404, 405, 411, 412, 413, 414};
    for (size_t i = 0; i < 9; ++i) {
        const int y = 84 + int(i) * 32;
        // The byte array behind the name is a temporary that lives until the call returns.
        debitLabels[i] = ui::label(this, QStringLiteral("Label%1").arg(debitLabel[i]).toLatin1().constData(), QString(), 40, y + 3, 110, 18);
        debitDates[i] = ui::dateEdit(this, QStringLiteral("dt%1").arg(debitPicker[i]).toLatin1().constData(), 160, y, 130);
    }
    for (size_t i = 0; i < 5; ++i) {
        const int y = 84 + int(i) * 32;
        stopLabels[i] = ui::label(this, QStringLiteral("Label%1").arg(2820 + int(i)).toLatin1().constData(), QString(), 420, y + 3, 90, 18);
        stopDates[i] = ui::dateEdit(this, QStringLiteral("dt%1").arg(406 + int(i)).toLatin1().constData(), 520, y, 130);
    }
    Button652 = ui::button(this, "Button652", QStringLiteral("Update"), 160, 380);
    Button653 = ui::button(this, "Button653", QStringLiteral("Update"), 520, 260);
    Button654 = ui::button(this, "Button654", QStringLiteral("Close"), 680, 456);
    ui::onClick(Button652, [this] { Button652Click(); });
    ui::onClick(Button653, [this] { Button653Click(); });
    ui::onClick(Button654, [this] { Button654Click(); });
}

// None of these is a sign of activity: the idle log-off keeps counting.

void CutOffPanel::Stopdebitorderdates1Click() {
    payments::quietGuard(w, __PRETTY_FUNCTION__, [&] {
        w.openPanel(this);
        // Read once and kept, so that labels, dates and later saves all count from the same day.
        opened_ = sysinfo::today();
        const auto runs = cutoff::debitRuns(opened_);
        const auto months = cutoff::stopMonths(opened_);
        const cutoff::Dates d = cutoff::load(w.db(), opened_);
        for (size_t i = 0; i < 9; ++i) {
            debitLabels[i]->setText(runs[int(i)].key);
            debitDates[i]->setDate(d.debit[int(i)]);
        }
        for (size_t i = 0; i < 5; ++i) {
            stopLabels[i]->setText(months[int(i)].label);
            stopDates[i]->setDate(d.stop[int(i)]);
        }
        // Taken from the same load as the pickers, so an Update compares the operator's dates with
        // what was really shown.
        debitMemory_ = d.debitMemory;
        stopMemory_ = d.stopMemory;
    });
}

void CutOffPanel::update(SaveHold& hold, edits::Memory& m, bool debit) {
    const QVector<QDate> dates = debit ? datesOf(debitDates) : datesOf(stopDates);
    const QString what = debit ? QStringLiteral("The debit order cut-off dates") : QStringLiteral("The stop order cut-off dates");
    edits::Saved r;
    // The dates as text in picker order stand for the form's content when the hold is asked to run
    // the save.
    QStringList form;
    for (const QDate& d : dates) form << d.toString(Qt::ISODate);
    const SaveHold::Ran ran = hold.run(w.db(), what, form, [&] {
        r = debit ? cutoff::saveDebit(w.db(), w.session, opened_, dates, m) : cutoff::saveStop(w.db(), w.session, opened_, dates, m);
    });
    // With any other outcome the memory stays as it was, so the dates still count as changed at
    // the next Update.
    if (ran != SaveHold::Ran::Saved) return;
    // A clash comes back as a normal result with nothing written, not as an exception, so it has
    // to be told apart here.
    if (r.kind == edits::Saved::Changed) {
        // The pickers keep the operator's dates; a second Update writes them over.
        m.told(r.conflict);
        dialogs::message(r.conflict.text(debit ? QStringLiteral("A debit order cut-off date") : QStringLiteral("A stop order cut-off date"),
                                         QStringLiteral("Update")));
        return;
    }
    // The memory moves on to the dates just saved and those now on file. Otherwise the next Update
    // would compare with the dates from before this save.
    m.saved(debit ? cutoff::debitValues(opened_, dates) : cutoff::stopValues(opened_, dates), r.now);
}

// The rows written are those the panel shows, even past midnight at a month's end.
void CutOffPanel::Button652Click() {
    payments::quietGuard(w, __PRETTY_FUNCTION__, [&] {
        update(debitHold_, debitMemory_, true);
    });
}

void CutOffPanel::Button653Click() {
    payments::quietGuard(w, __PRETTY_FUNCTION__, [&] {
        update(stopHold_, stopMemory_, false);
    });
}

void CutOffPanel::Button654Click() {
    payments::quietGuard(w, __PRETTY_FUNCTION__, [&] { w.closePanel(this); });
}
