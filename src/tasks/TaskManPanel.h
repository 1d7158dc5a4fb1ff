#pragma once
// The task manager: the list panel with the task grid, the list boxes that
// choose its list, the person filter and the count of the tasks listed.
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>
#include <array>
#include <functional>
#include <memory>

#include "platform/ui/Ui.h"

class Shell;
class QLabel;
class QDateEdit;
class QTimeEdit;
class QPushButton;
class QCheckBox;
class QComboBox;
class QPainter;
class QRect;

class TaskManPanel : public QFrame {
public:
    explicit TaskManPanel(Shell& w);

    QLabel* Label1569;       // the operator's first role (hidden)
    QLabel* Label1570;       // the operator's second role (hidden)
    QDateEdit* dt303;        // the moment of the operator's previous login or log-off (hidden)
    QTimeEdit* dt304;
    QLabel* Label303;        // "Previous login :"
    QLabel* Label303Time;    // that moment, as the pickers hold it
    QPushButton* Button147;  // "Reports"
    QPushButton* Button161;  // "Close"
    QLabel* Label2672;       // the number of tasks listed

    // The list boxes, one group: at most one is ticked.
    QCheckBox* CheckBox320;  // "Assigned To Me" (in progress): the default list
    QCheckBox* CheckBox321;  // "Assigned By Me" (in progress)
    QCheckBox* CheckBox332;  // "Tasks In The Future"
    QCheckBox* CheckBox319;  // "Assigned To Me" (completed)
    QCheckBox* CheckBox318;  // "Assigned By Me" (completed)
    QCheckBox* CheckBox548;  // "New Tasks"
    QCheckBox* CheckBox549;  // "Updated Tasks"
    QComboBox* ComboBox292;  // the future list's horizon: "All", "30 Days", "60 Days", "90 Days"

    // The list panel.
    QFrame* Panel78;
    QLabel* Label1513;       // the list's title
    std::unique_ptr<ui::StringGrid> sg55;
    QComboBox* ComboBox274;  // the person filter: "All" and the enabled users
    QPushButton* Button166;  // "Close": hides the list panel

    // The Task Status panel, with its "Print" button.
    QFrame* Panel79;
    QPushButton* Button618;

    // Which list the grid shows.
    enum class List { None, AssignedToMe, AssignedByMe, Future, DoneToMe, DoneByMe, NewTasks, Updated, Ticker };
    List currentList = List::None;
    int listed = 0;          // the tasks of the list shown

    void Open1Click();
    void CheckBox320Click();
    void Button161Click();
    void ALScrollingText1Click();
    void ComboBox274Change();
    // The other lists; each builds only while its box is ticked.
    void CheckBox321Click();   // assigned by me, in progress
    void CheckBox318Click();   // assigned by me, completed
    void CheckBox319Click();   // assigned to me, completed
    void CheckBox332Click();   // in the future; also the horizon's change
    void CheckBox548Click();   // new tasks
    void CheckBox549Click();   // updated tasks
    void Button166Click();
    void sg55FixedCellClick(int col, int row);
    void sg55DrawCell(QPainter& p, const QRect& r, int col, int row);
    // Opening a task from the grid: the opener sets it.
    std::function<void(const QString& tranid)> openTask;
    void sg55SelectCell(int col, int row);

    // The tasks table's columns as read at login: the role blocks name the
    // branch's columns only from these.
    QStringList taskColumns;
    // The task columns and the enabled users, as the login read them.
    void loginLists(const QStringList& columns, const QStringList& users);
    // The count label: the tasks of the list shown.
    void showCount();
    // Runs fn on the manager's own widgets of these names, where they are built.
    void eachOwn(std::initializer_list<const char*> names, const std::function<void(QWidget*)>& fn) const;
    // Hides the manager's screens of these names.
    void putAway(std::initializer_list<const char*> names);
    // After a task is saved or its form left: the list panel shows again,
    // and after a save the list it shows is read again.
    void rebuildShown();

private:
    enum Box { B320, B321, B332, B319, B318, B548, B549 };
    QCheckBox* box(Box b) const;
    // Unticks the boxes in the order given; a ticked one runs its handler now.
    void untick(std::initializer_list<Box> order);
    void boxClick(Box b);
    void otherBoxNotTicked(Box b);
    // The steps every fill of the default frame shares before its list.
    void prepareFrame();
    void showPrint();
    void fill(int builder);
    bool personPicked() const;
    // The person the lists narrow to; empty for "All" or a text that is no entry.
    QString person() const;
    void filterList(Box b, int list);
    void showAllPeople();

    Shell& w;
    QStringList users_;   // the enabled users as the login read them
};
