// The daily schedule: the four kinds of row (to home, to church, to grave,
// no legs at all) come from one read of the branch's funerals by lowering
// date, each funeral listed once per estimated leg.
#include "funerals/Schedule.h"

#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <iterator>
#include <memory>

#include "funerals/ArrangePanel.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/ui/Ui.h"
#include "shell/Shell.h"

namespace funerals::schedule {

// Chooses the bounds that load() puts into its query. With today the 15th, the coming days run
// from the 15th at 00:00 with no end, and funerals without legs count only after 05:00 that day.
// Otherwise the range runs from the 8th at 04:00 up to the 14th at 23:59.
Window window(bool nextWeek, const QDate& today) {
    if (nextWeek) return {QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(5, 0)), QDateTime()};
    // The past week ends before today: 04:00 seven days ago up to 23:59 yesterday.
    const QDateTime from(today.addDays(-7), QTime(4, 0));
    // `quietAfter` equals `from` here, but load() tests it with > and `from` with >=, so a funeral
    // without legs needs a lowering strictly later than 04:00.
    return {from, from, QDateTime(today.addDays(-1), QTime(23, 59))};
}

}  // namespace funerals::schedule

namespace {

// Headings go by position: the twelve shows built in load() must keep this order, and
// sg101DrawCell reads column 2 as the authorisation number.
const char* const kScheduleHeads[] = {"ID", "Branch", "Auth", "Body", "Deceased", "Coffin", "Vehicle", "Shift", "Time", "Device", "Driver / Assist",
                              "Distance"};
// Widths by column. The first entry is not applied: the constructor starts at column 1 and load()
// hides column 0, which holds the tranid.
const int kScheduleWidths[] = {0, 64, 64, 91, 118, 120, 97, 64, 125, 72, 82, 64};

// How one kind of row is recognised and shown. `flag` is an alias in load()'s select, while `time`
// and `distance` name columns of the same result.
struct SchedulePass {
    const char* flag;      // the column saying a row belongs to the pass
    const char* shift;
    const char* time;      // the leg's date and time
    const char* distance;  // the leg's estimate
    const char* joiner;
};
// The order here is the order of the groups in the grid. The index also serves as the form number
// given to the list and as the kind kept in `kindOf`, so the three stay in step when a pass is
// added or moved.
const SchedulePass kSchedulePasses[] = {{"p1", "To Home", "MortToHome", "tohomeest", " / "},
                        {"p2", "To church", "HomeToChurch", "toShuEst", " "},
                        {"p3", "To grave", "ChurchToGrave", "toGraEst", " "},
                        {"p4", "No Info !", "ChurchToGrave", "toGraEst", " "}};

}  // namespace

// Builds the hidden panel and wires it. The opener and the branch list share Button330Click;
// `activated` fires only on the user's own choice, so resetting the index in code starts no load.
FunSchedule::FunSchedule(Shell& shell, ViewArrange& view, QPushButton* opener) : w(shell), v(view) {
    Panel132 = ui::hiddenPanel(&v, "Panel132", 4, 30, 779, 440);
    ComboBox148 = ui::combo(Panel132, "ComboBox148", 10, 10, 145, 21, false);
    ComboBox148->addItems({QStringLiteral("Borelo"), QStringLiteral("Castry"), QStringLiteral("Gorvik"), QStringLiteral("Davelo"),
                           QStringLiteral("Fenmar")});
    ComboBox148->setCurrentIndex(-1);
    CheckBox450 = ui::check(Panel132, "CheckBox450", QStringLiteral("Next Week"), 180, 12, 100);
    CheckBox451 = ui::check(Panel132, "CheckBox451", QStringLiteral("Last Week"), 290, 12, 100);
    Button331 = ui::button(Panel132, "Button331", QStringLiteral("Close"), 690, 8);
    sg101 = new ui::StringGrid(Panel132, "sg101", 12, 2);
    sg101->setGeometry(6, 40, 767, 392);
    for (int c = 1; c < 12; ++c) sg101->setColWidth(c, kScheduleWidths[c]);

    ui::onClick(opener, [this] { Button330Click(); });
    QObject::connect(ComboBox148, &QComboBox::activated, Panel132, [this] { Button330Click(); });
    ui::onClick(CheckBox450, [this] { CheckBox450Click(); });
    ui::onClick(CheckBox451, [this] { CheckBox451Click(); });
    ui::onClick(Button331, [this] { Button331Click(); });
    sg101->onSelectCell([this](int c, int r) { sg101SelectCell(c, r); });
    sg101->onDrawCell([this](QPainter& p, const QRect& rect, int c, int r) { sg101DrawCell(p, rect, c, r); });
}

// Called from the view's destroyed signal, which Qt emits before it deletes the view's child
// widgets.
FunSchedule::~FunSchedule() { delete sg101; }

// Serves the opener, a branch choice and both week boxes. The hidden test tells an opening from a
// reload, so it has to come before show(); on a reload the chosen branch stays.
void FunSchedule::Button330Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // A freshly opened schedule shows no branch until one is chosen.
        if (Panel132->isHidden()) ComboBox148->setCurrentIndex(-1);
        Panel132->show();
        Panel132->raise();
        load();
    });
}

