#include "shared/Config.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

namespace {
struct Default { const char* key; const char* value; };
// The original's built-in values.
const Default defaults[] = {
    {"DbUser", "root"},
    {"DbPassword", "qrom5284bxe6"},
    {"DbPort", "84"},
    {"DbCompress", "N"},
    {"DbLockWaitSeconds", "10"},
    {"ShortDateFormat", "dd/MMM/yyyy"},
    {"KorvelLanHost", "192.168.0.10"},
    {"KorvelPublicHost", "hvx.dyndns.org"},
    {"KorvelLocalHost", "127.0.0.1"},
    {"MyCompLanHost", "192.168.0.10"},
    {"QrtLanHost", "192.168.1.10"},
    {"QrtPublicHost", "qrt.dyndns.org"},
    {"AdminLogin", ""},
    {"LogbookConfirmers", ""},
    {"SpecialReportUsers", ""},
    {"ImageDeleters", ""},
    {"AlarmCodeViewers", ""},
    {"ScansShare", ""},
    {"MaxUploadMB", "50"},
    {"MaxStockImportMB", "5"},
    {"AdminName", "Orin Halvest"},
    {"CoffinPriceUsers", "Tobi Varnell,Silas Varnell,Gerrit Varnell"},
    {"SigningBranches", "Borelo,Castry,Davelo,Fenmar,Gorvik"},
    {"TransferRequestUsers", "Orin Halvest,Silas Varnell,Tobi Varnell"},
    {"TransferBranches", "Borelo,Castry,Gorvik,Davelo,Fenmar"},
    {"UpgradePriceUsers", "Silas Varnell,Tobi Varnell,Orin Halvest"},
    {"IdleExemptPhrase", "KL VOTA"},
    {"PensionerFileUsers", ""},
    {"UpdatePublicKey", ""},
    {"UpdateExemptPrefix", "NOUP"},
    {"HelpEditors", ""},
    {"ManagementUsers", "Tobi Varnell,Orin Halvest,Silas Varnell"},
    {"ClaimFinanceUsers", "Orin Halvest,Silas Varnell"},
    {"DamageDecisionUsers", "Orin Halvest,Tobi Varnell,Silas Varnell"},
    {"GenFuelApprovers", "Tobi Varnell,Silas Varnell,Orin Halvest"},
    {"GenRunClosers", "Tobi Varnell,Silas Varnell,Orin Halvest,Ilse Doorn,Wilma Strand"},
    {"OpIndexEditors", "Orin Halvest,Wilma Strand,Tobi Varnell"},
    {"ContactViewers", "Wilma Strand,Tobi Varnell,Silas Varnell,Ilse Doorn,Orin Halvest"},
};
}  // namespace

QString Config::defaultValue(const QString& key) {
    for (const auto& d : defaults)
        if (key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0) return QString::fromLatin1(d.value);
    return {};
}

QStringList Config::defaultKeys() {
    QStringList out;
    for (const auto& d : defaults) out << QString::fromLatin1(d.key);
    return out;
}

Config Config::load(const QString& folder) {
    Config c;
    QFile f(QDir(folder).filePath(QStringLiteral("hvx.conf")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return c;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        c.values_.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return c;
}

QString Config::value(const QString& key) const {
    auto it = values_.constFind(key.toLower());
    return it != values_.constEnd() ? it.value() : defaultValue(key);
}

QStringList Config::list(const QString& key) const {
    QStringList out;
    for (const QString& s : value(key).split(QLatin1Char(','))) {
        QString t = s.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

int Config::integer(const QString& key) const { return value(key).toInt(); }

bool Config::write(const QString& folder, const QHash<QString, QString>& values) {
    QString path = QDir(folder).filePath(QStringLiteral("hvx.conf"));
    QStringList lines;
    QHash<QString, QString> pending;
    for (auto it = values.begin(); it != values.end(); ++it) pending.insert(it.key().toLower(), it.key());
    QFile f(path);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            QString line = in.readLine();
            int eq = line.indexOf(QLatin1Char('='));
            QString k = eq > 0 ? line.left(eq).trimmed().toLower() : QString();
            if (!k.isEmpty() && pending.contains(k)) {
                QString orig = pending.take(k);
                lines << orig + QLatin1Char('=') + values.value(orig);
            } else {
                lines << line;
            }
        }
        f.close();
    }
    for (auto it = pending.begin(); it != pending.end(); ++it) lines << it.value() + QLatin1Char('=') + values.value(it.value());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream out(&f);
    for (const QString& l : lines) out << l << '\n';
    return true;
}
