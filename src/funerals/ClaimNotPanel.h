#pragma once
// The claim notification panel. For now only the deceased's name, which the
// arrangement wizard's audit rows end with; the notifications themselves
// come with the claims.
#include <QtWidgets/QFrame>

class Shell;
class QLineEdit;

class ClaimNot : public QFrame {
public:
    explicit ClaimNot(Shell& w);
    QLineEdit* DecName;
};
