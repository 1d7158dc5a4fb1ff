// The member search panel SearchPan and its list SearchGrid.
#include <QtGui/QGuiApplication>
#include <QtWidgets/QTableWidget>

#include "shell/Shell.h"
#include "members/MembersPanel.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

namespace {
// Caps each half of the id search and then the whole answer. With 100 members and 5 dependants
// matching, the member rows sort first and fill all 100 places.
constexpr int kMaxRows = 100;
// The descriptions come from subselects, not joins, so a code without an entry in generics gives a
// null cell and the member still appears. The limit of 1 keeps a duplicated code from failing the
// statement.
const QString kMemberFields = QStringLiteral(
    "l.lidno, l.sur, l.ini, "
    "(select GenericDescriptionENG from generics where GenGroupID = 10 and GenericID = l.status limit 1) as st, "
    "(select GenericDescriptionENG from generics where GenGroupID = 33 and GenericID = l.lidtipe limit 1) as pol, "
    "l.tranid");
// As an inner join it leaves out members without a debit order row, and lists a member twice when
// two of his rows match.
const QString kDebitJoin = QStringLiteral(" join tbldebitorder d on d.lidno = l.lidno");
// The text is escaped before the sign is added, so the trailing % stays a wildcard.
QString prefix(const QString& typed) { return db::likeEscape(typed) + QLatin1Char('%'); }
// True for one to seven digits; empty text and full eight-digit numbers give false and go on to
// the search panel.
bool shortNumber(const QString& t) {
    if (t.isEmpty() || t.size() >= 8) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}
}  // namespace

void MembersPanel::buildSearch() {
    SearchPan = ui::panel(this, "SearchPan", 60, 40, 670, 440);
    SearchPan->hide();
    QWidget* p = SearchPan;
    ui::label(p, "", QStringLiteral("Search for members"), 10, 6);
    auto field = [p](const char* name, const char* caption, int x, int y, int wd) {
        ui::label(p, "", QString::fromLatin1(caption), x, y + 3);
        return ui::edit(p, name, x + 80, y, wd);
    };
    SearchId = field("SearchId", "ID Nr :", 10, 30, 130);
    SearchSur = field("SearchSur", "Surname :", 10, 56, 130);
    SearchIni = ui::edit(p, "SearchIni", 224, 56, 50);
    SearchBank = field("SearchBank", "Bank Account", 300, 30, 130);
    SearchSal = field("SearchSal", "Salary Nr :", 300, 56, 130);
    SearchMemno = field("SearchMemno", " Member Nr :", 10, 82, 130);
    SearchNow = ui::button(p, "SearchNow", QStringLiteral("Search"), 520, 28);
    CloseSearch = ui::button(p, "CloseSearch", QStringLiteral("Close"), 520, 56);
    // The six columns follow kMemberFields. SearchGridSelectCell relies on the member number being
    // in column 0 and the key in column 5.
    SearchGrid = std::make_unique<ui::StringGrid>(p, "SearchGrid", 6, 9);
    SearchGrid->setGeometry(10, 112, 650, 318);
    ui::onClick(SearchNow, [this] { SearchNowClick(); });
    ui::onClick(CloseSearch, [this] { CloseSearchClick(); });
    SearchGrid->onSelectCell([this](int c, int r) { SearchGridSelectCell(c, r); });
}

void MembersPanel::SearchMemClick() {
    w.session.touch();
    // A number typed short, as a member number is often said ("100001"), is
    // looked up padded as the search pads it: found, it opens at once.
    const QString typed = EditFind->text().trimmed();
    if (shortNumber(typed)) {
        const QString number = typed.rightJustified(8, QLatin1Char('0'));
        openMember(number);
        // This needs the load to finish inside openMember. When the padded number isn't the one
        // now on screen, the search panel opens instead.
        if (memberShown_ && CurrentMem->text() == number) return;
    }
    SearchGrid->setHeadings({QStringLiteral("Member No"), QStringLiteral("Surname"), QStringLiteral("Initials"), QStringLiteral("Status"),
                             QStringLiteral("Policy"), QStringLiteral("Id")});
    SearchPan->show();
    SearchPan->raise();
    for (QLineEdit* e : {SearchSur, SearchIni, SearchId, SearchMemno}) e->clear();
    SearchGrid->fill(SearchGrid->block(), 9);
    SearchSur->setFocus();
}

