#pragma once
// What other subsystems may ask of the mortuary.
#include <QtCore/QString>

namespace db { class Connection; }

class MortuaryApi {
public:
    virtual ~MortuaryApi() = default;
    // Whether a body is registered under this tag (as stored, e.g. "Bo0001234").
    virtual bool tagKnown(db::Connection& c, const QString& tag) = 0;
};
