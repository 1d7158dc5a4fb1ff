#pragma once
// Preparing a program folder and a database: the workstation files, the
// welcome glyphs and the demo seed.
#include <QtCore/QString>

namespace db { class Connection; }

namespace demo {
struct FolderSettings {
    QString host = QStringLiteral("127.0.0.1");
    QString database = QStringLiteral("demo");
    unsigned port = 84;
    QString user = QStringLiteral("root");
    QString password;            // empty: the built-in default stays
    QString workstation = QStringLiteral("00-00-00-00-00-01");
};
// Writes DataSet.Ini, Rec.Ini, hvx2.ini, hvx4.ini, lastlog.ini, hvx.conf and
// the thirteen glyph bitmaps; existing files other than hvx.conf's database keys are kept.
void prepareFolder(const QString& folder, const FolderSettings& s);
// Branches, code lists, the install row and an administrator "ADMIN" with
// password "admin1" whose first login asks for a new password.
void seedDemo(db::Connection& c);
}
