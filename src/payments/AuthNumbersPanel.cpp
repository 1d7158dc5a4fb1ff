/*
 * Builds a frame of ten number labels and a Close button, from which two panels derive that differ
 * in their kind of number, heading, control names and who may open them. A menu handler checks
 * access first, then openNumbers brings the frame up, reads the numbers and fills the labels.
 */
#include "payments/AuthNumbersPanel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "payments/QuietGuard.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Ui.h"
#include "payments/Rights.h"
#include "shell/Allow.h"

AuthNumbersPanel::AuthNumbersPanel(Shell& shell, authnumbers::Kind kind, const char* name, const QString& heading,
                                   int firstLabel, const char* closeName)
    : QFrame(shell.client), w(shell), kind_(kind) {
    ui::initPanel(this, name, 4, 8, 787, 495);
    hide();
    ui::title(this, "", heading, 24, 16, 14);
    QFont big = font();
    big.setPointSize(16);
    for (int i = 0; i < 10; ++i) {
        // Names run on from firstLabel: 2185 gives Label2185 to Label2194, at y 60 to 384 in steps
        // of 36, which leaves room for the button at 440.
        const QByteArray label = QStringLiteral("Label%1").arg(firstLabel + i).toLatin1();
        numbers[size_t(i)] = ui::label(this, label.constData(), QString(), 40, 60 + i * 36, 200, 30);
        numbers[size_t(i)]->setFont(big);
        numbers[size_t(i)]->hide();
    }
    closeButton = ui::button(this, closeName, QStringLiteral("Close"), 40, 440);
}

void AuthNumbersPanel::openNumbers() {
    w.openPanel(this);
    // With seven unused numbers on file this returns those seven and makes three attempts to add
    // one.
    const QStringList shown = authnumbers::openPanel(w.db(), kind_);
    for (int i = 0; i < 10; ++i) {
        QLabel* l = numbers[size_t(i)];
        // Past the end of the list value(i) is an empty string, so a number from an earlier,
        // longer list is cleared as well as hidden.
        l->setText(shown.value(i));
        l->setVisible(i < shown.size());
    }
}

void AuthNumbersPanel::closeNumbers() { w.closePanel(this); }

PayWrongPanel::PayWrongPanel(Shell& shell)
    : AuthNumbersPanel(shell, authnumbers::Kind::WrongPayment, "paywrong", QStringLiteral("Wrong Payment Auth NR"), 2185,
                       "Button420") {
    Button420 = closeButton;
    ui::onClick(Button420, [this] { Button420Click(); });
}

void PayWrongPanel::WrongPayment1Click() {
    w.guard(__PRETTY_FUNCTION__, [&] {
        // The menu entry is head office's; the numbers are shown to nobody else.
        if (w.session.UserBranch != QLatin1String("Head Office")) {
            dialogs::message(QStringLiteral("Access Denied"));
            return;
        }
        openNumbers();
    });
}

void PayWrongPanel::Button420Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { closeNumbers(); });
}

BankFeesAuthPanel::BankFeesAuthPanel(Shell& shell)
    : AuthNumbersPanel(shell, authnumbers::Kind::BankFee, "bankfees", QStringLiteral("Bank Fees Auth NR"), 1868, "Button61") {
    Button61 = closeButton;
    ui::onClick(Button61, [this] { Button61Click(); });
}

void BankFeesAuthPanel::BankfeesAuth1Click() {
    // Opening the numbers is no sign of activity.
    payments::quietGuard(w, __PRETTY_FUNCTION__, [&] {
        // A refusal returns before openNumbers, so it neither reads numbers nor adds new ones.
        if (!allow::may(QStringLiteral("see the bank fee authorisation numbers"), {allow::right(w.session, payments::rights::AuthBankFees)}))
            return;
        openNumbers();
    });
}

void BankFeesAuthPanel::Button61Click() {
    w.guard(__PRETTY_FUNCTION__, [&] { closeNumbers(); });
}
