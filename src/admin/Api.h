#pragma once
// What other subsystems may ask of the administration tools.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <functional>
#include <utility>

namespace db { class Connection; }

class AdminApi {
public:
    virtual ~AdminApi() = default;
    // Shows a statement just run, and a value, on the administrator's panel.
    virtual void trace(const QString& statement, const QString* value) = 0;
    // The status fields Edit6, Edit7 and Edit8 (field 6, 7 or 8).
    virtual void setStatus(int field, const QString& text) = 0;
    virtual QString status(int field) const = 0;
    // The hidden date picker Date1 (the pensioner agency's start-date fix).
    virtual void setDate1(const QDate& d) = 0;
};

namespace admin {
// What the administrator's tools take from the member screen and the
// mortuary. Both reach the administrator's trace field, so the tools cannot
// include them: the composition root fills these in.
struct Reach {
    std::function<QString()> currentMember;      // the member number on the member screen (CurrentMem)
    std::function<qlonglong()> openPolicyRow;     // the key of its policy row, 0: none
    // Appends a text to the tags of the bodies from one record number to
    // another, in one save: (bodies changed, why nothing changed).
    std::function<std::pair<int, QString>(db::Connection&, qlonglong, qlonglong, const QString&)> appendToTags;
};
Reach& reach();
}  // namespace admin
