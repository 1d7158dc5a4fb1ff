// Demo complaints, registered and worked through the register's own saves:
// unresolved ones at three branches (one complainant twice), a resolved one
// with its first letter sent, details, notes and a document.
#include "members/Api.h"
#include "members/DemoMembers.h"
#include "platform/db/Db.h"
#include "platform/pdf/Pdf.h"
#include "shared/Session.h"
#include "staff/Complaints.h"
#include "staff/Demo.h"

namespace staff {

namespace {

// An unknown member number gives an empty Party, not an error, so a complaint built from it would
// be registered with blank personal details. The order of the values must follow Party's fields:
// name, ID number, address, then home, work and cell phone.
complaints::Party memberParty(db::Connection& c, const QString& lidno) {
    const std::optional<members::Contact> m = members::contact(c, lidno);
    if (!m) return {};
    return {m->name, m->idno, m->address, m->telHome, m->telWork, m->cell};
}

QByteArray letterPdf(const QString& text) {
    pdf::Document d(text);
    d.text(100, 100, text);
    d.finish();
    return d.bytes();
}

}  // namespace

// Any existing complaint, demo or not, stops the whole seeding. The two complaints by or for
// members look up demo members 1 and 5, so those should be in the database beforehand.
void seedDemoComplaints(db::Connection& c) {
    namespace CM = complaints;
    if (!c.query(QStringLiteral("select tranid from complain limit 1")).empty()) return;
    const Session borelo = operatorAt("Borelo Cashier", "Borelo"), hanlow = operatorAt("Hanlow Cashier", "Hanlow"),
                  clerk = operatorAt("Head Office Clerk", "Head Office"), admin = operatorAt("Administrator", "Head Office");

    // A member complains about the policy, for himself.
    CM::NewComplaint own;
    own.member = members::demoMemberNumber(1);
    own.m = memberParty(c, own.member);
    // The complainant is the member himself, so both parties hold the same details, in line with
    // the relation "Self".
    own.c = own.m;
    own.relation = QStringLiteral("Self");
    own.category = QStringLiteral("Insurance");
    CM::registerComplaint(c, borelo, own);

    // The same complainant twice, about a funeral and then its tombstone.
    CM::NewComplaint family;
    family.c = {QStringLiteral("Lerato Dube"), QStringLiteral("7705120234081"), QStringLiteral("PO Box 17  Hanlow  0300"),
                QStringLiteral("014 555 0121"), QString(), QStringLiteral("082 555 0122")};
    family.bodyNr = QStringLiteral("HA-0042");
    family.category = QStringLiteral("Funeral");
    CM::registerComplaint(c, hanlow, family);
    // The struct is reused with just the category changed, so name, ID number and body number
    // repeat exactly. The member fields were never set: this complainant is tied to a body number
    // instead.
    family.category = QStringLiteral("Tombstone");
    CM::registerComplaint(c, clerk, family);

    // A member's daughter, about the claim; worked through and resolved.
    CM::NewComplaint claim;
    claim.member = members::demoMemberNumber(5);
    claim.m = memberParty(c, claim.member);
    // The address is copied from the member, so claim.m has to be filled before this line.
    claim.c = {QStringLiteral("Naledi Mokoena"), QStringLiteral("9203040567087"), claim.m.address, QString(), QString(),
               QStringLiteral("083 555 0144")};
    claim.relation = QStringLiteral("Daughter");
    claim.category = QStringLiteral("Insurance");
    const CM::Registered r = CM::registerComplaint(c, borelo, claim);
    // The complaint is loaded back because the saves below compare or build on what was stored,
    // not on the struct that was registered.
    const std::optional<CM::Complaint> stored = CM::load(c, r.tranid);
    // Starting from the stored details keeps the values of fields not assigned below.
    CM::Details d = CM::detailsOf(*stored);
    d.member = claim.member;
    d.m = claim.m;
    d.c = claim.c;
    d.relation = claim.relation;
    d.category = claim.category;
    d.sent1 = true;
    d.resolved = true;
    d.details = {QStringLiteral("The claim was paid two weeks late."), QStringLiteral("The family asks for the interest on the late payment.")};
    // The three parts are the details as loaded, the details as changed, and the stored values
    // they came from. d is a separate copy, so the first part still shows the state before the
    // changes.
    CM::saveDetails(c, admin, r.tranid, {CM::detailsOf(*stored), d, CM::values(*stored)});
    edits::Memory notes;
    notes.fill(CM::storedNotes(*stored), CM::notesOf(stored->notes));
    CM::saveNotes(c, r.tranid, {QStringLiteral("Phoned Ms Mokoena: interest of R120 paid with an apology."), QStringLiteral("She accepts.")}, notes);
    CM::upload(c, r.tranid, letterPdf(QStringLiteral("Letter to Ms Mokoena")), QStringLiteral("Letter of apology"));

    // Two more waiting at Borelo.
    CM::NewComplaint late;
    late.c = {QStringLiteral("Sipho Khumalo"), QStringLiteral("8108150345089"), QStringLiteral("12 Church Street  Borelo  2001"), QString(),
              QStringLiteral("011 555 0160"), QStringLiteral("072 555 0161")};
    late.bodyNr = QStringLiteral("BO-0107");
    late.category = QStringLiteral("Funeral");
    CM::registerComplaint(c, borelo, late);
    // Body number, address and phones carry over from the complaint just registered, giving two
    // people complaining about the same funeral, the reverse of the earlier pair. The relation is
    // set for this second one only.
    late.c.name = QStringLiteral("Thandi Khumalo");
    late.c.id = QStringLiteral("8311220456082");
    late.relation = QStringLiteral("Wife");
    CM::registerComplaint(c, borelo, late);
}

}  // namespace staff