// Empties the grid and sets its headings before looking at the branch, so without a branch the old
// rows are gone and no query runs.
void FunSchedule::load() {
    QStringList heads;
    for (const char* h : kScheduleHeads) heads << QString::fromLatin1(h);
    sg101->clearRows();
    sg101->setHeadings(heads);
    sg101->hideColumn(0);
    const QString branch = ComboBox148->currentText();
    if (branch.isEmpty()) return;

    using funerals::schedule::Window;
    // The next-week box alone decides the range; with neither box ticked the past week is read.
    const Window win = funerals::schedule::window(CheckBox450->isChecked(), sysinfo::now().date());
    // The estimates are texts, compared as the server compares texts; a
    // funeral whose estimates were never written counts as one without legs.
    QString sql = QStringLiteral(
        "select tranid, Branch, authno, bodytag, DecName, Coffin, cofupname, VehReg, MortToHome, HomeToChurch, ChurchToGrave, "
        "LowerPlace, fundrv, funass, tohomeest, toShuEst, toGraEst, "
        "tohomeest > '0' as p1, toShuEst > '0' as p2, toGraEst > '0' as p3, "
        "(coalesce(tohomeest, '') < '1' and coalesce(toShuEst, '') < '1' and coalesce(toGraEst, '') < '1' and LowerDate > ?) as p4 "
        "from funeral where Branch = ? and LowerDate >= ? ");
    // Values are bound in the order of the question marks. The one for `quietAfter` stands in the
    // select list, ahead of the where clause, so it comes first.
    db::Params values{win.quietAfter, branch, win.from};
    if (win.before.isValid()) {
        sql += QStringLiteral("and LowerDate < ? ");
        values << win.before;
    }
    // The tranid settles the order of funerals that share a lowering time.
    sql += QStringLiteral("order by LowerDate, tranid");

    // The rows stream into one list, each funeral once for each of its
    // legs; the list then shows the legs kind by kind, in the query's order.
    ui::ListRows list(sg101->block(), {});
    // The first pass fills form 0 and the others are added after it, so form k shows pass k when a
    // row is added below.
    for (size_t k = 0; k < std::size(kSchedulePasses); ++k) {
        const SchedulePass& pass = kSchedulePasses[k];
        std::vector<ui::Show> shows{ui::text(QStringLiteral("tranid")), ui::text(QStringLiteral("Branch")), ui::text(QStringLiteral("authno")),
                                    ui::text(QStringLiteral("bodytag")), ui::text(QStringLiteral("DecName")),
                                    ui::preferred(QStringLiteral("cofupname"), 3, QStringLiteral("Coffin")), ui::text(QStringLiteral("VehReg")),
                                    ui::fixed(QString::fromLatin1(pass.shift)),
                                    ui::dateTime(QString::fromLatin1(pass.time), QStringLiteral("  ")), ui::text(QStringLiteral("LowerPlace")),
                                    ui::joined(QStringLiteral("fundrv"), QString::fromLatin1(pass.joiner), QStringLiteral("funass")),
                                    ui::text(QString::fromLatin1(pass.distance))};
        if (k == 0) list.setShows(std::move(shows));
        else list.addForm(std::move(shows));
    }
    // Column positions of p1 to p4, looked up once when the columns arrive and used again for each
    // row.
    int flags[std::size(kSchedulePasses)] = {};
    std::vector<quint8> kindOf;   // per grid row
    w.db().stream(
        sql, values,
        [&](const db::Columns& cols) {
            list.columns(cols);
            for (size_t k = 0; k < std::size(kSchedulePasses); ++k) flags[k] = cols.find(QString::fromLatin1(kSchedulePasses[k].flag));
        },
        [&](const db::Row& r) {
            // No break here: a funeral with legs to home and to the grave is added twice, once per
            // form.
            for (size_t k = 0; k < std::size(kSchedulePasses); ++k) {
                const db::Field f = r.field(flags[k]);
                // The flag is accepted as a number or as text. A null, which comparing a null
                // estimate gives, matches neither, so that pass gets no row.
                if ((f.kind == db::Field::Int && f.i == 1) || (f.kind == db::Field::Text && f.bytes == "1")) {
                    // The two additions belong together: position n of `kindOf` describes row n of
                    // the list.
                    list.add(r, int(k));
                    kindOf.push_back(quint8(k));
                }
            }
        });
    std::vector<int> order;
    order.reserve(kindOf.size());
    // Groups the rows by kind and keeps the query's order inside each kind. With kinds 0, 2, 0, 1
    // the order becomes 0, 2, 3, 1.
    for (size_t k = 0; k < std::size(kSchedulePasses); ++k)
        for (size_t row = 0; row < kindOf.size(); ++row)
            if (kindOf[row] == k) order.push_back(int(row));
    ui::GridBlock shown = list.take();
    shown.arrange(order);
    sg101->fill(std::move(shown));
    ui::pump();
}

// Ticking one week clears the other and reloads; unticking returns early, so the rows on screen
// stay.
void FunSchedule::CheckBox450Click() {
    w.session.touch();
    if (!CheckBox450->isChecked()) return;
    CheckBox451->setChecked(false);
    Button330Click();
}

void FunSchedule::CheckBox451Click() {
    w.session.touch();
    if (!CheckBox451->isChecked()) return;
    CheckBox450->setChecked(false);
    Button330Click();
}

// Paints the background first, then the text over it. The red or black pen is chosen for a
// selected row too, so the authorisation state still shows under the highlight. Row 0 is never
// treated as selected.
void FunSchedule::sg101DrawCell(QPainter& p, const QRect& rect, int col, int row) {
    // A funeral not yet authorised reads red across its whole row.
    const bool selected = sg101->selectedRow() == row && row > 0;
    if (!selected) p.fillRect(rect, sg101->widget()->palette().base());
    else p.fillRect(rect, sg101->widget()->palette().highlight());
    p.setPen(sg101->cell(2, row).isEmpty() ? QColor(Qt::red) : QColor(Qt::black));
    p.drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter, sg101->cell(col, row));
}

void FunSchedule::sg101SelectCell(int, int) { w.session.touch(); }

// Hiding the panel is also what makes the next opening start without a branch; the week boxes keep
// their ticks.
void FunSchedule::Button331Click() {
    w.session.touch();
    Panel132->hide();
}
