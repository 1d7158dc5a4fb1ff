#pragma once
#include <QtWidgets/QWidget>

// The signature window "Sign": a second top-level window, hidden until a
// signature is taken.
class SignWindow : public QWidget {
public:
    SignWindow();
};
