#include "shared/Tenant.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "shared/Config.h"

namespace tenant {

Tenant fromFolder(const QString& folder) {
    QString name = QFileInfo(QDir::cleanPath(folder)).fileName().toUpper();
    if (name == QLatin1String("KORVEL6")) return Tenant::Korvel6;
    if (name == QLatin1String("MYCOMP")) return Tenant::MyComp;
    if (name == QLatin1String("QRT")) return Tenant::Qrt;
    return Tenant::None;
}

Settings settingsFor(Tenant t, const Config& conf) {
    Settings s;
    s.tenant = t;
    switch (t) {
    case Tenant::None:
        s.caption = designedCaption;
        break;
    case Tenant::Korvel6:
        s.caption = designedCaption;
        s.readsDataSetNames = true;
        s.hostList = {conf.value(QStringLiteral("KorvelLanHost")), conf.value(QStringLiteral("KorvelPublicHost")),
                      conf.value(QStringLiteral("KorvelLocalHost"))};
        s.graveClean = QStringLiteral("HVX");
        break;
    case Tenant::MyComp:
        s.caption = QStringLiteral("PVD - INTRANET Ver : 1.6.0.2");
        s.loginLabel = QStringLiteral("My Company");
        s.welcomeLabel = QStringLiteral("PVD");
        s.labelX = 150;
        s.logos = false;
        s.hostList = {conf.value(QStringLiteral("MyCompLanHost"))};
        s.replaceHosts = true;
        s.hostText = s.hostList.first();
        s.databaseList = {QStringLiteral("MyComp")};
        s.companyLabel = QStringLiteral("My Comp");
        s.graveClean = QStringLiteral("MyComp");
        break;
    case Tenant::Qrt:
        s.caption = QStringLiteral("QRT - INTRANET Ver : 1.6.0.2");
        s.loginLabel = QStringLiteral("Ostrelle Funeral Services");
        s.welcomeLabel = QStringLiteral("QRT");
        s.labelX = 150;
        s.logos = false;
        s.hostList = {conf.value(QStringLiteral("QrtLanHost")), conf.value(QStringLiteral("QrtPublicHost"))};
        s.replaceHosts = true;
        s.hostText = s.hostList.first();
        s.databaseList = {QStringLiteral("QRT")};
        s.companyLabel = QStringLiteral("Ostrelle Funeral Services");
        s.graveClean = QStringLiteral("QRT");
        break;
    }
    return s;
}

}  // namespace tenant
