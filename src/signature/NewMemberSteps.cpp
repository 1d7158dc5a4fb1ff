/*
 * Decides what one signature of the new-member application leads to, without touching a window or
 * file itself. newMemberStep takes the current page state and returns the picture file, the
 * follow-up state and what happens to the panel; the caller feeds next back in for the following
 * page. A caption is looked up from the next state, not the current one.
 */
#include "signature/NewMemberSteps.h"

#include <QtCore/QStringList>

namespace signature {

namespace {

// The sign button's caption for the page that comes next.
QString captionFor(const QString& next) {
    static const QStringList states{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                    QStringLiteral("5"), QStringLiteral("stop"), QStringLiteral("debit")};
    // Runs parallel to states, entry by entry: "4" is at index 2 and gives "Rep sign page 1".
    static const QStringList captions{QStringLiteral("Member sign page 2"), QStringLiteral("Member sign page 3"),
                                      QStringLiteral("Rep sign page 1"),    QStringLiteral("Rep sign page 2"),
                                      QStringLiteral("sign stop order"),    QStringLiteral("sign debit order")};
    const int i = states.indexOf(next);
    return i < 0 ? QString() : captions[i];
}

}  // namespace

bool isNewMemberState(const QString& s) {
    static const QStringList states{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                    QStringLiteral("5"), QStringLiteral("debit"), QStringLiteral("stop")};
    return states.contains(s);
}

NewMemberStep newMemberStep(const QString& state, const QString& payMethod) {
    NewMemberStep s;
    // An unknown state gives an empty step, with no next state and no document.
    if (!isNewMemberState(state)) return s;
    if (state == QLatin1String("debit") || state == QLatin1String("stop")) {
        // Only the debit mandate keeps a picture.
        s.bitmapFile = state == QLatin1String("debit") ? QStringLiteral("sign6.bmp") : QString();
        s.document = true;
        s.next = QStringLiteral("done");
        s.hidePanel = true;
        return s;
    }
    s.bitmapFile = QStringLiteral("sign%1.bmp").arg(state);
    if (state == QLatin1String("5")) {
        s.document = true;
        if (payMethod == QLatin1String("Debit Order")) s.next = QStringLiteral("debit");
        else if (payMethod == QLatin1String("Stop Order")) s.next = QStringLiteral("stop");
        else if (payMethod == QLatin1String("Cash") || payMethod == QLatin1String("Staff Payment")) {
            s.next = QStringLiteral("done");
            s.hidePanel = true;
        } else {
            // An unrecognised payment method stays on "5", so the page can be signed again.
            s.next = state;
        }
    } else {
        // Only "1" to "4" get here, so the number always parses.
        s.next = QString::number(state.toInt() + 1);
    }
    s.caption = captionFor(s.next);
    return s;
}

}  // namespace signature