// Each filled criterion replaces where and params together, so the placeholders and values keep
// matching. With surname "Nel" and salary number "12" filled, only "12%" is searched for. The id
// number differs in one way: even when a later criterion picks the members, it still picks the
// dependants.
void MembersPanel::SearchNowClick() {
    w.session.touch();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SearchGrid->fill(SearchGrid->block(), 9);
    try {
        // The last criterion filled decides; typed text is matched as itself.
        QString where;
        db::Params params;
        QString from = QStringLiteral(" from lededata l");
        if (!SearchId->text().isEmpty()) {
            where = QStringLiteral(" where l.idno like ?");
            params = {prefix(SearchId->text())};
        }
        if (!SearchSur->text().isEmpty()) {
            where = QStringLiteral(" where l.sur like ?");
            params = {prefix(SearchSur->text())};
            // Initials only narrow a surname. Filled alone they leave where empty, and no query
            // runs.
            if (!SearchIni->text().isEmpty()) {
                where += QStringLiteral(" and l.ini like ?");
                params << prefix(SearchIni->text());
            }
            where += QStringLiteral(" order by l.sur, l.ini");
        }
        if (!SearchBank->text().isEmpty()) {
            from = QStringLiteral(" from lededata l") + kDebitJoin;
            where = QStringLiteral(" where d.rek_no like ?");
            params = {prefix(SearchBank->text())};
        }
        if (!SearchSal->text().isEmpty()) {
            from = QStringLiteral(" from lededata l") + kDebitJoin;
            where = QStringLiteral(" where d.salnr like ?");
            params = {prefix(SearchSal->text())};
        }
        if (!SearchMemno->text().isEmpty()) {
            // Member numbers match exactly, so "1234" must become "00001234" first. Longer text
            // isn't cut.
            SearchMemno->setText(SearchMemno->text().rightJustified(8, QLatin1Char('0')));
            // Drops the debit order join that a bank or salary criterion may have put in.
            from = QStringLiteral(" from lededata l");
            where = QStringLiteral(" where l.lidno = ?");
            params = {SearchMemno->text()};
        }
        std::vector<ui::Show> shows;
        // Columns are picked by name, so the helper columns part, o1 and o2 never reach the grid.
        for (const char* name : {"lidno", "sur", "ini", "st", "pol", "tranid"}) shows.push_back(ui::text(QString::fromLatin1(name)));
        const QString limit = QStringLiteral(" limit %1").arg(kMaxRows);
        if (!SearchId->text().isEmpty()) {
            // The members found, then the dependants with the id number, in
            // one statement; a dependant row carries no policy and no key.
            const bool bySurname = !SearchSur->text().isEmpty() && SearchBank->text().isEmpty() &&
                                   SearchSal->text().isEmpty() && SearchMemno->text().isEmpty();
            // The dependant half has the last placeholder, so its value must be added last. Id
            // "80" alone gives "80%" twice.
            params << prefix(SearchId->text());
            // Both halves must keep nine columns in the same order. A union doesn't promise to
            // keep the order of its halves, so o1 and o2 carry surname and initials out to the
            // final sort.
            const QString sql =
                QStringLiteral("(select 0 as part, ") + kMemberFields +
                (bySurname ? QStringLiteral(", l.sur as o1, l.ini as o2") : QStringLiteral(", null as o1, null as o2")) + from +
                where + limit + QStringLiteral(") union all (select 1, a.lidno, a.sur, a.ini, "
                "(select GenericDescriptionENG from generics where GenGroupID = 10 and GenericID = a.status limit 1), "
                "null, null, null, null from afhank a where a.idno like ?") + limit + QStringLiteral(") order by part, o1, o2") + limit;
            SearchGrid->fill(w.db(), sql, params, shows, 9);
        } else if (!where.isEmpty()) {
            SearchGrid->fill(w.db(), QStringLiteral("select ") + kMemberFields + from + where + limit, params, shows, 9);
        }
    } catch (const db::Error& e) {
        // The cursor goes back before the error is reported, so the user doesn't meet the message
        // under a wait cursor. Override cursors stack: each path out needs exactly one restore.
        QGuiApplication::restoreOverrideCursor();
        w.reportError(e);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
}

// A member row is opened by its key. A dependant row has none, so its main member's number goes
// into EditFind, whose change handler takes over. A blank row does nothing and leaves the panel
// open.
void MembersPanel::SearchGridSelectCell(int, int row) {
    w.session.touch();
    if (!SearchGrid->cell(5, row).isEmpty()) {
        pickedKey_ = SearchGrid->cell(5, row);
        SearchPan->hide();
        fromsearch = true;
        EditFindChange(SearchGrid->widget());
    } else if (!SearchGrid->cell(0, row).isEmpty()) {
        EditFind->setText(SearchGrid->cell(0, row));
        SearchPan->hide();
    }
}

void MembersPanel::CloseSearchClick() {
    w.session.touch();
    SearchPan->hide();
}
