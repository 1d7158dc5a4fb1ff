#pragma once
// The installation the program runs as, chosen by the program folder's name.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "shared/Session.h"

class Config;

namespace tenant {

struct Settings {
    Tenant tenant = Tenant::None;
    QString caption;
    bool readsDataSetNames = false;   // lines 1 and 2 of DataSet.Ini
    QString loginLabel;               // Label2604 (empty: unchanged)
    QString welcomeLabel;             // Label2602 (empty: unchanged)
    int labelX = -1;                  // both labels move here (-1: unchanged)
    bool logos = true;
    QStringList hostList;             // appended (Korvel) or replacing (others)
    bool replaceHosts = false;
    QString hostText;                 // empty: from DataSet.Ini
    QStringList databaseList;         // replacing, when not empty
    QString companyLabel;             // Label46 (empty: unchanged)
    QString graveClean;               // appended to GraveClean
};

inline const QString designedCaption = QStringLiteral("HVX - INTRANET   Ver : 1.6.0.2");

// The folder's own name, upper-cased: KORVEL6, MYCOMP or QRT; anything else None.
Tenant fromFolder(const QString& folder);
Settings settingsFor(Tenant t, const Config& conf);

}  // namespace tenant
