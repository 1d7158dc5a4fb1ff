#pragma once
// Head office's panels of one-time numbers: up to ten unused numbers shown,
// the stock topped up at each opening. "paywrong" for receipts of a wrong
// amount, "bankfees" for bank-fee receipts.
#include <QtWidgets/QFrame>
#include <array>

#include "payments/AuthNumbers.h"

class Shell;
class QLabel;
class QPushButton;

class AuthNumbersPanel : public QFrame {
public:
    std::array<QLabel*, 10> numbers{};   // in order; hidden when empty
    QPushButton* closeButton = nullptr;

protected:
    AuthNumbersPanel(Shell& w, authnumbers::Kind kind, const char* name, const QString& heading, int firstLabel,
                     const char* closeName);
    // Shows the panel with the unused numbers and tops the stock up.
    void openNumbers();
    void closeNumbers();
    Shell& w;

private:
    authnumbers::Kind kind_;
};

class PayWrongPanel : public AuthNumbersPanel {
public:
    explicit PayWrongPanel(Shell& w);
    QPushButton* Button420;   // "Close"
    void WrongPayment1Click();
    void Button420Click();
};

class BankFeesAuthPanel : public AuthNumbersPanel {
public:
    explicit BankFeesAuthPanel(Shell& w);
    QPushButton* Button61;    // "Close"
    void BankfeesAuth1Click();
    void Button61Click();
};
