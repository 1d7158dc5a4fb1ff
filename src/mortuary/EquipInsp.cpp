/*
 * Stores and prints two kinds of inspection, of a lowering machine and of a gazebo. For each, a
 * `store` inserts one row in its own save, and a draw function lays out the form on a canvas in
 * text rows of height L. Storing and drawing do not depend on each other: the stored time is the
 * database's, the printed one is the caller's `at`.
 */
#include "mortuary/EquipInsp.h"

#include <algorithm>

#include "platform/db/Db.h"
#include "platform/print/Canvas.h"
#include "platform/ui/Ui.h"

namespace mortuary::insp {

namespace {
print::Font font(int size) {
    print::Font f;
    f.size = size;
    return f;
}
QString stamp(const QDateTime& at) { return ui::shortDate(at.date()) + QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm:ss")); }

QRect drawingRoom(const print::Canvas& cv, int L) {
    // Below "Faults as per drawing." (line 5) and above the equipment list
    // (line 16), so the picture covers no line of text; as wide as the page.
    const int top = 6 * L, bottom = 16 * L - L / 2;
    // The max calls keep the rectangle from turning inside out on a very narrow page. With L = 20
    // the picture may use y 120 to 310.
    return QRect(QPoint(30, top), QPoint(std::max(31, cv.pageWidth() - 30), std::max(top + 1, bottom)));
}
}  // namespace

// The position links three things: this label, the mark with the same index in Machine::marks, and
// the column that `store` fills with it. Changing the order here alone would print marks beside
// the wrong equipment.
const std::array<QString, 11>& machineItems() {
    static const std::array<QString, 11> items = {
        QStringLiteral("2 Belts : "),          QStringLiteral("1 Spanner : "),        QStringLiteral("4 Green Carpets : "),
        QStringLiteral("4 High Stands : "),    QStringLiteral("2 Stands : "),         QStringLiteral("6 Curtain Rails : "),
        QStringLiteral("4 Curtains : "),       QStringLiteral("1 Church Trolley : "), QStringLiteral("2 Wooden Planks  : "),
        QStringLiteral("1 Wooden L/M Box : "), QStringLiteral("1 Wooden C/T Box : ")};
    return items;
}

void store(db::Connection& c, const Machine& m) {
    // Parameters follow the column list: machine, eleven marks, user, branch. insdate sits between
    // the last two but comes from the database, so it takes no parameter.
    db::Params p{m.machine};
    for (const QString& mark : m.marks) p << mark;
    p << m.user << m.branch;
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into lowercheck (macnr, belt, span, gree, hsta, stan, curt, curu, chur, wpla, wlmb, wctb, `user`, insdate, "
                              "branch) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, current_timestamp, ?)"),
               p);
    });
}

void drawMachine(print::Canvas& cv, int L, const QString& longName, const Machine& m, const QImage& picture, const QDateTime& at) {
    cv.setFont(font(12));
    cv.text(5, L, longName);
    cv.setFont(font(10));
    cv.text(5, 2 * L, QStringLiteral("Lowering Machine Inspection : ") + m.machine);
    cv.text(5, 3 * L, m.branch + QStringLiteral(" Branch ") + stamp(at));
    cv.text(5, 5 * L, QStringLiteral("Faults as per drawing."));
    const QRect room = drawingRoom(cv, L);
    // Shrinks the picture to fit but never enlarges it. In a room of 300 by 191, a 420 by 240
    // picture becomes 300 by 171, while one of 100 by 50 keeps its size.
    const QSize size = picture.size().boundedTo(picture.size().scaled(room.size(), Qt::KeepAspectRatio));
    cv.image(room.left(), room.top(), room.left() + size.width(), room.top() + size.height(), picture);
    cv.setFont(font(8));
    cv.text(10, 16 * L, QStringLiteral("Mark equipment   Yes / No"));
    // The eleven items take rows 17 to 27, just above the fixed text that starts at 29.
    for (int i = 0; i < 11; ++i) cv.text(10, (17 + i) * L, machineItems()[size_t(i)] + m.marks[size_t(i)]);
    // The skipped rows, such as 34 and 35, leave space to write above the signature lines.
    const std::pair<int, const char*> rest[] = {
        {29, "I, the under signed confirm that"}, {30, "the lowering machine and equipment"}, {31, "is in good working order."},
        {32, "Damages to this machine is noted"},  {33, "and marked on the above picture."},   {36, "______________________"},
        {37, "Employee Name"},                     {38, "______________________"},             {39, "Signature"},
        {40, "______________________"},             {41, "Mortuary Assistant / Driver name"},  {42, "______________________"},
        {43, "Signature"},                          {44, "______________________"},             {45, "Workshop Official name"},
        {46, "______________________"},             {47, "Signature"}};
    for (const auto& [row, text] : rest) cv.text(10, row * L, QString::fromLatin1(text));
    cv.text(10, 49 * L, QStringLiteral("Completed by : ") + m.user);
}

