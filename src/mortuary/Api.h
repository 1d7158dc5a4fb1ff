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

// What the body register asks of the arrangement side when one of its rows
// is clicked. The funeral side provides it (it reads the mortuary, so the
// mortuary does not include its headers).
class BodyArrangementsApi {
public:
    virtual ~BodyArrangementsApi() = default;
    // Any click on a body's row: the wizard's balance is emptied and, outside
    // the "HVX" installation, its policy types are read anew.
    virtual void bodyClicked() = 0;
    // The arrangements panel in front with page 1 of a new, empty
    // arrangement, its side panels hidden and its buttons as the user's
    // branch allows.
    virtual void newArrangement() = 0;
    // The saved arrangement `tranid` in the wizard pages (page 1 in front);
    // false, with nothing changed, when there is no such row.
    virtual bool openArrangement(qlonglong tranid) = 0;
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
    // tagKnown as an expression of a caller's batched statement: 1 when a
    // body is registered under the tag, else 0.
    virtual Query tagKnownQuery(const QString& tag);
    // bodyById as one part of a caller's batched statement: `head`
    // ("select b.bodytag") selects from the first body registered for the ID
    // number, at the branch or at any branch (none given), as body b; in
    // parentheses, so that it may stand in a union.
    virtual Query bodyByIdQuery(const QString& head, const QString& idno, const std::optional<QString>& branch);

    // Appends `text` to the tag of every body whose record number lies from
    // `from` to `to`, both included, in one save: all of them or none. A tag
    // that would grow past its column, or take another body's tag, changes
    // nothing and says so in `refusal`.
    struct TagsAppended {
        int changed = 0;
        QString refusal;
    };
    virtual TagsAppended appendToTags(db::Connection& c, qlonglong from, qlonglong to, const QString& text);
};
