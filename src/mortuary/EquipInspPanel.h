#pragma once
// The lowering-machine inspection "lowerinsp" and the gazebo inspection
// "Gazebo": each stores an inspection and prints its signed form on the
// printer of the login.
#include <QtWidgets/QFrame>
#include <array>

class Shell;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class LowerInspPan : public QFrame {
public:
    explicit LowerInspPan(Shell& w);
    QComboBox* ComboBox130;
    std::array<QLineEdit*, 12> edits;   // Edit511 ... Edit522
    QLineEdit *Edit511, *Edit512, *Edit522;
    QPushButton *Button294, *Button295;
    QLabel* LowerInspMsg;              // why a save did nothing
    void LoweringMachines1Click();
    void Button294Click();
    void Button295Click();

private:
    Shell& w;
};

class GazeboPan : public QFrame {
public:
    explicit GazeboPan(Shell& w);
    QComboBox* ComboBox131;
    QPlainTextEdit *richedit33, *richedit34;
    QCheckBox* CheckBox430;
    QPushButton *Button297, *Button296;
    QLabel* GazeboMsg;                 // why a save did nothing, or that it was stored
    void Gazebo1Click();
    void Button297Click();
    void Button296Click();

private:
    Shell& w;
};
