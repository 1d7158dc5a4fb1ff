#include "staff/Training.h"

#include "platform/db/Db.h"
#include "staff/Common.h"

namespace staff::training {

Flags parse(const QString& traini) {
    Flags f{};
    for (int i = 0; i < kFlags && i < traini.size(); ++i) f[size_t(i)] = traini.at(i) == QLatin1Char('1');
    return f;
}

QString text(const Flags& f) {
    QString out;
    for (bool b : f) out += b ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

QStringList shown(const Flags& f, bool updated) {
    const QString texts[] = {QStringLiteral("Executive Vehicle"), QStringLiteral("Gazebo"), QStringLiteral("Lowering Machine"),
                             updated ? QStringLiteral("Funerals") : QStringLiteral("Funeral")};
    QStringList out;
    for (int i = 0; i < 4; ++i) out << (f[size_t(i)] ? texts[i] : QString());
    return out;
}

std::vector<QStringList> users(db::Connection& c) {
    std::vector<QStringList> out;
    for (const db::Row& r : c.query(QStringLiteral("select tranid, Name, Branch, traini from users where %1 order by Branch, Name, tranid")
                                        .arg(QLatin1String(kActive))))
        out.push_back(QStringList{r.str(u"Name"), r.str(u"Branch")} + shown(parse(r.str(u"traini")), false) +
                      QStringList{QString::number(r.toInt(u"tranid"))});
    return out;
}

Account account(db::Connection& c, qlonglong tranid) {
    const db::Result r = c.query(QStringLiteral("select tranid, Name, Branch, traini from users where tranid = ?"), {tranid});
    if (r.empty()) return {};
    const db::Row& u = r.first();
    return {u.toInt(u"tranid"), u.str(u"Name"), u.str(u"Branch"), parse(u.str(u"traini"))};
}

bool store(db::Connection& c, qlonglong tranid, const Flags& f) {
    return c.exec(QStringLiteral("update users set traini = ? where tranid = ?"), {text(f), tranid}) > 0 ||
           !c.query(QStringLiteral("select tranid from users where tranid = ?"), {tranid}).empty();
}

}  // namespace staff::training
