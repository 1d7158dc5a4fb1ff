// The receipts' calls for other subsystems.
#include "payments/Api.h"

#include <QtWidgets/QWidget>

#include "platform/db/Db.h"
#include "shared/Slips.h"
#include "shell/Shell.h"

namespace payments {

namespace {

class Service : public PaymentsApi {
public:
    explicit Service(Shell& w) : w_(w) {}

    QString freeReceiptNumber(db::Connection& c, const QStringList& candidates) override {
        if (candidates.isEmpty()) return {};
        db::Params p;
        for (const QString& n : candidates) p << n;
        QStringList taken;
        for (const db::Row& r : c.query(QStringLiteral("select KWITNO from lidkwit where KWITNO in (") +
                                            QStringList(candidates.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                            QLatin1Char(')'),
                                        p))
            taken << r.str(u"KWITNO");
        for (const QString& n : candidates)
            if (!taken.contains(n)) return n;
        return {};
    }

    bool printPaymentSlip(const QStringList& lines, const QString& what) override {
        return slips::print(w_.session, lines, slips::Layout::Plain, QString(), what);
    }

private:
    Shell& w_;
};

}  // namespace

void installApi(Shell& w) {
    auto* service = new Service(w);
    w.provide<PaymentsApi>(service);
    QObject::connect(w.client, &QObject::destroyed, [service] { delete service; });
}

}  // namespace payments

namespace payments {

void recordAgencyRefusals(db::Connection& c, const std::vector<AgencyRefusal>& refusals, const QDate& day, const QString& operatorName) {
    db::Rows rows(5);
    for (const AgencyRefusal& r : refusals) {
        if (r.paidUntil.isValid()) rows << r.paidUntil.toString(Qt::ISODate);
        else rows.null();
        rows << day.toString(Qt::ISODate) << r.description << r.lidno << operatorName;
    }
    if (rows.empty()) return;
    c.execRows(QStringLiteral("insert into lidkwit (BEDRAG, BETMET, Bettot, DATUM, DESCR, KWITNO, LIDNO, Operator, datemod) "
                              "values ('0', 10, ?, ?, ?, '000000', ?, ?, current_timestamp)"),
               rows);
}

}  // namespace payments
