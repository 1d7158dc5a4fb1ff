#pragma once
// What other subsystems may ask of the administration tools.
#include <QtCore/QString>

class AdminApi {
public:
    virtual ~AdminApi() = default;
    // Shows a statement just run, and a value, on the administrator's panel.
    virtual void trace(const QString& statement, const QString* value) = 0;
};
