// The arrangement's Save asks the rights to authorise it and to change it
// once authorised of the users row as it stands at the press.
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "SaveFixture.h"
#include "funerals/ArrangePanel.h"
#include "platform/db/Db.h"
#include "support/RightsTable.h"

using namespace testing_hvx;

namespace {

class ArrangeRightsTest : public SaveTest {};

// Each press follows a change to the stored rights, so a Save that trusted the rights read at
// login would fail here.
TEST_F(ArrangeRightsTest, TheSaveAsksTheUsersRowAtThePress) {
    arrange();
    saveFromPageTwo();
    const qlonglong id = onlyFuneral();
    // Counts funeral rows that match a condition, so a case learns from the database whether its
    // press wrote.
    const auto rows = [&](const QString& where) { return value(QStringLiteral("select count(*) as v from funeral where ") + where).toLongLong(); };
    // The second case needs an arrangement already authorised, so it follows the one that stores
    // A1234.
    const std::vector<RightCase> cases = {
        {"authorising", {24}, QStringLiteral("Auth No A1234 needs the right to authorise an arrangement. Nothing was saved."),
         [&] { reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234")); }, [&] { v->SaveFunArr->click(); },
         [&] { return rows(QStringLiteral("authno = 'A1234'")); }},
        {"changing it once authorised", {25}, QStringLiteral("This arrangement is authorised or its vehicle is booked"),
         [&] {
             reopen(id, QStringLiteral("PC-001"), QStringLiteral("A1234"));
             v->CoffinAm->setText(QStringLiteral("99"));
         },
         [&] { v->SaveFunArr->click(); }, [&] { return rows(QStringLiteral("CofCost = '99'")); }},
    };
    // The callback rewrites the rights of the user already logged in; the session itself is not
    // logged in again.
    eachPressAsksTheRow(win->session, dialogs, [&](const std::vector<int>& r, bool on) { storeRights(win->session.userId, r, on); }, cases);
}

}  // namespace
