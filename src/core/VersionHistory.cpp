#include "core/VersionHistory.h"

namespace versions {

const std::vector<Release>& releases() {
    static const std::vector<Release> all = {
        {"1.6.0.2", "18/01/2016", {"Updated receipt declaration."}},
        {"1.0.1.97", "25/08/2010", {"Fixed error when setting focus after receipt issue."}},
    };
    return all;
}

QStringList lines(const std::vector<Release>& rs) {
    QStringList out;
    for (size_t i = 0; i < rs.size(); ++i) {
        const Release& r = rs[i];
        out << QStringLiteral("Version %1 Release %2").arg(QString::fromLatin1(r.version), QString::fromLatin1(r.date));
        out << QString(41, QLatin1Char('-'));
        for (const char* n : r.notes) out << QString::fromUtf8(n);
        if (i + 1 < rs.size()) out << QString();
        if (i == 0 && rs.size() > 1) out << QString();
    }
    return out;
}

}  // namespace versions
