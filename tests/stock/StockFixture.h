#pragma once
// Branches, stock rows and serial items, and an operator logged in with the
// stock panel open.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/ui/Ui.h"
#include "stock/StockPanel.h"
#include "support/Fixture.h"

namespace testing_hvx {

// A session without a window asks its rights of this: one of them changed.
inline void storedRight(Session& s, int index, bool granted) {
    StoredRights r = s.storedRights ? s.storedRights() : StoredRights(QString(141, QLatin1Char('1')));
    r.rights[index] = granted ? QLatin1Char('1') : QLatin1Char('0');
    s.storedRights = [r] { return r; };
}

class StockTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void givenStock(const QString& code, const QString& branch, const QString& description, int onHand,
                    const QString& buy = QStringLiteral("1000"), const QString& sell = QStringLiteral("2000"));
    void givenItems(const QString& code, const QString& branch, const QStringList& numbers);
    // Logs the operator in and opens Stock > Maintenance.
    StockMain* open(const Operator& o = {});
    // Picks an entry of a list as the user does (its handler does not run).
    static void pick(QComboBox* c, const QString& text);

    int onHand(const QString& code, const QString& branch);
    qlonglong count(const QString& sql, const db::Params& p = {});
    // Everything the stock tables hold, to see that a refusal wrote nothing.
    QString snapshot();

    std::unique_ptr<MainWindow> win;
    StockMain* s = nullptr;
};

// An operator with only the given rights (positions from 1) of the stock ones.
Operator withRights(std::initializer_list<int> positions, const QString& branch = QStringLiteral("Borelo"));

}  // namespace testing_hvx
