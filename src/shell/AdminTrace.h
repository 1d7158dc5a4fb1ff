#pragma once
// The administrator's trace and status fields as any subsystem may reach
// them through the shell (w.get<AdminApi>()): the System Admin panel provides
// them, and a subsystem that writes to them need not include the tools.
#include <QtCore/QDate>
#include <QtCore/QString>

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
