#pragma once
// What the window shows while its connection waits for the database server
// or its cluster node: it stands in front of the window (nothing else takes
// a click meanwhile), keeps the window painting and its timers firing, says
// what it waits for and how long it has waited, and offers Cancel. The
// statements and connection attempts themselves run on the connection's own
// thread.
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QDialog>

#include "platform/db/Db.h"

class QLabel;
class QPushButton;

class WaitingPanel : public QDialog, public db::Waiting {
public:
    explicit WaitingPanel(QWidget* window);
    QLabel* WaitWhat;          // what it waits for
    QLabel* WaitTime;          // "Waited 1:05"
    QPushButton* CancelWait;
    void CancelWaitClick();

    void during(const Work& work) override;
    bool pause(const QString& what, qint64 waitedMs, int ms) override;
    void over() override;
    void tell(const QString& text) override;

    // The time waited as the panel shows it.
    static QString waited(qint64 ms);

protected:
    void reject() override { CancelWaitClick(); }

private:
    void showWaiting(const QString& what);
    void showSaying(const QString& text);
    void tick();
    bool cancelled_ = false;
    qint64 base_ = 0;          // waited before the current step
    QElapsedTimer step_;
};
