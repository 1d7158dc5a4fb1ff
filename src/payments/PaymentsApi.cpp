// The receipts' calls for other subsystems.
#include "payments/Api.h"

#include <QtWidgets/QWidget>

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Printers.h"
#include "shared/Printing.h"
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
        Session& s = w_.session;
        printing::useReceiptPrinter(s);
        auto job = print::startJob(QStringLiteral("Receipt"));
        if (!job) {
            dialogs::message(QStringLiteral("%1 is saved but was not printed.").arg(what));
            return false;
        }
        print::Font f;
        for (int i = 0; i < lines.size(); ++i) {
            if (i == 0 || i == 4) {
                f.size = i == 0 ? 15 : 8;
                job->setFont(f);
            }
            job->text(10, i * s.PrintSpaceRec, lines[i]);
        }
        if (!job->finish()) {
            dialogs::message(QStringLiteral("%1 is saved but the printer did not take the slip.").arg(what));
            return false;
        }
        print::openCashDrawer();
        return true;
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
