#pragma once
// What other subsystems may ask of the mortuary.
#include <QtCore/QDateTime>
#include <QtCore/QString>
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
    // The body registered under a tag (the newest when there are several).
    virtual std::optional<BodyOnFile> bodyByTag(db::Connection& c, const QString& tag) = 0;
    // The first body registered at a branch for an ID number.
    virtual std::optional<BodyOnFile> bodyById(db::Connection& c, const QString& idno, const QString& branch) = 0;
};
