// Personal contacts: who sees which, editing under that same condition, the
// show-all list, and a contact with a person but no company.
#include "StaffFixture.h"
#include "staff/ContactPanel.h"
#include "staff/Contacts.h"

using namespace testing_hvx;

namespace {

class ContactsTest : public StaffTest {
protected:
    qlonglong givenContact(const char* comp, const char* pers, const char* owner, const char* branch, const char* canview) {
        db().exec(QStringLiteral("insert into contacts (comp, pers, telland, username, branch, canview) values (?, ?, '011 555 0101', ?, ?, ?)"),
                  {QString::fromLatin1(comp), QString::fromLatin1(pers), QString::fromLatin1(owner), QString::fromLatin1(branch),
                   QString::fromLatin1(canview)});
        return qlonglong(db().lastInsertId());
    }
    // Company, person and "Why" of each row shown.
    QStringList shown(staff::ContactPanel& p) {
        QStringList out;
        for (const QStringList& r : rows(*p.sg99)) out << r.value(0) + QLatin1Char('/') + r.value(1) + QLatin1Char('/') + r.value(7);
        return out;
    }
};

TEST_F(ContactsTest, EachOperatorSeesOwnAndBranchSharedContactsAndEditsOnlyThose) {
    givenContact("Acme Florists", "Jo", "John Smith", "Head Office", "N");        // own, private
    givenContact("Borelo Printers", "Max", "Ann Dube", "Borelo", "Y");            // shared in another branch
    const qlonglong shared = givenContact("Castle Catering", "Lee", "Ben Mokoena", "Borelo", "Y");
    givenContact("Private Doctor", "Dr K", "Ben Mokoena", "Borelo", "N");
    const qlonglong personOnly = givenContact("", "Aunt Mary", "John Smith", "Head Office", "N");
    // John Smith has moved to Borelo: his own contacts stay his.
    logIn(QStringLiteral("Borelo"));
    auto* p = win->get<staff::ContactPanel>();
    p->MyContacts1Click();
    EXPECT_FALSE(p->CheckBox491->isVisibleTo(win.get()));   // not on the show-all list
    EXPECT_EQ(shown(*p), (QStringList{QStringLiteral("/Aunt Mary/John Smith"), QStringLiteral("Acme Florists/Jo/John Smith"),
                                      QStringLiteral("Borelo Printers/Max/Borelo"), QStringLiteral("Castle Catering/Lee/Borelo")}));

    // A person without a company opens and is stored.
    p->sg99SelectCell(0, 1);
    ASSERT_TRUE(p->ContactEdit->isVisibleTo(win.get()));
    EXPECT_EQ(p->fields[1]->text(), QStringLiteral("Aunt Mary"));
    p->fields[2]->setText(QStringLiteral("082 555 0199"));
    p->Button424Click();
    EXPECT_EQ(one(QStringLiteral("select telland from contacts where tranid = ?"), {personOnly}), QStringLiteral("082 555 0199"));

    // A colleague's shared contact is for reading: Save refuses and names its owner.
    p->sg99SelectCell(0, 4);
    ASSERT_TRUE(p->ContactEdit->isVisibleTo(win.get()));
    EXPECT_TRUE(p->fields[0]->isReadOnly());
    EXPECT_TRUE(p->EditStatus->text().contains(QLatin1String("Ben Mokoena"))) << p->EditStatus->text().toStdString();
    p->fields[0]->setText(QStringLiteral("Taken over"));
    p->Button424->click();
    EXPECT_EQ(one(QStringLiteral("select comp from contacts where tranid = ?"), {shared}), QStringLiteral("Castle Catering"));
    EXPECT_TRUE(p->EditStatus->text().startsWith(QLatin1String("You may not change this contact: it is Ben Mokoena's")))
        << p->EditStatus->text().toStdString();
    p->Button423Click();

    // One's own contact removed meanwhile is not stored again.
    p->sg99SelectCell(0, 2);
    EXPECT_FALSE(p->fields[0]->isReadOnly());
    db().exec(QStringLiteral("delete from contacts where comp = 'Acme Florists'"));
    p->fields[2]->setText(QStringLiteral("011 555 0000"));
    p->Button424->click();
    EXPECT_TRUE(p->EditStatus->text().contains(QLatin1String("no longer"))) << p->EditStatus->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from contacts where comp = 'Acme Florists'")), 0);
    p->Button423Click();

    // A telephone number is a number.
    p->sg99SelectCell(0, 1);
    for (const char* typed : {"phone-abc", "082 555 0199 ext", "+27 (82) 555-01+99", "12"}) {
        SCOPED_TRACE(typed);
        p->fields[3]->setText(QString::fromLatin1(typed));
        p->Button424->click();
        EXPECT_TRUE(p->EditStatus->text().startsWith(QStringLiteral("Telephone 2 \"%1\" is not a telephone number").arg(QLatin1String(typed))))
            << p->EditStatus->text().toStdString();
        EXPECT_EQ(one(QStringLiteral("select coalesce(telcell, '') from contacts where tranid = ?"), {personOnly}), QString());
    }
    p->fields[3]->setText(QStringLiteral("+27 (82) 555-0199"));
    p->Button424->click();
    EXPECT_EQ(one(QStringLiteral("select telcell from contacts where tranid = ?"), {personOnly}), QStringLiteral("+27 (82) 555-0199"));

    // A new contact needs a company or a person, and keeps its sharing.
    p->Button422Click();
    p->Button424Click();
    EXPECT_FALSE(p->EditStatus->text().isEmpty());
    p->fields[0]->setText(QStringLiteral("Davelo Tents"));
    p->Shared->setChecked(true);
    p->Button424Click();
    EXPECT_EQ(one(QStringLiteral("select concat_ws('|', username, branch, canview) from contacts where comp = 'Davelo Tents'")),
              QStringLiteral("John Smith|Borelo|Y"));
    EXPECT_EQ(rows(*p->sg99).size(), 4u);   // the new one; the removed one gone
}

TEST_F(ContactsTest, TheShowAllListSeesEveryContact) {
    givenContact("Acme Florists", "Jo", "John Smith", "Head Office", "N");
    const qlonglong other = givenContact("Private Doctor", "Dr K", "Ben Mokoena", "Castry", "N");
    logIn(QStringLiteral("Head Office"), QStringLiteral("Orin Halvest"));   // on the list by default
    auto* p = win->get<staff::ContactPanel>();
    p->MyContacts1Click();
    ASSERT_TRUE(p->CheckBox491->isVisibleTo(win.get()));
    EXPECT_TRUE(rows(*p->sg99).empty());
    p->CheckBox491->setChecked(true);
    p->CheckBox491Click();
    ASSERT_EQ(rows(*p->sg99).size(), 2u);
    p->sg99SelectCell(0, 2);
    p->fields[2]->setText(QStringLiteral("012 555 0100"));
    p->Button424Click();
    EXPECT_EQ(one(QStringLiteral("select telland from contacts where tranid = ?"), {other}), QStringLiteral("012 555 0100"));
}

}  // namespace
