/*
 * Fills the body and funrec tables with invented bodies and receipts for a demo database. It runs
 * once: if the first body's tag is found, nothing is added. All dates are counted back from the
 * current day, so the data looks recent whenever it is seeded.
 */
#include <QtCore/QDateTime>

#include "mortuary/Demo.h"
#include "platform/db/Db.h"

namespace mortuary {

void seedDemoBodies(db::Connection& c) {
    // One tag can stand for the whole set because everything below is inserted in one transaction:
    // if this body is there, so are the others.
    if (!c.query(QStringLiteral("select 1 from body where bodytag = 'PBO0001001' limit 1")).empty()) return;
    const QDateTime now = QDateTime::currentDateTime();
    // Two demo members: one covers a body as main member, the other's dependant is another.
    const db::Result members = c.query(QStringLiteral("select lidno, idno from lededata order by tranid limit 2"));
    // "N" is what bodies without a member carry in ismember, so with an empty lededata the second
    // body simply becomes a non-member with a fixed ID number.
    const QString member1 = members.size() > 0 ? members[0].str(u"lidno") : QStringLiteral("N");
    const QString member1Id = members.size() > 0 ? members[0].str(u"idno") : QStringLiteral("7001015009087");
    // daysIn is how many days ago the body came in. moves counts the scans after the first and
    // must not exceed 5, as there are six scan columns.
    struct B {
        const char* tag; const char* name; QString idno; const char* branch; const char* inmort; int daysIn;
        QString ismember; const char* receiptnr; const char* locat; int moves; bool receipt;
    };
    const B bodies[] = {
        {"PBO0001001", "Johannes Khumalo", QStringLiteral("4405125087083"), "Borelo", "Y", 3, QStringLiteral("N"), "None", "", 0, true},
        {"PBO0001002", "Maria Ndlovu", member1Id, "Borelo", "Y", 5, member1, "None", "", 2, true},
        {"PBO0001003", "Samuel Botha", QStringLiteral("5207305123085"), "Borelo", "N", 12, QStringLiteral("N"), "None", "", 1, true},
        {"PBO0001004", "Lindiwe Zulu", QStringLiteral("6911020456087"), "Borelo", "O", 4, QStringLiteral("N"), "None",
         "Avalon Cemetery chapel", 0, false},
        {"PBO0001005", "Unknown adult male", QStringLiteral("None"), "Borelo", "Y", 1, QStringLiteral("N"), "None", "", 0, false},
        {"PBO0001006", "Petrus Mahlangu", QStringLiteral("3810105234081"), "Borelo", "N", 20, QStringLiteral("N"), "99999", "", 0, false},
        {"PCA0000501", "Petrus Mahlangu", QStringLiteral("3810105234081"), "Castry", "Y", 18, QStringLiteral("N"), "None", "", 0, false},
        {"PCA0000502", "Nomsa Sithole", QStringLiteral("7502140789086"), "Castry", "Y", 2, QStringLiteral("N"), "None", "", 0, true},
        {"PCA0000503", "Andries Pretorius", QStringLiteral("6006065066082"), "Castry", "Y", 6, QStringLiteral("N"), "None", "", 0, false},
    };
    db::inTransaction(c, [&] {
        for (const B& b : bodies) {
            const QDateTime in = QDateTime(now.date().addDays(-b.daysIn), QTime(9, 30));
            QDateTime scans[6] = {in};
            // Scans are 24 hours apart. With daysIn 5 and moves 2 they fall 5, 4 and 3 days ago,
            // and scan4 to scan6 stay unset.
            for (int k = 1; k <= b.moves; ++k) scans[k] = in.addSecs(3600 * 24 * k);
            db::Params p{QString::fromLatin1(b.tag), QString::fromLatin1(b.name), b.idno, QString::fromLatin1(b.branch),
                         QString::fromLatin1(b.inmort), QString::fromLatin1(b.locat), b.ismember, QString::fromLatin1(b.receiptnr)};
            // An unset scan goes in as a null value, so each body still fills all six placeholders
            // in order.
            for (const QDateTime& s : scans) p << (s.isValid() ? QVariant(s) : QVariant());
            // The receipt number "99999" marks the body that was transferred; transto then names
            // its tag at Castry, where the same person is listed as arriving two days later.
            // Comparing with a QLatin1String compares the text, not the pointers.
            p << (b.receiptnr == QLatin1String("99999") ? QStringLiteral("PCA0000501") : QString());
            c.exec(QStringLiteral("insert into body (bodytag, name, idno, branch, inmort, locat, ismember, havefun, receiptnr, "
                                  "scan1, scan2, scan3, scan4, scan5, scan6, transto) "
                                  "values (?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?)"),
                   p);
            // The receipt is dated two hours after the first scan and points to the body through
            // mortno. Its number is "9" and the tag's last four digits: PBO0001001 gives "91001".
            if (b.receipt)
                c.exec(QStringLiteral("insert into funrec (branch, datemod, recnr, amount, payer, recdate, `user`, decid, deceased, mortno, what) "
                                      "values (?, ?, ?, '2500', 'Family', ?, 'Borelo Cashier', ?, ?, ?, 'Funeral')"),
                       {QString::fromLatin1(b.branch), in.addSecs(7200), QStringLiteral("9%1").arg(QString::fromLatin1(b.tag).right(4)),
                        in.date(), b.idno, QString::fromLatin1(b.name), QString::fromLatin1(b.tag)});
        }
        // Must follow the inserts, as it changes a row they create.
        c.exec(QStringLiteral("update body set overs = 'Oversize' where bodytag = 'PCA0000503'"));
    });
}

}  // namespace mortuary
