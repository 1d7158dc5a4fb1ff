#pragma once
// The login state every subsystem reads: who is logged on, where, with which
// rights, on which workstation.
#include <QtCore/QString>
#include <functional>

#include "shared/Config.h"

enum class Tenant { None, Korvel6, MyComp, Qrt };

namespace shows { struct Reader; }

// The rights as read at login, padded to at least 145 characters: what the
// menus and buttons show. Set at the login; read only by what shows or hides
// a control (shell/Shows.h, the menu gates), so that no press can decide by
// it: a press asks the users row as it stands (shell/Allow.h).
class LoginCopy {
public:
    LoginCopy() = default;
    LoginCopy(const QString& rights) : rights_(rights) {}
    LoginCopy& operator=(const QString& rights) {
        rights_ = rights;
        return *this;
    }

private:
    friend struct shows::Reader;
    QString rights_;
};

// The operator's users row as it stands, read by one statement: the rights
// and the branch lock stored beside them.
struct StoredRights {
    QString rights;
    QString lock;   // UserLock: a branch when it has three or more characters
    StoredRights() = default;
    StoredRights(const QString& r, const QString& l = {}) : rights(r), lock(l) {}
};

// The branch lock as read at login: what the display may show. A press asks
// the lock as it stands in the users row (allow::lock), never this copy.
class LockCopy {
public:
    LockCopy() = default;
    LockCopy& operator=(const QString& branch) {
        branch_ = branch;
        return *this;
    }

private:
    friend struct shows::Reader;
    QString branch_;
};

struct Session {
    // start-up
    QString curdir;          // the program folder
    Tenant tenant = Tenant::None;
    Config config;
    int Nowlogged = 0;       // idle counter, in timer ticks
    bool writecon = false;   // the signature pad has been connected in this run
    int PrintSpaceRec = 0;
    int PrintSpaceRep = 0;

    // login
    QString UserName;        // display name, written into every audit row
    QString UserCode;        // the login code as typed at the successful login
    QString UserBranch;
    LockCopy UserLock;       // the login's copy (see LockCopy)
    LoginCopy SecureString;  // what the menus show (see LoginCopy)
    // The rights and the branch lock as they stand in the operator's users
    // row now, for the checks a press makes (shell/Allow.h); the window sets it.
    std::function<StoredRights()> storedRights;
    int LoginDay = 0;        // idle limit
    QString mymac;           // workstation identifier
    QString BrTel;
    int userId = 0;          // key of the operator's users row once the login code matched
    QString role1, role2;    // the operator's roles
    QString installName, installTel;   // the install row: short name and telephone
    QString databasename;
    qint64 maxPacket = 0;    // the server's max_allowed_packet, read at login (0: not known)
    QString RecTline1, RecTLine2, RecTLine3, recTLine4;
    QString RecBLine1, RecBLine2, RecBLine3, RecBLine4;
    QString PrinterOn = QStringLiteral("Y");
    QString PrinterSetTo;
    int iniprint = 0;
    int defaultprinter = 999;
    int cardcount = 10;
    QString pcname = QStringLiteral("aa");
    QString barl = QStringLiteral("0"), bart = QStringLiteral("0"), barw = QStringLiteral("0"), barh = QStringLiteral("0");
    bool tryupdate = false, checkupdate = false;
    int updatetimes = 0;
    bool tombchst = false, lettersloaded = false, fromveh = false;
    bool loggedIn = false;   // the login (or the password change) completed

    void touch() { Nowlogged = 0; }
    bool headOfficeLike() const {
        return UserBranch == QLatin1String("Head Office") || UserBranch == QLatin1String("Finance") ||
               UserBranch == QLatin1String("Workshop");
    }
};
