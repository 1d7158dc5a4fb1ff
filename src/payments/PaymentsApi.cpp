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

void recordAgencyRefusal(db::Connection& c, const QString& lidno, const QDate& paidUntil, const QDate& day, const QString& description,
                         const QString& operatorName) {
    c.exec(QStringLiteral("insert into lidkwit (BEDRAG, BETMET, Bettot, DATUM, DESCR, KWITNO, LIDNO, Operator, datemod) "
                          "values ('0', 10, ?, ?, ?, '000000', ?, ?, current_timestamp)"),
           {paidUntil.isValid() ? db::Value(paidUntil.toString(Qt::ISODate)) : db::Value(), day.toString(Qt::ISODate), description, lidno,
            operatorName});
}

}  // namespace payments
