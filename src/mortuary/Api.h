#pragma once
// What other subsystems may ask of the mortuary.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace db { class Connection; }

class MortuaryApi {
public:
    virtual ~MortuaryApi() = default;
    // Whether a body is registered under this tag (as stored, e.g. "Bo0001234").
    virtual bool tagKnown(db::Connection& c, const QString& tag) = 0;

    // The lowering devices free at moment `at` for the arrangement `self`
    // (0: a new one), of one branch or of every branch (`branch` empty), in
    // the register's order.
    virtual QStringList freeDevices(db::Connection& c, const QString& branch, const QDateTime& at, qlonglong self);
    // A device's uses since its last service; none when no device has that ID.
    virtual std::optional<int> deviceUses(db::Connection& c, const QString& devid);
};
