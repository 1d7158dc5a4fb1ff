#pragma once
// The lowering-machine and gazebo inspections: what is stored and the
// printed forms, without widgets.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <array>

namespace db { class Connection; }
namespace print { class Canvas; }

namespace mortuary::insp {

struct Machine {
    QString machine;
    std::array<QString, 11> marks;   // belts, spanner, ... in the order of the form
    QString user, branch;
};
// The form's items in order, each printed with its mark.
const std::array<QString, 11>& machineItems();
void store(db::Connection& c, const Machine& m);
// The signed form: the picture of the machine, the marks and the signatures.
void drawMachine(print::Canvas& cv, int pitch, const QString& longName, const Machine& m, const QImage& picture, const QDateTime& at);

struct Gazebo {
    QString gaznr, damage1, damage2;
    bool ready = false;
    QString user, branch;
};
void store(db::Connection& c, const Gazebo& g);
void drawGazebo(print::Canvas& cv, int pitch, const QString& longName, const Gazebo& g, const QDateTime& at);

}  // namespace mortuary::insp
