#pragma once
// The asset register without widgets: the list by branch, reading, adding
// and editing an asset (with its move row when its branch changes), and the
// asset report as printed and filed.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <array>
#include <optional>
#include <vector>

#include "shared/Edits.h"

namespace db { class Connection; }
namespace print { class Canvas; }
struct Session;

namespace stock::assets {

inline constexpr int kAssetRight = 50;     // "Misc : Asset Management" (from 0)

namespace text {
inline const QString kInUse = QStringLiteral("This asset number is allready in use !");
inline const QString kNoRight = QStringLiteral("You may not use the asset register (\"Misc : Asset Management\").");
inline const QString kChooseBranch = QStringLiteral("Choose the branch from the list.");
inline const QString kNoNumber = QStringLiteral("Fill in the asset number.");
inline const QString kNoDescription = QStringLiteral("Fill in the description.");
inline const QString kNoAsset = QStringLiteral("This list row holds no saved asset: choose the filter again to open it.");
}  // namespace text

struct Asset {
    qlonglong tranid = 0;
    QString nr, branch, description, serial;
    std::array<QString, 7> parts, partSerials;
    QString comments, condition;
    bool needsService = false;
    QDate serviceDate;
    QString serviceComment;
};

// "All": every asset; any other text: the assets of that branch; by asset number.
std::vector<Asset> list(db::Connection& c, const QString& filter);
std::optional<Asset> read(db::Connection& c, qlonglong tranid);

struct Saved {
    QString refusal;
    qlonglong tranid = 0;
    bool moved = false;
    edits::Saved edit;         // an opened asset's save: Changed (told), Unchanged, Written
};
// An asset's stored columns as texts, as the row reads them (the form's
// values and the row's alike).
edits::Values values(const Asset& a);
std::optional<edits::Values> stored(db::Connection& c, qlonglong tranid);
// A new asset: refused when any asset holds its number (looked for and
// inserted in one statement).
Saved add(db::Connection& c, const Asset& a);
// An opened asset: only the fields the operator changed against the form as
// opened, each only while the row still holds what the form was filled from;
// refused with an empty number or one another asset holds. A branch written
// writes a move row in the same save.
Saved edit(db::Connection& c, const Session& s, const Asset& a, const edits::Memory& m);

// The report: the printed lines by page (line numbers times the pitch) and
// the same lines for the file.
struct Report {
    struct Item {
        int page = 1;
        int line = 0;
        bool bold = false;
        QString text;
    };
    std::vector<Item> items;
    QStringList fileLines;
    int pages = 1;
};
Report report(const std::vector<Asset>& assets);
void drawReport(print::Canvas& cv, const Report& r, int pitch);
// "asset_<hour>_<minute>.txt", without leading zeros.
QString reportName(const QTime& now);
// Windows-1252 with CR LF line ends.
QByteArray windows1252(const QStringList& lines);

}  // namespace stock::assets
