#pragma once
// Preparing a program folder and a database: the workstation files, the
// welcome glyphs and the demo seed.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <utility>
#include <vector>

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
// The demo's settings beside the database ones: the administrator's name, the
// named-user lists, the on-screen pad, the scans share (a folder "scans" beside
// the program folder) and plain pictures for the letters' logos. A key or file
// already there is kept.
void prepareDemoFolder(const QString& folder);

// The demo's operators; each first login asks for a new password.
struct Operator {
    const char* code;
    const char* name;
    const char* password;
    const char* branch;
};
const std::vector<Operator>& operators();

// Branches with six-digit receipt numbers, code lists, the install row and
// the operators. Run again on a demo database, it adds what is missing.
void seedDemo(db::Connection& c);
// A help page: its name, its description (the viewer's title) and the lines
// drawn on it.
struct HelpPage {
    QString name, description;
    QStringList lines;
};
// The core's own help pages for the demo: its operators, members, sign-ups,
// tombstones, payment files, keys and procedures.
std::vector<HelpPage> helpPages();
// Help pages that walk a newcomer through the demo: the core's own and those
// given (drawn: needs a GUI application). A page whose name is there is kept.
void seedHelpPages(db::Connection& c, const std::vector<HelpPage>& more = {});
// The picture of a page (PNG) and the number of viewer pages it takes.
std::pair<QByteArray, int> helpPicture(const HelpPage& page);
}
