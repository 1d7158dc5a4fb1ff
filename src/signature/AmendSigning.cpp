/*
 * Reads the open member's policy row and the login's company details, and turns a post hand-over
 * into a signing on the pad. The handler set by installPostSigning gathers both when a hand-over
 * arrives, and the signing keeps its own copies of them. OK on the pad then builds the document,
 * writes the copy and completes the hand-over, in that order.
 */
#include "signature/AmendSigning.h"

#include "members/Api.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Files.h"
#include "shell/Shell.h"
#include "signature/Api.h"
#include "signature/Filing.h"

namespace signature {

// Each early return leaves *policy untouched, so a caller must set its variable beforehand.
AmendMember openMember(Shell& w, qlonglong* policy) {
    AmendMember m;
    MembersApi* members = w.get<MembersApi>();
    if (!members || members->currentMember().isEmpty() || members->currentPolicy().isEmpty()) return m;
    const OpenPolicy p = members->openPolicy();
    const auto rows = w.db().query(QStringLiteral("select lidno, shortname, ini, sur, idno, opmaak from lededata where tranid = ?"),
                                   {members->currentPolicy()});
    if (rows.empty()) return m;
    const db::Row& r = rows.first();
    m.lidno = r.str(u"lidno");
    m.title = r.str(u"shortname");
    m.initials = r.str(u"ini");
    m.surname = r.str(u"sur");
    m.idNo = r.str(u"idno");
    m.cell = r.str(u"opmaak");
    m.paidTo = p.paidTo;
    m.plan = p.plan;
    if (policy) *policy = members->currentPolicy().toLongLong();
    return m;
}

AmendCompany company(Shell& w) {
    const Session& s = w.session;
    AmendCompany c;
    c.insurer = s.installName;
    c.insurerNames = s.installName;
    if (MembersApi* m = w.get<MembersApi>()) c.longName = m->openPolicy().longName;
    c.headOfficeTel = s.installTel;
    c.user = s.UserName;
    c.branch = s.UserBranch;
    c.header = {s.RecTline1, s.RecTLine2, s.RecTLine3, s.recTLine4};
    c.deductionCode = s.config.value(QStringLiteral("PayrollDeductionCode"));
    c.institutionCode = s.config.value(QStringLiteral("PayrollInstitutionCode"));
    return c;
}

void installPostSigning(Shell& w) {
    PostApi* post = w.get<PostApi>();
    if (!post) return;
    // The Shell is held by reference here and in the OK step, so it must outlive both.
    post->setPostSigning([&w](const PostHandOver& h) {
        SignatureApi* pad = w.get<SignatureApi>();
        if (!pad) return;
        AmendMember m;
        AmendCompany co;
        if (!w.guard("PostReceived", [&] {
                m = openMember(w);
                co = company(w);
            }))
            return;
        // The hand-over's member number takes precedence over the panel's, also when no member is
        // open and lidno is empty.
        if (m.lidno != h.member) m.lidno = h.member;
        Signing s;
        s.kind = QStringLiteral("post");
        s.title = QStringLiteral("HVX Policy Amendment");
        const PostPageInput page{h.item, m, co.user, sysinfo::today()};
        s.page = [page] { return std::optional<Page>(postReceivedPage(page)); };
        s.ok = [&w, h, m, co](const Signed& sig) {
            const SignedDocument d = postReceivedDocument({h.item, h.receivedBy, h.relation, h.cell, m, co, sysinfo::now(), sig.signature});
            writeCopy(files::reportsFolder(), d.fileName, d.pdf);
            // The copy is already on disk here, so a false return leaves the file in place and the
            // member is not reopened.
            if (!h.complete(d.pdf)) return;
            // The operator may have moved to another member before OK; only a panel still on the
            // hand-over's member is reopened.
            if (MembersApi* members = w.get<MembersApi>(); members && members->currentMember() == h.member) members->reopen();
        };
        pad->sign_now(std::move(s));
    });
}

}  // namespace signature