void store(db::Connection& c, const Gazebo& g) {
    db::inSave(c, [&] {
        c.exec(QStringLiteral("insert into gazinsp (inspdate, `user`, branch, damage1, damage2, gaznr, rutil) values (current_timestamp, ?, ?, ?, ?, ?, ?)"),
               {g.user, g.branch, g.damage1, g.damage2, g.gaznr, g.ready ? QStringLiteral("Y") : QStringLiteral("N")});
    });
}

// The damage texts may run over several lines, so everything below them is placed relative to
// their line counts A and B.
void drawGazebo(print::Canvas& cv, int L, const QString& longName, const Gazebo& g, const QDateTime& at) {
    const auto line = [&](int row, const QString& text, int x = 10) { cv.text(x, row * L + 10, text); };
    cv.setFont(font(12));
    line(1, longName);
    line(3, QStringLiteral(" Gazebo Inspection Report "));
    cv.setFont(font(10));
    line(5, QStringLiteral("Branch : ") + g.branch);
    line(6, QStringLiteral("Date : ") + stamp(at));
    line(7, QStringLiteral("Gazebo Nr : ") + g.gaznr);
    line(9, QStringLiteral("Inspection on this gazebo was performed"), 5);
    line(10, QStringLiteral("and the following damages / defects"), 5);
    line(11, QStringLiteral("were noted :"), 5);
    // Splitting an empty text still gives one empty string, so A and B are at least 1 and a text
    // without damages prints as a blank row.
    const QStringList a = g.damage1.split(QLatin1Char('\n')), b = g.damage2.split(QLatin1Char('\n'));
    const int A = int(a.size()), B = int(b.size());
    for (int i = 0; i < A; ++i) line(12 + i, a[i]);
    line(13 + A, QStringLiteral("Furthermore the gazebo poles (18,) "));
    line(14 + A, QStringLiteral("canvas, chairs (6) and anchor pegs were"));
    line(15 + A, QStringLiteral("inspected and the following damages / "));
    line(16 + A, QStringLiteral("defects were noted : "));
    // With A = 3 and B = 1, the first damages take rows 12 to 14, the middle paragraph starts at
    // 16, the second damage is on 20, the declaration starts at 22 and "Signature." lands on 29.
    for (int i = 0; i < B; ++i) line(17 + A + i, b[i]);
    line(18 + A + B, QStringLiteral("I declare that the gazebo poles, canvas,"));
    line(19 + A + B, QStringLiteral("chairs and anchor pegs are"));
    line(20 + A + B, g.ready ? QStringLiteral("ready to be utilized by the company.") : QStringLiteral("not ready to be utilized by the company."));
    line(22 + A + B, QStringLiteral("Inspected by : ") + g.user);
    line(24 + A + B, QStringLiteral("___________________ "));
    line(25 + A + B, QStringLiteral("    Signature."));
}

}  // namespace mortuary::insp
