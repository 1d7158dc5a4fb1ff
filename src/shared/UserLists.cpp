#include "shared/UserLists.h"

#include "shared/Config.h"

namespace userlists {

bool codeListed(const Config& conf, const char* listKey, const QString& loginCode) {
    const QString code = loginCode.toUpper();
    if (code.isEmpty()) return false;
    for (const QString& entry : conf.list(QString::fromLatin1(listKey)))
        if (entry.toUpper() == code) return true;
    return false;
}

bool nameListed(const Config& conf, const char* listKey, const QString& userName) {
    return !userName.isEmpty() && conf.list(QString::fromLatin1(listKey)).contains(userName);
}

}  // namespace userlists
