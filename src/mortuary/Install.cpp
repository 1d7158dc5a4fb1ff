// Mortuary, equipment and generators: the body register, which the
// arrangement wizard, the receipt desk and the trips ask about.
#include "mortuary/Api.h"
#include "mortuary/EquipInstall.h"
#include "mortuary/GenInstall.h"
#include "platform/db/Db.h"
#include "shell/Shell.h"

namespace mortuary {

void installBodies(Shell& w);
void installTags(Shell& w);

namespace {

// The query's order by decides which body is answered, as only the top row is used; an empty
// result gives none. Every select passed in must fetch these seven columns, which are read by
// name.
std::optional<BodyOnFile> first(const db::Result& r) {
    if (r.empty()) return std::nullopt;
    const db::Row& b = r.first();
    return BodyOnFile{b.toInt(u"tranid"), b.str(u"bodytag"), b.str(u"name"), b.str(u"idno"), b.str(u"branch"), b.str(u"inmort"),
                      b.dateTime(u"scan1")};
}

class Api final : public MortuaryApi {
public:
    bool tagKnown(db::Connection& c, const QString& tag) override {
        return !c.query(QStringLiteral("SELECT 1 FROM body WHERE bodytag = ? LIMIT 1"), {tag}).empty();
    }
    std::optional<BodyOnFile> bodyByTag(db::Connection& c, const QString& tag) override {
        // A tag can stand on several rows; descending tranid picks the one with the highest key,
        // while bodyById takes the lowest.
        return first(c.query(QStringLiteral("select tranid, bodytag, name, idno, branch, inmort, scan1 from body where bodytag = ? "
                                            "order by tranid desc limit 1"),
                             {tag}));
    }
    std::optional<BodyOnFile> bodyById(db::Connection& c, const QString& idno, const QString& branch) override {
        return first(c.query(QStringLiteral("select tranid, bodytag, name, idno, branch, inmort, scan1 from body where idno = ? "
                                            "and branch = ? order by tranid limit 1"),
                             {idno, branch}));
    }
};

}  // namespace

}  // namespace mortuary

MortuaryApi::Query MortuaryApi::tagKnownQuery(const QString& tag) {
    return {QStringLiteral("exists(select 1 from body where bodytag = ?)"), {tag}};
}

MortuaryApi::Query MortuaryApi::bodyByIdQuery(const QString& head, const QString& idno, const std::optional<QString>& branch) {
    // The head must begin the select and name its columns through alias b. With a branch, a head
    // of "select b.tranid" becomes "(select b.tranid from body b where b.idno = ? and b.branch = ?
    // order by b.tranid limit 1)", with idno bound before the branch.
    Query q{QStringLiteral("(") + head + QStringLiteral(" from body b where b.idno = ?"), {idno}};
    if (branch) {
        q.sql += QStringLiteral(" and b.branch = ?");
        q.params << *branch;
    }
    q.sql += QStringLiteral(" order by b.tranid limit 1)");
    return q;
}

namespace mortuary {

void install(Shell& w) {
    // Static, so the pointer given to the shell stays valid after install returns.
    static Api api;
    w.provide<MortuaryApi>(&api);
    installEquipment(w);
    installGenerators(w);
    installBodies(w);
    installTags(w);
}

}  // namespace mortuary
