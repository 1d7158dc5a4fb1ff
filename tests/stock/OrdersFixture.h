#pragma once
// Order requests and assets: operators of head office, a branch and finance,
// the vehicle tables, orders in any state, the panels opened as users do.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "StockFixture.h"
#include "platform/print/Printers.h"
#include "stock/AssetPanel.h"
#include "stock/OrderPanel.h"
#include "stock/Orders.h"

namespace testing_hvx {

class OrdersTest : public StockTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Operators by display name; every right unless told.
    static Operator person(const QString& code, const QString& name, const QString& branch);
    Operator clerk() const { return person(QStringLiteral("CLERK1"), QStringLiteral("Carol Clerk"), QStringLiteral("Borelo")); }
    Operator manager() const { return person(QStringLiteral("MAN1"), QStringLiteral("Mike Manager"), QStringLiteral("Head Office")); }
    Operator financier() const { return person(QStringLiteral("FIN1"), QStringLiteral("Fiona Finance"), QStringLiteral("Finance")); }
    Session sessionOf(const Operator& o) const;

    // Logs the operator in (a window of its own) and opens "Order Req".
    OrderPan* openOrders(const Operator& o);
    AssetMan* openAssets(const Operator& o);
    // The order request as a line of its own: item, quantity, price (vehicle and km optional).
    static stock::orders::Line line(const QString& item, const QString& quantity, const QString& price, const QString& vehicle = {},
                                    const QString& km = {});
    qlonglong givenOrder(const Operator& from, const QString& to, std::vector<stock::orders::Line> lines, const QString& company = QStringLiteral("Acme"));
    db::Row orderRow(qlonglong tranid);
    qlonglong nextord();
    // The orders and Head Office's counter, to see that a refusal wrote nothing.
    QString snapshotOrders();
    // Clicks a list row whose key column holds the order.
    void choose(qlonglong tranid);

    QString reports() const { return reports_->path(); }

    std::unique_ptr<print::Recorder> rec;
    OrderPan* p = nullptr;
    AssetMan* a = nullptr;

private:
    std::unique_ptr<QTemporaryDir> reports_;
    QByteArray oldReports_;
};

}  // namespace testing_hvx
