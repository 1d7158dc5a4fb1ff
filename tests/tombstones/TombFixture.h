#pragma once
// An operator logged in on the tombstone panel, with stones, bases, curbing
// and ledgers in stock and orders in every state of their road.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "support/GridRows.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"
#include "tombstones/TombPanel.h"

namespace testing_hvx {

class TombTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs an operator of the branch in and opens the panel.
    TombPan& open(const QString& branch, const QString& rights = QString(141, QLatin1Char('1')), const QString& name = QString());
    // An order as the steps leave it; columns not given take a cash sale's values.
    qlonglong givenOrder(const QHash<QString, QString>& cols);
    void givenStock(const QString& code, const QString& description, int onHand, const QString& sellCents,
                    const QString& branch = QStringLiteral("Head Office"));
    void givenAuth(const QString& authno, const QString& used = QStringLiteral("N"),
                   const QString& comment = QStringLiteral("Stone ordered from the quarry"));
    QString one(const QString& sql, const db::Params& p = {});
    // A cash sale for stone `stone` typed on the pages, valid as it stands.
    void typeCashSale(TombPan& t, const QString& stone = QStringLiteral("3"));
    static QStringList column(const ui::StringGrid& g, int col);

    std::unique_ptr<MainWindow> win;

private:
    int operators_ = 0;
};

}  // namespace testing_hvx
