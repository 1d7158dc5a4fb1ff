#pragma once
// What other subsystems may ask of the mortuary.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <optional>

namespace db { class Connection; }

// A registered body as the desks and trips look it up.
struct BodyOnFile {
    qlonglong tranid = 0;
    QString bodytag, name, idno, branch, inmort;
    QDateTime in;                  // scan1: when it came in
};

class MortuaryApi {
public:
    virtual ~MortuaryApi() = default;
    // Whether a body is registered under this tag (as stored, e.g. "Bo0001234").
    virtual bool tagKnown(db::Connection& c, const QString& tag) = 0;

    // The lowering devices free at moment `at` for the arrangement `self`
    // (0: a new one), of one branch or of every branch (`branch` empty), in
    // the register's order.
    virtual QStringList freeDevices(db::Connection& c, const QString& branch, const QDateTime& at, qlonglong self);
    // The same as one part of a caller's batched query: `head` ("select d.DevID")
    // selects from lowerdev d, in no order.
    struct Query {
        QString sql;
        QVector<QVariant> params;
    };
    virtual Query freeDevicesQuery(const QString& head, const QString& branch, const QDateTime& at, qlonglong self);
    // A device's uses since its last service; none when no device has that ID.
    virtual std::optional<int> deviceUses(db::Connection& c, const QString& devid);
    // The body registered under a tag (the newest when there are several).
    virtual std::optional<BodyOnFile> bodyByTag(db::Connection& c, const QString& tag) = 0;
    // The first body registered at a branch for an ID number.
    virtual std::optional<BodyOnFile> bodyById(db::Connection& c, const QString& idno, const QString& branch) = 0;
};
