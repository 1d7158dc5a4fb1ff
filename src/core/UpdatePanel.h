#pragma once
// "Program Updates" (UpdateProg), the "Receive Files" notice (Panel2) and the
// ways out of the program: the welcome panel's Exit and the update's restart.
#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>
#include <functional>
#include <optional>

class Shell;
class QLabel;
class QPushButton;

class UpdatePanel : public QFrame {
public:
    explicit UpdatePanel(Shell& w);

    QLabel* Label831;            // status
    QPushButton* Button66;       // "Update"
    QPushButton* Button65;       // "Cancel"

    // "Receive Files", shown while the system files are fetched.
    QFrame* Panel2;
    QLabel *ReceiveWait, *ReceiveDone;
    QPushButton *ReceiveOk, *Button69;

    void CheckforUpdates1Click();   // Settings > "Check for Updates"
    void Button65Click();
    void Button66Click();
    void Button69Click();
    void BitBtn11Click();           // the welcome panel's "Exit"
    // The two-minute timer's update steps: ends the program a few ticks after
    // an update started, reads the computer name, removes a leftover download.
    void updateWatch();

    // Where the updater and the running program are (beside each other once
    // installed), and how the updater is started; tests replace them.
    QString updaterPath;
    QString programPath;
    std::function<bool(const QString&, const QStringList&)> start;

private:
    Shell& w;
    bool running_ = false;

    bool exempt() const;
    // Asks, while a panel holds unsaved input, whether to leave all the same.
    bool leaveAllTheSame();
    void logOff(bool stampLastLog);
    // Writes the pseudo-member's system files into the program folder (all,
    // or only the missing ones); refused rows are collected into `refused`.
    // Returns false when a file could not be written (after reporting it).
    bool fetchSystemFiles(bool onlyMissing, QStringList& refused);
    // The newest stored program when it is newer than the running one.
    struct Stored { qint64 tranid = 0; QString description; };
    std::optional<Stored> newerProgram();
    // The stored program's bytes when its signature holds; a refusal is shown.
    std::optional<QByteArray> verifiedProgram(const Stored& s);
    // Downloads the newer program and starts the updater; false when it was
    // refused or could not be written (the program folder is then unchanged).
    bool downloadAndStart(const Stored& s, bool withAudit);
    // The workstation name for the exemption test (the timer and Exit).
    void readComputerName();
    QString folderPath(const QString& name) const;
};
