/*
 * Shows the open member's movements in a grid laid over the member panel, prints them, and removes
 * one after a confirmation. Button20Click fills the grid through history::list and
 * history::padded; printing and row selection then work from the grid's cells and do not query the
 * movements again. Selecting a row leaves its key in m.RemHist, which OKRemHistClick passes to
 * history::remove, so a selection has to come before the OK. The handlers that reach the database
 * or the printer run inside w.guard.
 */
#include "members/HistoryPanel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "members/History.h"
#include "members/MembersPanel.h"
#include "members/Rights.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ui.h"
#include "shared/Printing.h"
#include "shell/Shell.h"

namespace {
// The sixth column, after the five shown ones. It carries the movement's tranid, hidden from the
// operator but read back by row.
constexpr int kHistKey = 5;
}

MemberHistory::MemberHistory(Shell& win, MembersPanel& panel) : QObject(&panel), w(win), m(panel) {
    QFrame* p = m.ClientHist;
    p->setGeometry(100, 100, 600, 290);
    // One row more than the lines shown, because row 0 holds the headings.
    HistGrid = std::make_unique<ui::StringGrid>(p, "HistGrid", 6, history::kShownLines + 1);
    HistGrid->setGeometry(10, 32, 580, 210);
    const int widths[] = {110, 110, 100, 130, 100};
    for (int c = 0; c < 5; ++c) HistGrid->setColWidth(c, widths[c]);
    HistGrid->hideColumn(kHistKey);
    PrintHist = ui::button(p, "PrintHist", QStringLiteral("Print"), 410, 252);
    CloseHist = ui::button(p, "CloseHist", QStringLiteral("Close"), 500, 252);
    Panel8 = ui::hiddenPanel(p, "Panel8", 170, 80, 260, 100);
    ui::label(Panel8, "", QStringLiteral("Remove this entry ?"), 20, 14, 220, 18);
    OKRemHist = ui::button(Panel8, "OKRemHist", QStringLiteral("OK"), 30, 60);
    CanRemHist = ui::button(Panel8, "CanRemHist", QStringLiteral("Cancel"), 150, 60);

    ui::onClick(m.Button20, [this] { Button20Click(); });
    ui::onClick(CloseHist, [this] { CloseHistClick(); });
    ui::onClick(PrintHist, [this] { PrintHistClick(); });
    ui::onClick(OKRemHist, [this] { OKRemHistClick(); });
    ui::onClick(CanRemHist, [this] { CanRemHistClick(); });
    HistGrid->onSelectCell([this](int c, int r) { HistGridSelectCell(c, r); });
}

MemberHistory::~MemberHistory() = default;

void MemberHistory::Button20Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        m.ClientHist->show();
        m.ClientHist->raise();
        Panel8->hide();
        HistGrid->setHeadings({QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Date"), QStringLiteral("Operator"),
                               QStringLiteral("Change Date")});
        HistGrid->hideColumn(kHistKey);
        ui::GridBlock rows = HistGrid->block();
        for (const history::Line& l : history::padded(history::list(w.db(), m.CurrentMem->text())))
            rows.addRow({l.from, l.to, l.date, l.op, l.changeDate, l.tranid});
        // Filling starts at row 1 so the headings stay in place. The padding lines arrive with an
        // empty key, which HistGridSelectCell relies on.
        HistGrid->fill(std::move(rows), 1);
    });
}

void MemberHistory::CloseHistClick() {
    w.session.touch();
    m.ClientHist->hide();
}

void MemberHistory::PrintHistClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        auto job = printing::startJob(w.session, printing::Report, QStringLiteral("Member policy history"));
        if (!job) return;
        std::vector<history::Line> lines;
        // The lines are rebuilt from the grid, so the printout matches what is on screen, padding
        // lines included. Row 0 is skipped because it holds the headings.
        for (int r = 1; r < HistGrid->rowCount(); ++r)
            lines.push_back({HistGrid->cell(0, r), HistGrid->cell(1, r), HistGrid->cell(2, r), HistGrid->cell(3, r),
                             HistGrid->cell(4, r), HistGrid->cell(kHistKey, r)});
        history::print(*job, m.CurrentMem->text(), lines, w.session.PrintSpaceRec);
        if (!job->finish()) dialogs::message(QStringLiteral("The policy history was not printed: the printer \"%1\" did not take it.").arg(print::currentPrinter()));
    });
}

void MemberHistory::HistGridSelectCell(int, int row) {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The heading row and lines without a key, such as padding, have nothing to remove.
        if (row < 1 || HistGrid->cell(kHistKey, row).isEmpty()) return;
        // The removal is offered to whom the users row grants it now.
        if (!allow::right(w.session, members::rights::DelPolHist).isEmpty()) return;
        Panel8->show();
        Panel8->raise();
        // The key is kept apart from the grid, so the OK acts on the row chosen here.
        m.RemHist = HistGrid->cell(kHistKey, row);
    });
}

void MemberHistory::OKRemHistClick() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The open member, not whatever the search field holds now.
        const history::Removal r = history::remove(w.db(), w.session, m.CurrentMem->text(), m.RemHist);
        Panel8->hide();
        // On a refusal the history stays open behind the message, with its lines unchanged.
        if (r != history::Removal::Removed) {
            dialogs::message(history::removalText(r));
            return;
        }
        // The grid still holds the removed line, so the history is closed; the next Button20Click
        // reads the list again.
        m.ClientHist->hide();
    });
}

void MemberHistory::CanRemHistClick() {
    w.session.touch();
    Panel8->hide();
}
